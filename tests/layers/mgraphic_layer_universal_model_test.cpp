// The universal model layer on models held in memory and on a GRIB2 file
// written by ecCodes: sub-layers of read, wind and derived elements, the
// derived values against analytic fields, navigation in level and time, the
// lifetime of grid values and the session block.
#include "layers/mgraphic_layer_universal_model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "analysis/grid_diag.h"
#include "data/grads_reader.h"
#include "data/grib2_reader.h"
#include "layers/mgraphic_layer_model_grid.h"
#include "layers/mgraphic_layer_preprojected_grid.h"
#include "layers/mgraphic_layer_stream.h"
#include "render/map_projection.h"
#include "render/mgraphic_contour.h"
#include "tests/layers/model_fixture.h"
#include "tests/support/render/projected_view.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::build_model;
using tvtest::default_elements;

constexpr int kIsobaric = 100;
constexpr int k500 = 4, k400 = 3, k700 = 5;  // level indices

class ModelLayer : public tvtest::ProjectedViewTest {
 protected:
  void SetUp() override {
    open_view(tvtest::lambert_view);
    mGraphicLayerContour::_contour_color_index = 0;
    mGraphicLayerContour::_contour_color_in_use = 0;
  }
  static std::unique_ptr<mGraphicLayerUniversalModel> layer_of(const UniversalModel& m) {
    return std::make_unique<mGraphicLayerUniversalModel>("model.grib2", m);
  }
  static int index(const mGraphicLayerModelBase& l, int id, int lt, int t, int k) {
    return l.model.MakeCommonIndex(id, lt, t, k);
  }
  static bool create(mGraphicLayerModelBase& l, int ci) {
    return l.CreateGraphicsLayer(ci, obj_analysis_param{}, unset_isoline_param());
  }
  // Value (i, j) of the grid a sub-layer shows.
  static double value_of(mGraphicLayer* sub, int i, int j) {
    if (auto* g = dynamic_cast<mGraphicLayerGrid*>(sub))
      return g->record().grid->array[j * g->record().nx + i];
    ADD_FAILURE() << "not a grid sub-layer";
    return 0;
  }
  // The fields derived from differences (advection, divergence, vorticity
  // and the rest) at `columns` of a global grid laid out as `global`, its
  // fields smooth in longitude, are those of the same meridians in the
  // middle of a grid of 144 columns from 180 degrees, where they have
  // neighbours on both sides.
  static void expect_derived_fields_go_round(const tvtest::model_grid& global,
                                             std::initializer_list<int> columns) {
    const double deg = 0.017453292519943;
    const std::vector<tvtest::model_element> round_the_earth = {
        {2,
         "TMP",
         100,
         [=](double lon, double lat, int p, int) {
           return -0.05 * (1000 - p) + 8 * std::cos(lon * deg) - 0.4 * lat;
         },
         {}},
        {5,
         "UGRD",
         100,
         [=](double lon, double lat, int, int) { return 12 + 6 * std::sin(2 * lon * deg) + 0.2 * lat; },
         {}},
        {6, "VGRD", 100, [=](double lon, double, int, int) { return 9 * std::sin(lon * deg); }, {}},
        {14,
         "RH",
         100,
         [=](double lon, double, int p, int) { return 50 + 0.02 * p + 20 * std::cos(lon * deg); },
         {}},
    };
    tvtest::model_grid from_dateline = global;
    from_dateline.nx = 144, from_dateline.lon1 = 180;
    auto a = layer_of(build_model(round_the_earth, global));
    auto b = layer_of(build_model(round_the_earth, from_dateline));
    constexpr int k500 = 2;
    for (int id : {15, 16, 17, 18, 19, 25, 27}) {
      SCOPED_TRACE(id);
      const int ci = index(*a, id, kIsobaric, 0, k500);
      ASSERT_TRUE(create(*a, ci));
      ASSERT_TRUE(create(*b, ci));
      for (int j = 0; j < 7; ++j)
        for (int i : columns) {
          const double at_edge = value_of(a->find_sublayer(ci), i, j);
          const double inside = value_of(b->find_sublayer(ci), (i + 72) % 144, j);
          EXPECT_NEAR(at_edge, inside, 1e-9 * (1 + std::fabs(inside))) << "column " << i << ", row " << j;
        }
    }
  }
};

TEST_F(ModelLayer, GridAndWindElementsBecomeSubLayersOneForEachIndex) {
  auto layer = layer_of(build_model(default_elements()));
  const int hgt = index(*layer, 1, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, hgt));
  ASSERT_EQ(layer->sublayers.layers.size(), 1u);
  const tag_graphics_layer& e = layer->sublayers.layers[0];
  EXPECT_EQ(e.kind, 4);
  EXPECT_TRUE(e.visible);
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(e.layer);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->id, static_cast<unsigned long>(hgt));
  EXPECT_TRUE(grid->filename().empty());
  ASSERT_EQ(grid->contour_count, 1);
  EXPECT_EQ(grid->contours[0].element, hgt);
  EXPECT_EQ(grid->record().grid, layer->model.FindGridField(hgt)->grid) << "values shared, not copied";
  EXPECT_STREQ(grid->record().desc, "2010011500_000_500hPaHGT");

  // The same index again replaces its sub-layer in place.
  ASSERT_TRUE(create(*layer, index(*layer, 2, kIsobaric, 0, k500)));
  mGraphicLayer* before = layer->sublayers.layers[0].layer;
  ASSERT_TRUE(create(*layer, hgt));
  ASSERT_EQ(layer->sublayers.layers.size(), 2u);
  EXPECT_NE(layer->sublayers.layers[0].layer, before);
  EXPECT_EQ(layer->sublayers.layers[0].layer->id, static_cast<unsigned long>(hgt));

  // The wind: its u and v are the halves of the derived grid.
  const int wind = index(*layer, 11, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, wind));
  ASSERT_EQ(layer->sublayers.layers.size(), 3u);
  EXPECT_EQ(layer->sublayers.layers[2].kind, 11);
  auto* stream = dynamic_cast<mGraphicLayerStream*>(layer->sublayers.layers[2].layer);
  ASSERT_NE(stream, nullptr);
  const tavrix_data4& u = *layer->model.FindGridField(5, kIsobaric, 0, k500);
  const tavrix_data4& v = *layer->model.FindGridField(6, kIsobaric, 0, k500);
  for (int k = 0; k < 63; ++k) {
    EXPECT_EQ(stream->record().gridU->array[k], u.grid->array[k]);
    EXPECT_EQ(stream->record().gridV->array[k], v.grid->array[k]);
  }
  EXPECT_GT(stream->streamlines().nlines, 0);

  EXPECT_FALSE(create(*layer, index(*layer, 3, kIsobaric, 0, k500))) << "no such element";
  EXPECT_FALSE(create(*layer, index(*layer, 1, kIsobaric, 0, 40))) << "no such level";
  EXPECT_EQ(layer->sublayers.layers.size(), 3u);
}

