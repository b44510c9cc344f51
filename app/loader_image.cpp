// The loaders of the image kinds (type-13 images, AWX products, GPF, HDF5
// and HDF4 multichannel files, radar mosaics), of stamp charts and of
// shapefiles.
#include <QApplication>
#include <QOpenGLWidget>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>

#include "app/app_globals.h"
#include "app/file_kind.h"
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
#include "render/map_projection.h"
#include "render/mgraphic_map.h"
#include "render/tavrix_map.h"

namespace {

// A replacement goes into the current entry, which must be of the file's
// kind: another layer would be handed settings it cannot take.
bool replaceable(const char* path, bool add, int kind, const char* what, tagReadStatus* status) {
  if (add || gl_man.get_layer_type(gl_man.current_index) == kind) return true;
  read_reason(status, "it is %s file and the current layer is not %s layer", what, what);
  std::fprintf(stderr, "%s is %s file; the current layer is not %s layer.\n", path, what, what);
  return false;
}

// Loading runs outside a paint, yet the layers make and free GL objects (the
// display lists of shapes, the textures of the layers they replace) and a
// projection switch rebuilds the base map: a view's context is made current
// first. The views' contexts share their objects, so any initialised view
// will do; without one (no window yet) there is no context to use.
void make_view_current() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::allWidgets()) {
    auto* view = qobject_cast<QOpenGLWidget*>(w);
    if (view && view->isValid()) {
      view->makeCurrent();
      return;
    }
  }
}

// The base map and the layers already open projected again after a change
// of the projection.
void reproject_view() {
  if (map_graph) map_graph->OnProjChange();
  gl_man.OnProjChange();
}

// The projection switch of the image kinds that carry a projection. A type
// that cannot be set up keeps the current projection (switch_projection_type
// says so); after a switch the base map and the layers already open are
// projected again, so that they lie under the image where they belong.
// True when the projection changed.
bool switch_to_image_projection(int type, tagReadStatus* status) {
  const int before = proj_param.ProjectionType;
  if (!switch_projection_type(type, status) || proj_param.ProjectionType == before) return false;
  reproject_view();
  return true;
}

bool place(mGraphicLayer* layer, int kind, bool add, bool page_layout) {
  if (page_layout) layer->SetLayout(&gMainWindowLayoutMan);
  if (add)
    gl_man.add_graphic_layer(kind, layer);
  else
    gl_man.replace_graphic_layer(layer);
  return true;
}

// The projection an image's file names: its code and the projection type
// that code gives, -1 when the format has no such code (a damaged header).
struct image_projection {
  int code;
  int type;
  const char* format;  // "AWX files": the files whose codes these are
};

// What a satellite file's projection code names: the type of its code in
// the format's table (which says so on standard error for a code it lacks).
image_projection named_projection(int code, int kind, const char* format) {
  const int type = get_projection_type(code, kind);
  return {code, code >= 0 && code <= 5 ? type : -1, format};
}

// The projection switch for what a file names. A type outside the map's
// projections (the AWX and GPF code 0, a type-13 kind such as 0) places the
// image by its own frame and leaves the map alone, as an equidistant image
// does; a code the format does not have is said to leave the map alone
// too, rather than taken for whatever projection type the number is.
bool switch_to_named_projection(const char* path, const image_projection& named, tagReadStatus* status) {
  if (named.type < 0) {
    if (status) {
      char text[200];
      std::snprintf(text, sizeof text,
                    " names projection code %d, which %s do not have, so the map stays in the %s projection.",
                    named.code, named.format, projection_type_name(proj_param.ProjectionType));
      status->notice = path + std::string(text);
    }
    return false;
  }
  if (named.type < PROJ_LAMBERT || named.type > PROJ_ORTHOGRAPHIC) return false;
  return switch_to_image_projection(named.type, status);
}

