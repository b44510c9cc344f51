// The layer session file: the writer of a layer list, the reader of its
// entries into plain values and the rebuilding of each layer from its data
// file with those values.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/awx_reader.h"
#include "data/diamond_chart.h"
#include "data/diamond_grid.h"
#include "data/diamond_sounding.h"
#include "data/diamond_station.h"
#include "data/gpf_reader.h"
#include "data/hdf4_reader.h"
#include "data/hdf5_reader.h"
#include "data/lband_sounding.h"
#include "data/radar_mosaic.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"

namespace {

// A layer of the class `L` writes its block with its own stream operator.
template <typename L>
bool put(std::ostream& os, const mGraphicLayer& layer) {
  const auto* l = dynamic_cast<const L*>(&layer);
  if (!l) return false;
  os << *l;
  return true;
}

// The block of an entry; false, with nothing written, when the layer is not
// of the class its kind names (the block would not read back) or its block
// could not be read back as written.
bool write_block(std::ostream& os, int kind, const mGraphicLayer& layer) {
  switch (kind) {
    case LAYER_SURFACE:
      return put<mGraphicLayerSurface>(os, layer);
    case LAYER_UPPERAIR:
      return put<mGraphicLayerUpperair>(os, layer);
    case LAYER_STATION:
      return put<mGraphicLayerStation>(os, layer);
    case LAYER_GRID:
    case LAYER_GENERAL_GRID:
      return put<mGraphicLayerContour>(os, layer);
    case LAYER_STREAM:
      return put<mGraphicLayerStream>(os, layer);
    case LAYER_SYNOPTIC_CHART: {
      const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(&layer);
      if (!chart || chart->tmp_filename.find('\n') != std::string::npos) return false;
      write_synoptic_chart_block(os, *chart);
      return true;
    }
    case LAYER_TLOGP: {
      const auto* tlogp = dynamic_cast<const mGraphicLayerTlogp*>(&layer);
      if (!tlogp || !tlogp->get_tlogp_graphics()) return false;
      os << *tlogp;
      return true;
    }
    case LAYER_TYPHOON:
      return put<mGraphicLayerTyphoon>(os, layer);
    case LAYER_CITYFORECAST:
      return put<mGraphicLayerCityforecast>(os, layer);
    case LAYER_NEPHOGRAM_DIAMOND:
    case LAYER_RADAR:
    case LAYER_AWX: {
      const auto* image = dynamic_cast<const mGraphicLayerNephogram*>(&layer);
      if (!image) return false;
      os << image->param;
      return true;
    }
    case LAYER_GPF:
    case LAYER_HDF5:
    case LAYER_HDF4: {
      const auto* image = dynamic_cast<const mGraphicLayerMultichannelNephogram*>(&layer);
      if (!image) return false;
      os << image->param;
      return true;
    }
    case LAYER_NETCDF:
    case LAYER_GRIB1:
    case LAYER_GRIB2:
    case LAYER_GRADS:
      return put<mGraphicLayerUniversalModel>(os, layer);
    case LAYER_CROSS_SECTION:
      return put<mGraphicLayerCrossSection>(os, layer);
    case LAYER_ESRI_SHAPE:
      return put<mGraphicLayerEsriShape>(os, layer);
    default:
      return true;  // an entry line and a path line only
  }
}

bool fail(std::istream& is) {
  is.setstate(std::ios::failbit);
  return false;
}

// A contour block into plain entries, parsed by the contour base into a
// scratch layer that keeps no contour and hands back no colour.
bool read_contours(std::istream& is, std::vector<mContourData>& out) {
  mGraphicLayerContour parsed;
  if (!parsed.read_contour_block(is)) return fail(is);
  out = std::move(parsed.contours);
  parsed.contours.clear();
  return true;
}

template <typename Record>
bool read_record(std::istream& is, Record& r) {
  return static_cast<bool>(is >> r) || fail(is);
}

// The block's contour list becomes the layer's: entries without contours,
// which the refresh (or the chart's own update) builds. The entries the new
// layer had made give their colours back; the restored ones are held, so
// that a new contour takes another.
void take_contours(mGraphicLayerContour& layer, const std::vector<mContourData>& contours) {
  for (int i = 0; i < layer.contour_count && i < static_cast<int>(layer.contours.size()); ++i)
    mGraphicLayerContour::release_contour_color(layer.contours[i].param.color_index);
  for (mContourData& c : layer.contours) delete c.contour;
  layer.contours = contours;
  for (mContourData& c : layer.contours) {
    c.contour = nullptr;
    mGraphicLayerContour::claim_contour_color(c.param.color_index);
  }
  layer.contour_count = 0;
}

// Appends the layer (owned by the list from then on).
template <typename L>
L* add(graphicsLayerManager& list, const tagLayerSessionEntry& e, std::unique_ptr<L> layer) {
  list.add_graphic_layer(e.kind, e.visible, layer.get());
  return layer.release();
}

// Appends the layer and recomputes its contours from its own restored list,
// with the mask the list gives its kind: replace_graphic_layer of the new
// layer by itself on the entry just added.
template <typename L>
bool add_refreshed(graphicsLayerManager& list, const tagLayerSessionEntry& e, std::unique_ptr<L> layer) {
  L* l = add(list, e, std::move(layer));
  list.replace_graphic_layer(l);
  return true;
}

// Reads the entry's data file with `read` and builds the layer of class L
// around the record; null when the file cannot be read.
template <typename L, typename Record>
std::unique_ptr<L> layer_of(const tagLayerSessionEntry& e, int (*read)(const char*, Record&)) {
  Record record;
  if (read(e.path.c_str(), record) != 0) return nullptr;
  return std::make_unique<L>(e.path, std::move(record));
}

// The station layers: contour list, then their parameter words.
template <typename L, typename Record, typename Param>
bool restore_station_layer(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                           int (*read)(const char*, Record&), const Param& param) {
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  l->SetLayout(list.layout);
  take_contours(*l, e.contours);
  l->param = param;
  return add_refreshed(list, e, std::move(l));
}

// The palette of an image: taken, and the image built again, only when it
// differs from the one the new layer was built with.
template <typename L, typename Record>
bool restore_image(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                   int (*read)(const char*, Record&), bool page_layout) {
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  if (page_layout) l->SetLayout(list.layout);
  if (l->param != e.palette) {
    l->param = e.palette;
    l->GenBatchList();
  }
  add(list, e, std::move(l));
  return true;
}

// The palettes of a multichannel image: the images of the channels whose
// palette changes are built again. A shown channel the new layer has no
// image for keeps the layer's own.
template <typename L, typename Record>
bool restore_channels(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                      int (*read)(const char*, Record&)) {
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  tagGraphicMultichannelNephogramParam p = e.channels;
  if (p.current < 0 || p.current >= static_cast<int>(l->images.size())) p.current = l->param.current;
  l->set_param(p);
  add(list, e, std::move(l));
  return true;
}

// A sounding file, or an L-band file (a sounding layer keeps the path of the
// file it was converted from).
int read_soundings(const char* path, tag_tavrix_data5& record) {
  if (read_datatype5(path, record) == 0) return 0;
  LBandSoundings soundings;
  record = tag_tavrix_data5();
  if (read_lbandsoundings(path, soundings) != 0) return -1;
  return convert_lbandsoundings2data5(soundings, record) == 0 ? 0 : -1;
}

bool newer(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) != 0) return false;
  if (::stat(b.c_str(), &sb) != 0) return true;
  if (sa.st_mtim.tv_sec != sb.st_mtim.tv_sec) return sa.st_mtim.tv_sec > sb.st_mtim.tv_sec;
  return sa.st_mtim.tv_nsec > sb.st_mtim.tv_nsec;
}

