#include "data/text_scanner.h"

#include <sys/stat.h>
#include <charconv>
#include <cstdio>
#include <new>
#include <system_error>

#include "data/data_file.h"

namespace {

// White space as the "C" locale's isspace has it.
inline bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Parses the number starting at p; returns the end of its token, or null when
// the token is not wholly a number of type T. from_chars takes no '+', which
// the scanf family (and so the files of other writers) accepts.
template <typename T>
const char* parse_number(const char* p, const char* end, T& value) {
  if (p != end && *p == '+') {
    ++p;
    if (p == end || *p == '-') return nullptr;
  }
  T v{};
  const auto [ptr, ec] = std::from_chars(p, end, v);
  if (ec != std::errc() || (ptr != end && !is_space(*ptr))) return nullptr;
  value = v;
  return ptr;
}

template <typename T>
bool scan_whole(std::string_view token, T& value) {
  const char* end = token.data() + token.size();
  const char* stop = parse_number(token.data(), end, value);
  return stop == end && !token.empty();
}

}  // namespace

bool scan_int(std::string_view token, int& value) {
  return scan_whole(token, value);
}
bool scan_double(std::string_view token, double& value) {
  return scan_whole(token, value);
}
bool scan_float(std::string_view token, float& value) {
  return scan_whole(token, value);
}

bool mTextScanner::load_file(const char* path) {
  buf_.clear();
  pos_ = 0;
  FILE* f = open_data_file(path, "rb");
  if (!f) return false;
  bool ok = true;
  try {
    struct stat st {};
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0) buf_.resize(static_cast<size_t>(st.st_size));
    size_t used = 0;
    for (;;) {
      if (used == buf_.size()) {
        // Full (or the file grew since it was measured): grow only when a
        // byte is left.
        char probe;
        if (std::fread(&probe, 1, 1, f) != 1) break;
        buf_.resize(buf_.size() < 32 * 1024 ? 64 * 1024 : buf_.size() * 2);
        buf_[used++] = probe;
      }
      const size_t n = std::fread(buf_.data() + used, 1, buf_.size() - used, f);
      used += n;
      if (n == 0) break;
    }
    ok = !std::ferror(f);
    buf_.resize(used);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  std::fclose(f);
  if (!ok) {
    buf_.clear();
    buf_.shrink_to_fit();
  }
  return ok;
}

void mTextScanner::load(std::string bytes) {
  buf_ = std::move(bytes);
  pos_ = 0;
}

bool mTextScanner::skip_space() {
  const size_t n = buf_.size();
  while (pos_ < n && is_space(buf_[pos_])) ++pos_;
  return pos_ < n;
}

bool mTextScanner::next_token(std::string_view& token) {
  if (!skip_space()) return false;
  const size_t begin = pos_;
  const size_t n = buf_.size();
  while (pos_ < n && !is_space(buf_[pos_])) ++pos_;
  token = std::string_view(buf_.data() + begin, pos_ - begin);
  return true;
}

template <typename T>
bool mTextScanner::next_number(T& value) {
  const size_t before = pos_;
  if (!skip_space()) {
    pos_ = before;
    return false;
  }
  const char* base = buf_.data();
  const char* stop = parse_number(base + pos_, base + buf_.size(), value);
  if (!stop) {
    pos_ = before;
    return false;
  }
  pos_ = static_cast<size_t>(stop - base);
  return true;
}

bool mTextScanner::next_int(int& value) {
  return next_number(value);
}
bool mTextScanner::next_double(double& value) {
  return next_number(value);
}
bool mTextScanner::next_float(float& value) {
  return next_number(value);
}

bool mTextScanner::take(size_t count, std::string_view& bytes) {
  if (remaining() < count) return false;
  bytes = std::string_view(buf_.data() + pos_, count);
  pos_ += count;
  return true;
}
