#pragma once
// Token scanner over a text file, read as it is scanned.
//
// Tokens are separated by any white space (blank, tab, line end, vertical tab,
// form feed, carriage return), as the diamond text formats define them.
// Numbers are parsed with std::from_chars, so they read the same in every
// locale; a token that is not wholly a number (or is out of range for its
// type) is a failure and leaves the scanner where it was. Each scanner owns
// its bytes and cursor: no process-wide state, so readers may run in parallel.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Parses a whole token as a number: an optional sign ('+' or '-'), then what
// std::from_chars accepts. False when anything is left over or out of range.
bool scan_int(std::string_view token, int& value);
bool scan_double(std::string_view token, double& value);
bool scan_float(std::string_view token, float& value);

class mTextScanner {
 public:
  mTextScanner() = default;
  ~mTextScanner();
  mTextScanner(const mTextScanner&) = delete;
  mTextScanner& operator=(const mTextScanner&) = delete;

  // Opens the file to be scanned (binary, unchanged); false, with errno
  // set, when it cannot be opened or is no regular file (data/data_file.h).
  // Bytes are read a block at a time as the reader asks for them, so a
  // reader that stops early reads no more of a file than it looked at, and
  // memory stays the size of a block and the longest token.
  bool load_file(const char* path);
  // Scans bytes given by the caller.
  void load(std::string bytes);

  // The next token; false at the end of the bytes, or for a token longer
  // than kMaxToken.
  bool next_token(std::string& token);
  // The next token as a number; on failure the cursor stays before it.
  bool next_int(int& value);
  bool next_double(double& value);
  bool next_float(float& value);
  // The next token without moving the cursor; empty at the end.
  std::string peek_token();

  // Skips white space; true when bytes are left after it.
  bool skip_space();
  // The next `count` bytes as they are (white space included); false, with
  // the cursor unmoved, when fewer are left.
  bool take(size_t count, std::string& bytes);
  // The bytes up to and with the next line end, at most `max` of them; false
  // at the end of the bytes.
  bool take_line(size_t max, std::string& line);
  // True when no byte is left.
  bool at_end();

  // Bytes after the cursor: those the file held when it was opened, less
  // those scanned.
  size_t remaining() const;
  // Offset of the cursor from the first byte.
  size_t position() const { return base_ + pos_; }
  // Why the last token, number or bytes asked for could not be had, for the
  // reader's reason ("the file ends at byte 120 where a number was
  // expected"); empty while nothing failed.
  const std::string& failure() const { return failure_; }

  // Longest token a diamond text file holds: longer ones are refused.
  static constexpr size_t kMaxToken = size_t{1} << 16;

 private:
  // Makes at least `need` bytes after the cursor available unless the file
  // ends first; false when fewer are left.
  bool fill(size_t need);
  // Offset within buf_ of the end of the token starting at the cursor; npos
  // for one longer than kMaxToken.
  size_t token_end();
  template <typename T>
  bool next_number(T& value);
  void fail_at_end(const char* expected);
  void fail_not_number(size_t end);
  void fail_too_long();

  std::string buf_;
  size_t pos_ = 0;   // cursor within buf_
  size_t base_ = 0;  // offset of buf_[0] from the first byte
  std::FILE* file_ = nullptr;
  size_t size_ = 0;  // bytes of the file when it was opened, or of the bytes given
  bool read_error_ = false;
  std::string failure_;
};
