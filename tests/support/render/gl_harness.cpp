/*
 * Gives tests a real OpenGL context drawing into a framebuffer object, and judges the resulting
 * image against a stored PNG. The constructor builds application, surface, context and framebuffer
 * in that order, and a failing step records a reason instead of throwing, so a test checks ok()
 * before it calls anything else. After that, selectToolkit() prepares the drawing facade, the test
 * draws, and grab() reads the pixels back. The comparison half needs no context: it works on plain
 * images and writes its evidence to disk when they differ.
 */
#include "tests/support/render/gl_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <GL/gl.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include "render/mgral.h"

namespace tvtest {

namespace {

// Does nothing when an application exists already, so several harnesses in one process share one.
void ensure_application() {
  if (QCoreApplication::instance()) return;
  // Static because Qt keeps references to argc and argv for as long as the application lives.
  static int argc = 1;
  static char name[] = "tvue-gl-test";
  static char* argv[] = {name, nullptr};
  // Qt reads this attribute while the application is constructed, so setting it later would have
  // no effect.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  // Qt sets the locale from the environment; numbers stay in "C".
  setlocale(LC_NUMERIC, "C");
}

// Shared by surface and context, which must have compatible formats for makeCurrent to work. The
// compatibility profile keeps the fixed-function calls and display lists that a core profile
// lacks.
QSurfaceFormat legacy_format() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setDepthBufferSize(24);
  f.setStencilBufferSize(8);
  f.setSamples(0);
  return f;
}

}  // namespace

GLHarness::GLHarness(int width, int height) : w(width), h(height) {
  ensure_application();
  surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(legacy_format());
  surface->create();
  context = std::make_unique<QOpenGLContext>();
  context->setFormat(legacy_format());
  // On this early return fbo stays null, so makeCurrent() and the methods that call it must not be
  // used when ok() is false.
  if (!context->create() || !context->makeCurrent(surface.get())) {
    error = "no OpenGL context (run under xvfb-run)";
    return;
  }
  QOpenGLFramebufferObjectFormat ff;
  // Asks for the stencil together with the depth buffer; the default attachment is none at all.
  ff.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  ff.setSamples(0);
  fbo = std::make_unique<QOpenGLFramebufferObject>(w, h, ff);
  if (!fbo->isValid() || !fbo->bind()) {
    error = "no framebuffer object";
    return;
  }
  glViewport(0, 0, w, h);
}

GLHarness::~GLHarness() {
  // Without a valid context nothing was set up in GL, and the facade is left alone.
  if (context && context->isValid()) {
    context->makeCurrent(surface.get());
    mgral::uninit();  // lists and fonts are freed with the context current
    // Released by hand because the member's own destructor would run after doneCurrent().
    fbo.reset();
    context->doneCurrent();
  }
}

// Binds the framebuffer as well, since making a context current does not bring back a binding that
// was changed meanwhile.
void GLHarness::makeCurrent() {
  context->makeCurrent(surface.get());
  fbo->bind();
}

void GLHarness::selectToolkit() {
  makeCurrent();
  // The working directory belongs to the whole process, so it is put back as soon as the toolkit
  // has been selected.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(TVUE_RUNDIR);
  mgral::toolkit(1, nullptr);
  std::filesystem::current_path(cwd);
  mgral::setupToolkit();
  mgral::setupProjectionViewport(w, h);
  mgral::setupModelView(0, 0, 1, 1);
}

QImage GLHarness::grab() {
  makeCurrent();
  // Waits until the pending drawing commands are complete before the pixels are read.
  glFinish();
  // toImage() labels the pixels premultiplied, but the toolkit blends
  // straight colours (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); taken as
  // premultiplied, an antialiased light line would be divided by its alpha
  // into white. Read them as the straight colours they are, as the view's
  // own export does.
  const QImage raw = fbo->toImage();
  // Only the label changes here, not the bytes; a format that is not one of these two
  // premultiplied ones is kept as it is.
  QImage::Format straight = raw.format();
  if (straight == QImage::Format_ARGB32_Premultiplied) straight = QImage::Format_ARGB32;
  if (straight == QImage::Format_RGBA8888_Premultiplied) straight = QImage::Format_RGBA8888;
  return QImage(raw.constBits(), raw.width(), raw.height(), raw.bytesPerLine(), straight)
      .convertToFormat(QImage::Format_RGBA8888);
}

