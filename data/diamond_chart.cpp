#include "data/diamond_chart.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "data/atomic_file.h"
#include "data/c_locale.h"
#include "data/text_fields.h"
#include "data/text_scanner.h"

void tavrix_data14::clear() {
  lines.clear();
  closedContours.clear();
  lineSymbols.clear();
  pointSymbols.clear();
  textSymbols.clear();
  lineSymbolsEx.clear();
  nlines = nclosed = nlineSymbols = npointSymbols = ntextSymbols = nlineSymbolsEx = 0;
}

namespace {

// Section lines are read as up to this many bytes at a time.
constexpr size_t kMaxLine = 255;

bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A text token as the writer escapes it, back to its bytes, into a field of
// N bytes (cut to N - 1 on a whole character). "%00" ends the text: it
// stands for an empty one.
template <size_t N>
void store_decoded(char (&field)[N], std::string_view token) {
  std::string text;
  for (size_t k = 0; k < token.size(); ++k) {
    char c = token[k];
    if (c == '%' && k + 2 < token.size() && hex_digit(token[k + 1]) >= 0 && hex_digit(token[k + 2]) >= 0) {
      c = static_cast<char>(hex_digit(token[k + 1]) * 16 + hex_digit(token[k + 2]));
      k += 2;
    }
    if (c == '\0') break;
    text += c;
  }
  // Chart texts are GBK: a text too long for its field ends before the
  // character that would be cut in half.
  store_text(field, std::string_view(text).substr(0, gbk_whole_length(text, N - 1)));
}

// A point symbol's value: a whole number as "%.0f", any other with the
// digits that read back as the same value. Rounded to a whole number, the
// speed of a wind (12.5) read back as another (12), drawn with another barb.
std::string value_text(float value) {
  char t[64];
  if (!std::isfinite(value) || value == std::trunc(value)) {
    std::snprintf(t, sizeof t, "%.0f", double(value));
    return t;
  }
  const std::to_chars_result r = std::to_chars(t, t + sizeof t, value);
  return std::string(t, r.ptr);
}

std::string encode_text(const char* text, size_t width) {
  const size_t len = strnlen(text, width);
  if (len == 0) return "%00";
  std::string out;
  for (size_t k = 0; k < len; ++k) {
    const char c = text[k];
    if (is_space(c) || c == '%') {
      char t[4];
      std::snprintf(t, sizeof t, "%%%02X", static_cast<unsigned char>(c));
      out += t;
    } else {
      out += c;
    }
  }
  return out;
}

// The section loop's view of the file: whole lines (of at most kMaxLine
// bytes), one of which may be pushed back to be read again.
class SectionLines {
 public:
  explicit SectionLines(mTextScanner& sc) : sc_(sc) {}

  bool next(std::string& line) {
    if (has_pending_) {
      has_pending_ = false;
      line = std::move(pending_);
      return true;
    }
    return sc_.take_line(kMaxLine, line);
  }

  void push_back(std::string line) {
    pending_ = std::move(line);
    has_pending_ = true;
  }

  // True when nothing but white space is left (or the file cannot be read
  // further). Skips that white space: for use where reading stopped.
  bool at_end() { return !has_pending_ && !sc_.skip_space(); }

