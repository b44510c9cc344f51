/*
 * Turns a GrADS control file into a descriptor, derives from it the byte offset of each field in
 * the data files, and loads fields as grids in the program's units. read_grads runs
 * read_control_file, which must fill the descriptor before anything else uses it, and then
 * read_binary, which checks the data files and adds one grid per field to the model through
 * walk_fields. With indexOnly the grids carry a file index and an offset instead of values, and
 * read_grads_direct loads a single field from such a pair. Messages go to the status held in the
 * descriptor.
 */
#include "data/grads_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include "data/data_file.h"
#include "data/owned_array.h"
#include "data/value_range.h"
#include "data/time_util.h"

namespace {

// Largest field (values) and data set (fields) the reader takes on.
constexpr long long kMaxValues = 1LL << 31;

// Pairs a variable name with the element id its grids carry. Names may share an id, as UMET and
// U10M do; matching ignores case.
struct tagIdRow {
  const char* name;
  int id;
};
const tagIdRow kIds[14] = {{"slvl", 0}, {"slp", 0},   {"Z", 1},     {"height", 1},  {"TC", 2},   {"TK", 3},
                           {"TD", 4},   {"UMET", 5},  {"VMET", 6},  {"U10M", 5},    {"V10M", 6}, {"W", 7},
                           {"RH", 14},  {"THETA", 20}};
// Variables whose values have 273.16 subtracted. A name can be here without being in kIds: TSK
// gets an id from 40 up in read_binary and is still converted.
const char* const kKelvin[6] = {"T2", "TSLB", "TSK", "TMN", "SOILTB", "TK"};

bool iequals(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Returns -1 for a name outside the table, which read_binary replaces with an id of its own. TK
// gives 2, the id of TC, because its values reach the grid already converted.
int table_id(const std::string& name) {
  for (const auto& r : kIds)
    if (iequals(name, r.name)) return r.id == 3 ? 2 : r.id;  // TK is stored in Celsius
  return -1;
}

bool is_kelvin(const std::string& name) {
  for (const char* k : kKelvin)
    if (iequals(name, k)) return true;
  return false;
}

bool host_is_little() {
  const uint32_t one = 1;
  unsigned char b;
  std::memcpy(&b, &one, 1);
  return b == 1;
}

// A named byte order is compared with the host's, and big_endian wins if both are given.
// byteswapped is relative to the host, so it swaps on either kind of machine. On a little-endian
// host, big_endian swaps and little_endian does not.
bool swap_bytes(const tagGRADS_DESCRIPTOR& d) {
  if (d.options & GRADS_OPT_BIG_ENDIAN) return host_is_little();
  if (d.options & GRADS_OPT_LITTLE_ENDIAN) return !host_is_little();
  return (d.options & GRADS_OPT_BYTESWAPPED) != 0;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The whole word must be a number in range: "12x" and an overflowing value are refused, and *v is
// then left as it was.
bool to_int(const std::string& s, long long* v) {
  char* end = nullptr;
  errno = 0;
  const long long r = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str() || *end || errno) return false;
  *v = r;
  return true;
}

// Unlike to_int, this takes a number followed by other text, so "9999," gives 9999. Infinity, NaN
// and values beyond float range are refused.
bool to_float(const std::string& s, float* v) {
  char* end = nullptr;
  const double r = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || !std::isfinite(r) || std::fabs(r) > FLT_MAX) return false;
  *v = static_cast<float>(r);
  return true;
}

// Longest line of a control file; a longer one belongs to no control file,
// and reading stops there instead of holding it whole.
constexpr size_t kMaxControlLine = size_t{1} << 16;

// The next line without its line end, as std::getline gives it; false at the
// end of the file, and for a line longer than kMaxControlLine, which sets
// the stream's badbit.
bool control_line(std::istream& in, std::string& line) {
  line.clear();
  for (int c; (c = in.get()) != EOF;) {
    if (c == '\n') return true;
    // Tested before appending, so a line of exactly 65536 bytes still passes. The badbit lets
    // read_control_file tell this case from the end of the file.
    if (line.size() >= kMaxControlLine) {
      in.setstate(std::ios::badbit);
      return false;
    }
    line += static_cast<char>(c);
  }
  // A last line without a newline still counts as a line; only an empty remainder means the end.
  return !line.empty();
}

// Returns -1 so that a parser can report the line and give up in a single statement.
int fail_line(tagReadStatus* status, const char* keyword, const std::string& line) {
  read_failure(status, "read_control_file error: cannot read the %s line: %s\n", keyword, line.c_str());
  return -1;
}

// "[hh[:mm]Z][dd]mmmyyyy": the TDEF start time.
bool parse_start_time(const std::string& text, tagGRADS_DESCRIPTOR* d) {
  static const char* const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string s = lower(text);
  // Day and clock are optional in the text and default to the 1st at 00:00. "06:30Z15jan2020"
  // splits at the z into the clock 06:30 and "15jan2020", then into day 15, month 1 and year 2020.
  d->day = 1;
  d->hour = d->minute = 0;
  const size_t z = s.find('z');
  if (z != std::string::npos) {
    int h = 0, m = 0, used = 0;
    const std::string clock = s.substr(0, z);
    // %n gives the number of characters consumed. Comparing it with the clock's length refuses
    // leftovers such as "12:" or "12x", which sscanf alone would accept as 12.
    if (std::sscanf(clock.c_str(), "%d:%d%n", &h, &m, &used) == 2 && used == static_cast<int>(clock.size())) {
    } else if (std::sscanf(clock.c_str(), "%d%n", &h, &used) == 1 && used == static_cast<int>(clock.size())) {
      m = 0;
    } else {
      return false;
    }
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    d->hour = h;
    d->minute = m;
    s = s.substr(z + 1);
  }
  size_t p = 0;
  while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) ++p;
  if (p > 0) {
    if (p > 2) return false;
    d->day = std::atoi(s.substr(0, p).c_str());
  }
  if (s.size() < p + 3) return false;
  const std::string mon = s.substr(p, 3);
  d->month = 0;
  for (int i = 0; i < 12; ++i)
    if (mon == months[i]) d->month = i + 1;
  if (d->month == 0) return false;
  const std::string year = s.substr(p + 3);
  long long y = 0;
  if ((year.size() != 4 && year.size() != 2) || !to_int(year, &y) || y < 0) return false;
  // Two-digit years turn at 50: 49 is 2049 and 50 is 1950.
  if (year.size() == 2) y += y < 50 ? 2000 : 1900;
  d->year = static_cast<int>(y);
  return d->day >= 1 && d->day <= 31;
}

// "<n><unit>": 30mn, 6hr, 1dy, 1mo, 1yr, 120hr.
bool parse_step(const std::string& text, tagGRADS_DESCRIPTOR* d) {
  size_t p = 0;
  while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) ++p;
  long long n = 0;
  // At most nine digits, so that n fits an int. "120hr" has p = 3, giving step 120 and the unit
  // hr.
  if (p == 0 || p > 9 || !to_int(text.substr(0, p), &n) || n <= 0) return false;
  const std::string unit = lower(text.substr(p));
  static const struct {
    const char* name;
    int unit;
  } units[] = {{"mn", TIME_UNIT_MINUTE}, {"hr", TIME_UNIT_HOUR}, {"dy", TIME_UNIT_DAY},
               {"mo", TIME_UNIT_MONTH},  {"yr", TIME_UNIT_YEAR}};
  for (const auto& u : units)
    if (unit == u.name) {
      d->step = static_cast<int>(n);
      d->stepUnit = u.unit;
      return true;
    }
  return false;
}

