// The version file of the update server, read in memory: which replies name
// a version newer than 1.3.0235, and the numbers read from them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "app/update_check.h"
#include "app/update_reply.h"

namespace {

struct ReplyCase {
  const char* name;
  const char* reply;
  bool comparable;
  long version[3];
  bool newer;
};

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
  long v[3] = {-7, -7, -7};
  ASSERT_EQ(parse_update_reply(reply, v), c.comparable);
  if (c.comparable) {
    EXPECT_EQ(v[0], c.version[0]);
    EXPECT_EQ(v[1], c.version[1]);
    EXPECT_EQ(v[2], c.version[2]);
  }
  EXPECT_EQ(update_reply_is_newer(reply), c.newer);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateReply, testing::ValuesIn(kReplies),
                         [](const testing::TestParamInfo<ReplyCase>& i) {
                           return std::string(i.param.name);
                         });

// "View Update" goes to the configured page, or the update server's own
// product directory; with no server there is nowhere to go.
TEST(UpdateDownloads, AddressComesFromTheSettingsOnly) {
  tagUpdateCheckSettings s;
  EXPECT_TRUE(update_downloads_address(s).isEmpty());
  s.host = "updates.example.org";
  EXPECT_EQ(update_downloads_address(s), "https://updates.example.org/software/tvue/");
  s.scheme = "http";
  s.port = 8080;
  EXPECT_EQ(update_downloads_address(s), "http://updates.example.org:8080/software/tvue/");
  s.downloads = "https://downloads.example.org/tvue.html";
  EXPECT_EQ(update_downloads_address(s), "https://downloads.example.org/tvue.html");
}

}  // namespace
