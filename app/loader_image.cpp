// The loaders of the image kinds (type-13 images, AWX products, GPF, HDF5
// and HDF4 multichannel files, radar mosaics), of stamp charts and of
// shapefiles.
#include <cstdio>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/gl_widget.h"
#include "app/loaders.h"
#include "data/awx_reader.h"
#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/gpf_reader.h"
#include "data/hdf4_reader.h"
#include "data/hdf5_reader.h"
#include "data/radar_mosaic.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_stamp.h"
#include "mgui2/mgui_navigate_view.h"
#include "render/map_projection.h"
#include "render/mgraphic_map.h"
#include "render/tavrix_map.h"

namespace {

// A replacement goes into the current entry, which must be of the file's
// kind: another layer would be handed settings it cannot take.
bool replaceable(const char* path, bool add, int kind, const char* what) {
  if (add || gl_man.get_layer_type(gl_man.current_index) == kind) return true;
  std::fprintf(stderr, "%s is %s file; the current layer is not %s layer.\n", path, what, what);
  return false;
}

// Loading runs outside a paint, yet the layers make and free GL objects (the
// display lists of shapes, the textures of the layers they replace) and a
// projection switch rebuilds the base map: the view's context is made
// current first. Without a view (no adaptor) there is no context to use.
void make_view_current() {
  if (viewer.adaptor) viewer.adaptor->make_current();
}

// The projection switch of the image kinds that carry a projection. A type
// that cannot be set up keeps the current projection (switch_projection_type
// says so); after a switch the base map and the layers already open are
// projected again, so that they lie under the image where they belong.
void switch_to_image_projection(int type) {
  const int before = proj_param.ProjectionType;
  if (!switch_projection_type(type) || proj_param.ProjectionType == before) return;
  if (map_graph) map_graph->OnProjChange();
  gl_man.OnProjChange();
}

bool place(mGraphicLayer* layer, int kind, bool add, bool page_layout) {
  if (page_layout) layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(kind, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}

}  // namespace

bool process_tavrix_datatype13(const char* path, bool add) {
  if (!replaceable(path, add, 13, "a type-13 image")) return false;
  tavrix_data13 image;
  if (read_datatype13(path, image) != 0) return false;
  make_view_current();
  // The image's projection code is a projection type as it stands.
  switch_to_image_projection(image.kind);
  return place(new mGraphicLayerNephogramDiamond(path, image), 13, add, false);
}

bool process_tavrix_datatype118(const char* path, bool add) {
  if (!replaceable(path, add, 118, "a stamp chart")) return false;
  tag_tavrix_data118 stamps;
  if (read_datatype118(path, stamps) != 0) return false;
  make_view_current();
  return place(new mGraphicLayerStamp(path, stamps), 118, add, true);
}

bool process_radarmosaic(const char* path, bool add) {
  // Reached by guessing: only a file read as a mosaic is known to be one.
  RADAR_MOSAIC mosaic;
  if (read_radarmosaic(path, mosaic) != 0) return false;
  if (!replaceable(path, add, 100, "a radar mosaic")) return false;
  make_view_current();
  return place(new mGraphicLayerRadar(path, mosaic), 100, add, true);
}

bool process_awx_data(const char* path, bool add) {
  if (!replaceable(path, add, 101, "an AWX")) return false;
  AWX_DATA awx;
  if (read_awx(path, awx) != 0) return false;
  make_view_current();
  // Grid and station products leave the projection alone.
  if (awx.category == 1 || awx.category == 2)
    switch_to_image_projection(get_projection_type(awx.image_projection(), 101));
  return place(new mGraphicLayerNephogramAWX(path, awx), 101, add, false);
}

bool process_gpf_data(const char* path, bool add) {
  if (!replaceable(path, add, 102, "a GPF")) return false;
  GPF_DATA gpf;
  if (read_gpf(path, gpf) != 0) return false;
  make_view_current();
  switch_to_image_projection(get_projection_type(gpf.projection(), 102));
  return place(new mGraphicLayerMultichannelNephogramGPF(path, gpf), 102, add, false);
}

bool process_hdf_data(const char* path, bool add) {
  const int current = gl_man.get_layer_type(gl_man.current_index);
  if (!add && current != 103 && current != 104) {
    std::fprintf(stderr, "%s is an HDF file; the current layer is not an HDF layer.\n", path);
    return false;
  }
  HDF5_DATA h5;
  if (read_hdf5(path, h5) == 0) {
    if (!replaceable(path, add, 103, "an HDF5")) return false;
    make_view_current();
    return place(new mGraphicLayerMultichannelNephogramHDF5(path, h5), 103, add, false);
  }
  HDF4_DATA h4;
  if (read_hdf4(path, h4) != 0) return false;
  if (!replaceable(path, add, 104, "an HDF4")) return false;
  make_view_current();
  return place(new mGraphicLayerMultichannelNephogramHDF(path, h4), 104, add, false);
}

bool process_esri_shape(const char* path, bool add) {
  if (!replaceable(path, add, 111, "a shape")) return false;
  tavrix_map map;
  int kind = 0;
  if (read_shape(path, map, kind) != 0) return false;
  make_view_current();
  return place(new mGraphicLayerEsriShape(path, map, kind), 111, add, false);
}
