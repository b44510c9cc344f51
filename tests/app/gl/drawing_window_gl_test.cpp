// Drawing on the chart with the mouse in the real main window on an X
// display (run under xvfb-run): a cold front, an isoline with its label, a
// low centre and a wind, then two undos and a redo; and the text prompt the
// tools ask with, as the user answers it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/projection_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "mgui2/command_manager.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/mgui_rubberband_view.h"
#include "mgui2/text_entry_dialog.h"
#include "render/map_projection.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_wind.h"
#include "sounding/sounding_window.h"
#include "sounding/soundings_display_widget.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/app/when_modal.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/render/gl_harness.h"

namespace {

// Thin lines and symbols over the base map: llvmpipe's line rasterisation
// may differ by a pixel at the edges.
const tvtest::ControlSuite kControls{"drawing", 48, 0.005};

using tvtest::pump;

class DrawingWindowGL : public tvtest::ChartWindowTest {
 protected:
  void move(double lon, double lat) { tvtest::move_on_map(window->view(), lon, lat); }
  void click(double lon, double lat, Qt::MouseButton button = Qt::LeftButton) {
    tvtest::click_on_map(window->view(), lon, lat, button);
  }
  // Answers the next text prompt with `text` (OK), checking how it is shown.
  void answer_prompt(const QString& text) {
    QTimer::singleShot(50, [this, text] {
      auto* dialog = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no prompt is open";
      prompted = dialog->windowTitle();
      EXPECT_EQ(dialog->parentWidget(), window.get()) << "the prompt belongs to the main window";
      // Modal to the main window, and to the windows it owns (the layer
      // manager, the tool box); a top-level window of its own, such as the
      // sounding window, takes its events.
      EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
      prompt_width = dialog->width();
      title_width = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
      dialog->lineEdit()->setText(text);
      dialog->accept();
    });
  }
  mGraphicSynopticChart* chart() {
    return dynamic_cast<mGraphicSynopticChart*>(gl_man.get_drawing_graphics());
  }

  QString prompted;
  int prompt_width = 0, title_width = 0;
};

TEST_F(DrawingWindowGL, ChartDrawnWithTheMouseUndoneAndRedone) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);
  const size_t history = cmnd_man.size();

  rubberband.changeDrawState(145);  // cold front
  click(104, 41);
  click(110, 38);
  move(114, 36);
  click(118, 33);
  click(118, 33, Qt::RightButton);

  rubberband.changeDrawState(156);  // isoline
  for (const auto& p : {std::pair{98.0, 30.0}, {106.0, 27.0}, {114.0, 28.0}, {124.0, 31.0}})
    click(p.first, p.second);
  click(124, 31, Qt::RightButton);

  rubberband.changeDrawState(158);  // its label, asked for on a left click
  move(106, 27);
  answer_prompt("1008");
  click(106, 27);
  EXPECT_EQ(prompted, "Add isoline label:");
  // Wide enough for its title beside the window manager's buttons.
  EXPECT_GE(prompt_width, title_width + textEntryDialog::kTitleMargin);

  rubberband.changeDrawState(153);  // the low centre: a right click
  click(112, 44, Qt::RightButton);

  rubberband.changeDrawState(104);  // a wind of scale 4 blowing from the east
  click(126, 24);
  move(124, 24);
  click(121, 24);
  pump(100);

  mGraphicSynopticChart* c = chart();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->getChildren().size(), 4u);
  EXPECT_EQ(cmnd_man.size() - history, 5u);
  cmnd_man.undoCommand();
  cmnd_man.undoCommand();
  cmnd_man.redoCommand();
  window->updateWindow();
  rubberband.changeDrawState(160);
  pump(300);

  const auto& e = c->getChildren();
  ASSERT_EQ(e.size(), 3u) << "the front, the isoline and the low; the wind is undone";
  auto* front = dynamic_cast<mGraphicLinestrip*>(e[0]);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->code, 145);
  EXPECT_NEAR(front->lon.front(), 104, 0.3);
  EXPECT_NEAR(front->lon.back(), 118, 0.3);
  auto* iso = dynamic_cast<mGraphicIsoline*>(e[1]);
  ASSERT_NE(iso, nullptr);
  ASSERT_EQ(iso->getChildren().size(), 2u);
  auto* label = dynamic_cast<mGraphicText*>(iso->getChildren()[1]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "1008");
  auto* low = dynamic_cast<mGraphicText*>(e[2]);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->code, 162);
  EXPECT_EQ(low->text, "D");
  EXPECT_NEAR(low->x, 112, 0.3);
  EXPECT_TRUE(cmnd_man.canRedo()) << "the wind can be redone";

  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "front_isoline_low"));

  cmnd_man.redoCommand();
  ASSERT_EQ(c->getChildren().size(), 4u);
  auto* wind = dynamic_cast<mGraphicWind*>(c->getChildren()[3]);
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->code, 104);
  EXPECT_NEAR(wind->direction, 90, 3);
}