// A loader whose kind is known before the file is read: a replacement of
// another kind is refused, the record read, the view switched to the
// projection the record names (when `projection` names one), and the layer
// built around a copy of the record and placed.
// An image whose corners its own projection cannot reach is not shown: the
// layer is dropped and a projection switch made for it taken back, so the
// view stays as it was, and the status has the reason.
template <typename Layer, typename Record>
bool load(const char* path, bool add, tagReadStatus* status, int kind, const char* what,
          int (*read)(const char*, Record&, tagReadStatus*),
          std::optional<image_projection> (*projection)(const Record&), bool page_layout) {
  if (!replaceable(path, add, kind, what, status)) return false;
  Record record;
  if (read(path, record, status) != 0) return false;
  make_view_current();
  const tavrixproj_param before = proj_param;
  bool switched = false;
  if (projection)
    if (const std::optional<image_projection> named = projection(record))
      switched = switch_to_named_projection(path, *named, status);
  Layer* layer = new Layer(path, record);
  if constexpr (requires { layer->unplaced; }) {
    if (layer->unplaced) {
      const tag_image_frame layer_frame = layer->native_frame;
      const int type = layer_frame.type ? layer_frame.type : proj_param.ProjectionType;
      delete layer;
      if (switched) {
        proj_param = before;
        if (get_proj_handle(0.25f)) reproject_view();
      }
      if (status) status->notice.clear();
      // An image placed by longitudes and latitudes (frame type 0) has no
      // projection of its own to make: its corners are what failed.
      if (layer_frame.type == 0 || mFrameProjection(layer_frame).ok())
        read_reason(status,
                    "the corners of its image cannot be projected in the %s projection; the view is kept",
                    projection_type_name(type));
      else
        read_reason(status, "its projection, %s, cannot be made about the map's centre; the view is kept",
                    projection_type_name(type));
      return false;
    }
  }
  place(layer, kind, add, page_layout);
  // A GPF file of no channels and an AWX product of a category that carries
  // no data, or a station product without records, open as layers that show
  // nothing (after the projection switch they name), and the forecaster is
  // told that first; so does a stamp chart of no members.
  std::string nothing;
  if constexpr (std::is_same_v<Record, tag_tavrix_data118>) {
    if (record.members.empty()) nothing = " is a stamp chart with no members in it";
  }
  if constexpr (std::is_same_v<Record, GPF_DATA>) {
    if (record.channels.empty()) nothing = " is a GPF file with no channels in it";
  }
  if constexpr (std::is_same_v<Record, AWX_DATA>) {
    if (record.category == 2 || record.category == 5 || (record.category == 4 && record.winds.empty()))
      nothing = " is an AWX file of a product with no data";
  }
  if (status && !nothing.empty()) {
    const std::string said = std::string(path) + nothing + ", so nothing of it is shown.";
    status->notice = status->notice.empty() ? said : said + " " + status->notice;
  }
  return true;
}

}  // namespace

bool process_tavrix_datatype13(const char* path, bool add, tagReadStatus* status) {
  // The image's projection code is a projection type as it stands.
  return load<mGraphicLayerNephogramDiamond, tavrix_data13>(
      path, add, status, 13, "a type-13 image", read_datatype13,
      [](const tavrix_data13& image) -> std::optional<image_projection> {
        return image_projection{image.kind, image.kind, "type-13 images"};
      },
      false);
}

bool process_tavrix_datatype118(const char* path, bool add, tagReadStatus* status) {
  // What the reader passed over is told with the file's name, as for a chart.
  const auto read = [](const char* p, tag_tavrix_data118& stamps, tagReadStatus* s) {
    const int rc = read_datatype118(p, stamps, s);
    if (rc == 0 && s && !s->notice.empty()) s->notice = std::string(p) + ": " + s->notice + ".";
    return rc;
  };
  return load<mGraphicLayerStamp, tag_tavrix_data118>(path, add, status, 118, "a stamp chart", read, nullptr,
                                                      true);
}

bool process_awx_data(const char* path, bool add, tagReadStatus* status) {
  // Grid and station products leave the projection alone.
  return load<mGraphicLayerNephogramAWX, AWX_DATA>(
      path, add, status, 101, "an AWX", read_awx,
      [](const AWX_DATA& awx) -> std::optional<image_projection> {
        if (awx.category != 1 && awx.category != 2) return std::nullopt;
        return named_projection(awx.image_projection(), 101, "AWX files");
      },
      false);
}

