#pragma once
// The .expect files that fixture generators write beside each binary
// fixture: "key value" lines saying what a reader must make of the file.
// "result" is the return value; "message" the line printed on stderr, where
// {path} stands for the fixture's path (nothing after it: silent).
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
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

// The fixtures of a folder, and their test names, as every reader's test lists them.
inline std::vector<std::string> fixtures_of(const std::string& folder) { return tvtest::fixture_cases(folder); }

inline std::string test_name(const testing::TestParamInfo<std::string>& info) { return tvtest::case_name(info); }

}  // namespace tvexpect