// A chart line and a weather symbol are each picked with the pointer 3
// pixels off them at a world, a regional and a city zoom: the reach follows
// the view's scale. (The rain symbol is drawn as a dot of a pixel or two.)
TEST_F(DrawingWindowGL, ALineAndASymbolArePickedThreePixelsOffThemAtEveryZoom) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
  pump(200);
  const struct {
    const char* name;
    std::function<void()> draw;
    // Where the pointer goes, from the pixel of 115E 35N, which lies on
    // the element.
    std::vector<QPoint> offsets;
  } elements[] = {
      {"a cold front along 35N",
       [this] {
         rubberband.changeDrawState(141);
         click(100, 35);
         click(130, 35);
         click(130, 35, Qt::RightButton);
       },
       {QPoint(0, 3), QPoint(0, -3)}},
      {"a rain symbol at 115E 35N",
       [this] {
         rubberband.changeDrawState(112);
         click(115, 35);
       },
       {QPoint(0, 3), QPoint(0, -3), QPoint(3, 0), QPoint(-3, 0)}},
  };
  const struct {
    const char* name;
    QRectF area;
  } zooms[] = {
      {"world", {-180.0, 80.0, 360.0, -160.0}},
      {"regional", {93.0, 46.5, 44.0, -27.0}},
      {"city", {114.7, 35.3, 0.6, -0.6}},
  };
  for (const auto& el : elements) {
    SCOPED_TRACE(el.name);
    ASSERT_TRUE(window->view()->setZoomArea(zooms[1].area));
    pump(100);
    el.draw();
    mGraphicSynopticChart* c = chart();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildren().size(), 1u);
    mGraphicComponent* element = c->getChildren()[0];
    rubberband.changeDrawState(159);  // cut and move: the pointer highlights
    for (const auto& z : zooms) {
      SCOPED_TRACE(z.name);
      ASSERT_TRUE(window->view()->setZoomArea(z.area));
      window->view()->update();
      pump(200);
      const QPoint on = tvtest::map_point(115, 35);
      for (const QPoint& off : el.offsets) {
        tvtest::send_mouse(window->view(), QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
        ASSERT_EQ(gl_man.highlighted, nullptr) << "in the view's corner";
        tvtest::send_mouse(window->view(), QEvent::MouseMove, on + off, Qt::NoButton);
        EXPECT_EQ(gl_man.highlighted, element) << "off by (" << off.x() << ", " << off.y() << ") pixels";
      }
    }
    cmnd_man.undoCommand();
    ASSERT_TRUE(c->getChildren().empty());
  }
  rubberband.changeDrawState(160);
}

