// fuzz-seeds: update_reply
// The update server's version file on arbitrary bytes: whatever it holds,
// the version read from it has numbers of at most nine digits.
#include <cstdlib>

#include "app/update_reply.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  long v[3];
  if (parse_update_reply(reply, v))
    for (long n : v)
      if (n > 999999999L || n < -999999999L) std::abort();
  update_reply_is_newer(reply);
  return 0;
}
