#pragma once
// A large work array taken straight from the system rather than the heap:
// fresh pages read as zero and take memory only where they are written, and
// all of it goes back to the system when released (the heap would keep a
// freed block of this size resident for whatever it allocates next). For
// the tracers' per-grid buffers, which are as large as the grid.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

template <typename T>
class page_buffer {
 public:
  page_buffer() = default;
  page_buffer(const page_buffer&) = delete;
  page_buffer& operator=(const page_buffer&) = delete;
  ~page_buffer() { release(); }

  // n values, all zero; the old contents are dropped. Throws std::bad_alloc
  // when the memory cannot be had, and then keeps the old array.
  void assign(std::size_t n) {
    if (n == 0) {
      release();
      return;
    }
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    release();
    data_ = static_cast<T*>(p);
    size_ = n;
  }
  void release() {
    if (data_) munmap(data_, size_ * sizeof(T));
    data_ = nullptr;
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};
