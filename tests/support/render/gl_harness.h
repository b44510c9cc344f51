#pragma once
// Real OpenGL renders for tests: an off-screen compatibility-profile context
// with a framebuffer object that has a combined depth-stencil attachment (a
// bare one has no stencil and masks would clip nothing), and comparison of
// a render with a control image under tests/fixtures/render/.
//
// Needs an X server: run the GL tests under
//   xvfb-run -a -s '-screen 0 1280x1024x24'
// Set TVUE_REGENERATE_CONTROL=1 to write the renders as the new control
// images on purpose (then look at them before committing).
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QImage>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace tvtest {

class GLHarness {
 public:
  // A context and an FBO of width x height, made current and bound, with the
  // viewport set to the whole FBO.
  GLHarness(int width, int height);
  ~GLHarness();
  GLHarness(const GLHarness&) = delete;
  GLHarness& operator=(const GLHarness&) = delete;

  // False (with the reason) when no GL context could be had.
  bool ok() const { return error.empty(); }
  const std::string& why() const { return error; }

  // Selects the OpenGL toolkit in the facade with the context current and
  // the run directory (where "ukai.ttf" is) as working directory, then sets
  // it up for the FBO's size with an identity model-view.
  void selectToolkit();
  // The FBO's pixels, top row first.
  QImage grab();
  void makeCurrent();

 private:
  std::unique_ptr<QOffscreenSurface> surface;
  std::unique_ptr<QOpenGLContext> context;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  int w, h;
  std::string error;
};

// Compares `image` with the control image tests/fixtures/render/<name>.png,
// where name is "<suite>/<image>": one folder per suite under one root.
// Pixels differ when one of their channels differs by more than
// channel_tolerance; at most max_pixels may differ (-1: 0.5 % of the image).
// On failure the render and a diff image (differing pixels in red over a
// faded render) are written to <build>/test-output/render/<name>.png and
// <name>-diff.png, and their paths given in the message.
::testing::AssertionResult MatchesControl(const QImage& image, const std::string& name,
                                          int channel_tolerance = 48, int max_pixels = -1);

// A suite of control images states its folder and its tolerance once, at the
// top of its test file:
//   const tvtest::ControlSuite kControls{"basemap", 48, 0.03};
//   EXPECT_TRUE(kControls.Matches(img, "map_p1_t0"));
struct ControlSuite {
  std::string folder;         // under tests/fixtures/render/
  int channel_tolerance;      // of 255, per channel
  double max_share_differing;  // of the image's pixels

  ::testing::AssertionResult Matches(const QImage& image, const std::string& name) const;
};

}  // namespace tvtest