bool held_by_a_chart(const graphicsLayerManager& list, const std::string& tmp) {
  for (const tag_graphics_layer& entry : list.layers)
    if (const auto* c = dynamic_cast<const mGraphicSynopticChart*>(entry.layer); c && c->tmp_filename == tmp)
      return true;
  return false;
}

// One line on standard error and in the notes.
void note(std::vector<std::string>* notes, const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  if (notes) notes->push_back(line);
}

// A chart comes back from its temporary file when that holds edits newer
// than the data file (or the data file cannot be read, or the chart was
// never saved: its path line is "0"), marked modified; otherwise from its
// data file. A never-saved chart comes back as the new chart it was, named
// as it was shown ("untitled"); one whose edits had not reached a temporary
// file yet comes back empty. The chart takes over the temporary file named,
// so that the edits in it stay named by the next session. A temporary file
// that is not one of the user's chart temporaries (a link, another user's,
// not of the pattern) or that does not read is left alone, with one line.
bool restore_chart(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                   std::vector<std::string>* notes) {
  const bool never_saved = e.path == "0";
  std::string tmp = e.chart_tmp;
  std::string why;
  if (!tmp.empty() && !chart_tmp_file_usable(tmp, &why)) {
    note(notes, "The chart temporary file " + tmp + " " + why + ": it is left alone.");
    tmp.clear();
  }
  tavrix_data14 record;
  bool tmp_read = false;
  auto read_tmp = [&] {
    record = tavrix_data14();
    if (read_datatype14(tmp.c_str(), record) == 0) return tmp_read = true;
    note(notes, "The chart temporary file " + tmp + " does not read: it is left alone.");
    tmp.clear();
    return false;
  };
  auto read_path = [&] {
    record = tavrix_data14();
    return read_datatype14(e.path.c_str(), record) == 0;
  };
  bool from_tmp = true;
  if (never_saved) {
    if (e.chart_tmp.empty())
      from_tmp = false;  // nothing drawn had reached a file yet
    else if (tmp.empty() || !read_tmp())
      return false;
  } else {
    const bool tmp_first = !tmp.empty() && newer(tmp, e.path);
    if (!(tmp_first && read_tmp())) {
      if (read_path())
        from_tmp = false;
      else if (tmp_first || tmp.empty() || !read_tmp())
        return false;
    }
  }
  // Journals of earlier versions named the chart after the temporary file.
  if (tmp_read && e.chart_tmp == std::string(record.desc, strnlen(record.desc, sizeof record.desc)))
    record.desc[0] = '\0';
  // Built from the file it was read from (a chart with a path builds its
  // elements), then named after its own data file.
  std::unique_ptr<mGraphicSynopticChart> chart;
  if (!never_saved || from_tmp)
    chart =
        std::make_unique<mGraphicSynopticChart>(from_tmp ? tmp.c_str() : e.path.c_str(), std::move(record));
  else
    chart = std::make_unique<mGraphicSynopticChart>();
  chart->path = never_saved ? std::string() : e.path;
  if (!tmp.empty() && !held_by_a_chart(list, tmp)) chart->adopt_tmp_file(tmp);
  chart->SetLayout(list.layout);
  take_contours(*chart, e.contours);
  chart->update_graph_param(chart.get(), 2);
  if (from_tmp || never_saved) chart->modified = chart->modified_since_autosave = true;
  add(list, e, std::move(chart));
  return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const graphicsLayerManager& list) {
  // Each entry is put together on its own first, so that one that cannot be
  // written leaves nothing behind; numbers in the "C" form.
  std::ostringstream body;
  body.imbue(std::locale::classic());
  std::size_t written = 0;
  for (const tag_graphics_layer& entry : list.layers) {
    if (!entry.layer || entry.layer->path.find('\n') != std::string::npos) continue;
    std::ostringstream one;
    one.imbue(std::locale::classic());
    one << "No." << written << ' ' << entry.kind << ' ' << (entry.drawable ? 1 : 0) << ' '
        << (entry.visible ? 1 : 0) << '\n'
        << *entry.layer << '\n';
    if (!write_block(one, entry.kind, *entry.layer)) continue;
    body << one.str();
    ++written;
  }
  return os << "GraphicsLayerCount " << written << '\n' << body.str();
}

