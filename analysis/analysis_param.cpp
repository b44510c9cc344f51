/*
 * Turns two sets of analysis settings into one line of text and back. Each reader takes the fields
 * in the order its writer put them out, so a change to one side has to be made on the other as
 * well. Numbers pass through put_number, flags through put_flag and get_flag; errors travel in the
 * stream's own state, which the caller tests.
 */
#include "analysis/analysis_param.h"

#include <charconv>
#include <cstdint>

namespace {

// Shortest text that reads back to the same double, independent of any locale.
void put_number(std::ostream& out, double v) {
  // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so 32
  // hold any value and the error code needs no test.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.write(buf, res.ptr - buf);
}

void put_flag(std::ostream& out, bool v) { out << (v ? '1' : '0'); }

// A number other than 1 reads as false; v keeps its value when no number can be read.
bool get_flag(std::istream& in, bool& v) {
  int flag = 0;
  if (!(in >> flag)) return false;
  v = flag == 1;
  return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const obj_analysis_param& p) {
  put_number(out, p.lon_start);
  out << ' ';
  put_number(out, p.lon_end);
  out << ' ';
  put_number(out, p.lat_start);
  out << ' ';
  put_number(out, p.lat_end);
  out << ' ';
  put_number(out, p.interval);
  out << ' ' << p.algorithm << ' ' << p.background_model << ' ';
  put_flag(out, p.smooth_field);
  return out;
}

std::istream& operator>>(std::istream& in, obj_analysis_param& p) {
  double* doubles[] = {&p.lon_start, &p.lon_end, &p.lat_start, &p.lat_end, &p.interval};
  for (double* d : doubles) {
    // Read into a local first: a failed extraction can store 0 in its target, which would
    // overwrite the field.
    double v;
    if (!(in >> v)) return in;
    *d = v;
  }
  int v;
  if (!(in >> v)) return in;
  p.algorithm = v;
  if (!(in >> v)) return in;
  p.background_model = v;
  get_flag(in, p.smooth_field);
  return in;
}

std::ostream& operator<<(std::ostream& out, const isoline_analysis_param& p) {
  put_flag(out, p.is_set);
  for (double v : {p.lon_start, p.lon_end, p.lat_start, p.lat_end, p.lon_interval, p.lat_interval}) {
    out << ' ';
    put_number(out, v);
  }
  const uint64_t count = p.use_triplet ? 0 : p.values.size();
  out << ' ' << count << ' ';
  if (p.use_triplet) {
    for (double v : {p.value_start, p.value_interval, p.value_end}) {
      put_number(out, v);
      out << ' ';
    }
  } else {
    for (double v : p.values) {
      put_number(out, v);
      out << ' ';
    }
  }
  put_flag(out, p.shade);
  out << ' ';
  put_flag(out, p.spline_lines);
  out << ' ';
  put_flag(out, p.spline_shades);
  out << ' ' << p.smooth_method;
  return out;
}

std::istream& operator>>(std::istream& in, isoline_analysis_param& p) {
  if (!get_flag(in, p.is_set)) return in;
  double* area[] = {&p.lon_start, &p.lon_end, &p.lat_start, &p.lat_end, &p.lon_interval, &p.lat_interval};
  for (double* d : area) {
    double v;
    if (!(in >> v)) return in;
    *d = v;
  }
  uint64_t count = 0;
  if (!(in >> count)) return in;
  // Text such as -1 wraps to a huge unsigned count, and this test stops that too.
  if (count > kMaxIsolineLevels) {
    in.setstate(std::ios::failbit);
    return in;
  }
  p.use_triplet = count == 0;
  if (count == 0) {
    double* triplet[] = {&p.value_start, &p.value_interval, &p.value_end};
    for (double* d : triplet) {
      double v;
      if (!(in >> v)) return in;
      *d = v;
    }
  } else {
    std::vector<double> values;
    for (uint64_t k = 0; k < count; ++k) {
      double v;
      if (!(in >> v)) return in;
      values.push_back(v);
    }
    p.values = std::move(values);
  }
  // The chain stops at the first flag that cannot be read, so the later ones keep their values.
  if (!get_flag(in, p.shade) || !get_flag(in, p.spline_lines) || !get_flag(in, p.spline_shades)) return in;
  int method;
  if (in >> method) p.smooth_method = method;
  return in;
}