// XDEF, YDEF, ZDEF. 0 or -1 (message printed).
int parse_axis(std::istream& in, const std::string& line, const char* keyword, tagGRADS_AXIS& a, bool isY,
               tagReadStatus* status) {
  // Reads "<keyword> <count> linear <start> <step>" or "<keyword> <count> levels <values>". A list
  // of levels may run over several lines, so this takes further lines from the same stream and
  // leaves it after the last one used. The list grows with the values found, so a large count
  // alone reserves no memory.
  const std::vector<std::string> w = words(line);
  long long n = 0;
  if (w.size() < 3 || !to_int(w[1], &n) || n <= 0 || n > INT_MAX) return fail_line(status, keyword, line);
  a.count = static_cast<int>(n);
  const std::string map = lower(w[2]);
  if (isY && (map == "gaust62" || map == "gausr15" || map == "gausr20" || map == "gausr30" || map == "gausr40")) {
    read_failure(status, "read_control_file error: Gaussian mappings are not supported\n");
    return -1;
  }
  if (map == "linear") {
    a.kind = 1;
    if (w.size() < 5 || !to_float(w[3], &a.start) || !to_float(w[4], &a.step))
      return fail_line(status, keyword, line);
    return 0;
  }
  if (map != "levels") return fail_line(status, keyword, line);
  a.kind = 2;
  a.levels.clear();
  for (size_t i = 3; i < w.size() && a.levels.size() < static_cast<size_t>(n); ++i) {
    float v = 0;
    if (!to_float(w[i], &v)) return fail_line(status, keyword, line);
    a.levels.push_back(v);
  }
  std::string more;
  // For "zdef 3 levels 1000 850" followed by a line "500 300", the second line supplies 500 and
  // the 300 is ignored. If the file ends before the count is reached, the axis is refused below.
  while (a.levels.size() < static_cast<size_t>(n) && control_line(in, more)) {
    for (const std::string& s : words(more)) {
      float v = 0;
      if (a.levels.size() >= static_cast<size_t>(n)) break;
      if (!to_float(s, &v)) return fail_line(status, keyword, more);
      a.levels.push_back(v);
    }
  }
  if (a.levels.size() < static_cast<size_t>(n)) return fail_line(status, keyword, line);
  a.start = a.levels.front();
  // Spacing of the first two levels only; code that needs the real values of an uneven axis must
  // use levels.
  a.step = n > 1 ? a.levels[1] - a.levels[0] : 0;
  return 0;
}

// A leading "^" stands for the control file's own directory: with "/d/a.ctl", "^b.dat" becomes
// "/d/b.dat". Other names are used as written, hence relative to the current directory unless
// absolute.
std::string resolve_path(const std::string& ctl, const std::string& word) {
  if (word.empty() || word[0] != '^') return word;
  const size_t slash = ctl.rfind('/');
  return slash == std::string::npos ? word.substr(1) : ctl.substr(0, slash + 1) + word.substr(1);
}

// -1 for a name that is missing or is not a regular file, so callers can compare the result with a
// needed size directly.
long long file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

// Values of one field as stored (the native grid when PDEF is set).
long long field_values(const tagGRADS_DESCRIPTOR& d) {
  return d.nativeKind ? static_cast<long long>(d.nativeColumns) * d.nativeRows
                      : static_cast<long long>(d.x.count) * d.y.count;
}

long long record_bytes(const tagGRADS_DESCRIPTOR& d) {
  // Four bytes per value, plus the two 4-byte length markers around a sequential record. A 144 by
  // 73 field has 10512 values and takes 42048 bytes, or 42056 when sequential.
  return d.xyHeader + 4 * field_values(d) + ((d.options & GRADS_OPT_SEQUENTIAL) ? 8 : 0);
}

long long fields_per_time(const tagGRADS_DESCRIPTOR& d) {
  long long n = 0;
  // A variable with 0 levels is a surface variable and still has one field: levels 0, 17 and 17
  // make 35 fields.
  for (const auto& v : d.vars) n += std::max(v.levels, 1);
  return n;
}

// Uses nominal lengths, 720 hours for a month and 8760 for a year, so a step of 3 months is 2160
// hours. The result feeds only the grids' aging value; their dates come from next_step_time.
int step_hours(const tagGRADS_DESCRIPTOR& d) {
  switch (d.stepUnit) {
    case TIME_UNIT_MINUTE: return d.step / 60;
    case TIME_UNIT_HOUR: return d.step;
    case TIME_UNIT_DAY: return 24 * d.step;
    case TIME_UNIT_MONTH: return 720 * d.step;
    default: return 8760 * d.step;
  }
}

// Moves the time of step j - 1 (y to s) on to step j. Months and years
// count from the start time, as the format dates its steps: a series from the
// 31st falls on the last day of a shorter month and on the 31st again after
// it, where one month added to the step before would keep the 28th from
// February on. Shorter units give the same either way.
void next_step_time(const tagGRADS_DESCRIPTOR& d, int j, int& y, int& mo, int& dy, int& h, int& mi, int& s) {
  // Multiplied in 64 bits so that a large step number cannot wrap before the comparison with
  // UINT_MAX.
  const unsigned long long n = static_cast<unsigned long long>(j) * static_cast<unsigned>(d.step);
  if ((d.stepUnit == TIME_UNIT_MONTH || d.stepUnit == TIME_UNIT_YEAR) && n < UINT_MAX) {
    int sy = d.year, smo = d.month, sdy = d.day, sh = d.hour, smi = d.minute, ss = 0;
    // Works on copies of the start time, so a failed timeadd leaves y to s at step j - 1 for the
    // single-step addition below. That addition relies on callers visiting the steps in order.
    if (timeadd(&sy, &smo, &sdy, &sh, &smi, &ss, static_cast<unsigned>(n), d.stepUnit) == 0) {
      y = sy, mo = smo, dy = sdy, h = sh, mi = smi, s = ss;
      return;
    }
  }
  timeadd(&y, &mo, &dy, &h, &mi, &s, static_cast<unsigned>(d.step), d.stepUnit);
}

// Where one field lies.
struct tagGRADS_FIELD {
  // Zero-based places. level is the place on the vertical axis, not a pressure, and is 0 for a
  // surface variable.
  int member, time, var, level;
  int year, month, day, hour, minute;
  // Index into the descriptor's files; 0 when the data set is not a template.
  long fileIndex;
  long long offset;  // of the values themselves
};

