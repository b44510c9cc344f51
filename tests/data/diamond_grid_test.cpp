/*
 * Runs the diamond type 4, 11 and 13 readers and the type 4 and 11 writers against fixture files
 * and small records built in memory. For each fixture, the text beside it is parsed into a
 * key-value map, and the reader's result code, stderr output and record fields are compared with
 * that map. The records passed to these reads already hold old values, so a failed read can be
 * shown to change nothing. The writer tests chain read, write, read and write again, and compare
 * both bytes and records. Others force failures, change the locale or follow symbolic links, and
 * the last one pins down how record copies share counted arrays.
 */
#include "data/diamond_grid.h"

#include <sys/resource.h>
#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixture_cases.h"
#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

// What the fixture generator says a reader must make of a file: "key value"
// lines (tests/fixtures/diamond_grids/make_fixtures.py).
using Expect = std::map<std::string, std::string>;

// Splits each line at its first space only, so a value may itself contain blanks, as the value
// lists do. A line without a space becomes a key with an empty value. If a key repeats, the last
// one wins, and a file that cannot be opened gives an empty map.
Expect load_expect(const std::string& path) {
  Expect e;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    e[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return e;
}

// Splits at any run of blanks, so an empty text gives an empty vector. A token that does not start
// with a number counts as 0.
std::vector<double> reals(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text);  // the tests run in the "C" locale
  std::string token;
  while (in >> token) v.push_back(std::strtod(token.c_str(), nullptr));
  return v;
}

// A missing key makes at() throw, so a gap in an expectation file fails the test instead of being
// compared as 0. An empty value does read as 0.
double real(const Expect& e, const std::string& key) {
  return std::strtod(e.at(key).c_str(), nullptr);
}
int integer(const Expect& e, const std::string& key) {
  return std::atoi(e.at(key).c_str());
}

// An empty message means the reader must stay silent, so no line end is added. Otherwise the first
// {path}, six characters long, gives way to the real path: "{path}: bad" with the path /t/f
// becomes "/t/f: bad" and a line end.
std::string expected_message(const Expect& e, const std::string& path) {
  std::string m = e.at("message");
  if (m.empty()) return m;
  const size_t at = m.find("{path}");
  if (at != std::string::npos) m.replace(at, 6, path);
  return m + "\n";
}

// Callers pass the result straight to a record's set_...Ptr method and do not free it themselves.
// The elements are copied into raw memory without running constructors, so T has to be a plain
// type such as double or unsigned char.
template <typename T>
T* malloc_array(std::initializer_list<T> v) {
  auto* a = static_cast<T*>(std::malloc(v.size() * sizeof(T)));
  std::copy(v.begin(), v.end(), a);
  return a;
}

// A record a failed read must leave exactly as it was.
tavrix_data4 old_grid() {
  tavrix_data4 g;
  std::strcpy(g.desc, "old");
  g.nx = g.ny = 1;
  g.bold = 3;
  // One value for a 1 x 1 grid, so the sizes and the array agree. The failure branch of the type 4
  // test looks for exactly these values again.
  g.set_gridPtr(malloc_array({42.0}));
  return g;
}

class Diamond4Files : public testing::TestWithParam<std::string> {};