bool process_gpf_data(const char* path, bool add, tagReadStatus* status) {
  return load<mGraphicLayerMultichannelNephogramGPF, GPF_DATA>(
      path, add, status, 102, "a GPF", read_gpf,
      [](const GPF_DATA& gpf) -> std::optional<image_projection> {
        return named_projection(gpf.projection(), 102, "GPF files");
      },
      false);
}

bool process_radarmosaic(const char* path, bool add, tagReadStatus* status) {
  // Reached by guessing: only a file read as a mosaic is known to be one.
  RADAR_MOSAIC mosaic;
  if (read_radarmosaic(path, mosaic, status) != 0) return false;
  if (!replaceable(path, add, 100, "a radar mosaic", status)) return false;
  make_view_current();
  auto* layer = new mGraphicLayerRadar(path, mosaic);
  if (layer->unplaced) {
    delete layer;
    read_reason(status, "the corners of its image cannot be projected in the %s projection; the view is kept",
                projection_type_name(proj_param.ProjectionType));
    return false;
  }
  return place(layer, 100, add, true);
}

bool process_hdf_data(const char* path, bool add, tagReadStatus* status) {
  const int current = gl_man.get_layer_type(gl_man.current_index);
  if (!add && current != 103 && current != 104) {
    read_reason(status, "it is an HDF file and the current layer is not an HDF layer");
    std::fprintf(stderr, "%s is an HDF file; the current layer is not an HDF layer.\n", path);
    return false;
  }
  tagReadStatus as_hdf5;
  HDF5_DATA h5;
  if (read_hdf5(path, h5, &as_hdf5) == 0) {
    if (!replaceable(path, add, 103, "an HDF5", status)) return false;
    make_view_current();
    return place(new mGraphicLayerMultichannelNephogramHDF5(path, h5), 103, add, false);
  }
  tagReadStatus as_hdf4;
  HDF4_DATA h4;
  if (read_hdf4(path, h4, &as_hdf4) != 0) {
    // The reason of the format the file is of; a file of neither is said
    // so, and one that cannot be opened at all keeps the system's reason
    // the readers gave.
    if (status) {
      if (as_hdf5.recognised)
        *status = as_hdf5;
      else if (as_hdf4.recognised)
        *status = as_hdf4;
      else if (!data_file_readable(path))
        status->reason = as_hdf5.reason.empty() ? data_file_error(errno) : as_hdf5.reason;
      else
        status->reason = "it is neither an HDF5 nor an HDF4 file";
    }
    return false;
  }
  if (!replaceable(path, add, 104, "an HDF4", status)) return false;
  make_view_current();
  place(new mGraphicLayerMultichannelNephogramHDF(path, h4), 104, add, false);
  // Its data sets are placed pixel by pixel: without both arrays the layer
  // shows nothing, and the forecaster is told.
  if (status && (!h4.get_longitude_array() || !h4.get_latitude_array()))
    status->notice = std::string(path) +
                     " is an HDF4 file without longitude and latitude arrays to place its data sets by, so "
                     "nothing of it is shown.";
  return true;
}

bool process_esri_shape(const char* path, bool add, tagReadStatus* status) {
  if (!replaceable(path, add, 111, "a shape", status)) return false;
  tavrix_map map;
  int kind = 0;
  if (read_shape(path, map, kind) != 0) {
    // A file that cannot be opened at all keeps the system's reason.
    std::string index;
    if (!data_file_readable(path))
      read_reason(status, "%s", data_file_error(errno));
    else if (!(index = shape_index_failure(path)).empty())
      read_reason(status, "%s", index.c_str());
    else
      read_reason(status, "it does not read as an ESRI shapefile");
    return false;
  }
  make_view_current();
  if (!place(new mGraphicLayerEsriShape(path, map, kind), 111, add, false)) return false;
  // A file of another shape type, without shapes or of null shapes only
  // opens as a layer that shows nothing, and the forecaster is told.
  if (status && (kind == 0 || map.geo_lines.empty()))
    status->notice = std::string(path) + " holds no lines, polygons or points to draw, so nothing of it is shown.";
  return true;
}