 private:
  mTextScanner& sc_;
  std::string pending_;
  bool has_pending_ = false;
};

// The first (up to) two tokens of a line.
void split_keyword(const std::string& line, std::string_view& first, std::string_view& second) {
  const std::string_view s(line);
  size_t p = 0;
  auto token = [&]() {
    while (p < s.size() && is_space(s[p])) ++p;
    const size_t start = p;
    while (p < s.size() && !is_space(s[p])) ++p;
    return s.substr(start, p - start);
  };
  first = token();
  second = token();
}

// The next section line: its keyword and number. Lines that start with a tab
// or a line end, short lines that start with a blank, and lines of white
// space alone are passed over. A line without a number keeps `n` as it was.
bool next_section(SectionLines& lines, std::string& line, std::string& keyword, int& n) {
  while (lines.next(line)) {
    if (line[0] == '\t' || line[0] == '\n' || (line[0] == ' ' && line.size() < 4)) continue;
    std::string_view first, second;
    split_keyword(line, first, second);
    if (first.empty()) continue;
    keyword.assign(first);
    int value = 0;
    if (scan_int(second, value)) n = value;
    return true;
  }
  return false;
}

bool read_points(mTextScanner& sc, int count, std::vector<tag_isoline_node>& points, bool mark_ends) {
  for (int k = 0; k < count; ++k) {
    tag_isoline_node p;
    double unused = 0;
    if (!sc.next_double(p.x) || !sc.next_double(p.y) || !sc.next_double(unused)) return false;
    points.push_back(p);
  }
  if (mark_ends && !points.empty()) points.front().flag = points.back().flag = true;
  return true;
}

// "token count", then `count` label positions unless the token is "NoLabel".
bool read_label_part(mTextScanner& sc, std::string& token, std::vector<tag_isoline_label>& labels) {
  int count = 0;
  if (!sc.next_token(token) || !sc.next_int(count)) return false;
  if (token == "NoLabel") return true;
  for (int k = 0; k < count; ++k) {
    tag_isoline_label l;
    double unused = 0;
    if (!sc.next_double(l.x) || !sc.next_double(l.y) || !sc.next_double(unused)) return false;
    store_decoded(l.text, token);
    labels.push_back(l);
  }
  return true;
}

// An isoline entry: attribute, point count, the points, the label part. The
// value is the label token read as a number, 0 for "NoLabel".
bool read_isoline(mTextScanner& sc, tag_isolinex& line) {
  int count = 0;
  std::string token;
  if (!sc.next_int(line.attribute) || !sc.next_int(count) || !read_points(sc, count, line.points, true) ||
      !read_label_part(sc, token, line.labels))
    return false;
  double value = 0;
  if (token != "NoLabel" && scan_double(token, value)) line.value = value;
  line.npoints = static_cast<int64_t>(line.points.size());
  line.nlabels = static_cast<int64_t>(line.labels.size());
  return true;
}

uint32_t pack_colour(int a, int r, int g, int b) {
  return (uint32_t(a & 0xff) << 24) | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) | uint32_t(b & 0xff);
}

// Line styles of the file and of the line-style code: the file's 0..4 are
// stored as 0, 1, 4, 5, 3; writing maps each stored style back to its file
// style.
int style_from_file(int s) {
  static constexpr int kStyle[] = {0, 1, 4, 5, 3};
  return s >= 0 && s < 5 ? kStyle[s] : 0;
}
int style_to_file(int style) {
  static constexpr int kFile[] = {0, 1, 1, 4, 2, 3};
  return style >= 0 && style < 6 ? kFile[style] : 0;
}

// Reads n entries with `read_one`; the first malformed entry ends the section
// (it is not kept) and what it leaves behind goes back to the section loop.
// The number (from 1) of the entry that did not read, 0 when all did.
template <typename Fn>
int read_entries(int n, Fn read_one) {
  for (int k = 0; k < n; ++k)
    if (!read_one()) return k + 1;
  return 0;
}

// An entry broken off by the end of the file: the file is cut short, and
// what was read of it is not the chart. Says where; the caller fails.
bool cut_short(SectionLines& lines, mTextScanner& sc, const char* path, const std::string& keyword, int entry,
               int count, tagReadStatus* status) {
  if (entry <= 0 || !lines.at_end()) return false;
  const std::string section = keyword.substr(0, keyword.size() - 1);
  const std::string why = sc.failure().empty() ? "the file ends there" : sc.failure();
  read_reason(status, "the chart is cut short in its %s section, entry %d of %d: %s", section.c_str(), entry,
              count, why.c_str());
  std::fprintf(stderr, "%s: the chart is cut short in its %s section, entry %d of %d: %s.\n", path,
               section.c_str(), entry, count, why.c_str());
  return true;
}