TEST_P(Diamond4Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond4/" + GetParam());
  const Expect e = load_expect(path + ".expect");
  tavrix_data4 g = old_grid();
  // Keeping the node's address lets the failure branch tell an untouched array from one replaced
  // by an equal copy.
  const auto* node = g.grid;

  tvtest::StderrCapture err;
  const int rc = read_datatype4(path.c_str(), g);
  EXPECT_EQ(err.text(), expected_message(e, path));
  // Stops here on a wrong result, because the branch below depends on it: the expectations of a
  // failing fixture need not have the keys that the success path looks up.
  ASSERT_EQ(rc, integer(e, "result"));
  if (rc != 0) {
    EXPECT_EQ(g.grid, node);
    EXPECT_STREQ(g.desc, "old");
    EXPECT_EQ(g.nx, 1);
    EXPECT_EQ(g.bold, 3);
    EXPECT_EQ(g.grid->array[0], 42);
    return;
  }
  EXPECT_EQ(g.desc, e.at("desc"));
  // Pairs each field with its key in the expectation file. The key is also streamed into the
  // check, so a failure inside the loop names the field that differs.
  const std::pair<const char*, int> ints[] = {{"year", g.year}, {"month", g.month}, {"day", g.day},
                                              {"hour", g.hour}, {"aging", g.aging}, {"level", g.level},
                                              {"nx", g.nx},     {"ny", g.ny},       {"smooth", g.smooth}};
  for (const auto& [key, value] : ints) EXPECT_EQ(value, integer(e, key)) << key;
  const std::pair<const char*, double> doubles[] = {
      {"dlon", g.dlon}, {"dlat", g.dlat},         {"lon1", g.lon1},   {"lon2", g.lon2}, {"lat1", g.lat1},
      {"lat2", g.lat2}, {"interval", g.interval}, {"start", g.start}, {"end", g.end},   {"bold", g.bold}};
  // Compared without a tolerance: the reader must arrive at the very double that strtod makes of
  // the expected text.
  for (const auto& [key, value] : doubles) EXPECT_EQ(value, real(e, key)) << key;
  const std::vector<double> want = reals(e.at("values"));
  // Has to stop the test on a mismatch, since the next line copies want.size() values out of the
  // grid and a longer list would run past its end. The cast to size_t comes first so that the
  // product is not formed in int.
  ASSERT_EQ(want.size(), size_t(g.nx) * g.ny);
  EXPECT_EQ(std::vector<double>(g.grid->array, g.grid->array + want.size()), want);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Diamond4Files, testing::ValuesIn(tvtest::fixture_cases("diamond4")), tvtest::case_name);

class Diamond11Files : public testing::TestWithParam<std::string> {};

TEST_P(Diamond11Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond11/" + GetParam());
  const Expect e = load_expect(path + ".expect");
  tavrix_data11 w;
  std::strcpy(w.desc, "old");
  w.nx = w.ny = 1;
  // Only U gets an array; V stays as the constructor left it. After a failed read both pointers
  // must be what they were, the unset one included.
  w.set_gridPtrU(malloc_array({1.0}));
  const auto* node_u = w.gridU;
  const auto* node_v = w.gridV;

  tvtest::StderrCapture err;
  const int rc = read_datatype11(path.c_str(), w);
  EXPECT_EQ(err.text(), expected_message(e, path));
  ASSERT_EQ(rc, integer(e, "result"));
  if (rc != 0) {
    EXPECT_EQ(w.gridU, node_u);
    EXPECT_EQ(w.gridV, node_v);
    EXPECT_STREQ(w.desc, "old");
    EXPECT_EQ(w.nx, 1);
    return;
  }
  EXPECT_EQ(w.desc, e.at("desc"));
  const std::pair<const char*, int> ints[] = {{"year", w.year}, {"month", w.month}, {"day", w.day},
                                              {"hour", w.hour}, {"aging", w.aging}, {"level", w.level},
                                              {"nx", w.nx},     {"ny", w.ny}};
  for (const auto& [key, value] : ints) EXPECT_EQ(value, integer(e, key)) << key;
  const std::pair<const char*, double> doubles[] = {{"dlon", w.dlon}, {"dlat", w.dlat}, {"lon1", w.lon1},
                                                    {"lon2", w.lon2}, {"lat1", w.lat1}, {"lat2", w.lat2}};
  for (const auto& [key, value] : doubles) EXPECT_EQ(value, real(e, key)) << key;
  const size_t n = size_t(w.nx) * w.ny;
  // No separate count check is needed here: the length comes from nx * ny of the record itself,
  // and comparing vectors also compares their lengths.
  EXPECT_EQ(std::vector<double>(w.gridU->array, w.gridU->array + n), reals(e.at("u")));
  EXPECT_EQ(std::vector<double>(w.gridV->array, w.gridV->array + n), reals(e.at("v")));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Diamond11Files, testing::ValuesIn(tvtest::fixture_cases("diamond11")), tvtest::case_name);

class Diamond13Files : public testing::TestWithParam<std::string> {};

