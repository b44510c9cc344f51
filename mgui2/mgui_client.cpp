/*
 * Paints map frames in a fixed order and turns editing calls into undoable commands. An editing
 * call first checks that there is a manager; one that changes the highlighted element also needs
 * that element to lie in the drawing layer. It then builds a command and hands it to record, which
 * asks whether the edit took effect and passes it to the history. Adding calls go through added,
 * which gives back the new element. Highlight changes and remove_selected go straight to the
 * manager, with no command built here.
 */
#include "mgui2/mgui_client.h"

#include "layers/graphics_layer_manager.h"
#include "mgui2/command_manager.h"
#include "mgui2/mdraw_command.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"

void mguiGraphicsClient::draw(float scale, float offsetx, float offsety, mguiSceneFrame* frame) {
  mguiSceneFrame plain;
  // An empty frame on the stack takes the place of a null one, so the hook calls below need no
  // test. Its hooks do nothing and it asks for no titles.
  if (!frame) frame = &plain;
  // These are statics shared by all components, so they must be set before anything paints, and
  // again for each frame, since another view may have left its own values in them.
  mGraphicComponent::scale = scale;
  mGraphicComponent::offsetx = offsetx;
  mGraphicComponent::offsety = offsety;
  if (map_graph) {
    map_graph->DrawShadeMap();
    // The shaded map is painted before the mask goes on; the terrain and the first layer pass are
    // painted under it. The matching ApplyMask(false) below sits under the same map test, so the
    // two calls stay paired.
    map_graph->ApplyMask(true);
    map_graph->DrawTerrain();
  }
  frame->before_layers(false);
  if (gl_man) gl_man->draw_graphics(false);
  if (map_graph) map_graph->ApplyMask(false);
  frame->before_layers(true);
  if (gl_man) gl_man->draw_graphics(true);
  frame->after_layers();
  if (gl_man && frame->layer_titles()) gl_man->draw_layer_titles();
  if (map_graph) map_graph->Draw();
}

mGraphicComponent* mguiRubberbandClient::get_highlighted() const {
  return gl_man ? gl_man->highlighted : nullptr;
}

void mguiRubberbandClient::update_highlighted(float lon, float lat) {
  if (gl_man) gl_man->update_highlight(lon, lat);
}

void mguiRubberbandClient::set_highlighted(mGraphicComponent* c) {
  if (gl_man) gl_man->set_highlight(c);
}

void mguiRubberbandClient::remove_selected() {
  if (gl_man) gl_man->remove_selected_element();
}

// The test for a null manager is part of this, so a caller that gets an element back may use
// gl_man without testing it again.
mGraphicComponent* mguiRubberbandClient::editable_highlight() const {
  if (!gl_man || !gl_man->highlighted) return nullptr;
  mGraphicLayer* layer = gl_man->get_drawing_graphics();
  return layer && graphicsLayerManager::holds(layer, gl_man->highlighted) ? gl_man->highlighted : nullptr;
}

// Takes over the command: it ends up in the history or is destroyed on return. Without a history a
// completed edit still counts and gives true, but nothing is kept to undo it.
bool mguiRubberbandClient::record(std::unique_ptr<mDrawCommand> c) {
  // Nothing here starts the edit. It was carried out while the command was constructed, and done()
  // reports the outcome.
  if (!c->done()) return false;
  if (cmnd_man) cmnd_man->addCommand(std::move(c));
  return true;
}

mGraphicComponent* mguiRubberbandClient::added(std::unique_ptr<mDrawAddElementCommand> c) {
  // Read before the move, because c is null once it has been passed on.
  mGraphicComponent* made = c->created;
  return record(std::move(c)) ? made : nullptr;
}

mGraphicComponent* mguiRubberbandClient::add_weather_symbol(int code, float lon, float lat) {
  if (!gl_man) return nullptr;
  return added(std::make_unique<mDrawAddSymbolCommand>(gl_man, code, lon, lat));
}

mGraphicComponent* mguiRubberbandClient::add_vector(int code, float lon1, float lat1, float lon2,
                                                    float lat2) {
  if (!gl_man) return nullptr;
  return added(std::make_unique<mDrawAddVectorCommand>(gl_man, code, lon1, lat1, lon2, lat2));
}

mGraphicComponent* mguiRubberbandClient::add_vector(int code, float lon1, float lat1, float lon2, float lat2,
                                                    float speed) {
  if (!gl_man) return nullptr;
  return added(std::make_unique<mDrawAddVectorCommand>(gl_man, code, lon1, lat1, lon2, lat2, speed));
}

mGraphicComponent* mguiRubberbandClient::add_linestrip(int code, int n, const float* lons,
                                                       const float* lats) {
  if (!gl_man) return nullptr;
  return added(std::make_unique<mDrawAddLinestripCommand>(gl_man, code, n, lons, lats));
}

mGraphicComponent* mguiRubberbandClient::add_linestrip(int code, int n, const float* lons, const float* lats,
                                                       unsigned colour, int width, int style) {
  if (!gl_man) return nullptr;
  return added(std::make_unique<mDrawAddLinestripCommand>(gl_man, code, n, lons, lats, colour, width, style));
}

mGraphicComponent* mguiRubberbandClient::add_text_symbol(int code, float lon, float lat, const char* text) {
  if (!gl_man) return nullptr;
  // The highlight is passed as it stands at this moment, and it may be null.
  return added(std::make_unique<mDrawAddTextCommand>(gl_man, gl_man->highlighted, code, lon, lat, text));
}

mGraphicComponent* mguiRubberbandClient::add_text_symbol(int code, float lon, float lat, const char* text,
                                                         unsigned colour, int size) {
  if (!gl_man) return nullptr;
  return added(
      std::make_unique<mDrawAddTextCommand>(gl_man, gl_man->highlighted, code, lon, lat, text, colour, size));
}

void mguiRubberbandClient::modify_linestrip(int n, const float* lons, const float* lats) {
  if (!editable_highlight()) return;
  // The command gets the manager but not the element, so the highlight tested above must still be
  // in place when it is built.
  record(std::make_unique<mDrawModLinestripCommand>(gl_man, n, lons, lats));
}

mGraphicComponent* mguiRubberbandClient::modify_vector(float lon1, float lat1, float lon2, float lat2) {
  // Kept so that the caller gets back the element highlighted on entry. Null covers both no
  // editable highlight and an edit that changed nothing.
  mGraphicComponent* element = editable_highlight();
  if (!element) return nullptr;
  return record(std::make_unique<mDrawModifyVectorCommand>(gl_man, lon1, lat1, lon2, lat2)) ? element
                                                                                            : nullptr;
}

void mguiRubberbandClient::move_highlighted(float dlon, float dlat) {
  if (!editable_highlight()) return;
  record(std::make_unique<mDrawMoveCommand>(gl_man, dlon, dlat));
}

void mguiRubberbandClient::remove_highlighted() {
  mGraphicComponent* element = editable_highlight();
  if (!element) return;
  // Unlike the move and reshape commands, this one is told which element to work on.
  record(std::make_unique<mDrawRemoveCommand>(gl_man, element));
}
