#include "data/diamond_grid.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "data/atomic_file.h"
#include "data/owned_array.h"
#include "data/record_header.h"
#include "data/text_fields.h"
#include "data/text_scanner.h"

namespace {

void copy_wind_header(tavrix_data11& to, const tavrix_data11& from) {
  record_header::copy_time(to, from);
  to.aging = from.aging;
  record_header::copy_latlon_box(to, from);
  to.nx = from.nx;
  to.ny = from.ny;
}

}  // namespace

tavrix_data11::tavrix_data11()
    : gridU(data_smartPtr<double>::create()), gridV(data_smartPtr<double>::create()) {}

tavrix_data11::tavrix_data11(const tavrix_data11& other)
    : gridU(data_smartPtr<double>::retain(other.gridU)), gridV(data_smartPtr<double>::retain(other.gridV)) {
  copy_wind_header(*this, other);
}

tavrix_data11& tavrix_data11::operator=(const tavrix_data11& other) {
  if (this == &other) return *this;
  data_smartPtr_share(gridU, other.gridU);
  data_smartPtr_share(gridV, other.gridV);
  copy_wind_header(*this, other);
  return *this;
}

tavrix_data11::~tavrix_data11() {
  data_smartPtr<double>::release(gridU);
  data_smartPtr<double>::release(gridV);
}

void tavrix_data11::set_gridPtrU(double* values) {
  data_smartPtr_adopt(gridU, values);
}
void tavrix_data11::set_gridPtrV(double* values) {
  data_smartPtr_adopt(gridV, values);
}

namespace {

void copy_image_header(tavrix_data13& to, const tavrix_data13& from) {
  record_header::copy_time(to, from);
  to.width = from.width;
  to.height = from.height;
  to.cornerLon = from.cornerLon;
  to.cornerLat = from.cornerLat;
  to.value1 = from.value1;
  to.value2 = from.value2;
  to.kind = from.kind;
  std::memcpy(to.text, from.text, sizeof to.text);
  to.centreLon = from.centreLon;
  to.centreLat = from.centreLat;
}

}  // namespace

tavrix_data13::tavrix_data13() : pixels(data_smartPtr<unsigned char>::create()) {}

tavrix_data13::tavrix_data13(const tavrix_data13& other)
    : pixels(data_smartPtr<unsigned char>::retain(other.pixels)) {
  copy_image_header(*this, other);
}

tavrix_data13& tavrix_data13::operator=(const tavrix_data13& other) {
  if (this == &other) return *this;
  data_smartPtr_share(pixels, other.pixels);
  copy_image_header(*this, other);
  return *this;
}

tavrix_data13::~tavrix_data13() {
  data_smartPtr<unsigned char>::release(pixels);
}

void tavrix_data13::set_dataPtr(unsigned char* bytes) {
  data_smartPtr_adopt(pixels, bytes);
}

