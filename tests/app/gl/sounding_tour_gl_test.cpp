// The sounding window closed by the forecaster and brought back: closing only
// hides it, and the next sounding opened shows it again with both diagrams
// drawn as before and the tables filled, whatever tab was current.
#include <gtest/gtest.h>

#include <QImage>
#include <QStandardItemModel>

#include "app/app_globals.h"
#include "app/main_window.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "render/mgraphic_tlogp.h"
#include "sounding/left_align_item_model.h"
#include "sounding/physics_analysis_widget.h"
#include "sounding/physics_estimation_table.h"
#include "sounding/sounding_window.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/stratum_data_widget.h"
#include "sounding/tlogp_diagram_widget.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

class SoundingTourGL : public tvtest::MainWindowTest {
 protected:
  void TearDown() override {
    // Goes from the last index down so that a removal does not shift the ones still to visit; the
    // signed cast makes an empty list start at -1 and skip the loop.
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    tvtest::MainWindowTest::TearDown();
  }
  SoundingWindow* open_sounding(const char* fixture) {
    EXPECT_TRUE(window->fileOpen(tvtest::fixture(fixture).c_str()));
    SoundingWindow* w = window->soundingWindow();
    // The same size at each opening, so that frames grabbed before and after a close can be
    // compared pixel for pixel. A null window is passed back for the caller to assert on.
    if (w) w->resize(1000, 600);
    pump(300);
    return w;
  }
  static mGraphicTlogp* current_diagram() {
    // The cast gives null when the current layer is of another kind, and the caller gets null in
    // turn.
    auto* layer = dynamic_cast<mGraphicLayerTlogp*>(gl_man.get_current_graphics());
    return layer ? layer->get_tlogp_graphics() : nullptr;
  }
  static QImage drawn(QOpenGLWidget* w) { return w->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(SoundingTourGL, ClosedWindowComesBackWithTheNextSounding) {
  open_window();
  SoundingWindow* w = open_sounding("diamond5/oun_2011052212.txt");
  ASSERT_NE(w, nullptr);
  SoundingsDisplayWidget* display = w->displayWidget();
  const QImage before = drawn(display->tlogpWidget());

  for (int tab : {0, 1, 2}) {
    SCOPED_TRACE(tab);
    display->setCurrentIndex(tab);
    pump(100);
    EXPECT_TRUE(w->close());
    pump(100);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(open_sounding("diamond5/oun_2011052212.txt"), w) << "one window, shown again";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tlogpGraphics(), current_diagram());
    EXPECT_EQ(display->currentIndex(), tab);
    // Bit 0 of the flags is set only while the T-logP tab, index 0, is current.
    EXPECT_EQ(current_diagram()->show_flag & 1, tab == 0 ? 1 : 0);
    // 67 levels, then an empty row and 8 special levels: 76 rows.
    EXPECT_EQ(display->stratumWidget()->model()->rowCount(), 67 + 9);
    EXPECT_EQ(w->physicsEstimationTable()->pageModel(0)->rowCount(), 4);
    // The reference frame was grabbed with tab 0 current, so that tab is brought back before the
    // exact comparison, which allows no tolerance.
    display->setCurrentIndex(0);
    pump(100);
    EXPECT_EQ(drawn(display->tlogpWidget()), before);
  }
}

}  // namespace
