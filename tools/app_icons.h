/*
 * Pairs resource names with drawing routines and rasterises one such pair at a time into a
 * transparent image. icons() builds the table, and render() prepares a canvas and hands a painter
 * on it to an entry's routine. The routines place their shapes by literal canvas coordinates, with
 * y growing downwards, and the shapes used by several pictures come from the small helpers placed
 * before the table. The painter's pen and brush are the only state passed between steps, so each
 * shape depends on the last setting made before it, and later shapes cover earlier ones.
 */
#pragma once
// The main window's tool images, the layer manager window's row icons and
// the universal model dialog's tree icons, drawn here with plain vector
// strokes so the program carries no image of anyone else's: one 32 x 32
// picture per resource name under ":/images/".
// Shapes only, no text, so the result does not depend on the fonts of the
// machine.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace app_icons {

// The drawing coordinates are written for this size. Changing it alters the canvas and the mirror
// axis of turn_arrow but does not scale the pictures.
constexpr int kSize = 32;

const QColor kInk(46, 52, 54);       // outlines
const QColor kPaper(250, 250, 247);  // pages
const QColor kBlue(52, 101, 164);    // arrows, the globe's sea
const QColor kGreen(78, 154, 6);     // land, "go"
const QColor kRed(204, 0, 0);        // stop, quit
const QColor kYellow(237, 212, 0);   // lightning, folders
const QColor kGrey(136, 138, 133);   // machinery

