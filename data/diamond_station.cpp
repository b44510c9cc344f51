/*
 * Reads the list-type diamond text files into the caller's records, with one reader per type. A
 * reader opens the file, checks the leading word and type number, takes the header fields in file
 * order and passes the station lines to read_counted or read_up_to, which pick a read_record
 * overload by the record type. Type 10 checks its own header and runs its own entry loop. The
 * shared state is the mTextScanner, whose position advances with the values read, so the order of
 * the calls is the file format. Failures to open or to read a header return -1 with the reason in
 * the status.
 */
#include "data/diamond_station.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/text_fields.h"
#include "data/text_scanner.h"

namespace {

bool open_file(mTextScanner& sc, const char* path, tagReadStatus* status) {
  // errno is handed on directly after the failed load; a library call placed in between could
  // overwrite the cause.
  if (sc.load_file(path)) return true;
  read_open_failure(status, errno, "Fail to open file %s.\n", path);
  return false;
}

// "diamond" and the type number.
bool check_word(mTextScanner& sc, int type, tagReadStatus* status) {
  std::string word;
  int number = 0;
  // The tests run left to right, so the number is read only once a word has been. A type 2 file
  // given to the type 1 reader passes all but the last test, and the branch below then records "a
  // diamond 2 file, not of type 1".
  if (sc.next_token(word) && sc.next_int(number) && word == "diamond" && number == type) return true;
  if (word == "diamond" && sc.failure().empty())
    read_reason(status, "a diamond %d file, not of type %d", number, type);
  read_failure(status, "Invalid file header.\n");
  return false;
}

// A header or line that does not read: the scanner says where and why.
int stopped(const mTextScanner& sc, tagReadStatus* status) {
  read_reason(status, "%s", sc.failure().c_str());
  return -1;
}

// A whole-number value the file writes as a real: the whole part of x + 0.5.
bool next_rounded(mTextScanner& sc, int& value) {
  double x = 0;
  if (!sc.next_double(x)) return false;
  const double r = x + 0.5;
  // Converting a double outside the range of int is undefined, so the range is tested before the
  // cast. NaN fails the comparison and is refused as well. For example 12.0 gives 12.5 and is
  // stored as 12, while 12.6 gives 13.1 and is stored as 13.
  if (!(r > -2147483648.0 && r < 2147483648.0)) return false;
  value = static_cast<int>(r);
  return true;
}

bool read_record(mTextScanner& sc, tavrixData1Record& r) {
  // The chain is the column order of the line: 24 values, read left to right, stopping at the
  // first that does not read. Reordering the calls would put values into the wrong fields, often
  // without a failure.
  if (!(sc.next_int(r.id) && sc.next_double(r.lon) && sc.next_double(r.lat) && sc.next_double(r.elevation) &&
        sc.next_int(r.code) && sc.next_int(r.cloudAmount) && sc.next_double(r.windDirection) &&
        sc.next_double(r.windSpeed) && sc.next_double(r.pressure) && sc.next_double(r.pressureChange) &&
        sc.next_int(r.pastWeather1) && sc.next_int(r.pastWeather2) && sc.next_double(r.precipitation) &&
        sc.next_int(r.lowCloudForm) && sc.next_int(r.lowCloudAmount) && sc.next_int(r.lowCloudHeight) &&
        sc.next_double(r.dewPoint) && sc.next_double(r.visibility) && sc.next_int(r.presentWeather) &&
        sc.next_double(r.temperature) && sc.next_int(r.middleCloudForm) && next_rounded(sc, r.highCloudForm) &&
        sc.next_int(r.flag1) && sc.next_int(r.flag2)))
    return false;
  // These flags announce two more values, 26 in all. They must be consumed here, or the next
  // record would take them for its id and longitude.
  if (r.flag1 == 1 && r.flag2 == 2) return sc.next_double(r.extra1) && sc.next_double(r.extra2);
  // Marked as missing, so that absent values are not taken for real zeros.
  r.extra1 = r.extra2 = TAVRIX_UNDEF;
  return true;
}

bool read_record(mTextScanner& sc, tavrixData2Record& r) {
  // Ten values to a line. The type of the record argument selects this overload inside
  // read_counted.
  return sc.next_int(r.id) && sc.next_double(r.lon) && sc.next_double(r.lat) && sc.next_double(r.elevation) &&
         sc.next_int(r.code) && sc.next_double(r.height) && sc.next_double(r.temperature) &&
         sc.next_double(r.dewPoint) && sc.next_double(r.windDirection) && sc.next_double(r.windSpeed);
}

bool read_record(mTextScanner& sc, tavrixData3Record& r) {
  // Five values to a line. read_up_to has already found text before this runs, so a file that ends
  // in the middle of a line is a failure and not the end of the list.
  return sc.next_int(r.id) && sc.next_double(r.lon) && sc.next_double(r.lat) && sc.next_double(r.aux) &&
         sc.next_double(r.value);
}

bool read_record(mTextScanner& sc, tavrixData7Record& r) {
  // Thirteen values to a line, the five whole numbers first. Positions and radii are kept as float
  // here, unlike the double coordinates of types 1, 2, 3 and 8.
  return sc.next_int(r.ival1) && sc.next_int(r.ival2) && sc.next_int(r.ival3) && sc.next_int(r.ival4) &&
         sc.next_int(r.forecastHours) && sc.next_float(r.lon) && sc.next_float(r.lat) && sc.next_float(r.aux1) &&
         sc.next_float(r.aux2) && sc.next_float(r.radius7) && sc.next_float(r.radius10) &&
         sc.next_float(r.aux3) && sc.next_float(r.aux4);
}

bool read_record(mTextScanner& sc, tavrixData8Record& r) {
  // The file's order: weather, wind direction, wind scale of the first
  // period, both temperatures, then weather, direction, scale of the second.
  return sc.next_int(r.id) && sc.next_double(r.lon) && sc.next_double(r.lat) && sc.next_double(r.elevation) &&
         sc.next_int(r.weather1) && sc.next_int(r.windDirection1) && sc.next_int(r.windScale1) &&
         sc.next_int(r.temperature1) && sc.next_int(r.temperature2) && sc.next_int(r.weather2) &&
         sc.next_int(r.windDirection2) && sc.next_int(r.windScale2);
}

bool read_record(mTextScanner& sc, tavrixData17Record& r) {
  std::string name;
  // Latitude comes before longitude in the file, the reverse of their order in the struct. Both
  // are whole numbers, so swapping the calls would exchange them without any read failure.
  if (!(sc.next_int(r.id) && sc.next_int(r.latDM) && sc.next_int(r.lonDM) && sc.next_float(r.aux) &&
        sc.next_int(r.ival1) && sc.next_int(r.ival2) && sc.next_token(name)))
    return false;
  store_text(r.name, name);
  return true;
}

// A station line that does not read, named by its place in the list.
int line_stopped(const mTextScanner& sc, int k, int count, tagReadStatus* status) {
  read_reason(status, "station line %d of %d: %s", k + 1, count, sc.failure().c_str());
  return -1;
}

// Types 1, 2, 8 and 17: exactly `count` lines; a line that does not read is
// a failure, with the lines before it kept. Lines are appended one by one,
// never reserved from the count, so a huge count over a short file costs
// nothing.
template <typename Record>
int read_counted(mTextScanner& sc, int count, std::vector<Record>& list, tagReadStatus* status) {
  for (int k = 0; k < count; ++k) {
    // A new record for each line starts from the default values, and it is appended only after the
    // whole line has read, so a half-read line never enters the list.
    Record r;
    if (!read_record(sc, r)) return line_stopped(sc, k, count, status);
    list.push_back(r);
  }
  return 0;
}

// Types 3 and 7: up to `count` lines; the end of the file ends the list, a
// line that does not read anywhere else is a failure.
template <typename Record>
int read_up_to(mTextScanner& sc, int count, std::vector<Record>& list, tagReadStatus* status) {
  for (int k = 0; k < count; ++k) {
    // Testing for the end of the file before the record is what separates a short list from a
    // broken line. With 5 lines announced and 3 present, the fourth pass leaves the loop and the
    // result is still 0.
    if (!sc.skip_space()) break;
    Record r;
    if (!read_record(sc, r)) return line_stopped(sc, k, count, status);
    list.push_back(r);
  }
  return 0;
}

}  // namespace

