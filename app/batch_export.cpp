#include "app/batch_export.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/time_util.h"

char oa_combine_dir[kBatchPathSize];
char oa_image_out_dir[kBatchPathSize];
char log_filename[kBatchPathSize];
int verbose = 0;
FILE* fp_log = nullptr;

namespace {

bool log_failed = false;  // a line of this run could not be written to the log

}  // namespace

void reset_batch_settings() {
  oa_combine_dir[0] = oa_image_out_dir[0] = log_filename[0] = 0;
  verbose = 0;
  fp_log = nullptr;
  log_failed = false;
}

namespace {

// A value that does not fit its field is refused rather than cut: a cut
// directory name would send the images elsewhere.
bool set_value(char* field, const char* key, const std::string& value) {
  if (value.size() >= kBatchPathSize) {
    std::fprintf(stderr, "tvued: value of %s too long in configuration file.\n", key);
    return false;
  }
  std::memcpy(field, value.c_str(), value.size() + 1);
  return true;
}

}  // namespace

bool apply_config_line(const char* line) {
  if (!line || line[0] == '#') return true;
  const char* eq = std::strchr(line, '=');
  if (!eq) return true;
  const std::string key(line, eq);
  std::string value(eq + 1);
  // A carriage return goes too: a file saved on Windows would otherwise
  // name directories that do not exist. Leading blanks stay.
  while (!value.empty() &&
         (value.back() == '\t' || value.back() == '\n' || value.back() == ' ' || value.back() == '\r'))
    value.pop_back();
  if (key == "oa_combine_dir") return set_value(oa_combine_dir, "oa_combine_dir", value);
  if (key == "oa_output_image_dir") return set_value(oa_image_out_dir, "oa_output_image_dir", value);
  if (key == "log_file") return set_value(log_filename, "log_file", value);
  if (key == "verbose") verbose = std::atoi(value.c_str());
  return true;
}

int read_config(const char* path) {
  // A FIFO would block the run for ever, a device feed it without end.
  FILE* f = path && *path ? open_data_file(path, "r") : nullptr;
  if (!f) {
    std::fputs("tvued: fail to open configuration file.\n", stderr);
    return -1;
  }
  // Lines are read whole, so that the tail of an overlong line is never
  // taken for a line of its own; a NUL byte ends what the line says.
  std::string line;
  bool ok = true;
  int c;
  while ((c = std::getc(f)) != EOF) {
    line.push_back(static_cast<char>(c));
    if (c != '\n') continue;
    ok = apply_config_line(line.c_str()) && ok;
    line.clear();
  }
  if (!line.empty()) ok = apply_config_line(line.c_str()) && ok;
  std::fclose(f);
  return ok ? 0 : -1;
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

namespace {

// The log is flushed after every line, so that a run that is stopped leaves
// what it did on record. A line the log cannot take (a full disk, /dev/full)
// is said once on standard error and fails the run.
void write_log(const char* text) {
  if (!fp_log) return;
  if ((std::fputs(text, fp_log) < 0 || std::fflush(fp_log) != 0) && !log_failed) {
    log_failed = true;
    std::fprintf(stderr, "tvued: fail to write log file %s: %s.\n", log_filename, std::strerror(errno));
  }
}

__attribute__((format(printf, 2, 3))) void log_line(bool to_stderr, const char* format, ...) {
  char text[4 * kBatchPathSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  write_log(text);
  if (to_stderr) std::fputs(text, stderr);
}

}  // namespace

bool export_one_element(const tagBatchTarget& target, const char* time, int level, int element) {
  char input[2 * kBatchPathSize], output[2 * kBatchPathSize];
  const bool named = batch_input_name(input, sizeof input, level, element) &&
                     batch_output_name(output, sizeof output, time, level, element);
  if (verbose) {
    log_line(false, "tvued info: open file %s\n", input);
    log_line(false, "tvued info: export to file %s\n", output);
  }
  bool written = false;
  if (named) {
    // The input is looked at before the window loads it: a FIFO would block
    // the run for ever, and a file that is missing or cannot be read still
    // gives the chart of the map alone, which the log must not pass off as
    // the analysis.
    FILE* f = open_data_file(input, "rb");
    if (!f) {
      log_line(true, "tvued: fail to open file %s: %s.\n", input, data_file_error(errno));
    } else {
      std::fclose(f);
      tagReadStatus status;
      if (!target.open(input, &status))
        log_line(true, "tvued: fail to open file %s: %s.\n", input,
                 status.reason.empty() ? "unreadable contents" : status.reason.c_str());
      else if (!status.notice.empty())
        log_line(true, "tvued: %s\n", status.notice.c_str());
    }
    written = target.export_image(output);
  }
  // A missing image directory, a full disk: the run goes on with the next
  // image, and the log says which one is missing.
  if (!written) log_line(true, "tvued: fail to export to file %s.\n", output);
  target.clear();
  return written;
}

bool oa_graphics_export(const tagBatchTarget& target, const batch_clock& clock) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  clock(y, mo, d, h, mi, s);
  int ay, amo, ad, ah;
  analysis_time(y, mo, d, h, &ay, &amo, &ad, &ah);
  char time[TIME_METEOR_SIZE];
  mGetMeteorTime(time, ay, amo, ad, ah, 0);
  struct chart {
    int level, element;
  };
  const chart upper[] = {{500, 1}, {500, 2}, {700, 1}, {700, 2}, {850, 1}, {850, 2}};
  std::vector<chart> charts;
  if (ah == 8 || ah == 20) charts.assign(std::begin(upper), std::end(upper));
  charts.push_back({2001, 0});
  bool all = true;
  for (const chart& c : charts) {
    if (target.stop_requested && target.stop_requested()) {
      log_line(true, "tvued: run stopped before the export of every chart.\n");
      return false;
    }
    all = export_one_element(target, time, c.level, c.element) && all;
  }
  return all;
}

int tvue_daemon(const tagBatchTarget& target, const char* config, const batch_clock& clock) {
  log_failed = false;
  if (read_config(config) != 0) {
    std::fputs("tvued: read error for configuration file.\n", stderr);
    return 1;
  }
  fp_log = log_filename[0] ? std::fopen(log_filename, "a") : nullptr;
  if (!fp_log) {
    std::fprintf(stderr, "tvued: fail to open log file %s: %s.\n", log_filename,
                 log_filename[0] ? std::strerror(errno) : "no log_file in the configuration");
    return 1;
  }
  const bool all = oa_graphics_export(target, clock);
  if (std::fclose(fp_log) != 0 && !log_failed) {
    log_failed = true;
    std::fprintf(stderr, "tvued: fail to write log file %s: %s.\n", log_filename, std::strerror(errno));
  }
  fp_log = nullptr;
  // A script learns from the status whether every chart was written.
  if (!all) return 2;
  return log_failed ? 1 : 0;
}
