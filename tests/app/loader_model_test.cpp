// The model and wind-grid loaders: GRIB (edition 1, else 2), NetCDF and
// GrADS files become universal-model layers with their first sub-layers,
// replace the current model layer with the same sub-layers, and refuse what
// they cannot take; type-11 files become wind layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "layers/mgraphic_layer_grid.h"
#include "layers/mgraphic_layer_preprojected_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "render/map_projection.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

class ModelLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    init_global_vars();
    saved = proj_param;
    proj_param = {PROJ_LAMBERT, 110.0f, 30.0f, 120};
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(get_proj_handle(0.25f));
  }
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }
  static mGraphicLayerUniversalModel* model_at(int i) {
    return dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[static_cast<std::size_t>(i)].layer);
  }
  // The elements of the current model layer as "name/level type".
  static std::set<std::string> elements(const mGraphicLayerUniversalModel& m) {
    std::set<std::string> out;
    for (const tagUniversalModelElement& e : m.model.elements)
      out.insert(std::string(e.name) + "/" + std::to_string(e.levelType));
    return out;
  }
  tavrixproj_param saved;
};

TEST_F(ModelLoader, ModelFilesOpenAsModelLayersWithTheirFirstSubLayers) {
  tvtest::TempDir dir;
  const std::string grib2_named_grib = dir.file("gfs.grib");
  ASSERT_TRUE(
      tvtest::write_file(grib2_named_grib, tvtest::read_file(tvtest::fixture("model_layer/model.grib2"))));
  const std::string grib1_named_grib = dir.file("hgt.grib");
  ASSERT_TRUE(
      tvtest::write_file(grib1_named_grib, tvtest::read_file(tvtest::fixture("grib1/hgt_runs.grib1"))));
  struct row {
    const char* name;
    std::string path;
    int kind;
    std::size_t sublayers;
    const char* first;  // name of the first sub-layer's element
  } rows[] = {
      {"GRIB2", tvtest::fixture("model_layer/model.grib2"), 107, 1, "HGT"},
      {"GRIB2 read after GRIB1 refused it", grib2_named_grib, 107, 1, "HGT"},
      {"GRIB1", grib1_named_grib, 106, 1, "HGT"},
      {"NetCDF", tvtest::fixture("netcdf/model.nc"), 105, 1, "t"},
      {"GrADS with height, wind and humidity", tvtest::fixture("model_layer/interest.ctl"), 108, 3, "Z"},
      {"GrADS without them: its first element", tvtest::fixture("grads/ens.ctl"), 108, 1, "u"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(r.path.c_str(), true));
    const int at = gl_man.current_index;
    EXPECT_EQ(gl_man.layers[at].kind, r.kind);
    mGraphicLayerUniversalModel* m = model_at(at);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->filename(), r.path);
    EXPECT_EQ(m->layout, &gMainWindowLayoutMan);
    ASSERT_EQ(m->sublayers.layers.size(), r.sublayers);
    int id, lt, t, k;
    m->model.InterpretCommonIndex(static_cast<int>(m->sublayers.layers[0].layer->id), id, lt, t, k);
    EXPECT_STREQ(m->model.FindModelElement(id, lt)->name, r.first);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(m->sublayers.layers[0].layer->layout, &gMainWindowLayoutMan);
  }
  // The GrADS interest: 500 hPa height, 500 hPa wind, 850 hPa humidity.
  mGraphicLayerUniversalModel& grads = *model_at(4);
  EXPECT_EQ(grads.sublayers.layers[1].kind, 11);
  EXPECT_STREQ(grads.sublayers.layers[2].layer->name().c_str(),
               grads.model.FindGridField(static_cast<int>(grads.sublayers.layers[2].layer->id))->desc);

  // The reader's elements and the fields derived from them.
  const std::set<std::string> got = elements(*model_at(0));
  for (const char* e :
       {"HGT/100",     "TMP/100",   "DPT/100",          "UGRD/100",         "VGRD/100", "RH/100",
        "PRES/1",      "TTD/100",   "TDIFF850_500/200", "TDIFF700_500/200", "POT/100",  "POTSE/100",
        "ISOTACH/100", "WIND/100",  "TADV/100",         "DIV/100",          "VOR/100",  "ABSVOR/100",
        "VORADV/100",  "QFLUX/100", "QFLUXDIV/100",     "PV/100",           "IPV/113",  "HGTATPV/117",
        "PVAR/1",      "HVAV/100",  "TVAR/100"})
    EXPECT_EQ(got.count(e), 1u) << e;
  EXPECT_EQ(got.count("SPECHUMID/100"), 1u);
  EXPECT_EQ(got.size(), 28u);
}