// An entry in the middle that does not read ends its section, as the format
// has it; the first is told, so that the part left out is not taken for the
// whole.
void note_broken_entry(tagReadStatus* status, mTextScanner& sc, const std::string& keyword, int entry,
                       int count) {
  if (entry <= 0 || !status || !status->notice.empty()) return;
  const std::string section = keyword.substr(0, keyword.size() - 1);
  status->notice = "entry " + std::to_string(entry) + " of " + std::to_string(count) + " of its " + section +
                   " section does not read (" + sc.failure() +
                   "): it and the entries after it in that section are not shown";
}

// "diamond", the type number and the description.
int read_chart_preamble(mTextScanner& sc, const char* path, int type, std::string& desc,
                        tagReadStatus* status) {
  if (!sc.load_file(path)) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  std::string word;
  int number = 0;
  if (!sc.next_token(word) || !sc.next_int(number) || !sc.next_token(desc)) {
    read_reason(status, "%s", sc.failure().c_str());
    return -1;
  }
  if (word != "diamond" || number != type) {
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  return 0;
}

}  // namespace

int read_datatype14(const char* path, tavrix_data14& chart, tagReadStatus* status) {
  chart.clear();
  mTextScanner sc;
  std::string desc;
  if (read_chart_preamble(sc, path, 14, desc, status) != 0) return -1;
  store_decoded(chart.desc, desc);
  if (!sc.next_int(chart.year) || !sc.next_int(chart.month) || !sc.next_int(chart.day) ||
      !sc.next_int(chart.hour) || !sc.next_int(chart.aging)) {
    read_reason(status, "%s", sc.failure().c_str());
    return -1;
  }

  SectionLines lines(sc);
  std::string line, keyword;
  int n = 0;
  while (next_section(lines, line, keyword, n)) {
    int broken = 0;  // the entry of the section that did not read
    if (keyword == "LINES:" || keyword == "CLOSED_CONTOURS:") {
      const bool closed = keyword == "CLOSED_CONTOURS:";
      auto& list = closed ? chart.closedContours : chart.lines;
      long& count = closed ? chart.nclosed : chart.nlines;
      broken = read_entries(n, [&] {
        tag_isolinex l;
        l.closed = closed;
        if (!read_isoline(sc, l)) return false;
        list.push_back(std::move(l));
        ++count;
        return true;
      });
    } else if (keyword == "LINES_SYMBOL:") {
      broken = read_entries(n, [&] {
        tag_linesymbol s;
        int count = 0;
        std::string token;
        if (!sc.next_int(s.code) || !sc.next_int(s.width) || !sc.next_int(count) ||
            !read_points(sc, count, s.points, false) || !read_label_part(sc, token, s.labels))
          return false;
        s.npoints = long(s.points.size());
        s.nlabels = long(s.labels.size());
        chart.lineSymbols.push_back(std::move(s));
        ++chart.nlineSymbols;
        return true;
      });
    } else if (keyword == "SYMBOLS:") {
      broken = read_entries(n, [&] {
        tag_pointsymbol s;
        std::string text;
        if (!sc.next_int(s.code) || !sc.next_double(s.x) || !sc.next_double(s.y) || !sc.next_float(s.value) ||
            !sc.next_token(text))
          return false;
        store_decoded(s.text, text);
        chart.pointSymbols.push_back(s);
        ++chart.npointSymbols;
        // The writer follows a code-104 symbol with a fixed line that
        // starts with 9998; it is part of that symbol, not another one.
        if (s.code == 104 && sc.peek_token() == "9998") {
          int fixed[5];
          for (int& v : fixed)
            if (!sc.next_int(v)) return false;
        }
        return true;
      });
    } else if (keyword == "STATION_SITUATION") {
      while (lines.next(line)) {
        if (line.find(':') != std::string::npos) {
          lines.push_back(std::move(line));
          break;
        }
      }
    } else if (keyword == "WEATHER_REGION:") {
      broken = read_entries(n, [&] {
        int code = 0, count = 0;
        std::vector<tag_isoline_node> points;
        return sc.next_int(code) && sc.next_int(count) && read_points(sc, count, points, false);
      });
    } else if (keyword == "FILLAREA:") {
      bool no_attributes = false;
      broken = read_entries(n, [&] {
        tag_linesymbol s;
        int count = 0;
        if (!sc.next_int(s.code) || !sc.next_int(count) || !read_points(sc, count, s.points, false))
          return false;
        s.width = 1;
        s.npoints = long(s.points.size());
        chart.lineSymbols.push_back(std::move(s));
        ++chart.nlineSymbols;
        // Then the line of fill attributes, which are not kept. A line that
        // does not start with a number is not one: it is left to the loop.
        while (lines.next(line)) {
          if (line[0] == ' ' || line[0] == '\t' || line[0] == '\n') continue;
          std::string_view first, second;
          split_keyword(line, first, second);
          if (first.empty()) continue;  // white space alone, such as a CR LF line end
          int value = 0;
          if (!scan_int(first, value)) {
            lines.push_back(std::move(line));
            no_attributes = true;
            return false;
          }
          break;
        }
        return true;
      });
      if (no_attributes) broken = 0;  // the area is kept; the section ends
    } else if (keyword == "NOTES_SYMBOL:") {
      broken = read_entries(n, [&] {
        tag_textsymbol t;
        std::string text, text2;
        int a = 0, r = 0, g = 0, b = 0;
        if (!sc.next_int(t.code) || !sc.next_double(t.x) || !sc.next_double(t.y) || !sc.next_double(t.z) ||
            !sc.next_int(t.ival1) || !sc.next_token(text) || !sc.next_int(t.ival2) || !sc.next_int(t.ival3) ||
            !sc.next_token(text2) || !sc.next_int(t.ival4) || !sc.next_int(t.ival5) || !sc.next_int(a) ||
            !sc.next_int(r) || !sc.next_int(g) || !sc.next_int(b))
          return false;
        store_decoded(t.text, text);
        store_decoded(t.text2, text2);
        t.colour = pack_colour(a, r, g, b);
        chart.textSymbols.push_back(t);
        ++chart.ntextSymbols;
        return true;
      });
    } else if (keyword == "WithProp_LINESYMBOLS:") {
      broken = read_entries(n, [&] {
        tag_linesymbolex s;
        int a = 0, r = 0, g = 0, b = 0, file_style = 0, count = 0;
        std::string token;
        if (!sc.next_int(s.code) || !sc.next_int(s.width) || !sc.next_int(a) || !sc.next_int(r) ||
            !sc.next_int(g) || !sc.next_int(b) || !sc.next_int(file_style) || !sc.next_int(s.attribute) ||
            !sc.next_int(count) || !read_points(sc, count, s.points, false) ||
            !read_label_part(sc, token, s.labels))
          return false;
        s.colour = pack_colour(a, r, g, b);
        s.style = style_from_file(file_style);
        s.npoints = long(s.points.size());
        s.nlabels = long(s.labels.size());
        chart.lineSymbolsEx.push_back(std::move(s));
        ++chart.nlineSymbolsEx;
        return true;
      });
    } else {
      std::fprintf(stderr, "Unknown symbol name: %s\n", keyword.c_str());
    }
    if (cut_short(lines, sc, path, keyword, broken, n, status)) {
      chart.clear();
      return -1;
    }
    note_broken_entry(status, sc, keyword, broken, n);
  }
  return 0;
}

