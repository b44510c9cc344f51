#pragma once
// Calendar arithmetic of the model readers and the model container: the
// valid time of a forecast and the ordering of time entries. Times are
// (year, month, day, hour, minute) on the proleptic Gregorian calendar.
#include <cstdint>

namespace um_time {

// Days since 1970-01-01 of a civil date (H. Hinnant's days_from_civil).
inline int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

inline void civil_from_days(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t dd = doy - (153 * mp + 2) / 5 + 1;
  const int64_t mm = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(yoe + era * 400 + (mm <= 2));
  *m = static_cast<int>(mm);
  *d = static_cast<int>(dd);
}

inline int64_t minutes_of(int y, int mo, int d, int h, int mi) {
  return days_from_civil(y, mo, d) * 1440 + int64_t{h} * 60 + mi;
}

// Adds `hours` (may be negative) in place.
inline void add_hours(int* y, int* mo, int* d, int* h, int* mi, int64_t hours) {
  const int64_t t = minutes_of(*y, *mo, *d, *h, *mi) + hours * 60;
  int64_t days = t / 1440, rest = t % 1440;
  if (rest < 0) {
    rest += 1440;
    --days;
  }
  civil_from_days(days, y, mo, d);
  *h = static_cast<int>(rest / 60);
  *mi = static_cast<int>(rest % 60);
}

}  // namespace um_time
