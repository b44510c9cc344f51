#pragma once
// A synoptic chart the forecaster draws and edits (layer kind 14): its
// children are the editable chart primitives (plain and closed isolines,
// fronts and the other line symbols, weather symbols, wind barbs, texts),
// built empty or from a type-14 record read from a chart file, and turned
// back into that record and written when the chart is saved. The layer list
// makes it its drawing layer; the editing entry points of the list add,
// remove, highlight, reshape and move its children.
//
// Codes: every child carries a drawing-tool code; the record carries the
// chart file's own line and symbol codes, which reading maps to tool codes
// and encode_symbol maps back.
//
// Two flags say what is not yet on disk: `modified` since the save the user
// last asked for (the quit question and Save look at it), and
// `modified_since_autosave` since the last automatic save to the chart's
// temporary file (the journal and the automatic save look at it). An
// automatic save clears only the second; a save to a path clears both.
//
// The temporary file is the chart's journal while it holds edits no file of
// the user's has: it is made (in the program's private directory) by the
// first automatic save that has something to write, and removed when the
// chart is saved to a path or destroyed. A chart names a temporary file only
// once a whole chart has been written to it. GUI thread only.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "data/diamond_chart.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"

// The chart's display settings, pushed into its children by the attribute
// updates.
struct tagSynopticChartParam {
  float barb_size = 1.0f;             // size of every wind = this x its base size
  float symbol_size = 1.0f;           // size of every weather symbol = this x its base size
  int large_text = 0;                 // nonzero: code-152 texts at size 32, else 16
  uint32_t barb_colour = 0xffffc000;  // 0xAARRGGBB of every wind
  uint32_t text_colour = 0xffff0000;  // of every code-152 text
};

class mGraphicSynopticChart : public mGraphicLayerContour {
 public:
  // A new chart: no data file, an empty record, modified.
  mGraphicSynopticChart();
  // The chart of a file (path may be null for none): a copy of the record,
  // its elements built as children, not modified.
  mGraphicSynopticChart(const char* path, tavrix_data14 record);
  // Deletes the temporary file.
  ~mGraphicSynopticChart() override;

  // The record's description, else "untitled" (or its Chinese text).
  std::string name() override;

  // The composite's operations; each marks the chart modified, also when
  // nothing was found.
  void Add(mGraphicComponent* c) override;
  void Add(unsigned long id, mGraphicComponent* c) override;
  void Remove(mGraphicComponent* c) override;
  unsigned long Remove(unsigned long id) override;

  // The contour base's operations, then the line attributes pushed into the
  // plain isolines; update_graph_param also takes the display settings of a
  // source that is another chart. set_contour_param and set_chart_param are the
  // forecaster's changes and mark the chart modified when they change a
  // setting; update_graph_param (a restore, a replacement) does not.
  void set_contour_param(int element, const tagGraphicContourParam& p) override;
  int update_graph_param(mGraphicLayerContour* source, int mask) override;

  // The children, after the plain isolines of the palette's first colour
  // are given that colour's look in the current theme.
  void Draw() override;

  // The five fields, then the winds and symbols given them; the notes
  // (code 152) only when the text colour or size changes, or with
  // restyle_notes (the forecaster chose them). Marks the chart modified when
  // a setting or a note changed.
  void set_chart_param(const tagSynopticChartParam& p, bool restyle_notes = false);
  void update_isoline_attributes();
  void update_wind_attributes();
  void update_symbol_attributes();
  void update_text_attributes();

  // Rewrites the record from the children and writes it. With a path: a
  // save to that file, after which the chart belongs to it (its data-file
  // path and description). Null: an automatic save to the temporary file,
  // only when there is something new to save. 1 when the file was written;
  // 0 when nothing was to be written or the write failed, in which case the
  // record, the path, the description and both flags stay as they were.
  // `unwritten` then counts the children the file has no code for.
  int synchronize_data(const char* path);
  // The record code of a tool code; -1, after a message, when it has none.
  static int encode_symbol(int code);

  // An edit made to a child in place (moved, reshaped, a label added to it);
  // also what Add, Remove and the attribute setters do. Tells the edit
  // listener.
  void mark_modified();
  // Called after every change that marks a chart modified (the main window
  // starts its journal there); null: nobody is told.
  static void (*edit_listener)();

  // Takes over a temporary file named in the session file in place of the
  // one the chart reserved, which is removed, so that the file that holds
  // the unsaved edits stays named until the chart is saved or closed. False,
  // nothing changed, unless chart_tmp_file_usable(tmp).
  bool adopt_tmp_file(const std::string& tmp);

  const tavrix_data14& record() const { return data; }

  // The file the automatic save writes, in the program's private directory;
  // empty until the first automatic save that wrote the chart whole, and
  // again after a save to a path (the next automatic save makes a new one).
  std::string tmp_filename;
  // Set when the run ends before the user could be asked about unsaved
  // edits (a SIGTERM): the destructor then leaves the temporary file for the
  // next start's restore.
  bool keep_tmp_file = false;
  tagSynopticChartParam param;
  // The barb, symbol and text attributes of the chart's options given to
  // one element, as the attribute updates give them to the children.
  void take_chart_param(mGraphicComponent* c) const;
  // The same when the options for that element's kind differ from `was`: a
  // note keeps its own colour and size (a chart file's) while only the
  // barbs' or the symbols' options changed.
  void take_chart_param(mGraphicComponent* c, const tagSynopticChartParam& was) const;
  // The line colour, width and style of the contour options given to one
  // element when it is a plain isoline, as update_isoline_attributes gives
  // them to the children.
  void take_isoline_param(mGraphicComponent* c) const;
  bool modified = true;
  bool modified_since_autosave = true;
  int unwritten = 0;  // children left out by the last synchronize_data
  CoordinateConverterMap converter;

 private:
  void init();
  // Builds the children of the record's elements (may throw bad_alloc).
  void build_children();
  // Reserves a new temporary file; false when none could be made.
  bool reserve_tmp_file();
  // Removes the temporary file (unless it is kept for recovery) and forgets it.
  void drop_tmp_file();
  // The record of the children, with `unwritten` counted.
  void encode_children(tavrix_data14& out);

  tavrix_data14 data;
  int isoline_theme = 0;  // the theme the plain isolines were coloured in
};

// The chart's line of its session block: the temporary file name and a line
// end. The block is the contour block followed by this line.
std::ostream& operator<<(std::ostream& os, const mGraphicSynopticChart& chart);
// Reads nothing: the session reader reads the name itself.
std::istream& operator>>(std::istream& is, mGraphicSynopticChart& chart);

// Whether `path` names a chart temporary file as the charts make them: in
// the program's private directory, named "m14_" + ten digits of the hour +
// "_" + sixteen hexadecimal digits + ".tmp", a regular file (not a link)
// of this user. Only such a file is read or removed on the word of a
// session file. When it is not, `why` says why in words that follow the
// path ("is a symbolic link", "belongs to another user", "is gone").
bool chart_tmp_file_usable(const std::string& path, std::string* why = nullptr);
// Whether a bare file name has the chart temporary files' pattern.
bool chart_tmp_file_name(const std::string& name);

// The whole session block of a chart: its contour block, then its line.
void write_synoptic_chart_block(std::ostream& os, const mGraphicSynopticChart& chart);
// Reads a chart's session block into contour entries (of any contour-bearing
// layer, a scratch one to skip the block) and the temporary file name, which
// is the whole next line (empty for a chart that has none); false when the
// block is malformed.
bool read_synoptic_chart_block(std::istream& is, mGraphicLayerContour& contours, std::string& tmp_filename);