namespace {

class ChartOut {
 public:
  explicit ChartOut(FILE* f) : f_(f) {}
  bool ok() const { return ok_; }

  __attribute__((format(printf, 2, 3))) void printf(const char* format, ...) {
    if (!ok_) return;
    va_list args;
    va_start(args, format);
    if (std::vfprintf(f_, format, args) < 0) ok_ = false;
    va_end(args);
  }

  // x, y and 0 in ten columns with three decimals each, four points a line,
  // and a line end after the last (an empty line after a multiple of four).
  template <typename P>
  void points(const std::vector<P>& list) {
    for (size_t k = 0; k < list.size(); ++k) {
      coordinate(list[k].x);
      coordinate(list[k].y);
      coordinate(0.0);
      if (k % 4 == 3) printf("\n");
    }
    printf("\n");
  }

  // "%10.3f", except that a value of ten or more characters (a million and
  // more, as projected coordinates may be) gets a blank before it: the
  // columns have no separator, and it would run into the value before it.
  void coordinate(double v) {
    char t[400];
    const int n = std::snprintf(t, sizeof t, "%10.3f", v);
    printf(n >= 10 && t[0] != ' ' ? " %s" : "%s", t);
  }

  void isoline(const tag_isolinex& l) {
    printf("%d %zu\n", l.attribute, l.points.size());
    points(l.points);
    label_part(l.labels);
  }

