// The rows of the layer kinds: one per kind, and the kind predicates and
// flags the design gives each kind, read from them.
#include "layers/layer_kinds.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct kind_answers {
  int kind;
  bool tavrix, model, image, contour, drawable;
};

// From the design's table of kinds and its four predicates: 1 to 103, 105
// to 108, 13 and 100 to 104, and 1, 2, 3, 4, 11, 14 and 118; 14 and 18
// are the editing targets.
constexpr kind_answers kDesign[] = {
    {LAYER_SURFACE, true, false, false, true, false},
    {LAYER_UPPERAIR, true, false, false, true, false},
    {LAYER_STATION, true, false, false, true, false},
    {LAYER_GRID, true, false, false, true, false},
    {LAYER_TLOGP, true, false, false, false, false},
    {LAYER_TYPHOON, true, false, false, false, false},
    {LAYER_CITYFORECAST, true, false, false, false, false},
    {LAYER_STREAM, true, false, false, true, false},
    {LAYER_NEPHOGRAM_DIAMOND, true, false, true, false, false},
    {LAYER_SYNOPTIC_CHART, true, false, false, true, true},
    {LAYER_STATIONINFO, true, false, false, false, false},
    {LAYER_CROSS_SECTION, true, false, false, false, true},
    {LAYER_GENERAL_GRID, true, false, false, false, false},
    {LAYER_RADAR, true, false, true, false, false},
    {LAYER_AWX, true, false, true, false, false},
    {LAYER_GPF, true, false, true, false, false},
    {LAYER_HDF5, true, false, true, false, false},
    {LAYER_HDF4, false, false, true, false, false},
    {LAYER_NETCDF, false, true, false, false, false},
    {LAYER_GRIB1, false, true, false, false, false},
    {LAYER_GRIB2, false, true, false, false, false},
    {LAYER_GRADS, false, true, false, false, false},
    {LAYER_WIND_PROFILE, false, false, false, false, false},
    {LAYER_ESRI_SHAPE, false, false, false, false, false},
    {LAYER_STAMP, false, false, false, true, false},
};

TEST(LayerKinds, EveryKindHasOneRowAndEveryRowAKind) {
  std::set<int> rows;
  for (const tagLayerKind* row : layer_kinds().rows()) {
    EXPECT_TRUE(rows.insert(row->kind).second) << "kind " << row->kind << " has two rows";
    EXPECT_EQ(find_layer_kind(row->kind), row);
  }
  std::set<int> design;
  for (const kind_answers& k : kDesign) design.insert(k.kind);
  EXPECT_EQ(rows, design);
}

TEST(LayerKinds, PredicatesAndFlagsAreTheDesigns) {
  for (const kind_answers& k : kDesign) {
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(IsTavrixGraphicsLayer(k.kind), k.tavrix);
    EXPECT_EQ(IsUniversalModelLayer(k.kind), k.model);
    EXPECT_EQ(IsBitmapGraphicsLayer(k.kind), k.image);
    EXPECT_EQ(IsContourGraphicsLayer(k.kind), k.contour);
    EXPECT_EQ(layer_kind_is(k.kind, LAYER_IS_DRAWABLE), k.drawable);
  }
  // A number that names no kind is none of them.
  for (int none : {0, 6, 10, 109, 119, -1}) {
    EXPECT_EQ(find_layer_kind(none), nullptr) << none;
    EXPECT_FALSE(IsTavrixGraphicsLayer(none) || IsUniversalModelLayer(none) || IsBitmapGraphicsLayer(none) ||
                 IsContourGraphicsLayer(none))
        << none;
  }
}

// A kind with neither block, restore nor hand-over, added for as long as
// the test runs.
TEST(LayerKinds, ARowAddedForAWhileIsFoundUntilItsRegistrationEnds) {
  constexpr int kMadeUp = 240;
  static constexpr tagLayerKind row{kMadeUp, LAYER_IS_IMAGE, nullptr, nullptr, nullptr, nullptr};
  const std::size_t built_in = layer_kinds().rows().size();
  {
    kind_table<tagLayerKind>::added added(layer_kinds(), row);
    EXPECT_EQ(find_layer_kind(kMadeUp), &row);
    EXPECT_TRUE(IsBitmapGraphicsLayer(kMadeUp));
    EXPECT_EQ(layer_kinds().rows().size(), built_in + 1);
    EXPECT_EQ(layer_kinds().rows().back(), &row);
  }
  EXPECT_EQ(find_layer_kind(kMadeUp), nullptr);
  EXPECT_EQ(layer_kinds().rows().size(), built_in);
}

}  // namespace