TEST_F(ModelLayer, GridWhoseValuesCannotBeReadMakesNoSubLayer) {
  UniversalModel m = build_model(default_elements());
  tavrix_data4* g = m.FindGridField(1, kIsobaric, 0, k500);
  g->set_gridPtr(nullptr);
  std::strcpy(m.path, "/nonexistent/model.grib2");
  auto layer = layer_of(m);
  tvtest::StderrCapture err;
  EXPECT_FALSE(create(*layer, index(*layer, 1, kIsobaric, 0, k500)));
  EXPECT_TRUE(layer->sublayers.layers.empty());
  EXPECT_FALSE(err.text().empty());
  // The layer left empty names the field it tried, not the model's first.
  const std::string notice = unread_first_field_notice(*layer);
  EXPECT_EQ(notice.rfind("HGT @ ", 0), 0u) << notice;
}

// Every derived element is made and labelled: its description up to the
// level (or up to its last "_" for the levels that are not isobaric) and
// the label of the field.
TEST_F(ModelLayer, EveryDerivedElementMakesALabelledSubLayer) {
  struct row {
    int id;
    int lt;
    int time;
    int level;
    const char* desc;
  } rows[] = {
      {8, 100, 0, k500, "2010011500_000_500hPaIsotachs(unit:m/s)"},
      {13, 100, 0, k500, "2010011500_000_500hPaSpecificHumidity(unit:g*kg^-1)"},
      {15, 100, 0, k500, "2010011500_000_500hPaTemperatureAdvective(unit:1e-6C*s^-1)"},
      {16, 100, 0, k500, "2010011500_000_500hPaDivergence(unit:1e-5*s^-1)"},
      {17, 100, 0, k500, "2010011500_000_500hPaVorticity(unit:1e-5*s^-1)"},
      {18, 100, 0, k500, "2010011500_000_500hPaAbsVorticity(unit:1e-5*s^-1)"},
      {19, 100, 0, k500, "2010011500_000_500hPaVorticityAdvective(unit:1e-10*s^-2)"},
      {20, 100, 0, k500, "2010011500_000_500hPaPotentialTemperature(unit:K)"},
      {22, 100, 0, k500, "2010011500_000_500hPaP.E.PotentialTemperature(unit:K)"},
      {24, 100, 0, k500, "2010011500_000_500hPaWaterVaporFlux(unit:0.1g/(cm*hPa*s))"},
      {25, 100, 0, k500, "2010011500_000_500hPaWaterVaporFluxDiv(unit:1e-8g/(cm^2*hPa*s))"},
      {27, 100, 0, k500, "2010011500_000_500hPaPotentialVorticity(unit:1e-6m^2.s^-1.K.kg^-1))"},
      {28, 113, 0, 1, "2010011500_000_315KIsentropicPV(unit:1e-6m^2.s^-1.K.kg^-1))"},
      {29, 117, 0, 0, "2010011500_000_GeopotentialHeight@1.5PVunit"},
      {32, 100, 0, k500, "2010011500_000_500hPaT_Td(unit:C)"},
      {33, 200, 0, 0, "2010011500_000_TDiff850_500(unit:C)"},
      {34, 200, 0, 0, "2010011500_000_TDiff700_500(unit:C)"},
      {35, 1, 1, 0, "2010011500_003_0PRESP-Var(unit:hPa)"},
      {36, 100, 2, k500, "2010011500_024_500hPaH-Var(unit:10gpm)"},
      {37, 100, 2, k500, "2010011500_024_500hPaT-Var(unit:C)"},
  };
  auto layer = layer_of(build_model(default_elements()));
  for (const row& r : rows) {
    SCOPED_TRACE(r.id);
    const tagUniversalModelElement* e = layer->model.FindModelElement(r.id, r.lt);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->derived, 1);
    const int ci = index(*layer, r.id, r.lt, r.time, r.level);
    ASSERT_TRUE(create(*layer, ci));
    mGraphicLayer* sub = layer->find_sublayer(ci);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name(), r.desc);
    // Computed again, the label is not added twice.
    ASSERT_TRUE(create(*layer, ci));
    EXPECT_EQ(layer->find_sublayer(ci)->name(), r.desc);
  }
}

// Derived values at grid points against the analytic fields of the model.
TEST_F(ModelLayer, DerivedValuesMatchTheAnalyticFields) {
  const double deg = 0.017453292519943;
  struct row {
    const char* name;
    int id, lt, time, level;
    int i, j;  // grid point: lon 100 + 2 i, lat 20 + 2 j
    double expect, tolerance;
  } rows[] = {
      // Relative vorticity 2 + 0.4 (lat - 26) in units of 1e-5 /s.
      {"vorticity", 17, 100, 0, k500, 4, 3, 2.0, 1e-9},
      {"vorticity further north", 17, 100, 0, k500, 4, 5, 2.0 + 0.4 * 4, 1e-9},
      {"absolute vorticity", 18, 100, 0, k500, 4, 3, 2.0 + 14.58423 * std::sin(26 * deg), 1e-6},
      // At the centre of the rotation nothing moves.
      {"vorticity advection", 19, 100, 0, k500, 4, 3, 0.0, 1e-9},
      // -(v dT/dy) with dT/dy = -0.3 K a degree and v = -8e-5 cos(26) degrees
      // of latitude a second, in 1e-6 K/s.
      {"temperature advection", 15, 100, 0, k500, 0, 3, -1e-5 * 8 * std::cos(26 * deg) * 0.3 * 1e6, 1e-6},
      {"speed", 8, 100, 0, k500, 0, 0,
       std::hypot(1.2e-5 * tvtest::kMetresPerDegree, 8e-5 * std::cos(20 * deg) * tvtest::kMetresPerDegree),
       1e-9},
      {"dew-point depression", 32, 100, 0, k500, 3, 2, 10.6, 1e-9},
      {"850-500 hPa difference", 33, 200, 0, 0, 3, 2, 38.5 - 0.21 * 4, 1e-9},
      {"700-500 hPa difference", 34, 200, 0, 0, 3, 2, 22 - 0.12 * 4, 1e-9},
      {"3 h pressure change", 35, 1, 1, 0, 5, 5, -1.5, 1e-9},
      {"24 h height change", 36, 100, 2, k500, 5, 5, 24.0, 1e-9},
      {"24 h temperature change", 37, 100, 2, k500, 5, 5, 2.4, 1e-9},
      // Potential temperature of -35 degC at 500 hPa (Poisson, kappa 0.286).
      {"potential temperature", 20, 100, 0, k500, 0, 0, 238.15 * std::pow(2.0, 0.286), 0.1},
  };
  auto layer = layer_of(build_model(default_elements()));
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const int ci = index(*layer, r.id, r.lt, r.time, r.level);
    ASSERT_TRUE(create(*layer, ci));
    EXPECT_NEAR(value_of(layer->find_sublayer(ci), r.i, r.j), r.expect, r.tolerance);
  }
  // The pseudo-equivalent potential temperature lies above the dry one.
  ASSERT_TRUE(create(*layer, index(*layer, 22, kIsobaric, 0, k500)));
  EXPECT_GT(value_of(layer->find_sublayer(index(*layer, 22, kIsobaric, 0, k500)), 0, 0),
            value_of(layer->find_sublayer(index(*layer, 20, kIsobaric, 0, k500)), 0, 0));

  // Changes need the earlier time: none 3 h before the first, nor 24 h
  // before the 3 h step.
  EXPECT_FALSE(create(*layer, index(*layer, 35, 1, 0, 0)));
  EXPECT_FALSE(create(*layer, index(*layer, 36, kIsobaric, 1, k500)));
}

