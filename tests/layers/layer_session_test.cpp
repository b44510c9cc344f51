// The layer session file: a list holding a layer of every kind written,
// restored into a fresh list from the data files and written again; damaged
// files and missing data files as a table of cases; charts coming back from
// their temporary files; the session file owned by one instance, written
// atomically, and never torn by a process killed while it logs.
#include "layers/performance_manager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <mfhdf.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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
#include "data/private_file.h"
#include "data/radar_mosaic.h"
#include "data/wind_profiler.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "layers/layer_session.h"
#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_general_grid.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_stamp.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_stationinfo.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_layer_upperair.h"
#include "layers/mgraphic_layer_windprofile.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/mgraphic_linesegment.h"
#include "tests/layers/layer_session_helpers.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::fixture;

using tvtest::session_entries;
using tvtest::session_text;

// Reads a session text into the list; whether the stream stayed good.
bool read_into(graphicsLayerManager& list, const std::string& text) {
  // The restored layers are appended to whatever the list already holds, so a caller can pass a
  // list with layers in it and look only at the ones behind them.
  std::istringstream in(text);
  in >> list;
  // fail() covers failbit and badbit but not eofbit, so a text that ends right behind its last
  // entry still counts as read well. Testing good() here instead could turn such a text into a
  // failure.
  return !in.fail();
}

// Record is deduced from the reader's signature, so one helper serves every data reader of the
// form int(const char*, Record&) and a call need not name the record type. A reader reports
// success with 0.
template <typename Record>
Record read_or_fail(int (*read)(const char*, Record&), const std::string& path) {
  Record r;
  // EXPECT rather than ASSERT, because an ASSERT macro can only leave a function that returns
  // void. After a failed read the caller goes on with whatever the reader left in r, and the
  // message names the file.
  EXPECT_EQ(read(path.c_str(), r), 0) << path;
  return r;
}

// The values are given by position, so they depend on the member order of obj_analysis_param. Only
// the pressure contours of the surface layer in fill are analysed with them.
obj_analysis_param lattice_oa() {
  return {100, 120, 20, 40, 1.0, 3, 0, false};
}

// Contour levels given as start, interval and end; the other members keep their unset values. The
// triplet counts only with use_triplet on. levels(2, 4, 30) has its end exactly on a step, as 2 +
// 7 * 4 = 30, and so has levels(1000, 2, 1030) with 1000 + 15 * 2.
isoline_analysis_param levels(double start, double interval, double end) {
  isoline_analysis_param ia = unset_isoline_param();
  ia.use_triplet = true;
  ia.value_start = start, ia.value_interval = interval, ia.value_end = end;
  return ia;
}

// Reading the index and preparing the model are two steps, in that order, and both must succeed
// before a layer is built on the model. The kind goes to the reader beside the path, so it has to
// match the format of the file.
UniversalModel model_of(int kind, const std::string& path) {
  UniversalModel m;
  EXPECT_EQ(read_model_index(kind, path.c_str(), m), 0) << path;
  EXPECT_TRUE(prepare_model(m, path.c_str()));
  return m;
}

// A model layer with its first element's first grid as a sub-layer, drawn
// in its own look.
mGraphicLayerUniversalModel* model_layer(int kind, const std::string& path) {
  const UniversalModel m = model_of(kind, path);
  // The layer is made with plain new and returned to the caller, who hands it to a list with
  // add_graphic_layer.
  auto* layer = new mGraphicLayerUniversalModel(path, m);
  // Tries the elements in the model's order and stops at the first one that gives a sub-layer.
  // Derived elements and id 11 are passed over, and an element whose grid cannot be made just
  // moves the search on to the next.
  for (const tagUniversalModelElement& e : layer->model.elements) {
    if (e.derived || e.id == 11) continue;
    const int index = layer->model.MakeCommonIndex(e.id, e.levelType, 0, 0);
    if (!layer->CreateGraphicsLayer(index, obj_analysis_param{}, unset_isoline_param())) continue;
    // The common index is the key for both steps: it finds the sub-layer just created in the
    // model's own list, and it names the contour within that sub-layer.
    auto* grid = dynamic_cast<mGraphicLayerContour*>(layer->find_sublayer(index));
    // The look is copied, changed and handed back through set_contour_param, so the change goes
    // through the layer's setter and not straight into its stored contour.
    tagGraphicContourParam look = *grid->get_contour_param(index);
    look.line_width = 3;
    grid->set_contour_param(index, look);
    break;
  }
  // Without this check a model in which no element could be drawn would make the later round trips
  // pass with an empty nested list, and the nested restore would go untested.
  EXPECT_EQ(layer->sublayers.layers.size(), 1u) << path;
  return layer;
}