// A file whose edition-1 messages break off before its edition-2 ones is
// read by the edition-2 reader alone: the grids edition 1 had found before
// it failed are no part of the model, whose every field of the edition-2
// messages reads.
TEST_F(ModelLoader, GribReadAsEdition2KeepsNothingOfTheFailedEdition1Read) {
  tvtest::TempDir dir;
  const std::string mixed = dir.file("mixed.grib");
  ASSERT_TRUE(tvtest::write_file(mixed, tvtest::read_file(tvtest::fixture("grib1/hgt_runs.grib1")) +
                                            tvtest::read_file(tvtest::fixture("grib1/bad_length.grib1")) +
                                            tvtest::read_file(tvtest::fixture("model_layer/model.grib2"))));
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("model_layer/model.grib2").c_str(), true));
  ASSERT_TRUE(process_tavrix_file(mixed.c_str(), true));
  EXPECT_EQ(gl_man.layers[1].kind, 107);
  mGraphicLayerUniversalModel &alone = *model_at(0), &read = *model_at(1);
  ASSERT_EQ(elements(read), elements(alone));
  // The 500 hPa heights, which the edition-1 messages hold too, at every time.
  const auto named = [](const UniversalModel& m, const char* name) -> const tagUniversalModelElement* {
    for (const tagUniversalModelElement& e : m.elements)
      if (std::string(e.name) == name && e.levelType == 100) return &e;
    return nullptr;
  };
  const tagUniversalModelElement* hgt = named(read.model, "HGT");
  ASSERT_NE(hgt, nullptr);
  ASSERT_EQ(hgt->times.size(), named(alone.model, "HGT")->times.size());
  for (std::size_t t = 0; t < hgt->times.size(); ++t) {
    const std::vector<int>& levels = hgt->times[t].levels;
    const auto k = std::find(levels.begin(), levels.end(), 500) - levels.begin();
    ASSERT_LT(k, static_cast<long>(levels.size()));
    EXPECT_TRUE(read.CreateGraphicsLayer(
        read.model.MakeCommonIndex(hgt->id, 100, static_cast<int>(t), static_cast<int>(k)), _upperair_oa_param,
        unset_isoline_param()))
        << "time " << t;
  }
}