// Visits every field in file order until `visit` returns false. Returns 1
// with the missing file's name printed when a template step has no file.
int walk_fields(const tagGRADS_DESCRIPTOR& d, const std::function<bool(const tagGRADS_FIELD&)>& visit) {
  const bool tmpl = (d.options & GRADS_OPT_TEMPLATE) != 0;
  const int members = std::max(d.nmembers, 1);
  const long long rec = record_bytes(d);
  // Bytes of one time step of one member: its header, the records of its fields and its trailer.
  // In a file these blocks follow each other by time, and members follow each other as whole
  // series.
  const long long block = d.timeHeader + fields_per_time(d) * rec + d.trailerBytes;
  // Distance from the start of a record to its values, past the leading length marker and the xy
  // header. Offsets handed to visitors include it, so a reader can seek straight to the floats.
  const long long lead = ((d.options & GRADS_OPT_SEQUENTIAL) ? 4 : 0) + d.xyHeader;
  const bool memberFiles = tmpl && d.memberTemplate;
  for (int e = 0; e < members; ++e) {
    int y = d.year, mo = d.month, dy = d.day, h = d.hour, mi = d.minute, s = 0;
    for (int j = 0; j < d.ntimes; ++j) {
      if (j > 0) next_step_time(d, j, y, mo, dy, h, mi, s);
      long file = 0;
      long long place = static_cast<long long>(e) * d.ntimes + j;
      if (tmpl) {
        const size_t at = memberFiles ? static_cast<size_t>(e) * d.ntimes + j : static_cast<size_t>(j);
        // parse_time_template stops at the first step it cannot place, so a step at or beyond
        // templateSteps has no entry in stepFile or stepInFile and must not be looked up.
        if (at >= static_cast<size_t>(d.templateSteps)) {
          read_failure(d.status, "fail to open file: %s\n", d.missingFile.c_str());
          return 1;
        }
        file = d.stepFile[at];
        const long long inFile = d.stepInFile[at];
        // place counts the blocks before this one in its file. With a file per member that is just
        // the step within the file. Otherwise the earlier members' steps come first: member 2,
        // step 1 of a file holding 4 steps gives 2 * 4 + 1 = 9.
        place = memberFiles ? inFile : static_cast<long long>(e) * d.stepsOfFile[static_cast<size_t>(file)] + inFile;
      }
      long long off = d.fileHeader + place * block + d.timeHeader + lead;
      for (int k = 0; k < static_cast<int>(d.vars.size()); ++k) {
        const int nl = std::max(d.vars[static_cast<size_t>(k)].levels, 1);
        for (int l = 0; l < nl; ++l) {
          // A visitor that stops the walk still produces 0 here, so it has to keep its own error
          // code, as read_binary does. For sequential 144 by 73 fields without headers, the first
          // two offsets are 4 and 42060.
          if (!visit(tagGRADS_FIELD{e, j, k, l, y, mo, dy, h, mi, file, off})) return 0;
          off += rec;
        }
      }
    }
  }
  return 0;
}

// A field's floats as read, in a buffer that is not cleared when it grows:
// every value is read over before it is used.
template <class T>
struct uninitialized : std::allocator<T> {
  // Makes containers that rebind the allocator keep this type. A rebind inherited from
  // std::allocator would lead back to the standard one, and the construct overloads below would be
  // lost.
  template <class U>
  struct rebind {
    using other = uninitialized<U>;
  };
  uninitialized() = default;
  template <class U>
  uninitialized(const uninitialized<U>&) {}
  // resize() constructs new elements through this overload. Without parentheses after U the float
  // is default-initialised, so its memory is left alone instead of being set to 0.
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using raw_floats = std::vector<float, uninitialized<float>>;

// Opens the data file of a field and places it at the field's `offset`
// after checking that the field's floats are there; 0, 1 or 4 with the
// message.
int open_field(const tagGRADS_DESCRIPTOR& d, long fileIndex, long long offset, FILE** file) {
  // On 0 the caller receives an open file and must close it. On failure the file is closed here
  // and *file is not set.
  if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= d.files.size()) {
    read_failure(d.status, "fail to open file: %s\n", d.dataPath.c_str());
    return 1;
  }
  const std::string& path = d.files[static_cast<size_t>(fileIndex)];
  FILE* f = open_data_file(path.c_str(), "rb");
  if (!f) {
    read_reason(d.status, "data file %s: %s", path.c_str(), data_file_error(errno));
    read_failure(d.status, "fail to open file: %s\n", path.c_str());
    return 1;
  }
  const long long n = field_values(d);
  const long long size = file_size(path);
  // Counts whole floats after the offset. A file of 42048 bytes with offset 4 has 42044 / 4 =
  // 10511 left, one too few for a field of 10512 values.
  if (offset < 0 || size < 0 || offset > size || (size - offset) / 4 < n) {
    std::fclose(f);
    read_reason(d.status, "data file %s ends before the field at byte %lld", path.c_str(), offset);
    read_failure(d.status, "read error when processing file: %s\n", path.c_str());
    return 4;
  }
  if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) {
    std::fclose(f);
    read_failure(d.status, "Error in read_grads_direct: fseek fails\n");
    return 4;
  }
  *file = f;
  return 0;
}

// Reads one field's raw floats at `offset`; 0, 1 or 4 with the message.
int read_field(const tagGRADS_DESCRIPTOR& d, long fileIndex, long long offset, raw_floats& raw) {
  // Keeps the whole field in raw, which fill_grid needs in order to reverse rows or resample. raw
  // can be reused between calls and holds values in host byte order on 0.
  FILE* f = nullptr;
  if (const int r = open_field(d, fileIndex, offset, &f)) return r;
  const long long n = field_values(d);
  raw.resize(static_cast<size_t>(n));
  const bool ok = std::fread(raw.data(), 4, static_cast<size_t>(n), f) == static_cast<size_t>(n);
  std::fclose(f);
  if (!ok) {
    read_failure(d.status, "read error when processing file: %s\n",
                 d.files[static_cast<size_t>(fileIndex)].c_str());
    return 4;
  }
  if (swap_bytes(d)) byteswap(raw.data(), static_cast<unsigned>(n));
  return 0;
}

// What a field's values become: 9999 where missing, then Kelvin to Celsius
// and metres to decametres for height (a step of 0 and a factor of 1 leave
// a value as it is).
struct tagFieldUnits {
  // A value becomes (v - sub) * mul. sub depends on the variable's name and mul on the element id,
  // so both must belong to the field: TK 300 becomes 26.84, and height 5500 with id 1 becomes 550.
  double undef, sub, mul;
  tagFieldUnits(const tagGRADS_DESCRIPTOR& d, const std::string& name, int elementId)
      : undef(d.undef), sub(is_kelvin(name) ? 273.16 : 0.0), mul(elementId == 1 ? 0.1 : 1.0) {}
  template <class V>
  V convert(V v) const {
    return (v - sub) * mul;
  }
  // Raw floats into place, with the range of the values kept. Values beyond
  // the missing value on one side are all kept when the nearest of them is:
  // the distance to it only grows away from it.
  void fill(const float* raw, size_t n, double* out, double* mn, double* mx) const {
    const double undef = this->undef;
    auto kept = [undef](float x) { return !grads_is_missing(x, undef); };
    // True when lo..hi cannot contain a missing value: both ends are finite, lie on the same side
    // of undef, and the nearer one is kept. With undef 9999, a range of 200 to 310 passes because
    // 310 is below undef and outside its tolerance.
    auto clear = [&](float lo, float hi) {
      return std::isfinite(lo) && std::isfinite(hi) && ((lo > undef && kept(lo)) || (hi < undef && kept(hi)));
    };
    // The factors by value: stores into `out` cannot change them.
    const double s = sub, m = mul;
    if (s == 0 && m == 1)  // (v - 0) * 1 is v
      value_fill::fill(raw, n, out, TAVRIX_UNDEF, kept, clear, [](auto v) { return v; }, mn, mx);
    else
      value_fill::fill(raw, n, out, TAVRIX_UNDEF, kept, clear, [s, m](auto v) { return (v - s) * m; }, mn, mx);
  }
};

