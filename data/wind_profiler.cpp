#include "data/wind_profiler.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_file.h"
#include "data/text_fields.h"
#include "data/text_scanner.h"

namespace {

constexpr float kMissing = 9999.0f;

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Longest line of a product: its rows are a few dozen columns.
constexpr size_t kMaxLine = 4096;

enum class Line { ok, end, bad };

// The next whole line without its line end. A line longer than kMaxLine or
// holding a NUL byte is no text of this format: reading stops there.
Line next_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n') {
    if (c == '\0' || line.size() >= kMaxLine) return Line::bad;
    line += static_cast<char>(c);
  }
  if (c == EOF && line.empty()) return Line::end;
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return Line::ok;
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t p = 0; p < s.size();) {
    while (p < s.size() && is_blank(s[p])) ++p;
    const size_t start = p;
    while (p < s.size() && !is_blank(s[p])) ++p;
    if (p > start) out.push_back(s.substr(start, p - start));
  }
  return out;
}

// The leading number of a column's text, as far as it reads (0 when none).
template <typename T>
T leading_number(std::string_view s) {
  size_t p = 0;
  while (p < s.size() && is_blank(s[p])) ++p;
  if (p < s.size() && s[p] == '+') ++p;
  T value = 0;
  if (std::from_chars(s.data() + p, s.data() + s.size(), value).ec != std::errc()) return 0;
  return value;
}

// Columns first..last of a line (last < 0: to the end). 9999 when they
// start with '/', are beyond the line, or read as 0.
template <typename T>
T column(const std::string& line, size_t first, int last) {
  if (first >= line.size() || line[first] == '/') return T(kMissing);
  const size_t len = last < 0 ? std::string::npos : size_t(last) - first + 1;
  const T value = leading_number<T>(std::string_view(line).substr(first, len));
  return value == 0 ? T(kMissing) : value;
}

}  // namespace

int read_windprofileradar(const char* path, WindProfileRadar& radar, tagReadStatus* status) {
  FILE* f = open_data_file(path, "r");
  if (!f) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  struct closer {
    FILE* f;
    ~closer() { std::fclose(f); }
  } close_on_return{f};
  std::string line;
  int number = 0;
  bool bad = false;
  const auto next = [&] {
    if (bad) return false;
    const Line got = next_line(f, line);
    ++number;
    if (got == Line::bad) {
      bad = true;
      read_failure(status, "Line %d of file %s is no text line of a wind profiler product.\n", number, path);
    }
    return got == Line::ok;
  };
  // Each header field is taken as long as the ones before it read.
  if (next()) {
    const auto w = words(line);
    if (w.size() > 0) store_text(radar.formatTag, w[0]);
    if (w.size() > 1) store_text(radar.version, w[1]);
  }
  if (next()) {
    const auto w = words(line);
    const bool ok = w.size() > 0 && scan_int(w[0], radar.station) && w.size() > 1 && scan_float(w[1], radar.lon) &&
                    w.size() > 2 && scan_float(w[2], radar.lat) && w.size() > 3 &&
                    scan_float(w[3], radar.altitude) && w.size() > 4;
    if (ok) store_text(radar.type, w[4]);
    if (ok && w.size() > 5) store_text(radar.time, w[5]);
  }
  if (next()) {
    const auto w = words(line);
    if (!w.empty()) store_text(radar.product, w[0]);
  }
  while (next() && line.find("NNNN") == std::string::npos) {
    if (words(line).empty()) continue;  // a blank line is no height
    WindProfileRecord r;
    r.height = column<int>(line, 0, 4);
    r.windDirection = column<float>(line, 6, 10);
    r.windSpeed = column<float>(line, 12, 16);
    r.verticalSpeed = column<float>(line, 18, 23);
    r.horizontalReliability = column<int>(line, 25, 27);
    r.verticalReliability = column<int>(line, 29, 31);
    r.cn2 = column<float>(line, 33, -1);
    radar.records.push_back(r);
  }
  return bad ? -1 : 0;
}
