#pragma once
// What a view works on: the layer list with its layers, the base map and, for
// the drawing view, the command history. The views never reach the layer
// list directly. Manager, map and history are program-wide objects the
// clients only point to; each view owns its client.

class graphicsLayerManager;
class mGraphicMap;
class commandManager;

class mguiHostClient {
 public:
  mguiHostClient() = default;
  mguiHostClient(graphicsLayerManager* manager, mGraphicMap* map) : gl_man(manager), map_graph(map) {}
  // A view deletes its client through this base, whatever client it holds.
  virtual ~mguiHostClient() = default;

  graphicsLayerManager* gl_man = nullptr;
  mGraphicMap* map_graph = nullptr;
};

class mguiGraphicsClient : public mguiHostClient {
 public:
  using mguiHostClient::mguiHostClient;

  // One frame of the map scene at this view transform: the component
  // statics are set, then shaded map, mask on, terrain, the layers' Draw
  // pass, mask off, their DrawAlwaysOn pass and the base-map lines. It sets
  // no model-view transform and clears nothing: it paints in the transform of
  // the current frame. A missing manager or map is skipped.
  void draw(float scale, float offsetx, float offsety);
};

class mguiRubberbandClient : public mguiGraphicsClient {
 public:
  mguiRubberbandClient() = default;
  mguiRubberbandClient(graphicsLayerManager* manager, mGraphicMap* map, commandManager* history)
      : mguiGraphicsClient(manager, map), cmnd_man(history) {}

  commandManager* cmnd_man = nullptr;
};