// The fixture of the session tests that need a view: it opens the projection the layers are made
// in and resets the contour colours, and fill supplies a list with many kinds of layer for the
// round-trip tests.
class LayerSession : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    // Both are static members shared by all contour layers of the process, so colours taken in an
    // earlier test would carry over. The colour test below counts on its first contour getting
    // index 0 and on the in-use mask starting empty.
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }

  // One layer of every kind that the session file restores, each with
  // display settings of its own (not the defaults of a freshly made layer),
  // some hidden; the charts last but for the shapes.
  void fill(graphicsLayerManager& list) {
    list.layout = nullptr;
    auto* surface =
        new mGraphicLayerSurface(fixture("diamond_station/t1_lattice.txt"),
                                 read_or_fail(read_datatype1, fixture("diamond_station/t1_lattice.txt")));
    // ASSERT works here because fill returns void, but it only leaves fill itself. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a half-filled
    // list.
    ASSERT_TRUE(surface->ComputeIsoline(mGraphicLayerSurface::PRESSURE, lattice_oa(), levels(1000, 2, 1030)));
    surface->param.contour_mask = 1;
    surface->param.element_mask = 0x1FFFF;
    surface->param.wind_color = 0xFF102030;
    list.add_graphic_layer(LAYER_SURFACE, true, surface);

    auto* upper =
        new mGraphicLayerUpperair(fixture("diamond_station/t2_lattice.txt"),
                                  read_or_fail(read_datatype2, fixture("diamond_station/t2_lattice.txt")));
    upper->param.element_mask = 63;
    upper->param.dot_color = 0xFF000001;
    list.add_graphic_layer(LAYER_UPPERAIR, false, upper);

    auto* station =
        new mGraphicLayerStation(fixture("diamond_station/t3_lattice.txt"),
                                 read_or_fail(read_datatype3, fixture("diamond_station/t3_lattice.txt")));
    station->param.threshold_on = true;
    station->param.decimals = 2;
    list.add_graphic_layer(LAYER_STATION, true, station);

    auto* grid = new mGraphicLayerGrid(fixture("grid_layer/bump.txt"),
                                       read_or_fail(read_datatype4, fixture("grid_layer/bump.txt")));
    ASSERT_TRUE(grid->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
    // The two contours take different ways through the session text: index 1 leaves its levels
    // unset, while index 40 has a triplet of its own and is then hidden, so a hidden contour has
    // to come back as well.
    ASSERT_TRUE(grid->ComputeIsoline(40, obj_analysis_param{}, levels(2, 4, 30)));
    grid->HideIsoline(40);
    tagGraphicContourParam look = *grid->get_contour_param(1);
    look.line_width = 3;
    // Contour 1 gets a colour index of -1 together with a colour of its own, so the round trip
    // also covers a contour that holds none of the palette's indices, which count from 0.
    look.color_index = -1;
    look.color = 0xFF00FF00;
    grid->set_contour_param(1, look);
    list.add_graphic_layer(LAYER_GRID, true, grid);

    auto* sounding =
        new mGraphicLayerTlogp(fixture("diamond5/two_stations.txt"),
                               read_or_fail(read_datatype5, fixture("diamond5/two_stations.txt")));
    // A toggle, so the sounding ends up in the opposite of the state a new layer has. A restore
    // that dropped the setting would then write a different text.
    sounding->get_tlogp_graphics()->toggleSkewAbscissa();
    list.add_graphic_layer(LAYER_TLOGP, true, sounding);

    auto* typhoon =
        new mGraphicLayerTyphoon(fixture("diamond_station/t7_track.txt"),
                                 read_or_fail(read_datatype7, fixture("diamond_station/t7_track.txt")));
    typhoon->param.show = 255;
    list.add_graphic_layer(LAYER_TYPHOON, true, typhoon);

    auto* city =
        new mGraphicLayerCityforecast(fixture("diamond_station/t8_two.txt"),
                                      read_or_fail(read_datatype8, fixture("diamond_station/t8_two.txt")));
    city->param.show = 64;
    list.add_graphic_layer(LAYER_CITYFORECAST, false, city);

    auto* stream =
        new mGraphicLayerStream(fixture("diamond11/northward.txt"),
                                read_or_fail(read_datatype11, fixture("diamond11/northward.txt")), nullptr);
    stream->param.display_mode = 0;
    stream->param.line_width = 2;
    list.add_graphic_layer(LAYER_STREAM, true, stream);

    auto* image = new mGraphicLayerNephogramDiamond(
        fixture("diamond13/layer_image.dat"),
        read_or_fail(read_datatype13, fixture("diamond13/layer_image.dat")));
    image->param.palette_number = 3;
    list.add_graphic_layer(LAYER_NEPHOGRAM_DIAMOND, true, image);

    auto* info =
        new mGraphicLayerStationInfo(fixture("diamond_station/t17_two.txt"),
                                     read_or_fail(read_datatype17, fixture("diamond_station/t17_two.txt")));
    list.add_graphic_layer(LAYER_STATIONINFO, true, info);

    auto* radar = new mGraphicLayerRadar(fixture("radar/layer_mosaic.bin"),
                                         read_or_fail(read_radarmosaic, fixture("radar/layer_mosaic.bin")));
    radar->param.palette_number = 1;
    list.add_graphic_layer(LAYER_RADAR, false, radar);

    auto* awx = new mGraphicLayerNephogramAWX(fixture("awx/layer_polar_image.awx"),
                                              read_or_fail(read_awx, fixture("awx/layer_polar_image.awx")));
    list.add_graphic_layer(LAYER_AWX, true, awx);

    auto* gpf = new mGraphicLayerMultichannelNephogramGPF(
        fixture("gpf/layer_lambert.gpf"), read_or_fail(read_gpf, fixture("gpf/layer_lambert.gpf")));
    // The next lines set channel 1 and make it the current one, which needs at least two channels.
    // ASSERT stops here rather than writing past the end of the vector.
    ASSERT_GE(gpf->param.channels.size(), 2u);
    gpf->param.channels[1] = {2, 4};
    gpf->param.current = 1;
    list.add_graphic_layer(LAYER_GPF, true, gpf);

    auto* hdf5 = new mGraphicLayerMultichannelNephogramHDF5(
        fixture("hdf5/full_disk.h5"), read_or_fail(read_hdf5, fixture("hdf5/full_disk.h5")));
    list.add_graphic_layer(LAYER_HDF5, true, hdf5);

    auto* hdf4 = new mGraphicLayerMultichannelNephogramHDF(
        fixture("hdf4/layer_swath.hdf"), read_or_fail(read_hdf4, fixture("hdf4/layer_swath.hdf")));
    ASSERT_FALSE(hdf4->param.channels.empty());
    hdf4->param.channels[0] = {1, 2};
    list.add_graphic_layer(LAYER_HDF4, true, hdf4);

    list.add_graphic_layer(LAYER_NETCDF, true, model_layer(LAYER_NETCDF, fixture("netcdf/model.nc")));
    list.add_graphic_layer(LAYER_GRIB1, true, model_layer(LAYER_GRIB1, fixture("grib1/hgt_runs.grib1")));
    list.add_graphic_layer(LAYER_GRIB2, true, model_layer(LAYER_GRIB2, fixture("model_layer/model.grib2")));
    list.add_graphic_layer(LAYER_GRADS, false, model_layer(LAYER_GRADS, fixture("grads/model.ctl")));

    // The section gets a model record of its own, read from the same file as the GRIB2 layer
    // above, so the two entries share a path but are restored independently.
    const UniversalModel section_model = model_of(LAYER_GRIB2, fixture("model_layer/model.grib2"));
    auto* section = new mGraphicLayerCrossSection(fixture("model_layer/model.grib2"), section_model,
                                                  new mGraphicLinesegment(170, 102, 22, 114, 30));
    // The kind of the model is set by hand, since the section's block names it after the level
    // range: it is the 107 in the cross-section rows of the damaged-entries test.
    section->model.modelType = LAYER_GRIB2;
    section->SetLevelRange(300, 850);
    list.add_graphic_layer(LAYER_CROSS_SECTION, true, section);

    // Added hidden and not as the last layer, so the round trip can tell the drawing index, which
    // goes to the chart, from the current index, which goes to the last layer.
    auto* chart = new mGraphicSynopticChart(fixture("diamond14/full.txt").c_str(),
                                            read_or_fail(read_datatype14, fixture("diamond14/full.txt")));
    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, false, chart);

    tagGraphicEsriShapeParam shape;
    shape.border_width = 3;
    shape.fill_color = 0x00112233;
    list.add_graphic_layer(LAYER_ESRI_SHAPE, true,
                           new mGraphicLayerEsriShape(fixture("shapes/polygons.shp"), shape));
  }
};

// Writes a list, reads it into a fresh one and compares them three ways: the entry data layer by
// layer, then the whole session text, then whether each contour really was built again. The last
// is needed because equal text shows only that the settings came back, not that the contours were
// computed.
TEST_F(LayerSession, EveryKindRoundTripsThroughItsDataFile) {
  graphicsLayerManager list;
  ASSERT_NO_FATAL_FAILURE(fill(list));
  const std::string text = session_text(list);
  // rfind with position 0 matches only at the start, so it works as a starts-with test. An entry
  // line holds the number, the kind, the drawable flag and the visible flag: "No.0 1 0 1" is a
  // surface layer, not drawable, shown.
  ASSERT_EQ(text.rfind("GraphicsLayerCount " + std::to_string(list.layers.size()) + "\nNo.0 1 0 1\n", 0), 0u)
      << text.substr(0, 200);

  graphicsLayerManager back;
  ASSERT_TRUE(read_into(back, text));
  ASSERT_EQ(back.layers.size(), list.layers.size());
  for (std::size_t i = 0; i < list.layers.size(); ++i) {
    SCOPED_TRACE(list.layers[i].kind);
    EXPECT_EQ(back.layers[i].kind, list.layers[i].kind);
    EXPECT_EQ(back.layers[i].visible, list.layers[i].visible);
    EXPECT_EQ(back.layers[i].drawable, list.layers[i].drawable);
    EXPECT_EQ(back.layers[i].layer->path, list.layers[i].layer->path);
  }
  // Display settings, contour entries and nested lists: the same text.
  EXPECT_EQ(session_text(back), text);

  // Contour-bearing layers have their contours built again, on themselves.
  for (std::size_t i = 0; i < list.layers.size(); ++i) {
    const auto* was = dynamic_cast<const mGraphicLayerContour*>(list.layers[i].layer);
    const auto* now = dynamic_cast<const mGraphicLayerContour*>(back.layers[i].layer);
    // Layers without contours fail the casts and are passed over, and charts are left out by kind.
    if (!was || !now || list.layers[i].kind == LAYER_SYNOPTIC_CHART) continue;
    // Only the presence of each contour is compared, not its lines. Contours that were not built
    // in the original have to be missing in the restored layer too.
    for (std::size_t k = 0; k < was->contours.size(); ++k)
      EXPECT_EQ(now->contours[k].contour != nullptr, was->contours[k].contour != nullptr)
          << "kind " << list.layers[i].kind << " contour " << k;
  }
  // The shapefile layer was added last and becomes the current one, while drawing goes to the
  // chart one position before it, although that chart is hidden.
  EXPECT_EQ(back.current_index, static_cast<int>(back.layers.size()) - 1);
  EXPECT_EQ(back.get_layer_type(back.drawing_index), LAYER_SYNOPTIC_CHART) << "the last chart, hidden or not";
}

