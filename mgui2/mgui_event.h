#pragma once
// The interaction event record of the map view and the gesture conditions
// the views and drawing states wait for. The OpenGL view turns each mouse
// event of the toolkit into one mgui_event; views match it against
// mgui_event_condition values. Plain values, no dependencies.
#include <iosfwd>
#include <string>

// Event types. The codes with a row in fsm_event_table print by name;
// DOUBLE_DOWN, WHEEL_UP and WHEEL_DOWN have none and print as bad events.
enum mgui_event_type : int {
  EVENT_NULL = 0,
  ENTER = 1,
  LEAVE = 2,
  BUTTON_DOWN = 3,
  DOUBLE_DOWN = 4,  // a double click; the event source also makes one of each wheel turn
  BUTTON_UP = 5,
  MOTION = 6,
  KEY_PRESS = 7,
  KEY_RELEASE = 8,
  RESHAPE = 9,
  TIMER = 10,
  DRAW = 11,
  DRAW_OVERLAY = 12,
  STRING = 13,
  HSCROLL = 14,
  VSCROLL = 15,
  DESTROY = 16,
  OTHER = 18,
  WHEEL_UP = 21,
  WHEEL_DOWN = 22,
};

// Mouse buttons, a bit set. A button other than these arrives as 0.
enum mgui_button : int {
  mgui_BUTTON_NULL = 0,
  mgui_LEFT = 1,
  mgui_MIDDLE = 2,
  mgui_RIGHT = 4,
};

// Modifier keys, a bit set. The event source reports one of ctrl, shift or
// alt only when exactly that one is held; meta is never produced.
enum mgui_modifier : int {
  mgui_MODIFIER_NULL = 0,
  mgui_CTRL = 1,
  mgui_SHIFT = 2,
  mgui_META = 4,
  mgui_ALT = 8,
};

// Keys: 1..26 control characters (Ctrl+A is 1), 27..255 the character itself,
// then the named keys below.
enum mgui_key : int {
  mgui_KEY_NULL = 0,
  mgui_F1 = 257,
  mgui_F2,
  mgui_F3,
  mgui_F4,
  mgui_F5,
  mgui_F6,
  mgui_F7,
  mgui_F8,
  mgui_F9,
  mgui_F10,
  mgui_F11,
  mgui_F12,
  mgui_CURSOR_LEFT,  // 269
  mgui_CURSOR_UP,
  mgui_CURSOR_RIGHT,
  mgui_CURSOR_DOWN,
  mgui_PAGE_UP,  // 273
  mgui_PAGE_DOWN,
  mgui_HOME,
  mgui_END,
  mgui_DELETE,  // 277
  mgui_INSERT,  // 278
};

struct fsm_event_table_row {
  int code;
  const char* name;
};
// The 17 named event types, in the order the type printer searches them.
extern const fsm_event_table_row fsm_event_table[17];

// The control code of a letter: c - 64 for 'A'..'Z', c - 96 otherwise
// ('a' gives 1).
int mgui_key_CTRL(int c);

class mgui_event {
 public:
  mgui_event() { init(); }
  explicit mgui_event(mgui_event_type t) {
    init();
    type = t;
  }

  // Empties every field: type EVENT_NULL, numbers 0, text empty, pointers null.
  void init();
  // Stores k; an upper-case letter is kept as its lower-case letter.
  void set_key(mgui_key k);
  // True when every bit of m is held.
  bool modifier_is_down(int m) const { return (modifier & m) == m; }
  double secs_since(const mgui_event& e) const { return (timestamp - e.timestamp) * 0.001; }
  long usecs_since(const mgui_event& e) const { return static_cast<long>(timestamp - e.timestamp) * 1000L; }

  mgui_event_type type;
  mgui_button button;
  mgui_key key;
  mgui_modifier modifier;
  int ascii_char;
  int wx;          // window pixels from the left edge
  int wy;          // window pixels from the top edge
  float wy_float;  // wy again; the drag zoom works on it
  int timestamp;   // milliseconds; the event source of this program leaves it 0
  int reserved;    // never set; stays 0
  std::string str;
  // Never set by this program; they stay null and are compared, not owned.
  void* origin;
  void* user_data;
};

// ascii_char and timestamp take no part in the comparison.
bool operator==(const mgui_event& a, const mgui_event& b);
inline bool operator!=(const mgui_event& a, const mgui_event& b) {
  return !(a == b);
}

// Diagnostic texts; nothing prints events on the program's normal paths.
std::ostream& operator<<(std::ostream& os, mgui_event_type t);
std::ostream& operator<<(std::ostream& os, mgui_key k);
std::ostream& operator<<(std::ostream& os, mgui_modifier m);
std::ostream& operator<<(std::ostream& os, mgui_button b);
std::ostream& operator<<(std::ostream& os, const mgui_event& e);

// A gesture a view or drawing state waits for: a button, a character or a
// key, pressed or released, with exactly one modifier set held.
class mgui_event_condition {
 public:
  enum event_types { null_type = 0, button_type = 1, ascii_type = 2, key_type = 3 };

  // Unarmed: matches nothing.
  mgui_event_condition() = default;
  // Button condition (kind 1).
  mgui_event_condition(mgui_button b, mgui_modifier m, bool pressed);
  // Key condition (kind 3). A control code 1..31 becomes ctrl with its
  // lower-case letter, an upper-case letter becomes shift with the
  // lower-case one; either replaces the modifier given.
  mgui_event_condition(mgui_key k, mgui_modifier m, bool pressed);
  // Character condition (kind 2) on ascii_char, modifier 0.
  mgui_event_condition(mgui_key c, bool pressed);

  // Sets every field at once, normalising the key as the key constructor.
  void init(mgui_key key, mgui_key ascii, mgui_button button, mgui_modifier modifier, bool pressed, bool on,
            event_types kind);

  // The full match: presses and releases of keys and buttons only; the
  // modifier must be equal, not merely included.
  bool operator()(const mgui_event& e) const;
  // Armed, same button, same modifier; kind and direction are not looked at.
  bool operator()(mgui_button b, mgui_modifier m) const;
  bool operator()(mgui_key k, mgui_modifier m) const;

  // "ctrl left", "shift 97/a": modifiers, button word, key text, character
  // text. The argument is not used.
  std::string as_string(int unused = 0) const;

  bool on = false;
  bool pressed = false;
  mgui_key key = mgui_KEY_NULL;
  int ascii_char = 0;
  mgui_button button = mgui_BUTTON_NULL;
  mgui_modifier modifier = mgui_MODIFIER_NULL;
  event_types kind = null_type;

 private:
  void normalise_key();
};
