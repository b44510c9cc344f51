// Preloaded into a program under test: a name server that never answers
// for the names ending in ".held.invalid". Such a lookup first creates the
// file "asked" in the folder $TVUE_HELD_LOOKUP_DIR, then waits until the
// test creates "release" there (two minutes at most) and fails as a timed
// out name server does. Every other name is looked up as usual.
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool held_name(const char* node) {
  static const char kSuffix[] = ".held.invalid";
  const size_t n = node ? std::strlen(node) : 0, k = sizeof kSuffix - 1;
  return n > k && std::strcmp(node + n - k, kSuffix) == 0;
}

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  const char* dir = std::getenv("TVUE_HELD_LOOKUP_DIR");
  if (dir && held_name(node)) {
    const std::string asked = std::string(dir) + "/asked", release = std::string(dir) + "/release";
    const int fd = ::open(asked.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    for (int i = 0; i < 2400 && ::access(release.c_str(), F_OK) != 0; ++i) ::usleep(50000);
    return EAI_AGAIN;
  }
  using real_t = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto real = reinterpret_cast<real_t>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return real ? real(node, service, hints, res) : EAI_FAIL;
}
