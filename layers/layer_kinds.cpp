// One row per layer kind, and the session block and hand-over of each kind
// next to its row's neighbours: what the layer list and its session file
// know of a kind is here and only here.
#include "layers/layer_kinds.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_model_base.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_layer_upperair.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_tlogp.h"

namespace {

using notes_t = std::vector<std::string>;

// Writing: a layer of the class `L` writes its block with its own stream
// operator.
template <typename L>
bool write_layer(std::ostream& os, const mGraphicLayer& layer) {
  const auto* l = dynamic_cast<const L*>(&layer);
  if (!l) return false;
  os << *l;
  return true;
}

// The palette record of an image layer (of base class L).
template <typename L>
bool write_palette(std::ostream& os, const mGraphicLayer& layer) {
  const auto* image = dynamic_cast<const L*>(&layer);
  if (!image) return false;
  os << image->param;
  return true;
}

bool fail(std::istream& is) {
  is.setstate(std::ios::failbit);
  return false;
}

// Reading: a contour block into plain entries, parsed by the contour base
// into a scratch layer that keeps no contour and hands back no colour.
bool read_contours(std::istream& is, tagLayerSessionEntry& e) {
  mGraphicLayerContour parsed;
  if (!parsed.read_contour_block(is)) return fail(is);
  e.contours = std::move(parsed.contours);
  parsed.contours.clear();
  return true;
}

template <typename Record>
bool read_record(std::istream& is, tagLayerSessionEntry& e) {
  return static_cast<bool>(is >> e.make_block<Record>()) || fail(is);
}

// A contour block followed by the kind's parameter line.
template <typename Param>
bool read_contours_and(std::istream& is, tagLayerSessionEntry& e) {
  return read_contours(is, e) && read_record<Param>(is, e);
}

// Restoring. The block's contour list becomes the layer's: entries without
// contours, which the refresh (or the chart's own update) builds. The
// entries the new layer had made give their colours back; the restored ones
// are held, so that a new contour takes another.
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
// with what the kind's row hands over: replace_graphic_layer of the new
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

// The station layers: contour list, then their parameter words. `keep`
// puts back the words the line does not hold.
template <typename L, typename Record, typename Param>
bool restore_station_layer(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                           int (*read)(const char*, Record&), void (*keep)(Param&) = nullptr) {
  const Param* param = e.block<Param>();
  if (!param) return false;
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  l->SetLayout(list.layout);
  take_contours(*l, e.contours);
  l->param = *param;
  if (keep) keep(l->param);
  return add_refreshed(list, e, std::move(l));
}

// The palette of an image: taken, and the image built again, only when it
// differs from the one the new layer was built with.
template <typename L, typename Record>
bool restore_image(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                   int (*read)(const char*, Record&), bool page_layout) {
  const auto* palette = e.block<tagGraphicNephogramParam>();
  if (!palette) return false;
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  if (page_layout) l->SetLayout(list.layout);
  if (l->param != *palette) {
    l->param = *palette;
    l->GenBatchList();
  }
  add(list, e, std::move(l));
  return true;
}

// The palettes of a multichannel image: the images of the channels whose
// palette changes are built again. A shown channel the new layer has no
// image for, and the channels the block has no entry for (the file has
// gained some), keep the layer's own.
template <typename L, typename Record>
bool restore_channels(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                      int (*read)(const char*, Record&)) {
  const auto* channels = e.block<tagGraphicMultichannelNephogramParam>();
  if (!channels) return false;
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  l->take_param(*channels);
  add(list, e, std::move(l));
  return true;
}

// A layer whose block is one record of display words, taken as they stand.
template <typename L, typename Record, typename Param>
bool restore_words(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                   int (*read)(const char*, Record&)) {
  const Param* param = e.block<Param>();
  if (!param) return false;
  std::unique_ptr<L> l = layer_of<L>(e, read);
  if (!l) return false;
  l->param = *param;
  add(list, e, std::move(l));
  return true;
}

// Handing over: the contours of the old layer that the mask selects,
// recomputed on the new one with the old analysis and display settings.
template <typename L>
void hand_over_masked(mGraphicLayer* old, mGraphicLayer* layer, int (*mask)(const L&)) {
  auto* from = dynamic_cast<L*>(old);
  auto* to = dynamic_cast<L*>(layer);
  if (from && to) to->update_graph_param(from, mask(*from));
}

// The display settings of the layers whose update_graph_param takes the old
// layer alone; `other_only` when a layer replacing itself has nothing to
// take.
template <typename L, bool other_only>
void hand_over_settings(mGraphicLayer* old, mGraphicLayer* layer) {
  auto* from = dynamic_cast<L*>(old);
  auto* to = dynamic_cast<L*>(layer);
  if (from && to && (!other_only || from != to)) to->update_graph_param(from);
}

// Kind 1: surface reports.
int surface_mask(const mGraphicLayerSurface& l) {
  return static_cast<int>(l.param.contour_mask);
}
void surface_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  hand_over_masked<mGraphicLayerSurface>(old, layer, surface_mask);
}
bool surface_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  // Word 0, which the line does not hold, keeps the new layer's value.
  return restore_station_layer<mGraphicLayerSurface>(
      list, e, read_datatype1,
      +[](tagGraphicLayerSurfaceParam& p) { p.show_by_level = tagGraphicLayerSurfaceParam().show_by_level; });
}