namespace {

// Largest value count a header may announce.
constexpr int64_t kMaxValues = int64_t{1} << 31;
// Bytes a binary file may hold beyond what its header announces (padding
// some writers add) before it is taken for something else.
constexpr size_t kSlackBytes = size_t{1} << 16;

void report(const char* format, const char* path) {
  std::fprintf(stderr, format, path);
}

int full_year(int year) {
  return year <= 99 ? year + 2000 : year;
}

// Columns and rows announced by a text header, checked before anything is
// allocated: both positive, the record's values (with `extra` columns more)
// within the cap, and the file long enough to hold `per_point` values per
// grid point. In text every value takes at least two bytes (a separator and
// one character), so a header that asks for more than half the bytes left
// belongs to a short file. The allocation is thus bounded by the file's size.
// False when the sizes fail, with "Invalid file header." for a bad header.
bool text_size_ok(int nx, int ny, int extra, int per_point, size_t bytes_left, tagReadStatus* status) {
  const int64_t cols = int64_t{nx} + extra;
  if (nx <= 0 || ny <= 0 || cols > INT32_MAX || cols * ny > kMaxValues) {
    read_reason(status, "the header announces a grid of %d by %d values", nx, ny);
    read_failure(status, "Invalid file header.\n");
    return false;
  }
  const uint64_t needed = uint64_t(nx) * uint64_t(ny) * uint64_t(per_point);
  if (needed <= bytes_left / 2) return true;
  read_reason(status, "the header announces %llu values, more than the %zu bytes after it can hold",
              static_cast<unsigned long long>(needed), bytes_left);
  return false;
}

// A header or value that does not read: the scanner says where and why.
int stopped(const mTextScanner& sc, tagReadStatus* status) {
  read_reason(status, "%s", sc.failure().c_str());
  return -1;
}

// Opens a diamond text file and reads its first three tokens: "diamond",
// the type number and the description. 0 when they read and match one of
// the types, -1 when not (with "Fail to open file ..." for a file that
// cannot be read, "Invalid file header." for a mismatch).
int open_text_record(mTextScanner& sc, const char* path, std::string& desc, int& type, int type_a, int type_b,
                     tagReadStatus* status) {
  if (!sc.load_file(path)) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  std::string word;
  if (!sc.next_token(word) || !sc.next_int(type) || !sc.next_token(desc)) return stopped(sc, status);
  if (word != "diamond" || (type != type_a && type != type_b)) {
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  return 0;
}

}  // namespace

int read_datatype4(const char* path, tavrix_data4& grid, tagReadStatus* status) {
  mTextScanner sc;
  std::string desc;
  int type = 0;
  if (open_text_record(sc, path, desc, type, 4, 4, status) != 0) return -1;

  tavrix_data4 out;
  store_text(out.desc, desc);
  int smooth = 0;
  const bool header = sc.next_int(out.year) && sc.next_int(out.month) && sc.next_int(out.day) &&
                      sc.next_int(out.hour) && sc.next_int(out.aging) && sc.next_int(out.level) &&
                      sc.next_double(out.dlon) && sc.next_double(out.dlat) && sc.next_double(out.lon1) &&
                      sc.next_double(out.lon2) && sc.next_double(out.lat1) && sc.next_double(out.lat2) &&
                      sc.next_int(out.nx) && sc.next_int(out.ny) && sc.next_double(out.interval) &&
                      sc.next_double(out.start) && sc.next_double(out.end) && sc.next_int(smooth) &&
                      sc.next_double(out.bold);
  if (!header) return stopped(sc, status);
  out.year = full_year(out.year);

  const int nx = out.nx;
  const int ny = out.ny;
  // A grid spanning (nearly) the whole circle gets its first column repeated
  // at the end, so contours close across the seam. 359.5, not 360: files of
  // global grids often carry a rounded step. A grid whose last column is
  // already its first longitude again (0 to 360 by 1) has its seam: another
  // column would stand at 361 degrees with the values of 0.
  const bool wrap = double(nx) * out.dlon > 359.5 && double(nx - 1) * out.dlon < 360 - out.dlon / 2;
  const int extra = wrap ? 1 : 0;
  if (!text_size_ok(nx, ny, extra, 1, sc.remaining(), status)) return -1;
  const int cols = nx + extra;
  owned_array<double> values = allocate_array<double>(int64_t{cols} * ny);
  if (!values) {
    read_failure(status, "Memory allocation error.\n");
    return -1;
  }
  for (int j = 0; j < ny; ++j) {
    double* row = values.get() + int64_t{j} * cols;
    for (int i = 0; i < nx; ++i) {
      // Fewer values than the header announces: the record stays as it was.
      if (!sc.next_double(row[i])) {
        read_reason(status, "value %lld of %lld: %s", static_cast<long long>(j) * nx + i + 1,
                    static_cast<long long>(nx) * ny, sc.failure().c_str());
        return -1;
      }
    }
    if (wrap) row[nx] = row[0];
  }

  out.nx = cols;
  out.lon2 = out.lon1 + (cols - 1) * out.dlon;
  out.smooth = 0;  // the file's smoothing flag is not kept: nonzero marks a projected grid
  out.set_gridPtr(values.release());
  grid = out;
  return 0;
}

int read_datatype11(const char* path, tavrix_data11& wind, tagReadStatus* status) {
  mTextScanner sc;
  std::string desc;
  int type = 0;
  if (open_text_record(sc, path, desc, type, 11, 111, status) != 0) return -1;
  if (type == 111) {
    int dropped[3];
    if (!sc.next_int(dropped[0]) || !sc.next_int(dropped[1]) || !sc.next_int(dropped[2]))
      return stopped(sc, status);
  }

  tavrix_data11 out;
  store_text(out.desc, desc);
  const bool header = sc.next_int(out.year) && sc.next_int(out.month) && sc.next_int(out.day) &&
                      sc.next_int(out.hour) && sc.next_int(out.aging) && sc.next_int(out.level) &&
                      sc.next_double(out.dlon) && sc.next_double(out.dlat) && sc.next_double(out.lon1) &&
                      sc.next_double(out.lon2) && sc.next_double(out.lat1) && sc.next_double(out.lat2) &&
                      sc.next_int(out.nx) && sc.next_int(out.ny);
  if (!header) return stopped(sc, status);
  out.year = full_year(out.year);

  const int nx = out.nx;
  const int ny = out.ny;
  if (!text_size_ok(nx, ny, 0, 2, sc.remaining(), status)) return -1;
  const int64_t count = int64_t{nx} * ny;
  owned_array<double> u = allocate_array<double>(count);
  owned_array<double> v = allocate_array<double>(count);
  if (!u || !v) {
    read_failure(status, "Memory allocation error.\n");
    return -1;
  }

  // Row 0 of the record is the southern row: a file that runs southward
  // (or has no step to tell) is stored with its rows reversed.
  const bool northward = out.dlat > 0;
  auto read_component = [&](double* dst) {
    for (int j = 0; j < ny; ++j) {
      double* row = dst + int64_t{northward ? j : ny - 1 - j} * nx;
      for (int i = 0; i < nx; ++i)
        if (!sc.next_double(row[i])) return false;
    }
    return true;
  };
  std::string separator;
  const bool ok =
      read_component(u.get()) && (type != 111 || sc.next_token(separator)) && read_component(v.get());
  if (!ok) return stopped(sc, status);

  out.set_gridPtrU(u.release());
  out.set_gridPtrV(v.release());
  out.dlat = std::fabs(out.dlat);
  if (!northward) std::swap(out.lat1, out.lat2);
  wind = out;
  return 0;
}

int read_datatype13(const char* path, tavrix_data13& image, tagReadStatus* status) {
  mTextScanner file;
  // The header is the first line as a 128-byte line buffer takes it: up to
  // and with its line end, at most 127 bytes. The pixels start right after.
  std::string line;
  if (!file.load_file(path)) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  if (!file.take_line(127, line)) {
    read_reason(status, "the file is empty");
    report("Fail to open file %s.\n", path);
    return -1;
  }
  const size_t line_len = line.size();
  // The line is parsed as a C string: a NUL byte ends it.
  line.resize(std::strlen(line.c_str()));

  mTextScanner sc;
  sc.load(std::move(line));
  tavrix_data13 out;
  std::string word, desc, text, centre;
  int type = 0;
  // Blanks before the centre are skipped; a line that ends there is told
  // by take(), which says what was expected.
  const auto take_centre = [&] {
    sc.skip_space();
    return sc.take(16, centre);
  };
  const bool parsed = sc.next_token(word) && sc.next_int(type) && sc.next_token(desc) &&
                      sc.next_int(out.year) && sc.next_int(out.month) && sc.next_int(out.day) &&
                      sc.next_int(out.hour) && sc.next_int(out.width) && sc.next_int(out.height) &&
                      sc.next_float(out.cornerLon) && sc.next_float(out.cornerLat) &&
                      sc.next_int(out.value1) && sc.next_float(out.value2) && sc.next_int(out.kind) &&
                      sc.next_token(text) && take_centre();
  if (!parsed || word != "diamond" || type != 13) {
    if (word == "diamond" && type == 13)
      read_reason(status, "the header line (the first %zu bytes) ends before all its fields: %s", line_len,
                  sc.failure().c_str());
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  store_text(out.desc, desc);
  store_text(out.text, text);

  if (out.kind == 2) {
    out.centreLon = 105.0f;
    out.centreLat = 36.0f;
  } else {
    // The 16 characters carry no terminator of their own.
    mTextScanner centre_sc;
    centre_sc.load(centre);
    if (!centre_sc.next_float(out.centreLon) || !centre_sc.next_float(out.centreLat)) {
      read_reason(status, "the image centre \"%s\" does not read as two numbers", centre.c_str());
      read_failure(status, "Invalid file header.\n");
      return -1;
    }
  }
  out.year = full_year(out.year);

  if (out.width <= 0 || out.height <= 0 || int64_t{out.width} * out.height > kMaxValues) {
    read_reason(status, "the header announces an image of %d by %d pixels", out.width, out.height);
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  const size_t count = size_t(out.width) * size_t(out.height);
  const size_t left = file.remaining();
  if (count > left) {
    read_reason(status, "the file ends at byte %zu, before the %zu pixels its header announces",
                line_len + left, count);
    report("Fail to read file %s.\n", path);
    return -1;
  }
  // The pixels are all a valid file holds after its header line: one far
  // larger is not what its header says (a header put before other data).
  if (left - count > count + kSlackBytes) {
    read_failure(status, "File %s holds %zu bytes, far more than the %zu its header announces.\n", path,
                 line_len + left, line_len + count);
    return -1;
  }
  owned_array<unsigned char> px = allocate_array<unsigned char>(static_cast<int64_t>(count));
  if (!px) {
    read_failure(status, "Memory allocation error.\n");
    return -1;
  }
  std::string pixels;
  if (!file.take(count, pixels)) {
    read_reason(status, "%s", file.failure().c_str());
    report("Fail to read file %s.\n", path);
    return -1;
  }
  std::memcpy(px.get(), pixels.data(), count);
  out.set_dataPtr(px.release());
  image = out;
  return 0;
}

namespace {

// Output collected in memory and handed to stdio in large blocks.
class TextOut {
 public:
  explicit TextOut(FILE* f) : f_(f) {}

  void put(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= (1u << 16)) flush();
  }

  // printf's "%<width>d".
  void put_int(int v, int width = 0) {
    char t[16];
    const auto r = std::to_chars(t, t + sizeof t, v);
    pad(width - int(r.ptr - t));
    put(std::string_view(t, size_t(r.ptr - t)));
  }

  // printf's "%<width>.<prec>f", in the "C" form. With keep_small, a nonzero
  // value smaller than one unit of the last decimal (which the fixed form
  // would write as 0 or as a rounding of twice its size) is written with its
  // shortest exact digits instead, in %g style ("0.005", "1e-05"), which
  // every reader of the format parses.
  void put_fixed(double v, int width, int prec, bool keep_small = false) {
    char t[400];  // DBL_MAX in fixed form with six decimals is 316 bytes
    std::to_chars_result r;
    static constexpr double kUnit[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
    if (keep_small && v != 0 && prec >= 0 && prec <= 6 && std::fabs(v) < kUnit[prec])
      r = std::to_chars(t, t + sizeof t, v, std::chars_format::general);
    else
      r = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, prec);
    if (r.ec != std::errc()) {
      ok_ = false;
      return;
    }
    pad(width - int(r.ptr - t));
    put(std::string_view(t, size_t(r.ptr - t)));
  }

  // False when any block failed to go out.
  bool flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) ok_ = false;
    buf_.clear();
    return ok_;
  }

 private:
  void pad(int n) {
    if (n > 0) buf_.append(size_t(n), ' ');
  }

  FILE* f_;
  std::string buf_;
  bool ok_ = true;
};

bool has_values(const data_smartPtr<double>* node, int nx, int ny) {
  return node && node->array && nx > 0 && ny > 0;
}

}  // namespace

