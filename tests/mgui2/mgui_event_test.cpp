// The event record, its texts and the gesture conditions.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "mgui2/mgui_event.h"

namespace {

// Deducing T from the argument selects the stream operator of that enum or record:
// text_of(static_cast<mgui_key>(97)) gives "97/a", where a plain int 97 would give "97".
template <typename T>
std::string text_of(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// The flags come in as int because joining two enumerators, as in mgui_LEFT | mgui_RIGHT, yields
// an int, which is cast back here. The order is button, modifier, key, character, so a typed
// character is the fifth argument. Positions, time, string and origin stay as the constructor left
// them.
mgui_event make(mgui_event_type type, int button = 0, int modifier = 0, int key = 0, int ascii = 0) {
  mgui_event e(type);
  e.button = static_cast<mgui_button>(button);
  e.modifier = static_cast<mgui_modifier>(modifier);
  e.key = static_cast<mgui_key>(key);
  e.ascii_char = ascii;
  return e;
}

TEST(MguiEvent, InitClearsEveryFieldAndSetKeyLowersLetters) {
  mgui_event e(BUTTON_UP);
  EXPECT_EQ(e.type, BUTTON_UP);
  e.button = mgui_RIGHT;
  e.wx = 5;
  e.wy_float = 3.5f;
  e.str = "x";
  // The event points at itself so that origin is not null before init(), and the null check below
  // can tell that init() reset it.
  e.origin = &e;
  e.init();
  EXPECT_EQ(e, mgui_event());
  EXPECT_EQ(e.type, EVENT_NULL);
  EXPECT_EQ(e.origin, nullptr);
  EXPECT_TRUE(e.str.empty());

  // Only letters are folded: 'Q' (81) becomes 'q' (113), while the function key below keeps its
  // code 259.
  e.set_key(static_cast<mgui_key>('Q'));
  EXPECT_EQ(e.key, 'q');
  e.set_key(mgui_F3);
  EXPECT_EQ(e.key, 259);
}

// Two events that differ only in ascii_char and timestamp count as equal, whereas a difference in
// wy_float or str makes them unequal.
TEST(MguiEvent, ComparisonIgnoresCharacterAndTime) {
  mgui_event a = make(BUTTON_DOWN, mgui_LEFT);
  mgui_event b = a;
  b.ascii_char = 'z';
  b.timestamp = 1234;
  EXPECT_EQ(a, b);
  b.wy_float = 1.0f;
  EXPECT_NE(a, b);
  // Copying a again removes the wy_float difference, so the next check rests on str alone.
  b = a;
  b.str = "t";
  EXPECT_NE(a, b);
}

// Timestamps are in milliseconds: 2500 - 1000 = 1500 ms, which is 1.5 s or 1500000 microseconds. A
// control code is the letter's place in the alphabet, 1 to 26, the same for either case.
TEST(MguiEvent, TimeDifferencesAndControlCodes) {
  mgui_event a, b;
  a.timestamp = 2500;
  b.timestamp = 1000;
  EXPECT_DOUBLE_EQ(a.secs_since(b), 1.5);
  EXPECT_EQ(a.usecs_since(b), 1500000L);
  EXPECT_EQ(mgui_key_CTRL('a'), 1);
  EXPECT_EQ(mgui_key_CTRL('A'), 1);
  EXPECT_EQ(mgui_key_CTRL('z'), 26);

  mgui_event m;
  m.modifier = static_cast<mgui_modifier>(mgui_CTRL | mgui_SHIFT);
  EXPECT_TRUE(m.modifier_is_down(mgui_CTRL));
  EXPECT_TRUE(m.modifier_is_down(mgui_CTRL | mgui_SHIFT));
  EXPECT_FALSE(m.modifier_is_down(mgui_ALT));
}

// Codes 4 and 17 have no row, so from row 4 on the index is no longer the code: row 4 holds code
// 5, row 15 holds 16 and row 16 holds 18. A code therefore has to be looked up in the table rather
// than used as an index. DOUBLE_DOWN, code 4, prints as a bad event for the same reason.
TEST(MguiEvent, TypeTableHoldsSeventeenNamedRowsInOrder) {
  const int codes[17] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(fsm_event_table[i].code, codes[i]) << i;
  EXPECT_STREQ(fsm_event_table[16].name, "OTHER");
}

// The text is already formatted when a row is built, so the test body only compares strings. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct printed_case {
  const char* name;
  std::string text;
  const char* expected;
};

class MguiEventTexts : public testing::TestWithParam<printed_case> {};

TEST_P(MguiEventTexts, PrintAsDocumented) {
  EXPECT_EQ(GetParam().text, GetParam().expected);
}

// Key, character, modifiers and string stay unset, and the expected text leaves them out instead
// of printing them as empty.
mgui_event press_at_10_20() {
  mgui_event e = make(BUTTON_DOWN, mgui_LEFT);
  e.wx = 10;
  e.wy = 20;
  e.timestamp = 5;
  return e;
}

// Joined buttons and modifiers print as words separated by spaces, and the negative wx prints as
// -1. The timestamp is not set here, yet the text still ends its numbers with time:0ms, unlike
// other unset fields, which are dropped.
mgui_event full_event() {
  mgui_event e = make(KEY_PRESS, mgui_LEFT | mgui_RIGHT, mgui_CTRL | mgui_ALT, mgui_PAGE_UP, 'k');
  e.wx = -1;
  e.wy = 7;
  e.str = "abc";
  return e;
}

// Key codes 1 to 26 print as ^A to ^Z, but 27 prints as the raw escape character. Codes without a
// name, such as 256, 300 and -2, give a bad key text. The modifier order differs by printer: 15
// reads "ctrl shift meta alt" from the stream operator but "shift ctrl meta alt" from as_string().
INSTANTIATE_TEST_SUITE_P(
    Table, MguiEventTexts,
    testing::Values(
        printed_case{"button_up", text_of(BUTTON_UP), "BUTTON_UP"},
        printed_case{"event_null", text_of(EVENT_NULL), "EVENT_NULL"},
        printed_case{"double_down_bad", text_of(DOUBLE_DOWN), "[mgui2/mgui_event : bad event, code 4]"},
        printed_case{"wheel_up_bad", text_of(WHEEL_UP), "[mgui2/mgui_event : bad event, code 21]"},
        printed_case{"wheel_down_bad", text_of(WHEEL_DOWN), "[mgui2/mgui_event : bad event, code 22]"},
        printed_case{"key_0", text_of(mgui_KEY_NULL), "0/^@"},
        printed_case{"key_ctrl_a", text_of(static_cast<mgui_key>(1)), "1/^A"},
        printed_case{"key_26", text_of(static_cast<mgui_key>(26)), "26/^Z"},
        printed_case{"key_a", text_of(static_cast<mgui_key>(97)), "97/a"},
        printed_case{"key_escape_range", text_of(static_cast<mgui_key>(27)), "27/\x1b"},
        printed_case{"key_f1", text_of(mgui_F1), "257/F1"},
        printed_case{"key_insert", text_of(mgui_INSERT), "278/INSERT"},
        printed_case{"key_256", text_of(static_cast<mgui_key>(256)), "256/[Bad key, code 256]"},
        printed_case{"key_300", text_of(static_cast<mgui_key>(300)), "300/[Bad key, code 300]"},
        printed_case{"key_negative", text_of(static_cast<mgui_key>(-2)), "-2/[Bad key, code -2]"},
        printed_case{"modifiers", text_of(static_cast<mgui_modifier>(15)), "ctrl shift meta alt"},
        printed_case{"no_modifier", text_of(mgui_MODIFIER_NULL), ""},
        printed_case{"buttons", text_of(static_cast<mgui_button>(5)), "left right"},
        printed_case{"left_press", text_of(press_at_10_20()),
                     "[type:BUTTON_DOWN, button:left, w(10,20), time:5ms]"},
        printed_case{"every_field", text_of(full_event()),
                     "[type:KEY_PRESS, key:273/PAGE_UP, ascii_char: 107/k, button:left right, "
                     "modifiers:ctrl alt, w(-1,7), time:0ms, vcl_string:\"abc\"]"},
        printed_case{"cond_ctrl_left", mgui_event_condition(mgui_LEFT, mgui_CTRL, true).as_string(),
                     "ctrl left"},
        printed_case{"cond_shift_a",
                     mgui_event_condition(static_cast<mgui_key>('A'), mgui_MODIFIER_NULL, true).as_string(),
                     "shift 97/a"},
        printed_case{"cond_all_modifiers_right",
                     mgui_event_condition(mgui_RIGHT, static_cast<mgui_modifier>(15), false).as_string(),
                     "shift ctrl meta alt right"},
        printed_case{"cond_character", mgui_event_condition(static_cast<mgui_key>('x'), true).as_string(),
                     "120/x"}),
    [](const testing::TestParamInfo<printed_case>& info) { return std::string(info.param.name); });

// A capital or control code is turned into its lower-case letter plus the modifier it implies, and
// that modifier replaces the one passed in: 'A' with mgui_ALT becomes 97 with mgui_SHIFT alone.
// Code 3 becomes 99, 'c', with mgui_CTRL. A lower-case letter keeps its modifier.
TEST(MguiEventCondition, KeysAreNormalised) {
  const mgui_event_condition upper(static_cast<mgui_key>('A'), mgui_ALT, true);
  EXPECT_EQ(upper.key, 97);
  EXPECT_EQ(upper.modifier, mgui_SHIFT);
  EXPECT_EQ(upper.kind, mgui_event_condition::key_type);
  const mgui_event_condition control(static_cast<mgui_key>(3), mgui_MODIFIER_NULL, true);
  EXPECT_EQ(control.key, 99);
  EXPECT_EQ(control.modifier, mgui_CTRL);
  const mgui_event_condition plain(static_cast<mgui_key>('b'), mgui_ALT, false);
  EXPECT_EQ(plain.key, 'b');
  EXPECT_EQ(plain.modifier, mgui_ALT);

  mgui_event_condition c;
  // Calling init() directly follows the same rule as the constructors: 'Z' becomes 'z', and the
  // mgui_CTRL passed here gives way to mgui_SHIFT.
  c.init(static_cast<mgui_key>('Z'), mgui_KEY_NULL, mgui_BUTTON_NULL, mgui_CTRL, true, true,
         mgui_event_condition::key_type);
  EXPECT_EQ(c.key, 'z');
  EXPECT_EQ(c.modifier, mgui_SHIFT);
  EXPECT_TRUE(c.on);
}

struct match_case {
  const char* name;
  mgui_event_condition condition;
  mgui_event event;
  bool matches;
};

class MguiConditionMatch : public testing::TestWithParam<match_case> {};

// The condition is called as a function on the event, through the const reference that GetParam()
// returns, so its call operator has to be const.
TEST_P(MguiConditionMatch, Matches) {
  EXPECT_EQ(GetParam().condition(GetParam().event), GetParam().matches);
}

// The last argument picks the direction: true waits for a press, false for a release.
const mgui_event_condition kLeftPress(mgui_LEFT, mgui_MODIFIER_NULL, true);
const mgui_event_condition kRightRelease(mgui_RIGHT, mgui_MODIFIER_NULL, false);
const mgui_event_condition kCtrlLeft(mgui_LEFT, mgui_CTRL, true);
const mgui_event_condition kKeyQ(static_cast<mgui_key>('q'), mgui_ALT, true);
const mgui_event_condition kKeyQUp(static_cast<mgui_key>('q'), mgui_ALT, false);
// Leaving out the modifier picks the character constructor. Such a condition is compared with
// ascii_char, not key, and accepts any modifier, as the char_any_modifier row shows with key 0 and
// ctrl plus alt held.
const mgui_event_condition kCharX(static_cast<mgui_key>('x'), true);

// Button and modifier must be equal to those of the condition, not merely contained in the event:
// left plus right fails a left press, and ctrl plus shift fails ctrl. The event type must fit too,
// so a KEY_PRESS carrying mgui_LEFT does not match a button condition. A default condition matches
// nothing, even an event whose fields are all at their defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, MguiConditionMatch,
    testing::Values(
        match_case{"unarmed_all_zero", mgui_event_condition(), mgui_event(), false},
        match_case{"unarmed_press", mgui_event_condition(), make(BUTTON_DOWN, mgui_LEFT), false},
        match_case{"left_press", kLeftPress, make(BUTTON_DOWN, mgui_LEFT), true},
        match_case{"left_press_on_release", kLeftPress, make(BUTTON_UP, mgui_LEFT), false},
        match_case{"left_press_with_ctrl", kLeftPress, make(BUTTON_DOWN, mgui_LEFT, mgui_CTRL), false},
        match_case{"left_press_two_buttons", kLeftPress, make(BUTTON_DOWN, mgui_LEFT | mgui_RIGHT), false},
        match_case{"left_press_double_click", kLeftPress, make(DOUBLE_DOWN, mgui_LEFT), false},
        match_case{"left_press_motion", kLeftPress, make(MOTION, mgui_LEFT), false},
        match_case{"right_release", kRightRelease, make(BUTTON_UP, mgui_RIGHT), true},
        match_case{"right_release_on_press", kRightRelease, make(BUTTON_DOWN, mgui_RIGHT), false},
        match_case{"ctrl_left", kCtrlLeft, make(BUTTON_DOWN, mgui_LEFT, mgui_CTRL), true},
        match_case{"ctrl_left_ctrl_shift_reported_0", kCtrlLeft, make(BUTTON_DOWN, mgui_LEFT), false},
        match_case{"ctrl_left_ctrl_shift_bits", kCtrlLeft,
                   make(BUTTON_DOWN, mgui_LEFT, mgui_CTRL | mgui_SHIFT), false},
        match_case{"button_cond_on_key", kLeftPress, make(KEY_PRESS, mgui_LEFT), false},
        match_case{"key_press", kKeyQ, make(KEY_PRESS, 0, mgui_ALT, 'q'), true},
        match_case{"key_press_other_modifier", kKeyQ, make(KEY_PRESS, 0, 0, 'q'), false},
        match_case{"key_press_on_release", kKeyQ, make(KEY_RELEASE, 0, mgui_ALT, 'q'), false},
        match_case{"key_release", kKeyQUp, make(KEY_RELEASE, 0, mgui_ALT, 'q'), true},
        match_case{"key_cond_on_button", kKeyQ, make(BUTTON_DOWN, 0, mgui_ALT, 'q'), false},
        match_case{"char_any_modifier", kCharX, make(KEY_PRESS, 0, mgui_CTRL | mgui_ALT, 0, 'x'), true},
        match_case{"char_other_char", kCharX, make(KEY_PRESS, 0, 0, 0, 'y'), false},
        match_case{"char_on_release", kCharX, make(KEY_RELEASE, 0, 0, 0, 'x'), false},
        match_case{"wheel", kLeftPress, make(WHEEL_UP, mgui_LEFT), false},
        match_case{"draw", kLeftPress, make(DRAW, mgui_LEFT), false}),
    [](const testing::TestParamInfo<match_case>& info) { return std::string(info.param.name); });

// These calls take a button or key with a modifier instead of a whole event, and the type of the
// first argument picks between them, hence the casts to mgui_key. The modifier must still be
// equal.
TEST(MguiEventCondition, ShortMatchesLookAtButtonOrKeyAndModifierOnly) {
  EXPECT_TRUE(kRightRelease(mgui_RIGHT, mgui_MODIFIER_NULL));  // direction not looked at
  EXPECT_FALSE(kRightRelease(mgui_RIGHT, mgui_CTRL));
  // Null button and null modifier equal the default condition's own values, but it is not armed,
  // so the answer is still false.
  EXPECT_FALSE(mgui_event_condition()(mgui_BUTTON_NULL, mgui_MODIFIER_NULL));
  EXPECT_TRUE(kKeyQ(static_cast<mgui_key>('q'), mgui_ALT));
  EXPECT_FALSE(kKeyQ(static_cast<mgui_key>('q'), mgui_MODIFIER_NULL));
}

}  // namespace