// Kind 2: upper-air reports.
int upperair_mask(const mGraphicLayerUpperair& l) {
  return static_cast<int>(l.param.contour_mask);
}
void upperair_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  hand_over_masked<mGraphicLayerUpperair>(old, layer, upperair_mask);
}
bool upperair_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_station_layer<mGraphicLayerUpperair>(
      list, e, read_datatype2,
      +[](tagGraphicLayerUpperairParam& p) { p.flag = tagGraphicLayerUpperairParam().flag; });
}

// Kind 3: one value per station; its contour follows the element mask's
// contour bit.
int station_mask(const mGraphicLayerStation& l) {
  return (l.param.element_mask & STATION_CONTOUR) ? 2 : 0;
}
void station_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  hand_over_masked<mGraphicLayerStation>(old, layer, station_mask);
}
bool station_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_station_layer<mGraphicLayerStation, tavrix_data3, tagGraphicLayerStationParam>(
      list, e, read_datatype3);
}

// A contour drawn over the whole of its grid goes on over the whole of the
// grid that replaces it, where that one lies or is spaced otherwise (a
// model's later steps on a wider grid, the next file on another domain):
// kept, the old area would leave part of the new field, or all of it,
// undrawn. An area chosen within the grid stays as chosen.
template <typename Old, typename New>
void follow_the_whole_grid(std::vector<mContourData>& contours, const Old& a, const New& b) {
  const auto whole = [](const isoline_analysis_param& p, const auto& g) {
    const double tol = 0.001;  // as the isoline analysis takes an area for the whole grid
    return std::fabs(p.lon_start - g.lon1) < tol && std::fabs(p.lon_end - g.lon2) < tol &&
           std::fabs(p.lat_start - g.lat1) < tol && std::fabs(p.lat_end - g.lat2) < tol &&
           std::fabs(p.lon_interval - g.dlon) < tol && std::fabs(p.lat_interval - g.dlat) < tol;
  };
  for (mContourData& c : contours) {
    if (!c.ia.is_set || !whole(c.ia, a) || whole(c.ia, b)) continue;
    c.ia.lon_start = b.lon1, c.ia.lon_end = b.lon2;
    c.ia.lat_start = b.lat1, c.ia.lat_end = b.lat2;
    c.ia.lon_interval = b.dlon, c.ia.lat_interval = b.dlat;
  }
}

