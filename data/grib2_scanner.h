#pragma once
// GRIB edition 2 message scanner: finds messages in a file, walks their
// sections field by field, and gives the field's grid, parameter, level and
// time, and its values. All scan state lives in the object, so two scanners
// never disturb each other.
//
// Unpacking: simple (5.0), complex (5.2, 5.3) and IEEE (5.4) are decoded
// here, CCSDS (5.42) through libaec and JPEG 2000 (5.40) through OpenJPEG;
// PNG and spectral packings, and constant JPEG 2000 fields, go to g2c. A message is validated (edition,
// section chain, lengths, "7777") first, and g2c is only called on packing templates it knows (on others it
// frees the field itself, and freeing it again aborts the program), with a
// message of our own around the field's packing and data sections.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/data_file.h"

// Missing value of unpacked fields.
inline constexpr float GB2_UNDEFINED = 9.999e20f;

class grib2_scanner {
public:
  // Section pointers of the current field: sec[0] the message start, sec[1]
  // to sec[7] the latest section of each number, sec[8] the "7777".
  using sections = const unsigned char* [9];

  // Reads the next edition-2 message at or after *offset (edition-1 messages
  // are stepped over by their length). Sets *offset to its start, *len to its
  // length and *nfields to its number of fields. Null when there is none or
  // the message is cut short or malformed (then `error()` is set).
  const unsigned char* rd_grib2_msg(FILE* file, long* offset, long* len, int* nfields);

  // Section pointers of the message's first (next) field; nonzero when the
  // section chain is malformed or there is no further field.
  int parse_1st_msg(sections& sec);
  int parse_next_msg(sections& sec);

  // True when the last rd_grib2_msg stopped on a bad message, not at EOF.
  bool error() const { return error_; }
  // The scan's status: a bad message is its reason, and a message of
  // edition 2 found marks the file as recognised. Not owned; may be null.
  void set_status(tagReadStatus* status) { status_ = status; }
  // rd_grib2_msg looks for the next message at most this many bytes past
  // its offset (0: to the end of the file), so a file that is no GRIB file
  // is told by its first bytes.
  void set_search_limit(long bytes) { search_limit_ = bytes; }

  // Grid size (-1 for a grid without regular rows, such as quasi-regular
  // grids), number of points, resolution flags and scanning mode.
  static void get_nxny(const sections& sec, int* nx, int* ny, unsigned* npnts, int* res, int* scan);

  static unsigned uint4(const unsigned char* p);
  static int code_table_5_0(const sections& sec);
  static int code_table_3_1(const sections& sec);
  static int code_table_4_4(const sections& sec);
  static long long forecast_time_in_units(const sections& sec);  // unsigned 32 bits
  // Product templates of a period (4.8 to 4.12, 4.42, 4.43, 4.46, 4.47 and
  // 4.61): the length of its first time range and that length's unit (code
  // table 4.4); false for a field of one instant.
  static bool statistical_period(const sections& sec, long long* length, int* unit);

  // True when unpk_grib can decode the packing template `drt`.
  static bool can_unpack(int drt);

  // Unpacks the field into `data` (one value per grid point, GB2_UNDEFINED
  // where missing). Nonzero on failure, with its line on stderr.
  int unpk_grib(const sections& sec, std::vector<float>& data);

  // Missing-value substitutes of complex packing (templates 5.2, 5.3): how
  // many there are (0, 1 or 2) and their values.
  static int sub_missing_values(const sections& sec, float* missing1, float* missing2);

  // Short parameter name, one token of at most 31 characters.
  static void f_ext_name(const sections& sec, char* name, size_t size);
  // "d=" and the reference time in ten digits.
  static void f_t(const sections& sec, char* text, size_t size);
  static void reftime(const sections& sec, int* year, int* month, int* day, int* hour, int* minute,
                      int* second);

  // The two fixed surfaces of the product definition (type 255 when absent).
  static void fixed_surfaces(const sections& sec, int* type1, double* value1, int* missing1, int* type2,
                             double* value2, int* missing2);
  // The level as a whole number in the unit the level type is shown in.
  static int f_lev(const sections& sec);

  // Grid geometry of templates 3.0 and 3.20 (degrees; metres for dx and dy
  // of 3.20), unsigned steps. False for other templates.
  struct grid_geometry {
    double lat1, lon1, lat2, lon2, dlat, dlon;
  };
  static bool f_grid(const sections& sec, grid_geometry* g);

private:
  // The current message, followed by zero padding (see kPadding); not
  // zero-filled where the message goes, it is read over at once.
  std::unique_ptr<unsigned char[]> msg_;
  size_t capacity_ = 0;
  long len_ = 0;
  const unsigned char* next_ = nullptr;  // where parse_next_msg goes on
  const unsigned char* bitmap_ = nullptr;  // last bit-map section defined in this message
  bool error_ = false;
  tagReadStatus* status_ = nullptr;
  long search_limit_ = 0;

  int walk(sections& sec);
  // Says so when the last bytes of the file, from pos, begin a message of
  // this edition (or of one they are too few to name).
  bool cut_in_header(FILE* file, long pos, long size);
  const unsigned char* bitmap_for(const sections& sec) const;
  int unpk_ieee(const sections& sec, std::vector<float>& data);
  int unpk_simple(const sections& sec, std::vector<float>& data);
  int unpk_complex(const sections& sec, std::vector<float>& data);
  int unpk_ccsds(const sections& sec, std::vector<float>& data);
  int unpk_jpeg2000(const sections& sec, std::vector<float>& data);
  int unpk_g2c(const sections& sec, std::vector<float>& data);
  // False, with a line on stderr, when the image of a JPEG 2000 or PNG field
  // is not of the field's size.
  static bool image_fits(const sections& sec, uint64_t ndpts);
  // Spreads the packed values (one per point the bit map keeps, or one per
  // point) over `data`.
  void apply_bitmap(const sections& sec, const float* packed, std::vector<float>& data) const;
};
