#pragma once
// Token scanner over a whole text file held in memory.
//
// Tokens are separated by any white space (blank, tab, line end, vertical tab,
// form feed, carriage return), as the diamond text formats define them.
// Numbers are parsed with std::from_chars, so they read the same in every
// locale; a token that is not wholly a number (or is out of range for its
// type) is a failure and leaves the scanner where it was. Each scanner owns
// its bytes and cursor: no process-wide state, so readers may run in parallel.
#include <cstddef>
#include <string>
#include <string_view>

// Parses a whole token as a number: an optional sign ('+' or '-'), then what
// std::from_chars accepts. False when anything is left over or out of range.
bool scan_int(std::string_view token, int& value);
bool scan_double(std::string_view token, double& value);
bool scan_float(std::string_view token, float& value);

class mTextScanner {
 public:
  // Reads the whole file (binary, unchanged); false when it cannot be opened
  // or read, or is no regular file (data/data_file.h). The cursor goes to
  // the first byte.
  bool load_file(const char* path);
  // Scans bytes given by the caller.
  void load(std::string bytes);

  // The next token; false at the end of the bytes.
  bool next_token(std::string_view& token);
  // The next token as a number; on failure the cursor stays before it.
  bool next_int(int& value);
  bool next_double(double& value);
  bool next_float(float& value);

  // Skips white space; true when bytes are left after it.
  bool skip_space();
  // The next `count` bytes as they are (white space included); false, with
  // the cursor unmoved, when fewer are left.
  bool take(size_t count, std::string_view& bytes);

  const std::string& bytes() const { return buf_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return buf_.size() - pos_; }

 private:
  template <typename T>
  bool next_number(T& value);

  std::string buf_;
  size_t pos_ = 0;
};