TEST_F(ModelLoader, ReplacingAModelLayerBringsBackItsSubLayersWhereTheNewFileHasThem) {
  const std::string grib = tvtest::fixture("model_layer/model.grib2");
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(process_tavrix_file(grib.c_str(), true));
  mGraphicLayerUniversalModel* first = model_at(0);
  const int vor = first->model.MakeCommonIndex(17, 100, 1, 4);
  ASSERT_TRUE(first->CreateGraphicsLayer(vor, _upperair_oa_param, unset_isoline_param()));
  auto* grid = dynamic_cast<mGraphicLayerContour*>(first->sublayers.layers[1].layer);
  tagGraphicContourParam look = grid->contours[0].param;
  look.line_width = 5;
  grid->set_contour_param(vor, look);

  ASSERT_TRUE(process_tavrix_file(grib.c_str(), false));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  mGraphicLayerUniversalModel* next = model_at(0);
  ASSERT_NE(next, first);
  ASSERT_EQ(next->sublayers.layers.size(), 2u);
  EXPECT_EQ(next->sublayers.layers[1].layer->id, static_cast<unsigned long>(vor));
  EXPECT_EQ(
      dynamic_cast<mGraphicLayerContour*>(next->sublayers.layers[1].layer)->contours[0].param.line_width, 5);

  // A NetCDF layer at its third time, replaced by a file with one time: no
  // sub-layer, the layer all the same.
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/model.nc").c_str(), true));
  mGraphicLayerUniversalModel* nc = model_at(1);
  nc->sublayers.layers[0].selected = true;
  ASSERT_TRUE(nc->NavigateInTime(true, 0));
  ASSERT_TRUE(nc->NavigateInTime(true, 0));
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/fixed.nc").c_str(), false));
  ASSERT_NE(model_at(1), nullptr);
  EXPECT_EQ(model_at(1)->filename(), tvtest::fixture("netcdf/fixed.nc"));
  EXPECT_TRUE(model_at(1)->sublayers.layers.empty());

  // GrADS falls back to its first element.
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("model_layer/interest.ctl").c_str(), true));
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("grads/ens.ctl").c_str(), false));
  ASSERT_EQ(model_at(2)->sublayers.layers.size(), 1u);
}

// A model file of no field on a grid (a NetCDF series of stations) opens
// as a layer that shows nothing, and the forecaster is told.
TEST_F(ModelLoader, AModelFileWithoutAGriddedFieldIsSaidToShowNothing) {
  const std::string path = tvtest::fixture("netcdf/stations.nc");
  tagReadStatus status;
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true, &status));
  ASSERT_NE(model_at(0), nullptr);
  EXPECT_TRUE(model_at(0)->sublayers.layers.empty());
  EXPECT_EQ(status.notice, path + " holds no field on a grid, so nothing of it is shown.");

  // A file with fields says nothing.
  tagReadStatus fine;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/model.nc").c_str(), true, &fine));
  EXPECT_EQ(fine.notice, "");
}

// A model file whose first field has no isoline to draw (rain of a dry
// hour, a flat field) opens as a layer that shows nothing: the forecaster is
// told which field it was.
TEST_F(ModelLoader, AFirstFieldWithoutIsolinesIsSaidToShowNothing) {
  tvtest::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 9; ++i) {
    const float v = 0.0f;
    bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  ASSERT_TRUE(tvtest::write_file(dir.file("dry.dat"), bytes));
  const std::string dry = dir.file("dry.ctl");
  ASSERT_TRUE(tvtest::write_file(dry, "DSET ^dry.dat\nUNDEF -9.99e8\nXDEF 3 LINEAR 100 5\n"
                                      "YDEF 3 LINEAR 30 5\nZDEF 1 LEVELS 1000\nTDEF 1 LINEAR 00Z01jan2027 1hr\n"
                                      "VARS 1\nrain 0 99 precipitation\nENDVARS\n"));
  struct row {
    const char* name;
    std::string path;
  } rows[] = {{"flat field", dry}, {"field within one interval", tvtest::fixture("grads/model.ctl")}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(r.path.c_str(), true, &status));
    ASSERT_NE(model_at(gl_man.current_index), nullptr);
    EXPECT_TRUE(model_at(gl_man.current_index)->sublayers.layers.empty());
    EXPECT_EQ(status.notice.rfind(r.path + ": ", 0), 0u) << status.notice;
    EXPECT_NE(status.notice.find(" has no isoline to draw, so nothing of it is shown."), std::string::npos)
        << status.notice;
  }
}

