#include "app/update_reply.h"

#include <cctype>

namespace {

// This program's version; the build number is kept as its text "0235".
constexpr long kMajor = 1, kMinor = 3, kBuild = 235;
constexpr int kMaxDigits = 9;  // 999999999 still fits a 32-bit number

// The number before a "." as the version file's writers expect it: leading
// blanks, an optional sign, the digits; anything after the digits ignored,
// no digits 0. False for more than kMaxDigits digits.
bool read_number(const QByteArray& text, long* value) {
  int i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long v = 0;
  int digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (++digits > kMaxDigits) return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = negative ? -v : v;
  return true;
}

}  // namespace

bool parse_update_reply(const QByteArray& reply, long version[3]) {
  static const QByteArray key("tarnvue-unix");
  const qsizetype found = reply.indexOf(key);
  if (found < 0) return false;
  qsizetype at = found + key.size() + 1;  // the entry name and one separator
  version[0] = version[1] = version[2] = 0;
  for (int taken = 0; taken < 3; ++taken) {
    if (at < reply.size() && reply[at] == '#') break;
    const qsizetype dot = at < reply.size() ? reply.indexOf('.', at) : -1;
    if (dot < 0) return false;
    if (!read_number(reply.mid(at, dot - at), &version[taken])) return false;
    at = dot + 1;
  }
  return true;
}

bool update_reply_is_newer(const QByteArray& reply) {
  long v[3];
  if (!parse_update_reply(reply, v)) return false;
  if (v[0] != kMajor) return v[0] > kMajor;
  if (v[1] != kMinor) return v[1] > kMinor;
  return v[2] > kBuild;
}
