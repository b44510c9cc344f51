// Prints what the HDF4 and HDF5 readers make of a file, one item a line,
// for compare_satellite.py to check against the library's own dump tools.
//   satellite_dump hdf4 <file>   global/set/attr/values/lon/lat lines
//   satellite_dump hdf5 <file>   info/table/pixels lines (first two rows of each image)
#include <cstdio>
#include <cstring>

#include "data/hdf4_reader.h"
#include "data/hdf5_reader.h"

namespace {

// Type 4 is printed as text, the others as one number whatever the count says. The prefix brings
// its own closing tab.
void print_attr(const char* prefix, const HDF_ATTRIBUTE& a) {
  std::printf("%s%s\t%d\t%d\t", prefix, a.name, a.type, a.count);
  if (a.type == 4)
    std::printf("%s\n", a.text.c_str());
  else
    std::printf("%.9g\n", double(a.get_attr_value_as_float()));
}

int dump_hdf4(const char* path) {
  HDF4_DATA d;
  if (read_hdf4(path, d) != 0) return 1;
  for (const auto& a : d.attributes) print_attr("global\t", a);
  for (const auto& s : d.datasets) {
    std::printf("set\t%s\t%d\t%d", s.name, s.type, s.rank);
    for (int k = 0; k < s.rank; ++k) std::printf("\t%d", s.dims[k]);
    std::printf("\n");
    for (const auto& a : s.attributes) {
      // The set's name goes into the prefix, so that each attribute line can be tied to its set
      // without regard to the lines before it.
      char prefix[160];
      std::snprintf(prefix, sizeof prefix, "attr\t%s\t", s.name);
      print_attr(prefix, a);
    }
    std::printf("values\t%s", s.name);
    for (int64_t k = 0; k < s.element_count(); ++k)
      std::printf("\t%.9g", double(s.get_data_element_as_float(k)));
    std::printf("\n");
  }
  // Pass 0 prints the longitudes and pass 1 the latitudes. An array the reader gives as null has
  // no line at all, rather than an empty one.
  for (int c = 0; c < 2; ++c) {
    const float* a = c == 0 ? d.get_longitude_array() : d.get_latitude_array();
    if (!a) continue;
    std::printf("%s", c == 0 ? "lon" : "lat");
    // The product is taken in long, as nx * ny of a large swath need not fit an int.
    for (long k = 0; k < long(d.nx) * d.ny; ++k) std::printf("\t%.9g", double(a[k]));
    std::printf("\n");
  }
  return 0;
}

int dump_hdf5(const char* path) {
  HDF5_DATA d;
  if (read_hdf5(path, d) != 0) return 1;
  const HDF5_FILE_INFO& h = d.header;
  std::printf("info\t%.9g\t%.9g\t%.9g", double(h.NOMCenterLat), double(h.NOMCenterLon),
              double(h.NOMSatHeight));
  // Four times of six integers each continue the info line, in this fixed order; the script
  // reading it depends on the position of each item.
  for (const auto* g : {h.CalTabCreate, h.Start, h.End, h.Process})
    for (int k = 0; k < 6; ++k) std::printf("\t%d", g[k]);
  // These get 17 digits, enough to read a double back exactly; 9 do the same for the floats
  // elsewhere.
  std::printf("\t%.17g\t%.17g\t%.17g\t%.17g\n", h.EA, h.SamplingAngle, h.SteppingAngle, h.ObRecFlat);
  for (int k = 0; k < 5; ++k) {
    std::printf("table\t%d", k);
    // Tables 0 to 3 have kTableSize entries and table 4 has kVisTableSize, so the bound must
    // follow k.
    for (int i = 0; i < (k < 4 ? HDF5_DATA::kTableSize : HDF5_DATA::kVisTableSize); ++i)
      std::printf("\t%.9g", double(d.calibration[k][i]));
    std::printf("\n");
  }
  for (size_t k = 0; k < d.channels.size(); ++k) {
    std::printf("pixels\t%s", d.channel_names[k].c_str());
    // One running index covers both rows: kSide is the first pixel of the second.
    for (int i = 0; i < 2 * HDF5_DATA::kSide; ++i)
      std::printf("\t%.9g", double(d.get_channel_data(int(k))[i]));
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: satellite_dump hdf4|hdf5 <file>\n", stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "hdf4") == 0) return dump_hdf4(argv[2]);
  if (std::strcmp(argv[1], "hdf5") == 0) return dump_hdf5(argv[2]);
  std::fputs("usage: satellite_dump hdf4|hdf5 <file>\n", stderr);
  return 2;
}
