// CF time units of NetCDF files: "<unit> since <date>" and stepping a date.
#include "data/netcdf_reader.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/netcdf_internal.h"
#include "data/time_util.h"

using namespace netcdf_internal;

namespace {

// Seconds per unit word of "<unit> since <date>"; 0 for an unknown word.
long long unit_seconds(const std::string& word) {
  static const struct {
    const char* name;
    long long seconds;
  } units[] = {{"seconds", 1},   {"second", 1},   {"secs", 1},  {"sec", 1},   {"s", 1},     {"minutes", 60},
               {"minute", 60},   {"mins", 60},    {"min", 60},  {"hours", 3600}, {"hour", 3600}, {"hrs", 3600},
               {"hr", 3600},     {"h", 3600},     {"days", 86400}, {"day", 86400}, {"d", 86400}};
  for (const auto& u : units)
    if (iequals(word.c_str(), u.name)) return u.seconds;
  return 0;
}

int read_int(const char*& p, int* out) {
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p || v < INT_MIN || v > INT_MAX) return 0;
  *out = static_cast<int>(v);
  p = end;
  return 1;
}

// A time zone after the clock, "+8", "-06:00" or "+0530" (blanks may stand
// before it): minutes east of UTC in `minutes`. 1 when one is written, 0
// when none (anything else after the clock is not read), -1 when it cannot
// be a time zone.
int read_time_zone(const char* p, int* minutes) {
  while (*p == ' ') ++p;
  if ((*p != '+' && *p != '-') || !std::isdigit(static_cast<unsigned char>(p[1]))) return 0;
  const int sign = *p++ == '-' ? -1 : 1;
  int digits = 0, hours = 0, mins = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)) && digits < 5; ++p, ++digits) hours = hours * 10 + (*p - '0');
  if (digits == 4 || digits == 3) {
    mins = hours % 100;
    hours /= 100;
  } else if (digits > 4) {
    return -1;
  } else if (*p == ':') {
    ++p;
    if (!read_int(p, &mins)) return -1;
  }
  if (hours > 23 || mins < 0 || mins > 59) return -1;
  *minutes = sign * (hours * 60 + mins);
  return 1;
}

}  // namespace

// "<unit> since Y-M-D[( |T)h:m[:s[.f]]][Z][ (+|-)h[h][[:]mm]]": seconds per
// unit and the reference time, in UTC. 1 success; 0 without "-"; -1 for an
// unknown unit word or an unreadable date.
int parse_netcdf_time_units(const char* units, long long* seconds, int t[6]) {
  if (!units || !std::strchr(units, '-')) return 0;
  const char* since = nullptr;
  for (const char* p = units; *p; ++p)
    if (std::strncmp(p, " since ", 7) == 0 || std::strncmp(p, " SINCE ", 7) == 0) {
      since = p;
      break;
    }
  if (!since) return -1;
  const char* w = units;
  while (*w == ' ') ++w;
  if (since <= w) return -1;  // no unit word before "since"
  std::string word(w, static_cast<size_t>(since - w));
  while (!word.empty() && word.back() == ' ') word.pop_back();
  *seconds = unit_seconds(word);
  if (*seconds == 0) return -1;

  const char* p = since + 7;
  while (*p == ' ') ++p;
  t[1] = t[2] = 1;
  t[3] = t[4] = t[5] = 0;
  if (!read_int(p, &t[0]) || *p++ != '-' || !read_int(p, &t[1]) || *p++ != '-' || !read_int(p, &t[2])) return -1;
  int shift = 0;  // minutes east of UTC of the clock
  if (*p == ' ' || *p == 'T') {
    while (*p == ' ' || *p == 'T') ++p;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      if (!read_int(p, &t[3]) || *p++ != ':' || !read_int(p, &t[4])) return -1;
      if (*p == ':') {
        ++p;
        if (!read_int(p, &t[5])) return -1;
        if (*p == '.')
          for (++p; std::isdigit(static_cast<unsigned char>(*p));) ++p;
      }
      if (read_time_zone(p, &shift) < 0) return -1;
    }
  }
  if (t[1] < 1 || t[1] > 12 || t[2] < 1 || t[2] > 31 || t[3] < 0 || t[3] > 23 || t[4] < 0 || t[4] > 59 ||
      t[5] < 0 || t[5] > 60)
    return -1;
  if (shift != 0 && netcdf_time_add_seconds(t, -60LL * shift) != 0) return -1;
  return 1;
}

// Adds a signed number of seconds to a time. 0, or 1 when it cannot.
int netcdf_time_add_seconds(int t[6], long long s) {
  const long long days = s / 86400, rest = s % 86400;
  if (days > INT_MAX || days < -static_cast<long long>(INT_MAX)) return 1;
  int r = 0;
  if (days > 0) r = timeadd(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], static_cast<unsigned>(days), TIME_UNIT_DAY);
  if (days < 0)
    r = timesub(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], static_cast<unsigned>(-days), TIME_UNIT_DAY);
  if (r == 0 && rest > 0)
    r = timeadd(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], static_cast<unsigned>(rest), TIME_UNIT_SECOND);
  if (r == 0 && rest < 0)
    r = timesub(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], static_cast<unsigned>(-rest), TIME_UNIT_SECOND);
  return r;
}

int netcdf_julian_to_gregorian(int t[6]) {
  if (t[0] > 1582 || (t[0] == 1582 && (t[1] > 10 || (t[1] == 10 && t[2] >= 15)))) return 0;
  if (t[0] < -4000) return 1;
  // Julian day numbers of the date in both calendars differ by this many days.
  const long long a = (14 - t[1]) / 12;
  const long long y = t[0] + 4800LL - a;
  const long long days = y / 100 - y / 400 - 38;
  return netcdf_time_add_seconds(t, days * 86400);
}
