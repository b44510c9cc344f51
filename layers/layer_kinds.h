#pragma once
// The layer kinds and the one row each that tells the layers what a kind
// is: its flags, how the layer session file writes, reads and restores its
// layers, and what a layer replacing another in an entry of the kind takes
// over from it. The layer list, its session file and the kind predicates
// read these rows and nothing else; the loaders (app/loaders.h) and the
// option dialogs (dialogs/option_dialog_table.h) keep one row each of their
// own, keyed by the same kind. GUI thread only.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "layers/kind_table.h"

class graphicsLayerManager;
class mGraphicLayer;
struct tagLayerSessionEntry;

// The kind recorded in each layer-list entry and in the session file.
enum {
  LAYER_SURFACE = 1,
  LAYER_UPPERAIR = 2,
  LAYER_STATION = 3,
  LAYER_GRID = 4,
  LAYER_TLOGP = 5,
  LAYER_TYPHOON = 7,
  LAYER_CITYFORECAST = 8,
  LAYER_STREAM = 11,
  LAYER_NEPHOGRAM_DIAMOND = 13,
  LAYER_SYNOPTIC_CHART = 14,
  LAYER_STATIONINFO = 17,
  LAYER_CROSS_SECTION = 18,
  LAYER_GENERAL_GRID = 24,
  LAYER_RADAR = 100,
  LAYER_AWX = 101,
  LAYER_GPF = 102,
  LAYER_HDF5 = 103,
  LAYER_HDF4 = 104,
  LAYER_NETCDF = 105,
  LAYER_GRIB1 = 106,
  LAYER_GRIB2 = 107,
  LAYER_GRADS = 108,
  LAYER_WIND_PROFILE = 110,
  LAYER_ESRI_SHAPE = 111,
  LAYER_STAMP = 118,
};

// What a kind is; a row holds any of these.
enum : unsigned {
  LAYER_IS_TAVRIX = 1u << 0,    // the diamond, radar and satellite kinds 1 to 103
  LAYER_IS_MODEL = 1u << 1,     // a universal model with a nested list of sub-layers
  LAYER_IS_IMAGE = 1u << 2,     // drawn in the first pass, under every other layer
  LAYER_IS_CONTOUR = 1u << 3,   // a contour-bearing layer of the main list
  LAYER_IS_DRAWABLE = 1u << 4,  // an editing target: may be the drawing layer
};

struct tagLayerKind {
  int kind;
  unsigned flags;
  // The kind's block, written after the entry's path line. False, with
  // nothing written that counts, when the layer is not of the class the
  // kind names (its block would not read back). Null: the kind has no block.
  bool (*write)(std::ostream& os, const mGraphicLayer& layer);
  // The block read into the entry. False, with the stream failed, when it
  // is malformed. Null: no block.
  bool (*read)(std::istream& is, tagLayerSessionEntry& e);
  // The layer rebuilt from its data file with the settings of the entry's
  // block and appended to the list (the current layer; a drawable kind also
  // the drawing layer). False, with the list unchanged, when no layer can be
  // made. What the restore left alone is said in one line on standard error
  // and appended to `notes` (may be null). Null: never restored.
  bool (*restore)(graphicsLayerManager& list, const tagLayerSessionEntry& e, std::vector<std::string>* notes);
  // What `layer`, taking the place of `old` in an entry of the kind, takes
  // over from it: display settings, and contours recomputed with the old
  // settings. `old` may be `layer` itself (the session reader's refresh) or
  // null. Goes by what the layers really are: a layer of another class
  // than the kind's takes nothing. Null: nothing is handed over.
  void (*hand_over)(mGraphicLayer* old, mGraphicLayer* layer);
};

// The rows of every kind.
kind_table<tagLayerKind>& layer_kinds();
// The row of a kind, or null for a number that names no kind.
const tagLayerKind* find_layer_kind(int kind);
// Whether the kind's row holds the flag; false for a number without a row.
bool layer_kind_is(int kind, unsigned flag);

// The design's predicates, read from the rows: 1 to 103 / 105 to 108 /
// 13 and 100 to 104 / 1, 2, 3, 4, 11, 14 and 118, for the kinds there are.
bool IsTavrixGraphicsLayer(int kind);
bool IsUniversalModelLayer(int kind);
bool IsBitmapGraphicsLayer(int kind);
bool IsContourGraphicsLayer(int kind);
