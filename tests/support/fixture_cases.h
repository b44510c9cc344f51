#pragma once
// Fixture folders whose cases are described by a file beside each fixture
// (name.expect, name.written): listing the cases and naming their tests.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace tvtest {

// Names, without the suffix, of the files of tests/fixtures/<folder> that end
// in suffix; sorted, so the tests come in the same order everywhere.
inline std::vector<std::string> fixture_cases(const std::string& folder, const std::string& suffix = ".expect") {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(fixture(folder))) {
    const std::string name = entry.path().filename().string();
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name.substr(0, name.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fixture's name as a test name: what is not a letter or digit becomes '_'.
inline std::string case_name(const testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

// An expected message as an .expect file writes it: "{path}" stands for the
// fixture's path and a written "\n" for a line break.
inline std::string expand_message(std::string message, const std::string& path) {
  for (size_t at; (at = message.find("{path}")) != std::string::npos;) message.replace(at, 6, path);
  for (size_t at; (at = message.find("\\n")) != std::string::npos;) message.replace(at, 2, "\n");
  return message;
}

}  // namespace tvtest
