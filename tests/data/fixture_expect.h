#pragma once
// The .expect files that fixture generators write beside each binary
// fixture: "key value" lines saying what a reader must make of the file.
// "result" is the return value; "message" the line printed on stderr, where
// {path} stands for the fixture's path (nothing after it: silent).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace tvexpect {

using Expect = std::map<std::string, std::string>;

inline Expect load(const std::string& path) {
  Expect e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    e[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return e;
}

inline std::vector<double> reals(const Expect& e, const std::string& key) {
  std::vector<double> v;
  std::istringstream in(e.at(key));  // the tests run in the "C" locale
  std::string token;
  while (in >> token) v.push_back(std::strtod(token.c_str(), nullptr));
  return v;
}

inline int integer(const Expect& e, const std::string& key) {
  return std::atoi(e.at(key).c_str());
}

inline std::string message(const Expect& e, const std::string& path) {
  std::string m = e.at("message");
  if (m.empty()) return m;
  const size_t at = m.find("{path}");
  if (at != std::string::npos) m.replace(at, 6, path);
  // Several lines are written separated by " | ".
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t bar = m.find(" | ", from);
    out += m.substr(from, bar == std::string::npos ? std::string::npos : bar - from) + "\n";
    if (bar == std::string::npos) break;
    from = bar + 3;
  }
  return out;
}

// Names (without ".expect") of the fixtures of a folder under tests/fixtures.
inline std::vector<std::string> fixtures_of(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tvtest::fixture(folder))) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 7 && name.compare(name.size() - 7, 7, ".expect") == 0)
      names.push_back(name.substr(0, name.size() - 7));
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string test_name(const testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return s;
}

}  // namespace tvexpect
