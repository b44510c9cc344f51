#pragma once
// What the loader tests share: the application defaults, a projection handle
// for the view they load into, and gl_man emptied afterwards.
#include <gtest/gtest.h>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "render/map_projection.h"
#include "tests/support/test_env.h"

namespace tvtest {

class LoaderTest : public ::testing::Test {
 protected:
  // The view of most loader tests: Mercator on 0E 20N.
  LoaderTest() : LoaderTest({PROJ_MERCATOR, 0.0f, 20.0f, 50}) {}
  explicit LoaderTest(tavrixproj_param view) : view_(view) {}
  void SetUp() override {
    init_global_vars();
    saved_ = proj_param;
    proj_param = view_;
    StderrCapture quiet;
    ASSERT_TRUE(get_proj_handle(0.25f));
  }
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved_;
    init_global_vars();
  }

 private:
  tavrixproj_param view_;
  tavrixproj_param saved_{};
};

}  // namespace tvtest
