#pragma once
// The interface of everything drawn in the map view: the base map, data
// layers, chart elements, images, contours, the page canvas, the T-logP
// diagram. Containers derive from mGraphicCompositeComponent.
//
// Coordinates:
//   geographic  longitude and latitude in degrees;
//   image       projected map coordinates (project_world2image on hMP),
//               y growing downward;
//   view        image * scale + offset, in window pixels; with toolkit id 1
//               the toolkit's model-view transform does this step, so
//               components draw in image coordinates;
//   window      integer pixels from the top-left corner of the view.
//
// The class-wide values describe the one view being drawn; the view writes
// them before each repaint. GUI thread only.
//
// Drawing passes: Draw for every visible component first (inside the stencil
// mask of the base map or the page canvas), then DrawAlwaysOn (overlays that
// are never clipped). Components keep their geometry in display lists made by
// GenBatchList and replay them in Draw; OnProjChange recomputes projected
// geometry and rebuilds the lists.
#include <string>

class layoutManager;

class mGraphicComponent {
 public:
  // Takes the next element id.
  mGraphicComponent();
  // Copies keep the id and the layout and are not highlighted; the editing
  // commands swap a clone in for an element by its id.
  mGraphicComponent(const mGraphicComponent& other);
  // Copies id and layout; the highlight flag stays as it was.
  mGraphicComponent& operator=(const mGraphicComponent& other);
  virtual ~mGraphicComponent() = default;

  virtual mGraphicComponent* Clone() const { return nullptr; }
  virtual void Draw() = 0;
  virtual void DrawAlwaysOn() {}
  virtual void OnProjChange() = 0;
  virtual void GenBatchList() {}
  // Leaves do not take children: the caller keeps the child.
  virtual void Add(mGraphicComponent* /*child*/) {}
  virtual void Add(unsigned long /*id*/, mGraphicComponent* /*child*/) {}
  virtual void Remove(mGraphicComponent* /*child*/) {}
  virtual unsigned long Remove(unsigned long /*id*/) { return 0; }
  virtual unsigned int color() { return 0; }
  virtual std::string name() { return "none"; }
  virtual std::string filename() { return ""; }
  virtual void SetLayout(layoutManager* l) { layout = l; }
  // Whether a geographic point within tolerance hits the element (picking);
  // every kind that can be picked or moved overrides both of these.
  virtual bool PointOnObject(float x, float y, float tolerance) const;
  // Moves the element by a geographic offset.
  virtual void OffsetPosition(float dx, float dy, float dz);
  virtual void set_highlight_status(bool on) { highlighted = on; }

  unsigned long id;
  bool highlighted = false;
  layoutManager* layout = nullptr;  // not owned

  // Zoom and pan of the view being drawn: view = image * scale + offset.
  static float scale;
  static float offsetx;
  static float offsety;
  // Colour theme: 0 Operation (black background), 1 Publish (white), 2 Modern.
  static int theme;
  static unsigned int highlight_color;  // 0xAARRGGBB
  // The next element id; only ever increased (0 is for images, thumbnails,
  // the page canvas and contours).
  static unsigned long current_id;
  static bool use_chinese_charset;
  // Thinning by density (station declutter, grid-value spacing, county lines).
  static bool apply_dynamic_content;

  // The angle in degrees of local north on the projected map at (lon, lat);
  // layers add it to wind directions. 0 where the meridian is vertical or the
  // point cannot be projected.
  static float compute_wind_delta(float lon, float lat);
  // An arrow of `length` window pixels from image point (x, y) pointing
  // downwind (direction is where the wind comes from, degrees from north).
  static void drawVectorArrow(float length, float direction, float x, float y);
  static void drawStation(float x, float y, float dx, float dy);
  // size 1.0 is the normal text size.
  static void drawString(const char* text, float x, float y, float dx, float dy, float angle, float size);
  static void drawString(const wchar_t* text, float x, float y, float dx, float dy, float angle, float size);
  static void drawWeatherSymbol(int code, float x, float y, float dx, float dy, int index);
  static void drawWind(float speed, float direction, float x, float y);
  // Window pixel to image coordinates, and back (truncated to pixels).
  static void convertCoordDev2Image(int px, int py, float* x, float* y);
  static void convertCoordImage2Dev(float x, float y, int* px, int* py);
  // Degrees covered by n window pixels to the right of (lon, lat).
  static float computeWorldDistance(float lon, float lat, int n);
  // Squared distance in window pixels between two geographic points.
  static int computeDeviceDistanceSqr(float lon1, float lat1, float lon2, float lat2);
  // The geographic box of the viewport, from its corners and top middle.
  static void getGeographicRange(float* lonmin, float* lonmax, float* latmin, float* latmax);

 protected:
  // For the kinds that take id 0 instead of a new one.
  struct no_id_t {};
  static constexpr no_id_t no_id{};
  explicit mGraphicComponent(no_id_t) : id(0) {}
};
