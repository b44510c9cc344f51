#pragma once
// The entries of the layer session file read into plain values, so that an
// entry can be read whole, and passed over, without a layer; and the
// rebuilding of a layer from such an entry and its data file.
//
// An entry is its entry line ("No.<i> kind drawable visible"), its path
// line (the data-file path as a whole line, or the layer's component id when
// it has none) and its kind's block. The stream operators of
// graphicsLayerManager write and read whole files of entries. GUI thread
// only (rebuilding makes layers, some of which make GL objects: the caller
// makes a view's context current).
#include <istream>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_cityforecast.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/mgraphic_layer_cross_section.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_model_base.h"
#include "layers/mgraphic_layer_multichannel_nephogram.h"
#include "layers/mgraphic_layer_nephogram.h"
#include "layers/mgraphic_layer_station.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/mgraphic_layer_surface.h"
#include "layers/mgraphic_layer_typhoon.h"
#include "layers/mgraphic_layer_upperair.h"
#include "render/mgraphic_tlogp.h"

class graphicsLayerManager;

struct tagLayerSessionEntry {
  int kind = 0;
  bool visible = true;  // the drawable value is read and not used
  std::string path;     // the whole path line

  // The block, by kind: contours (without contours built) for 1, 2, 3, 4,
  // 11, 14 and 24, then the kind's own record.
  std::vector<mContourData> contours;
  tagGraphicLayerSurfaceParam surface;            // 1
  tagGraphicLayerUpperairParam upperair;          // 2
  tagGraphicLayerStationParam station;            // 3
  tagGraphicLayerStreamParam stream;              // 11
  std::string chart_tmp;                          // 14: the temporary file name line
  tagTlogpTextBlock tlogp;                        // 5
  tagGraphicLayerTyphoonParam typhoon;            // 7
  tagGraphicLayerCityforecastParam city;          // 8
  tagGraphicNephogramParam palette;               // 13, 100, 101
  tagGraphicMultichannelNephogramParam channels;  // 102, 103, 104
  std::vector<tagModelSubLayerBlock> sublayers;   // 105 to 108
  tagCrossSectionBlock section;                   // 18
  tagGraphicEsriShapeParam shape;                 // 111
};

// The header line: its word and the entry count. False when the count does
// not read or is above kSessionMaxLayers (graphics_layer_manager.h); a count of 0 or less is read but
// announces nothing to restore.
bool read_layer_session_header(std::istream& is, long& count);

// One entry, whole, into `e` (a fresh record). False, with the stream
// failed, when its entry line, its path line or its block cannot be read.
bool read_layer_session_entry(std::istream& is, tagLayerSessionEntry& e);

// Builds the entry's layer from its data file with the settings of its
// block and appends it to `list` (made the current layer; a chart or a cross
// section also the drawing layer). False, with the list unchanged, when no
// layer can be made: the data file cannot be read, or the kind has none to
// restore (24 at the top, 110, 118 and unknown kinds).
// What the restore left alone (a chart temporary file that is a link,
// another user's or damaged) is said in one line on standard error and, with
// `notes`, appended there.
bool restore_layer_session_entry(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                                 std::vector<std::string>* notes = nullptr);

// A whole session file into the list, as operator>> reads it, with the
// lines of what was left alone appended to `notes` (may be null).
std::istream& restore_layer_session(std::istream& is, graphicsLayerManager& list,
                                    std::vector<std::string>* notes);

// The chart temporary files a session file names, in entry order (reading
// stops at the first damaged entry); no layer is made and no file read.
std::vector<std::string> chart_tmp_files_named(std::istream& is);