// Fills `grid` from a field's raw values: rows south first, resampled from
// the native grid, missing values 9999, Kelvin to Celsius, metres to
// decametres for height.
void fill_grid(const tagGRADS_DESCRIPTOR& d, raw_floats& raw, const std::string& name, int elementId,
               double* out, tavrix_data4& grid) {
  const int cols = d.nativeKind ? d.nativeColumns : d.x.count;
  const int rows = d.nativeKind ? d.nativeRows : d.y.count;
  // Must come before the resampling, which takes the raw rows in order. Rows are exchanged within
  // raw from both ends: with 73 rows there are 36 exchanges and the middle row stays.
  if (d.options & GRADS_OPT_YREV)
    for (int r = 0; r < rows / 2; ++r)
      std::swap_ranges(raw.begin() + static_cast<long>(r) * cols, raw.begin() + static_cast<long>(r + 1) * cols,
                       raw.begin() + static_cast<long>(rows - 1 - r) * cols);
  const size_t n = static_cast<size_t>(d.x.count) * static_cast<size_t>(d.y.count);
  const tagFieldUnits units(d, name, elementId);
  // Starts crossed so that the first kept value sets both. In the native-grid branch they stay
  // crossed if no point has a value, and calccontourvalues receives them that way.
  double mn = DBL_MAX, mx = -DBL_MAX;
  if (d.nativeKind) {
    gagrid_interpolation(out, raw.data(), d.y.count, d.x.count, d.nativeRows, d.nativeColumns, d.undef);
    for (size_t i = 0; i < n; ++i) {
      double v = out[i];
      // The resampled points still use the file's missing value. It has to be replaced before the
      // conversion, which would otherwise shift it and let it into the range.
      if (grads_is_missing(v, d.undef)) {
        out[i] = TAVRIX_UNDEF;
        continue;
      }
      v = units.convert(v);
      out[i] = v;
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
  } else {
    units.fill(raw.data(), n, out, &mn, &mx);
  }
  // The callers have already released out, so from here on the grid is its only holder. grid.level
  // must be set beforehand, because the contour values are worked out from it.
  grid.set_gridPtr(out);
  calccontourvalues(elementId, grid.level, mn, mx, &grid.start, &grid.interval, &grid.end);
}

// A field stored row by row as the record holds it (rows not reversed, no
// native grid), read in pieces and converted into `out` piece by piece, so
// that no copy of the whole raw field is made; the range of its values
// kept. 0, 1 or 4 with the message, as read_field.
int read_field_into(const tagGRADS_DESCRIPTOR& d, long fileIndex, long long offset, const tagFieldUnits& units,
                    double* out, double* mn, double* mx) {
  // out must have room for the whole stored field. Suits only fields without reversed rows or a
  // native grid, since a piece goes directly to its final place. Also returns 2 when the piece
  // buffer cannot be allocated.
  FILE* f = nullptr;
  if (const int r = open_field(d, fileIndex, offset, &f)) return r;
  const size_t n = static_cast<size_t>(field_values(d));
  constexpr size_t kPiece = size_t{1} << 16;  // floats: 256 KB, which stays in cache
  std::unique_ptr<float[]> piece(new (std::nothrow) float[kPiece]);
  bool ok = piece != nullptr;
  if (!ok) read_failure(d.status, "read_grads_direct error: memory allocation error\n");
  const bool swap = swap_bytes(d);
  *mn = DBL_MAX;
  *mx = -DBL_MAX;
  // at counts floats and serves both the file position and the place in out. A field of 100000
  // values is read as 65536 and then 34464. Without a buffer the loop is skipped and the file is
  // still closed below.
  for (size_t at = 0; ok && at < n; at += kPiece) {
    const size_t m = std::min(kPiece, n - at);
    if (std::fread(piece.get(), 4, m, f) != m) {
      read_failure(d.status, "read error when processing file: %s\n",
                   d.files[static_cast<size_t>(fileIndex)].c_str());
      std::fclose(f);
      return 4;
    }
    if (swap) byteswap(piece.get(), static_cast<unsigned>(m));
    double lo, hi;
    units.fill(piece.get(), m, out + at, &lo, &hi);
    // In the order of the pieces: std::min and std::max keep the first of
    // equals, as one loop over the field would.
    *mn = std::min(*mn, lo);
    *mx = std::max(*mx, hi);
  }
  std::fclose(f);
  return ok ? 0 : 2;
}

int level_of(const tagGRADS_DESCRIPTOR& d, const tagGRADS_VAR& v, int l) {
  if (v.levels == 0) return 0;
  // A linear axis is computed and a list is looked up: start 1000 with step -50 gives 850 for l =
  // 3. With pascals, 85000 also becomes 850. The result is cut to whole units, so 92.5 gives 92.
  double value = d.z.kind == 1 ? static_cast<double>(d.z.start) + l * static_cast<double>(d.z.step)
                               : (static_cast<size_t>(l) < d.z.levels.size() ? d.z.levels[static_cast<size_t>(l)] : 0);
  if (d.options & GRADS_OPT_PASCALS) value /= 100;  // levels given in Pa
  if (d.z.kind == 2 && value <= 0) return 0;
  // The range is checked first, since converting a double beyond int range is undefined.
  return std::fabs(value) < INT_MAX ? static_cast<int>(value) : 0;
}

}  // namespace

bool grads_is_missing(double v, double undef) {
  // The tolerance is relative, which absorbs the rounding of a value stored as float: for undef
  // 9999 it is 0.9999, so 9998.5 is missing and 9998 is not. With undef 0 only 0 itself matches.
  // NaN and infinity count as missing whatever undef is.
  return !std::isfinite(v) || std::fabs(v - undef) <= std::fabs(undef) * 1e-4;
}

void gagrid_interpolation(double* out, const float* in, int rows, int columns, int nativeRows, int nativeColumns,
                          float undef) {
  // Native rows and columns per output step. Resampling goes by index alone: from 10 native rows
  // to 20 the ratio is 0.5, so output row 3 lies at 1.5, halfway between native rows 1 and 2.
  const float ry = static_cast<float>(static_cast<double>(nativeRows) / rows);
  const float rx = static_cast<float>(static_cast<double>(nativeColumns) / columns);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const double y = i * static_cast<double>(ry), x = j * static_cast<double>(rx);
      const int m = static_cast<int>(std::floor(y)), t = static_cast<int>(std::floor(x));
      const double fy = y - m, fx = x - t;
      const auto at = [&](int r, int c) {
        // The last output rows and columns can ask for a neighbour beyond the native grid, which
        // the edge cell replaces: with 10 rows to 20, output row 19 lies at 9.5 and uses row 9
        // twice.
        r = std::min(r, nativeRows - 1);
        c = std::min(c, nativeColumns - 1);
        return static_cast<double>(in[static_cast<size_t>(r) * nativeColumns + c]);
      };
      const double p00 = at(m, t), p01 = at(m, t + 1), p10 = at(m + 1, t), p11 = at(m + 1, t + 1);
      double& o = out[static_cast<size_t>(i) * columns + j];
      // A missing corner spoils the point only if it has weight. A point exactly on a native cell
      // therefore keeps its value even beside missing neighbours.
      const auto bad = [&](double p, double w) { return w > 0 && grads_is_missing(p, undef); };
      if (bad(p00, (1 - fx) * (1 - fy)) || bad(p01, fx * (1 - fy)) || bad(p10, (1 - fx) * fy) || bad(p11, fx * fy))
        o = undef;
      else
        o = (1 - fx) * (1 - fy) * p00 + fx * (1 - fy) * p01 + (1 - fx) * fy * p10 + fx * fy * p11;
    }
}

