#pragma once
// Header fields the records' copy constructors and assignments copy one by
// one (their values are shared by reference count, not copied).
#include <cstring>

namespace record_header {

// Description and time, the fields every dated record begins with.
template <typename R>
void copy_time(R& to, const R& from) {
  std::memcpy(to.desc, from.desc, sizeof to.desc);
  to.year = from.year;
  to.month = from.month;
  to.day = from.day;
  to.hour = from.hour;
}

// Level and longitude-latitude box of a regular grid (degrees).
template <typename R>
void copy_latlon_box(R& to, const R& from) {
  to.level = from.level;
  to.dlon = from.dlon;
  to.dlat = from.dlat;
  to.lon1 = from.lon1;
  to.lon2 = from.lon2;
  to.lat1 = from.lat1;
  to.lat2 = from.lat2;
}

}  // namespace record_header
