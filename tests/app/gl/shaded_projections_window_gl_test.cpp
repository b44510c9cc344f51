// The demo's 500 hPa height (made from python-grib-doc's GFS forecast by
// tools/grib_to_diamond4, as scripts/demo makes it) opened in the real main
// window, shaded through its contour options (rainbow), then shown in each
// of the seven projections chosen in "Projection and Map": each frame is
// compared with its control image in shaded_window/.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "app/projection_dialog.h"
#include "dialogs/contour_dialog.h"
#include "dialogs/graphlayer_dialog.h"
#include "dialogs/layer_option_dialogs.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/mgraphic_contour.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/shade_options.h"
#include "tests/app/when_modal.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"
#include "tools/grib_to_diamond4.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

// Antialiased lines, labels and base-map text vary between Mesa versions; the
// frames are compared at half size.
const tvtest::ControlSuite kControls{"shaded_window", 48, 0.01};

using tvtest::pump;

class ShadedWindowGL : public tvtest::MainWindowTest {
 protected:
  QImage half_frame() {
    window->view()->update();
    pump(200);
    return window->view()
        ->grabFramebuffer()
        .convertToFormat(QImage::Format_RGB32)
        .scaled(400, 280, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
};

TEST_F(ShadedWindowGL, DemoGridShadedInEveryProjection) {
  if (tvtest::read_file(kGfs).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
  tvtest::TempDir dir;
  const std::string file = dir.file("zht-h500.zht");
  {
    tvtest::StderrCapture quiet;
    ASSERT_EQ(grib_to_diamond4::convert(kGfs, "HGT", "500", file.c_str()), 0);
  }
  open_window();
  window->view()->setFixedSize(800, 560);
  pump(200);
  ASSERT_TRUE(window->fileOpen(file.c_str()));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer);
  ASSERT_NE(grid, nullptr);

  // Properties: shade the isolines, OK.
  tvtest::shade_through_contour_options(grid, window.get());
  ASSERT_NE(grid->get_contour_param(1), nullptr);
  ASSERT_EQ(grid->get_contour_param(1)->shade, 1);

  QAction* command = action("Projection and Map");
  ASSERT_NE(command, nullptr);
  for (int type = 1; type <= 7; ++type) {
    SCOPED_TRACE(type);
    tvtest::when_modal<mapProjectionDialog>([type](mapProjectionDialog* d) {
      d->comboBox_projectionType->setCurrentIndex(type - 1);
      d->lineEdit_projectionLongitude->setText("110");
      d->lineEdit_projectionLatitude->setText("30");
      d->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    command->trigger();
    window->viewHome();
    pump(100);
    ASSERT_EQ(proj_param.ProjectionType, type);
    mGraphicContour* contour = grid->get_contour(1);
    ASSERT_NE(contour, nullptr);
    const QImage frame = half_frame();
    EXPECT_TRUE(contour->shaded_from_cells());
    EXPECT_TRUE(kControls.Matches(frame, "demo_h500_p" + std::to_string(type)));
  }
  gl_man.remove_layer(0, false);
}

}  // namespace
