// Writing a synoptic chart back: its children turned into the type-14
// record and the record written to the chart's file or its temporary file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/dir_list.h"
#include "data/text_fields.h"
#include "data/time_util.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "render/layout_manager.h"
#include "render/mgral_toolkit.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_linestrip.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"

namespace {

// A chart text into a fixed field of the record: cut to the field, but
// before a double-byte character that would not fit whole (chart texts are
// GBK), so that a long Chinese label does not end in half a character.
template <std::size_t N>
void store_chart_text(char (&field)[N], const std::string& text) {
  store_text(field, std::string_view(text.data(), layoutManager::gbk_cut_length(text.c_str(), N - 1)));
}

// Record codes of the tool codes 101 to 164 (table A) and 201 to 248
// (table B); -1 where the file has none.
// clang-format off
constexpr int kTableA[64] = {
    43,  39,  40,   36,   33,   41,   34,   35,  101, 102, 103, 26, 47, 55, 64, 221,  // 101-116
    231, 25,  27,   28,   24,   23,   22,   21,  66,  65,  201, 45, 46, 211, 50, 51,  // 117-132
    52,  29,  30,   32,   31,   44,   42,   37,  0,   3,   5,   4,  2,  1110, 1102, 39,  // 133-148
    38,  -1,  1101, 48,   -1,   -1,   -1,   -1,  -1,  -1,  -1,  -1, 60, 61,  62,  63,  // 149-164
};
constexpr int kTableB[48] = {
    0,    0,    0,    0,    1219, 0,    3,    4,    0,    19,   105,  31,   // 201-212
    0,    0,    0,    1216, 1224, 1224, 5,    2,    0,    18,   32,   71,   // 213-224
    0,    0,    0,    1220, -1,   -1,   -1,   -1,   48,   104,  1225, 1114,  // 225-236
    1115, 1102, 1226, 1217, 1212, 1215, 1221, 1222, 0,    0,    0,    1124,  // 237-248
};
// clang-format on

// The points of a line strip as record points: the first and the last
// flagged.
std::vector<tag_isoline_node> nodes_of(const mGraphicLinestrip& line) {
  std::vector<tag_isoline_node> out(line.lon.size());
  for (size_t k = 0; k < out.size(); ++k) {
    out[k].x = line.lon[k];
    out[k].y = line.lat[k];
    out[k].flag = k == 0 || k + 1 == out.size();
  }
  return out;
}

// An isoline's line strip (its first child of that name) and label texts.
const mGraphicLinestrip* parts_of(mGraphicIsoline& iso, std::vector<tag_isoline_label>& labels,
                                  double& value) {
  const mGraphicLinestrip* line = nullptr;
  labels.clear();
  value = 0;
  for (mGraphicComponent* c : iso.getChildren()) {
    if (!c) continue;
    const std::string kind = c->name();
    if (kind == "linestrip" && !line) {
      line = dynamic_cast<const mGraphicLinestrip*>(c);
    } else if (kind == "text") {
      const auto* t = dynamic_cast<const mGraphicText*>(c);
      if (!t) continue;
      tag_isoline_label l;
      l.x = t->x;
      l.y = t->y;
      l.angle = 0;
      store_chart_text(l.text, t->text);  // at most 15 bytes
      labels.push_back(l);
      value = std::strtod(t->text.c_str(), nullptr);
    }
  }
  return line;
}

tag_pointsymbol point_symbol(int code, float lon, float lat, float value) {
  tag_pointsymbol p;
  p.code = code;
  p.x = lon;
  p.y = lat;
  p.value = value;
  return p;
}

}  // namespace

int mGraphicSynopticChart::encode_symbol(int code) {
  const int index = code <= 200 ? code - 101 : code - 201;
  const int size = code <= 200 ? 64 : 48;
  if (index < 0 || index >= size) {
    std::fprintf(stderr, "Invalid symbol identifier (%d).\n", index);
    return -1;
  }
  const int record = code <= 200 ? kTableA[index] : kTableB[index];
  if (record == -1) std::fprintf(stderr, "Fail to encode symbol identifier (%d).\n", index);
  return record;
}

