/*
 * Fills, compares and prints interaction events, and decides whether an event is the gesture a
 * condition waits for. Matching relies on both sides storing letters the same way: set_key lowers
 * the letter in an event, and normalise_key lowers it in a condition while moving the case into
 * the modifier. A condition then compares key and modifier for equality. The printers build on
 * each other, the event printer using those for type, key, button and modifier, and as_string
 * using the key printer.
 */
#include "mgui2/mgui_event.h"

#include <ostream>
#include <sstream>

// Search this by code, never index it: DOUBLE_DOWN has no row, so BUTTON_UP (5) sits at index 4,
// and OTHER (18) at index 16.
const fsm_event_table_row fsm_event_table[17] = {
    {EVENT_NULL, "EVENT_NULL"},
    {ENTER, "ENTER"},
    {LEAVE, "LEAVE"},
    {BUTTON_DOWN, "BUTTON_DOWN"},
    {BUTTON_UP, "BUTTON_UP"},
    {MOTION, "MOTION"},
    {KEY_PRESS, "KEY_PRESS"},
    {KEY_RELEASE, "KEY_RELEASE"},
    {RESHAPE, "RESHAPE"},
    {TIMER, "TIMER"},
    {DRAW, "DRAW"},
    {DRAW_OVERLAY, "DRAW_OVERLAY"},
    {STRING, "STRING"},
    {HSCROLL, "HSCROLL"},
    {VSCROLL, "VSCROLL"},
    {DESTROY, "DESTROY"},
    {OTHER, "OTHER"},
};

namespace {

// Names of the keys 257..278, indexed by code - 257.
const char* const kKeyNames[22] = {
    "F1",      "F2",        "F3",   "F4",  "F5",          "F6",        "F7",           "F8",
    "F9",      "F10",       "F11",  "F12", "CURSOR_LEFT", "CURSOR_UP", "CURSOR_RIGHT", "CURSOR_DOWN",
    "PAGE_UP", "PAGE_DOWN", "HOME", "END", "DELETE",      "INSERT",
};

// The event source file named in the text of a bad event type.
const char kEventSource[] = "mgui2/mgui_event";

// Words of the set bits, in bit order, one blank between them.
void put_words(std::ostream& os, int bits, const char* const* words, int n) {
  // Tracks whether a blank is due, so bits 5 with the modifier words give "ctrl meta" and bits 0
  // give no text at all. Bits at position n and above are ignored.
  bool first = true;
  for (int i = 0; i < n; ++i) {
    if (bits & (1 << i)) {
      if (!first) os << ' ';
      os << words[i];
      first = false;
    }
  }
}

const char* const kModifierWords[4] = {"ctrl", "shift", "meta", "alt"};
const char* const kButtonWords[3] = {"left", "middle", "right"};

}  // namespace

// Both cases of a letter give the same code: 'C' is 67 - 64 = 3 and 'c' is 99 - 96 = 3. Input
// other than letters is not checked.
int mgui_key_CTRL(int c) {
  return (c >= 'A' && c <= 'Z') ? c - 64 : c - 96;
}

// The constructors rely on this for every field, since the members have no initialisers of their
// own. A field added to the class must be set here too.
void mgui_event::init() {
  type = EVENT_NULL;
  button = mgui_BUTTON_NULL;
  key = mgui_KEY_NULL;
  modifier = mgui_MODIFIER_NULL;
  ascii_char = 0;
  wx = 0;
  wy = 0;
  wy_float = 0.0f;
  timestamp = 0;
  reserved = 0;
  str.clear();
  origin = nullptr;
  user_data = nullptr;
}

void mgui_event::set_key(mgui_key k) {
  // Only 'A' to 'Z' change, so 'Q' (81) is stored as 'q' (113). The modifier is left alone: shift
  // has to be set separately.
  if (k >= 'A' && k <= 'Z') k = static_cast<mgui_key>(k + ('a' - 'A'));
  key = k;
}

bool operator==(const mgui_event& a, const mgui_event& b) {
  return a.type == b.type && a.button == b.button && a.key == b.key && a.modifier == b.modifier &&
         a.wx == b.wx && a.wy == b.wy && a.wy_float == b.wy_float && a.reserved == b.reserved &&
         a.str == b.str && a.origin == b.origin && a.user_data == b.user_data;
}

std::ostream& operator<<(std::ostream& os, mgui_event_type t) {
  for (const fsm_event_table_row& row : fsm_event_table) {
    if (row.code == t) return os << row.name;
  }
  // The cast to int matters: streaming t itself would call this operator again without end.
  return os << '[' << kEventSource << " : bad event, code " << static_cast<int>(t) << ']';
}