int write_datatype4(const char* path, const tavrix_data4& grid) {
  if (!has_values(grid.grid, grid.nx, grid.ny)) return -1;
  mAtomicFile file;
  // Through a symbolic link to the file it names: the link stays a link.
  if (!file.open(mAtomicFile::link_target(path ? path : "").c_str())) {
    report("Fail to open file %s.\n", path);
    return -1;
  }
  TextOut out(file.file());
  out.put("diamond 4 ");
  out.put(desc_token(grid.desc));
  out.put("\n");

  // " %d %d %d %d %d %d %f %f %.2f %.2f %.2f %.2f %d %d %.2f %.2f %.2f %d %.2f\n"
  for (int v : {grid.year, grid.month, grid.day, grid.hour, grid.aging, grid.level}) {
    out.put(" ");
    out.put_int(v);
  }
  for (double v : {grid.dlon, grid.dlat}) {
    out.put(" ");
    out.put_fixed(v, 0, 6, true);
  }
  for (double v : {grid.lon1, grid.lon2, grid.lat1, grid.lat2}) {
    out.put(" ");
    out.put_fixed(v, 0, 2, true);
  }
  for (int v : {grid.nx, grid.ny}) {
    out.put(" ");
    out.put_int(v);
  }
  for (double v : {grid.interval, grid.start, grid.end}) {
    out.put(" ");
    out.put_fixed(v, 0, 2, true);
  }
  out.put(" ");
  out.put_int(grid.smooth);
  out.put(" ");
  out.put_fixed(grid.bold, 0, 2, true);
  out.put("\n");

  // " %8.2f" each; a line end after every tenth value of the whole grid.
  const int64_t count = int64_t{grid.nx} * grid.ny;
  const double* values = grid.grid->array;
  for (int64_t k = 0; k < count; ++k) {
    out.put(" ");
    out.put_fixed(values[k], 8, 2, true);
    if (k % 10 == 9) out.put("\n");
  }
  if (!out.flush()) return -1;  // the temporary goes with `file`
  return file.commit() ? 0 : -1;
}