// An isoline picked by the pointer, then its chart hidden in the layer
// manager window: no chart is drawn on, and the picked isoline is not on
// the map. The tools that work on the picked element start nothing, so a
// left drag pans the map. Before, the pick outlived the chart: the cut tool
// dragged a copy of the hidden isoline about instead of panning, the
// reshaping tool took the drag for a stroke, and the label tool asked for a
// label and put it into the hidden isoline, where undo could not reach it.
TEST_F(DrawingWindowGL, APickedElementOfAHiddenChartIsNotWorkedOn) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);
  window->viewGraphslayerManager();
  pump(100);
  QTreeView* tree = window->layerManager()->treeView_graphicsLayers;
  for (const int tool : {157, 158, 159}) {
    SCOPED_TRACE(tool);
    rubberband.changeDrawState(156);  // an isoline, in a new chart
    for (const auto& p : {std::pair{98.0, 30.0}, {106.0, 27.0}, {114.0, 28.0}, {124.0, 31.0}})
      click(p.first, p.second);
    click(124, 31, Qt::RightButton);
    const int index = gl_man.drawing_index;
    mGraphicSynopticChart* hidden = chart();
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(hidden->getChildren().size(), 1u);
    rubberband.changeDrawState(tool);
    move(106, 27);
    ASSERT_EQ(gl_man.highlighted, hidden->getChildren()[0]);
    tvtest::click_layer_row(tree, tvtest::layer_row(tree, index << 16), true);
    ASSERT_FALSE(gl_man.layers[index].visible);

    const size_t layers = gl_man.layers.size(), history = cmnd_man.size();
    const float x = viewer.offsetX;
    bool asked = false;
    QTimer::singleShot(50, [&asked] {
      if (auto* d = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        d->reject();
      }
    });
    const QPoint from = tvtest::map_point(110, 38);
    tvtest::send_mouse(window->view(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    tvtest::send_mouse(window->view(), QEvent::MouseMove, from + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    tvtest::send_mouse(window->view(), QEvent::MouseButtonRelease, from + QPoint(40, 0), Qt::LeftButton);
    pump(100);
    EXPECT_FALSE(asked) << "no label asked for";
    EXPECT_FALSE(rubberband.gesture_active);
    EXPECT_NE(viewer.offsetX, x) << "the drag pans the map";
    EXPECT_EQ(cmnd_man.size(), history);
    EXPECT_EQ(gl_man.layers.size(), layers) << "no chart made to draw on";
    ASSERT_EQ(hidden->getChildren().size(), 1u);
    EXPECT_EQ(dynamic_cast<mGraphicIsoline*>(hidden->getChildren()[0])->getChildren().size(), 1u)
        << "the hidden isoline keeps its line alone";
  }
  rubberband.changeDrawState(160);
}

// The text prompt of a drawing tool is modal to the main window: while it
// asks for an isoline's label, the main window takes no click, and the
// sounding window, a top-level window of its own, takes the user's clicks
// (through the window system). Should the chart be deleted while the
// prompt is open, the answer adds the label nowhere and records nothing.
TEST_F(DrawingWindowGL, WhileAPromptAsksOtherWindowsTakeClicksAndTheChartMayGo) {
  open_window();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  SoundingWindow* sounding = window->soundingWindow();
  ASSERT_NE(sounding, nullptr);
  pump(300);
  ASSERT_TRUE(sounding->isVisible());
  QTabBar* tabs = sounding->displayWidget()->tabBar();
  ASSERT_EQ(tabs->currentIndex(), 0);

  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));
  pump(200);
  rubberband.changeDrawState(156);  // an isoline
  for (const auto& p : {std::pair{98.0, 30.0}, {106.0, 27.0}, {114.0, 28.0}, {124.0, 31.0}})
    click(p.first, p.second);
  click(124, 31, Qt::RightButton);
  mGraphicSynopticChart* doomed = chart();
  ASSERT_NE(doomed, nullptr);
  ASSERT_EQ(doomed->getChildren().size(), 1u);
  doomed->modified = false;  // as saved: the layer manager deletes it without asking

  window->viewGraphslayerManager();
  pump(200);
  GraphlayerDialog* manager = window->layerManager();
  auto* tree = manager->findChild<QTreeView*>("treeView_graphicsLayers");
  auto* remove = manager->findChild<QPushButton*>("pushButton_Graphlayer_Delete");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(remove, nullptr);
  // A row a layer, in the list's order.
  ASSERT_EQ(tree->model()->rowCount(), static_cast<int>(gl_man.layers.size()));
  int chart_row = -1;
  for (std::size_t i = 0; i < gl_man.layers.size(); ++i)
    if (gl_man.layers[i].layer == doomed) chart_row = static_cast<int>(i);
  ASSERT_GE(chart_row, 0);

  const std::size_t history = cmnd_man.size();
  rubberband.changeDrawState(158);  // its label, asked for on a left click
  move(106, 27);
  ASSERT_NE(gl_man.highlighted, nullptr) << "the isoline is under the pointer";
  bool asked = false, menu_opened = true, deleted = false;
  int tab_after_click = -1;
  QTimer::singleShot(50, [&] {
    auto* prompt = qobject_cast<textEntryDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(prompt, nullptr) << "no prompt is open";
    asked = true;
    QTest::mouseClick(sounding->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      tabs->mapTo(sounding, tabs->tabRect(1).center()));
    tab_after_click = tabs->currentIndex();
    // The File menu of the main window's menu bar.
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      bar->mapTo(window.get(), bar->actionGeometry(bar->actions().first()).center()));
    pump(50);
    menu_opened = QApplication::activePopupWidget() != nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // No window of the main window's takes a click now: the chart goes by
    // the layer manager's Delete, called by the program.
    tree->selectionModel()->clearSelection();
    tree->selectionModel()->select(tree->model()->index(chart_row, 0), QItemSelectionModel::Select);
    remove->click();
    pump(50);
    deleted = std::none_of(gl_man.layers.begin(), gl_man.layers.end(),
                           [&](const tag_graphics_layer& e) { return e.layer == doomed; });
    prompt->lineEdit()->setText("1008");
    prompt->accept();
  });
  click(106, 27);
  pump(100);
  ASSERT_TRUE(asked);
  EXPECT_EQ(tab_after_click, 1) << "the sounding window took the click on its second tab";
  EXPECT_FALSE(menu_opened) << "the main window waits for the prompt";
  ASSERT_TRUE(deleted) << "the layer manager deleted the chart";
  // The label tool leaves a chart to draw on, as on a map without one; the
  // isoline went with the chart deleted, and the label is nowhere.
  for (const tag_graphics_layer& e : gl_man.layers) {
    if (auto* c = dynamic_cast<mGraphicSynopticChart*>(e.layer)) {
      EXPECT_TRUE(c->getChildren().empty()) << "an element in a chart";
    }
  }
  EXPECT_EQ(gl_man.highlighted, nullptr);
  EXPECT_EQ(cmnd_man.size(), history) << "nothing is recorded";
  rubberband.changeDrawState(160);
  manager->hide();
}

