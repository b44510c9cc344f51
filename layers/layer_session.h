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
#include <any>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "layers/mgraphic_layer_contour.h"

class graphicsLayerManager;

struct tagLayerSessionEntry {
  int kind = 0;
  bool visible = true;  // the drawable value is read and not used
  std::string path;     // the whole path line

  // The contour block of the contour-bearing kinds (1, 2, 3, 4, 11, 14, 24),
  // entries without contours built.
  std::vector<mContourData> contours;

  // The rest of the kind's block, in the record its row reads it into
  // (layers/layer_kinds.cpp): a station layer's parameter words, a chart's
  // temporary file name, a model layer's sub-layers and so on.
  template <typename T>
  T& make_block() {
    auto held = std::make_shared<T>();
    block_ = held;
    return *held;
  }
  // That record, or null when the entry holds none of that type.
  template <typename T>
  const T* block() const {
    const auto* held = std::any_cast<std::shared_ptr<T>>(&block_);
    return held ? held->get() : nullptr;
  }

 private:
  std::any block_;
};

// The header line: its word and the entry count. False when the count does
// not read or is above kSessionMaxLayers (graphics_layer_manager.h); a count
// of 0 or less is read but announces nothing to restore.
bool read_layer_session_header(std::istream& is, long& count);

// One entry, whole, into `e` (a fresh record). False, with the stream
// failed, when its entry line, its path line or its block cannot be read.
bool read_layer_session_entry(std::istream& is, tagLayerSessionEntry& e);

// Builds the entry's layer with its kind's row (restore) and appends it to
// `list`. False, with the list unchanged, when no layer can be made: the
// data file cannot be read, or the kind has none to restore (24 at the top,
// 110, 118 and numbers that name no kind). What the restore left alone (a
// chart temporary file that is a link, another user's or damaged) is said
// in one line on standard error and, with `notes`, appended there.
bool restore_layer_session_entry(graphicsLayerManager& list, const tagLayerSessionEntry& e,
                                 std::vector<std::string>* notes = nullptr);

// A whole session file into the list, as operator>> reads it, with the
// lines of what was left alone appended to `notes` (may be null).
std::istream& restore_layer_session(std::istream& is, graphicsLayerManager& list,
                                    std::vector<std::string>* notes);

// The chart temporary files a session file names, in entry order (reading
// stops at the first damaged entry); no layer is made and no file read.
std::vector<std::string> chart_tmp_files_named(std::istream& is);