// A copy of a fixture file in dir under `name`; its path.
std::string copy_of(const tvtest::TempDir& dir, const std::string& from, const std::string& name) {
  // The tests built on these copies rename files and put folders or pipes in their place. Working
  // on copies keeps the shared fixtures as other tests expect them.
  const std::string to = dir.file(name);
  EXPECT_TRUE(tvtest::write_file(to, tvtest::read_file(fixture(from)))) << to;
  return to;
}

// A small session of data files of its own, some of the kinds whose block
// comes after the data file is read and the two kinds never restored: a
// grid, a typhoon track, soundings, a wind profile, city forecasts, a model,
// stamps, a chart and a shapefile.
class SmallSession : public LayerSession {
 protected:
  void fill_small(graphicsLayerManager& list) {
    const std::string grid = copy_of(dir, "grid_layer/bump.txt", "grid.txt");
    auto* g = new mGraphicLayerGrid(grid, read_or_fail(read_datatype4, grid));
    // One contour on the first layer, so the contour entries of a block are part of the small
    // session too.
    ASSERT_TRUE(g->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
    list.add_graphic_layer(LAYER_GRID, true, g);
    const std::string track = copy_of(dir, "diamond_station/t7_track.txt", "track.txt");
    list.add_graphic_layer(LAYER_TYPHOON, true,
                           new mGraphicLayerTyphoon(track, read_or_fail(read_datatype7, track)));
    const std::string sounding = copy_of(dir, "diamond5/two_stations.txt", "sounding.txt");
    list.add_graphic_layer(LAYER_TLOGP, true,
                           new mGraphicLayerTlogp(sounding, read_or_fail(read_datatype5, sounding)));
    const std::string profile = copy_of(dir, "wind_profiler/three_heights.txt", "profile.txt");
    list.add_graphic_layer(
        LAYER_WIND_PROFILE, true,
        new mGraphicLayerWindProfile(profile, read_or_fail(read_windprofileradar, profile)));
    const std::string city = copy_of(dir, "diamond_station/t8_two.txt", "city.txt");
    list.add_graphic_layer(LAYER_CITYFORECAST, false,
                           new mGraphicLayerCityforecast(city, read_or_fail(read_datatype8, city)));
    const std::string model = copy_of(dir, "model_layer/model.grib2", "model.grib2");
    list.add_graphic_layer(LAYER_GRIB2, true, model_layer(LAYER_GRIB2, model));
    const std::string stamps = copy_of(dir, "diamond118/two_members.txt", "stamps.txt");
    list.add_graphic_layer(LAYER_STAMP, true,
                           new mGraphicLayerStamp(stamps, read_or_fail(read_datatype118, stamps)));
    const std::string chart = copy_of(dir, "diamond14/full.txt", "chart.txt");
    list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true,
                           new mGraphicSynopticChart(chart.c_str(), read_or_fail(read_datatype14, chart)));
    const std::string shape = copy_of(dir, "shapes/polygons.shp", "shape.shp");
    // A shapefile's index lies beside the main file under the same base name, so it is copied
    // along. Its path is not needed here, as the session names the .shp only.
    copy_of(dir, "shapes/polygons.shx", "shape.shx");
    list.add_graphic_layer(LAYER_ESRI_SHAPE, true, new mGraphicLayerEsriShape(shape));
  }
  // Holds for the kinds fill_small uses. The tests work out their expected lists with it, so a
  // kind that gains or loses its restore has to be changed here as well.
  static bool restorable(int kind) { return kind != LAYER_WIND_PROFILE && kind != LAYER_STAMP; }

  // A member and not a local of fill_small, because the data files are read a second time by the
  // restore, after fill_small has returned. They have to last as long as the test.
  tvtest::TempDir dir;
};

// Where each top-level entry of a session text begins, and its end.
std::vector<std::size_t> entry_offsets(const std::string& text) {
  std::istringstream in(text);
  long count = 0;
  std::vector<std::size_t> at;
  // An empty result stands for a text that does not read. Callers compare the size with the number
  // of layers plus one, so that case fails there.
  if (!read_layer_session_header(in, count)) return at;
  for (long i = 0; i < count; ++i) {
    // The next entry begins after the line end that closes this one.
    in >> std::ws;
    // Taken after the white space is skipped, so the offset points at the N of "No." and not at a
    // line end before it.
    at.push_back(static_cast<std::size_t>(in.tellg()));
    tagLayerSessionEntry e;
    if (!read_layer_session_entry(in, e)) return {};
  }
  // The end of the text closes the last entry, so n entries give n + 1 offsets, and entry i is the
  // text from at[i] up to at[i + 1], its closing line ends included.
  at.push_back(text.size());
  return at;
}

std::vector<int> kinds_of(const graphicsLayerManager& list) {
  std::vector<int> kinds;
  for (const tag_graphics_layer& e : list.layers) kinds.push_back(e.kind);
  return kinds;
}

// Every kind's row, walked with a layer of its kind: the entry written for
// it is read back whole by the row as an entry of that kind, restored (or,
// for the kinds never restored, passed over with nothing made) and written
// again as it was.
TEST_F(LayerSession, EveryKindsRowWritesReadsAndRestoresItsLayer) {
  graphicsLayerManager list;
  ASSERT_NO_FATAL_FAILURE(fill(list));
  // The kinds the session round trip leaves out: never restored, or found
  // only in a cross section's own list.
  list.add_graphic_layer(
      LAYER_WIND_PROFILE, true,
      new mGraphicLayerWindProfile(
          fixture("wind_profiler/three_heights.txt"),
          read_or_fail(read_windprofileradar, fixture("wind_profiler/three_heights.txt"))));
  list.add_graphic_layer(
      LAYER_STAMP, true,
      new mGraphicLayerStamp(fixture("diamond118/two_members.txt"),
                             read_or_fail(read_datatype118, fixture("diamond118/two_members.txt"))));
  list.add_graphic_layer(LAYER_GENERAL_GRID, true,
                         new mGraphicLayerGeneralGrid("section", tavrix_data24{}, nullptr));
  const std::string text = session_text(list);
  const std::vector<std::size_t> at = entry_offsets(text);
  // Also guards the indexing below: at[i + 1] exists for every layer i only when the offsets
  // number one more than the layers.
  ASSERT_EQ(at.size(), list.layers.size() + 1);

  // Goes by the table's rows and not by the list, so a kind newly added to the table fails at the
  // lookup below until a layer of that kind is added to the list here.
  for (const tagLayerKind* row : layer_kinds().rows()) {
    SCOPED_TRACE(row->kind);
    // Looks for the first layer of the row's kind. Where a kind has several layers the later ones
    // are not walked.
    std::size_t i = 0;
    while (i < list.layers.size() && list.layers[i].kind != row->kind) ++i;
    ASSERT_LT(i, list.layers.size()) << "no layer of the kind to walk";
    std::string one = text.substr(at[i], at[i + 1] - at[i]);
    std::istringstream in(one);
    tagLayerSessionEntry e;
    ASSERT_TRUE(read_layer_session_entry(in, e));
    EXPECT_EQ(e.kind, row->kind);
    // Skipping the closing white space must reach the end of the text. Characters left over would
    // be taken for the start of the next entry in a real session, and the restore would stop
    // there.
    EXPECT_TRUE((in >> std::ws).eof()) << "the row reads its whole block";

    graphicsLayerManager back;
    // Takes what the restore prints to the error output, so expected messages do not fill the test
    // log.
    tvtest::StderrCapture quiet;
    // The return value has to match the table: true for a row with a restore function, false for
    // one without, where nothing may be added to the list either.
    EXPECT_EQ(restore_layer_session_entry(back, e), row->restore != nullptr);
    if (!row->restore) {
      EXPECT_TRUE(back.layers.empty());
      continue;
    }
    ASSERT_EQ(back.layers.size(), 1u);
    EXPECT_EQ(back.layers[0].kind, row->kind);
    // The fresh list numbers its only entry 0, so the old number is replaced before the texts are
    // compared. For entry 12 the five characters "No.12" become "No.0", and the rest has to match
    // exactly.
    one.replace(0, ("No." + std::to_string(i)).size(), "No.0");
    EXPECT_EQ(session_text(back), "GraphicsLayerCount 1\n" + one);
  }
}