TEST_P(Diamond13Files, ReadAsTheGeneratorDescribes) {
  const std::string path = tvtest::fixture("diamond13/" + GetParam());
  const Expect e = load_expect(path + ".expect");
  tavrix_data13 im;
  std::strcpy(im.desc, "old");
  im.width = im.height = 1;
  // A single pixel to match the 1 x 1 size, so the old record is consistent before the read.
  im.set_dataPtr(malloc_array<unsigned char>({7}));
  const auto* node = im.pixels;

  tvtest::StderrCapture err;
  const int rc = read_datatype13(path.c_str(), im);
  EXPECT_EQ(err.text(), expected_message(e, path));
  ASSERT_EQ(rc, integer(e, "result"));
  if (rc != 0) {
    // Header and pixels stay together: a failed read changes nothing.
    EXPECT_EQ(im.pixels, node);
    EXPECT_STREQ(im.desc, "old");
    EXPECT_EQ(im.width, 1);
    EXPECT_EQ(im.height, 1);
    return;
  }
  EXPECT_EQ(im.desc, e.at("desc"));
  EXPECT_EQ(im.text, e.at("text"));
  const std::pair<const char*, int> ints[] = {
      {"year", im.year},   {"month", im.month},   {"day", im.day},       {"hour", im.hour},
      {"width", im.width}, {"height", im.height}, {"value1", im.value1}, {"kind", im.kind}};
  for (const auto& [key, value] : ints) EXPECT_EQ(value, integer(e, key)) << key;
  // These fields are floats, so the expected double is narrowed first, and EXPECT_FLOAT_EQ then
  // allows a difference of a few units in the last place.
  const std::pair<const char*, float> floats[] = {{"cornerLon", im.cornerLon},
                                                  {"cornerLat", im.cornerLat},
                                                  {"value2", im.value2},
                                                  {"centreLon", im.centreLon},
                                                  {"centreLat", im.centreLat}};
  for (const auto& [key, value] : floats) EXPECT_FLOAT_EQ(value, float(real(e, key))) << key;
  std::string hex;
  char two[3];
  // Each byte becomes two lowercase hex digits in array order with nothing between them, so the
  // pixels 7 and 255 give "07ff". The buffer has room for the two digits and the terminating zero.
  for (int k = 0; k < im.width * im.height; ++k) {
    std::snprintf(two, sizeof two, "%02x", im.pixels->array[k]);
    hex += two;
  }
  EXPECT_EQ(hex, e.at("pixels"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Diamond13Files, testing::ValuesIn(tvtest::fixture_cases("diamond13")), tvtest::case_name);

// A header line that ends early says, after which bytes, what it lacks:
// the window shows the reason as it stands.
TEST(Diamond13Header, AShortLineSaysWhatItLacks) {
  // Each reason gives the byte count twice, as the length of the header line and as the place
  // where the file ends, for example 40 and 40. Changing the length of a fixture therefore changes
  // both numbers. The ending depends on what the reader was looking for at that point, a number or
  // just more data.
  const struct {
    const char* file;
    const char* reason;
  } rows[] = {
      {"truncated_header.dat",
       "the header line (the first 40 bytes) ends before all its fields: the file ends at byte 40 where a number "
       "was expected"},
      {"short_centre.dat",
       "the header line (the first 68 bytes) ends before all its fields: the file ends at byte 68 where more data "
       "was expected"},
      {"kind2_no_centre.dat",
       "the header line (the first 58 bytes) ends before all its fields: the file ends at byte 58 where more data "
       "was expected"},
  };
  for (const auto& r : rows) {
    tavrix_data13 im;
    tagReadStatus status;
    tvtest::StderrCapture err;
    EXPECT_EQ(read_datatype13(tvtest::fixture(std::string("diamond13/") + r.file).c_str(), im, &status), -1);
    EXPECT_EQ(status.reason, r.reason) << r.file;
  }
}

// Compares header fields and values exactly, without a tolerance. A failed ASSERT leaves only this
// helper, not the test that called it, so the caller carries on.
void expect_same_grid(const tavrix_data4& a, const tavrix_data4& b) {
  EXPECT_STREQ(a.desc, b.desc);
  EXPECT_EQ(std::vector<int>({a.year, a.month, a.day, a.hour, a.aging, a.level, a.nx, a.ny, a.smooth}),
            std::vector<int>({b.year, b.month, b.day, b.hour, b.aging, b.level, b.nx, b.ny, b.smooth}));
  EXPECT_EQ(std::vector<double>(
                {a.dlon, a.dlat, a.lon1, a.lon2, a.lat1, a.lat2, a.interval, a.start, a.end, a.bold}),
            std::vector<double>(
                {b.dlon, b.dlat, b.lon1, b.lon2, b.lat1, b.lat2, b.interval, b.start, b.end, b.bold}));
  const size_t n = size_t(a.nx) * a.ny;
  // Guards the copies below: n comes from a, and b's array is read for the same number of values.
  ASSERT_EQ(size_t(b.nx) * b.ny, n);
  EXPECT_EQ(std::vector<double>(a.grid->array, a.grid->array + n),
            std::vector<double>(b.grid->array, b.grid->array + n));
}

// Read a fixture, write it: the text is the generator's layout; reading and
// writing that again changes nothing.
TEST(DiamondWrite, Type4MatchesLayoutAndIsAFixedPoint) {
  for (const char* name : {"south_rows.txt", "small_values.txt"}) {
    SCOPED_TRACE(name);
    tvtest::TempDir dir;
    const std::string src = tvtest::fixture(std::string("diamond4/") + name);
    tavrix_data4 first, second;
    ASSERT_EQ(read_datatype4(src.c_str(), first), 0);
    ASSERT_EQ(write_datatype4(dir.file("a").c_str(), first), 0);
    EXPECT_EQ(tvtest::read_file(dir.file("a")), tvtest::read_file(src + ".written"));
    ASSERT_EQ(read_datatype4(dir.file("a").c_str(), second), 0);
    // The comparison is exact, so these fixtures may only hold values that the writer's digits
    // carry through without loss.
    expect_same_grid(first, second);
    ASSERT_EQ(write_datatype4(dir.file("b").c_str(), second), 0);
    EXPECT_EQ(tvtest::read_file(dir.file("a")), tvtest::read_file(dir.file("b")));
  }
}

TEST(DiamondWrite, Type11MatchesLayoutAndIsAFixedPoint) {
  tvtest::TempDir dir;
  const std::string src = tvtest::fixture("diamond11/southward.txt");
  tavrix_data11 first, second;
  ASSERT_EQ(read_datatype11(src.c_str(), first), 0);
  ASSERT_EQ(write_datatype11(dir.file("a").c_str(), first), 0);
  // Rows now run south to north with a positive step.
  EXPECT_EQ(tvtest::read_file(dir.file("a")), tvtest::read_file(src + ".written"));
  ASSERT_EQ(read_datatype11(dir.file("a").c_str(), second), 0);
  // Step, latitude limits and both components must match the first record exactly, even where the
  // written file orders its rows unlike the source.
  EXPECT_EQ(std::vector<double>({second.dlat, second.lat1, second.lat2}),
            std::vector<double>({first.dlat, first.lat1, first.lat2}));
  const size_t n = size_t(first.nx) * first.ny;
  EXPECT_EQ(std::vector<double>(second.gridU->array, second.gridU->array + n),
            std::vector<double>(first.gridU->array, first.gridU->array + n));
  EXPECT_EQ(std::vector<double>(second.gridV->array, second.gridV->array + n),
            std::vector<double>(first.gridV->array, first.gridV->array + n));
  ASSERT_EQ(write_datatype11(dir.file("b").c_str(), second), 0);
  EXPECT_EQ(tvtest::read_file(dir.file("a")), tvtest::read_file(dir.file("b")));
}

// An export over a name that is a symbolic link (a "latest" grid pointing
// into a shared folder) keeps the link: the file it names gets the grid.
TEST(DiamondWrite, AGridWrittenThroughALinkReachesTheLinkedFile) {
  tavrix_data4 grid;
  tavrix_data11 wind;
  ASSERT_EQ(read_datatype4(tvtest::fixture("diamond4/south_rows.txt").c_str(), grid), 0);
  ASSERT_EQ(read_datatype11(tvtest::fixture("diamond11/southward.txt").c_str(), wind), 0);
  const struct {
    const char* name;
    // The lambdas capture the records by reference, so a plain function pointer would not do, and
    // grid and wind must outlive this table.
    std::function<int(const char*)> write;
    std::string layout;
  } writers[] = {
      {"type 4", [&](const char* p) { return write_datatype4(p, grid); },
       tvtest::read_file(tvtest::fixture("diamond4/south_rows.txt.written"))},
      {"type 11", [&](const char* p) { return write_datatype11(p, wind); },
       tvtest::read_file(tvtest::fixture("diamond11/southward.txt.written"))},
  };
  for (const auto& wr : writers) {
    SCOPED_TRACE(wr.name);
    tvtest::TempDir dir;
    fs::create_directory(dir.file("shared"));
    const std::string linked = dir.file("shared/latest.txt"), link = dir.file("latest.txt");
    ASSERT_TRUE(tvtest::write_file(linked, "the grid exported before\n"));
    // A relative target is resolved from the directory that holds the link, here the temporary
    // directory, and not from the working directory of the test.
    fs::create_symlink("shared/latest.txt", link);
    ASSERT_EQ(wr.write(link.c_str()), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(tvtest::read_file(linked), wr.layout);
    // One entry means that the linked file is alone in its folder: a temporary file left beside it
    // would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("shared")), fs::directory_iterator()), 1);
  }
}

// Makes a single row with a step of 1: seven values give nx = 7 and lon2 = 6. An empty list gives
// nx = 0, which is only useful if the caller then sets sizes and an array of its own.
tavrix_data4 small_grid(std::initializer_list<double> values) {
  tavrix_data4 g;
  std::strcpy(g.desc, "test");
  g.year = 2024;
  g.dlon = g.dlat = 1;
  g.nx = int(values.size());
  g.ny = 1;
  g.lon2 = g.nx - 1;
  g.set_gridPtr(malloc_array(values));
  return g;
}

TEST(DiamondWrite, SmallNonzeroRealsDoNotComeBackAsZero) {
  tvtest::TempDir dir;
  // One unit of the last written decimal and below keep their digits; zero
  // and larger values keep the two-decimal layout.
  tavrix_data4 g = small_grid({0.00001, -0.003, 0.0099, 2.5e-7, 0.0, 0.25, -0.01});
  g.interval = 0.00001;
  g.start = -0.00002;
  g.bold = 0.005;
  const std::string path = dir.file("small.txt");
  ASSERT_EQ(write_datatype4(path.c_str(), g), 0);
  const std::string text = tvtest::read_file(path);
  // With two decimals the interval 0.00001, the start -0.00002 would both be written as zero, and
  // 0.005 could not keep its third decimal. The 0.00 between them shows that a true zero keeps the
  // usual layout.
  EXPECT_NE(text.find(" 1e-05 -2e-05 0.00 0 0.005\n"), std::string::npos) << text;
  // Each value is right-aligned in nine columns. 0.0099 is the telling case, as two decimals would
  // round it to 0.01; -0.01 looks the same in either form.
  EXPECT_NE(text.find("    1e-05   -0.003   0.0099  2.5e-07     0.00     0.25    -0.01"), std::string::npos)
      << text;

  tavrix_data4 back;
  ASSERT_EQ(read_datatype4(path.c_str(), back), 0);
  expect_same_grid(g, back);
}

TEST(DiamondWrite, DescriptionIsWrittenAsOneToken) {
  const struct {
    // Each blank, tab, carriage return or line feed becomes one underscore, so the pair \r\n gives
    // two. An empty description becomes "_", because with no token at all the next header field
    // would be taken for the description.
    const char* desc;
    const char* read_back;
  } cases[] = {{"500 hPa height", "500_hPa_height"}, {"a\tb\r\nc", "a_b__c"}, {"", "_"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc);
    tvtest::TempDir dir;
    tavrix_data4 g = small_grid({1, 2});
    std::strcpy(g.desc, c.desc);
    tavrix_data4 g_back;
    ASSERT_EQ(write_datatype4(dir.file("g").c_str(), g), 0);
    ASSERT_EQ(read_datatype4(dir.file("g").c_str(), g_back), 0);
    EXPECT_STREQ(g_back.desc, c.read_back);
    // If the description were split or missing, the header fields after it would shift and the
    // year would not come back as 2024.
    EXPECT_EQ(g_back.year, 2024);

    tavrix_data11 w, w_back;
    std::strcpy(w.desc, c.desc);
    w.nx = 2;
    w.ny = 1;
    w.dlat = 1;
    w.set_gridPtrU(malloc_array({1.0, 2.0}));
    w.set_gridPtrV(malloc_array({3.0, 4.0}));
    ASSERT_EQ(write_datatype11(dir.file("w").c_str(), w), 0);
    ASSERT_EQ(read_datatype11(dir.file("w").c_str(), w_back), 0);
    EXPECT_STREQ(w_back.desc, c.read_back);
    // The last V value comes back only if the header and all the values before it were read in
    // their right places.
    EXPECT_EQ(w_back.gridV->array[1], 4.0);
  }
}

// Runs `write` with the file size limit lowered, so that it fails part way
// through the values (EFBIG), whoever runs the tests.
template <typename F>
int with_file_size_limit(rlim_t bytes, F write) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit low = old;
  low.rlim_cur = bytes;
  // By default SIGXFSZ ends the process. Ignored, it lets the write call fail with an error
  // instead, so it must be ignored before the limit drops and restored only after the limit is
  // back. Only the soft limit is changed, which is why it can be raised again without privileges.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &low);
  const int rc = write();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  return rc;
}

TEST(DiamondWrite, FailedWriteLeavesTheOldFile) {
  tavrix_data4 g = small_grid({});
  {
    auto* big = static_cast<double*>(std::malloc(100 * 100 * sizeof(double)));
    // 10,000 values, each taking at least a digit and a separator, come to far more than the 4096
    // bytes allowed below, so the limit is reached while values are being written.
    for (int k = 0; k < 100 * 100; ++k) big[k] = k * 0.5;
    g.nx = g.ny = 100;
    g.set_gridPtr(big);
  }
  tavrix_data11 w;
  w.nx = w.ny = 100;
  w.set_gridPtrU(static_cast<double*>(std::calloc(100 * 100, sizeof(double))));
  w.set_gridPtrV(static_cast<double*>(std::calloc(100 * 100, sizeof(double))));

  const struct {
    const char* name;
    // Both writers get the same signature by taking both records and ignoring one. The lambdas
    // capture nothing, so they convert to plain function pointers.
    int (*write)(const char*, const tavrix_data4&, const tavrix_data11&);
  } writers[] = {
      {"type 4",
       [](const char* p, const tavrix_data4& g4, const tavrix_data11&) { return write_datatype4(p, g4); }},
      {"type 11",
       [](const char* p, const tavrix_data4&, const tavrix_data11& w11) { return write_datatype11(p, w11); }},
  };
  for (const auto& wr : writers) {
    SCOPED_TRACE(wr.name);
    tvtest::TempDir dir;
    const std::string path = dir.file("grid.txt");
    ASSERT_TRUE(tvtest::write_file(path, "old chart\n"));

    EXPECT_EQ(with_file_size_limit(4096, [&] { return wr.write(path.c_str(), g, w); }), -1);
    // The old content must survive whole, which rules out writing straight into the target file.
    EXPECT_EQ(tvtest::read_file(path), "old chart\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "the temporary is left behind";

    const std::string missing = dir.file("no/such/dir/grid.txt");
    tvtest::StderrCapture err;
    EXPECT_EQ(wr.write(missing.c_str(), g, w), -1);
    EXPECT_EQ(err.text(), "Fail to open file " + missing + ".\n");

    // The same call with the limit lifted must succeed, which shows that the first failure came
    // from the limit and not from the records.
    EXPECT_EQ(wr.write(path.c_str(), g, w), 0);
    EXPECT_NE(tvtest::read_file(path), "old chart\n");
  }
}

TEST(DiamondWrite, RecordsWithoutValuesAreRefused) {
  tvtest::TempDir dir;
  tavrix_data4 g;
  g.nx = g.ny = 2;  // index-only: the values were never loaded
  tavrix_data11 w;
  w.nx = w.ny = 2;
  w.set_gridPtrU(static_cast<double*>(std::calloc(4, sizeof(double))));  // V missing
  EXPECT_EQ(write_datatype4(dir.file("g").c_str(), g), -1);
  EXPECT_EQ(write_datatype11(dir.file("w").c_str(), w), -1);
  // A refusal must not leave an empty or partial file under the requested name either.
  EXPECT_FALSE(fs::exists(dir.file("g")));
  EXPECT_FALSE(fs::exists(dir.file("w")));
}

// A forecaster's desktop may run with a decimal comma: files keep the point.
TEST(DiamondLocale, NumbersUseThePointUnderADecimalCommaLocale) {
  // The locale belongs to the whole process, and a failed ASSERT returns early. The destructor
  // puts "C" back on every way out, so later tests can parse their expectation files.
  struct Restore {
    ~Restore() { std::setlocale(LC_NUMERIC, "C"); }
  } restore;
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
  char probe[16];
  // Proves that the decimal comma is really in force; otherwise the checks below would pass
  // without testing anything.
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  ASSERT_STREQ(probe, "2,5");

  tvtest::TempDir dir;
  tavrix_data4 g, g_back;
  ASSERT_EQ(read_datatype4(tvtest::fixture("diamond4/south_rows.txt").c_str(), g), 0);
  // A reader that followed the locale would stop at the point and give 5732 here and 5 for bold.
  EXPECT_EQ(g.grid->array[1], 5732.5);
  EXPECT_EQ(g.bold, 5.8);
  ASSERT_EQ(write_datatype4(dir.file("g").c_str(), g), 0);
  EXPECT_EQ(tvtest::read_file(dir.file("g")),
            tvtest::read_file(tvtest::fixture("diamond4/south_rows.txt.written")));
  ASSERT_EQ(read_datatype4(dir.file("g").c_str(), g_back), 0);
  expect_same_grid(g, g_back);

  tavrix_data11 w;
  ASSERT_EQ(read_datatype11(tvtest::fixture("diamond11/southward.txt").c_str(), w), 0);
  ASSERT_EQ(write_datatype11(dir.file("w").c_str(), w), 0);
  EXPECT_EQ(tvtest::read_file(dir.file("w")),
            tvtest::read_file(tvtest::fixture("diamond11/southward.txt.written")));

  tavrix_data13 im;
  ASSERT_EQ(read_datatype13(tvtest::fixture("diamond13/kind1.dat").c_str(), im), 0);
  // 30.25 and 110.5 are exact in binary, so these floats can be compared without a tolerance.
  EXPECT_EQ(im.cornerLat, 30.25f);
  EXPECT_EQ(im.centreLon, 110.5f);
}

TEST(DiamondRecords, CopiesShareArraysUntilOneAdoptsNewOnes) {
  tavrix_data11 a;
  a.nx = 2;
  a.set_gridPtrU(malloc_array({1.0, 2.0}));
  a.set_gridPtrV(malloc_array({3.0, 4.0}));
  // Copying a record shares its array nodes and raises their use count to 2, so a value changed
  // through b shows up in a.
  tavrix_data11 b(a);
  EXPECT_EQ(a.gridU->useCount, 2);
  b.gridV->array[0] = 30;
  EXPECT_EQ(a.gridV->array[0], 30);
  // Only b moves to the new U array. The old node loses one user and drops to 1, while V, which
  // was not replaced, stays shared at 2.
  b.set_gridPtrU(malloc_array({9.0, 9.0}));
  EXPECT_EQ(a.gridU->array[0], 1);
  EXPECT_EQ(a.gridU->useCount, 1);
  EXPECT_EQ(a.gridV->useCount, 2);
  // Assigning a record to itself must neither release its arrays nor count them twice. The count
  // of 2 checked after a = b, one for each record, would show an extra reference.
  b = *&b;
  a = b;
  EXPECT_EQ(a.gridU->array[0], 9);
  EXPECT_EQ(b.gridU->useCount, 2);

  tavrix_data13 p;
  std::strcpy(p.text, "ir1");
  p.set_dataPtr(malloc_array<unsigned char>({1, 2}));
  tavrix_data13 q;
  q = p;
  EXPECT_EQ(q.pixels, p.pixels);
  EXPECT_EQ(p.pixels->useCount, 2);
  EXPECT_STREQ(q.text, "ir1");
  // Setting null gives up q's share only: the count falls back to 1, and p can still read its
  // pixels.
  q.set_dataPtr(nullptr);
  EXPECT_EQ(p.pixels->useCount, 1);
  EXPECT_EQ(p.pixels->array[1], 2);
}

}  // namespace