double decode_datatype1_pressure(double x) {
  // The missing value must be caught before the formula, which would turn 9999 into 1899.9.
  // Otherwise 132 becomes 1013.2 and 985 becomes 998.5; 800 itself takes the second branch and
  // gives 1080.
  if (x == TAVRIX_UNDEF) return x;
  return x > 800 ? x * 0.1 + 900 : x * 0.1 + 1000;
}

int read_datatype1(const char* path, tavrix_data1& data, tagReadStatus* status) {
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 1, status)) return -1;
  std::string desc;
  if (!(sc.next_token(desc) && sc.next_int(data.year) && sc.next_int(data.month) && sc.next_int(data.day) &&
        sc.next_int(data.hour) && sc.next_int(data.count)))
    return stopped(sc, status);
  store_text(data.desc, desc);
  data.stations.clear();
  // A count of zero or less is an empty list and a success; data.count keeps the number as read.
  if (data.count < 1) return 0;
  return read_counted(sc, data.count, data.stations, status);
}

int read_datatype2(const char* path, tavrix_data2& data, tagReadStatus* status) {
  // Emptied before the file is opened, so that a failure to open or a bad header leaves no
  // stations from an earlier call.
  data.stations.clear();
  data.count = 0;
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 2, status)) return -1;
  std::string desc;
  if (!(sc.next_token(desc) && sc.next_int(data.year) && sc.next_int(data.month) && sc.next_int(data.day) &&
        sc.next_int(data.hour) && sc.next_int(data.level) && sc.next_int(data.count)))
    return stopped(sc, status);
  store_text(data.desc, desc);
  if (data.count < 1) return 0;
  return read_counted(sc, data.count, data.stations, status);
}

