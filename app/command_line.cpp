/*
 * Reads the program's arguments into a tagCommandLine, and works out the main window's rectangle
 * and a numeric region code from the system locale. One silent reader does the parsing for all
 * three command-line queries, so they agree on what is valid; only parse_command_line adds the
 * usage text. The window and region functions share no state with the parsing.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

namespace {

// The reading of parse_command_line, without the usage text.
bool read_command_line(int argc, char** argv, tagCommandLine& line) {
  // A pass of its own, because the loop below returns at the first invalid argument: for "x -d"
  // batch_asked is still set, while batch stays false.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] == 'd') line.batch_asked = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Only the second character counts, so -debug is -d.
    bool valid = arg[0] == '-' && arg[1] != '\0';
    if (valid && arg[1] == 'd') {
      line.batch = true;
      continue;
    }
    // The strict comparison leaves room for the terminating zero that strcpy writes. Advancing i
    // consumes the path, so it is not read as an option next; a later -f overwrites an earlier
    // one.
    if (valid && arg[1] == 'f' && i + 1 < argc && std::strlen(argv[i + 1]) < sizeof line.config) {
      std::strcpy(line.config, argv[++i]);
      continue;
    }
    // Anything else, an -f without its path, and a path too long to keep.
    line.batch = false;
    return false;
  }
  return true;
}

}  // namespace

bool parse_command_line(int argc, char** argv, tagCommandLine& line) {
  if (read_command_line(argc, argv, line)) return true;
  usage();
  return false;
}

bool plain_batch_line(int argc, char** argv) {
  tagCommandLine line;
  return read_command_line(argc, argv, line) && line.batch;
}

bool batch_asked_on_line(int argc, char** argv) {
  tagCommandLine line;
  // The result can be ignored: batch_asked is settled before any argument is refused.
  read_command_line(argc, argv, line);
  return line.batch_asked;
}

void usage() {
  std::fputs("Invalid arguments.\n", stderr);
  std::fputs("Usage: tvue [-d -f config_filename]\n", stderr);
  std::fputs("file names should be in full path.\n", stderr);
}

QRect main_window_geometry(const QRect& screen) {
  int width = screen.width();
  const int height = screen.height();
  // For example, 3840 x 1080 is halved to 1920 and gives a window of 1728 x 972; a screen exactly
  // twice as wide as high is not halved.
  if (width > 2 * height) width /= 2;
  return QRect(screen.left(), screen.top(), static_cast<int>(0.9 * width), static_cast<int>(0.9 * height));
}

int region_of_territory(QLocale::Territory territory) {
  // By enumerator: the numbers behind them changed between Qt versions.
  struct row {
    QLocale::Territory territory;
    int code;
  };
  static constexpr row kRegions[] = {
      {QLocale::Argentina, 32},      {QLocale::Australia, 36},     {QLocale::Brazil, 76},
      {QLocale::Canada, 124},        {QLocale::China, 156},        {QLocale::France, 250},
      {QLocale::Germany, 276},       {QLocale::Greece, 300},       {QLocale::India, 356},
      {QLocale::Italy, 380},         {QLocale::Japan, 392},        {QLocale::NorthKorea, 408},
      {QLocale::SouthKorea, 410},    {QLocale::Russia, 643},       {QLocale::SaudiArabia, 682},
      {QLocale::SouthAfrica, 710},   {QLocale::Spain, 724},        {QLocale::Ukraine, 804},
      {QLocale::UnitedKingdom, 826}, {QLocale::UnitedStates, 840},
  };
  for (const row& r : kRegions)
    if (r.territory == territory) return r.code;
  return 0;
}

int FindGeographicRegion() {
  return region_of_territory(QLocale::system().territory());
}