TEST_F(DrawingWindowGL, ThePromptKeepsTheBufferOnCancelAndCutsOnACharacter) {
  char buffer[80];
  std::strcpy(buffer, "last");
  {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    EXPECT_EQ(d.lineEdit()->text(), "last") << "the prompt offers the text entered before";
    EXPECT_EQ(d.windowTitle(), "Add Annotation:");
    d.lineEdit()->setText("other");
    d.reject();
  }
  EXPECT_STREQ(buffer, "last") << "Cancel leaves the buffer";
  {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    d.lineEdit()->clear();
    d.accept();
  }
  EXPECT_STREQ(buffer, "") << "OK with an empty line empties it";

  // 40 Chinese characters are 80 bytes in GBK: 39 of them fit, and after a
  // Latin letter still 39 (79 bytes).
  const QString han = QString(40, QChar(0x96E8));  // "rain"
  for (const QString& entered : {han, QStringLiteral("a") + han}) {
    textEntryDialog d("Add Annotation:", buffer, sizeof buffer, nullptr);
    d.lineEdit()->setText(entered);
    d.accept();
    const size_t n = std::strlen(buffer);
    EXPECT_EQ(n, entered.startsWith('a') ? 79u : 78u);
    EXPECT_EQ(static_cast<unsigned char>(buffer[n - 1]), 0xEAu)
        << "ends on the trail byte of a whole character";
  }
}