// The same for the longitude-latitude grids of grid and wind layers (a grid
// in a projection is contoured in its own index coordinates).
void follow_the_whole_grid(mGraphicLayer* old, const mGraphicLayer* layer) {
  if (old == layer) return;
  if (auto* from = dynamic_cast<mGraphicLayerGrid*>(old))
    if (const auto* to = dynamic_cast<const mGraphicLayerGrid*>(layer))
      follow_the_whole_grid(from->contours, from->record(), to->record());
  if (auto* from = dynamic_cast<mGraphicLayerStream*>(old))
    if (const auto* to = dynamic_cast<const mGraphicLayerStream*>(layer))
      follow_the_whole_grid(from->contours, from->record(), to->record());
}

// Kinds 4, 14 and 24: the whole contour list.
void contours_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  auto* from = dynamic_cast<mGraphicLayerContour*>(old);
  auto* to = dynamic_cast<mGraphicLayerContour*>(layer);
  if (!from || !to) return;
  follow_the_whole_grid(old, layer);
  to->update_graph_param(from, 2);
}

// Kind 4: grids.
bool grid_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  std::unique_ptr<mGraphicLayerGrid> l = layer_of<mGraphicLayerGrid>(e, read_datatype4);
  if (!l) return false;
  l->SetLayout(list.layout);
  take_contours(*l, e.contours);
  return add_refreshed(list, e, std::move(l));
}

// Kind 5: soundings, from a sounding file or an L-band file (a sounding
// layer keeps the path of the file it was converted from).
int read_soundings(const char* path, tag_tavrix_data5& record) {
  if (read_datatype5(path, record) == 0) return 0;
  LBandSoundings soundings;
  record = tag_tavrix_data5();
  if (read_lbandsoundings(path, soundings) != 0) return -1;
  return convert_lbandsoundings2data5(soundings, record) == 0 ? 0 : -1;
}
bool tlogp_write(std::ostream& os, const mGraphicLayer& layer) {
  const auto* tlogp = dynamic_cast<const mGraphicLayerTlogp*>(&layer);
  if (!tlogp || !tlogp->get_tlogp_graphics()) return false;
  os << *tlogp;
  return true;
}
bool tlogp_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  const auto* block = e.block<tagTlogpTextBlock>();
  if (!block) return false;
  std::unique_ptr<mGraphicLayerTlogp> l = layer_of<mGraphicLayerTlogp>(e, read_soundings);
  if (!l) return false;
  if (mGraphicTlogp* d = l->get_tlogp_graphics()) {
    d->set_text_block(*block);
    d->computeTlogpPhysics();
  }
  add(list, e, std::move(l));
  return true;
}

// Kind 7: typhoon tracks.
bool typhoon_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_words<mGraphicLayerTyphoon, tavrix_data7, tagGraphicLayerTyphoonParam>(list, e,
                                                                                        read_datatype7);
}

// Kind 8: city forecasts.
bool city_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_words<mGraphicLayerCityforecast, tavrix_data8, tagGraphicLayerCityforecastParam>(
      list, e, read_datatype8);
}

// Kind 11: wind grids; the contour mask is the last word of their
// parameters.
int stream_mask(const mGraphicLayerStream& l) {
  return static_cast<int>(l.param.contour_mask);
}
void stream_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  follow_the_whole_grid(old, layer);
  hand_over_masked<mGraphicLayerStream>(old, layer, stream_mask);
}
bool stream_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  const auto* param = e.block<tagGraphicLayerStreamParam>();
  if (!param) return false;
  tavrix_data11 record;
  if (read_datatype11(e.path.c_str(), record) != 0) return false;
  auto l = std::make_unique<mGraphicLayerStream>(e.path, std::move(record), nullptr);
  l->SetLayout(list.layout);
  take_contours(*l, e.contours);
  // Streamlines traced at another density are traced again.
  const int traced = l->param.density;
  mGraphicLayerContour::retake_contour_color(l->param.color_index, param->color_index);
  l->param = *param;
  if (l->param.density != traced) l->ComputeStreamline(l->param.density);
  return add_refreshed(list, e, std::move(l));
}

