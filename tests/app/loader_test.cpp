// The grid loader: a grid file becomes a contoured layer of gl_man; a file
// that cannot be read, or a replacement of a layer of another kind, leaves
// the list as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "layers/mgraphic_layer_grid.h"
#include "render/map_projection.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

class GridLoader : public tvtest::LoaderTest {};

TEST_F(GridLoader, AddsAContouredLayerAndReplacesIt) {
  const std::string path = tvtest::fixture("app/ramp_grid.txt");
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.current_index, 0);
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->filename(), path);
  EXPECT_EQ(grid->record().nx, 41);

  // The same file opened again is a second layer, contoured on its own.
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 2u);

  // Replacing keeps the entry and its kind.
  ASSERT_TRUE(process_tavrix_file(path.c_str(), false));
  EXPECT_EQ(gl_man.layers.size(), 2u);
  EXPECT_EQ(gl_man.layers[1].kind, 4);
  EXPECT_NE(dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[1].layer), nullptr);
}

TEST_F(GridLoader, AGridWithoutIsolinesIsSaidToShowNothing) {
  // A grid of one value, and one whose own levels (560 to 588) all miss its
  // values (-3 to 7): the layer opens and draws no isoline.
  tvtest::TempDir dir;
  const std::string flat = dir.file("flat.txt");
  ASSERT_TRUE(tvtest::write_file(flat, "diamond 4 flat\n27 1 2 8 0 500 1 1 100 102 30 32 3 3 4 0 8 0 0\n"
                                       "5 5 5\n5 5 5\n5 5 5\n"));
  for (const std::string& path : {flat, tvtest::fixture("diamond4/wrap_360.txt")}) {
    SCOPED_TRACE(path);
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(path.c_str(), true, &status));
    EXPECT_NE(dynamic_cast<mGraphicLayerGrid*>(gl_man.layers.back().layer), nullptr);
    EXPECT_EQ(status.notice, path + " has no isoline to draw, so nothing of it is shown.");
  }
  // A grid that is contoured says nothing.
  tagReadStatus status;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("app/ramp_grid.txt").c_str(), true, &status));
  EXPECT_EQ(status.notice, "");
}

TEST_F(GridLoader, FailuresLeaveTheListAlone) {
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond4/truncated.txt").c_str(), true));
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond4/bad_size.txt").c_str(), true));
  EXPECT_TRUE(gl_man.layers.empty());
  // No current layer to replace.
  EXPECT_FALSE(process_tavrix_datatype4(tvtest::fixture("app/ramp_grid.txt").c_str(), false));
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_NE(err.text(), "");
}

}  // namespace