::testing::AssertionResult MatchesControl(const QImage& image, const std::string& name, int channel_tolerance,
                                          int max_pixels) {
  const std::string control_path = std::string(TVUE_FIXTURES_DIR) + "/render/" + name + ".png";
  const QImage render = image.convertToFormat(QImage::Format_RGBA8888);
  const char* regen = std::getenv("TVUE_REGENERATE_CONTROL");
  // Only the exact value "1" regenerates. This branch returns before any comparison, so such a run
  // succeeds whenever the file can be written.
  if (regen && std::string(regen) == "1") {
    std::filesystem::create_directories(std::filesystem::path(control_path).parent_path());
    if (!render.save(QString::fromStdString(control_path), "PNG"))
      return ::testing::AssertionFailure() << "cannot write " << control_path;
    return ::testing::AssertionSuccess() << "regenerated " << control_path;
  }
  // Default: at most 0.5 % of the pixels may differ (antialiased edges and
  // glyph rasterisation vary between drivers).
  if (max_pixels < 0) max_pixels = render.width() * render.height() / 200;

  // Written beside where the suite's folder would be, so <suite>/ exists.
  const std::string out_dir = std::string(TVUE_BINARY_DIR) + "/test-output/render";
  const std::string out_stem = out_dir + "/" + name;
  // Called only on the failing paths, so a matching render leaves no file behind; returns the path
  // for the message.
  auto keep_render = [&]() {
    std::filesystem::create_directories(std::filesystem::path(out_stem).parent_path());
    const std::string p = out_stem + ".png";
    render.save(QString::fromStdString(p), "PNG");
    return p;
  };
  QImage control(QString::fromStdString(control_path));
  if (control.isNull())
    return ::testing::AssertionFailure() << "no control image " << control_path << " (render written to "
                                         << keep_render() << "; TVUE_REGENERATE_CONTROL=1 makes one)";
  control = control.convertToFormat(QImage::Format_RGBA8888);
  // The loop below walks both images with the render's width and height, so equal sizes are a
  // precondition for it.
  if (control.size() != render.size())
    return ::testing::AssertionFailure()
           << "size " << render.width() << "x" << render.height() << " differs from the control's "
           << control.width() << "x" << control.height() << " (render written to " << keep_render() << ")";
  QImage diff(render.size(), QImage::Format_RGBA8888);
  int differing = 0, worst = 0;
  for (int y = 0; y < render.height(); ++y) {
    const uchar* a = render.constScanLine(y);
    const uchar* b = control.constScanLine(y);
    uchar* d = diff.scanLine(y);
    for (int x = 0; x < render.width(); ++x) {
      int m = 0;
      // The largest difference among the four channels decides, alpha included: channels off by 3,
      // 60, 0 and 0 give 60, which at a tolerance of 48 counts as one differing pixel.
      for (int c = 0; c < 4; ++c) m = std::max(m, std::abs(int(a[4 * x + c]) - int(b[4 * x + c])));
      worst = std::max(worst, m);
      const bool bad = m > channel_tolerance;
      differing += bad;
      // A differing pixel becomes pure red, the others a quarter of their brightness (200 turns
      // into 50), so the red stands out.
      for (int c = 0; c < 3; ++c) d[4 * x + c] = bad ? (c == 0 ? 255 : 0) : a[4 * x + c] / 4;
      d[4 * x + 3] = 255;
    }
  }
  if (differing <= max_pixels) return ::testing::AssertionSuccess() << differing << " pixels differ";
  const std::string render_path = keep_render();
  const std::string diff_path = out_stem + "-diff.png";
  diff.save(QString::fromStdString(diff_path), "PNG");
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << control_path << " by more than " << channel_tolerance
         << " (allowed " << max_pixels << ", worst " << worst << "); render " << render_path << ", diff "
         << diff_path;
}

::testing::AssertionResult ControlSuite::Matches(const QImage& image, const std::string& name) const {
  // The share becomes a pixel count, rounded down: 0.25 of a 200 x 100 image allows 5000. A share
  // of 0 gives 0, which demands a full match and does not fall into the negative default.
  const double pixels = double(image.width()) * image.height();
  return MatchesControl(image, folder + "/" + name, channel_tolerance,
                        static_cast<int>(max_share_differing * pixels));
}

}  // namespace tvtest