// Kinds 13, 100 and 101: single images and their palettes. Only 13 and 101
// hand their palette to a replacing layer.
bool diamond_image_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_image<mGraphicLayerNephogramDiamond>(list, e, read_datatype13, false);
}
bool radar_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_image<mGraphicLayerRadar>(list, e, read_radarmosaic, true);
}
bool awx_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_image<mGraphicLayerNephogramAWX>(list, e, read_awx, false);
}

// Kind 14: synoptic charts; the block is the contour block and the
// temporary file name line (a std::string record).
bool chart_write(std::ostream& os, const mGraphicLayer& layer) {
  const auto* chart = dynamic_cast<const mGraphicSynopticChart*>(&layer);
  if (!chart || chart->tmp_filename.find('\n') != std::string::npos) return false;
  write_synoptic_chart_block(os, *chart);
  return true;
}
bool chart_read(std::istream& is, tagLayerSessionEntry& e) {
  mGraphicLayerContour parsed;
  if (!read_synoptic_chart_block(is, parsed, e.make_block<std::string>())) return fail(is);
  e.contours = std::move(parsed.contours);
  parsed.contours.clear();
  return true;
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
void note(notes_t* notes, const std::string& line) {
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
bool chart_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t* notes) {
  const std::string* named = e.block<std::string>();
  if (!named) return false;
  const bool never_saved = e.path == "0";
  std::string tmp = *named;
  std::string why;
  if (!tmp.empty() && !chart_tmp_file_usable(tmp, &why)) {
    note(notes, "The chart temporary file " + tmp + " " + why + ": it is left alone.");
    tmp.clear();
  }
  tavrix_data14 record;
  bool tmp_read = false;
  auto read_tmp = [&] {
    record = tavrix_data14();
    tagReadStatus status;
    if (read_datatype14(tmp.c_str(), record, &status) == 0) return tmp_read = true;
    const std::string reason = status.reason.empty() ? std::string() : " (" + status.reason + ")";
    note(notes, "The chart temporary file " + tmp + " does not read" + reason + ": it is left alone.");
    tmp.clear();
    return false;
  };
  auto read_path = [&] {
    record = tavrix_data14();
    return read_datatype14(e.path.c_str(), record) == 0;
  };
  bool from_tmp = true;
  if (never_saved) {
    if (named->empty())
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
  if (tmp_read && *named == std::string(record.desc, strnlen(record.desc, sizeof record.desc)))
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

// Kind 17: station information, no block.
bool stationinfo_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  std::unique_ptr<mGraphicLayerStationInfo> l = layer_of<mGraphicLayerStationInfo>(e, read_datatype17);
  if (!l) return false;
  add(list, e, std::move(l));
  return true;
}

// Kind 18: cross sections, restored with their line also when their model
// cannot be read again: the line is the forecaster's own drawing.
bool section_read(std::istream& is, tagLayerSessionEntry& e) {
  return read_crosssection_block(is, e.make_block<tagCrossSectionBlock>()) || fail(is);
}
bool section_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  const auto* block = e.block<tagCrossSectionBlock>();
  if (!block) return false;
  auto l = std::make_unique<mGraphicLayerCrossSection>(e.path);
  l->restore(*block);
  if (l->path == "0") l->path.clear();
  add(list, e, std::move(l));
  return true;
}

// Kinds 102 to 104: multichannel images and their channel palettes.
bool gpf_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_channels<mGraphicLayerMultichannelNephogramGPF>(list, e, read_gpf);
}
bool hdf5_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_channels<mGraphicLayerMultichannelNephogramHDF5>(list, e, read_hdf5);
}
bool hdf4_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  return restore_channels<mGraphicLayerMultichannelNephogramHDF>(list, e, read_hdf4);
}