  // "NoLabel 0", or the first label's text, the label count and the label
  // positions. A text that reads "NoLabel" is written with its first letter
  // escaped: as the bare word it would say that no positions follow.
  void label_part(const std::vector<tag_isoline_label>& labels) {
    if (labels.empty()) {
      printf("NoLabel 0\n");
      return;
    }
    std::string token = encode_text(labels[0].text, sizeof labels[0].text);
    if (token == "NoLabel") token = "%4EoLabel";
    printf("%s %zu\n", token.c_str(), labels.size());
    points(labels);
  }

 private:
  FILE* f_;
  bool ok_ = true;
};

}  // namespace

int write_datatype14(const char* path, const tavrix_data14& chart) {
  // A chart opened through a link is saved into the file the link names; a
  // name that ends at no regular file (a directory, a device) is refused.
  const std::string target = mAtomicFile::link_target(path ? path : "");
  struct stat st {};
  mAtomicFile file;
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    std::fprintf(stderr, "Fail to open file %s.\n", path);
    return -1;
  }
  if (!file.open(target.c_str())) {
    std::fprintf(stderr, "Fail to open file %s.\n", path);
    return -1;
  }
  mCLocaleScope c_locale;
  ChartOut out(file.file());
  out.printf("diamond 14 %s\n", encode_text(chart.desc, sizeof chart.desc).c_str());
  out.printf("%2d %2d %2d %2d %3d\n", chart.year, chart.month, chart.day, chart.hour, chart.aging);

  out.printf("LINES: %zu\n\n", chart.lines.size());
  for (const tag_isolinex& l : chart.lines) out.isoline(l);

  // Labels of line symbols are not part of the file.
  out.printf("LINES_SYMBOL: %zu\n", chart.lineSymbols.size());
  for (const tag_linesymbol& s : chart.lineSymbols) {
    out.printf("%1d\n", s.code);
    out.printf("%2d %4zu\n", s.width, s.points.size());
    out.points(s.points);
    out.printf("NoLabel 0\n");
  }

  out.printf("SYMBOLS: %zu\n", chart.pointSymbols.size());
  for (const tag_pointsymbol& s : chart.pointSymbols) {
    out.printf("%3d %9.3f %9.3f %s %s\n", s.code, s.x, s.y, value_text(s.value).c_str(),
               encode_text(s.text, sizeof s.text).c_str());
    if (s.code == 104) out.printf(" 9998  255  248  182   7\n");
  }

  out.printf("CLOSED_CONTOURS: %zu\n", chart.closedContours.size());
  for (const tag_isolinex& l : chart.closedContours) out.isoline(l);

  // Fill areas were read into the line symbols and are written among them.
  out.printf("STATION_SITUATION\n");
  out.printf("WEATHER_REGION: %d\n", 0);
  out.printf("FILLAREA: %d\n", 0);

  out.printf("NOTES_SYMBOL: %zu\n", chart.textSymbols.size());
  for (const tag_textsymbol& t : chart.textSymbols) {
    out.printf("%d %9.3f %9.3f %9.3f %d %s %d %d %s %d %d %d %d %d %d\n", t.code, t.x, t.y, t.z, t.ival1,
               encode_text(t.text, sizeof t.text).c_str(), t.ival2, t.ival3,
               encode_text(t.text2, sizeof t.text2).c_str(), t.ival4, t.ival5, int(t.colour >> 24),
               int((t.colour >> 16) & 0xff), int((t.colour >> 8) & 0xff), int(t.colour & 0xff));
  }

  out.printf("WithProp_LINESYMBOLS: %zu\n", chart.lineSymbolsEx.size());
  for (const tag_linesymbolex& s : chart.lineSymbolsEx) {
    out.printf("%d %d %d %d %d %d %d %d\n", s.code, s.width, int(s.colour >> 24), int((s.colour >> 16) & 0xff),
               int((s.colour >> 8) & 0xff), int(s.colour & 0xff), style_to_file(s.style), s.attribute);
    out.printf("%zu\n", s.points.size());
    out.points(s.points);
    out.label_part(s.labels);
  }
  // The temporary goes with `file`; the file saved before stays as it was.
  if (!out.ok() || !file.commit()) {
    const int error = errno ? errno : EIO;
    file.discard();
    std::fprintf(stderr, "Fail to write file %s: %s.\n", path, std::strerror(error));
    errno = error;
    return -1;
  }
  return 0;
}

