#pragma once
// Formats numbers in the "C" form on this thread while the object lives.
//
// The text writers use printf-style formats; the application sets the
// user's locale at start-up, which would otherwise turn "12.50" into
// "12,50" and make the file unreadable. uselocale() changes only the
// calling thread, so writers may run beside other threads.
#include <locale.h>
#include <clocale>

class mCLocaleScope {
 public:
  mCLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {
    if (c_) old_ = uselocale(c_);
  }
  ~mCLocaleScope() {
    if (c_) {
      uselocale(old_);
      freelocale(c_);
    }
  }
  mCLocaleScope(const mCLocaleScope&) = delete;
  mCLocaleScope& operator=(const mCLocaleScope&) = delete;

 private:
  locale_t c_;
  locale_t old_ = LC_GLOBAL_LOCALE;
};