// A model replaced by (or stepped to) a file without the fields it showed
// keeps its row but shows nothing: the forecaster is told why.
TEST_F(ModelLoader, AReplacementWithoutTheFieldsShownIsSaidToShowNothing) {
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/model.nc").c_str(), true));
  mGraphicLayerUniversalModel* nc = model_at(0);
  ASSERT_FALSE(nc->sublayers.layers.empty());
  nc->sublayers.layers[0].selected = true;
  ASSERT_TRUE(nc->NavigateInTime(true, 0));
  ASSERT_TRUE(nc->NavigateInTime(true, 0));
  const std::string fixed = tvtest::fixture("netcdf/fixed.nc");
  tagReadStatus status;
  ASSERT_TRUE(process_tavrix_file(fixed.c_str(), false, &status));
  ASSERT_TRUE(model_at(0)->sublayers.layers.empty());
  EXPECT_EQ(status.notice, fixed + " holds none of the fields the layer showed at their times and levels, so "
                                   "nothing of it is shown.");

  // A replacement that keeps a field says nothing.
  tagReadStatus fine;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/model.nc").c_str(), true));
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("netcdf/model.nc").c_str(), false, &fine));
  EXPECT_FALSE(model_at(1)->sublayers.layers.empty());
  EXPECT_EQ(fine.notice, "");
}

// The next file of a model may hold its element at other levels (a
// download of chosen levels, a file cut short): the sub-layer comes back
// at the level it showed, found by its value among the new file's levels.
TEST_F(ModelLoader, ReplacingKeepsTheLevelOfEachSubLayerWhereTheNewFileListsOtherLevels) {
  tvtest::TempDir dir;
  const auto write_run = [&](const std::string& name, const std::vector<int>& levels) {
    std::string bytes, zdef;
    for (size_t k = 0; k < levels.size(); ++k)
      for (int i = 0; i < 9; ++i) {
        const float v = 10.0f * static_cast<float>(levels[k]) + 40.0f * static_cast<float>(i);
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
      }
    for (int l : levels) zdef += " " + std::to_string(l);
    EXPECT_TRUE(tvtest::write_file(dir.file(name + ".dat"), bytes));
    EXPECT_TRUE(tvtest::write_file(dir.file(name + ".ctl"),
                                   "DSET ^" + name +
                                       ".dat\nUNDEF -9.99e8\nXDEF 3 LINEAR 100 5\n"
                                       "YDEF 3 LINEAR 30 5\nZDEF " +
                                       std::to_string(levels.size()) + " LEVELS" + zdef +
                                       "\nTDEF 1 LINEAR 00Z01jan2027 1hr\nVARS 1\nZ " +
                                       std::to_string(levels.size()) + " 99 height\nENDVARS\n"));
    return dir.file(name + ".ctl");
  };
  const std::string two = write_run("two", {500, 850});
  struct row {
    const char* name;
    std::vector<int> next;
    std::vector<int> shown;  // the levels of the sub-layers after the step
  } rows[] = {{"a level more above it", {500, 700, 850}, {850}},
              {"a level less above it", {850, 925}, {850}},
              // A GrADS layer that keeps none falls back to its first
              // element at its first level.
              {"without the level shown", {500, 700}, {500}}};
  int n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(two.c_str(), true));
    mGraphicLayerUniversalModel* from = model_at(gl_man.current_index);
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(from->sublayers.layers.size(), 1u);
    // The field at 850 hPa in place of the first one, at 500 hPa.
    from->sublayers.remove_layer(0, false);
    ASSERT_TRUE(from->CreateGraphicsLayer(from->model.MakeCommonIndex(from->model.elements[0].id, 100, 0, 1),
                                          _upperair_oa_param, unset_isoline_param()));
    const std::string next = write_run("next" + std::to_string(n++), r.next);
    ASSERT_TRUE(process_tavrix_file(next.c_str(), false));
    mGraphicLayerUniversalModel* to = model_at(gl_man.current_index);
    ASSERT_EQ(to->filename(), next);
    std::vector<int> shown;
    for (const tag_graphics_layer& e : to->sublayers.layers) {
      int id, lt, year, month, day, hour, minute, level;
      to->model.InterpretCommonIndex(static_cast<int>(e.layer->id), id, lt, year, month, day, hour, minute,
                                     level);
      shown.push_back(level);
    }
    EXPECT_EQ(shown, r.shown);
    gl_man.remove_layer(gl_man.current_index, false);
  }
}

