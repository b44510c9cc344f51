#pragma once
// An RGBA raster drawn as a texture on the map, in one of four placements,
// and the preview tile of a data file. Geographic placements are drawn as
// textured strips through re-projected points so the image bends with the
// projection; so is a box of projected image coordinates once the map is in
// another projection than the box's own. GUI thread only. The pixels are
// kept in memory; the texture is made from them when the image is first
// drawn, so with the GL context current, and must be freed (destruction,
// GenBatchList) with it current.
#include <string>
#include <vector>

#include "render/mgraphic_component.h"

enum enum_image_placement {
  IMAGE_GEOGRAPHIC_BOX = 1,  // x0..x1 longitude eastwards (x1 < x0: across 180), y0..y1 latitude
  IMAGE_PER_POINT = 2,       // a longitude and latitude for every grid point
  IMAGE_IMAGE_BOX = 3,       // a box in projected image coordinates
  IMAGE_WINDOW_BOX = 4,      // a box in window pixels
};

// The projection, and the scaled image frame of one of its handles, in which
// a box of image coordinates (placement 3) is given: the slot values of the
// handle that projected it. Type 0 is no frame: the box is taken in the
// map's image coordinates, whatever they are.
struct tag_image_frame {
  int type = 0;
  float lon0 = 0, lat0 = 0;  // lat0: the second value of the projection text
  float scale = 0;           // image units per kilometre
  int x0 = 0, y0 = 0;        // image position of the projected origin

  bool operator==(const tag_image_frame& o) const {
    return type == o.type && lon0 == o.lon0 && lat0 == o.lat0 && scale == o.scale && x0 == o.x0 && y0 == o.y0;
  }
  bool operator!=(const tag_image_frame& o) const { return !(*this == o); }
};

// The frame of a projection handle in use; no frame otherwise.
tag_image_frame image_frame_of(int handle);
// The frame of an image made in projection `type` (1..7): the base map's
// (hMP) while the map is of that type, else that type about the map's
// centre (proj_param; polar maps true at 70 degrees) as the view would make
// it. Another type gives the base map's frame.
tag_image_frame image_frame_for(int type);

// A frame's projection held for one build: degrees to and from the frame's
// scaled image coordinates. It holds a projection handle while it lives;
// without one (no frame, or the projection cannot be made) it converts
// nothing.
class mFrameProjection {
 public:
  explicit mFrameProjection(const tag_image_frame& frame);
  ~mFrameProjection();
  mFrameProjection(const mFrameProjection&) = delete;
  mFrameProjection& operator=(const mFrameProjection&) = delete;

  bool ok() const { return handle >= 0; }
  // 0 on success, 1 when the point cannot be converted (outputs unchanged).
  int world2image(float* x, float* y, float lon, float lat) const;
  int image2world(float* lon, float* lat, float x, float y) const;

 private:
  tag_image_frame frame;
  int handle = -1;
};

class mGraphicImage2D : public mGraphicComponent {
 public:
  // Modes 1, 3 and 4; rgba holds width x height x 4 bytes. A mode-3 box is
  // taken in the frame of the base map as it is now.
  mGraphicImage2D(int mode, int width, int height, const unsigned char* rgba, float x0, float x1, float y0,
                  float y1);
  // Mode 3 with the box in the given frame: in any other projection of the
  // map the image is drawn through a mesh of re-projected points.
  mGraphicImage2D(int width, int height, const unsigned char* rgba, float x0, float x1, float y0, float y1,
                  const tag_image_frame& frame);
  // Mode 2: lon and lat hold nx x ny values each.
  mGraphicImage2D(int width, int height, const unsigned char* rgba, int nx, int ny, const float* lon,
                  const float* lat);
  mGraphicImage2D(const mGraphicImage2D& other);
  mGraphicImage2D& operator=(const mGraphicImage2D& other);
  ~mGraphicImage2D() override;

  mGraphicComponent* Clone() const override { return new mGraphicImage2D(*this); }
  void Draw() override;
  void DrawAlwaysOn() override;
  void OnProjChange() override {}
  void GenBatchList() override;
  bool PointOnObject(float x, float y, float tolerance) const override;
  void OffsetPosition(float dx, float dy, float dz) override;
  std::string name() override { return "image"; }

  // Pixel size of the image (the texture is uploaded at this size).
  int width = 0, height = 0;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  tag_image_frame frame;        // mode 3: where the box lies
  std::vector<float> lon, lat;  // mode 2 only
  int nx = 0, ny = 0;
  int columns = 0, rows = 0;
  float lon_step = 1.0f, lat_step = 1.0f;
  // Per strip: 4 x strip_columns floats, (x, y) of the lower then the upper
  // edge per column, in image coordinates; and the matching (s, t) pairs. A
  // row of cells is one strip, or several where cells are left out: those
  // with a point the map cannot show (beyond an orthographic globe, a pole
  // of the Mercator map) and those across the map's cut (the meridian
  // opposite its centre, where a cylindrical or conic map ends).
  std::vector<std::vector<float>> strip_vertices, strip_texcoords;
  std::vector<int> strip_columns;
  std::vector<unsigned char> pixels;
  unsigned int texture = 0;  // 0 until first drawn
  int mode = 0;

 private:
  void init();
  void build_box_mesh();
  void make_texture();
  bool texture_pending = false;  // built, the texture not yet made
  bool meshed = false;           // a mode-3 box drawn through the mesh
  // The largest distance, in the map's image units, between a point of the
  // mesh's triangles and where the map puts it, as measured when the mesh
  // was made; and whether the mesh cannot be made finer (cells of one
  // image pixel, or its limit). A mesh that is no longer within half a
  // window pixel at the view's scale (zoomed in) is made again when drawn.
  double mesh_error = 0;
  bool mesh_finest = false;
  void remesh();
  void clear_mesh();
  void uninit();
  void copy_from(const mGraphicImage2D& other);
  bool window_box_in_image(float* ix0, float* iy0, float* ix1, float* iy1) const;
  // Whether a mode-3 box must be drawn through the mesh: it has a frame and
  // the map is in another.
  bool box_reprojected() const;
  std::vector<float*> vertex_rows, texcoord_rows;
  std::vector<float> outline;  // (x, y) around a re-projected box, for the highlight
};

class mGraphicThumbnail : public mGraphicComponent {
 public:
  mGraphicThumbnail(const char* name, const unsigned char* rgba, int width, int height, float x0, float y0,
                    float x1, float y1);
  mGraphicThumbnail(const mGraphicThumbnail&) = delete;
  mGraphicThumbnail& operator=(const mGraphicThumbnail&) = delete;
  ~mGraphicThumbnail() override;

  void Draw() override;
  void OnProjChange() override { create_image(); }
  void GenBatchList() override { create_image(); }
  std::string name() override { return name_; }

  bool show_name = true;
  float x0, y0, x1, y1;  // image coordinates
  int width, height;
  mGraphicImage2D* image = nullptr;   // owned
  std::vector<unsigned char> pixels;  // rows turned upside down, opaque

 private:
  void create_image();
  char name_[128];
};
