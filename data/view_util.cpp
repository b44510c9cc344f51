#include "data/view_util.h"

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

void launch_thirdparty_program(const char* program, const char* argument) {
  if (!program || !*program) {
    std::fprintf(stderr, "Could not launch the program: no program given\n");
    return;
  }
  // Own copies: the caller's strings may go away while the child starts.
  std::string prog(program);
  std::string arg(argument ? argument : "");
  char* argv[3] = {prog.data(), argument ? arg.data() : nullptr, nullptr};

  // The child starts with no signals blocked, whatever the calling thread had.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  // glibc's posix_spawnp reports a failed exec (program not found, not
  // executable) through its return value.
  const int rc = posix_spawnp(&pid, prog.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "Could not launch the program %s: %s\n", program, std::strerror(rc));
    return;
  }
  std::printf("This is parent, I've launched the program %s\n", program);
  std::fflush(stdout);

  // The caller never waits: a detached thread reaps the child when it ends,
  // so it does not stay behind as a zombie.
  try {
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    std::fprintf(stderr, "Could not watch the program %s: it stays a zombie when it ends\n", program);
  }
}

void convert_coordinate_gl2im(float x, float y, float* ix, float* iy, float originX, float originY,
                              float scale) {
  if (ix) *ix = (x - originX) / scale;
  if (iy) *iy = (y - originY) / scale;
}

void convert_coordinate_im2gl(float ix, float iy, float* x, float* y, float originX, float originY,
                              float scale) {
  if (x) *x = ix * scale + originX;
  if (y) *y = iy * scale + originY;
}

namespace {

bool zoom_args_ok(float factor, const float* scale, const float* originX, const float* originY) {
  // A zero, negative or non-finite factor would make the scale 0 or the
  // origin infinite: refused like a zoom beyond the limits.
  return scale && originX && originY && std::isfinite(factor) && factor > 0;
}

bool zoomin_refused(float factor, float scale) {
  return (scale <= 0.05f && factor < 1) || (scale > 50000.0f && factor > 1);
}

}  // namespace

void zoomin(float factor, float cx, float cy, float* scale, float* originX, float* originY) {
  if (!zoom_args_ok(factor, scale, originX, originY) || zoomin_refused(factor, *scale)) return;
  *scale *= factor;
  *originX += (cx - *originX) * (1 - 1 / factor);
  *originY += (cy - *originY) * (1 - 1 / factor);
}

void zoomout(float factor, float cx, float cy, float* scale, float* originX, float* originY) {
  if (!zoom_args_ok(factor, scale, originX, originY)) return;
  if (*scale <= 0.01f || *scale > 100000.0f) return;
  zoomin(1 / factor, cx, cy, scale, originX, originY);
}

void glzoomin(float factor, float cx, float cy, float* scale, float* originX, float* originY) {
  if (!zoom_args_ok(factor, scale, originX, originY) || zoomin_refused(factor, *scale)) return;
  *scale *= factor;
  *originX += (cx - *originX) * (1 - factor);
  *originY += (cy - *originY) * (1 - factor);
}

void glzoomout(float factor, float cx, float cy, float* scale, float* originX, float* originY) {
  if (!zoom_args_ok(factor, scale, originX, originY)) return;
  glzoomin(1 / factor, cx, cy, scale, originX, originY);
}

namespace {

// More decimals than this exceed the 17 significant digits of a double.
constexpr int max_significant_decimals = 16;

// v * 10^p without overflowing the power of ten for very small or large p.
double scale10(double v, int p) {
  while (p > 300) {
    v *= 1e300;
    p -= 300;
  }
  while (p < -300) {
    v /= 1e300;
    p += 300;
  }
  return p >= 0 ? v * std::pow(10.0, p) : v / std::pow(10.0, -p);
}

// Decimal exponent e with 1 <= |v| / 10^e < 10; v finite and non-zero.
int decimal_exponent(double v) {
  const double a = std::fabs(v);
  int e = static_cast<int>(std::floor(std::log10(a)));
  // log10 may be one off near powers of ten.
  while (std::fabs(scale10(a, -e)) >= 10) ++e;
  while (std::fabs(scale10(a, -e)) < 1) --e;
  return e;
}

double round_to(double v, int decimals) {
  return scale10(std::round(scale10(v, decimals)), -decimals);
}

// Fixed-point text with `decimals` decimals, always with a '.' whatever the
// locale (std::to_chars ignores LC_NUMERIC); correctly rounded like printf.
std::string fixed(double v, int decimals) {
  char text[400];  // |v| < 1e309 with at most 19 decimals
  const auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  return res.ec == std::errc() ? std::string(text, res.ptr) : std::string();
}

// Copies text into buf when it fits whole; false (buf untouched) otherwise.
bool put_if_fits(char* buf, int size, const char* text) {
  const size_t n = std::strlen(text);
  if (n >= static_cast<size_t>(size)) return false;
  std::memcpy(buf, text, n + 1);
  return true;
}

// Mantissa-exponent text such as "1.2345e4", with at most `decimals`
// decimals in the mantissa and no trailing zeros.
std::string exponent_form(double value, int e, int decimals) {
  const double m = scale10(value, -e);
  if (std::fabs(round_to(m, decimals)) >= 10) {
    // Rounding carries into the next power of ten (9.9996 -> 10): the
    // mantissa is 1 an exponent up. Rounded again from the value's own
    // digits it could fall back to 0.9 where the value lies half-way.
    return std::string(value < 0 ? "-1" : "1") + "e" + std::to_string(e + 1);
  }
  std::string s = fixed(m, decimals);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s + "e" + std::to_string(e);
}

}  // namespace

char* ConvertDoubleToString(char* buf, int size, double value, double precision) {
  if (!buf || size <= 0) return nullptr;
  buf[0] = '\0';
  if (std::isnan(value)) {
    put_if_fits(buf, size, "nan");
    return buf;
  }
  if (std::isinf(value)) {
    put_if_fits(buf, size, value < 0 ? "-inf" : "inf");
    return buf;
  }
  if (value == 0) {  // also -0: written as "0"
    put_if_fits(buf, size, "0");
    return buf;
  }
  if (!(precision > 0)) precision = 0;  // negative or NaN: as exact as a double allows
  const int e = decimal_exponent(value);
  // Smallest k whose nearest rounding lies within the precision; capped at
  // the digits a double holds, which also ends the search for a zero precision.
  const int kmax = std::max(0, max_significant_decimals - e);
  int k = 0;
  while (k < kmax && !(std::fabs(round_to(value, k) - value) <= precision)) ++k;

  if (e > 3 || e < -3) {
    int decimals = std::min(std::max(0, k + e), max_significant_decimals);
    for (;; --decimals) {
      if (put_if_fits(buf, size, exponent_form(value, e, decimals).c_str()) || decimals == 0) break;
    }
  } else {
    for (int decimals = k;; --decimals) {
      if (put_if_fits(buf, size, fixed(value, decimals).c_str()) || decimals == 0) break;
    }
  }
  // A text that cannot fit even without decimals is left empty rather than
  // cut into a different number.
  return buf;
}

int ConvertStringA2W(const char* /*text*/, wchar_t** out) {
  if (out) *out = nullptr;
  return -1;
}