// Simulates a session file that ends too early. The header still announces every entry, so any
// text but the whole one has to fail the stream, and the layers read before the cut stay in the
// list.
TEST_F(SmallSession, AFileCutAtAnyEntryKeepsTheEntriesBeforeTheCut) {
  graphicsLayerManager list;
  ASSERT_NO_FATAL_FAILURE(fill_small(list));
  const std::string text = session_text(list);
  const std::vector<std::size_t> at = entry_offsets(text);
  ASSERT_EQ(at.size(), list.layers.size() + 1);
  std::vector<int> expected;
  // The last round, with k equal to the number of layers, takes the whole text and is the one that
  // must read well. Round 0 leaves only the header and expects no layers.
  for (std::size_t k = 0; k <= list.layers.size(); ++k) {
    // Cut at the entry's start and one character into it.
    for (std::size_t extra : {std::size_t(0), std::size_t(1)}) {
      // One character beyond the end gives the same text as the whole, so this round would only
      // repeat the one before.
      if (k == list.layers.size() && extra) continue;
      SCOPED_TRACE("entries " + std::to_string(k) + " +" + std::to_string(extra));
      graphicsLayerManager back;
      tvtest::StderrCapture quiet;
      EXPECT_EQ(read_into(back, text.substr(0, at[k] + extra)), k == list.layers.size());
      EXPECT_EQ(kinds_of(back), expected);
    }
    // Grows by entry k after the rounds that cut in front of it, so expected holds the restorable
    // kinds before the cut, in file order. Entries of the kinds never restored are read but add
    // nothing.
    if (k < list.layers.size() && restorable(list.layers[k].kind)) expected.push_back(list.layers[k].kind);
  }
}

// Each restorable file is taken away in turn, in three ways. A lost data file costs its own layer
// only: the entry's block is still read, so the stream stays good and the next entry is found.
TEST_F(SmallSession, AnEntryWhoseDataFileIsGoneIsPassedOverAndTheRestFollow) {
  graphicsLayerManager list;
  ASSERT_NO_FATAL_FAILURE(fill_small(list));
  const std::string text = session_text(list);
  // Gone, or a folder or a pipe a feed left in its place (never waited on).
  for (const std::string in_place : {"", "folder", "pipe"})
    for (std::size_t gone = 0; gone < list.layers.size(); ++gone) {
      const int kind = list.layers[gone].kind;
      if (!restorable(kind)) continue;
      SCOPED_TRACE(in_place + " " + std::to_string(kind));
      const std::string path = list.layers[gone].layer->path;
      // Moved aside and not deleted, so it can be moved back at the end of the round and the next
      // one starts with every other file in its place.
      ASSERT_EQ(std::rename(path.c_str(), (path + ".away").c_str()), 0);
      if (!in_place.empty()) {
        // Opening a pipe for reading normally blocks until a writer comes. A restore that opened
        // the path in the plain way would hang in the pipe rounds instead of failing a check.
        ASSERT_EQ(in_place == "folder" ? ::mkdir(path.c_str(), 0700) : ::mkfifo(path.c_str(), 0600), 0);
      }
      // Restored after a layer the list already holds, which keeps its own.
      graphicsLayerManager back;
      auto* first =
          new mGraphicLayerGrid("first", read_or_fail(read_datatype4, fixture("grid_layer/bump.txt")));
      ASSERT_TRUE(first->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
      // The contour's address is kept, so the check after the restore notices a contour that was
      // built anew even when it looks the same.
      const mGraphicContour* own = first->get_contour(1);
      back.add_graphic_layer(LAYER_GRID, true, first);
      {
        tvtest::StderrCapture quiet;
        // True is expected although one layer is missing, because the text itself is whole. The
        // stream fails for damaged text, not for a data file that cannot be read.
        EXPECT_TRUE(read_into(back, text));
      }
      std::vector<std::string> expected;
      for (std::size_t i = 0; i < list.layers.size(); ++i)
        if (i != gone && restorable(list.layers[i].kind)) expected.push_back(session_entries(list)[i]);
      // Counts from position 1, behind the layer that was in the list already.
      EXPECT_EQ(session_entries(back, 1), expected);
      EXPECT_EQ(back.layers[0].layer, first);
      EXPECT_EQ(first->contours.size(), 1u) << "contours are rebuilt on the restored layers only";
      EXPECT_EQ(first->get_contour(1), own);
      if (!in_place.empty()) {
        // remove takes away an empty folder as well as a pipe. It has to come before the rename,
        // since a file cannot be renamed onto a folder.
        ASSERT_EQ(::remove(path.c_str()), 0);
      }
      ASSERT_EQ(std::rename((path + ".away").c_str(), path.c_str()), 0);
    }
}

// The palette colours of restored contours, of a restored wind layer and
// of a model's restored sub-layer are held as in use, as a fresh start
// finds them: the next new contour takes a colour none of them has, and
// deleting the layers gives every one back.
TEST_F(LayerSession, RestoredColoursAreHeldAsInUse) {
  std::string text;
  {
    graphicsLayerManager list;
    auto* grid = new mGraphicLayerGrid(fixture("grid_layer/bump.txt"),
                                       read_or_fail(read_datatype4, fixture("grid_layer/bump.txt")));
    ASSERT_TRUE(grid->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
    list.add_graphic_layer(LAYER_GRID, true, grid);
    list.add_graphic_layer(
        LAYER_STREAM, true,
        new mGraphicLayerStream(fixture("diamond11/northward.txt"),
                                read_or_fail(read_datatype11, fixture("diamond11/northward.txt")), nullptr));
    list.add_graphic_layer(LAYER_NETCDF, true, model_layer(LAYER_NETCDF, fixture("netcdf/model.nc")));
    // One bit per palette index: the grid's contour holds 0, the wind layer 1 and the model's
    // sub-layer 2, and 1 + 2 + 4 = 7.
    EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0x7) << "indices 0, 1 and 2";
    // The text is taken before the layers are removed, since removing them both empties the list
    // and gives the colours back. The restore below then starts with no colour in use, as a new
    // process would.
    text = session_text(list);
    while (!list.layers.empty()) list.remove_layer(0, false);
  }
  ASSERT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
  // As a new run starts.
  mGraphicLayerContour::_contour_color_index = 0;
  {
    graphicsLayerManager list;
    {
      tvtest::StderrCapture quiet;
      ASSERT_TRUE(read_into(list, text));
    }
    ASSERT_EQ(list.layers.size(), 3u);
    // The indices are checked layer by layer, as the mask alone would not show two layers that had
    // swapped their colours.
    EXPECT_EQ(dynamic_cast<mGraphicLayerGrid*>(list.layers[0].layer)->contours.at(0).param.color_index, 0);
    EXPECT_EQ(dynamic_cast<mGraphicLayerStream*>(list.layers[1].layer)->param.color_index, 1);
    // The model's contours sit in its nested list, at position 2 of the outer one. A restore that
    // reserved colours only for the top level would miss index 2.
    const graphicsLayerManager* subs = list.nested(2);
    ASSERT_TRUE(subs && subs->layers.size() == 1u);
    EXPECT_EQ(dynamic_cast<mGraphicLayerContour*>(subs->layers[0].layer)->contours.at(0).param.color_index,
              2);
    EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0x7) << "the restored colours, and only they";
    // The running index was set back to 0 above, so an assignment that went by it alone would hand
    // out 0 again. It gets 3 only because the restored colours 0, 1 and 2 are marked as in use.
    const int next = mGraphicLayerContour::assign_contour_color();
    EXPECT_EQ(next, 3) << "a new contour takes a free colour";
    // Given back by hand, as no layer owns this colour. Otherwise its bit, 8, would still be set
    // in the last check.
    mGraphicLayerContour::release_contour_color(next);
    while (!list.layers.empty()) list.remove_layer(0, false);
  }
  EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0) << "every colour given back";
}

