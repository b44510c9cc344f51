// grib_to_diamond4 INPUT.grib2 ELEMENT LEVEL OUTPUT
// Writes one field of a GRIB2 file as a diamond type-4 grid file; see
// grib_to_diamond4.h for the forms of ELEMENT and LEVEL.
#include <clocale>
#include <cstdio>

#include "tools/grib_to_diamond4.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  if (argc != 5) {
    std::fputs(
        "usage: grib_to_diamond4 INPUT.grib2 ELEMENT LEVEL OUTPUT\n"
        "  ELEMENT  short name (HGT, TMP, PRMSL, ...) or element id\n"
        "  LEVEL    isobaric level in hPa, or TYPE:LEVEL (101:0 mean sea level)\n",
        stderr);
    return 2;
  }
  return grib_to_diamond4::convert(argv[1], argv[2], argv[3], argv[4]);
}