namespace {

void count_warning(int declared, size_t read) {
  if (size_t(declared) == read && declared >= 0) return;
  std::fputs("Warning in read_datatype118: inconsistent line number\n", stderr);
  std::fprintf(stderr, "number declared in file=%d, number read=%zu\n", declared, read);
}

}  // namespace

int read_datatype118(const char* path, tag_tavrix_data118& stamps, tagReadStatus* status) {
  mTextScanner sc;
  std::string desc;
  if (read_chart_preamble(sc, path, 118, desc, status) != 0) return -1;
  store_text(stamps.desc, desc);
  if (!sc.next_int(stamps.year) || !sc.next_int(stamps.month) || !sc.next_int(stamps.day) ||
      !sc.next_int(stamps.hour) || !sc.next_int(stamps.ival1) || !sc.next_int(stamps.ival2) ||
      !sc.next_int(stamps.nmembers)) {
    read_reason(status, "%s", sc.failure().c_str());
    return -1;
  }
  stamps.members.clear();

  SectionLines lines(sc);
  std::string line, keyword;
  int n = 0;
  tag_stamp_member pending;
  bool had_lines = false, had_shades = false;
  while (next_section(lines, line, keyword, n)) {
    if (keyword == "LINES:") {
      pending.lines.clear();
      const int broken = read_entries(n, [&] {
        tag_isolinex l;
        if (!read_isoline(sc, l)) return false;
        pending.lines.push_back(static_cast<tag_isoline&&>(l));
        return true;
      });
      if (cut_short(lines, sc, path, keyword, broken, n, status)) {
        stamps.members.clear();
        stamps.nmembers = 0;
        return -1;
      }
      note_broken_entry(status, sc, keyword, broken, n);
      pending.nlines = int64_t(pending.lines.size());
      count_warning(n, pending.lines.size());
      had_lines = true;
    } else if (keyword == "CLOSED_CONTOURS:") {
      pending.shades.clear();
      const int broken = read_entries(n, [&] {
        tag_shade_isoline s;
        int count = 0;
        if (!sc.next_int(s.color) || !sc.next_double(s.value) || !sc.next_int(count) ||
            !read_points(sc, count, s.points, false))
          return false;
        // Shading classes index a palette of 100 entries.
        s.color = s.color < 0 ? 0 : s.color > 99 ? 99 : s.color;
        s.npoints = int64_t(s.points.size());
        pending.shades.push_back(std::move(s));
        return true;
      });
      if (cut_short(lines, sc, path, keyword, broken, n, status)) {
        stamps.members.clear();
        stamps.nmembers = 0;
        return -1;
      }
      note_broken_entry(status, sc, keyword, broken, n);
      pending.nshades = int64_t(pending.shades.size());
      count_warning(n, pending.shades.size());
      had_shades = true;
    } else {
      std::fprintf(stderr, "Unknown symbol name: %s\n", keyword.c_str());
    }
    if (had_lines && had_shades) {
      stamps.members.push_back(std::move(pending));
      pending = tag_stamp_member();
      had_lines = had_shades = false;
    }
  }
  if (had_lines || had_shades) stamps.members.push_back(std::move(pending));
  // The stamp layer draws nmembers members: only those that were read.
  stamps.nmembers = static_cast<int>(stamps.members.size());
  return 0;
}