// The potential vorticity of the southern hemisphere is negative: the
// height of a PV surface is found there from its magnitude, so that the
// model mirrored across the equator (v and so the vorticity and PV turned
// over) gives the same heights at the mirrored points.
TEST_F(ModelLayer, HeightOfAPvSurfaceInBothHemispheres) {
  std::vector<tvtest::model_element> south = default_elements();
  for (tvtest::model_element& e : south) {
    const tvtest::model_field f = e.f;
    const double sign = e.id == 6 ? -1 : 1;
    e.f = [f, sign](double lon, double lat, int p, int s) { return sign * f(lon, -lat, p, s); };
  }
  tvtest::model_grid mirrored;
  mirrored.lat1 = -(mirrored.lat1 + (mirrored.ny - 1) * mirrored.d);
  auto north_layer = layer_of(build_model(default_elements()));
  auto south_layer = layer_of(build_model(south, mirrored));
  constexpr int kPvSurface = 117;
  for (int k : {0, 1}) {
    SCOPED_TRACE(k == 0 ? "1.5 PVU" : "2 PVU");
    const int ci = index(*north_layer, 29, kPvSurface, 0, k);
    ASSERT_TRUE(create(*north_layer, ci));
    ASSERT_TRUE(create(*south_layer, ci));
    mGraphicLayer* n = north_layer->find_sublayer(ci);
    mGraphicLayer* s = south_layer->find_sublayer(ci);
    int found = 0;
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 9; ++i) {
        const double v = value_of(n, i, j);
        if (v != tavrix_data4::undef) ++found;
        EXPECT_NEAR(value_of(s, i, 6 - j), v, 1e-6) << "point " << i << ", " << j;
      }
    EXPECT_GT(found, 0) << "the surface lies within the model's levels";
  }
}

// A grid round the whole earth has no edge in longitude: its first and last
// columns are neighbours, and the fields derived from differences are the
// same there as they are where the grid starts half a turn further on.
TEST_F(ModelLayer, DerivedFieldsGoOnAcrossTheFirstMeridianOfAGlobalGrid) {
  tvtest::model_grid from_greenwich;
  from_greenwich.nx = 144, from_greenwich.d = 2.5, from_greenwich.lon1 = 0;
  from_greenwich.levels = {300, 400, 500, 700, 850};
  from_greenwich.steps = {0};
  expect_derived_fields_go_round(from_greenwich, {0, 1, 142, 143});
}

// A global grid written from 0 to 360 degrees, its last column the first
// meridian again (as many archives write them), goes round the earth too:
// at 0 and at 360 the derived fields are those of the same meridian taken
// in the middle of a grid.
TEST_F(ModelLayer, DerivedFieldsGoOnAcrossTheRepeatedMeridianOfAGlobalGrid) {
  tvtest::model_grid to_360;
  to_360.nx = 145, to_360.d = 2.5, to_360.lon1 = 0;
  to_360.levels = {300, 400, 500, 700, 850};
  to_360.steps = {0};
  expect_derived_fields_go_round(to_360, {0, 1, 143, 144});
}

// The default contours of derived grids: fixed steps in the element's own
// unit, the general rule where a fixed step would give no level.
TEST_F(ModelLayer, DerivedGridsTakeTheContoursOfTheirElements) {
  struct row {
    const char* name;
    int id, lt, time, level;
    double start, interval, end;
  } rows[] = {
      // 35.98 to 38.5 degC: one multiple of 4.
      {"850-500 hPa difference", 33, 200, 0, 0, 36, 4, 36},
      // 20.56 to 22 degC holds none: a tenth of the range instead.
      {"700-500 hPa difference", 34, 200, 0, 0, 20.6, 0.1, 22},
      // 1e-5 /s is one unit of the field.
      {"absolute vorticity", 18, 100, 0, k500, 5, 1, 11},
      {"24 h height change", 36, 100, 2, k500, 1, 1, 38},
  };
  auto layer = layer_of(build_model(default_elements()));
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const int ci = index(*layer, r.id, r.lt, r.time, r.level);
    ASSERT_TRUE(layer->ComputeGridField(ci));
    const tavrix_data4& g = *layer->model.FindGridField(ci);
    EXPECT_NEAR(g.start, r.start, 1e-9);
    EXPECT_NEAR(g.interval, r.interval, 1e-9);
    EXPECT_NEAR(g.end, r.end, 1e-9);
  }
}

// Specific humidity from the dew point, else from the temperature and the
// relative humidity: a saturated model gives the same either way, half the
// humidity half as much; 20 degC at 1000 hPa holds about 14.7 g/kg.
TEST_F(ModelLayer, SpecificHumidityFallsBackToTemperatureAndHumidity) {
  auto saturated = default_elements();
  for (tvtest::model_element& e : saturated) {
    if (e.id == 4) e.f = tvtest::default_temperature;
    if (e.id == 14) e.f = [](double, double, int, int) { return 100.0; };
  }
  auto half = saturated;
  for (tvtest::model_element& e : half)
    if (e.id == 14) e.f = [](double, double, int, int) { return 50.0; };
  auto dew = layer_of(build_model(saturated));
  auto wet = layer_of(build_model(tvtest::without(saturated, 4)));
  auto dry = layer_of(build_model(tvtest::without(half, 4)));
  const int k1000 = 8;
  double q[3];
  int n = 0;
  for (mGraphicLayerUniversalModel* l : {dew.get(), wet.get(), dry.get()}) {
    const int ci = index(*l, 13, kIsobaric, 0, k1000);
    ASSERT_TRUE(create(*l, ci));
    q[n++] = value_of(l->find_sublayer(ci), 0, 0);  // 20 degC
  }
  EXPECT_NEAR(q[0], 14.7, 0.15);
  EXPECT_NEAR(q[1], q[0], 1e-9);
  EXPECT_NEAR(q[2], q[0] / 2, 1e-9);
  // Without the humidity there is nothing to fall back to.
  auto none = layer_of(build_model(tvtest::without(tvtest::without(saturated, 14), 4)));
  EXPECT_EQ(none->model.FindModelElement(13, kIsobaric), nullptr);
}

