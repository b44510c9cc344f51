#pragma once
// A piece of work run on a thread of its own beside what the caller does
// meanwhile, and waited for before its results are read. When no thread can
// be had, the work runs on the caller's thread when it is waited for: the
// results are the same, only later. The work must not throw (it catches
// what it can meet itself) and must only read what the caller's work may
// also touch meanwhile.
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

class beside_job {
 public:
  explicit beside_job(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread(work_);
    } catch (const std::system_error&) {
      // No thread: wait() runs it.
    }
  }
  beside_job(const beside_job&) = delete;
  beside_job& operator=(const beside_job&) = delete;
  // Leaving early (an exception in the caller's work) still waits for the
  // thread, but does not run work that has not begun.
  ~beside_job() {
    if (thread_.joinable()) thread_.join();
  }

  // Returns once the work has run; true when it ran on a thread of its own.
  bool wait() {
    if (thread_.joinable()) {
      thread_.join();
      ran_ = on_thread_ = true;
    } else if (!ran_) {
      work_();
      ran_ = true;
    }
    return on_thread_;
  }

 private:
  std::function<void()> work_;
  std::thread thread_;
  bool ran_ = false;
  bool on_thread_ = false;
};
