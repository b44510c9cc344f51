#pragma once
// The data-source menu file, tavrixDataMenu.txt: a site's tree of menus that
// open the data files its forecasters use every day. One entry per line,
// GBK text:
//
//   label level unused [path]
//
// level 0 is a menu of the menu bar, 1 to 3 a submenu (no path) or an entry
// (with a path) in the last menu made one level up. A line holding "---" is
// a separator in the menu of the level above the level in force; a line
// whose first non-blank character is "#", and a blank line, are skipped.
// Parsing stops at the first field that does not match: a missing path is
// empty, a missing level is the previous line's.
//
// Reading gives the tree as a list of items in file order, menus before
// what they hold; the main window turns it into menus. Lines that cannot be
// placed (a level outside 0 to 3, a level or separator with no menu above
// it, an entry line before any line gave a level, a line too long to be an
// entry) are skipped with "Invalid line %d in tavrixDataMenu.txt." on
// standard error. Labels and paths are kept as the file's bytes.
#include <istream>
#include <string>
#include <vector>

struct tagDataMenuItem {
  enum item_type { Menu, Submenu, Entry, Separator };
  item_type type;
  int parent;         // index of the menu or submenu it goes into; -1 the menu bar
  std::string label;  // GBK
  std::string path;   // the data file an entry opens
};

// Longest line read as an entry; a longer one is an invalid line.
constexpr std::size_t kDataMenuMaxLine = 4096;

std::vector<tagDataMenuItem> read_data_source_menu(std::istream& in);