int write_datatype11(const char* path, const tavrix_data11& wind) {
  if (!has_values(wind.gridU, wind.nx, wind.ny) || !wind.gridV || !wind.gridV->array) return -1;
  mAtomicFile file;
  if (!file.open(mAtomicFile::link_target(path ? path : "").c_str())) {
    report("Fail to open file %s.\n", path);
    return -1;
  }
  TextOut out(file.file());
  out.put("diamond 11 ");
  out.put(desc_token(wind.desc));
  out.put("\n");

  // " %8d %3d %3d %3d %4d %7d %11.5f x6 %5d %5d\n"
  const int int_width[] = {8, 3, 3, 3, 4, 7};
  const int ints[] = {wind.year, wind.month, wind.day, wind.hour, wind.aging, wind.level};
  for (int k = 0; k < 6; ++k) {
    out.put(" ");
    out.put_int(ints[k], int_width[k]);
  }
  for (double v : {wind.dlon, wind.dlat, wind.lon1, wind.lon2, wind.lat1, wind.lat2}) {
    out.put(" ");
    out.put_fixed(v, 11, 5);
  }
  out.put(" ");
  out.put_int(wind.nx, 5);
  out.put(" ");
  out.put_int(wind.ny, 5);
  out.put("\n");

  // " %7.1f" each, U then V; a line end after every tenth value of both together.
  const int64_t count = int64_t{wind.nx} * wind.ny;
  int64_t written = 0;
  for (const double* values : {wind.gridU->array, wind.gridV->array}) {
    for (int64_t k = 0; k < count; ++k) {
      out.put(" ");
      out.put_fixed(values[k], 7, 1);
      if (++written % 10 == 0) out.put("\n");
    }
  }
  if (!out.flush()) return -1;
  return file.commit() ? 0 : -1;
}
