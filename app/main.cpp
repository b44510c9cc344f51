#include <QApplication>

#include "app/app_main.h"

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is loaded with dlopen and keeps dynamic thread-local
// storage; LeakSanitizer's record of it (taken at __tls_get_addr) misreads
// such a block's bounds on this glibc now and then and crashes its tracer at
// the leak check. The blocks are heap blocks here, reached from each
// thread's own table, so the check loses nothing without the record (as in
// tests/support/test_main.cpp).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

int main(int argc, char** argv) {
  return tvue_main(argc, argv);
}
