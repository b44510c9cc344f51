// The graphics client paints the scene at the view transform it is given,
// in the one frame order of every view of the map.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer.h"
#include "mgui2/mgui_client.h"
#include "render/mgraphic_component.h"
#include "tests/support/render/recording_toolkit.h"

namespace {

struct pass_log {
  std::vector<std::string> calls;
};

// Records each pass with the view transform the components saw.
class logging_layer : public mGraphicLayer {
 public:
  logging_layer(pass_log* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void Draw() override { note("Draw"); }
  void DrawAlwaysOn() override { note("DrawAlwaysOn"); }
  // Read by the layer titles.
  std::string name() override {
    log->calls.push_back(tag + " title");
    return tag;
  }

 private:
  void note(const char* pass) {
    log->calls.push_back(tag + " " + pass + " " + std::to_string(mGraphicComponent::scale) + " " +
                         std::to_string(mGraphicComponent::offsetx) + " " +
                         std::to_string(mGraphicComponent::offsety));
  }
  pass_log* log;
  std::string tag;
};

TEST(GraphicsClient, DrawsBothLayerPassesAtTheGivenTransform) {
  pass_log log;
  graphicsLayerManager manager;
  manager.add_graphic_layer(4, new logging_layer(&log, "grid"));
  const int hidden = manager.add_graphic_layer(4, new logging_layer(&log, "hidden"));
  manager.hide_layer(hidden);

  mguiGraphicsClient client(&manager, nullptr);  // no base map: its steps are skipped
  client.draw(2.0f, -10.0f, 5.0f);
  const std::vector<std::string> expected = {"grid Draw 2.000000 -10.000000 5.000000",
                                             "grid DrawAlwaysOn 2.000000 -10.000000 5.000000"};
  EXPECT_EQ(log.calls, expected);
  EXPECT_FLOAT_EQ(mGraphicComponent::scale, 2.0f);

  mguiGraphicsClient empty;
  empty.draw(1.0f, 0.0f, 0.0f);  // neither manager nor map: nothing to paint, no crash
  EXPECT_EQ(log.calls.size(), 2u);
  mGraphicComponent::scale = 1.0f;
  mGraphicComponent::offsetx = mGraphicComponent::offsety = 0.0f;
}

// What the widget adds comes between the steps of the frame: a clip before
// each layer pass and its end after the second, the layer titles (of hidden
// layers too) after the DrawAlwaysOn pass, only when the frame asks.
TEST(GraphicsClient, TheWidgetsFrameClipsTheLayerPassesAndAddsTheTitles) {
  tvtest::RecordingScope rec;
  rec->setupProjectionViewport(400, 300);
  pass_log log;
  graphicsLayerManager manager;
  manager.add_graphic_layer(4, new logging_layer(&log, "grid"));
  manager.add_graphic_layer(4, false, new logging_layer(&log, "hidden"));
  struct frame_log : mguiSceneFrame {
    explicit frame_log(pass_log* log) : log(log) {}
    void before_layers(bool always_on) override { log->calls.push_back(always_on ? "clip 2" : "clip 1"); }
    void after_layers() override { log->calls.push_back("unclip"); }
    bool layer_titles() override { return titles; }
    pass_log* log;
    bool titles = true;
  } frame(&log);
  mguiGraphicsClient client(&manager, nullptr);
  client.draw(1.0f, 0.0f, 0.0f, &frame);
  const std::vector<std::string> expected = {"clip 1",    "grid Draw 1.000000 0.000000 0.000000",
                                             "clip 2",    "grid DrawAlwaysOn 1.000000 0.000000 0.000000",
                                             "unclip",    "hidden title",
                                             "grid title"};
  EXPECT_EQ(log.calls, expected);
  EXPECT_EQ(rec->count(tvtest::rec_kind::text), 2u);

  log.calls.clear();
  frame.titles = false;
  client.draw(1.0f, 0.0f, 0.0f, &frame);
  EXPECT_EQ(log.calls.size(), 5u) << "no titles";
}

}  // namespace