// A GRIB2 file gives its dew point in kelvin, as its temperature: both are
// read in degC, so that the dew point, the dew-point depression and the
// specific humidity of a file are those of the fixture's formulas, in degC
// and g/kg. At 500 hPa the depression is 10 + 0.1 (lon - 100); the dew
// point at 100E 32N is -48.6 degC and at 106E 26N -44.4 degC, holding
// 0.0565 and 0.0940 g/kg (E over ice, q = 0.622 E / (p - 0.378 E)).
TEST_F(ModelLayer, DewPointOfAGribTwoFileGivesDepressionAndHumidityInDegrees) {
  UniversalModel m;
  ASSERT_EQ(read_grib2(tvtest::fixture("model_layer/model.grib2").c_str(), m, true), 0);
  ASSERT_TRUE(prepare_model(m, "model.grib2"));
  auto layer = layer_of(m);
  const struct {
    const char* name;
    int id, i, j;
    double expect, tolerance;
  } rows[] = {
      {"dew point", 4, 0, 0, -48.6, 1e-4},
      {"dew point further east", 4, 3, 3, -44.4, 1e-4},
      {"depression", 32, 0, 0, 10.0, 1e-4},
      {"depression further east", 32, 3, 3, 10.6, 1e-4},
      {"specific humidity", 13, 0, 0, 0.056544, 1e-5},
      {"specific humidity further east", 13, 3, 3, 0.094036, 1e-5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const int ci = index(*layer, r.id, kIsobaric, 0, k500);
    ASSERT_TRUE(create(*layer, ci));
    EXPECT_NEAR(value_of(layer->find_sublayer(ci), r.i, r.j), r.expect, r.tolerance);
  }
}

// PV takes the temperatures of the levels either side: 400 and 700 hPa for
// 500; the first and last levels have no such pair.
TEST_F(ModelLayer, PotentialVorticityTakesTheNeighbouringLevels) {
  auto layer = layer_of(build_model(default_elements()));
  const int ci = index(*layer, 27, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, ci));
  const tavrix_data4& u = *layer->model.FindGridField(5, kIsobaric, 0, k500);
  const tavrix_data4& v = *layer->model.FindGridField(6, kIsobaric, 0, k500);
  const tavrix_data4& t700 = *layer->model.FindGridField(2, kIsobaric, 0, k700);
  const tavrix_data4& t400 = *layer->model.FindGridField(2, kIsobaric, 0, k400);
  std::vector<double> expect(63);
  double lo, hi;
  ASSERT_EQ(compute_field_isop_pv(expect.data(), &lo, &hi, u.grid->array, v.grid->array, t700.grid->array,
                                  t400.grid->array, 700, 400, u.lat1, u.dlat, u.lon1, u.dlon, 1e6, 9, 7),
            0);
  for (int k : {0, 31, 62}) EXPECT_DOUBLE_EQ(value_of(layer->find_sublayer(ci), k % 9, k / 9), expect[k]);
  EXPECT_GT(expect[31], 0) << "a stable column of cyclonic rotation";
  // Under 1 PVU across the field: the whole-unit levels would be none.
  ASSERT_LT(hi - lo, 1);
  const tavrix_data4& pv = *layer->model.FindGridField(ci);
  EXPECT_LT(pv.interval, 1);
  EXPECT_LE(pv.start, pv.end);
  EXPECT_FALSE(create(*layer, index(*layer, 27, kIsobaric, 0, 0)));
  EXPECT_FALSE(create(*layer, index(*layer, 27, kIsobaric, 0, 8)));
  // Isentropic PV and the height of a PV surface gather PV over the column.
  EXPECT_TRUE(create(*layer, index(*layer, 28, 113, 0, 1)));
  EXPECT_TRUE(create(*layer, index(*layer, 29, 117, 0, 0)));
}

// A model topped by a level under 1 hPa (GFS writes 0.4 hPa and the like,
// which the reader takes as level 0) still gives isentropic PV and the
// height of a PV surface: the column goes on below that level, and the
// fields are those of the same model without it (PV at 100 hPa has no
// level above it to be taken from either way).
TEST_F(ModelLayer, APvColumnGoesOnBelowATopLevelOfNoHectopascals) {
  tvtest::model_grid topped;
  topped.levels.insert(topped.levels.begin(), 0);
  topped.steps = {0};
  tvtest::model_grid plain;
  plain.steps = {0};
  auto with_top = layer_of(build_model(default_elements(), topped));
  auto without = layer_of(build_model(default_elements(), plain));
  struct row {
    const char* name;
    int id, lt, k;
  } rows[] = {{"isentropic PV at 315 K", 28, 113, 1}, {"height of the 1.5 PVU surface", 29, 117, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const int a = index(*with_top, r.id, r.lt, 0, r.k);
    const int b = index(*without, r.id, r.lt, 0, r.k);
    ASSERT_TRUE(create(*without, b));
    ASSERT_TRUE(create(*with_top, a));
    int found = 0;
    for (int j = 0; j < 7; ++j)
      for (int i = 0; i < 9; ++i) {
        const double v = value_of(without->find_sublayer(b), i, j);
        found += v != tavrix_data4::undef;
        EXPECT_EQ(value_of(with_top->find_sublayer(a), i, j), v) << "point " << i << ", " << j;
      }
    EXPECT_GT(found, 0);
  }
}

// Inputs on other grids, a wind grid that holds one component, derivatives
// of a grid in a projection: refused with a message, nothing added.
TEST_F(ModelLayer, InputsThatCannotGiveTheFieldAreRefused) {
  struct row {
    const char* name;
    std::vector<tvtest::model_element> elements;
    tvtest::model_grid grid;
    int id;
    const char* message;
  };
  tvtest::model_grid projected;
  projected.smooth = 20;
  auto own_wind = default_elements();
  own_wind.push_back({11, "WIND", 100, [](double, double, int, int) { return 3.0; }, {}});
  const row rows[] = {
      {"one component only", own_wind, tvtest::model_grid(), 11, "does not hold both wind components"},
      {"derivatives in a projection", default_elements(), projected, 17, "longitude-latitude grids only"},
      {"wind in a projection", default_elements(), projected, 11, "longitude-latitude grids only"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    auto layer = layer_of(build_model(r.elements, r.grid));
    tvtest::StderrCapture err;
    EXPECT_FALSE(create(*layer, index(*layer, r.id, kIsobaric, 0, k500)));
    EXPECT_NE(err.text().find(r.message), std::string::npos);
    EXPECT_TRUE(layer->sublayers.layers.empty());
  }

  // u and v of different sizes.
  UniversalModel m = build_model(default_elements());
  tavrix_data4* v = m.FindGridField(6, kIsobaric, 0, k500);
  v->nx = 8;
  auto layer = layer_of(m);
  tvtest::StderrCapture err;
  EXPECT_FALSE(create(*layer, index(*layer, 17, kIsobaric, 0, k500)));
  EXPECT_NE(err.text().find("lie on different grids"), std::string::npos);
  // Point-wise fields of a projected grid are made, as pre-projected grids.
  auto flat = layer_of(build_model(default_elements(), projected));
  ASSERT_TRUE(create(*flat, index(*flat, 32, kIsobaric, 0, k500)));
  EXPECT_NE(dynamic_cast<mGraphicLayerPreprojectedGrid*>(flat->sublayers.layers[0].layer), nullptr);
}

// A file whose grids a common index cannot tell apart is not shown at all:
// its sub-layers would be taken for each other.
TEST_F(ModelLayer, ModelTooLargeForTheCommonIndexIsRefused) {
  UniversalModel m = build_model({default_elements()[1]});
  tavrix_data4 g = *m.FindGridField(1, kIsobaric, 0, 0);
  m.AddGridField(70000, "X", "X", 0, 1, "", "", 1, "", 2010, 1, 15, 0, 0, g);
  tvtest::StderrCapture err;
  EXPECT_FALSE(prepare_model(m, "big.grib2"));
  EXPECT_NE(err.text().find("big.grib2 holds more elements, times or levels than can be told apart."),
            std::string::npos);
}

TEST_F(ModelLayer, NavigationStepsTheSelectedSubLayersInPlace) {
  auto layer = layer_of(build_model(default_elements()));
  const int hgt500 = index(*layer, 1, kIsobaric, 0, k500);
  const int vor500 = index(*layer, 17, kIsobaric, 0, k500);
  const int wind500 = index(*layer, 11, kIsobaric, 0, k500);
  for (int ci : {hgt500, vor500, wind500}) ASSERT_TRUE(create(*layer, ci));
  graphicsLayerManager& subs = layer->sublayers;
  auto ids = [&] {
    std::vector<int> out;
    for (const tag_graphics_layer& e : subs.layers) out.push_back(static_cast<int>(e.layer->id));
    return out;
  };

  // Nothing selected: nothing moves.
  EXPECT_TRUE(layer->NavigateInLevel(true));
  EXPECT_EQ(ids(), (std::vector<int>{hgt500, vor500, wind500}));

  subs.layers[0].selected = subs.layers[1].selected = subs.layers[2].selected = true;
  struct row {
    const char* name;
    std::function<bool()> step;
    int time, level;  // where the sub-layers stand afterwards
  } rows[] = {
      {"up: the smaller level value", [&] { return layer->NavigateInLevel(true); }, 0, k400},
      {"down twice", [&] { return layer->NavigateInLevel(false) && layer->NavigateInLevel(false); }, 0, k700},
      {"next time", [&] { return layer->NavigateInTime(true, 0); }, 1, k700},
      {"21 hours on", [&] { return layer->NavigateInTime(true, 21); }, 2, k700},
      {"no time 12 hours on", [&] { return layer->NavigateInTime(true, 12); }, 2, k700},
      {"24 hours back", [&] { return layer->NavigateInTime(false, 24); }, 0, k700},
      {"previous time: none", [&] { return layer->NavigateInTime(false, 0); }, 0, k700},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.step());
    EXPECT_EQ(ids(), (std::vector<int>{index(*layer, 1, kIsobaric, r.time, r.level),
                                       index(*layer, 17, kIsobaric, r.time, r.level),
                                       index(*layer, 11, kIsobaric, r.time, r.level)}));
  }
  // The grids shown are those of the new place, their contours kept under
  // the new index, the kinds as they were.
  const int hgt700 = index(*layer, 1, kIsobaric, 0, k700);
  auto* grid = dynamic_cast<mGraphicLayerGrid*>(subs.layers[0].layer);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->record().grid, layer->model.FindGridField(hgt700)->grid);
  ASSERT_EQ(grid->contour_count, 1);
  EXPECT_EQ(grid->contours[0].element, hgt700);
  EXPECT_EQ(subs.layers[2].kind, 11);
  EXPECT_NE(dynamic_cast<mGraphicLayerStream*>(subs.layers[2].layer), nullptr);

  // At the top the sub-layer stays where it is.
  subs.layers[1].selected = subs.layers[2].selected = false;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(layer->NavigateInLevel(true));
  EXPECT_EQ(ids()[0], index(*layer, 1, kIsobaric, 0, 0));
}

