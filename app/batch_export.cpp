#include "app/batch_export.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/time_util.h"

char oa_combine_dir[kBatchPathSize];
char oa_image_out_dir[kBatchPathSize];
char log_filename[kBatchPathSize];
int verbose = 0;
FILE* fp_log = nullptr;

void reset_batch_settings() {
  oa_combine_dir[0] = oa_image_out_dir[0] = log_filename[0] = 0;
  verbose = 0;
  fp_log = nullptr;
}

namespace {

// A value that does not fit its field is refused rather than cut: a cut
// directory name would send the images elsewhere.
void set_value(char* field, const char* key, const std::string& value) {
  if (value.size() >= kBatchPathSize) {
    std::fprintf(stderr, "tvued: value of %s too long in configuration file.\n", key);
    return;
  }
  std::memcpy(field, value.c_str(), value.size() + 1);
}

}  // namespace

void apply_config_line(const char* line) {
  if (!line || line[0] == '#') return;
  const char* eq = std::strchr(line, '=');
  if (!eq) return;
  const std::string key(line, eq);
  std::string value(eq + 1);
  // Carriage returns and leading blanks stay part of the value.
  while (!value.empty() && (value.back() == '\t' || value.back() == '\n' || value.back() == ' ')) value.pop_back();
  if (key == "oa_combine_dir")
    set_value(oa_combine_dir, "oa_combine_dir", value);
  else if (key == "oa_output_image_dir")
    set_value(oa_image_out_dir, "oa_output_image_dir", value);
  else if (key == "log_file")
    set_value(log_filename, "log_file", value);
  else if (key == "verbose")
    verbose = std::atoi(value.c_str());
}

int read_config(const char* path) {
  FILE* f = path && *path ? std::fopen(path, "r") : nullptr;
  if (!f) {
    std::fputs("tvued: fail to open configuration file.\n", stderr);
    return -1;
  }
  // Lines are read whole, so that the tail of an overlong line is never
  // taken for a line of its own; a NUL byte ends what the line says.
  std::string line;
  int c;
  while ((c = std::getc(f)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c != '\n') continue;
    apply_config_line(line.c_str());
    line.clear();
  }
  if (!line.empty()) apply_config_line(line.c_str());
  std::fclose(f);
  return 0;
}

int analysis_hour(int local_hour) {
  if (local_hour <= 3) return 20;
  if (local_hour <= 9) return 2;
  if (local_hour <= 15) return 8;
  if (local_hour <= 21) return 14;
  return 20;
}

void analysis_time(int year, int month, int day, int hour, int* ayear, int* amonth, int* aday, int* ahour) {
  const int back = hour <= 3 ? 2 : 1;
  for (int i = 0; i < back; ++i) {
    if (--day >= 1) continue;
    if (--month < 1) {
      month = 12;
      --year;
    }
    // Entry m of monthnday is the length of the month before m + 1.
    day = monthnday[month] + (month == 2 ? leap(year) : 0);
  }
  *ayear = year;
  *amonth = month;
  *aday = day;
  *ahour = analysis_hour(hour);
}

namespace {

char element_letter(int element) { return element == 2 ? 't' : 'h'; }

// Levels 1 to 1999 blank-padded to three places, any other "000".
void level_text(char* buf, size_t size, int level) {
  if (level >= 1 && level <= 1999)
    std::snprintf(buf, size, "%3d", level);
  else
    std::snprintf(buf, size, "000");
}

}  // namespace

bool batch_input_name(char* buf, size_t size, int level, int element) {
  char lv[16];
  level_text(lv, sizeof lv, level);
  const int n = std::snprintf(buf, size, "%s/zht-%c%s.zht", oa_combine_dir, element_letter(element), lv);
  return n >= 0 && static_cast<size_t>(n) < size;
}

bool batch_output_name(char* buf, size_t size, const char* time, int level, int element) {
  char lv[16];
  level_text(lv, sizeof lv, level);
  const int n = std::snprintf(buf, size, "%s/%c%s/%s.png", oa_image_out_dir, element_letter(element), lv, time);
  return n >= 0 && static_cast<size_t>(n) < size;
}

batch_clock system_batch_clock() {
  return [](int& y, int& mo, int& d, int& h, int& mi, int& s) { mGetLocalTime(y, mo, d, h, mi, s); };
}

void export_one_element(const tagBatchTarget& target, const char* time, int level, int element) {
  char input[2 * kBatchPathSize], output[2 * kBatchPathSize];
  const bool named = batch_input_name(input, sizeof input, level, element) &&
                     batch_output_name(output, sizeof output, time, level, element);
  if (verbose && fp_log) {
    std::fprintf(fp_log, "tvued info: open file %s\n", input);
    std::fprintf(fp_log, "tvued info: export to file %s\n", output);
  }
  bool written = false;
  if (named) {
    target.open(input);
    written = target.export_image(output);
  }
  // A missing image directory, a full disk: the run goes on with the next
  // image, and the log says which one is missing.
  if (!written && fp_log) {
    std::fprintf(fp_log, "tvued: fail to export to file %s.\n", output);
    std::fflush(fp_log);
  }
  target.clear();
}

void oa_graphics_export(const tagBatchTarget& target, const batch_clock& clock) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  clock(y, mo, d, h, mi, s);
  int ay, amo, ad, ah;
  analysis_time(y, mo, d, h, &ay, &amo, &ad, &ah);
  char time[TIME_METEOR_SIZE];
  mGetMeteorTime(time, ay, amo, ad, ah, 0);
  if (ah == 8 || ah == 20) {
    for (int level : {500, 700, 850}) {
      export_one_element(target, time, level, 1);
      export_one_element(target, time, level, 2);
    }
  }
  export_one_element(target, time, 2001, 0);
}

int tvue_daemon(const tagBatchTarget& target, const char* config, const batch_clock& clock) {
  if (read_config(config) != 0) {
    std::fputs("tvued: read error for configuration file.\n", stderr);
    return 1;
  }
  fp_log = log_filename[0] ? std::fopen(log_filename, "a") : nullptr;
  if (!fp_log) {
    std::fprintf(stderr, "tvued: fail to open log file %s.\n", log_filename);
    return 1;
  }
  oa_graphics_export(target, clock);
  std::fclose(fp_log);
  fp_log = nullptr;
  return 0;
}
