#pragma once
// An RGBA raster drawn as a texture on the map, in one of four placements,
// and the preview tile of a data file. Geographic placements are drawn as
// textured strips through re-projected points so the image bends with the
// projection. GUI thread only. The pixels are kept in memory; the texture
// is made from them when the image is first drawn, so with the GL context
// current, and must be freed (destruction, GenBatchList) with it current.
#include <string>
#include <vector>

#include "render/mgraphic_component.h"

enum enum_image_placement {
  IMAGE_GEOGRAPHIC_BOX = 1,  // x0..x1 longitude, y0..y1 latitude
  IMAGE_PER_POINT = 2,       // a longitude and latitude for every grid point
  IMAGE_IMAGE_BOX = 3,       // a box in projected image coordinates
  IMAGE_WINDOW_BOX = 4,      // a box in window pixels
};

class mGraphicImage2D : public mGraphicComponent {
 public:
  // Modes 1, 3 and 4; rgba holds width x height x 4 bytes.
  mGraphicImage2D(int mode, int width, int height, const unsigned char* rgba, float x0, float x1, float y0,
                  float y1);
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

  int width = 0, height = 0;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  std::vector<float> lon, lat;  // mode 2 only
  int nx = 0, ny = 0;
  int columns = 0, rows = 0;
  float lon_step = 1.0f, lat_step = 1.0f;
  // Per strip: 4 x columns floats, (x, y) of the lower then the upper edge
  // per column, in image coordinates; and the matching (s, t) pairs.
  std::vector<std::vector<float>> strip_vertices, strip_texcoords;
  std::vector<unsigned char> pixels;
  unsigned int texture = 0;  // 0 until first drawn
  int mode = 0;

 private:
  void init();
  void make_texture();
  bool texture_pending = false;  // built, the texture not yet made
  void uninit();
  void copy_from(const mGraphicImage2D& other);
  bool window_box_in_image(float* ix0, float* iy0, float* ix1, float* iy1) const;
  std::vector<float*> vertex_rows, texcoord_rows;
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
