#include "mgui2/mgui_client.h"

#include "layers/graphics_layer_manager.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"

void mguiGraphicsClient::draw(float scale, float offsetx, float offsety) {
  mGraphicComponent::scale = scale;
  mGraphicComponent::offsetx = offsetx;
  mGraphicComponent::offsety = offsety;
  if (map_graph) {
    map_graph->DrawShadeMap();
    map_graph->ApplyMask(true);
    map_graph->DrawTerrain();
  }
  if (gl_man) gl_man->draw_graphics(false);
  if (map_graph) map_graph->ApplyMask(false);
  if (gl_man) gl_man->draw_graphics(true);
  if (map_graph) map_graph->Draw();
}
