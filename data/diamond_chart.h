#pragma once
// Diamond type 14 (hand-analysed synoptic chart, read and written) and type
// 118 (stamp chart: members of isolines and shaded polygons, read).
//
// Both are text files of sections, each opened by a keyword line. Readers
// return 0 or -1 with their messages on standard error; a file that ends
// inside an entry is cut short and does not read. The type-14 writer saves
// through a temporary and a rename: charts are autosaved, and a failed save
// must leave the last good file whole. A chart saved through a symbolic
// link is written into the file the link names.
//
// Texts are single tokens in the file. So that any text survives a save, the
// writer writes a blank, a tab, a line end or a '%' inside a text as '%'
// and two hex digits ("%20" for a blank), and an empty text as "%00"; the
// readers turn every '%' followed by two hex digits back into its byte. A
// label that reads "NoLabel" is written "%4EoLabel", so that it is not
// taken for the word that says a line has no labels.
#include <cstdint>
#include <vector>

#include "data/data_file.h"
#include "data/isoline_record.h"

// An open isoline or a closed contour of a chart.
struct tag_isolinex : tag_isoline {
  int attribute = 0;  // the number written before the point count
};

// A styled line (front, trough, ...) or a fill area.
struct tag_linesymbol {
  int code = 0;  // line kind
  int width = 0;
  long npoints = 0;  // == points.size()
  std::vector<tag_isoline_node> points;
  long nlabels = 0;  // == labels.size()
  std::vector<tag_isoline_label> labels;
};

// A line with its own colour and style.
struct tag_linesymbolex : tag_linesymbol {
  uint32_t colour = 0;  // 0xAARRGGBB
  int style = 0;        // line-style code of the synoptic line styles
  int attribute = 0;
};

struct tag_pointsymbol {
  int code = 0;
  double x = 0, y = 0;
  float value = 0;
  char text[128] = {};
};

struct tag_textsymbol {
  int code = 0;  // 48: a text note
  double x = 0, y = 0, z = 0;
  int ival1 = 0;
  char text[128] = {};
  int ival2 = 0, ival3 = 0;
  char text2[32] = {};  // font name
  int ival4 = 0, ival5 = 0;
  uint32_t colour = 0;  // 0xAARRGGBB
};

struct tavrix_data14 {
  char desc[128] = {};  // one token
  int year = 0, month = 0, day = 0, hour = 0;
  int aging = 0;
  long nlines = 0;  // each count == its list's length
  long nclosed = 0;
  std::vector<tag_isolinex> lines;
  std::vector<tag_isolinex> closedContours;
  long nlineSymbols = 0;
  std::vector<tag_linesymbol> lineSymbols;  // line symbols and fill areas
  long npointSymbols = 0;
  std::vector<tag_pointsymbol> pointSymbols;
  long ntextSymbols = 0;
  std::vector<tag_textsymbol> textSymbols;
  long nlineSymbolsEx = 0;
  std::vector<tag_linesymbolex> lineSymbolsEx;

  // Empties the six lists and sets their counts to 0.
  void clear();
};

// One stamp: isolines and shaded polygons, as a contour result holds them.
using tag_stamp_member = tag_isoline_layer;

struct tag_tavrix_data118 {
  char desc[128] = {};
  int year = 0, month = 0, day = 0, hour = 0, ival1 = 0, ival2 = 0;
  int nmembers = 0;  // after reading, members.size()
  std::vector<tag_stamp_member> members;
  void* thumbnails = nullptr;  // owned by the stamp layer; readers leave it alone
};

int read_datatype14(const char* path, tavrix_data14& chart, tagReadStatus* status);
inline int read_datatype14(const char* path, tavrix_data14& chart) {
  return read_datatype14(path, chart, nullptr);
}
// Writes the lists the record holds; the counts are written as their lengths.
int write_datatype14(const char* path, const tavrix_data14& chart);
// Members replace those the record held.
int read_datatype118(const char* path, tag_tavrix_data118& stamps, tagReadStatus* status);
inline int read_datatype118(const char* path, tag_tavrix_data118& stamps) {
  return read_datatype118(path, stamps, nullptr);
}