int read_datatype3(const char* path, tavrix_data3& data, tagReadStatus* status) {
  data.stations.clear();
  data.count = 0;
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 3, status)) return -1;
  std::string desc;
  int ncontours = 0;
  if (!(sc.next_token(desc) && sc.next_int(data.year) && sc.next_int(data.month) && sc.next_int(data.day) &&
        sc.next_int(data.hour) && sc.next_int(data.level) && sc.next_int(ncontours)))
    return stopped(sc, status);
  store_text(data.desc, desc);
  // Every announced value is read, so what follows stays aligned; only the
  // first max_contours fit the record.
  data.ncontours = 0;
  for (int k = 0; k < ncontours; ++k) {
    int v = 0;
    if (!sc.next_int(v)) return stopped(sc, status);
    // ncontours counts the values stored, not those announced: a header with 70 contours is read
    // to the end, but 60 are kept and data.ncontours stays at 60, inside the array.
    if (k < tavrix_data3::max_contours) data.contours[data.ncontours++] = v;
  }
  if (ncontours > tavrix_data3::max_contours)
    std::fprintf(stderr, "Warning: %d contour values in file %s; only the first %d are used.\n", ncontours, path,
                 tavrix_data3::max_contours);
  if (!(sc.next_int(data.smooth) && sc.next_int(data.bold) && sc.next_int(data.nclip)))
    return stopped(sc, status);
  // The clip points are read only to move past them; an nclip of 3 consumes six numbers. Without
  // this loop the first of them would be taken for nelements.
  for (int k = 0; k < data.nclip; ++k) {
    double x = 0, y = 0;
    if (!sc.next_double(x) || !sc.next_double(y)) return stopped(sc, status);
  }
  if (!(sc.next_int(data.nelements) && sc.next_int(data.count))) return stopped(sc, status);
  if (read_up_to(sc, data.count, data.stations, status) != 0) return -1;
  // A list that ended early is accepted with a warning, and count is lowered to match it: 100
  // announced and 97 read leaves 97. Code that loops up to count therefore stays inside the list.
  if (int(data.stations.size()) != data.count) {
    std::fprintf(stderr, "Warning: inconsistent data found in file %s", path);
    data.count = static_cast<int>(data.stations.size());
  }
  return 0;
}

