#pragma once
// Every test starts from the state the program starts with, whatever the
// tests before it did in the same process: a test program passes run whole,
// in any order (--gtest_shuffle), as well as one test per process.
//
// The test support of each library (tests/support/<lib>/fresh_state.cpp)
// registers one step that puts that library's process-wide objects back:
// plain globals to their values at program start, singletons rebuilt as
// their definitions construct them. The steps run once before the first
// test, where each takes what it restores later, and again before every
// test, the highest library first (the layer list is emptied before the
// projection its layers used is put back). Nothing else in a test needs to
// save and restore them.
#include <cstring>
#include <map>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tvtest {

// Library levels, in the build's dependency order.
enum class Level { data, analysis, render, layers, mgui2, sounding, dialogs, app };

// A static object of this type registers `step`; GUI thread only.
struct FreshStateStep {
  FreshStateStep(Level level, void (*step)());
};

// Puts a plain global back as it was when this was first called for it
// (before the first test).
template <typename T>
void restore_start_value(T& object) {
  static_assert(std::is_trivially_copyable_v<T>);
  static std::map<const void*, std::vector<unsigned char>> start;
  auto [at, first] = start.try_emplace(&object, sizeof(T));
  if (first) {
    std::memcpy(at->second.data(), &object, sizeof(T));
  } else {
    std::memcpy(static_cast<void*>(&object), at->second.data(), sizeof(T));
  }
}

// The same for a global that is copied by assignment (one holding strings
// or lists).
template <typename T>
void restore_start_copy(T& object) {
  static std::map<const void*, T> start;
  auto [at, first] = start.try_emplace(&object, object);
  if (!first) object = at->second;
}

// Destroys a process-wide object and constructs it again in its place, as
// its definition constructs it at program start.
template <typename T, typename... Args>
void rebuild(T& object, Args&&... args) {
  object.~T();
  new (&object) T(std::forward<Args>(args)...);
}

}  // namespace tvtest