std::ostream& operator<<(std::ostream& os, mgui_key k) {
  // Held as an int so that the number is printed as such; streaming k would recurse into this
  // operator.
  const int code = k;
  os << code << '/';
  if (code >= 0 && code <= 26) {
    // Code 1 prints as "1/^A" and code 0 as "0/^@". Code 256 falls between the ranges and prints
    // as a bad key.
    os << '^' << static_cast<char>(code + 64);
  } else if (code >= 27 && code <= 255) {
    os << static_cast<char>(code);
  } else if (code >= 257 && code <= 278) {
    os << kKeyNames[code - 257];
  } else {
    os << "[Bad key, code " << code << ']';
  }
  return os;
}

std::ostream& operator<<(std::ostream& os, mgui_modifier m) {
  put_words(os, m, kModifierWords, 4);
  return os;
}

std::ostream& operator<<(std::ostream& os, mgui_button b) {
  put_words(os, b, kButtonWords, 3);
  return os;
}

std::ostream& operator<<(std::ostream& os, const mgui_event& e) {
  os << "[type:" << e.type;
  if (e.key != 0) os << ", key:" << e.key;
  // The cast picks the key printer, so 97 comes out as "97/a" and not as a bare number.
  if (e.ascii_char != 0) os << ", ascii_char: " << static_cast<mgui_key>(e.ascii_char);
  if (e.button != 0) os << ", button:" << e.button;
  if (e.modifier != 0) os << ", modifiers:" << e.modifier;
  os << ", w(" << e.wx << ',' << e.wy << ')' << ", time:" << e.timestamp << "ms";
  if (!e.str.empty()) os << ", vcl_string:\"" << e.str << '"';
  return os << ']';
}

mgui_event_condition::mgui_event_condition(mgui_button b, mgui_modifier m, bool pressed_)
    : on(true), pressed(pressed_), button(b), modifier(m), kind(button_type) {}

mgui_event_condition::mgui_event_condition(mgui_key k, mgui_modifier m, bool pressed_)
    : on(true), pressed(pressed_), key(k), modifier(m), kind(key_type) {
  normalise_key();
}

// The character is kept as given, with no normalising, so 'A' and 'a' are different conditions
// here.
mgui_event_condition::mgui_event_condition(mgui_key c, bool pressed_)
    : on(true), pressed(pressed_), ascii_char(c), kind(ascii_type) {}

void mgui_event_condition::init(mgui_key key_, mgui_key ascii, mgui_button button_, mgui_modifier modifier_,
                                bool pressed_, bool on_, event_types kind_) {
  key = key_;
  ascii_char = ascii;
  button = button_;
  modifier = modifier_;
  pressed = pressed_;
  on = on_;
  kind = kind_;
  // Runs for whatever kind is given, so a key of 1..31 or an upper-case letter replaces the
  // modifier even in a button condition. Key 0 leaves it as passed.
  normalise_key();
}

void mgui_event_condition::normalise_key() {
  const int k = key;
  if (k >= 1 && k <= 31) {
    // Code 3 becomes 99, the letter 'c', with ctrl. The whole range is treated this way, so 13
    // becomes 'm' with ctrl.
    key = static_cast<mgui_key>(k + 96);
    modifier = mgui_CTRL;
  } else if (k >= 'A' && k <= 'Z') {
    key = static_cast<mgui_key>(k + 32);
    modifier = mgui_SHIFT;
  }
}

bool mgui_event_condition::operator()(const mgui_event& e) const {
  if (!on) return false;
  switch (e.type) {
    case KEY_PRESS:
    case KEY_RELEASE: {
      if (pressed != (e.type == KEY_PRESS)) return false;
      if (kind == key_type) return e.key == key && e.modifier == modifier;
      // The modifier takes no part in a character match.
      if (kind == ascii_type) return e.ascii_char == ascii_char;
      return false;
    }
    case BUTTON_DOWN:
    case BUTTON_UP:
      if (kind != button_type || pressed != (e.type == BUTTON_DOWN)) return false;
      return e.button == button && e.modifier == modifier;
    // Motion, double clicks and wheel events end here, so no condition matches them.
    default:
      return false;
  }
}

bool mgui_event_condition::operator()(mgui_button b, mgui_modifier m) const {
  return on && b == button && m == modifier;
}

bool mgui_event_condition::operator()(mgui_key k, mgui_modifier m) const {
  // k is compared as passed. A condition built with 'A' holds 'a' and shift, so the caller must
  // ask with those.
  return on && k == key && m == modifier;
}

std::string mgui_event_condition::as_string(int) const {
  std::ostringstream os;
  if (modifier & mgui_SHIFT) os << "shift ";
  if (modifier & mgui_CTRL) os << "ctrl ";
  if (modifier & mgui_META) os << "meta ";
  if (modifier & mgui_ALT) os << "alt ";
  // Compares whole values, not bits: a combination such as left with right (5) adds no word.
  switch (button) {
    case mgui_LEFT:
      os << "left";
      break;
    case mgui_MIDDLE:
      os << "middle";
      break;
    case mgui_RIGHT:
      os << "right";
      break;
    default:
      break;
  }
  if (key != 0) os << key;
  if (ascii_char != 0) os << static_cast<mgui_key>(ascii_char);
  return os.str();
}
