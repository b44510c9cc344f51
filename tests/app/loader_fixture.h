#pragma once
// The surroundings of a loader test: the program's defaults, a Mercator
// projection on 0E 20N as the view's, and the layer list emptied and the
// projection put back afterwards.
#include <gtest/gtest.h>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "render/map_projection.h"
#include "tests/support/test_env.h"

namespace tvtest {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved_projection = proj_param;
    proj_param = {PROJ_MERCATOR, 0.0f, 20.0f, 50};
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(get_proj_handle(0.25f));
  }
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved_projection;
  }
  tavrixproj_param saved_projection{};
};

}  // namespace tvtest