// A warm front drawn through the north pole, then the map switched through
// the projection dialog to the south-hemisphere view, where that pole lies
// some 1e20 pixels out: the frame is drawn (it never came back before), the
// front all beyond the view.
TEST_F(DrawingWindowGL, AFrontThroughThePoleOppositeAPolarMapIsDrawn) {
  open_window();
  window->fileNew();
  const float lons[] = {60, 110, 160}, lats[] = {60, 90, 60};
  ASSERT_NE(gl_man.add_graphic_element(142, 3, lons, lats), nullptr);
  tvtest::when_modal<mapProjectionDialog>([](mapProjectionDialog* d) {
    d->comboBox_projectionType->setCurrentIndex(3);  // South hemisphere
    d->lineEdit_projectionLongitude->setText("110");
    d->lineEdit_projectionLatitude->setText("-90");
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  window->optionMapproj();
  ASSERT_EQ(proj_param.ProjectionType, PROJ_POLAR_SOUTH);
  window->viewHome();
  window->view()->update();
  pump(200);
  const QImage img = window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(kControls.Matches(img, "front_opposite_pole"));
}

// A Mercator map zoomed out until it is narrower than the window: a click
// in the empty space past either end puts nothing on the chart (the
// projection would take it to the place the map shows at its other end),
// and a line running off the west end keeps to the west of the map.
TEST_F(DrawingWindowGL, NothingIsPutBeyondTheEndsOfACylindricalMap) {
  open_window();
  choose(PROJ_MERCATOR, "110", "0", 100);
  QWidget* view = window->view();
  const QPoint centre = view->rect().center();
  for (int k = 0; k < 12; ++k) {
    QWheelEvent e(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
  }
  pump(100);
  const int y = centre.y(), west = tvtest::map_point(-69.5, 0).x(), east = tvtest::map_point(-70.5, 0).x();
  ASSERT_GT(west, 40) << "the map is not narrower than the window";
  ASSERT_LT(east, view->width() - 40);

  rubberband.changeDrawState(112);  // a weather symbol
  const size_t layers = gl_man.layers.size(), history = cmnd_man.size();
  for (const int x : {west - 30, east + 30}) {
    tvtest::send_mouse(view, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
    tvtest::send_mouse(view, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton);
    tvtest::send_mouse(view, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton);
  }
  pump(50);
  EXPECT_EQ(cmnd_man.size(), history) << "nothing drawn past the ends";
  EXPECT_EQ(gl_man.layers.size(), layers) << "no chart made to draw on";

  rubberband.changeDrawState(141);  // a line, pressed point by point
  for (const int x : {west + 60, west - 30, west + 30}) {
    tvtest::send_mouse(view, QEvent::MouseMove, QPoint(x, y), Qt::NoButton);
    tvtest::send_mouse(view, QEvent::MouseButtonPress, QPoint(x, y - 20), Qt::LeftButton);
    tvtest::send_mouse(view, QEvent::MouseButtonRelease, QPoint(x, y - 20), Qt::LeftButton);
  }
  tvtest::send_mouse(view, QEvent::MouseButtonPress, QPoint(west + 30, y), Qt::RightButton);
  tvtest::send_mouse(view, QEvent::MouseButtonRelease, QPoint(west + 30, y), Qt::RightButton);
  pump(50);
  rubberband.changeDrawState(160);
  ASSERT_NE(chart(), nullptr);
  ASSERT_EQ(chart()->getChildren().size(), 1u);
  auto* line = dynamic_cast<mGraphicLinestrip*>(chart()->getChildren()[0]);
  ASSERT_NE(line, nullptr);
  // The map runs east from 69.5 W; a longitude west of it lies at its east end.
  for (const float lon : line->lon) {
    EXPECT_GT(lon, -70.0f) << "a point at the east end of the map";
    EXPECT_LT(lon, 0.0f);
  }
}

}  // namespace