int read_datatype7(const char* path, tavrix_data7& data, tagReadStatus* status) {
  data.stations.clear();
  data.count = 0;
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 7, status)) return -1;
  std::string desc, name;
  if (!(sc.next_token(desc) && sc.next_token(name) && sc.next_int(data.number) && sc.next_int(data.centre) &&
        sc.next_int(data.count)))
    return stopped(sc, status);
  store_text(data.desc, desc);
  store_text(data.name, name);
  const int rc = read_up_to(sc, data.count, data.stations, status);
  // Set before returning in both cases, so count equals the length of the list even when a line
  // did not read. Unlike type 3, a short list gives no warning.
  data.count = static_cast<int>(data.stations.size());
  return rc;
}

int read_datatype8(const char* path, tavrix_data8& data, tagReadStatus* status) {
  data.stations.clear();
  data.count = 0;
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 8, status)) return -1;
  std::string desc;
  if (!(sc.next_token(desc) && sc.next_int(data.year) && sc.next_int(data.month) && sc.next_int(data.day) &&
        sc.next_int(data.hour) && sc.next_int(data.aging) && sc.next_int(data.count)))
    return stopped(sc, status);
  store_text(data.desc, desc);
  if (data.count < 1) return 0;
  return read_counted(sc, data.count, data.stations, status);
}

int read_datatype17(const char* path, tavrix_data17& data, tagReadStatus* status) {
  mTextScanner sc;
  if (!open_file(sc, path, status) || !check_word(sc, 17, status)) return -1;
  std::string desc;
  // This header holds no date or level, only the description and the count.
  if (!(sc.next_token(desc) && sc.next_int(data.count))) return stopped(sc, status);
  store_text(data.desc, desc);
  data.stations.clear();
  if (data.count < 1) return 0;
  return read_counted(sc, data.count, data.stations, status);
}

int read_datatype10(const char* path, tag_tavrix_data10& data, size_t max_entries, tagReadStatus* status) {
  mTextScanner sc;
  if (!open_file(sc, path, status)) return -1;
  std::string word;
  int type = 0, count = 0;
  // This header has no description. One that breaks off is reported through the scanner's message,
  // while a complete one with another word or type is an invalid header.
  if (!(sc.next_token(word) && sc.next_int(type) && sc.next_int(count))) return stopped(sc, status);
  if (word != "diamond" || type != 10) {
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  data.entries.clear();
  data.unread.clear();
  // Two limits apply, the announced count and the caller's max_entries. Stopping at max_entries
  // leaves unread empty, as a complete list does.
  for (int k = 0; k < count && data.entries.size() < max_entries; ++k) {
    // A list may end before its count.
    if (!sc.skip_space()) break;
    std::string dir, name;
    tavrixData10Record r;
    if (!(sc.next_token(dir) && sc.next_token(name) && sc.next_int(r.value))) {
      // Text that is no entry ends the list but not the call: the entries before it are kept, the
      // result is still 0, and the caller learns of the stop from unread.
      data.unread = "entry " + std::to_string(k + 1) + " of " + std::to_string(count) +
                    " does not read: " + sc.failure();
      break;
    }
    // A directory gets the separator it uses at its end, so that a file name
    // can be appended. One separator only: a path that mixes both gets "/".
    // A GBK character may end in the byte of a backslash.
    auto separates = [&dir](size_t at) { return path_backslash_at(dir, at); };
    char sep = 0;
    // dir.back() relies on next_token having delivered at least one character. A path already
    // ending in a separator leaves sep at 0 and is stored unchanged.
    if (dir.back() != '/' && !separates(dir.size() - 1)) {
      // A path such as obs/surface becomes obs/surface/, and one with backslashes alone gets a
      // backslash. A bare name such as obs shows no separator to copy, so nothing is appended.
      if (dir.find('/') != std::string::npos)
        sep = '/';
      else
        for (size_t k = 0; k < dir.size() && !sep; ++k)
          if (separates(k)) sep = '\\';
    }
    // One byte is kept for the terminator and one more for a separator to be added: of 260 bytes,
    // 258 or 259 are left for the directory. A longer one is cut, yet still ends in its separator.
    // The terminator itself comes from the zero-filled path of the new record.
    const size_t room = sizeof r.path - 1 - (sep ? 1 : 0);
    const size_t n = dir.size() < room ? dir.size() : room;
    std::memcpy(r.path, dir.data(), n);
    if (sep) r.path[n] = sep;
    store_text(r.name, name);
    data.entries.push_back(r);
  }
  return 0;
}