// Each row puts one odd entry between two sound typhoon tracks. Where the entry can be read to its
// end it is passed over and the second track follows; where it cannot, the start of the next entry
// is unknown, so the restore stops and keeps what it has.
TEST_F(LayerSession, DamagedEntriesStopTheRestoreThereAndPassOverKindsWithoutOne) {
  const std::string track = fixture("diamond_station/t7_track.txt");
  // Builds a typhoon entry: the entry line, the path line and the display words, the first of
  // which is read into param.show.
  const auto entry = [&](int i, const std::string& words) {
    return "No." + std::to_string(i) + " 7 0 1\n" + track + "\n" + words + "\n";
  };
  // The two tracks differ in that first word, 1 here and 2 in the last one, so the values found
  // afterwards tell which of them came back: {1, 2} means the middle entry was passed over, {1}
  // that the restore stopped at it.
  const std::string first = entry(0, "1 4278190335 4278190335 4278190335 4288169991 4294901760");
  const std::string last = entry(2, "2 4278190335 4278190335 4278190335 4288169991 4294901760");
  // The cases as a table. middle is the raw text of the second entry and has to bring its own line
  // ends, as it is joined to its neighbours as it stands.
  struct row {
    const char* name;
    std::string middle;
    std::vector<unsigned> shows;  // of the tracks restored
    // Whether the stream stays good. It goes with shows: rows that restore both tracks read well,
    // rows that stop after the first fail.
    bool good;
  } rows[] = {
      {"a wind profile is passed over",
       "No.1 110 0 1\n" + fixture("wind_profiler/three_heights.txt") + "\n",
       {1, 2},
       true},
      {"stamps are passed over",
       "No.1 118 0 1\n" + fixture("diamond118/two_members.txt") + "\n",
       {1, 2},
       true},
      {"an unknown kind is passed over", "No.1 999 0 1\n0\n", {1, 2}, true},
      {"a chart without a temporary file", "No.1 14 1 1\n0\nContourCount 0\n\n", {1, 2}, true},
      {"a grid whose file is gone", "No.1 4 0 1\n/nonexistent/grid.txt\nContourCount 0\n", {1, 2}, true},
      {"contours beyond the cap",
       "No.1 4 0 1\n" + fixture("grid_layer/bump.txt") + "\nContourCount 99999999\n",
       {1},
       false},
      {"level values beyond the cap",
       "No.1 4 0 1\n" + fixture("grid_layer/bump.txt") +
           "\nContourCount 1\n1 1 1\n0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 4000000 1 2 3\n0 0 2 0 0 0 1\n",
       {1},
       false},
      {"channels beyond the cap",
       "No.1 104 0 1\n" + fixture("hdf4/layer_swath.hdf") + "\n100000 0 0\n0 0\n",
       {1},
       false},
      {"sub-layers beyond the cap",
       "No.1 107 0 1\n" + fixture("model_layer/model.grib2") +
           "\nGraphicsLayerCount 100000000\nNo.0 4 0 1\n1\nContourCount 0\n",
       {1},
       false},
      {"a cross section on the globe",
       "No.1 18 1 1\n0\nCrossSectionGeometry 1 linesegment 170 102 22 114 30 4294901760 4 0\n"
       "300 850 -1 -1\n107\nGraphicsLayerCount 0\n",
       {1, 2},
       true},
      // The line is drawn in pieces of under a third of a turn: a damaged
      // longitude of 1e10 would make 83 million of them (a gigabyte and
      // twenty seconds at the restore), and each of its redraws the same.
      {"a cross-section line off the globe",
       "No.1 18 1 1\n0\nCrossSectionGeometry 1 linesegment 170 102 22 1e7 30 4294901760 4 0\n"
       "300 850 -1 -1\n107\nGraphicsLayerCount 0\n",
       {1},
       false},
      {"display words that do not read", entry(1, "25 red"), {1}, false},
      {"a sounding block cut short",
       "No.1 5 0 1\n" + fixture("diamond5/two_stations.txt") + "\n1 2 3 4\n",
       {1},
       false},
      {"an entry line without its number", "1 7 0 1\n" + track + "\n25 0 0 0 0 0\n", {1}, false},
      {"words after the entry line", "No.1 7 0 1 and more\n" + track + "\n25 0 0 0 0 0\n", {1}, false},
      {"an empty path line", "No.1 7 0 1\n\n25 0 0 0 0 0\n", {1}, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    graphicsLayerManager back;
    tvtest::StderrCapture quiet;
    EXPECT_EQ(read_into(back, "GraphicsLayerCount 3\n" + first + r.middle + last), r.good);
    std::vector<unsigned> shows;
    // Only tracks are collected, so layers that a middle entry may have added do not disturb the
    // comparison.
    for (const tag_graphics_layer& e : back.layers)
      if (auto* t = dynamic_cast<mGraphicLayerTyphoon*>(e.layer)) shows.push_back(t->param.show);
    EXPECT_EQ(shows, r.shows);
  }
  // A header that announces more than the cap, or none, restores nothing.
  for (const std::string& text : {"GraphicsLayerCount 99999999\n" + first, std::string(),
                                  "GraphicsLayerCount 0\n" + first, "LayerCount 1\n" + first}) {
    graphicsLayerManager back;
    // The result is not looked at, because these texts need not agree on it: a count of 0 is a
    // different case from a header that does not read. What they share is an empty list.
    read_into(back, text);
    EXPECT_TRUE(back.layers.empty()) << text.substr(0, 30);
  }
}

// A multichannel file that has since gained channels (the block names
// fewer than it holds): the channels the block names take its palettes, the
// others keep the layer's own entries, one per channel, so that each can be
// chosen and drawn.
TEST_F(LayerSession, AMultichannelImageOfMoreChannelsThanItsBlockKeepsAnEntryPerChannel) {
  const std::string path = fixture("gpf/layer_lambert.gpf");
  // A layer made straight from the file shows which entries the channels have when no session
  // names them. These are the expected values for the channels the block leaves out.
  const mGraphicLayerMultichannelNephogramGPF fresh(path, read_or_fail(read_gpf, path));
  // With a single channel the block would name them all, and the loop at the end would check
  // nothing.
  ASSERT_GE(fresh.images.size(), 2u);
  ASSERT_EQ(fresh.param.channels.size(), fresh.images.size());
  graphicsLayerManager back;
  // The block of a multichannel image gives the number of channels, a pair of values per channel
  // and the current channel: here one channel with 2 and 4, then channel 0 as the current one.
  ASSERT_TRUE(read_into(back, "GraphicsLayerCount 1\nNo.0 102 0 1\n" + path + "\n1 2 4\n0\n"));
  ASSERT_EQ(back.layers.size(), 1u);
  auto* gpf = dynamic_cast<mGraphicLayerMultichannelNephogramGPF*>(back.layers[0].layer);
  ASSERT_NE(gpf, nullptr);
  ASSERT_EQ(gpf->param.channels.size(), gpf->images.size());
  EXPECT_EQ(gpf->param.channels[0], (tagGraphicNephogramParam{2, 4}));
  for (std::size_t c = 1; c < gpf->images.size(); ++c)
    EXPECT_EQ(gpf->param.channels[c], fresh.param.channels[c]);
}

// An HDF4 file of more data sets than a GPF or HDF5 file has channels (a
// swath product with hundreds of fields), written by the HDF4 library: its
// layer comes back with a palette per data set, and the layer after it too.
TEST_F(LayerSession, AnHdfFileOfHundredsOfDataSetsComesBackWithItsPalettes) {
  tvtest::TempDir dir;
  const std::string path = dir.file("fields.hdf");
  constexpr int kSets = 300;
  {
    const int32 sd = SDstart(path.c_str(), DFACC_CREATE);
    ASSERT_NE(sd, FAIL);
    // The lambda returns nothing, so ASSERT may be used in it, but it leaves only the lambda and
    // not the test. A data set that could not be made shows up again in the channel count below.
    const auto put = [sd](const std::string& name, int32 type, const void* values) {
      // Each data set is one row of two values. The null stride writes them one after another, and
      // dims serves as the extent as well, so the whole set is filled.
      int32 dims[2] = {1, 2}, start[2] = {0, 0};
      const int32 set = SDcreate(sd, name.c_str(), type, 2, dims);
      ASSERT_NE(set, FAIL);
      EXPECT_NE(SDwritedata(set, start, nullptr, dims, const_cast<void*>(values)), FAIL);
      // Every data set is released before SDend closes the file, as the HDF4 library requires for
      // the file to be written out completely.
      SDendaccess(set);
    };
    const uint8 counts[2] = {1, 2};
    for (int k = 0; k < kSets; ++k) put("band" + std::to_string(k), DFNT_UINT8, counts);
    const float32 lon[2] = {10, 11}, lat[2] = {40, 40};
    put("longitude", DFNT_FLOAT32, lon);
    put("latitude", DFNT_FLOAT32, lat);
    SDend(sd);
  }
  graphicsLayerManager list;
  list.layout = nullptr;
  auto* hdf = new mGraphicLayerMultichannelNephogramHDF(path, read_or_fail(read_hdf4, path));
  // The layer keeps an entry per data set, the coordinates included: 300 bands, longitude and
  // latitude make 302.
  ASSERT_EQ(hdf->param.channels.size(), size_t(kSets + 2));
  tagGraphicMultichannelNephogramParam chosen = hdf->param;
  // The last band, index 299, gets the palette and becomes the current channel, so a restore that
  // kept only the first part of the entries would lose both.
  chosen.channels[kSets - 1] = {2, 3};
  chosen.current = kSets - 1;
  hdf->set_param(chosen);
  list.add_graphic_layer(104, true, hdf);
  // A second layer behind the long block. If the block were read short, its remaining words would
  // be taken for this entry and the radar image would be lost.
  list.add_graphic_layer(100, true,
                         new mGraphicLayerRadar(fixture("radar/layer_mosaic.bin"),
                                                read_or_fail(read_radarmosaic, fixture("radar/layer_mosaic.bin"))));

  graphicsLayerManager back;
  tvtest::StderrCapture quiet;
  EXPECT_TRUE(read_into(back, session_text(list)));
  ASSERT_EQ(session_entries(back), session_entries(list));
  auto* restored = dynamic_cast<mGraphicLayerMultichannelNephogramHDF*>(back.layers[0].layer);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->param.channels, chosen.channels);
  EXPECT_EQ(restored->param.current, kSets - 1);
}

