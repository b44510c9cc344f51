// Draws the 60 icons of the synoptic-scale tool box with the program's own
// chart components: each button shows the symbol, wind, line or text its
// tool draws, through the same stroke tables and line styles as the chart.
// Each icon is painted at three times its size and scaled down smoothly,
// so the patterns along the lines keep their on-screen size.
// Usage: toolbox_icons OUTPUT_DIR
// Writes OUTPUT_DIR/<icon file> (24-bit bitmaps of 36 x 36 pixels) and
// OUTPUT_DIR/toolbox_icons.qrc, which lists them under ":/images/".
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mgui2/synoptic_tool_table.h"
#include "render/map_projection.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tools/toolbox_icons/painter_toolkit.h"

namespace {

constexpr int kIcon = 36;
constexpr int kSupersample = 3;
constexpr int kCanvas = kIcon * kSupersample;
// Equidistant cylindrical on (0, 0) with the centre in the middle of the
// canvas: about 11 pixels to a degree, so the canvas spans some 10 degrees.
constexpr float kProjectionScale = 0.1f;
constexpr float kLineWidth = 5.0f;  // canvas pixels: about 1.7 on the icon
constexpr unsigned kRubber = 0xFFC00000;

bool in(int code, int lo, int hi) {
  return code >= lo && code <= hi;
}

struct line_points {
  std::vector<float> lon, lat;
};

// A gentle curve across the icon, left to right.
line_points curve() {
  line_points l;
  for (int i = 0; i <= 8; ++i) {
    const float t = static_cast<float>(i) / 8.0f;
    l.lon.push_back(-4.0f + 8.0f * t);
    l.lat.push_back(-1.2f + 2.6f * t - 1.2f * std::sin(static_cast<float>(M_PI) * t));
  }
  return l;
}

// A closed oval around the centre.
line_points oval(float rx, float ry) {
  line_points l;
  for (int i = 0; i <= 24; ++i) {
    const double a = 2 * M_PI * i / 24.0;
    l.lon.push_back(static_cast<float>(rx * std::cos(a)));
    l.lat.push_back(static_cast<float>(ry * std::sin(a)));
  }
  return l;
}

float image_x(float lon, float lat) {
  float x = 0, y = 0;
  project_world2image(hMP, &x, &y, 1, lon, lat);
  return x;
}
float image_y(float lon, float lat) {
  float x = 0, y = 0;
  project_world2image(hMP, &x, &y, 1, lon, lat);
  return y;
}

void set_colour(unsigned c) {
  mgral::foregroundColor3f(((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f);
}

// A text centred on (lon, lat), its glyphs `height` degrees tall.
void text(mgral_painter* tk, int code, float lon, float lat, const char* words, float height) {
  mGraphicText t(code, lon, lat - height / 2, words);
  // drawString sets texts 16 x 0.6 units tall at size 1 (2 for the large
  // form); the painter draws them text_scale times that.
  const float degrees_per_pixel = 1.0f / (image_x(1, 0) - image_x(0, 0));
  const float size = t.size > 30 ? 2.0f : 1.0f;
  tk->text_scale = height / degrees_per_pixel / (16.0f * 0.6f * size);
  t.Draw();
}

// An arrow from (x0, y0) to (x1, y1), image coordinates, with a head of
// `head` pixels.
void arrow(float x0, float y0, float x1, float y1, float head) {
  const double a = std::atan2(y1 - y0, x1 - x0);
  auto barb = [&](double turn) {
    return tag_mpoint{static_cast<float>(x1 - head * std::cos(a + turn)),
                      static_cast<float>(y1 - head * std::sin(a + turn)), 0};
  };
  const tag_mpoint lines[6] = {{x0, y0, 0}, {x1, y1, 0}, {x1, y1, 0}, barb(0.5), {x1, y1, 0}, barb(-0.5)};
  mgral::drawGeometricObject(1, lines, 6);
}

void isoline(int code, const line_points& l, unsigned colour) {
  mGraphicIsoline iso(code, static_cast<int>(l.lon.size()), l.lon.data(), l.lat.data(), colour,
                      static_cast<int>(kLineWidth), 0);
  iso.Draw();
}

void draw_icon(mgral_painter* tk, const tagSynopticTool& tool) {
  const int code = tool.code;
  const line_points c = curve();
  if (code == 101 || in(code, 112, 138) || code == 140) {
    mGraphicWhetherSymbol s(code, 0, 0);
    s.size = 0.8f;
    s.Draw();
  } else if (code == 139) {
    mGraphicWind w(code, 0, 0, 0, 0);
    w.size = 0.8f;
    w.Draw();
  } else if (in(code, 102, 111)) {
    // Blowing from the north-east: the shaft runs up to the right from the
    // station in the lower left.
    mGraphicWind w(code, -2.6f, -3.4f, 45, 0);
    w.size = 0.72f;
    w.Draw();
  } else if (in(code, 141, 149) || code == 151) {
    const line_points l = code == 151 ? oval(3.6f, 2.6f) : c;
    const unsigned colour =
        tool.panel == TOOL_PANEL_COLOUR ? tool.colour : mGraphicLinestrip::default_colour(code);
    mGraphicLinestrip line(code, static_cast<int>(l.lon.size()), l.lon.data(), l.lat.data(), colour,
                           static_cast<int>(kLineWidth), 0);
    line.Draw();
  } else if (code == 150) {
    isoline(150, oval(3.8f, 2.8f), tool.colour);
  } else if (code == 156) {
    isoline(156, c, tool.colour);
  } else if (code == 152) {
    text(tk, 152, 0, 0, "A", 5.0f);
  } else if (code == 153) {
    text(tk, 161, -2.1f, 0, "G", 4.0f);
    text(tk, 162, 2.1f, 0, "D", 4.0f);
  } else if (code == 154) {
    text(tk, 163, -2.1f, 0, "N", 4.0f);
    text(tk, 164, 2.1f, 0, "L", 4.0f);
  } else if (code == 155) {
    set_colour(0xFF2257D5);
    mgral::setLineWidth(4);
    // A present-weather symbol (ww 95, a thunderstorm with rain).
    mgral::drawWeatherSymbol(169, image_x(0, 0), image_y(0, 0), 0, 0, 0.8f, mGraphicComponent::scale, 93);
  } else if (code == 157) {
    // The isoline and a redrawn stroke leaving it, with the markers where
    // the stroke meets the line, as the tool's preview shows them.
    isoline(156, c, 0xFFFF00FF);
    const float slon[] = {-1.0f, 0.5f, 2.0f, 3.2f}, slat[] = {-1.35f, 0.8f, 1.6f, 1.4f};
    std::vector<tag_mpoint> stroke;
    for (int i = 0; i < 4; ++i) stroke.push_back({image_x(slon[i], slat[i]), image_y(slon[i], slat[i]), 0});
    set_colour(kRubber);
    mgral::setLineWidth(3);
    mgral::drawGeometricObject(3, stroke.data(), 4);
    mgral::drawGeometricShape(1, stroke[0].x, stroke[0].y, 0.2f, mGraphicComponent::scale, 0);
  } else if (code == 158) {
    // A label drawn in its isoline's colour, as labels are.
    isoline(156, c, 0xFFFF00FF);
    text(tk, 158, c.lon[4], c.lat[4] + 1.8f, "588", 2.4f);
  } else if (code == 159) {
    // A symbol, its moved copy and the way it went.
    mGraphicWhetherSymbol from(131, -2.2f, 1.8f, 0xFFB0B0B0);
    from.size = 0.45f;
    from.Draw();
    mGraphicWhetherSymbol to(131, 2.2f, -1.8f);
    to.size = 0.45f;
    to.Draw();
    set_colour(0xFF404040);
    mgral::setLineWidth(4);
    arrow(image_x(-0.9f, 0.7f), image_y(-0.9f, 0.7f), image_x(0.9f, -0.7f), image_y(0.9f, -0.7f), 12);
  } else if (code == 160) {
    // Pan in any direction.
    set_colour(0xFF404040);
    mgral::setLineWidth(5);
    const float cx = image_x(0, 0), cy = image_y(0, 0), arm = kCanvas * 0.4f;
    arrow(cx, cy, cx + arm, cy, 14);
    arrow(cx, cy, cx - arm, cy, 14);
    arrow(cx, cy, cx, cy + arm, 14);
    arrow(cx, cy, cx, cy - arm, 14);
  }
}

QImage render(const tagSynopticTool& tool) {
  QImage canvas(kCanvas, kCanvas, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    auto* tk = new mgral_painter(&painter, kCanvas, kCanvas);
    tk->text_pen = 5;
    mgral::install_toolkit_for_tests(tk);  // owned by the facade from now on
    mgral::setupModelView(0, 0, 1, 1);
    mGraphicComponent::scale = 1;
    mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
    draw_icon(tk, tool);
    mgral::uninit();
  }
  return canvas.scaled(kIcon, kIcon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB888);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: toolbox_icons OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  hMP = GetMP(PROJ_EQUIDISTANT, kCanvas / 2, kCanvas / 2, 0.0f, 0.0f, kProjectionScale);
  if (hMP < 0) {
    std::fprintf(stderr, "toolbox_icons: no projection for the icons\n");
    return 1;
  }
  std::string qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/images\">\n";
  for (const tagSynopticTool& tool : kSynopticTools) {
    const std::string path = dir + tool.icon;
    if (!render(tool).save(QString::fromStdString(path), "BMP")) {
      std::fprintf(stderr, "toolbox_icons: cannot write %s\n", path.c_str());
      return 1;
    }
    qrc += std::string("    <file>") + tool.icon + "</file>\n";
  }
  qrc += "  </qresource>\n</RCC>\n";
  ReleaseMP(hMP);
  hMP = -1;
  const std::string qrc_path = dir + "toolbox_icons.qrc";
  FILE* f = std::fopen(qrc_path.c_str(), "w");
  const bool written = f && std::fputs(qrc.c_str(), f) >= 0;
  const bool closed = f && std::fclose(f) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "toolbox_icons: cannot write %s\n", qrc_path.c_str());
    return 1;
  }
  return 0;
}
