// The graphics client paints the scene at the view transform it is given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer.h"
#include "mgui2/mgui_client.h"
#include "render/mgraphic_component.h"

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

}  // namespace
