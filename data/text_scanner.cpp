#include "data/text_scanner.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <new>
#include <string>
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

namespace {

// Bytes read from the file at a time.
constexpr size_t kBlock = size_t{1} << 16;

// A token as a reason may show it: at most 24 bytes, others than printable
// ASCII shown as '?'.
std::string shown_token(const char* p, size_t n) {
  std::string out;
  for (size_t k = 0; k < n && k < 24; ++k) out += (p[k] >= 0x20 && p[k] < 0x7f) ? p[k] : '?';
  if (n > 24) out += "...";
  return out;
}

}  // namespace

mTextScanner::~mTextScanner() {
  if (file_) std::fclose(file_);
}

bool mTextScanner::load_file(const char* path) {
  load(std::string());
  file_ = open_data_file(path, "rb");
  if (!file_) return false;
  struct stat st {};
  if (fstat(fileno(file_), &st) == 0 && st.st_size > 0) size_ = static_cast<size_t>(st.st_size);
  return true;
}

size_t mTextScanner::remaining() const {
  const size_t known = base_ + buf_.size();
  return (size_ > known ? size_ : known) - position();
}

void mTextScanner::load(std::string bytes) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buf_ = std::move(bytes);
  size_ = buf_.size();
  pos_ = 0;
  base_ = 0;
  read_error_ = false;
  failure_.clear();
}

bool mTextScanner::fill(size_t need) {
  while (buf_.size() - pos_ < need) {
    if (!file_) return false;
    // Bytes before the cursor are done with: dropped once they are a block.
    if (pos_ >= kBlock) {
      buf_.erase(0, pos_);
      base_ += pos_;
      pos_ = 0;
    }
    const size_t old = buf_.size();
    // Grown a block, or by what it holds, at a time: a count from a file
    // never sizes the buffer before the bytes are there.
    const size_t missing = need - (old - pos_);
    const size_t step = old - pos_ > kBlock ? old - pos_ : kBlock;
    const size_t want = missing < step ? (missing < kBlock ? kBlock : missing) : step;
    try {
      buf_.resize(old + want);
    } catch (const std::bad_alloc&) {
      buf_.resize(old);
      read_error_ = true;
      std::fclose(file_);
      file_ = nullptr;
      return false;
    }
    const size_t n = std::fread(buf_.data() + old, 1, want, file_);
    buf_.resize(old + n);
    if (n < want) {
      read_error_ = std::ferror(file_) != 0;
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  return true;
}

bool mTextScanner::skip_space() {
  for (;;) {
    while (pos_ < buf_.size() && is_space(buf_[pos_])) ++pos_;
    if (pos_ < buf_.size() || !fill(1)) return pos_ < buf_.size();
  }
}

bool mTextScanner::at_end() {
  return !fill(1);
}

size_t mTextScanner::token_end() {
  // Counted from the cursor: fill() may drop the bytes before it and move it.
  size_t len = 0;
  for (;;) {
    while (pos_ + len < buf_.size() && !is_space(buf_[pos_ + len])) ++len;
    if (len > kMaxToken) return std::string::npos;
    if (pos_ + len < buf_.size() || !fill(len + 1)) return pos_ + len;
  }
}

void mTextScanner::fail_at_end(const char* expected) {
  // The bytes there are: the file ends (or cannot be read) after them.
  const size_t end = base_ + buf_.size();
  char text[160];
  if (read_error_)
    std::snprintf(text, sizeof text, "the file cannot be read past byte %zu", end);
  else
    std::snprintf(text, sizeof text, "the file ends at byte %zu where %s was expected", end, expected);
  failure_ = text;
}

void mTextScanner::fail_not_number(size_t end) {
  failure_ = "\"" + shown_token(buf_.data() + pos_, end - pos_) + "\" at byte " + std::to_string(position()) +
             " is not a number of the kind expected there";
}

void mTextScanner::fail_too_long() {
  failure_ = "the word at byte " + std::to_string(position()) + " is longer than any this format holds";
}

bool mTextScanner::next_token(std::string& token) {
  if (!skip_space()) {
    fail_at_end("a word");
    return false;
  }
  const size_t end = token_end();
  if (end == std::string::npos) {
    fail_too_long();
    return false;
  }
  token.assign(buf_, pos_, end - pos_);
  pos_ = end;
  return true;
}

std::string mTextScanner::peek_token() {
  if (!skip_space()) return std::string();
  const size_t end = token_end();
  if (end == std::string::npos) return std::string();
  return buf_.substr(pos_, end - pos_);
}

template <typename T>
bool mTextScanner::next_number(T& value) {
  if (!skip_space()) {
    fail_at_end("a number");
    return false;
  }
  const size_t end = token_end();
  if (end == std::string::npos) {
    fail_too_long();
    return false;
  }
  const char* base = buf_.data();
  if (!parse_number(base + pos_, base + end, value)) {
    fail_not_number(end);
    return false;
  }
  pos_ = end;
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

bool mTextScanner::take(size_t count, std::string& bytes) {
  if (!fill(count)) {
    fail_at_end("more data");
    return false;
  }
  bytes.assign(buf_, pos_, count);
  pos_ += count;
  return true;
}

bool mTextScanner::take_line(size_t max, std::string& line) {
  if (!fill(1)) return false;
  size_t len = 0;  // from the cursor, which fill() may move
  for (;;) {
    while (pos_ + len < buf_.size() && len < max && buf_[pos_ + len] != '\n') ++len;
    if (len >= max) break;
    if (pos_ + len < buf_.size()) {
      ++len;  // with its line end
      break;
    }
    if (!fill(len + 1)) break;
  }
  line.assign(buf_, pos_, len);
  pos_ += len;
  return true;
}