// A run of more than 127 times packs its common indexes otherwise than a
// shorter run: the next file still brings back the same element, time and
// level.
TEST_F(ModelLoader, ReplacingKeepsTheSubLayersWhenTheNewFilePacksItsIndexesOtherwise) {
  tvtest::TempDir dir;
  // Surface pressure first, so that the 500 hPa height is not the element
  // a GrADS layer falls back to.
  const auto write_run = [&](const std::string& name, int times) {
    std::string bytes;
    for (int t = 0; t < times; ++t)
      for (int field = 0; field < 3; ++field)
        for (int i = 0; i < 9; ++i) {
          const float v = field == 0 ? 1000.0f + i : 5400.0f + 40.0f * i + 200.0f * (field - 1);
          bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    EXPECT_TRUE(tvtest::write_file(dir.file(name + ".dat"), bytes));
    EXPECT_TRUE(tvtest::write_file(dir.file(name + ".ctl"),
                                   "DSET ^" + name + ".dat\nUNDEF -9.99e8\nXDEF 3 LINEAR 100 5\n"
                                   "YDEF 3 LINEAR 30 5\nZDEF 2 LEVELS 500 850\nTDEF " + std::to_string(times) +
                                   " LINEAR 00Z01jan2027 1hr\nVARS 2\nps 0 99 surface pressure\n"
                                   "Z 2 99 height\nENDVARS\n"));
    return dir.file(name + ".ctl");
  };
  const std::string longRun = write_run("long", 130), shortRun = write_run("short", 2);
  struct row {
    const char* name;
    std::string from, to;
  } rows[] = {{"long run, then short", longRun, shortRun}, {"short run, then long", shortRun, longRun}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(r.from.c_str(), true));
    ASSERT_EQ(model_at(gl_man.current_index)->sublayers.layers.size(), 1u);
    ASSERT_TRUE(process_tavrix_file(r.to.c_str(), false));
    mGraphicLayerUniversalModel* next = model_at(gl_man.current_index);
    ASSERT_EQ(next->filename(), r.to);
    ASSERT_EQ(next->sublayers.layers.size(), 1u);
    int id, lt, t, k;
    next->model.InterpretCommonIndex(static_cast<int>(next->sublayers.layers[0].layer->id), id, lt, t, k);
    ASSERT_NE(next->model.FindModelElement(id, lt), nullptr);
    EXPECT_STREQ(next->model.FindModelElement(id, lt)->name, "Z");
    EXPECT_EQ(lt, 100);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(k, 0);  // 500 hPa
    gl_man.remove_layer(gl_man.current_index, false);
  }
}

