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