TEST_F(LayerSession, PathsAreWholeLinesWithBlanksAndBeyondTwoHundredAndFiftyNineCharacters) {
  tvtest::TempDir dir;
  // Two blanks in a row and one at the end of the name: reading the path word by word, or trimming
  // it, would give another path.
  std::string folder = dir.file("a folder with  blanks ");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The length comes from three nested folders of 100 characters each, since a single name is
  // usually limited to 255 characters. With their slashes they add 303 characters to the path.
  for (int depth = 0; depth < 3; ++depth) {
    folder += "/" + std::string(100, char('a' + depth));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  }
  const std::string path = folder + "/the track.txt";
  ASSERT_GT(path.size(), 300u);
  ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(fixture("diamond_station/t7_track.txt"))));
  graphicsLayerManager list;
  list.add_graphic_layer(LAYER_TYPHOON, true,
                         new mGraphicLayerTyphoon(path, read_or_fail(read_datatype7, path)));
  // The same file once more, but hidden, so the second entry can be told from the first after the
  // restore. It also shows that reading went on in the right place after a long path.
  list.add_graphic_layer(LAYER_TYPHOON, false,
                         new mGraphicLayerTyphoon(path, read_or_fail(read_datatype7, path)));
  // A path that holds a line end cannot be read back: it is left out.
  list.add_graphic_layer(LAYER_TYPHOON, true, new mGraphicLayerTyphoon("two\nlines", tavrix_data7()));
  const std::string text = session_text(list);
  // The list holds three layers but the header says 2: the count is of the entries written, not of
  // the layers held. A header of 3 would make the reader look for an entry that is not there.
  EXPECT_EQ(text.rfind("GraphicsLayerCount 2\nNo.0 7 0 1\n" + path + "\n", 0), 0u);
  graphicsLayerManager back;
  ASSERT_TRUE(read_into(back, text));
  ASSERT_EQ(back.layers.size(), 2u);
  EXPECT_EQ(back.layers[1].layer->path, path);
  EXPECT_FALSE(back.layers[1].visible);
}

// A file name that ends in a carriage return would read back as the name
// without it (line ends of either kind are read), which may be another
// file: such an entry is left out, and the rest of the list is written.
TEST_F(LayerSession, APathEndingInACarriageReturnIsNeverReadBackAsAnotherFile) {
  tvtest::TempDir dir;
  const std::string track = tvtest::read_file(fixture("diamond_station/t7_track.txt"));
  const std::string plain = dir.file("track.txt");
  // Both names exist on disk, so reading the odd one back without its last character would succeed
  // quietly with the wrong file. Nothing but the text and the visible flag could show it.
  const std::string odd = plain + "\r";
  ASSERT_TRUE(tvtest::write_file(plain, track));
  ASSERT_TRUE(tvtest::write_file(odd, track));
  graphicsLayerManager list;
  list.add_graphic_layer(LAYER_TYPHOON, true,
                         new mGraphicLayerTyphoon(odd, read_or_fail(read_datatype7, odd)));
  // Hidden, while the odd one is shown, so the flag tells which was written: the expected line
  // ends in 0, and the odd entry would have given "No.0 7 0 1".
  list.add_graphic_layer(LAYER_TYPHOON, false,
                         new mGraphicLayerTyphoon(plain, read_or_fail(read_datatype7, plain)));
  const std::string text = session_text(list);
  EXPECT_EQ(text.rfind("GraphicsLayerCount 1\nNo.0 7 0 0\n" + plain + "\n", 0), 0u) << text.substr(0, 120);
  graphicsLayerManager back;
  ASSERT_TRUE(read_into(back, text));
  ASSERT_EQ(back.layers.size(), 1u);
  EXPECT_EQ(back.layers[0].layer->path, plain);
  EXPECT_FALSE(back.layers[0].visible);
}