// A grid with nothing to contour (a field as flat as rain in a dry hour)
// between two that have isolines: the sub-layer stepped onto it draws
// nothing there, and keeps its contour, levels and colour for the next
// step, where the isolines come back as they were.
TEST_F(ModelLayer, ASubLayerSteppedOverAFlatGridKeepsItsContour) {
  std::vector<tvtest::model_element> elements = {{1,
                                                  "HGT",
                                                  kIsobaric,
                                                  [](double lon, double lat, int, int s) {
                                                    return s == 3 ? 0.0
                                                                  : 5500 + 5 * (lon - 100) - 3 * (lat - 20);
                                                  },
                                                  {}}};
  auto layer = layer_of(build_model(elements));
  ASSERT_TRUE(create(*layer, index(*layer, 1, kIsobaric, 0, k500)));
  graphicsLayerManager& subs = layer->sublayers;
  subs.layers[0].selected = true;
  auto* first = dynamic_cast<mGraphicLayerGrid*>(subs.layers[0].layer);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->contour_count, 1);
  first->contours[0].param.line_width = 4;
  const int colour = first->contours[0].param.color_index;
  const double interval = first->contours[0].ia.value_interval;

  tvtest::StderrCapture quiet;
  const struct {
    const char* name;
    int time;
    bool drawn;
  } steps[] = {{"onto the flat grid", 1, false}, {"on to the next", 2, true}, {"back over it", 0, true}};
  bool forward = true;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.time == 0) {
      ASSERT_TRUE(layer->NavigateInTime(false, 0));
      forward = false;
    }
    ASSERT_TRUE(layer->NavigateInTime(forward, 0));
    auto* grid = dynamic_cast<mGraphicLayerGrid*>(subs.layers[0].layer);
    ASSERT_NE(grid, nullptr);
    const int shown = index(*layer, 1, kIsobaric, s.time, k500);
    ASSERT_EQ(static_cast<int>(grid->id), shown);
    ASSERT_EQ(grid->contour_count, 1);
    const mContourData& c = grid->contours[0];
    EXPECT_EQ(c.element, shown);
    EXPECT_EQ(c.contour != nullptr, s.drawn);
    EXPECT_EQ(c.param.color_index, colour);
    EXPECT_EQ(c.param.line_width, 4);
    EXPECT_EQ(c.ia.value_interval, interval);
  }
  // The colour is held once, and given back with the layer.
  layer.reset();
  EXPECT_EQ(mGraphicLayerContour::_contour_color_in_use, 0);
}

// Each valid time has levels of its own: a step in time keeps the level's
// value, whatever its place among the levels of the new time, and leaves a
// sub-layer whose level the new time lacks where it is.
TEST_F(ModelLayer, StepsInTimeKeepTheLevelByItsValue) {
  UniversalModel m = build_model(default_elements());
  for (tagUniversalModelElement& e : m.elements) {
    if (e.id != 1 || e.levelType != kIsobaric) continue;
    tagUniversalModelTemporalData& three_hours = e.times[1];
    ASSERT_EQ(three_hours.levels.front(), 100);
    three_hours.levels.erase(three_hours.levels.begin());
    three_hours.grids.erase(three_hours.grids.begin());
    three_hours.nlevels = static_cast<int>(three_hours.levels.size());
  }
  auto layer = layer_of(m);
  constexpr int k100 = 0, k1000 = 8;
  for (int k : {k500, k1000, k100}) ASSERT_TRUE(create(*layer, index(*layer, 1, kIsobaric, 0, k)));
  graphicsLayerManager& subs = layer->sublayers;
  for (tag_graphics_layer& e : subs.layers) e.selected = true;
  const auto levels = [&] {
    std::vector<int> out;
    for (const tag_graphics_layer& e : subs.layers)
      out.push_back(dynamic_cast<mGraphicLayerGrid&>(*e.layer).record().level);
    return out;
  };
  const auto times = [&] {
    std::vector<int> out;
    for (const tag_graphics_layer& e : subs.layers) {
      int id = 0, lt = 0, t = 0, k = 0;
      layer->model.InterpretCommonIndex(static_cast<int>(e.layer->id), id, lt, t, k);
      out.push_back(t);
    }
    return out;
  };
  ASSERT_TRUE(layer->NavigateInTime(true, 0));
  EXPECT_EQ(levels(), (std::vector<int>{500, 1000, 100}));
  EXPECT_EQ(times(), (std::vector<int>{1, 1, 0})) << "3 h on there is no 100 hPa";
  ASSERT_TRUE(layer->NavigateInTime(true, 21));
  EXPECT_EQ(levels(), (std::vector<int>{500, 1000, 100}));
  EXPECT_EQ(times(), (std::vector<int>{2, 2, 0}));
  ASSERT_TRUE(layer->NavigateInTime(false, 21));
  EXPECT_EQ(levels(), (std::vector<int>{500, 1000, 100}));
  EXPECT_EQ(times(), (std::vector<int>{1, 1, 0}));
}

