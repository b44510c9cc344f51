/*
 * Does calendar arithmetic and text conversion on times held as separate int fields. A shift loads
 * the caller's fields into 64-bit ones, carries or borrows from the small units up to the day,
 * lets add_days or sub_days cross months and years, and writes back through store. Differences are
 * taken on a linear count of seconds, or field by field for months and years. The text writers
 * build in a scratch buffer and cut the result to a fixed TIME_ size. The file-name functions at
 * the end read a time out of a name, shift it with the same arithmetic and put it back.
 */
#include "data/time_util.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

// Days of a common year before each month: month m covers days monthjday[m - 1] + 1 to
// monthjday[m], so March is days 60 to 90. Leap days are added by the code that uses it.
const int monthjday[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Common-year month lengths indexed by month; entry 0 repeats December so that monthnday[m - 1] is
// the length of the month before m, January included.
const int monthnday[13] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

using i64 = std::int64_t;

// Days of 400 Gregorian years: the calendar repeats with this period.
constexpr i64 kDaysPer400Years = 146097;

bool leap64(i64 year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked; callers test it first.
int month_length(i64 year, int month) {
  if (month == 2 && leap64(year)) return 29;
  return monthjday[month] - monthjday[month - 1];
}

bool fits_int(i64 v) {
  return v >= INT_MIN && v <= INT_MAX;
}

int clamp_int(i64 v) {
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A decimal integer as atoi reads it (leading blanks, a sign, digits up to the
// first other character), within [begin, end), saturated to the range of int.
int parse_int(const char* p, const char* end) {
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  i64 v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // Held one above INT_MAX so that a long digit string cannot overflow, while "-2147483648"
    // still comes out as INT_MIN.
    if (v > i64{INT_MAX} + 1) v = i64{INT_MAX} + 1;
  }
  return clamp_int(negative ? -v : v);
}

// Two characters for a field 0 to 99: "%2d" above 9, else "0" and one digit.
void field2(char* out, size_t size, int v) {
  if (v > 9)
    std::snprintf(out, size, "%2d", v);
  else
    std::snprintf(out, size, "0%d", v);
}

// Copies a text made in a scratch buffer into buf of `size` bytes, cut to fit.
void copy_cut(char* buf, size_t size, const char* text) {
  size_t n = std::strlen(text);
  // The size must be at least 1, or size - 1 would wrap round.
  if (n >= size) n = size - 1;
  std::memcpy(buf, text, n);
  buf[n] = '\0';
}

// "Y-MM-DD_hh:mm:ss" from the year already written as text, into buf of
// `size` bytes, cut to fit.
void write_dashed_time(char* buf, size_t size, const char* y, int month, int day, int hour, int minute,
                       int second) {
  char mo[16], d[16], h[16], mi[16], s[16];
  field2(mo, sizeof mo, month);
  field2(d, sizeof d, day);
  field2(h, sizeof h, hour);
  field2(mi, sizeof mi, minute);
  field2(s, sizeof s, second);
  char text[128];
  std::snprintf(text, sizeof text, "%s-%s-%s_%s:%s:%s", y, mo, d, h, mi, s);
  copy_cut(buf, size, text);
}

// The year as "%4d", or as two digits counted from 2000.
void year_text(char* out, size_t size, int year, short fourDigitYear) {
  if (fourDigitYear)
    std::snprintf(out, size, "%4d", year);
  else
    field2(out, size, clamp_int(i64{year} - 2000));
}

// Fields of a time while it is being shifted, wide enough for any carry.
struct Fields {
  i64 year, month, day, hour, minute, second;
};

Fields load(const int* y, const int* mo, const int* d, const int* h, const int* mi, const int* s) {
  return {*y, *mo, *d, *h, *mi, *s};
}

// Stores the shifted time, or refuses one whose fields no longer fit an int.
int store(const Fields& f, int* y, int* mo, int* d, int* h, int* mi, int* s) {
  // All six are tested before the first is written, so a refused shift leaves the caller's time as
  // it was.
  if (!fits_int(f.year) || !fits_int(f.month) || !fits_int(f.day) || !fits_int(f.hour) ||
      !fits_int(f.minute) || !fits_int(f.second))
    return 1;
  *y = static_cast<int>(f.year);
  *mo = static_cast<int>(f.month);
  *d = static_cast<int>(f.day);
  *h = static_cast<int>(f.hour);
  *mi = static_cast<int>(f.minute);
  *s = static_cast<int>(f.second);
  return 0;
}

bool month_ok(i64 month) {
  return month >= 1 && month <= 12;
}

void clamp_day_to_month(Fields& f) {
  int len = month_length(f.year, static_cast<int>(f.month));
  if (f.day > len) f.day = len;
}

// Adds `days` through the day of the year; false when the result lies before
// the first day of the year (only for fields out of range).
bool add_days(Fields& f, i64 days) {
  if (!month_ok(f.month)) return false;
  // Day of the year counted from 1, plus the shift. 28 February 2024 plus 2 days is 28 + 31 + 2 =
  // 61.
  i64 doy = f.day + monthjday[f.month - 1] + (leap64(f.year) && f.month > 2 ? 1 : 0) + days;
  if (doy > kDaysPer400Years) {
    // Each whole 400 years the loop below would step over holds the same days.
    i64 cycles = (doy - 1) / kDaysPer400Years;
    doy -= cycles * kDaysPer400Years;
    f.year += 400 * cycles;
  }
  // The length of the current year is taken off before the year moves on, so each year is measured
  // by its own leap rule.
  while (doy > 365 + (leap64(f.year) ? 1 : 0)) {
    doy -= 365 + (leap64(f.year) ? 1 : 0);
    ++f.year;
  }
  if (doy < 1) return false;
  if (leap64(f.year)) {
    // The table knows no 29 February: in a leap year day 60 is answered here, and later days move
    // down by one to fit it. Day 61 of 2024 becomes 60, which is 1 March.
    if (doy == 60) {
      f.month = 2;
      f.day = 29;
      return true;
    }
    if (doy > 60) --doy;
  }
  // Stops at January at the latest, because monthjday[0] is 0 and doy is at least 1 here.
  int m = 12;
  while (monthjday[m - 1] >= doy) --m;
  f.month = m;
  f.day = doy - monthjday[m - 1];
  return true;
}

// Goes back by the day borrow b, a month at a time.
bool sub_days(Fields& f, i64 b) {
  if (!month_ok(f.month)) return false;
  // Whole 400-year periods are dropped first to bound the loop below. Dividing b - day rather than
  // b keeps b at or above the day, so the loop still takes its last steps by month.
  if (b >= f.day) {
    i64 cycles = (b - f.day) / kDaysPer400Years;
    b -= cycles * kDaysPer400Years;
    f.year -= 400 * cycles;
  }
  while (b >= f.day) {
    // Length of the month being stepped back into, hence 29 when leaving March of a leap year.
    int len = (f.month == 3 && leap64(f.year)) ? 29 : monthnday[f.month - 1];
    b -= len;
    if (--f.month == 0) {
      f.month = 12;
      --f.year;
    }
  }
  // b may be negative by now, which counts forward in the month reached. 1 March 2024 less 1 day:
  // b = 1 - 29 = -28, so the day is 1 + 28 = 29 February.
  f.day -= b;
  return true;
}

// A shift by whole years keeps 29 February only in a leap year.
void clamp_leap_day(Fields& f) {
  if (f.month == 2 && f.day == 29 && !leap64(f.year)) f.day = 28;
}

bool refused(unsigned n, int unit) {
  return unit < 1 || unit > 6 || n == UINT_MAX;
}

// Days since 1970-01-01 of a proleptic Gregorian date; month in 1 to 12, day
// taken linearly (H. Hinnant, "chrono-Compatible Low-Level Date Algorithms").
i64 days_from_civil(i64 y, i64 m, i64 d) {
  // Years are counted from March, so that a leap day falls at the end of its year; January and
  // February belong to the year before.
  y -= m <= 2;
  const i64 era = (y >= 0 ? y : y - 399) / 400;
  const i64 yoe = y - era * 400;
  const i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

i64 seconds_of(i64 y, i64 m, i64 d, i64 h, i64 mi, i64 s) {
  // Months out of 1 to 12 are carried into the year.
  i64 m0 = m - 1;
  // Division rounded down, also below zero: month 0 gives a carry of -1 and becomes December of
  // the year before, month 13 becomes January of the next.
  i64 carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  y += carry;
  m = m0 - carry * 12 + 1;
  return days_from_civil(y, m, d) * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace

// Reverses the bytes of n four-byte words in place; working by bytes, it needs no alignment of the
// array.
void byteswap(void* words, unsigned n) {
  if (!words) return;
  auto* p = static_cast<unsigned char*>(words);
  for (unsigned i = 0; i < n; ++i, p += 4) {
    unsigned char a = p[0], b = p[1];
    p[0] = p[3];
    p[1] = p[2];
    p[2] = b;
    p[3] = a;
  }
}

int leap(int year) {
  return leap64(year) ? 1 : 0;
}

// Compares field by field from the year down, giving 1, 0 or -1. Fields are not normalised first,
// so 10:60 counts as earlier than 11:00.
int timecmp(int y1, int m1, int d1, int h1, int mi1, int s1, int y2, int m2, int d2, int h2, int mi2,
            int s2) {
  const int a[6] = {y1, m1, d1, h1, mi1, s1};
  const int b[6] = {y2, m2, d2, h2, mi2, s2};
  for (int i = 0; i < 6; ++i) {
    if (a[i] > b[i]) return 1;
    if (a[i] < b[i]) return -1;
  }
  return 0;
}

char* timeint2string(char* buf, int year, int month, int day, int hour, int minute, int second) {
  if (!buf) return nullptr;
  char y[16];
  std::snprintf(y, sizeof y, "%4d", year);
  write_dashed_time(buf, TIME_LONG_SIZE, y, month, day, hour, minute, second);
  return buf;
}

// Looks for the separators in order and parses what lies between them; null outputs are skipped.
// Fields are stored as they are found, so a text that fails halfway ("2024-03") has already set
// the year when 1 is returned.
int timestring2int(const char* text, int length, int* year, int* month, int* day, int* hour, int* minute,
                   int* second) {
  if (!text) return 1;
  std::string_view t(text, length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0);
  const char* base = t.data();
  int* fields[5] = {year, month, day, hour, minute};
  const char separators[5] = {'-', '-', '_', ':', ':'};
  size_t pos = 0;
  for (int i = 0; i < 5; ++i) {
    size_t sep = t.find(separators[i], pos);
    if (sep == std::string_view::npos) return 1;
    if (fields[i]) *fields[i] = parse_int(base + pos, base + sep);
    pos = sep + 1;
  }
  if (second) *second = parse_int(base + pos, base + t.size());
  return 0;
}

// Gives the first time minus the second in whole units, rounded toward zero; a unit that is none
// of those tested below yields seconds. The times are swapped so that the later comes first, and
// the sign is put back at the end.
int timediff(int y1, int m1, int d1, int h1, int mi1, int s1, int y2, int m2, int d2, int h2, int mi2, int s2,
             int unit, int* result) {
  if (!result) return 0;
  int sign = 1;
  if (timecmp(y1, m1, d1, h1, mi1, s1, y2, m2, d2, h2, mi2, s2) < 0) {
    std::swap(y1, y2);
    std::swap(m1, m2);
    std::swap(d1, d2);
    std::swap(h1, h2);
    std::swap(mi1, mi2);
    std::swap(s1, s2);
    sign = -1;
  }
  // (y1 ...) is now the later time.
  i64 v;
  if (unit == TIME_UNIT_MONTH) {
    v = (i64{y1} - y2) * 12 + (i64{m1} - m2);
    // A month counts only once its day and time are reached: 31 January to 29 February is 0
    // months.
    if (timecmp(0, 0, d1, h1, mi1, s1, 0, 0, d2, h2, mi2, s2) < 0) --v;
  } else if (unit == TIME_UNIT_YEAR) {
    v = i64{y1} - y2;
    if (timecmp(0, m1, d1, h1, mi1, s1, 0, m2, d2, h2, mi2, s2) < 0) --v;
  } else {
    v = seconds_of(y1, m1, d1, h1, mi1, s1) - seconds_of(y2, m2, d2, h2, mi2, s2);
    if (unit == TIME_UNIT_MINUTE)
      v /= 60;
    else if (unit == TIME_UNIT_HOUR)
      v /= 3600;
    else if (unit == TIME_UNIT_DAY)
      v /= 86400;
  }
  *result = clamp_int(sign * v);
  return 0;
}

// Returns 0, or 1 with the fields untouched when an argument is null, the unit or count is
// refused, or the result cannot be formed.
int timeadd(int* year, int* month, int* day, int* hour, int* minute, int* second, unsigned n, int unit) {
  if (refused(n, unit) || !year || !month || !day || !hour || !minute || !second) return 1;
  Fields f = load(year, month, day, hour, minute, second);
  i64 carry = n;
  switch (unit) {
    case TIME_UNIT_MONTH: {
      if (!month_ok(f.month)) return 1;
      // Months are counted from 0 for the division: November plus 3 gives k = 13, so one year on
      // and month 2. A day past the end of the new month is then cut to its last day.
      i64 k = f.month - 1 + carry;
      f.year += k / 12;
      f.month = k % 12 + 1;
      clamp_day_to_month(f);
      return store(f, year, month, day, hour, minute, second);
    }
    case TIME_UNIT_YEAR:
      f.year += carry;
      clamp_leap_day(f);
      return store(f, year, month, day, hour, minute, second);
    default:
      break;
  }
  // Carries run from the given unit upward and stop at the first zero carry.
  if (unit <= TIME_UNIT_SECOND) {
    i64 t = f.second + carry;
    f.second = t % 60;
    carry = t / 60;
  }
  if (unit <= TIME_UNIT_MINUTE && carry != 0) {
    i64 t = f.minute + carry;
    f.minute = t % 60;
    carry = t / 60;
  }
  if (unit <= TIME_UNIT_HOUR && carry != 0) {
    i64 t = f.hour + carry;
    f.hour = t % 24;
    carry = t / 24;
  }
  if (carry != 0 && !add_days(f, carry)) return 1;
  return store(f, year, month, day, hour, minute, second);
}

int timesub(int* year, int* month, int* day, int* hour, int* minute, int* second, unsigned n, int unit) {
  if (refused(n, unit) || !year || !month || !day || !hour || !minute || !second) return 1;
  Fields f = load(year, month, day, hour, minute, second);
  i64 borrow = n;
  switch (unit) {
    case TIME_UNIT_MONTH: {
      if (!month_ok(f.month)) return 1;
      f.month -= borrow;
      if (f.month <= 0) {
        // January less 1 month is month 0, which takes one year; January less 13 is -12, which
        // takes two and lands on December.
        i64 years = -f.month / 12 + 1;
        f.month += 12 * years;
        f.year -= years;
      }
      clamp_day_to_month(f);
      return store(f, year, month, day, hour, minute, second);
    }
    case TIME_UNIT_YEAR:
      f.year -= borrow;
      clamp_leap_day(f);
      return store(f, year, month, day, hour, minute, second);
    default:
      break;
  }
  struct Step {
    i64 Fields::*field;
    int base;
  };
  // Indexed by unit - 1, so the order must follow the numbering of the units from the second up.
  const Step steps[3] = {{&Fields::second, 60}, {&Fields::minute, 60}, {&Fields::hour, 24}};
  for (int u = unit; u <= TIME_UNIT_HOUR && borrow != 0; ++u) {
    i64& v = f.*steps[u - 1].field;
    const int base = steps[u - 1].base;
    // One added base is enough for a field in range, since less than a base is taken off. 00:00:10
    // less 75 seconds: 10 - 15 = -5 becomes 55 and the borrow grows to 2, giving 23:58:55 the day
    // before.
    v -= borrow % base;
    borrow /= base;
    if (v < 0) {
      v += base;
      ++borrow;
    }
  }
  if (borrow != 0 && !sub_days(f, borrow)) return 1;
  return store(f, year, month, day, hour, minute, second);
}

char* mGetPrintTime(char* buf, int year, int month, int day, int hour, int minute, int second,
                    short fourDigitYear) {
  if (!buf) return nullptr;
  char y[16];
  year_text(y, sizeof y, year, fourDigitYear);
  write_dashed_time(buf, TIME_PRINT_SIZE, y, month, day, hour, minute, second);
  return buf;
}

// Packs the fields without separators: 5 March 2024, 8 hours, is "24030508", or "2024030508" with
// a four-digit year. The buffer must hold TIME_METEOR_SIZE bytes.
char* mGetMeteorTime(char* buf, int year, int month, int day, int hour, short fourDigitYear) {
  if (!buf) return nullptr;
  char y[16], mo[16], d[16], h[16];
  year_text(y, sizeof y, year, fourDigitYear);
  field2(mo, sizeof mo, month);
  field2(d, sizeof d, day);
  field2(h, sizeof h, hour);
  char text[128];
  std::snprintf(text, sizeof text, "%s%s%s%s", y, mo, d, h);
  copy_cut(buf, TIME_METEOR_SIZE, text);
  return buf;
}

void mGetLocalTime(int& year, int& month, int& day, int& hour, int& minute, int& second) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  year = tm.tm_year + 1900;
  month = tm.tm_mon + 1;
  day = tm.tm_mday;
  hour = tm.tm_hour;
  minute = tm.tm_min;
  second = tm.tm_sec;
}

char* mGetCurrentMeteorTime(char* buf, short fourDigitYear) {
  int y, mo, d, h, mi, s;
  mGetLocalTime(y, mo, d, h, mi, s);
  return mGetMeteorTime(buf, y, mo, d, h, fourDigitYear);
}

char* mGetCurrentPrintTime(char* buf, short fourDigitYear) {
  int y, mo, d, h, mi, s;
  mGetLocalTime(y, mo, d, h, mi, s);
  return mGetPrintTime(buf, y, mo, d, h, mi, s, fourDigitYear);
}

unsigned mtime_span(unsigned from, unsigned to) {
  i64 span = i64{to} - i64{from};
  // Both values are milliseconds of a day, so a negative span means midnight was passed: from
  // 86399000 to 1000 is 2000. Longer spans cannot be told from shorter ones.
  if (span < 0) span += 86400000;
  return static_cast<unsigned>(span);
}

// Milliseconds since local midnight, moving in steps of a whole second.
unsigned mTime::currentTime() {
  int y, mo, d, h, mi, s;
  mGetLocalTime(y, mo, d, h, mi, s);
  return static_cast<unsigned>(h * 3600000 + mi * 60000 + s * 1000);
}

// Reads a bare name without its directory: "24030508.024" is 5 March 2024, 8 hours, forecast 24.
// Outputs may be null and are written only after every check has passed.
int tduGetTimeByFilename(const char* name, int* year, int* month, int* day, int* hour, int* forecastHours) {
  if (!name) return 1;
  const size_t len = std::strlen(name);
  if (len < 12) return 1;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    const char a = name[2 * i], b = name[2 * i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 1;
    v[i] = (a - '0') * 10 + (b - '0');
  }
  const int y = v[0] + 2000;  // two digits: always below 100
  if (v[1] < 1 || v[1] > 12) return 1;
  if (v[2] < 1 || v[2] > month_length(y, v[1])) return 1;
  if (v[3] > 23) return 1;
  // Character 9 separates the forecast hours whatever it is.
  const int fh = parse_int(name + 9, name + len);
  if (year) *year = y;
  if (month) *month = v[1];
  if (day) *day = v[2];
  if (hour) *hour = v[3];
  if (forecastHours) *forecastHours = fh;
  return 0;
}

// Returns a copy of the path with the name's time shifted by n units, back when n is negative, or
// null on failure. The caller frees it with free.
char* tduGetFilenameByRelativeTimeInterval(const char* path, int n, int unit) {
  if (!path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  const size_t nameAt = slash ? static_cast<size_t>(slash - path) + 1 : 0;
  int y, mo, d, h, fh;
  if (tduGetTimeByFilename(path + nameAt, &y, &mo, &d, &h, &fh) != 0) return nullptr;
  // The name holds no minutes, so the shift starts on the hour and leftover minutes are dropped:
  // 08 less 30 minutes gives 07.
  int mi = 0, s = 0;
  const int rc = n > 0 ? timeadd(&y, &mo, &d, &h, &mi, &s, static_cast<unsigned>(n), unit)
                       : timesub(&y, &mo, &d, &h, &mi, &s, 0u - static_cast<unsigned>(n), unit);
  if (rc != 0) return nullptr;
  // Only a two-digit year fits the eight characters of the name.
  if (y < 2000 || y > 2099) return nullptr;
  char stamp[TIME_METEOR_SIZE];
  mGetMeteorTime(stamp, y, mo, d, h, 0);
  char* out = strdup(path);
  if (!out) return nullptr;
  // Overwrites just the eight digits of the time; the directory, separator and forecast hours
  // stay.
  std::memcpy(out + nameAt, stamp, 8);
  return out;
}