int parse_grads_variable(const char* line, tagGRADS_DESCRIPTOR* d) {
  const std::vector<std::string> w = words(line);
  tagGRADS_VAR v;
  long long levels = 0;
  // Four words are needed: name, level count, units and at least one word of description. A
  // refused line leaves d unchanged, because the variable is appended only at the end.
  if (w.size() < 4 || !to_int(w[1], &levels) || levels < 0 || levels > INT_MAX) return -1;
  v.name = w[0];
  const size_t alias = v.name.find("=>");  // name=>alias: the alias names the variable
  if (alias != std::string::npos) v.name = v.name.substr(alias + 2);
  if (v.name.empty()) return -1;
  v.levels = static_cast<int>(levels);
  // Of a units word such as "11,100" the part before the comma is used; a word that is no number
  // gives 0 and does not refuse the line.
  if (!to_float(w[2].substr(0, w[2].find(',')), &v.units)) v.units = 0;
  // The description: the rest of the line after the third word.
  const std::string text(line);
  const auto space = [&](size_t i) { return std::isspace(static_cast<unsigned char>(text[i])) != 0; };
  // Walks the original text instead of joining w, so that the spacing inside the description is
  // kept.
  size_t at = 0;
  for (int word = 0; word < 3; ++word) {
    while (at < text.size() && space(at)) ++at;
    while (at < text.size() && !space(at)) ++at;
  }
  while (at < text.size() && space(at)) ++at;
  v.description = text.substr(at);
  while (!v.description.empty() && std::isspace(static_cast<unsigned char>(v.description.back())))
    v.description.pop_back();
  d->vars.push_back(v);
  return 0;
}

// Expands the file name pattern for each time step and records which file holds the step and at
// which place in it. walk_fields depends on stepFile, stepInFile and stepsOfFile agreeing;
// templateSteps is the length of the first two. -1 is returned for a pattern that cannot be
// expanded, but a missing or short file is only noted.
int parse_time_template(tagGRADS_DESCRIPTOR* d) {
  d->files.clear();
  d->stepFile.clear();
  d->stepInFile.clear();
  d->stepsOfFile.clear();
  d->templateSteps = 0;
  const std::string& pattern = d->dataPath;
  // With %e in the name the steps are entered member after member, ntimes for each. Without it
  // they are entered once, and each file holds the steps of all members.
  const bool perMember = pattern.find("%e") != std::string::npos;
  d->memberTemplate = perMember;
  const int members = perMember ? std::max(d->nmembers, 1) : 1;
  static const char* const mc[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  // In long double, so that large header sizes and field counts cannot overflow before being
  // compared with a file size.
  const long double block = static_cast<long double>(d->timeHeader) +
                            static_cast<long double>(fields_per_time(*d)) * record_bytes(*d) + d->trailerBytes;
  for (int e = 0; e < members; ++e) {
    int y = d->year, mo = d->month, dy = d->day, h = d->hour, mi = d->minute, s = 0;
    std::string previous;
    for (int j = 0; j < d->ntimes; ++j) {
      if (j > 0) next_step_time(*d, j, y, mo, dy, h, mi, s);
      // Forecast hours: the whole hours since the start time, by the
      // calendar (months and years as long as they are).
      int minutes = 0;
      timediff(y, mo, dy, h, mi, s, d->year, d->month, d->day, d->hour, d->minute, 0, TIME_UNIT_MINUTE,
               &minutes);
      const long long fh = minutes / 60;
      std::string name;
      for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
          name += pattern[i];
          continue;
        }
        // A code is two characters after the "%". At the very end of the pattern it comes out
        // empty and is refused as unsupported.
        const std::string code = pattern.substr(i + 1, 2);
        char buf[32] = {};
        if (code == "y4") std::snprintf(buf, sizeof buf, "%04d", y);
        else if (code == "y2") std::snprintf(buf, sizeof buf, "%02d", y % 100);
        else if (code == "m1") std::snprintf(buf, sizeof buf, "%d", mo);
        else if (code == "m2") std::snprintf(buf, sizeof buf, "%02d", mo);
        else if (code == "mc") std::snprintf(buf, sizeof buf, "%s", mc[(mo - 1) % 12]);
        else if (code == "d1") std::snprintf(buf, sizeof buf, "%d", dy);
        else if (code == "d2") std::snprintf(buf, sizeof buf, "%02d", dy);
        else if (code == "h1") std::snprintf(buf, sizeof buf, "%d", h);
        else if (code == "h2") std::snprintf(buf, sizeof buf, "%02d", h);
        else if (code == "h3") std::snprintf(buf, sizeof buf, "%03d", h);
        else if (code == "n2") std::snprintf(buf, sizeof buf, "%02d", mi);
        else if (code == "f2") std::snprintf(buf, sizeof buf, "%02lld", fh);
        else if (code == "f3") std::snprintf(buf, sizeof buf, "%03lld", fh);
        else if (code.size() >= 1 && code[0] == 'e') {
          if (static_cast<size_t>(e) >= d->members.size()) {
            read_failure(d->status, "read_control_file error: template code %%e names no EDEF member\n");
            return -1;
          }
          name += d->members[static_cast<size_t>(e)];
          // %e has a single character, so one step here plus the loop's own passes it; the other
          // codes need two.
          i += 1;
          continue;
        } else {
          read_failure(d->status, "read_control_file error: unsupported template code %%%s\n", code.c_str());
          return -1;
        }
        name += buf;
        i += 2;
      }
      // Consecutive steps with the same name share a file. With "%y4%m2.dat" and 6-hour steps from
      // 1 January 2020, the first 124 steps go to 202001.dat at places 0 to 123, and the next step
      // opens the entry for 202002.dat.
      if (d->files.empty() || name != previous) {
        // Steps are entered until the first one whose file is missing.
        if (file_size(name) < 0) {
          d->missingFile = name;
          // A name that is there but no file to read (a FIFO, a folder, a
          // link leading round) is not called missing.
          struct stat st;
          d->missingError = stat(name.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
          // Still a success: the control file itself is readable. read_binary compares
          // templateSteps with the steps it needs and reports the file recorded here.
          return 0;
        }
        d->files.push_back(name);
        d->stepsOfFile.push_back(0);
      }
      previous = name;
      const int file = static_cast<int>(d->files.size()) - 1;
      // Nor more steps than the file holds.
      const long double held = static_cast<long double>(d->stepsOfFile[static_cast<size_t>(file)] + 1) *
                                   (perMember ? 1 : std::max(d->nmembers, 1)) * block +
                               d->fileHeader;
      // A file shared by 3 members needs 3 more blocks per step, so one of exactly 12 blocks takes
      // 4 steps and the fifth, needing 15, is refused. shortFile makes read_binary return 4
      // instead of 1.
      if (held > file_size(name)) {
        d->missingFile = name;
        d->shortFile = true;
        return 0;
      }
      d->stepFile.push_back(file);
      d->stepInFile.push_back(d->stepsOfFile[static_cast<size_t>(file)]++);
      ++d->templateSteps;
    }
  }
  return 0;
}

