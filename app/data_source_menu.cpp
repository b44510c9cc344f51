#include "app/data_source_menu.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>

#include "app/system_text.h"

namespace {

// The fields of one line, scanned as the file's writers expect: a word,
// then a decimal integer (leading blanks and a sign allowed, digits up to
// the first other character), another integer, another word; scanning stops
// at the first field that does not match.
class line_scanner {
 public:
  explicit line_scanner(const std::string& s) : text(s) {}

  bool word(std::string& out) {
    skip_blanks();
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    if (at == start) return false;
    out.assign(text, start, at - start);
    return true;
  }

  // fits is false for a number too large for an int.
  bool integer(int& out, bool& fits) {
    skip_blanks();
    std::size_t p = at;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t digits = p;
    long long value = 0;
    fits = true;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
      if (value <= INT_MAX) value = value * 10 + (text[p] - '0');
      ++p;
    }
    if (p == digits) return false;
    at = p;
    if (negative) value = -value;
    fits = value >= INT_MIN && value <= INT_MAX;
    out = fits ? static_cast<int>(value) : 0;
    return true;
  }

 private:
  static bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  void skip_blanks() {
    while (at < text.size() && is_blank(text[at])) ++at;
  }
  const std::string& text;
  std::size_t at = 0;
};

void invalid_line(long number) {
  std::fprintf(stderr, "Invalid line %ld in tavrixDataMenu.txt.\n", number);
}

}  // namespace

std::vector<tagDataMenuItem> read_data_source_menu(std::istream& in) {
  std::vector<tagDataMenuItem> items;
  // The last menu made at each level, as an item index; -1 none.
  std::array<int, 4> last_menu = {-1, -1, -1, -1};
  int level = -1;  // the level in force; -1 until a line gives one
  long number = 0;
  std::string raw;
  while (std::getline(in, raw)) {
    ++number;
    const QString text = decode_system_text(QByteArray::fromStdString(raw)).trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    if (raw.size() > kDataMenuMaxLine) {
      invalid_line(number);
      continue;
    }

    line_scanner scan(raw);
    tagDataMenuItem item{tagDataMenuItem::Entry, -1, {}, {}};
    int line_level = level;
    bool fits = true;
    int unused = 0;
    bool unused_fits = true;
    if (scan.word(item.label) && scan.integer(line_level, fits) && scan.integer(unused, unused_fits))
      scan.word(item.path);
    if (!fits || line_level < 0 || line_level > 3) {
      invalid_line(number);
      continue;
    }

    const bool separator = raw.find("---") != std::string::npos;
    if (separator || line_level > 0) {
      const int parent = line_level > 0 ? last_menu[line_level - 1] : -1;
      if (parent < 0) {
        invalid_line(number);
        continue;
      }
      item.parent = parent;
    }
    level = line_level;
    if (separator) {
      item.type = tagDataMenuItem::Separator;
      item.label.clear();
      item.path.clear();
    } else if (level == 0 || item.path.empty()) {
      item.type = level == 0 ? tagDataMenuItem::Menu : tagDataMenuItem::Submenu;
      item.path.clear();
      last_menu[level] = static_cast<int>(items.size());
      // A new menu closes the submenus of the one before it: a deeper line
      // that follows belongs under the new menu or nowhere.
      for (int k = level + 1; k < 4; ++k) last_menu[k] = -1;
    }
    items.push_back(std::move(item));
  }
  return items;
}
