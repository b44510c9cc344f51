// A module with thread-local storage, for the test of the leak check at
// exit: loaded with dlopen, its storage is reached through __tls_get_addr
// and lives in a block of its own for every thread, as the GL driver's does.
#include <cstdlib>

namespace {
thread_local void* held = nullptr;
}

// A heap block that only this thread's storage points at.
extern "C" void dynamic_tls_hold() { held = std::malloc(24); }