// Kinds 105 to 108: model layers, whose block is their nested list.
using sublayer_blocks = std::vector<tagModelSubLayerBlock>;
bool model_read(std::istream& is, tagLayerSessionEntry& e) {
  return read_sublayer_list(is, e.make_block<sublayer_blocks>()) || fail(is);
}
bool model_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  const auto* blocks = e.block<sublayer_blocks>();
  if (!blocks) return false;
  UniversalModel model;
  if (read_model_index(e.kind, e.path.c_str(), model) != 0 || !prepare_model(model, e.path.c_str()))
    return false;
  auto l = std::make_unique<mGraphicLayerUniversalModel>(e.path, model);
  l->SetLayout(list.layout);
  l->restore_sublayers(*blocks);
  add(list, e, std::move(l));
  return true;
}
// The grid and wind sub-layers, position by position, when the old and the
// new nested list are as long; other sub-layers take nothing.
void model_hand_over(mGraphicLayer* old, mGraphicLayer* layer) {
  auto* old_model = dynamic_cast<mGraphicLayerModelBase*>(old);
  auto* new_model = dynamic_cast<mGraphicLayerModelBase*>(layer);
  if (!old_model || !new_model || old_model == new_model) return;
  std::vector<tag_graphics_layer>& from = old_model->sublayers.layers;
  std::vector<tag_graphics_layer>& to = new_model->sublayers.layers;
  if (from.size() != to.size()) return;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (to[i].kind != from[i].kind || (from[i].kind != LAYER_GRID && from[i].kind != LAYER_STREAM)) continue;
    find_layer_kind(from[i].kind)->hand_over(from[i].layer, to[i].layer);
  }
}

// Kind 111: shapefiles, read by the layer itself.
bool shape_restore(graphicsLayerManager& list, const tagLayerSessionEntry& e, notes_t*) {
  const auto* param = e.block<tagGraphicEsriShapeParam>();
  if (!param) return false;
  auto l = std::make_unique<mGraphicLayerEsriShape>(e.path, *param);
  if (l->kind == 0) return false;  // the shapefile could not be read
  add(list, e, std::move(l));
  return true;
}

constexpr unsigned kTavrix = LAYER_IS_TAVRIX;
constexpr unsigned kContour = LAYER_IS_CONTOUR;
constexpr unsigned kImage = LAYER_IS_IMAGE;