TEST_F(ModelLoader, WhatCannotBeLoadedLeavesTheListAlone) {
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("app/ramp_grid.txt").c_str(), true));
  struct row {
    const char* name;
    std::string path;
    bool add;
    const char* message;
  } rows[] = {
      {"a model in place of a grid", tvtest::fixture("model_layer/model.grib2"), false, "not a model layer"},
      {"a wind grid in place of a grid", tvtest::fixture("diamond11/northward.txt"), false,
       "not a wind layer"},
      {"a truncated GRIB2 file", tvtest::fixture("grib2/truncated.grib2"), true, ""},
      {"a truncated NetCDF file", tvtest::fixture("netcdf/truncated.nc"), true, ""},
      {"a damaged GrADS control file", tvtest::fixture("grads/corrupted.ctl"), true, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::StderrCapture err;
    EXPECT_FALSE(process_tavrix_file(r.path.c_str(), r.add));
    EXPECT_NE(err.text().find(r.message), std::string::npos);
    ASSERT_EQ(gl_man.layers.size(), 1u);
    EXPECT_NE(dynamic_cast<mGraphicLayerGrid*>(gl_man.layers[0].layer), nullptr);
  }
  // A GRIB1 layer is not replaced by a GRIB2 file: the entry's kind names
  // its reader.
  tvtest::TempDir dir;
  const std::string grib1 = dir.file("hgt.grib");
  ASSERT_TRUE(tvtest::write_file(grib1, tvtest::read_file(tvtest::fixture("grib1/hgt_runs.grib1"))));
  tvtest::StderrCapture err;
  ASSERT_TRUE(process_tavrix_file(grib1.c_str(), true));
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("model_layer/model.grib2").c_str(), false));
  EXPECT_NE(err.text().find("another format"), std::string::npos);
  EXPECT_EQ(model_at(1)->filename(), grib1);
}

TEST_F(ModelLoader, WindGridFilesBecomeWindLayers) {
  const std::string path = tvtest::fixture("diamond11/northward.txt");
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.layers[0].kind, 11);
  auto* wind = dynamic_cast<mGraphicLayerStream*>(gl_man.layers[0].layer);
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->filename(), path);
  EXPECT_EQ(wind->layout, &gMainWindowLayoutMan);
  EXPECT_EQ(wind->active_converter()->kind, CONVERTER_MAP);
  EXPECT_EQ(wind->param.display_mode, 1);
  wind->param.display_mode = 0;
  ASSERT_TRUE(process_tavrix_file(path.c_str(), false));
  auto* next = dynamic_cast<mGraphicLayerStream*>(gl_man.layers[0].layer);
  ASSERT_NE(next, wind);
  EXPECT_EQ(next->param.display_mode, 0) << "the display settings handed over";
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(tvtest::fixture("diamond11/truncated.txt").c_str(), true));
  EXPECT_EQ(gl_man.layers.size(), 1u);

  // The variant with its header numbered 111 is a wind grid as well, not
  // the shapefile the same number names among the extensions.
  const std::string variant = tvtest::fixture("diamond11/type111_number_sep.txt");
  ASSERT_TRUE(process_tavrix_file(variant.c_str(), true)) << err.text();
  ASSERT_EQ(gl_man.layers.size(), 2u);
  EXPECT_EQ(gl_man.layers[1].kind, 11);
  EXPECT_NE(dynamic_cast<mGraphicLayerStream*>(gl_man.layers[1].layer), nullptr);
}

// A real polar stereographic GRIB2 file: its grids become pre-projected
// sub-layers drawn through the south polar projection onto the map.
TEST_F(ModelLoader, PolarStereographicGribBecomesAPreprojectedSubLayer) {
  const std::string path = "/usr/share/doc/python-grib-doc/examples/safrica.grib2";
  if (tvtest::read_file(path).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << path;
  tvtest::StderrCapture quiet;
  proj_param = {PROJ_MERCATOR, 20.0f, -20.0f, 120};
  ASSERT_TRUE(get_proj_handle(0.25f));
  ASSERT_TRUE(process_tavrix_file(path.c_str(), true));
  mGraphicLayerUniversalModel* m = model_at(0);
  ASSERT_EQ(m->sublayers.layers.size(), 1u);
  auto* pre = dynamic_cast<mGraphicLayerPreprojectedGrid*>(m->sublayers.layers[0].layer);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->projection().source_type, PROJ_POLAR_SOUTH);
  tvtest::RecordingScope rec;
  rec->setupProjectionViewport(800, 600);
  m->Draw();
  // The contours lie over southern Africa and its seas, not at the grid's
  // index coordinates: their centre, taken back to the globe, is there.
  double sx = 0, sy = 0;
  std::size_t points = 0;
  for (const tvtest::rec_item* it : rec->of(tvtest::rec_kind::geometry))
    for (const tag_mpoint& p : it->points) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      sx += p.x, sy += p.y, ++points;
    }
  ASSERT_GT(points, 100u);
  float lon, lat;
  ASSERT_EQ(project_image2world(hMP, &lon, &lat, 1, float(sx / points), float(sy / points)), 0);
  EXPECT_GT(lon, 0);
  EXPECT_LT(lon, 60);
  EXPECT_GT(lat, -45);
  EXPECT_LT(lat, 0);
}

