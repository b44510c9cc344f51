// The section canvas of a real model run rendered by the OpenGL toolkit:
// temperature contours and wind barbs of the GFS forecast of python-grib-doc
// between 100 and 1000 hPa along 80E 20N to 130E 50N, in the frame with its
// pressure lines and sample ticks, compared with the control image
// model_layers/gfs_section.png (a pixel differs when a channel is off by
// more than 48, at most 1 % may differ).
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "data/grib2_reader.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_stream.h"
#include "render/mgral.h"
#include "render/mgraphic_component.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

const char* kGfs = "/usr/share/doc/python-grib-doc/examples/gfs.t12z.pgrbf120.2p5deg.grib2";

TEST(CrossSectionGL, TemperatureAndWindOfARealRunOnTheSectionCanvas) {
  UniversalModel m;
  {
    tvtest::StderrCapture quiet;
    if (read_grib2(kGfs, m, true) != 0) GTEST_SKIP() << "python-grib-doc is not installed: " << kGfs;
  }
  m.RemoveSurfaceElements();
  ASSERT_TRUE(prepare_model(m, kGfs));

  auto gl = std::make_unique<tvtest::GLHarness>(800, 600);
  ASSERT_TRUE(gl->ok()) << gl->why();
  gl->selectToolkit();
  mGraphicComponent::scale = 1;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0;
  mGraphicComponent::theme = 1;  // black on the white canvas
  mGraphicLayerContour::_contour_color_index = 2;
  mGraphicLayerContour::_contour_color_in_use = 0;
  {
    mGraphicLayerCrossSection section(kGfs, m, new mGraphicLinesegment(170, 80, 20, 130, 50));
    section.ready[0] = section.ready[1] = 0;
    section.SetCanvasSize(800, 600);
    section.SetLevelRange(100, 1000);
    ASSERT_TRUE(section.CreateGraphicsLayer(m.MakeCommonIndex(2, 100, 0, 0), obj_analysis_param{},
                                            unset_isoline_param()));
    ASSERT_TRUE(section.CreateGraphicsLayer(m.MakeCommonIndex(11, 100, 0, 0), obj_analysis_param{},
                                            unset_isoline_param()));
    ASSERT_EQ(section.sublayers.layers.size(), 2u);
    auto* wind = dynamic_cast<mGraphicLayerStream*>(section.sublayers.layers[1].layer);
    ASSERT_NE(wind, nullptr);
    wind->param.grid_step = 3;
    section.DrawCrossSectionGraphics();
    const QImage img = gl->grab();
    EXPECT_TRUE(tvtest::MatchesControl(img, "model_layers/gfs_section", 48, 800 * 600 / 100));
    // White around the frame, black on its left edge (x = 50).
    EXPECT_EQ(img.pixel(5, 5) & 0xffffff, 0xffffffu);
    EXPECT_EQ(img.pixel(50, 300) & 0xffffff, 0u);
  }
  mGraphicComponent::theme = 0;
  mgral::uninit();
}

}  // namespace
