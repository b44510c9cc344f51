// Time texts and data file names from arbitrary bytes: the long-form parser,
// the file-name time and the shifted file name, then the calendar arithmetic
// on whatever fields were read.
// fuzz-seeds: time_text
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/time_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  // Not NUL-terminated: the parser must stay within `length`.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  timestring2int(text, static_cast<int>(size), &y, &mo, &d, &h, &mi, &s);

  const std::string name(text, size);
  int fy, fm, fd, fh, fhours;
  tduGetTimeByFilename(name.c_str(), &fy, &fm, &fd, &fh, &fhours);

  // The first bytes choose a shift; the rest is the path.
  if (size >= 3) {
    const int n = static_cast<int8_t>(data[0]) * 977 + data[1];
    const int unit = data[2] % 8;
    std::free(tduGetFilenameByRelativeTimeInterval(name.c_str() + 3, n, unit));
  }

  char buf[TIME_LONG_SIZE];
  timeint2string(buf, y, mo, d, h, mi, s);
  char print[TIME_PRINT_SIZE];
  mGetPrintTime(print, y, mo, d, h, mi, s, static_cast<short>(size & 1));
  char meteor[TIME_METEOR_SIZE];
  mGetMeteorTime(meteor, y, mo, d, h, static_cast<short>(size & 1));

  const unsigned n = size ? static_cast<unsigned>(data[size - 1]) * 0x01010101u : 0;
  for (int unit = 1; unit <= 6; ++unit) {
    int a[6] = {y, mo, d, h, mi, s};
    int b[6] = {y, mo, d, h, mi, s};
    timeadd(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], n, unit);
    timesub(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5], n, unit);
    int r;
    timediff(a[0], a[1], a[2], a[3], a[4], a[5], b[0], b[1], b[2], b[3], b[4], b[5], unit, &r);
  }
  return 0;
}