// Kinds 17, 110 and 118 are written as an entry line and a path line; 24
// (inside cross sections only), 110 and 118 are never restored.
constexpr tagLayerKind kKinds[] = {
    {LAYER_SURFACE, kTavrix | kContour, write_layer<mGraphicLayerSurface>,
     read_contours_and<tagGraphicLayerSurfaceParam>, surface_restore, surface_hand_over},
    {LAYER_UPPERAIR, kTavrix | kContour, write_layer<mGraphicLayerUpperair>,
     read_contours_and<tagGraphicLayerUpperairParam>, upperair_restore, upperair_hand_over},
    {LAYER_STATION, kTavrix | kContour, write_layer<mGraphicLayerStation>,
     read_contours_and<tagGraphicLayerStationParam>, station_restore, station_hand_over},
    {LAYER_GRID, kTavrix | kContour, write_layer<mGraphicLayerContour>, read_contours, grid_restore,
     contours_hand_over},
    {LAYER_TLOGP, kTavrix, tlogp_write, read_record<tagTlogpTextBlock>, tlogp_restore,
     hand_over_settings<mGraphicLayerTlogp, false>},
    {LAYER_TYPHOON, kTavrix, write_layer<mGraphicLayerTyphoon>, read_record<tagGraphicLayerTyphoonParam>,
     typhoon_restore, nullptr},
    {LAYER_CITYFORECAST, kTavrix, write_layer<mGraphicLayerCityforecast>,
     read_record<tagGraphicLayerCityforecastParam>, city_restore,
     hand_over_settings<mGraphicLayerCityforecast, false>},
    {LAYER_STREAM, kTavrix | kContour, write_layer<mGraphicLayerStream>,
     read_contours_and<tagGraphicLayerStreamParam>, stream_restore, stream_hand_over},
    {LAYER_NEPHOGRAM_DIAMOND, kTavrix | kImage, write_palette<mGraphicLayerNephogram>,
     read_record<tagGraphicNephogramParam>, diamond_image_restore,
     hand_over_settings<mGraphicLayerNephogram, true>},
    {LAYER_SYNOPTIC_CHART, kTavrix | kContour | LAYER_IS_DRAWABLE, chart_write, chart_read, chart_restore,
     contours_hand_over},
    {LAYER_STATIONINFO, kTavrix, nullptr, nullptr, stationinfo_restore, nullptr},
    {LAYER_CROSS_SECTION, kTavrix | LAYER_IS_DRAWABLE, write_layer<mGraphicLayerCrossSection>, section_read,
     section_restore, nullptr},
    {LAYER_GENERAL_GRID, kTavrix, write_layer<mGraphicLayerContour>, read_contours, nullptr,
     contours_hand_over},
    {LAYER_RADAR, kTavrix | kImage, write_palette<mGraphicLayerNephogram>,
     read_record<tagGraphicNephogramParam>, radar_restore, nullptr},
    {LAYER_AWX, kTavrix | kImage, write_palette<mGraphicLayerNephogram>,
     read_record<tagGraphicNephogramParam>, awx_restore, hand_over_settings<mGraphicLayerNephogram, true>},
    {LAYER_GPF, kTavrix | kImage, write_palette<mGraphicLayerMultichannelNephogram>,
     read_record<tagGraphicMultichannelNephogramParam>, gpf_restore,
     hand_over_settings<mGraphicLayerMultichannelNephogram, true>},
    {LAYER_HDF5, kTavrix | kImage, write_palette<mGraphicLayerMultichannelNephogram>,
     read_record<tagGraphicMultichannelNephogramParam>, hdf5_restore,
     hand_over_settings<mGraphicLayerMultichannelNephogram, true>},
    {LAYER_HDF4, kImage, write_palette<mGraphicLayerMultichannelNephogram>,
     read_record<tagGraphicMultichannelNephogramParam>, hdf4_restore,
     hand_over_settings<mGraphicLayerMultichannelNephogram, true>},
    {LAYER_NETCDF, LAYER_IS_MODEL, write_layer<mGraphicLayerUniversalModel>, model_read, model_restore,
     model_hand_over},
    {LAYER_GRIB1, LAYER_IS_MODEL, write_layer<mGraphicLayerUniversalModel>, model_read, model_restore,
     model_hand_over},
    {LAYER_GRIB2, LAYER_IS_MODEL, write_layer<mGraphicLayerUniversalModel>, model_read, model_restore,
     model_hand_over},
    {LAYER_GRADS, LAYER_IS_MODEL, write_layer<mGraphicLayerUniversalModel>, model_read, model_restore,
     model_hand_over},
    {LAYER_WIND_PROFILE, 0, nullptr, nullptr, nullptr, nullptr},
    {LAYER_ESRI_SHAPE, 0, write_layer<mGraphicLayerEsriShape>, read_record<tagGraphicEsriShapeParam>,
     shape_restore, nullptr},
    {LAYER_STAMP, kContour, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

kind_table<tagLayerKind>& layer_kinds() {
  static kind_table<tagLayerKind> table{kKinds};
  return table;
}

const tagLayerKind* find_layer_kind(int kind) {
  return layer_kinds().find(kind);
}

bool layer_kind_is(int kind, unsigned flag) {
  const tagLayerKind* k = find_layer_kind(kind);
  return k && (k->flags & flag) != 0;
}

bool IsTavrixGraphicsLayer(int kind) {
  return layer_kind_is(kind, LAYER_IS_TAVRIX);
}

bool IsUniversalModelLayer(int kind) {
  return layer_kind_is(kind, LAYER_IS_MODEL);
}

bool IsBitmapGraphicsLayer(int kind) {
  return layer_kind_is(kind, LAYER_IS_IMAGE);
}

bool IsContourGraphicsLayer(int kind) {
  return layer_kind_is(kind, LAYER_IS_CONTOUR);
}