bool read_layer_session_header(std::istream& is, long& count) {
  std::string word;
  count = 0;
  if (!(is >> word) || word != "GraphicsLayerCount" || !(is >> count) || count > kSessionMaxLayers)
    return fail(is);
  return true;
}

bool read_layer_session_entry(std::istream& is, tagLayerSessionEntry& e) {
  std::string word;
  int drawable = 0, visible = 0;
  if (!(is >> word) || word.compare(0, 3, "No.") != 0 || !(is >> e.kind >> drawable >> visible))
    return fail(is);
  e.visible = visible == 1;
  if (!read_session_line(is, e.path) || e.path.empty()) return fail(is);
  switch (e.kind) {
    case LAYER_SURFACE:
      return read_contours(is, e.contours) && read_record(is, e.surface);
    case LAYER_UPPERAIR:
      return read_contours(is, e.contours) && read_record(is, e.upperair);
    case LAYER_STATION:
      return read_contours(is, e.contours) && read_record(is, e.station);
    case LAYER_GRID:
    case LAYER_GENERAL_GRID:
      return read_contours(is, e.contours);
    case LAYER_STREAM:
      return read_contours(is, e.contours) && read_record(is, e.stream);
    case LAYER_SYNOPTIC_CHART: {
      mGraphicLayerContour parsed;
      if (!read_synoptic_chart_block(is, parsed, e.chart_tmp)) return fail(is);
      e.contours = std::move(parsed.contours);
      parsed.contours.clear();
      return true;
    }
    case LAYER_TLOGP:
      return read_record(is, e.tlogp);
    case LAYER_TYPHOON:
      return read_record(is, e.typhoon);
    case LAYER_CITYFORECAST:
      return read_record(is, e.city);
    case LAYER_NEPHOGRAM_DIAMOND:
    case LAYER_RADAR:
    case LAYER_AWX:
      return read_record(is, e.palette);
    case LAYER_GPF:
    case LAYER_HDF5:
    case LAYER_HDF4:
      return read_record(is, e.channels);
    case LAYER_NETCDF:
    case LAYER_GRIB1:
    case LAYER_GRIB2:
    case LAYER_GRADS:
      return read_sublayer_list(is, e.sublayers) || fail(is);
    case LAYER_CROSS_SECTION:
      return read_crosssection_block(is, e.section) || fail(is);
    case LAYER_ESRI_SHAPE:
      return read_record(is, e.shape);
    default:
      return true;
  }
}

