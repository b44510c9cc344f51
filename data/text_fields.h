#pragma once
// Fixed-width text fields of the records the diamond text readers fill and
// the writers put out as tokens.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Stores a token into a fixed text field, cut to N - 1 bytes, the rest zeros.
template <size_t N>
void store_text(char (&field)[N], std::string_view token) {
  std::memset(field, 0, N);
  std::memcpy(field, token.data(), token.size() < N ? token.size() : N - 1);
}

// The length of text cut to at most limit bytes before a GBK double-byte
// character (a lead byte 0x81..0xFE and the byte after it) that would not fit
// whole.
inline size_t gbk_whole_length(std::string_view text, size_t limit) {
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return i;
}

// The description as one token of a file: every white-space byte becomes "_"
// (blanks would split it on reading), and an empty description is written as
// "_" so that the tokens after it keep their places.
inline std::string desc_token(const char (&desc)[128]) {
  std::string s(desc, strnlen(desc, sizeof desc));
  for (char& c : s)
    if (c == ' ' || (c >= '\t' && c <= '\r')) c = '_';
  if (s.empty()) s.push_back('_');
  return s;
}

// Whether text is UTF-8 (every byte above 0x7F in a whole sequence).
inline bool utf8_text(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                     : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Whether the byte at `at` of a path written for another system is a
// backslash that separates its folders. A path that is not UTF-8 is GBK, in
// which a backslash byte after a lead byte is the second half of a
// character ("運" is DF 5C), not a separator.
inline bool path_backslash_at(std::string_view path, size_t at) {
  if (at >= path.size() || path[at] != '\\') return false;
  if (utf8_text(path)) return true;
  size_t i = 0;
  while (i < at) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    i += (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) ? 2 : 1;
  }
  return i == at;
}