// The first half checks which entries are written and how they are numbered, the second pins the
// line layout of a grid entry.
TEST_F(LayerSession, TheWriterLeavesOutRemovedEntriesAndNumbersWhatItWrites) {
  graphicsLayerManager list;
  const std::string track = fixture("diamond_station/t7_track.txt");
  for (int i = 0; i < 3; ++i)
    list.add_graphic_layer(LAYER_TYPHOON, true,
                           new mGraphicLayerTyphoon(track, read_or_fail(read_datatype7, track)));
  list.remove_layer(1, true);  // a zombie entry until the list is swept
  // An entry whose layer is not of its kind's class would not read back.
  list.add_graphic_layer(LAYER_SYNOPTIC_CHART, true, new mGraphicLayerTyphoon(track, tavrix_data7()));
  const std::string text = session_text(list);
  // Of the four entries, the one marked as removed and the one of the wrong class are left out.
  // The layers at positions 0 and 2 become No.0 and No.1, so the numbers have no gap and agree
  // with the count.
  EXPECT_EQ(text.rfind("GraphicsLayerCount 2\nNo.0 7 0 1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nNo.1 7 0 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("No.2"), std::string::npos) << text;

  // One grid with one contour: the header, the entry line, the path, the
  // contour count, the entry's three integers and its three records.
  graphicsLayerManager one;
  const std::string path = fixture("grid_layer/bump.txt");
  auto* grid = new mGraphicLayerGrid(path, read_or_fail(read_datatype4, path));
  ASSERT_TRUE(grid->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param()));
  one.add_graphic_layer(LAYER_GRID, true, grid);
  std::istringstream lines(session_text(one));
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  // The header, the entry line, the path, the contour count and the three integers take a line
  // each, and the records three more, which makes 8. The records are only counted here, not
  // compared.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0], "GraphicsLayerCount 1");
  EXPECT_EQ(got[1], "No.0 4 0 1");
  EXPECT_EQ(got[2], path);
  EXPECT_EQ(got[3], "ContourCount 1");
  EXPECT_EQ(got[4], "1 1 1");
}

// Moves the file's times into the past by that many seconds. Files made within one test may have
// nearly the same time, so a shift of 100 seconds settles which is older. It uses ASSERT, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE.
void age(const std::string& path, int seconds) {
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
  const timespec times[2] = {{st.st_mtim.tv_sec - seconds, 0}, {st.st_mtim.tv_sec - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// lstat looks at the name itself and does not follow it, so a link counts as existing whatever
// becomes of its target.
bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The search goes on behind the inserted text. Starting again at the same place would never end
// when the new text contains the old one.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Each row edits a chart, writes the session, and then arranges the files as a crash could have
// left them. The temporary file is used only if it is a regular file in the private directory and
// not older than a save; otherwise the chart comes from its data file, if it has one.
TEST_F(LayerSession, ChartsComeBackFromTheNewerOfTheirDataFileAndTheirTemporaryFile) {
  // How the chart's data file stands to its temporary file: not there from the start, older,
  // newer, or deleted after the session was written.
  enum class data { never_saved, older, newer, gone };
  // Where the session says the temporary file is: where the chart itself put it, moved to another
  // directory, or reached through a link inside the private one.
  enum class tmp { own, outside, link };
  struct row {
    const char* name;
    data file;
    tmp place;
    // What is expected: whether there is a chart at all, whether it holds the element added after
    // the save, and whether it counts as having unsaved changes.
    bool restored, edited, modified;
  } rows[] = {
      {"a chart never saved comes back unnamed", data::never_saved, tmp::own, true, true, true},
      {"edits after the last save", data::older, tmp::own, true, true, true},
      {"a data file that is gone", data::gone, tmp::own, true, true, true},
      {"a save after the last edits", data::newer, tmp::own, true, false, false},
      {"a temporary file outside the private directory", data::older, tmp::outside, true, false, false},
      {"a link in the private directory", data::older, tmp::link, true, false, false},
      {"a chart never saved with its temporary file elsewhere", data::never_saved, tmp::outside, false, false,
       false},
  };
  const std::string private_dir = private_state_directory();
  ASSERT_FALSE(private_dir.empty());
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::TempDir dir;
    tvtest::StderrCapture quiet;
    graphicsLayerManager list;
    std::string data_path;
    if (r.file != data::never_saved) {
      data_path = copy_of(dir, "diamond14/full.txt", "chart.txt");
      list.add_graphic_layer(
          LAYER_SYNOPTIC_CHART, true,
          new mGraphicSynopticChart(data_path.c_str(), read_or_fail(read_datatype14, data_path)));
    }
    auto* chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
    // A row without a data file has no chart yet at this point, hence the null check and the count
    // of 0. Adding the element makes the chart, so the pointer is fetched again afterwards.
    const std::size_t saved = chart ? chart->getChildren().size() : 0;
    ASSERT_NE(list.add_graphic_element(101, 110, 30), nullptr);
    chart = dynamic_cast<mGraphicSynopticChart*>(list.get_drawing_graphics());
    ASSERT_NE(chart, nullptr);
    // After this the chart has its temporary file and its name in tmp_filename. It has to come
    // before the session text is taken, as the text carries that name.
    ASSERT_EQ(chart->synchronize_data(nullptr), 1);
    std::string text = session_text(list);
    // The crash: the temporary file stays where its chart left it.
    std::string temporary = chart->tmp_filename;
    // With the name cleared, the first chart no longer claims the file. It stays alive for the
    // rest of the round and would otherwise share the file with the restored chart.
    chart->tmp_filename.clear();
    ASSERT_NE(text.find("\n" + temporary + "\n"), std::string::npos);
    EXPECT_EQ(text.rfind("GraphicsLayerCount 1\nNo.0 14 1 1\n0\n", 0) == 0, r.file == data::never_saved)
        << "a chart never saved has its id for a path";
    // Only these two cases need an age, since only they have both files to compare. The one meant
    // to be older is moved back by 100 seconds.
    if (r.file == data::older) {
      ASSERT_NO_FATAL_FAILURE(age(data_path, 100));
    } else if (r.file == data::newer) {
      ASSERT_NO_FATAL_FAILURE(age(temporary, 100));
    }
    if (r.file == data::gone) {
      ASSERT_EQ(std::remove(data_path.c_str()), 0);
    }
    if (r.place == tmp::outside) {
      const std::string elsewhere = dir.file("m14_2024031512_0123456789abcdef.tmp");
      ASSERT_EQ(std::rename(temporary.c_str(), elsewhere.c_str()), 0);
      // The session text has to name the new place as well, or the restore would just find the
      // file missing instead of turning it down for where it lies.
      replace_all(text, temporary, elsewhere);
      temporary = elsewhere;
    } else if (r.place == tmp::link) {
      // The link lies in the right directory and leads to a genuine temporary file, so being a
      // link is all that can rule it out. The directory string ends in its own separator, as the
      // name is simply joined to it.
      const std::string link = private_dir + "m14_2024031512_fedcba9876543210.tmp";
      ASSERT_EQ(symlink(temporary.c_str(), link.c_str()), 0);
      replace_all(text, temporary, link);
      temporary = link;
    }

    {
      // The block ends the life of the restored list before the check below it, since a chart
      // removes its temporary file only when it is destroyed.
      graphicsLayerManager back;
      EXPECT_TRUE(read_into(back, text));
      ASSERT_EQ(back.layers.size(), r.restored ? 1u : 0u);
      if (!r.restored) continue;
      auto* again = dynamic_cast<mGraphicSynopticChart*>(back.get_drawing_graphics());
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again->path, data_path);
      // The chart held saved elements when it was last saved and one was added after that, so the
      // count tells which of the two files was read.
      EXPECT_EQ(again->getChildren().size(), r.edited ? saved + 1 : saved);
      EXPECT_EQ(again->modified, r.modified);
      EXPECT_EQ(again->tmp_filename == temporary, r.place == tmp::own)
          << "only a chart temporary is taken over";
    }
    // The chart that took its temporary file over removes it when it goes;
    // a file it did not take stays.
    EXPECT_EQ(exists(temporary), r.place != tmp::own);
    // The link was made in the private directory, which the test's own temporary directory does
    // not clean up.
    if (r.place == tmp::link) std::remove(temporary.c_str());
  }
}

// A list of grids whose text differs as they are shown or hidden.
void fill_grids(graphicsLayerManager& list, int n) {
  const std::string path = fixture("grid_layer/bump.txt");
  // Read once and used for all the layers, so a long list costs only one read of the file.
  const tavrix_data4 grid = read_or_fail(read_datatype4, path);
  for (int i = 0; i < n; ++i) {
    auto* g = new mGraphicLayerGrid(path, grid);
    g->ComputeIsoline(1, obj_analysis_param{}, unset_isoline_param());
    list.add_graphic_layer(LAYER_GRID, true, g);
  }
}

// Changes the last number of every entry line, "No.0 4 0 1" against "No.0 4 0 0". The two texts
// have the same length but differ in each entry, so a mixture of them matches neither.
void show_all(graphicsLayerManager& list, bool shown) {
  for (tag_graphics_layer& e : list.layers) e.visible = shown;
}

// Two managers are given the same path. The first one owns the file from its first write until its
// end, and the second has to leave it alone in every call it makes.
TEST_F(LayerSession, OneInstanceOwnsTheFileWritesItPrivatelyAndRemovesItAtANormalEnd) {
  tvtest::TempDir dir;
  const std::string path = dir.file("tvperf.log");
  graphicsLayerManager list;
  fill_grids(list, 2);
  {
    performanceManager first(path);
    // Logging without a list is no error: it returns 0 and makes no file.
    EXPECT_EQ(first.LogSession(), 0);
    EXPECT_FALSE(exists(path)) << "no list attached yet";
    first.attach(&list);
    EXPECT_FALSE(first.DetectLastSessionStatus());
    first.LogSession();
    EXPECT_EQ(tvtest::read_file(path), session_text(list));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Read and write for the owner and nothing for others, whatever the rest of the process uses,
    // as the file holds the paths of the user's data.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(first.DetectLastSessionStatus()) << "the file it wrote itself is no crash file";

    // A second instance started meanwhile neither offers the live session
    // nor writes over it, and leaves it when it ends.
    graphicsLayerManager other;
    {
      performanceManager second(path);
      second.attach(&other);
      EXPECT_FALSE(second.DetectLastSessionStatus());
      fill_grids(other, 1);
      second.LogSession();
      // A restore by the second instance would add the two grids of the live session, giving 3
      // layers instead of the 1 it has.
      second.RestoreSession();
      EXPECT_EQ(other.layers.size(), 1u);
    }
    // Checked after the second manager is destroyed, so it covers its destructor as well as its
    // calls.
    EXPECT_EQ(tvtest::read_file(path), session_text(list));
  }
  EXPECT_FALSE(exists(path)) << "a normal end removes the file";
}

// The order of calls at a start after a crash: detect, mark the question as pending, restore or
// not, clear the mark. Logging leaves the old file alone until the mark is cleared, and only then
// writes the new session.
TEST_F(LayerSession, AfterACrashTheFileIsOfferedAndKeptUntilTheQuestionIsAnswered) {
  tvtest::TempDir dir;
  const std::string path = dir.file("tvperf.log");
  graphicsLayerManager list;
  fill_grids(list, 2);
  list.layers[1].visible = false;
  const std::string crashed = session_text(list);
  // Written directly and not by a manager, so the file has no living owner, which is the state a
  // crash leaves.
  ASSERT_TRUE(tvtest::write_file(path, crashed));

  // An instance that did not offer the file never writes over it.
  {
    graphicsLayerManager other;
    performanceManager late(path);
    late.attach(&other);
    // This instance has not called DetectLastSessionStatus, so it has no claim to the file it
    // finds. It neither writes it nor removes it when it ends.
    late.LogSession();
    EXPECT_EQ(tvtest::read_file(path), crashed);
  }
  EXPECT_EQ(tvtest::read_file(path), crashed);

  graphicsLayerManager restored;
  performanceManager next(path);
  next.attach(&restored);
  ASSERT_TRUE(next.DetectLastSessionStatus());
  next.set_restore_pending(true);
  next.LogSession();  // the timer while the question is asked
  EXPECT_EQ(tvtest::read_file(path), crashed);
  next.RestoreSession();
  next.set_restore_pending(false);
  ASSERT_EQ(restored.layers.size(), 2u);
  EXPECT_FALSE(restored.layers[1].visible);
  // Makes the list differ from the crashed session. Without this the file would look the same
  // whether or not the last LogSession had written it.
  restored.remove_layer(0, false);
  next.LogSession();
  EXPECT_EQ(tvtest::read_file(path), session_text(restored));

  // A question never answered (a window that stays hidden) leaves the file.
  {
    performanceManager unanswered(dir.file("other.log"));
    // The file is made after the manager, which is enough, as the manager looks for it when
    // DetectLastSessionStatus is called.
    ASSERT_TRUE(tvtest::write_file(unanswered.path(), crashed));
    unanswered.attach(&restored);
    ASSERT_TRUE(unanswered.DetectLastSessionStatus());
    // The mark is still set when the manager goes, and that is what keeps its destructor from
    // removing the file as at a normal end.
    unanswered.set_restore_pending(true);
  }
  EXPECT_EQ(tvtest::read_file(dir.file("other.log")), crashed);
}

// A child process logs two sessions by turns and is killed at a random moment, 100 times over.
// After each kill the file must equal one of the two texts exactly.
TEST_F(LayerSession, AProcessKilledWhileItLogsLeavesTheOldOrTheNewSessionWhole) {
  tvtest::TempDir dir;
  const std::string path = dir.file("tvperf.log");
  graphicsLayerManager list;
  // Many layers make the text long, so a kill has a fair chance of landing inside a write.
  fill_grids(list, 40);
  const std::string shown = session_text(list);
  show_all(list, false);
  const std::string hidden = session_text(list);
  // A fixed seed gives the same delays in each run of the test, although the moment the kill takes
  // effect still depends on the machine.
  std::mt19937 random(28);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  int cut_short = 0;
  for (int run = 0; run < 100; ++run) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Output still waiting in the buffers would be copied into the child and could be written
    // twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Started after the crash of the one before (its file offered and
      // declined), it logs the two sessions by turns until it is killed.
      close(ready[0]);
      // The child works on its own copy of the list after the fork, so its changes to the visible
      // flags do not reach the parent or the next run.
      performanceManager logger(path);
      logger.attach(&list);
      // The first run finds no file, and each later one finds what the killed child before it
      // left. _exit ends the child without running the test program's own exit code a second time.
      if (logger.DetectLastSessionStatus() != (run > 0)) _exit(1);
      // Runs begin with the shown and the hidden session by turns, so a quick kill does not leave
      // the same text each time.
      bool shown_now = run % 2 == 0;
      show_all(list, shown_now);
      logger.LogSession();
      // The byte says that one session has been written completely, so from here on the file must
      // exist and hold a whole text. Without it an early kill in the first run could find no file
      // at all.
      if (write(ready[1], "r", 1) != 1) _exit(1);
      for (;;) {
        shown_now = !shown_now;
        show_all(list, shown_now);
        logger.LogSession();
      }
    }
    // The parent closes its writing end, or the read below would wait for ever if the child left
    // early: the end of a pipe is reported only when no writer is left.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // Up to 3 milliseconds, so the kills fall in different stages of the child's loop.
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that ended by itself has not been killed while logging, so it fails the run.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = tvtest::read_file(path);
    ASSERT_TRUE(text == shown || text == hidden) << "run " << run << ": " << text.size() << " bytes";
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      if (f.path().filename().string().rfind(".tvperf.log.", 0) == 0) {
        // A leftover file with this prefix is a session whose writing was cut short beside the
        // real file. It is counted and then removed, so each is counted in one run only.
        ++cut_short;
        std::filesystem::remove(f.path());
      }
  }
  // Shows that the test did its work: if every kill had fallen between two writes, whole files
  // would prove nothing.
  EXPECT_GT(cut_short, 0) << "no kill came while a session was being written";
}