void mGraphicSynopticChart::encode_children(tavrix_data14& out) {
  out.clear();
  unwritten = 0;
  for (mGraphicComponent* c : children) {
    if (!c) continue;
    const std::string kind = c->name();
    bool written = false;
    if (kind == "isoline" || kind == "closed_isoline" || kind == "isolinex") {
      auto* iso = dynamic_cast<mGraphicIsoline*>(c);
      std::vector<tag_isoline_label> labels;
      double value = 0;
      const mGraphicLinestrip* line = iso ? parts_of(*iso, labels, value) : nullptr;
      if (line && kind != "isolinex") {
        tag_isolinex l;
        l.value = value;
        l.closed = kind == "closed_isoline";
        l.points = nodes_of(*line);
        l.npoints = static_cast<int64_t>(l.points.size());
        l.labels = std::move(labels);
        l.nlabels = static_cast<int64_t>(l.labels.size());
        l.attribute = line->width;
        (l.closed ? out.closedContours : out.lines).push_back(std::move(l));
        written = true;
      } else if (const int code = line ? encode_symbol(iso->code) : -1; code != -1) {
        // A code of -1 would read back as an unknown line: the line is
        // counted as not written instead.
        tag_linesymbolex s;
        s.code = code;
        s.width = line->width;
        s.colour = line->colour;
        s.style = line->dash;
        s.attribute = 0;
        s.points = nodes_of(*line);
        s.npoints = static_cast<long>(s.points.size());
        s.labels = std::move(labels);
        s.nlabels = static_cast<long>(s.labels.size());
        // Plain lines also go among the plain line symbols, which readers
        // that know no coloured lines take.
        if (code == 0 || iso->code == 235) {
          tag_linesymbol plain;
          plain.code = code;
          plain.width = s.width;
          plain.points = s.points;
          plain.npoints = s.npoints;
          out.lineSymbols.push_back(std::move(plain));
        }
        out.lineSymbolsEx.push_back(std::move(s));
        written = true;
      }
    } else if (kind == "linestrip") {
      const auto* line = dynamic_cast<const mGraphicLinestrip*>(c);
      if (const int code = line ? encode_symbol(line->code) : -1; code != -1) {
        tag_linesymbol s;
        s.code = code;
        s.width = line->width;
        s.points = nodes_of(*line);
        s.npoints = static_cast<long>(s.points.size());
        out.lineSymbols.push_back(std::move(s));
        written = true;
      }
    } else if (kind == "symbol") {
      const auto* sym = dynamic_cast<const mGraphicWhetherSymbol*>(c);
      if (const int code = sym ? encode_symbol(sym->code) : -1; code != -1) {
        out.pointSymbols.push_back(point_symbol(code, sym->lon, sym->lat, 0));
        written = true;
      }
    } else if (kind == "wind") {
      const auto* w = dynamic_cast<const mGraphicWind*>(c);
      if (const int code = w ? encode_symbol(w->code) : -1; code != -1) {
        tag_pointsymbol p = point_symbol(code, w->lon, w->lat, w->speed);
        // The angle in radians from the east, counter-clockwise.
        std::snprintf(p.text, sizeof p.text, "%.6f", (270.0 - w->direction) * 0.017453292519943);
        out.pointSymbols.push_back(p);
        written = true;
      }
    } else if (kind == "text") {
      const auto* t = dynamic_cast<const mGraphicText*>(c);
      if (const int code = t ? encode_symbol(t->code) : -1; code != -1) {
        tag_pointsymbol p = point_symbol(code, t->x, t->y, 0);
        // Every text of symbol code 48 keeps its words: an empty one would
        // read back as an empty text. The letters of 60-63 come from their
        // codes.
        if (code == 48) {
          store_chart_text(p.text, t->text);
          p.value = 1.0f;
        }
        out.pointSymbols.push_back(p);
        if (t->code == 152) {
          tag_textsymbol n;
          n.code = 48;
          n.x = t->x;
          n.y = t->y;
          n.z = 0;
          store_chart_text(n.text, t->text);
          n.ival1 = static_cast<int>(strnlen(n.text, sizeof n.text));
          n.ival2 = 0;
          n.ival3 = 4;
          store_text(n.text2, "\xCB\xCE\xCC\xE5");  // the font name, in GBK
          n.ival4 = static_cast<int>(t->size);
          n.ival5 = 0;
          n.colour = t->colour;
          out.textSymbols.push_back(n);
        }
        written = true;
      }
    }
    if (!written) ++unwritten;
  }
  out.nlines = static_cast<long>(out.lines.size());
  out.nclosed = static_cast<long>(out.closedContours.size());
  out.nlineSymbols = static_cast<long>(out.lineSymbols.size());
  out.npointSymbols = static_cast<long>(out.pointSymbols.size());
  out.ntextSymbols = static_cast<long>(out.textSymbols.size());
  out.nlineSymbolsEx = static_cast<long>(out.lineSymbolsEx.size());
}

int mGraphicSynopticChart::synchronize_data(const char* to) {
  const bool automatic = to == nullptr;
  bool reserved = false;
  if (automatic) {
    if (!modified_since_autosave) return 0;
    if (tmp_filename.empty()) {
      if (!reserve_tmp_file()) return 0;
      reserved = true;
    }
  }
  const std::string target = automatic ? tmp_filename : std::string(to);

  // The chart takes the new record, path and name only once the file is
  // written: a failed save leaves it as it was, still to be saved. The
  // journal keeps the name the chart shows (its file's, or none for a new
  // chart), never its own: a restored chart is named as it was.
  tavrix_data14 out;
  encode_children(out);
  if (automatic)
    std::memcpy(out.desc, data.desc, sizeof out.desc);
  else
    store_chart_text(out.desc, mgral_file_name_text(target.c_str()));
  int year, month, day, hour, minute, second;
  mGetLocalTime(year, month, day, hour, minute, second);
  out.year = year;
  out.month = month;
  out.day = day;
  out.hour = hour;
  out.aging = 0;
  if (write_datatype14(target.c_str(), out) != 0) {
    // A name made for this write and never written stays nobody's.
    if (reserved) {
      const int error = errno;
      mDeleteFile(tmp_filename.c_str());
      tmp_filename.clear();
      errno = error;
    }
    return 0;
  }

  data = std::move(out);
  modified_since_autosave = false;
  if (!automatic) {
    path = target;
    modified = false;
    // The user's file holds the chart now: its journal has done its work.
    drop_tmp_file();
  }
  return 1;
}
