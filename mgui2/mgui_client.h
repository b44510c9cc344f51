#pragma once
// What a view works on: the layer list with its layers, the base map and, for
// the drawing view, the command history. The views never reach the layer
// list directly. Manager, map and history are program-wide objects the
// clients only point to; each view owns its client.
#include <memory>

class graphicsLayerManager;
class mGraphicMap;
class commandManager;
class mGraphicComponent;
class mDrawCommand;
class mDrawAddElementCommand;

class mguiHostClient {
 public:
  mguiHostClient() = default;
  mguiHostClient(graphicsLayerManager* manager, mGraphicMap* map) : gl_man(manager), map_graph(map) {}
  // A view deletes its client through this base, whatever client it holds.
  virtual ~mguiHostClient() = default;

  graphicsLayerManager* gl_man = nullptr;
  mGraphicMap* map_graph = nullptr;
};

// What the widget that paints the scene adds to its frame order: a clip of
// each layer pass (the map's domain, the page's canvas) and the layer
// titles. The default adds nothing.
class mguiSceneFrame {
 public:
  virtual ~mguiSceneFrame() = default;
  // Before the layers' Draw pass (always_on false), with the map's mask on,
  // and before their DrawAlwaysOn pass (true), after the mask went off.
  virtual void before_layers(bool always_on) { (void)always_on; }
  // After the DrawAlwaysOn pass: what the clips left is put back.
  virtual void after_layers() {}
  // Whether the layer titles are drawn, after the DrawAlwaysOn pass and
  // before the base-map lines.
  virtual bool layer_titles() { return false; }
};

class mguiGraphicsClient : public mguiHostClient {
 public:
  using mguiHostClient::mguiHostClient;

  // One frame of the map scene at this view transform, the one frame order
  // of every view of the map: the component statics are set, then shaded
  // map, mask on, terrain, the layers' Draw pass, mask off, their
  // DrawAlwaysOn pass, the layer titles when the frame asks for them, and
  // the base-map lines; `frame` (when given) clips the two layer passes. It
  // sets no model-view transform and clears nothing: it paints in the
  // transform of the current frame. A missing manager or map is skipped.
  void draw(float scale, float offsetx, float offsety, mguiSceneFrame* frame = nullptr);
};

// What the drawing view works on. Each editing operation wraps the edit in
// an undoable command, which performs it, and records the command in the
// history; an edit that made or changed nothing is not recorded. The
// operations on the highlighted element do nothing, and record nothing,
// when no element is highlighted or the highlighted one is no longer in the
// drawing layer. None of them repaints: the drawing state does. Positions
// are longitude and latitude in degrees; codes are tool codes. Without a
// manager every operation does nothing (and returns null).
class mguiRubberbandClient : public mguiGraphicsClient {
 public:
  mguiRubberbandClient() = default;
  mguiRubberbandClient(graphicsLayerManager* manager, mGraphicMap* map, commandManager* history)
      : mguiGraphicsClient(manager, map), cmnd_man(history) {}

  // The manager's highlighted element; null when there is none.
  mGraphicComponent* get_highlighted() const;
  // The highlighted element when it lies in the drawing layer, else null:
  // a pick left in a layer that is no longer drawn on (hidden, or another
  // layer chosen) is none for the tools.
  mGraphicComponent* editable_highlight() const;
  // The chart element under the point becomes the highlighted one.
  void update_highlighted(float lon, float lat);
  // Null clears the highlight.
  void set_highlighted(mGraphicComponent* c);
  void remove_selected();

  // Each returns the element made (owned by its chart), or null.
  mGraphicComponent* add_weather_symbol(int code, float lon, float lat);
  mGraphicComponent* add_vector(int code, float lon1, float lat1, float lon2, float lat2);
  mGraphicComponent* add_vector(int code, float lon1, float lat1, float lon2, float lat2, float speed);
  // With the manager's default attributes.
  mGraphicComponent* add_linestrip(int code, int n, const float* lons, const float* lats);
  mGraphicComponent* add_linestrip(int code, int n, const float* lons, const float* lats, unsigned colour,
                                   int width, int style);
  // The highlighted element is the container a label goes into.
  mGraphicComponent* add_text_symbol(int code, float lon, float lat, const char* text);
  mGraphicComponent* add_text_symbol(int code, float lon, float lat, const char* text, unsigned colour,
                                     int size);
  // Reshapes the highlighted line by a redrawn stroke.
  void modify_linestrip(int n, const float* lons, const float* lats);
  // New ends of the highlighted cross-section line; returns it, or null.
  mGraphicComponent* modify_vector(float lon1, float lat1, float lon2, float lat2);
  void move_highlighted(float dlon, float dlat);
  void remove_highlighted();

  commandManager* cmnd_man = nullptr;

 private:
  // Records the command when it did its edit; false (the command dropped)
  // when it made or changed nothing.
  bool record(std::unique_ptr<mDrawCommand> c);
  // The element an adding command made, once recorded; null when none.
  mGraphicComponent* added(std::unique_ptr<mDrawAddElementCommand> c);
};