// A session of every kind written by this version reads whole, entry by
// entry, without its data files.
TEST(LayerSessionFile, ThisVersionsFilesReadWhole) {
  // The text is a stored fixture, so a change to the format that can no longer read earlier files
  // shows up here, even when writer and reader still agree with each other.
  std::istringstream in(tvtest::read_file(fixture("layer_session/every_kind.txt")));
  long count = 0;
  ASSERT_TRUE(read_layer_session_header(in, count));
  std::vector<int> kinds;
  for (long i = 0; i < count; ++i) {
    tagLayerSessionEntry e;
    // ASSERT, because after one entry that does not read the position in the text is lost and each
    // later one would fail with it.
    ASSERT_TRUE(read_layer_session_entry(in, e)) << "entry " << i;
    kinds.push_back(e.kind);
  }
  // The order is the one in which fill adds its layers: the cross section (18), the chart (14) and
  // the shapefile (111) follow the images and models.
  EXPECT_EQ(kinds, (std::vector<int>{1,   2,   3,   4,   5,   7,   8,   11,  13, 17, 100,
                                     101, 102, 103, 104, 105, 106, 107, 108, 18, 14, 111}));
  // Reading a word skips white space, so it fails only if nothing but line ends follows the last
  // entry. A word found here would mean that a block was read too short.
  std::string rest;
  EXPECT_FALSE(in >> rest) << rest;
}

}  // namespace