// Hemispheric polar stereographic grids written by ecCodes, each with its
// first corner across the equator from its pole: the grid's samples stand
// where ecCodes' own geometry puts them (its sphere against the ellipsoid
// here: within a degree), on the grid's own pole.
TEST_F(ModelLoader, HemisphericPolarGridsLieAboutTheirOwnPole) {
  struct sample {
    int i, j;
    float lat, lon;  // as grib_get_data gives them
  };
  struct {
    const char* file;
    int pole;
    sample at[4];
  } cases[] = {
      {"grib2/polar_north.grib2",
       PROJ_POLAR_NORTH,
       {{23, 16, 41.674f, -15.001f},
        {12, 8, 30.35f, -131.566f},
        {0, 16, -1.443f, 165.001f},
        {23, 0, -6.446f, -81.371f}}},
      {"grib2/polar_south.grib2",
       PROJ_POLAR_SOUTH,
       {{23, 16, -41.674f, -164.999f},
        {12, 8, -30.35f, -48.434f},
        {0, 16, 1.443f, 14.999f},
        {23, 0, 6.446f, -98.629f}}},
      // The same grid with its true latitude written as a bare 60: the
      // projection centre flag names the pole, and the points are those of
      // the grid above.
      {"grib2/polar_south_lad_unsigned.grib2",
       PROJ_POLAR_SOUTH,
       {{23, 16, -41.674f, -164.999f},
        {12, 8, -30.35f, -48.434f},
        {0, 16, 1.443f, 14.999f},
        {23, 0, 6.446f, -98.629f}}},
      // And a north grid whose true latitude carries the southern sign: the
      // flag still names the north pole, whose grid it is.
      {"grib2/polar_north_lad_negative.grib2",
       PROJ_POLAR_NORTH,
       {{23, 16, 41.674f, -15.001f},
        {12, 8, 30.35f, -131.566f},
        {0, 16, -1.443f, 165.001f},
        {23, 0, -6.446f, -81.371f}}},
  };
  tvtest::StderrCapture quiet;
  proj_param = {PROJ_MERCATOR, 110.0f, 30.0f, 120};
  ASSERT_TRUE(get_proj_handle(0.25f));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(process_tavrix_file(tvtest::fixture(c.file).c_str(), true));
    mGraphicLayerUniversalModel* m = model_at(gl_man.current_index);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->sublayers.layers.size(), 1u);
    auto* pre = dynamic_cast<mGraphicLayerPreprojectedGrid*>(m->sublayers.layers[0].layer);
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->projection().source_type, c.pole);
    // The grid's plane: its first point projected, then its steps in metres.
    const tavrix_data4& g = pre->record();
    const int h = pre->projection().source_handle;
    float x0, y0;
    ASSERT_EQ(project_world2image(h, &x0, &y0, 0, float(g.lon1), float(g.lat1)), 0);
    for (const sample& s : c.at) {
      float lon, lat;
      ASSERT_EQ(project_image2world(h, &lon, &lat, 0, x0 + float(s.i * g.dlon * 0.001),
                                    y0 + float(s.j * g.dlat * 0.001)),
                0);
      EXPECT_NEAR(lat, s.lat, 1.0) << s.i << ", " << s.j;
      EXPECT_NEAR(std::remainder(lon - s.lon, 360.0f), 0, 1.0) << s.i << ", " << s.j;
    }
  }
}

}  // namespace