// A model whose grids change between its times (a run whose later steps
// come on a wider grid, or on another domain): a sub-layer stepped onto such
// a grid is contoured over that grid, not over the area of the grid it
// came from; an area chosen by hand inside the grid stays as chosen.
TEST_F(ModelLayer, ASubLayerSteppedOntoAnotherGridIsContouredOverThatGrid) {
  const std::vector<tvtest::model_element> height = {default_elements()[1]};
  tvtest::model_grid wider;  // 96E to 120E, 16N to 32N
  wider.nx = 13, wider.ny = 9, wider.lon1 = 96, wider.lat1 = 16;
  tvtest::model_grid elsewhere;  // 130E to 146E, 40N to 52N
  elsewhere.lon1 = 130, elsewhere.lat1 = 40;
  UniversalModel m = build_model(height);
  const UniversalModel on_wider = build_model(height, wider), on_elsewhere = build_model(height, elsewhere);
  ASSERT_EQ(m.elements[0].id, 1);
  m.elements[0].times[1] = on_wider.elements[0].times[1];
  m.elements[0].times[2] = on_elsewhere.elements[0].times[2];

  struct extent {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  };
  const auto lines_of = [](const mGraphicLayerGrid& g) {
    extent e;
    for (const mContourData& c : g.contours)
      if (c.contour)
        for (const tag_isoline& line : c.contour->analysed_layer().lines)
          for (const tag_isoline_node& p : line.points)
            e.x0 = std::min(e.x0, p.x), e.x1 = std::max(e.x1, p.x), e.y0 = std::min(e.y0, p.y),
            e.y1 = std::max(e.y1, p.y);
    return e;
  };
  isoline_analysis_param by_hand = unset_isoline_param();
  by_hand.is_set = true, by_hand.use_triplet = true;
  by_hand.lon_start = 102, by_hand.lon_end = 110, by_hand.lat_start = 22, by_hand.lat_end = 28;
  by_hand.lon_interval = by_hand.lat_interval = 2;
  by_hand.value_start = 200, by_hand.value_interval = 4, by_hand.value_end = 700;

  auto layer = layer_of(m);
  const int hgt500 = index(*layer, 1, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, hgt500));
  ASSERT_TRUE(
      layer->CreateGraphicsLayer(index(*layer, 1, kIsobaric, 0, k400), obj_analysis_param{}, by_hand));
  graphicsLayerManager& subs = layer->sublayers;
  subs.layers[0].selected = subs.layers[1].selected = true;
  struct row {
    const char* name;
    int hours;                                          // the step from where the last row left
    double lon1, lon2, lat1, lat2;                      // the grid stepped onto
    double area_lon1, area_lon2, area_lat1, area_lat2;  // the hand-chosen area after the step
  } rows[] = {
      {"a wider grid", 3, 96, 120, 16, 32, 102, 110, 22, 28},
      {"a grid over another domain", 21, 130, 146, 40, 52, 102, 110, 22, 28},
      {"back to the first grid", -24, 100, 116, 20, 32, 102, 110, 22, 28},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(layer->NavigateInTime(r.hours > 0, std::abs(r.hours)));
    const auto& whole = dynamic_cast<const mGraphicLayerGrid&>(*subs.layers[0].layer);
    ASSERT_EQ(whole.record().lon1, r.lon1) << "the grid of the new time";
    ASSERT_EQ(whole.contours.size(), 1u);
    const isoline_analysis_param& ia = whole.contours[0].ia;
    EXPECT_EQ(ia.lon_start, r.lon1);
    EXPECT_EQ(ia.lon_end, r.lon2);
    EXPECT_EQ(ia.lat_start, r.lat1);
    EXPECT_EQ(ia.lat_end, r.lat2);
    const extent drawn = lines_of(whole);
    EXPECT_LE(drawn.x0, r.lon1 + 2) << "lines over the grid's west";
    EXPECT_GE(drawn.x1, r.lon2 - 2) << "and east";
    EXPECT_GE(drawn.x0, r.lon1);
    EXPECT_LE(drawn.x1, r.lon2);
    // The area chosen by hand lies in the wider grid, not in the other
    // domain, where it draws nothing, as a chosen area outside a grid does.
    const auto& chosen = dynamic_cast<const mGraphicLayerGrid&>(*subs.layers[1].layer);
    ASSERT_EQ(chosen.contours.size(), 1u);
    EXPECT_EQ(chosen.contours[0].ia.lon_start, r.area_lon1);
    EXPECT_EQ(chosen.contours[0].ia.lon_end, r.area_lon2);
    EXPECT_EQ(chosen.contours[0].ia.lat_start, r.area_lat1);
    EXPECT_EQ(chosen.contours[0].ia.lat_end, r.area_lat2);
  }
}