bool restore_layer_session_entry(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                                 std::vector<std::string>* notes) {
  switch (e.kind) {
    case LAYER_SURFACE: {
      // Word 0, which the line does not hold, keeps the new layer's value.
      tagGraphicLayerSurfaceParam p = e.surface;
      p.show_by_level = tagGraphicLayerSurfaceParam().show_by_level;
      return restore_station_layer<mGraphicLayerSurface>(list, e, read_datatype1, p);
    }
    case LAYER_UPPERAIR: {
      tagGraphicLayerUpperairParam p = e.upperair;
      p.flag = tagGraphicLayerUpperairParam().flag;
      return restore_station_layer<mGraphicLayerUpperair>(list, e, read_datatype2, p);
    }
    case LAYER_STATION:
      return restore_station_layer<mGraphicLayerStation>(list, e, read_datatype3, e.station);
    case LAYER_GRID: {
      std::unique_ptr<mGraphicLayerGrid> l = layer_of<mGraphicLayerGrid>(e, read_datatype4);
      if (!l) return false;
      l->SetLayout(list.layout);
      take_contours(*l, e.contours);
      return add_refreshed(list, e, std::move(l));
    }
    case LAYER_STREAM: {
      tavrix_data11 record;
      if (read_datatype11(e.path.c_str(), record) != 0) return false;
      auto l = std::make_unique<mGraphicLayerStream>(e.path, std::move(record), nullptr);
      l->SetLayout(list.layout);
      take_contours(*l, e.contours);
      // Streamlines traced at another density are traced again.
      const int traced = l->param.density;
      mGraphicLayerContour::retake_contour_color(l->param.color_index, e.stream.color_index);
      l->param = e.stream;
      if (l->param.density != traced) l->ComputeStreamline(l->param.density);
      return add_refreshed(list, e, std::move(l));
    }
    case LAYER_SYNOPTIC_CHART:
      return restore_chart(list, e, notes);
    case LAYER_TLOGP: {
      std::unique_ptr<mGraphicLayerTlogp> l = layer_of<mGraphicLayerTlogp>(e, read_soundings);
      if (!l) return false;
      if (mGraphicTlogp* d = l->get_tlogp_graphics()) {
        d->set_text_block(e.tlogp);
        d->computeTlogpPhysics();
      }
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_TYPHOON: {
      std::unique_ptr<mGraphicLayerTyphoon> l = layer_of<mGraphicLayerTyphoon>(e, read_datatype7);
      if (!l) return false;
      l->param = e.typhoon;
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_CITYFORECAST: {
      std::unique_ptr<mGraphicLayerCityforecast> l = layer_of<mGraphicLayerCityforecast>(e, read_datatype8);
      if (!l) return false;
      l->param = e.city;
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_STATIONINFO: {
      std::unique_ptr<mGraphicLayerStationInfo> l = layer_of<mGraphicLayerStationInfo>(e, read_datatype17);
      if (!l) return false;
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_NEPHOGRAM_DIAMOND:
      return restore_image<mGraphicLayerNephogramDiamond>(list, e, read_datatype13, false);
    case LAYER_RADAR:
      return restore_image<mGraphicLayerRadar>(list, e, read_radarmosaic, true);
    case LAYER_AWX:
      return restore_image<mGraphicLayerNephogramAWX>(list, e, read_awx, false);
    case LAYER_GPF:
      return restore_channels<mGraphicLayerMultichannelNephogramGPF>(list, e, read_gpf);
    case LAYER_HDF5:
      return restore_channels<mGraphicLayerMultichannelNephogramHDF5>(list, e, read_hdf5);
    case LAYER_HDF4:
      return restore_channels<mGraphicLayerMultichannelNephogramHDF>(list, e, read_hdf4);
    case LAYER_NETCDF:
    case LAYER_GRIB1:
    case LAYER_GRIB2:
    case LAYER_GRADS: {
      UniversalModel model;
      if (read_model_index(e.kind, e.path.c_str(), model) != 0 || !prepare_model(model, e.path.c_str()))
        return false;
      auto l = std::make_unique<mGraphicLayerUniversalModel>(e.path, model);
      l->SetLayout(list.layout);
      l->restore_sublayers(e.sublayers);
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_CROSS_SECTION: {
      // Restored with its line also when its model cannot be read again:
      // the line is the forecaster's own drawing.
      auto l = std::make_unique<mGraphicLayerCrossSection>(e.path);
      l->restore(e.section);
      if (l->path == "0") l->path.clear();
      add(list, e, std::move(l));
      return true;
    }
    case LAYER_ESRI_SHAPE: {
      auto l = std::make_unique<mGraphicLayerEsriShape>(e.path, e.shape);
      if (l->kind == 0) return false;  // the shapefile could not be read
      add(list, e, std::move(l));
      return true;
    }
    default:
      return false;
  }
}

std::istream& restore_layer_session(std::istream& is, graphicsLayerManager& list,
                                    std::vector<std::string>* notes) {
  try {
    long count = 0;
    if (!read_layer_session_header(is, count)) return is;
    for (long i = 0; i < count; ++i) {
      tagLayerSessionEntry e;
      if (!read_layer_session_entry(is, e)) return is;
      restore_layer_session_entry(list, e, notes);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("Memory allocation error.\n", stderr);
    is.setstate(std::ios::failbit);
  }
  return is;
}

std::istream& operator>>(std::istream& is, graphicsLayerManager& list) {
  return restore_layer_session(is, list, nullptr);
}

std::vector<std::string> chart_tmp_files_named(std::istream& is) {
  std::vector<std::string> names;
  try {
    long count = 0;
    if (!read_layer_session_header(is, count)) return names;
    for (long i = 0; i < count; ++i) {
      tagLayerSessionEntry e;
      if (!read_layer_session_entry(is, e)) break;
      if (e.kind == LAYER_SYNOPTIC_CHART && !e.chart_tmp.empty()) names.push_back(e.chart_tmp);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("Memory allocation error.\n", stderr);
  }
  return names;
}
