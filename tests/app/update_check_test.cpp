// The version file of the update server, read in memory: which replies name
// a version newer than 1.3.0235, and the numbers read from them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "app/update_check.h"
#include "app/update_reply.h"

namespace {

// Checks how a server reply becomes a version, and which configured servers, ports and addresses
// are accepted. Each table row becomes its own test: the same reply bytes go through the parser
// and then through the newer-version decision, so the two must agree. The settings checks share no
// state with this and run their strings through three validators in one test.
struct ReplyCase {
  const char* name;
  const char* reply;
  bool comparable;
  // Compared only when comparable is true; the zeros that {} gives in the other rows are not
  // expectations.
  long version[3];
  bool newer;
};

// The character after the entry name is skipped whatever it is, so "unix1.3.240." loses its 1 and
// reads as 0.3.240, which is older. The overflow limit counts digits, not value: 0000000000 is
// refused as well. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits.
const ReplyCase kReplies[] = {
    {"NewerBuild", "tarnvue-unix=1.3.236.#", true, {1, 3, 236}, true},
    {"SameBuild", "tarnvue-unix=1.3.235.#", true, {1, 3, 235}, false},
    {"OlderMinor", "tarnvue-unix=1.2.999.#", true, {1, 2, 999}, false},
    {"MissingNumbersAreZero", "tarnvue-unix=2.#", true, {2, 0, 0}, true},
    {"ThreeNumbersNeedNoHash", "tarnvue-unix 2.0.0.", true, {2, 0, 0}, true},
    {"ANumberWithoutItsDotGivesNothing", "tarnvue-unix=1.4", false, {}, false},
    {"AnyCharacterSeparates", "tarnvue-unix:1.3.240.", true, {1, 3, 240}, true},
    {"NoSeparatorLosesTheFirstDigit", "tarnvue-unix1.3.240.", true, {0, 3, 240}, false},
    {"TextAroundTheEntry",
     "<html>\nother-unix=9.9.9.#\ntarnvue-unix= 1.10.0.#\n</html>\n",
     true,
     {1, 10, 0},
     true},
    {"DigitsThenOtherText", "tarnvue-unix=1.3.300rc.#", true, {1, 3, 300}, true},
    {"NoEntryName", "version=9.9.9.#", false, {}, false},
    {"NineDigitsStillCount", "tarnvue-unix=999999999.#", true, {999999999, 0, 0}, true},
    {"TenDigitsOverflow", "tarnvue-unix=1.3.4294967297.#", false, {}, false},
    {"LongLeadingZerosOverflowToo", "tarnvue-unix=2.0000000000.#", false, {}, false},
    {"EmptyReply", "", false, {}, false},
};

class UpdateReply : public testing::TestWithParam<ReplyCase> {};

TEST_P(UpdateReply, NamesAVersionOrNone) {
  const ReplyCase& c = GetParam();
  const QByteArray reply(c.reply);
  // No row expects -7, so a number the parser leaves unwritten fails even where zero is expected.
  long v[3] = {-7, -7, -7};
  ASSERT_EQ(parse_update_reply(reply, v), c.comparable);
  if (c.comparable) {
    EXPECT_EQ(v[0], c.version[0]);
    EXPECT_EQ(v[1], c.version[1]);
    EXPECT_EQ(v[2], c.version[2]);
  }
  // Checked for unreadable replies too: they must not count as newer.
  EXPECT_EQ(update_reply_is_newer(reply), c.newer);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateReply, testing::ValuesIn(kReplies),
                         [](const testing::TestParamInfo<ReplyCase>& i) {
                           // Becomes part of the test's name, so row names must be unique and free
                           // of spaces and punctuation.
                           return std::string(i.param.name);
                         });

// What the settings file may name as the update server and as the pages
// the browser opens: nothing that would open a local file or run a script.
TEST(UpdateSettings, ServerAndAddressChecks) {
  // Each string meets all three checks: "https" passes as a scheme and as a one-word host, but not
  // as an address.
  struct Case {
    const char* value;
    bool scheme, host, address;
  } cases[] = {
      {"https", true, true, false},
      {"HTTP", true, true, false},
      {"ftp", false, true, false},
      {"updates.example.org", false, true, false},
      {"192.0.2.7", false, true, false},
      {"bad host", false, false, false},
      {"a/b", false, false, false},
      {"https://downloads.example.org/tvue.html", false, false, true},
      {"http://www.example.org:8080/", false, false, true},
      {"file:///etc/passwd", false, false, false},
      {"javascript:alert(1)", false, false, false},
      {"//example.org/relative", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    const QString v = QString::fromLatin1(c.value);
    EXPECT_EQ(valid_update_scheme(v), c.scheme) << c.value;
    EXPECT_EQ(valid_update_host(v), c.host) << c.value;
    EXPECT_EQ(valid_web_address(v), c.address) << c.value;
  }
  // The letters are legal in a host, so only the length, one over the limit, can cause the
  // refusal.
  EXPECT_FALSE(valid_update_host(QString(kMaxHostLength + 1, QLatin1Char('a'))));
  EXPECT_FALSE(valid_web_address("https://example.org/" + QString(kMaxAddressLength, QLatin1Char('a'))));
  for (long port : {0L, 65536L, -1L}) EXPECT_FALSE(valid_update_port(port)) << port;
  for (long port : {1L, 80L, 65535L}) EXPECT_TRUE(valid_update_port(port)) << port;
}

}  // namespace