// Half of the stroke falls outside the path it follows, so at width 1.6 a shape reaches 0.8 pixel
// beyond its coordinates. Shapes near the canvas edge need that margin.
inline QPen ink(double width = 1.6) {
  return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet of paper with its top-right corner folded.
inline void page(QPainter& p, double x, double y, double w, double h) {
  // The side of the folded corner; w and h must be larger than it or the outline crosses itself.
  // With x 6, y 3 and w 20 the cut runs from (19, 3) to (26, 10).
  const double f = 7;
  QPainterPath s;
  s.moveTo(x, y);
  s.lineTo(x + w - f, y);
  s.lineTo(x + w, y + f);
  s.lineTo(x + w, y + h);
  s.lineTo(x, y + h);
  s.closeSubpath();
  p.setPen(ink());
  p.setBrush(kPaper);
  p.drawPath(s);
  QPainterPath fold;
  fold.moveTo(x + w - f, y);
  fold.lineTo(x + w - f, y + f);
  fold.lineTo(x + w, y + f);
  // drawPath fills even an open path, closing it implicitly. A fill here would cover the inner
  // half of the diagonal stroke already drawn, and the two crease strokes would not redraw it.
  p.setBrush(Qt::NoBrush);
  p.drawPath(fold);
}

// A filled arrow pointing along angle (degrees, 0 to the right, 90 up).
inline void arrow(QPainter& p, QPointF centre, double length, double angle, QColor colour) {
  // The saved state covers the transform as well as pen and brush, so the caller goes on in canvas
  // coordinates with its own colours.
  p.save();
  p.translate(centre);
  // With y pointing down, a positive QPainter rotation turns clockwise. The minus sign makes 90
  // point up, as promised above.
  p.rotate(-angle);
  // head is both the depth and the half width of the head, and shaft is half the shaft's
  // thickness. For length 26 the tip is at 13, the head starts at 1.3 and is 23.4 wide, and the
  // shaft is 9.36 thick.
  const double l = length / 2, head = length * 0.45, shaft = length * 0.18;
  QPainterPath a;
  a.moveTo(l, 0);
  a.lineTo(l - head, -head);
  a.lineTo(l - head, -shaft);
  a.lineTo(-l, -shaft);
  a.lineTo(-l, shaft);
  a.lineTo(l - head, shaft);
  a.lineTo(l - head, head);
  a.closeSubpath();
  p.setPen(ink(1.2));
  p.setBrush(colour);
  p.drawPath(a);
  p.restore();
}

// A half-turn arrow for undo (mirror false: coming back down on the left)
// and redo (mirrored).
inline void turn_arrow(QPainter& p, bool mirror) {
  p.save();
  if (mirror) {
    // The scale applies to a point first and the shift second, so x becomes 32 - x and the head's
    // tip moves from 10 to 22. In the opposite order everything would land left of the canvas.
    p.translate(kSize, 0);
    p.scale(-1, 1);
  }
  QPainterPath arc;
  arc.moveTo(26, 27);
  arc.lineTo(26, 18);
  // arcTo first joins the current point to the arc's start with a line, here from (26, 18) to (26,
  // 15). It then sweeps counter-clockwise over the top at (18, 7) and ends at (10, 15).
  arc.arcTo(QRectF(10, 7, 16, 16), 0, 180);
  p.setPen(QPen(kBlue, 3.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  p.setPen(ink(1.0));
  p.setBrush(kBlue);
  // Drawn after the arc so that it covers the arc's end at (10, 15), which lies just below this
  // triangle's top edge.
  p.drawPolygon(QPolygonF({{3, 14}, {17, 14}, {10, 26}}));
  p.restore();
}

// A circle with a mark inside drawn by `mark`.
inline void badge(QPainter& p, QColor fill, const std::function<void(QPainter&)>& mark) {
  p.setPen(ink());
  p.setBrush(fill);
  p.drawEllipse(QPointF(16, 16), 13, 13);
  // The mark inherits the outline pen and the circle's fill, so it must set its own before
  // drawing. An empty function would throw std::bad_function_call here.
  mark(p);
}

// A map sheet seen at a slant, its sea and a coast across its upper right:
// a layer of the layer manager window's tree. An empty sheet (no fill, grey
// outline) is a hidden layer.
inline void map_sheet(QPainter& p, double x, double y, double w, double h, double slant, bool filled) {
  // Only the top edge is shifted by slant, so the sheet needs w + slant pixels of width. For 2, 7,
  // 22, 18 and slant 6 the corners are (8, 7), (30, 7), (24, 25) and (2, 25).
  const QPolygonF sheet({{x + slant, y}, {x + w + slant, y}, {x + w, y + h}, {x, y + h}});
  if (!filled) {
    p.setPen(QPen(kGrey, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(sheet);
    return;
  }
  // u across, v down, both 0..1 of the sheet.
  auto at = [&](double u, double v) { return QPointF(x + w * u + slant * (1 - v), y + h * v); };
  p.setPen(ink(1.4));
  p.setBrush(kBlue.lighter(140));
  p.drawPolygon(sheet);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen.lighter(130));
  p.drawPolygon(QPolygonF(
      {at(0.45, 0.04), at(0.97, 0.04), at(0.98, 0.8), at(0.8, 0.65), at(0.62, 0.5), at(0.55, 0.2)}));
  // The land comes so close to the right edge that it covers the inner part of the outline there,
  // so the outline is stroked again without a fill.
  p.setPen(ink(1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(sheet);
}

// `count` grid sheets stacked at a slant, the top one `top` pixels down: a
// model field and its levels.
inline void grid_sheets(QPainter& p, int count, double top) {
  // Runs from the lowest sheet to the top one, so each covers the upper 4 pixels of the sheet
  // beneath it. Three sheets from top 4 start at 18, 11 and 4, and the lowest ends at 29. The last
  // edge, top + 7 * (count - 1) + 11, has to stay within the canvas.
  for (int k = count - 1; k >= 0; --k) {
    const double x = 2, y = top + 7 * k, w = 20, h = 11, slant = 6;
    auto at = [&](double u, double v) { return QPointF(x + w * u + slant * (1 - v), y + h * v); };
    p.setPen(ink(1.3));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}));
    p.setPen(QPen(kBlue, 1.0));
    for (double f : {1.0 / 3, 2.0 / 3}) {
      p.drawLine(at(f, 0), at(f, 1));
      p.drawLine(at(0, f), at(1, f));
    }
  }
}

struct Icon {
  std::string name;  // file name under images/
  // Must not be empty, since render() calls it unchecked. It should set pen and brush itself and
  // expect a clear canvas.
  std::function<void(QPainter&)> draw;
};

// Builds a new table on each call. The routines capture nothing by reference, so entries may be
// copied and kept after the table is gone. Nothing here rejects a name that is entered twice.
inline std::vector<Icon> icons() {
  std::vector<Icon> v;
  v.push_back({"stock-new.png", [](QPainter& p) {
                 page(p, 6, 3, 20, 26);
                 // A spark in the corner: something new.
                 p.setPen(QPen(kYellow.darker(130), 2.2, Qt::SolidLine, Qt::RoundCap));
                 // Each stroke passes through the centre (10, 24) to both sides, so four angles 45
                 // degrees apart give eight rays.
                 for (int k = 0; k < 4; ++k) {
                   const double a = k * M_PI / 4;
                   p.drawLine(QPointF(10 + 4 * std::cos(a), 24 + 4 * std::sin(a)),
                              QPointF(10 - 4 * std::cos(a), 24 - 4 * std::sin(a)));
                 }
               }});
  v.push_back({"stock-open.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kYellow.darker(115));
                 p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {14, 11}, {27, 11}, {27, 26}, {3, 26}}));
                 p.setBrush(kYellow);
                 // The front flap shares the bottom edge of the back but leans out to x 31, which
                 // makes the folder look open. It has to come after the back to cover its lower
                 // part.
                 p.drawPolygon(QPolygonF({{3, 26}, {8, 15}, {31, 15}, {27, 26}}));
               }});
  v.push_back({"stock-save.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kBlue);
                 p.drawPolygon(QPolygonF({{4, 4}, {25, 4}, {28, 7}, {28, 28}, {4, 28}}));
                 p.setBrush(kPaper);
                 p.drawRect(QRectF(8, 4, 15, 9));
                 p.setBrush(kGrey.lighter(150));
                 p.drawRect(QRectF(8, 18, 16, 10));
                 p.setBrush(kInk);
                 // Lies wholly inside the first light rectangle and would disappear if drawn
                 // before it.
                 p.drawRect(QRectF(18, 6, 3, 5));
               }});
  v.push_back({"stock-export.png", [](QPainter& p) {
                 // A picture of the map, with an arrow leaving it.
                 p.setPen(ink());
                 p.setBrush(kBlue.lighter(170));
                 p.drawRect(QRectF(3, 5, 20, 17));
                 p.setBrush(kGreen);
                 p.drawPolygon(QPolygonF({{3, 22}, {10, 12}, {15, 18}, {18, 15}, {23, 22}}));
                 // Spans x 16.5 to 29.5, so it starts inside the picture and ends beyond its right
                 // edge at 23.
                 arrow(p, QPointF(23, 24), 13, 0, kGreen.lighter(120));
               }});
  v.push_back({"stock-quit.png", [](QPainter& p) {
                 // A door left open and an arrow going out.
                 p.setPen(ink());
                 p.setBrush(kGrey.lighter(140));
                 p.drawRect(QRectF(4, 3, 15, 26));
                 p.setBrush(kRed.lighter(130));
                 // The leaf shares the frame's left edge and its free edge starts 4 pixels lower,
                 // which gives the impression of a door swung towards the viewer.
                 p.drawPolygon(QPolygonF({{4, 3}, {13, 7}, {13, 29}, {4, 29}}));
                 arrow(p, QPointF(22, 16), 14, 0, kRed);
               }});
  v.push_back({"stock-undo.png", [](QPainter& p) { turn_arrow(p, false); }});
  v.push_back({"stock-redo.png", [](QPainter& p) { turn_arrow(p, true); }});
  v.push_back({"stock-copy.png", [](QPainter& p) {
                 page(p, 3, 3, 17, 21);
                 // The second sheet hides part of the first, so the order of the two calls decides
                 // which one is in front.
                 page(p, 12, 9, 17, 21);
               }});
  v.push_back({"stock-preferences.png", [](QPainter& p) {
                 // Three sliders.
                 const double ys[] = {8, 16, 24}, knobs[] = {20, 10, 16};
                 // ys and knobs are read in parallel, one pair per slider. The track goes first so
                 // that the knob, centred on it, covers it.
                 for (int k = 0; k < 3; ++k) {
                   p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
                   p.drawLine(QPointF(4, ys[k]), QPointF(28, ys[k]));
                   p.setPen(ink(1.2));
                   p.setBrush(kBlue.lighter(140));
                   p.drawRoundedRect(QRectF(knobs[k] - 3, ys[k] - 4.5, 6, 9), 1.5, 1.5);
                 }
               }});
  v.push_back({"stock-home.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kPaper);
                 p.drawPolygon(QPolygonF({{7, 14}, {7, 28}, {25, 28}, {25, 14}, {16, 6}}));
                 p.setBrush(kRed.lighter(120));
                 // A concave band: along the outer slope from eave to ridge to eave, then back
                 // along the inner one. It covers the tops of the walls.
                 p.drawPolygon(QPolygonF({{3, 16}, {16, 4}, {29, 16}, {26, 18}, {16, 9}, {6, 18}}));
                 p.setBrush(kBlue.lighter(130));
                 p.drawRect(QRectF(13, 19, 6, 9));
               }});
  v.push_back({"stock-graphlayer.png", [](QPainter& p) {
                 // Three stacked sheets seen at a slant: the layer list.
                 const QColor fills[] = {kGreen.lighter(130), kBlue.lighter(140), kYellow};
                 // Goes from the bottom sheet, y 20, through 13 to 6, so each higher sheet
                 // overlaps the one below it. The shapes span y 4 to 30.
                 for (int k = 0; k < 3; ++k) {
                   const double y = 20 - 7 * k;
                   p.setPen(ink(1.3));
                   p.setBrush(fills[k]);
                   p.drawPolygon(QPolygonF({{3, y + 4}, {16, y - 2}, {29, y + 4}, {16, y + 10}}));
                 }
               }});
  // The layer manager window's rows: the layer the drawing tools edit, a
  // shown layer, a hidden one.
  v.push_back({"stock-edit.png", [](QPainter& p) {
                 map_sheet(p, 2, 15, 18, 14, 5, true);
                 // A pencil from the lower left to the upper right.
                 p.setPen(ink(1.2));
                 p.setBrush(kYellow);
                 // The shaft, tip, ferrule and eraser are separate polygons that meet at shared
                 // corners such as (21, 7) and (25, 11). Moving the pencil means moving all four
                 // alike.
                 p.drawPolygon(QPolygonF({{9, 27}, {5, 23}, {21, 7}, {25, 11}}));
                 p.setBrush(QColor(235, 205, 160));
                 p.drawPolygon(QPolygonF({{9, 27}, {5, 23}, {3, 29}}));
                 p.setBrush(kGrey.lighter(130));
                 p.drawPolygon(QPolygonF({{21, 7}, {25, 11}, {26.5, 9.5}, {22.5, 5.5}}));
                 p.setBrush(kRed.lighter(150));
                 p.drawPolygon(QPolygonF({{22.5, 5.5}, {26.5, 9.5}, {28.5, 7.5}, {24.5, 3.5}}));
               }});
  v.push_back({"stock-dnd.png", [](QPainter& p) { map_sheet(p, 2, 7, 22, 18, 6, true); }});
  v.push_back({"stock-dnd-empty.png", [](QPainter& p) { map_sheet(p, 2, 7, 22, 18, 6, false); }});
  // The universal model dialog's element tree: a field on one level, on
  // several levels, at several times, and a field derived from others.
  v.push_back({"stock-object2d.png", [](QPainter& p) { grid_sheets(p, 1, 10); }});
  v.push_back({"stock-object3d.png", [](QPainter& p) { grid_sheets(p, 3, 4); }});
  v.push_back({"stock-object4d.png", [](QPainter& p) {
                 // The clock face comes after the sheets because it lies over their lower right
                 // part, spanning 17 to 31 both ways.
                 grid_sheets(p, 3, 2);
                 p.setPen(ink(1.4));
                 p.setBrush(kPaper);
                 p.drawEllipse(QPointF(24, 24), 7, 7);
                 p.setPen(QPen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(24, 24), QPointF(24, 19.5));
                 p.drawLine(QPointF(24, 24), QPointF(27.5, 26));
               }});
  v.push_back({"stock-function.png", [](QPainter& p) {
                 p.setPen(ink(2.0));
                 p.drawPolyline(QPolygonF({{5, 4}, {5, 27}, {29, 27}}));
                 QPainterPath curve;
                 curve.moveTo(6, 16);
                 curve.cubicTo(11, 0, 15, 4, 18, 16);
                 // Starts at (18, 16) in almost the direction in which the first curve arrives,
                 // (3, 11) against (3, 12), so the joint shows no kink.
                 curve.cubicTo(21, 27, 25, 24, 28, 14);
                 p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
                 p.setBrush(Qt::NoBrush);
                 p.drawPath(curve);
               }});
  v.push_back({"stock-thumbnails.png", [](QPainter& p) {
                 p.setPen(ink(1.3));
                 for (int r = 0; r < 2; ++r)
                   for (int c = 0; c < 2; ++c) {
                     // Equal colours lie on the diagonals: cells with an even r + c are green, the
                     // others blue. A step of 13 with cells of 11 leaves 2 pixels between them.
                     p.setBrush((r + c) % 2 ? kBlue.lighter(150) : kGreen.lighter(150));
                     p.drawRect(QRectF(4 + 13 * c, 4 + 13 * r, 11, 11));
                   }
               }});
  const struct {
    const char* name;
    double angle;
  } goes[] = {
      {"gtk-go-back.png", 180}, {"gtk-go-forward.png", 0}, {"gtk-go-down.png", 270}, {"gtk-go-up.png", 90}};
  for (const auto& g : goes) {
    // Copied so that the routine holds its own angle; goes and g are gone by the time the routine
    // is called.
    const double a = g.angle;
    v.push_back({g.name, [a](QPainter& p) { arrow(p, QPointF(16, 16), 26, a, kBlue); }});
  }
  v.push_back({"stock-media-play.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kGreen);
                 p.drawPolygon(QPolygonF({{8, 4}, {27, 16}, {8, 28}}));
               }});
  v.push_back({"stock-media-stop.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kRed);
                 p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
               }});
  v.push_back({"icon-search.png", [](QPainter& p) {
                 p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap));
                 // The handle starts at (19, 19), just inside the lens rim, which crosses the
                 // diagonal near 19.4. Drawing the lens afterwards hides that end.
                 p.drawLine(QPointF(19, 19), QPointF(28, 28));
                 p.setPen(ink(2.2));
                 p.setBrush(kBlue.lighter(175));
                 p.drawEllipse(QPointF(13, 13), 9, 9);
               }});
  v.push_back({"stock-ws-toolbox.png", [](QPainter& p) {
                 // A cold front: the line with its triangles, the mark of the
                 // chart drawing tools.
                 QPainterPath line;
                 line.moveTo(3, 24);
                 line.cubicTo(10, 8, 20, 8, 29, 18);
                 p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
                 p.setBrush(Qt::NoBrush);
                 p.drawPath(line);
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 // These are fractions of the curve's length, not of its x range.
                 for (double t : {0.2, 0.5, 0.8}) {
                   const QPointF at = line.pointAtPercent(t);
                   const double ang = line.angleAtPercent(t) * M_PI / 180;
                   // angleAtPercent counts counter-clockwise, hence the minus sign with y pointing
                   // down. d is the unit vector along the curve and n the one at right angles to
                   // it: for d = (1, 0), n is (0, -1), upwards. Each triangle thus has a base of 9
                   // on the tangent and its tip 7 pixels above the line.
                   const QPointF d(std::cos(ang), -std::sin(ang)), n(d.y(), -d.x());
                   p.drawPolygon(QPolygonF({at - 4.5 * d, at + 4.5 * d, at + 7 * n}));
                 }
               }});
  v.push_back(
      {"stock_weather-storm.png", [](QPainter& p) {
         QPainterPath cloud;
         for (const QRectF& r :
              {QRectF(4, 7, 14, 12), QRectF(11, 3, 16, 14), QRectF(18, 10, 12, 10), QRectF(7, 12, 20, 8)}) {
           QPainterPath part;
           part.addRoundedRect(r, r.height() / 2, r.height() / 2);
           // Merging the parts into one path gives a single outer contour; stroked one by one,
           // they would show their arcs inside the cloud.
           cloud = cloud.united(part);
         }
         p.setPen(ink(1.3));
         p.setBrush(kGrey.lighter(150));
         p.drawPath(cloud);
         p.setBrush(kYellow);
         // Begins at y 18, above the cloud's lower edge at 20, and is drawn last so that it seems
         // to come out of the cloud.
         p.drawPolygon(QPolygonF({{17, 18}, {12, 25}, {16, 25}, {13, 31}, {21, 22}, {17, 22}, {20, 18}}));
       }});
  v.push_back({"stock-help.png", [](QPainter& p) {
                 badge(p, kBlue, [](QPainter& q) {
                   QPainterPath mark;
                   mark.moveTo(11.5, 12);
                   mark.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 11.5);
                   mark.cubicTo(20.5, 15, 16, 15, 16, 19);
                   q.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
                   q.setBrush(Qt::NoBrush);
                   q.drawPath(mark);
                   q.setPen(Qt::NoPen);
                   q.setBrush(Qt::white);
                   // Drawn without a pen, so its radius is exactly 2. The round end of the stroke
                   // above reaches y 20.5 and the dot starts at 22, which keeps them apart.
                   q.drawEllipse(QPointF(16, 24), 2, 2);
                 });
               }});
  v.push_back({"stock-panel-internet.png", [](QPainter& p) {
                 badge(p, kBlue.lighter(130), [](QPainter& q) {
                   q.setPen(QPen(Qt::white, 1.4));
                   q.setBrush(Qt::NoBrush);
                   // With the badge's vertical radius of 13, the ellipse touches the circle at top
                   // and bottom like a pair of meridians.
                   q.drawEllipse(QPointF(16, 16), 5.5, 13);
                   q.drawLine(QPointF(16, 3), QPointF(16, 29));
                   q.drawLine(QPointF(3, 16), QPointF(29, 16));
                   // At 6.5 above the centre the circle is about 22.5 wide, so a line from 5 to 27
                   // just fits inside it. The next one mirrors it below.
                   q.drawLine(QPointF(5, 9.5), QPointF(27, 9.5));
                   q.drawLine(QPointF(5, 22.5), QPointF(27, 22.5));
                 });
               }});
  v.push_back({"stock-about.png", [](QPainter& p) {
                 badge(p, kGreen, [](QPainter& q) {
                   q.setPen(Qt::NoPen);
                   q.setBrush(Qt::white);
                   q.drawEllipse(QPointF(16, 9), 2.3, 2.3);
                   q.drawRoundedRect(QRectF(14, 13, 4, 12), 1, 1);
                 });
               }});
  v.push_back({"stock_channel-green.png", [](QPainter& p) {
                 // A page with its title band, map canvas and legend strip.
                 p.setPen(ink(1.3));
                 p.setBrush(kPaper);
                 p.drawRect(QRectF(3, 4, 26, 24));
                 p.setBrush(kGrey.lighter(150));
                 // The band spans x 6 to 26, the same edges as the canvas and strip below it taken
                 // together.
                 p.drawRect(QRectF(6, 7, 20, 4));
                 p.setBrush(kGreen);
                 p.drawRect(QRectF(6, 13, 15, 12));
                 p.setBrush(kBlue.lighter(130));
                 p.drawRect(QRectF(23, 13, 3, 12));
               }});
  v.push_back({"stock_clock.png", [](QPainter& p) {
                 p.setPen(ink());
                 p.setBrush(kPaper);
                 p.drawEllipse(QPointF(16, 16), 13, 13);
                 // Twelve ticks 30 degrees apart, from radius 10.5 to 12, inside the rim at 13.
                 for (int k = 0; k < 12; ++k) {
                   const double a = k * M_PI / 6;
                   p.drawLine(QPointF(16 + 10.5 * std::cos(a), 16 + 10.5 * std::sin(a)),
                              QPointF(16 + 12 * std::cos(a), 16 + 12 * std::sin(a)));
                 }
                 p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
                 p.drawLine(QPointF(16, 16), QPointF(16, 8));
                 p.drawLine(QPointF(16, 16), QPointF(22, 19));
               }});
  return v;
}

inline QImage render(const Icon& icon) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so without this the area around the shapes would hold
  // leftover memory.
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Off by default in QPainter. The slanted edges and fractional coordinates depend on it to look
  // smooth.
  p.setRenderHint(QPainter::Antialiasing, true);
  icon.draw(p);
  // The returned image is formed before p's destructor would run, so painting is ended explicitly
  // first.
  p.end();
  return image;
}

}  // namespace app_icons