TEST_F(ModelLayer, PreprojectedGridsTakeTheirOwnProjectionOrAreRefused) {
  struct row {
    const char* name;
    double lat1;
    double true_lat;
    int smooth;
    int source_type;  // 0: refused
  } rows[] = {
      {"north polar stereographic", 60, 60, 20, PROJ_POLAR_NORTH},
      {"south polar stereographic", -60, -60, 20, PROJ_POLAR_SOUTH},
      // A hemispheric grid's corner lies across the equator from its pole.
      {"north hemisphere from a corner at 20.8 S", -20.826, 60, 20, PROJ_POLAR_NORTH},
      {"south hemisphere from a corner at 20.8 N", 20.826, -60, 20, PROJ_POLAR_SOUTH},
      {"no true latitude: first latitude 0 counts as south", 0, 0, 20, PROJ_POLAR_SOUTH},
      {"no true latitude: a first latitude above 0 is north", 10, 0, 20, PROJ_POLAR_NORTH},
      {"a template without a projection here", 60, 60, 30, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    tvtest::model_grid g;
    g.lat1 = r.lat1;
    g.smooth = r.smooth;
    // Orientation -105 and the true latitude, where the reader keeps them.
    UniversalModel m = build_model({default_elements()[1]}, g);
    for (tagUniversalModelElement& e : m.elements)
      for (tagUniversalModelTemporalData& t : e.times)
        for (tavrix_data4& grid : t.grids) grid.lon2 = -105, grid.lat2 = r.true_lat;
    auto layer = layer_of(m);
    const int ci = index(*layer, 1, kIsobaric, 0, k500);
    tvtest::StderrCapture err;
    const bool made = create(*layer, ci);
    EXPECT_EQ(made, r.source_type != 0);
    if (!made) {
      EXPECT_TRUE(layer->sublayers.layers.empty());
      EXPECT_NE(err.text().find("template 30"), std::string::npos);
      mGraphicLayerPreprojectedGrid lone("", *layer->model.FindGridField(ci));
      EXPECT_FALSE(lone.has_projection());
      rec->items.clear();
      lone.Draw();
      EXPECT_TRUE(rec->items.empty());
      continue;
    }
    auto* pre = dynamic_cast<mGraphicLayerPreprojectedGrid*>(layer->sublayers.layers[0].layer);
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->projection().source_type, r.source_type);
    EXPECT_NE(pre->projection().source_handle, -1);
    const isoline_analysis_param& ia = pre->contours[0].ia;
    EXPECT_EQ(ia.lon_start, 0);
    EXPECT_EQ(ia.lon_end, 8);
    EXPECT_EQ(ia.lat_start, 0);
    EXPECT_EQ(ia.lat_end, 6);
    EXPECT_EQ(ia.lon_interval, 1);
    EXPECT_EQ(ia.lat_interval, 1);
    // Stepping keeps it pre-projected.
    layer->sublayers.layers[0].selected = true;
    ASSERT_TRUE(layer->NavigateInLevel(true));
    EXPECT_NE(dynamic_cast<mGraphicLayerPreprojectedGrid*>(layer->sublayers.layers[0].layer), nullptr);
    EXPECT_EQ(layer->sublayers.layers[0].layer->id,
              static_cast<unsigned long>(index(*layer, 1, kIsobaric, 0, k400)));
  }
}

// A polar stereographic height stepped up through the levels is drawn at
// every level, as a longitude-latitude one is: levels that all miss the
// new grid's values (those of 500 hPa carried up to 400 hPa) give way to
// the grid's own, while levels that still meet the grid are kept as set.
TEST_F(ModelLayer, APolarGridSteppedThroughLevelsIsDrawnAtEveryLevel) {
  tvtest::model_grid g;
  g.lat1 = 60;
  g.smooth = 20;
  UniversalModel m = build_model({default_elements()[1]}, g);
  for (tagUniversalModelElement& e : m.elements)
    for (tagUniversalModelTemporalData& t : e.times)
      for (tavrix_data4& grid : t.grids) grid.lon2 = -105, grid.lat2 = 60;
  auto layer = layer_of(m);
  ASSERT_TRUE(create(*layer, index(*layer, 1, kIsobaric, 0, k500)));
  layer->sublayers.layers[0].selected = true;
  auto shown = [&] { return dynamic_cast<mGraphicLayerPreprojectedGrid*>(layer->sublayers.layers[0].layer); };
  for (int k = k400; k >= 0; --k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(layer->NavigateInLevel(true));
    mGraphicLayerPreprojectedGrid* pre = shown();
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->id, static_cast<unsigned long>(index(*layer, 1, kIsobaric, 0, k)));
    ASSERT_EQ(pre->contour_count, 1);
    const mContourData& c = pre->contours[0];
    ASSERT_NE(c.contour, nullptr) << "levels " << c.ia.value_start << " to " << c.ia.value_end;
    EXPECT_GT(c.contour->drawn_line_count(), 0u);
    EXPECT_EQ(c.ia.value_start, pre->record().start);
    EXPECT_EQ(c.ia.value_end, pre->record().end);
  }
  // Levels narrowed by hand still meet the 100 hPa height three hours on:
  // they stay as they were set.
  isoline_analysis_param& set = shown()->contours[0].ia;
  set.value_start += 16, set.value_end -= 16;
  const isoline_analysis_param before = set;
  ASSERT_TRUE(layer->NavigateInTime(true, 0));
  const mContourData& c = shown()->contours[0];
  ASSERT_NE(c.contour, nullptr);
  EXPECT_EQ(c.ia.value_start, before.value_start);
  EXPECT_EQ(c.ia.value_end, before.value_end);
}

// A polar stereographic grid opened on another map holds its own projection;
// the map switched afterwards to that projection (the grid's true latitude
// and orientation, as a sea-ice grid true at 70 degrees has them) is drawn at
// its own scale and about its own centre, as without the grid.
TEST_F(ModelLayer, AMapSwitchedToTheGridsOwnProjectionKeepsItsScaleAndCentre) {
  // The view asks for every map about the viewport's middle at one scale.
  const tvtest::MapView& lambert = tvtest::lambert_view;
  const tvtest::MapView polar{{PROJ_POLAR_SOUTH, 0.0f, -70.0f, 150},
                              lambert.x0,
                              lambert.y0,
                              lambert.scale,
                              lambert.width,
                              lambert.height};
  auto map_point = [&](float lon, float lat) {
    const int map = GetMP(polar.param.ProjectionType, polar.x0, polar.y0, polar.param.ProjectionCenterLon,
                          polar.param.ProjectionCenterLat, polar.scale);
    float x = 0, y = 0;
    EXPECT_EQ(project_world2image(map, &x, &y, 1, lon, lat), 0);
    ReleaseMP(map);
    return std::pair<float, float>(x, y);
  };
  const auto alone = map_point(30, -60);
  tvtest::model_grid g;
  g.lat1 = -60;
  g.smooth = 20;
  UniversalModel m = build_model({default_elements()[1]}, g);
  for (tagUniversalModelElement& e : m.elements)
    for (tagUniversalModelTemporalData& t : e.times)
      for (tavrix_data4& grid : t.grids) grid.lon2 = 0, grid.lat2 = -70;
  auto layer = layer_of(m);
  ASSERT_TRUE(create(*layer, index(*layer, 1, kIsobaric, 0, k500)));
  const auto beside = map_point(30, -60);
  EXPECT_NEAR(beside.first, alone.first, 0.01);
  EXPECT_NEAR(beside.second, alone.second, 0.01);
}

