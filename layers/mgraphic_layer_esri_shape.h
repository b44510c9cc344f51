#pragma once
// An ESRI shapefile over the map (layer kind 111): its outlines and, for a
// polygon file, its filled areas, cut at the meridian opposite the
// projection centre and projected, replayed from two display lists. The
// lists are made and freed with the view's GL context current.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "layers/mgraphic_layer.h"
#include "render/mgral_toolkit.h"
#include "render/tavrix_map.h"

struct tagGraphicEsriShapeParam {
  int border_width = 1;                // pixels
  int style = 0;                       // 0 solid, 1 to 5 the toolkit's stipples
  uint32_t border_color = 0xffffc000;  // 0xAARRGGBB
  uint32_t fill_color = 0x00be4444;    // alpha not used
  int fill = 1;                        // nonzero: polygon files are filled
};

// The session line: the five fields separated by blanks (colours as
// unsigned decimals), then the end of the line. The defaults give
// "1 0 4294950912 12469316 1".
std::ostream& operator<<(std::ostream& os, const tagGraphicEsriShapeParam& p);
// Reads the five fields; on a failed read the stream fails and p keeps its
// values.
std::istream& operator>>(std::istream& is, tagGraphicEsriShapeParam& p);

class mGraphicLayerEsriShape : public mGraphicLayer {
 public:
  // A copy of a map read by read_shape and its kind; default parameters.
  mGraphicLayerEsriShape(std::string path, const tavrix_map& map, int kind);
  // Reads the shapefile itself; default parameters.
  explicit mGraphicLayerEsriShape(std::string path);
  // Reads the shapefile itself with the given parameters. A file that
  // cannot be read leaves kind 0: the layer draws nothing.
  mGraphicLayerEsriShape(std::string path, const tagGraphicEsriShapeParam& p);
  ~mGraphicLayerEsriShape() override;
  mGraphicLayerEsriShape(const mGraphicLayerEsriShape&) = delete;
  mGraphicLayerEsriShape& operator=(const mGraphicLayerEsriShape&) = delete;

  void Draw() override;
  void OnProjChange() override;
  // Both lists made again.
  void GenBatchList() override;
  // The file's name, as system text.
  std::string name() override { return mgral_file_name_text(map.description.c_str()); }

  // Width, style and border colour take effect at the next Draw; a new fill
  // colour of a polygon file makes its polygon list again.
  void set_shape_param(const tagGraphicEsriShapeParam& p);
  // Default parameters, then cut, projected and listed.
  void init();

  void clip_project();
  void create_shape_list();
  void draw_shape_lines();
  void draw_shape_polygons();

  tavrix_map map;
  int kind = 0;  // 1 points, 2 arcs, 3 polygons; 0 nothing to draw
  unsigned int outline_list = 0;
  unsigned int polygon_list = 0;
  tagGraphicEsriShapeParam param;

 private:
  void delete_lists();
  void prepare();
  bool read_file();
};

// The shape parameter line, as for tagGraphicEsriShapeParam.
std::ostream& operator<<(std::ostream& os, const mGraphicLayerEsriShape& layer);
// Reads the five fields into the layer's parameters; nothing is rebuilt.
std::istream& operator>>(std::istream& is, mGraphicLayerEsriShape& layer);
