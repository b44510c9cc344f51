// What the layers keep in the toolkit (display lists, kept strokes, fills,
// shades and textures) is made once per build and given back when the layer
// goes: opening and closing a file again and again, rebuilding its lists and
// changing the projection in between, leaves the toolkit as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/loaders.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/mgral.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

struct kept_counts {
  std::size_t lists, strokes, fills, shades, textures;
  bool operator==(const kept_counts& o) const {
    return lists == o.lists && strokes == o.strokes && fills == o.fills && shades == o.shades &&
           textures == o.textures;
  }
};

std::ostream& operator<<(std::ostream& os, const kept_counts& c) {
  return os << "lists " << c.lists << ", strokes " << c.strokes << ", fills " << c.fills << ", shades "
            << c.shades << ", textures " << c.textures;
}

class LayerResources : public tvtest::LoaderTest {
 protected:
  void SetUp() override {
    rec->setupProjectionViewport(800, 600);
    LoaderTest::SetUp();
  }
  kept_counts counts() const {
    return {rec->live_lists(), rec->live_strokes(), rec->live_fills(), rec->live_shades(),
            rec->textures.size()};
  }
  bool open(const std::string& fixture) {
    // An L-band file is converted into a copy beside it: opened from a
    // scratch folder, so the fixtures stay as they are.
    std::string path = tvtest::fixture(fixture);
    if (fixture.rfind("lband/", 0) == 0) {
      const std::string copy = scratch.file("sounding.txt");
      if (!tvtest::write_file(copy, tvtest::read_file(path))) return false;
      path = copy;
    }
    tvtest::StderrCapture quiet;
    testing::internal::CaptureStdout();
    const bool ok = process_tavrix_file(path.c_str(), true);
    testing::internal::GetCapturedStdout();
    return ok;
  }
  void draw() {
    tvtest::StderrCapture quiet;
    rec->setupModelView(0, 0, 1, 1);
    gl_man.draw_graphics(false);
    gl_man.draw_graphics(true);
    gl_man.draw_thumbnails(true);
  }
  void close_all() {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    gl_man.remove_all_thumbnails();
  }

  tvtest::RecordingScope rec;
  tvtest::TempDir scratch;
};

TEST_F(LayerResources, OpeningAndClosingAFileAgainLeavesNothingBehind) {
  const char* fixtures[] = {
      "diamond_station/t1_three.txt",
      "diamond_station/t2_two.txt",
      "diamond_station/t3_three.txt",
      "diamond_station/t7_three.txt",
      "diamond_station/t8_two.txt",
      "diamond_station/t17_two.txt",
      "diamond4/small_values.txt",
      "diamond5/two_stations.txt",
      "diamond11/northward.txt",
      "diamond13/layer_image.dat",
      "diamond14/full.txt",
      "diamond118/three_members.txt",
      "awx/image_le_raw.awx",
      "awx/grid_le_2byte.awx",
      "gpf/three_channels.gpf",
      "hdf4/layer_swath.hdf",
      "netcdf/model.nc",
      "netcdf/stations.nc",
      "model_layer/model.grib2",
      "grads/model.ctl",
      "radar/layer_mosaic.bin",
      "shapes/polygons.shp",
      "wind_profiler/three_heights.txt",
      "lband/minute_two_stations.txt",
  };
  for (const char* f : fixtures) {
    SCOPED_TRACE(f);
    const kept_counts before = counts();
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_TRUE(open(f));
      ASSERT_FALSE(gl_man.layers.empty());
      draw();
      {
        // What the layer drew leaves solid lines of width 1 to the layer after it.
        const tag_mpoint probe[2] = {{0, 0, 0}, {10, 10, 0}};
        mgral::drawGeometricObject(1, probe, 2);
        const tvtest::rec_item& line = rec->items.back();
        EXPECT_EQ(line.stipple_factor, 0);
        EXPECT_EQ(line.line_width, 1.0f);
        EXPECT_EQ(line.stencil, tvtest::rec_stencil::off);
      }
      const kept_counts drawn = counts();
      // Rebuilt for a new toolkit and for a new projection: the new lists
      // take the place of the old ones.
      gl_man.OnRenderToolkitChanged();
      draw();
      EXPECT_EQ(counts(), drawn) << "after the lists were rebuilt";
      {
        tvtest::StderrCapture quiet;
        gl_man.OnProjChange();
      }
      draw();
      EXPECT_EQ(counts(), drawn) << "after the projection changed";
      EXPECT_EQ(rec->list_errors, 0);
      close_all();
      EXPECT_EQ(counts(), before) << "after the file was closed";
    }
  }
}

// Shading, dashes, grid values and the number of bands shown, changed again
// and again: each change replaces what the contour kept for the old look.
TEST_F(LayerResources, ContourOptionsChangedBackAndForthKeepOneSet) {
  for (const char* f : {"diamond4/small_values.txt", "diamond_station/t3_three.txt"}) {
    SCOPED_TRACE(f);
    const kept_counts before = counts();
    ASSERT_TRUE(open(f));
    auto* layer = dynamic_cast<mGraphicLayerContour*>(gl_man.layers.back().layer);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->contours.empty());
    // Contoured again with the bands' polygons, as the contour dialog does
    // when shading is chosen.
    const int element = layer->contours.front().element;
    isoline_analysis_param ia = layer->contours.front().ia;
    ia.shade = true;
    {
      tvtest::StderrCapture quiet;
      ASSERT_TRUE(layer->ComputeIsoline(element, layer->contours.front().oa, ia));
    }
    tagGraphicContourParam plain = layer->contours.front().param;
    plain.shade = 0;
    plain.dash = 0;
    plain.grid_value = false;
    tagGraphicContourParam shaded = plain;
    shaded.shade = 1;
    shaded.dash = 3;
    shaded.grid_value = true;
    kept_counts first_plain{}, first_shaded{};
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      layer->set_contour_param(-1, shaded);
      layer->IncreContourShadeCount();
      layer->DecreContourShadeCount();
      draw();
      if (round == 0) first_shaded = counts();
      EXPECT_EQ(counts(), first_shaded) << "shaded";
      layer->set_contour_param(-1, plain);
      draw();
      if (round == 0) first_plain = counts();
      EXPECT_EQ(counts(), first_plain) << "plain";
    }
    EXPECT_EQ(rec->list_errors, 0);
    close_all();
    EXPECT_EQ(counts(), before) << "after the file was closed";
  }
}

}  // namespace