// Grid values read from the file stay while a sub-layer shows them and go
// with it: the layer never holds more than its sub-layers' values.
TEST_F(ModelLayer, ValuesReadForASubLayerLiveAsLongAsIt) {
  UniversalModel m;
  ASSERT_EQ(read_grib2(tvtest::fixture("model_layer/model.grib2").c_str(), m, true), 0);
  ASSERT_TRUE(prepare_model(m, "model.grib2"));
  auto layer = std::make_unique<mGraphicLayerUniversalModel>("model.grib2", m);
  const int hgt = index(*layer, 1, kIsobaric, 0, k500);
  const tavrix_data4* record = layer->model.FindGridField(hgt);
  const double offset = record->start;
  ASSERT_EQ(record->grid->array, nullptr) << "an index";
  EXPECT_EQ(layer->held_values(), 0u);

  ASSERT_TRUE(create(*layer, hgt));
  EXPECT_EQ(layer->held_values(), 63u);
  ASSERT_NE(record->grid->array, nullptr);
  EXPECT_GT(record->grid->useCount, 1) << "shared by the model's record and the sub-layer";
  // 800 ln 2 - 36 dam at 100E 32N (the first row of the file).
  EXPECT_NEAR(value_of(layer->sublayers.layers[0].layer, 0, 0), 800 * std::log(2.0) - 36, 1e-3);

  // A derived field keeps its own values, not its inputs'.
  const int vor = index(*layer, 17, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, vor));
  EXPECT_EQ(layer->held_values(), 126u);
  EXPECT_EQ(layer->model.FindGridField(5, kIsobaric, 0, k500)->grid->array, nullptr);
  EXPECT_NEAR(value_of(layer->find_sublayer(vor), 4, 3), 2.0, 1e-3);
  // The wind sub-layer splits its values into arrays of its own.
  ASSERT_TRUE(create(*layer, index(*layer, 11, kIsobaric, 0, k500)));
  EXPECT_EQ(layer->held_values(), 126u);

  // Stepping the vorticity: only the new level's values remain.
  layer->sublayers.layers[1].selected = true;
  ASSERT_TRUE(layer->NavigateInLevel(true));
  EXPECT_EQ(layer->held_values(), 126u);
  EXPECT_EQ(layer->model.FindGridField(vor)->grid->array, nullptr);

  // Removing the height sub-layer through the list gives its values back and
  // the record its place in the file.
  graphicsLayerManager list;
  list.add_graphic_layer(107, layer.release());
  list.remove_layer(0, 0, true);
  list.remove_zombie_layers();
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(list.layers[0].layer);
  ASSERT_EQ(model->sublayers.layers.size(), 2u);
  EXPECT_EQ(model->held_values(), 63u);
  const tavrix_data4* back = model->model.FindGridField(hgt);
  EXPECT_EQ(back->grid->array, nullptr);
  EXPECT_EQ(back->start, offset);
  // And it can be read again.
  ASSERT_TRUE(create(*model, hgt));
  EXPECT_EQ(model->held_values(), 126u);
}

// GrADS places a field by its byte offset, which passes 2 GB in large data
// files: it reaches the reader whole; a place that is no number is refused.
TEST_F(ModelLayer, GradsByteOffsetsReachTheReaderWhole) {
  UniversalModel m;
  ASSERT_EQ(read_grads(tvtest::fixture("model_layer/interest.ctl").c_str(), m, true), 0);
  auto layer = layer_of(m);
  tavrix_data4* g = layer->model.FindGridField(1, kIsobaric, 0, 0);
  ASSERT_NE(g, nullptr);
  g->interval = 3e9;
  {
    tvtest::StderrCapture err;
    EXPECT_FALSE(layer->fetch_grid_data(g));
    EXPECT_NE(err.text().find("no field at offset 3000000000 "), std::string::npos) << err.text();
  }
  g->interval = std::nan("");
  tvtest::StderrCapture err;
  EXPECT_FALSE(layer->fetch_grid_data(g));
  EXPECT_NE(err.text().find("does not name a field"), std::string::npos);
  EXPECT_EQ(g->grid->array, nullptr);
}

TEST_F(ModelLayer, SessionBlockRebuildsTheSubLayers) {
  const UniversalModel m = build_model(default_elements());
  auto layer = layer_of(m);
  const int hgt = index(*layer, 1, kIsobaric, 0, k500);
  const int wind = index(*layer, 11, kIsobaric, 0, k500);
  const int ttd = index(*layer, 32, kIsobaric, 0, k700);
  for (int ci : {hgt, wind, ttd}) ASSERT_TRUE(create(*layer, ci));
  auto* grid = dynamic_cast<mGraphicLayerContour*>(layer->find_sublayer(hgt));
  tagGraphicContourParam look = *grid->get_contour_param(hgt);
  look.line_width = 3;
  look.color_index = -1;
  look.color = 0xff102030;
  grid->set_contour_param(hgt, look);
  auto* stream = dynamic_cast<mGraphicLayerStream*>(layer->find_sublayer(wind));
  isoline_analysis_param ia = unset_isoline_param();
  ia.value_interval = 2;
  ASSERT_TRUE(stream->ComputeIsoline(8, obj_analysis_param{}, ia));
  stream->param.display_mode = 0;
  stream->param.contour_mask = 16;
  layer->sublayers.hide_layer(2);

  std::ostringstream out;
  out << *layer;
  EXPECT_EQ(
      out.str().rfind("GraphicsLayerCount 3\nNo.0 4 0 1\n" + std::to_string(hgt) + "\nContourCount 1\n", 0),
      0u);

  auto back = layer_of(m);
  std::istringstream in(out.str());
  in >> *back;
  ASSERT_EQ(back->sublayers.layers.size(), 3u);
  EXPECT_TRUE(back->sublayers.layers[2].visible) << "restored sub-layers are all shown";
  back->sublayers.hide_layer(2);
  std::ostringstream again;
  again << *back;
  EXPECT_EQ(again.str(), out.str());

  // An entry without contours restores no sub-layer; the next one is read.
  std::string text = out.str();
  const std::string first = "No.0 4 0 1\n" + std::to_string(hgt) + "\nContourCount 1\n";
  const std::size_t end = text.find("No.1");
  text.replace(text.find(first), end - text.find(first),
               "No.0 4 0 1\n" + std::to_string(hgt) + "\nContourCount 0\n");
  auto partial = layer_of(m);
  std::istringstream in2(text);
  in2 >> *partial;
  ASSERT_EQ(partial->sublayers.layers.size(), 2u);
  EXPECT_EQ(partial->sublayers.layers[0].layer->id, static_cast<unsigned long>(wind));
  EXPECT_EQ(partial->sublayers.layers[1].layer->id, static_cast<unsigned long>(ttd));
}

}  // namespace

namespace {

// A wind sub-layer comes back from the session file with the streamlines of
// its saved density, as a wind layer of a wind file does.
TEST_F(ModelLayer, RestoredWindSubLayerTracesAtItsSavedDensity) {
  const UniversalModel m = build_model(default_elements());
  auto layer = layer_of(m);
  const int wind = index(*layer, 11, kIsobaric, 0, k500);
  ASSERT_TRUE(create(*layer, wind));
  auto* stream = dynamic_cast<mGraphicLayerStream*>(layer->find_sublayer(wind));
  ASSERT_NE(stream, nullptr);
  const int64_t sparse = stream->streamlines().nlines;
  ASSERT_TRUE(stream->ComputeStreamline(4));
  ASSERT_NE(stream->streamlines().nlines, sparse);

  std::ostringstream out;
  out << *layer;
  auto back = layer_of(m);
  std::istringstream in(out.str());
  in >> *back;
  auto* restored = dynamic_cast<mGraphicLayerStream*>(back->find_sublayer(wind));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->param.density, 4);
  EXPECT_EQ(restored->streamlines().nlines, stream->streamlines().nlines);
  EXPECT_EQ(restored->streamlines().narrows, stream->streamlines().narrows);
}

}  // namespace