// Resets *d and fills it from the file; d->status alone survives and must be set by the caller.
// Returns 0, 1 when the control file cannot be opened, or -1 when it is malformed or asks for
// something unsupported. Keywords may come in any order, so checks that involve several of them
// wait until the whole file is read.
int read_control_file(const char* ctlPath, tagGRADS_DESCRIPTOR* d) {
  tagReadStatus* const status = d->status;
  *d = tagGRADS_DESCRIPTOR{};
  d->status = status;
  std::ifstream in;
  // Preset so that a null path, for which nothing is opened, is also reported with a definite
  // error.
  errno = ENOENT;
  if (ctlPath && data_file_readable(ctlPath)) in.open(ctlPath);
  if (!ctlPath || !in.is_open() || !in) {
    read_open_failure(d->status, errno, "fail to open file: %s\n", ctlPath ? ctlPath : "(null)");
    return 1;
  }
  d->ctlPath = ctlPath;
  bool haveX = false, haveY = false, haveZ = false, haveT = false, haveUndef = false, haveVars = false;
  std::string line;
  while (control_line(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Indented lines and those starting with "*" are not keywords. Continued level lists and
    // variable lines do not pass through here, since their own branches take them from the stream.
    if (line.empty() || line[0] == '\t' || line[0] == ' ' || line[0] == '*') continue;
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    const std::string key = lower(w[0]);
    long long n = 0;
    if (key == "dset" || key == "index" || key == "stnmap") {
      if (w.size() < 2) return fail_line(d->status, w[0].c_str(), line);
      const std::string p = resolve_path(ctlPath, w[1]);
      (key == "dset" ? d->dataPath : key == "index" ? d->indexPath : d->stationMapPath) = p;
    } else if (key == "dtype") {
      static const char* const types[8] = {"", "", "bufr", "grib", "grib2", "hdfsds", "hdf5_grid", "netcdf"};
      if (w.size() >= 2) {
        // The place in the table is the dataType value, so the order of the names matters: "grib"
        // gives 3. An unknown word leaves dataType as it was, and a value other than 1 is refused
        // below.
        for (int t = 2; t < 8; ++t)
          if (iequals(w[1], types[t])) d->dataType = t;
        if (iequals(w[1], "station")) d->dataType = 8;
      }
      if (d->dataType != 1) {
        read_failure(d->status, "read_control_file error: DTYPE %s is not supported\n", w[1].c_str());
        return -1;
      }
    } else if (key == "title") {
      const size_t p = line.find_first_not_of(" \t", w[0].size());
      d->title = p == std::string::npos ? "" : line.substr(p);
    } else if (key == "undef") {
      if (w.size() < 2 || !to_float(w[1], &d->undef)) return fail_line(d->status, "UNDEF", line);
      if (w.size() >= 3) d->undefAttribute = w[2];
      haveUndef = true;
    } else if (key == "unpack") {
      if (w.size() >= 2) d->unpack[0] = w[1];
      if (w.size() >= 3) d->unpack[1] = w[2];
    } else if (key == "fileheader" || key == "theader" || key == "headerbytes" || key == "trailerbytes" ||
               key == "xyheader" || key == "cachesize") {
      // The upper limit keeps the later sums of header sizes and record sizes within 64 bits.
      if (w.size() < 2 || !to_int(w[1], &n) || n < 0 || n > kMaxValues)
        return fail_line(d->status, w[0].c_str(), line);
      if (key == "fileheader") d->fileHeader = n;
      else if (key == "theader" || key == "headerbytes") d->timeHeader = n;
      else if (key == "trailerbytes") d->trailerBytes = n;
      else if (key == "xyheader") d->xyHeader = n;
      else d->cacheSize = static_cast<int>(n);
    } else if (key == "options") {
      static const struct {
        const char* name;
        int bit;
        bool read;
      } opts[] = {{"pascals", GRADS_OPT_PASCALS, true},
                  {"yrev", GRADS_OPT_YREV, true},
                  {"zrev", GRADS_OPT_ZREV, false},
                  {"template", GRADS_OPT_TEMPLATE, true},
                  {"sequential", GRADS_OPT_SEQUENTIAL, true},
                  {"365_day_calendar", GRADS_OPT_365_DAY, false},
                  {"byteswapped", GRADS_OPT_BYTESWAPPED, true},
                  {"big_endian", GRADS_OPT_BIG_ENDIAN, true},
                  {"little_endian", GRADS_OPT_LITTLE_ENDIAN, true},
                  {"cray_32bit_ieee", GRADS_OPT_CRAY_32BIT, false}};
      for (size_t i = 1; i < w.size(); ++i)
        for (const auto& o : opts)
          if (iequals(w[i], o.name)) {
            // Options marked as not read are recognised so that they can be refused: ignoring them
            // would give wrong fields or dates. Words that are not in the table are passed over.
            if (!o.read) {
              read_failure(d->status, "read_control_file error: OPTIONS %s is not supported\n", o.name);
              return -1;
            }
            d->options |= o.bit;
          }
    } else if (key == "pdef") {
      if (w.size() < 4 || !to_int(w[1], &n) || n <= 0 || n > INT_MAX)
        return fail_line(d->status, "PDEF", line);
      d->nativeColumns = static_cast<int>(n);
      if (!to_int(w[2], &n) || n <= 0 || n > INT_MAX) return fail_line(d->status, "PDEF", line);
      d->nativeRows = static_cast<int>(n);
      const std::string kind = lower(w[3]);
      // Number of parameters after the projection name, which also chooses nativeKind: 4 gives 1
      // and 9 gives 2. A line "PDEF 53 45 nps" therefore needs four more numbers and sets 53
      // native columns and 45 rows.
      const size_t params = kind == "nps" || kind == "sps" ? 4 : kind == "lcc" || kind == "lccr" ? 9 : 0;
      if (params == 0) {
        read_failure(d->status, "read_control_file error: PDEF %s is not supported\n", w[3].c_str());
        return -1;
      }
      if (w.size() < 4 + params) return fail_line(d->status, "PDEF", line);
      for (size_t i = 0; i < params; ++i)
        if (!to_float(w[4 + i], &d->nativeParams[i])) return fail_line(d->status, "PDEF", line);
      d->nativeKind = params == 4 ? 1 : 2;
    } else if (key == "xdef" || key == "ydef" || key == "zdef") {
      tagGRADS_AXIS& a = key == "xdef" ? d->x : key == "ydef" ? d->y : d->z;
      if (parse_axis(in, line,
                     key == "xdef"   ? "XDEF"
                     : key == "ydef" ? "YDEF"
                                     : "ZDEF",
                     a, key == "ydef", d->status) != 0)
        return -1;
      (key == "xdef" ? haveX : key == "ydef" ? haveY : haveZ) = true;
    } else if (key == "tdef") {
      // For "TDEF 4 linear 00Z01jan2020 6hr" the start time is the fourth word and the step the
      // fifth.
      if (w.size() < 5 || !to_int(w[1], &n) || n <= 0 || n > INT_MAX || !parse_start_time(w[3], d) ||
          !parse_step(w[4], d))
        return fail_line(d->status, "TDEF", line);
      d->ntimes = static_cast<int>(n);
      haveT = true;
    } else if (key == "edef") {
      if (w.size() < 3 || !to_int(w[1], &n) || n < 0 || n > INT_MAX) {
        read_failure(d->status, "read_control_file error: cannot read the EDEF line: %s\n", line.c_str());
        return -1;
      }
      d->members.assign(w.begin() + 3, w.end());
      // Names beyond the announced count are dropped, too few are an error, so members and
      // nmembers agree afterwards. A count of 0 is allowed and is treated as a data set without
      // members.
      if (d->members.size() < static_cast<size_t>(n)) return fail_line(d->status, "EDEF", line);
      d->members.resize(static_cast<size_t>(n));
      d->nmembers = static_cast<int>(n);
    } else if (key == "vars") {
      if (w.size() < 2 || !to_int(w[1], &n) || n <= 0 || n > INT_MAX)
        return fail_line(d->status, "VARS", line);
      // Takes exactly n lines as they stand, including indented ones. A closing ENDVARS line then
      // reaches the main loop, matches no keyword and is ignored.
      for (long long k = 0; k < n; ++k) {
        std::string v;
        if (!control_line(in, v) || parse_grads_variable(v.c_str(), d) != 0)
          return fail_line(d->status, "VARS", v);
      }
      haveVars = true;
    }
  }
  // The loop ends in the same way at the end of the file and at an overlong line; only the badbit
  // tells them apart.
  if (in.bad()) {
    read_failure(d->status, "read_control_file error: a line is longer than %zu bytes: not a control file\n",
                 kMaxControlLine);
    return -1;
  }
  if (!haveX || !haveY || !haveT || !haveUndef || !haveVars || d->dataPath.empty()) {
    read_failure(d->status, "read_control_file error: DSET, UNDEF, XDEF, YDEF, TDEF and VARS are required\n");
    return -1;
  }
  // Checked here because VARS may come before ZDEF. The later code can then take a level index as
  // lying on the axis.
  for (const auto& v : d->vars)
    if (v.levels > 0 && (!haveZ || v.levels > d->z.count)) {
      read_failure(d->status, "read_control_file error: variable %s has more levels than ZDEF\n",
                   v.name.c_str());
      return -1;
    }
  // Sizes the layout must hold: one field within the cap, and byte
  // offsets within 64 bits.
  const long long values = field_values(*d);
  const long long fields = fields_per_time(*d);
  // Taken in long double so that the product can be compared with the 64-bit limit without
  // overflowing itself.
  const long double total = static_cast<long double>(record_bytes(*d)) * fields * d->ntimes * std::max(d->nmembers, 1);
  int maxLevels = 1;
  for (const auto& v : d->vars) maxLevels = std::max(maxLevels, v.levels);
  // Beyond these a model's common index cannot name every grid.
  const bool indexable = static_cast<long double>(d->ntimes) * maxLevels <= 262144.0L &&
                         static_cast<long double>(std::max(d->nmembers, 1)) * d->vars.size() <= 60000.0L;
  if (values <= 0 || values > kMaxValues || total > static_cast<long double>(LLONG_MAX / 4) || !indexable) {
    read_failure(d->status, "read_control_file error: the data set is too large\n");
    return -1;
  }
  if ((d->options & GRADS_OPT_TEMPLATE) && d->dataPath.find('%') != std::string::npos)
    return parse_time_template(d);
  // Clearing the option when the name has no "%" lets the later code treat the data set as one
  // plain file, with index 0.
  d->options &= ~GRADS_OPT_TEMPLATE;
  d->files.assign(1, d->dataPath);
  return 0;
}

// Adds the fields of a parsed data set to model. Returns 0, 1 when a data file cannot be opened, 2
// when memory runs out and 4 when a file is too short or cannot be read. Grids added before a
// failure in the middle of the walk are not removed again.
int read_binary(tagGRADS_DESCRIPTOR* d, UniversalModel& model, bool indexOnly) {
  // On the way past the control file: the data files are this format's.
  read_recognised(d->status);
  const bool tmpl = (d->options & GRADS_OPT_TEMPLATE) != 0;
  // Every data file must hold its fields, checked before any field is
  // visited.
  const bool memberFiles = tmpl && d->memberTemplate;
  const int members = std::max(d->nmembers, 1);
  // With a file per member the steps were entered for each member, so members * ntimes are needed;
  // otherwise ntimes. Passing this test also means that walk_fields cannot run out of template
  // steps further down.
  if (tmpl && d->templateSteps < (memberFiles ? members : 1) * d->ntimes) {
    if (d->shortFile) {
      read_reason(d->status, "data file %s is shorter than the fields the control file describes",
                  d->missingFile.c_str());
      read_failure(d->status, "read error when processing file: %s\n", d->missingFile.c_str());
    } else if (d->missingError != 0 && d->missingError != ENOENT) {
      read_reason(d->status, "data file %s: %s", d->missingFile.c_str(), data_file_error(d->missingError));
      read_failure(d->status, "fail to open file: %s\n", d->missingFile.c_str());
    } else {
      read_reason(d->status, "data file %s of the template is missing", d->missingFile.c_str());
      read_failure(d->status, "fail to open file: %s\n", d->missingFile.c_str());
    }
    return d->shortFile ? 4 : 1;
  }
  const long double block = static_cast<long double>(d->timeHeader) +
                            static_cast<long double>(fields_per_time(*d)) * record_bytes(*d) + d->trailerBytes;
  for (size_t i = 0; i < d->files.size(); ++i) {
    // Opened first: it sets errno for a file that is missing or no
    // regular file, and never waits on a FIFO.
    FILE* f = open_data_file(d->files[i].c_str(), "rb");
    if (!f) {
      read_reason(d->status, "data file %s: %s", d->files[i].c_str(), data_file_error(errno));
      read_failure(d->status, "fail to open file: %s\n", d->files[i].c_str());
      return 1;
    }
    std::fclose(f);
    const long long size = file_size(d->files[i]);
    const long double steps = tmpl ? d->stepsOfFile[i] : d->ntimes;
    // A file per member holds one member's steps, other files those of all members. With 3
    // members, 4 steps and no %e in the name, 12 blocks must follow the file header.
    const long double needed = d->fileHeader + (memberFiles ? 1 : members) * steps * block;
    if (static_cast<long double>(size) < needed) {
      read_reason(d->status, "data file %s is shorter than the fields the control file describes",
                  d->files[i].c_str());
      read_failure(d->status, "read error when processing file: %s\n", d->files[i].c_str());
      return 4;
    }
  }

  // One grid object serves all fields: its geometry is set once here, while date, level, values
  // and text are set anew for each field.
  tavrix_data4 g;
  g.nx = d->x.count;
  g.ny = d->y.count;
  // A linear axis with start 0, step 2.5 and count 144 ends at 357.5. For a list of levels the
  // ends are exact, but the step is that of the first two levels.
  const auto geometry = [](const tagGRADS_AXIS& a, double& first, double& step, double& last) {
    if (a.kind == 1) {
      first = a.start;
      step = a.step;
      last = a.start + static_cast<double>(a.step) * (a.count - 1);
    } else {
      first = a.levels.front();
      step = a.levels.size() > 1 ? a.levels[1] - a.levels[0] : 0;
      last = a.levels.back();
    }
  };
  geometry(d->x, g.lon1, g.dlon, g.lon2);
  geometry(d->y, g.lat1, g.dlat, g.lat2);
  g.smooth = 0;
  g.bold = 0;
  const int hours = step_hours(*d);
  std::vector<int> ids(d->vars.size());
  // Names outside the table are numbered from 40 in the order of the variables. The ids are
  // settled before the walk, so a variable keeps its id over all times and levels.
  int unknown = 40;
  for (size_t k = 0; k < d->vars.size(); ++k) {
    const int id = table_id(d->vars[k].name);
    ids[k] = id >= 0 ? id : unknown++;
  }
  raw_floats raw;
  int result = 0;
  // The return value is not needed: missing template steps were ruled out above, and errors inside
  // the visitor are kept in result.
  walk_fields(*d, [&](const tagGRADS_FIELD& f) {
    const tagGRADS_VAR& v = d->vars[static_cast<size_t>(f.var)];
    const int id = ids[static_cast<size_t>(f.var)];
    g.year = f.year;
    g.month = f.month;
    g.day = f.day;
    g.hour = f.hour;
    g.aging = f.time * hours;
    g.level = level_of(*d, v, f.level);
    if (indexOnly) {
      g.set_gridPtr(nullptr);
      // No values are read: the contour fields carry the file index, the offset and the element
      // id, the three numbers read_grads_direct takes to load the field. A double holds an offset
      // exactly up to 2 to the power 53.
      g.start = tmpl ? f.fileIndex : 0;
      g.interval = static_cast<double>(f.offset);
      g.end = id;
    } else {
      if ((result = read_field(*d, f.fileIndex, f.offset, raw)) != 0) return false;
      owned_array<double> out = allocate_array<double>(int64_t{g.nx} * g.ny);
      if (!out) {
        read_failure(d->status, "read_grads error: memory allocation error\n");
        result = 2;
        return false;
      }
      fill_grid(*d, raw, v.name, id, out.release(), g);
    }
    char when[TIME_LONG_SIZE];
    timeint2string(when, f.year, f.month, f.day, f.hour, f.minute, 0);
    std::string desc = std::string(when) + "_" + std::to_string(g.level) + "hPa" + v.name;
    if (d->nmembers > 0) desc += "_" + d->members[static_cast<size_t>(f.member)];
    um_copy_text(g.desc, sizeof g.desc, desc.c_str());
    // Gives each pair of member and variable its own container: with 3 members, member 1 of
    // variable 2 gets 40 + 1 + 3 * 2 = 47. Without members the element id is used, so variables
    // that share an id share a container.
    const int container = d->nmembers > 0 ? 40 + f.member + members * f.var : id;
    const std::string longname = v.name + " " + v.description;
    if (v.levels > 0)
      model.AddGridField(container, v.name.c_str(), longname.c_str(), g.level, 100, "Isobaric", "hPa", 1, "unit",
                         f.year, f.month, f.day, f.hour, f.minute, g);
    else
      model.AddGridField(container, v.name.c_str(), longname.c_str(), g.level, 1, "Surface", "", 1, "unit", f.year,
                         f.month, f.day, f.hour, f.minute, g);
    return true;
  });
  if (result != 0) return result;

  if (!d->title.empty()) {
    um_copy_text(model.desc, sizeof model.desc, d->title.c_str());
  } else {
    char when[TIME_LONG_SIZE];
    timeint2string(when, d->year, d->month, d->day, d->hour, d->minute, 0);
    const std::string desc = std::string(when) + "GrADS\xCA\xFD\xBE\xDD";
    um_copy_text(model.desc, sizeof model.desc, desc.c_str());
  }
  um_copy_text(model.path, sizeof model.path, d->ctlPath.c_str());
  model.modelType = UM_MODEL_GRADS;
  return 0;
}

// Returns -1 when the control file cannot be used, otherwise the result of read_binary. The
// descriptor lives only for this call; the model keeps just the path, from which read_grads_direct
// parses the file again.
int read_grads(const char* ctlPath, UniversalModel& model, bool indexOnly, tagReadStatus* status) {
  tagGRADS_DESCRIPTOR d;
  d.status = status;
  // The model keeps the path for the direct reader: it must fit whole.
  if (ctlPath && std::strlen(ctlPath) >= sizeof model.path) {
    read_open_failure(d.status, ENAMETOOLONG, "fail to open file: %s\n", ctlPath);
    return -1;
  }
  if (read_control_file(ctlPath, &d) != 0) {
    read_failure(d.status, "read_grads error: fail to parse GrADS control file\n");
    return -1;
  }
  return read_binary(&d, model, indexOnly);
}

// Loads one field into a grid whose nx, ny and level are already set. fileIndex and offset must be
// a pair as stored by read_binary with indexOnly. elementId decides the height conversion and the
// contour values, while the Kelvin conversion follows the variable found at that offset. Returns
// 0, -1 for a bad control file or null grid, and 1, 2 or 4 as read_binary does.
int read_grads_direct(const char* ctlPath, long fileIndex, long long offset, int elementId,
                      tavrix_data4* grid, tagReadStatus* status) {
  tagGRADS_DESCRIPTOR d;
  d.status = status;
  if (!grid || read_control_file(ctlPath, &d) != 0) {
    read_failure(d.status, "read_grads error: fail to parse GrADS control file\n");
    return -1;
  }
  if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= d.files.size()) {
    read_failure(d.status, "fail to open file: %s\n", d.dataPath.c_str());
    return 1;
  }
  // The variable of the field at that place, for its unit conversion.
  int var = -1;
  walk_fields(d, [&](const tagGRADS_FIELD& f) {
    if (f.fileIndex == fileIndex && f.offset == offset) var = f.var;
    // Offsets rise within a file in visiting order, so the first larger one in the same file
    // proves that no field starts at the requested place.
    return var < 0 && !(f.fileIndex == fileIndex && f.offset > offset);
  });
  if (var < 0) {
    read_failure(d.status, "read_grads_direct error: no field at offset %lld of data file %ld\n", offset,
                 fileIndex);
    return 4;
  }
  if (grid->nx != d.x.count || grid->ny != d.y.count) {
    read_failure(d.status, "read_grads_direct error: the grid does not match the control file\n");
    return 4;
  }
  const std::string& name = d.vars[static_cast<size_t>(var)].name;
  const size_t n = static_cast<size_t>(d.x.count) * static_cast<size_t>(d.y.count);
  // A field as the record holds it goes from the file straight into place.
  const bool straight = !(d.options & GRADS_OPT_YREV) && !d.nativeKind;
  owned_array<double> values;
  raw_floats raw;
  double mn = DBL_MAX, mx = -DBL_MAX;
  if (straight) {
    values = allocate_array<double>(static_cast<int64_t>(n));
    if (!values) {
      read_failure(d.status, "read_grads_direct error: memory allocation error\n");
      return 2;
    }
    const int r = read_field_into(d, fileIndex, offset, tagFieldUnits(d, name, elementId), values.get(), &mn, &mx);
    if (r != 0) return r;
  } else {
    const int r = read_field(d, fileIndex, offset, raw);
    if (r != 0) return r;
  }
  if (d.options & GRADS_OPT_SEQUENTIAL) {
    // The record marker before the field must give its length: just before
    // the values, or, with an xy header inside the record, before the header,
    // counting the header too.
    FILE* f = open_data_file(d.files[static_cast<size_t>(fileIndex)].c_str(), "rb");
    auto marker_is = [f](long long at, long long want) {
      unsigned char m[4] = {};
      if (!f || at < 0 || fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0 || std::fread(m, 1, 4, f) != 4)
        return false;
      // The marker is tried in both byte orders, whatever the options say. For a 144 by 73 field
      // either reading must give 42048, or that plus xyHeader for the second position.
      const uint32_t le = m[0] | (m[1] << 8) | (m[2] << 16) | (static_cast<uint32_t>(m[3]) << 24);
      const uint32_t be = m[3] | (m[2] << 8) | (m[1] << 16) | (static_cast<uint32_t>(m[0]) << 24);
      return le == want || be == want;
    };
    const long long values = 4 * field_values(d);
    const bool ok = marker_is(offset - 4, values) ||
                    (d.xyHeader > 0 && marker_is(offset - 4 - d.xyHeader, values + d.xyHeader));
    if (f) std::fclose(f);
    if (!ok) {
      read_failure(d.status, "read error when processing file: %s\n",
                   d.files[static_cast<size_t>(fileIndex)].c_str());
      return 4;
    }
  }
  if (straight) {
    // The array is handed over only after the marker test, so a failure up to here leaves the grid
    // as the caller had it.
    grid->set_gridPtr(values.release());
    calccontourvalues(elementId, grid->level, mn, mx, &grid->start, &grid->interval, &grid->end);
    return 0;
  }
  // A second array is needed because raw has the size of the stored grid, which differs from the
  // output when a native grid is resampled.
  owned_array<double> out = allocate_array<double>(int64_t{d.x.count} * d.y.count);
  if (!out) {
    read_failure(d.status, "read_grads_direct error: memory allocation error\n");
    return 2;
  }
  fill_grid(d, raw, name, elementId, out.release(), *grid);
  return 0;
}
