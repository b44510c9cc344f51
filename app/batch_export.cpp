#include "app/batch_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/time_util.h"

namespace {

bool log_failed = false;  // a line of this run could not be written to the log

// The image still being written while the next one is made, and the lines
// of the next one held back meanwhile, so that the log reads in the order
// of the images whatever overlaps.
struct tagPendingExport {
  std::function<bool()> wait;
  std::string output;
};
std::vector<tagPendingExport> pending;  // at most one
struct tagHeldLine {
  std::string text;
  bool to_stderr;
};
std::vector<tagHeldLine> held;

}  // namespace

void reset_batch_settings() {
  oa_combine_dir[0] = oa_image_out_dir[0] = log_filename[0] = 0;
  verbose = 0;
  fp_log = nullptr;
  log_failed = false;
}

namespace {

constexpr const char* kKeys[] = {"oa_combine_dir", "oa_output_image_dir", "log_file", "verbose"};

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

bool is_key(const std::string& text) {
  for (const char* key : kKeys)
    if (text == key) return true;
  return false;
}

std::string trimmed(const std::string& text, const char* blanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A line the grammar passes over is said by its number: a key written with
// blanks around "=" or misspelt would otherwise leave its setting unset
// without a word.
void ignored(int number, const std::string& why) {
  std::fprintf(stderr, "tvued: line %d of configuration file ignored: %s.\n", number, why.c_str());
}

}  // namespace

bool apply_config_line(const char* line, int number) {
  if (!line || line[0] == '#') return true;
  const std::string text = trimmed(line, " \t\r\n");
  if (text.empty()) return true;
  const char* eq = std::strchr(line, '=');
  if (!eq) {
    ignored(number, "no \"=\" in \"" + text + "\"");
    return true;
  }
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
  if (key == "verbose") {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
      ignored(number, "verbose \"" + value + "\" is not a whole number");
    else
      verbose = static_cast<int>(v);
    return true;
  }
  const std::string bare = trimmed(key, " \t\r");
  if (is_key(bare))
    ignored(number, "blanks around \"=\" (write " + bare + "=value)");
  else
    ignored(number, "unknown key \"" + key + "\"");
  return true;
}

namespace {

// The longest line a configuration needs: the longest key, "=" and a value
// that fills its field (the line end not counted).
constexpr size_t kMaxConfigLine = sizeof "oa_output_image_dir" - 1 + 1 + (kBatchPathSize - 1);
// The file is a few lines; one much larger is no configuration, and it is
// read whole.
constexpr size_t kMaxConfigBytes = 64 * 1024;

}  // namespace

int read_config(const char* path) {
  // A FIFO would block the run for ever, a device feed it without end.
  FILE* f = path && *path ? open_data_file(path, "r") : nullptr;
  if (!f) {
    std::fputs("tvued: fail to open configuration file.\n", stderr);
    return -1;
  }
  std::string text(kMaxConfigBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f));
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) {
    std::fprintf(stderr, "tvued: fail to read configuration file %s: %s.\n", path, std::strerror(err));
    return -1;
  }
  if (text.size() > kMaxConfigBytes) {
    std::fprintf(stderr, "tvued: configuration file %s larger than %zu bytes.\n", path, kMaxConfigBytes);
    return -1;
  }
  // A NUL byte ends what its line says; an overlong line is refused whole,
  // so that its tail is never taken for a line of its own.
  bool ok = true;
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    ++number;
    size_t length = end - at;
    if (length > 0 && text[end - 1] == '\r') --length;
    if (length > kMaxConfigLine) {
      std::fprintf(stderr, "tvued: line %d of configuration file longer than %zu characters.\n", number,
                   kMaxConfigLine);
      ok = false;
    } else {
      ok = apply_config_line(text.substr(at, end - at).c_str(), number) && ok;
    }
    at = end + 1;
  }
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

void emit_line(const char* text, bool to_stderr) {
  write_log(text);
  if (to_stderr) std::fputs(text, stderr);
}

__attribute__((format(printf, 2, 3))) void log_line(bool to_stderr, const char* format, ...) {
  char text[4 * kBatchPathSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Behind an image still being written: said once that one is done.
  if (!pending.empty()) {
    held.push_back({text, to_stderr});
    return;
  }
  emit_line(text, to_stderr);
}

// Waits for the image being written, says whether it was, then the lines
// held back behind it. False when it could not be written.
bool finish_pending() {
  if (pending.empty()) return true;
  const tagPendingExport p = pending.back();
  pending.clear();
  const bool written = p.wait();
  if (!written) log_line(true, "tvued: fail to export to file %s.\n", p.output.c_str());
  for (const tagHeldLine& l : held) emit_line(l.text.c_str(), l.to_stderr);
  held.clear();
  return written;
}

// A folder the configuration names: set, existing and a folder, or said
// (to the log and standard error) with its key. A folder read from must also
// be one the run may search: none of its files could be opened otherwise.
bool usable_folder(const char* key, const char* path, bool read_from) {
  if (!path[0]) {
    log_line(true, "tvued: no %s in the configuration file.\n", key);
    return false;
  }
  struct stat st;
  int err = stat(path, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (err == 0 && read_from && faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) != 0) err = errno;
  if (err == 0) return true;
  log_line(true, "tvued: fail to open folder %s of %s: %s.\n", path, key, std::strerror(err));
  return false;
}

// Opens the log for appending, as fopen's "a" does, but never waits: a FIFO
// that nobody reads would hold the run at the open for ever, deaf to a
// SIGTERM. Such a FIFO fails at once with ENXIO; one with a reader, a device
// or a file is written as usual.
FILE* open_log_file(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  const int flags = ::fcntl(fd, F_GETFL);
  FILE* f = flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "a") : nullptr;
  if (!f) {
    const int err = errno;
    ::close(fd);
    errno = err;
  }
  return f;
}

// The zone TZ names when the system knows none of that name, which the C
// library would take for UTC without a word; empty when TZ is unset or
// known. A zone read from its file or made from a rule has a name for its
// summer time too (the same one when it keeps none); a text the library
// could not make out leaves that name empty.
std::string unknown_time_zone() {
  const char* zone = std::getenv("TZ");
  if (!zone || !*zone) return std::string();
  tzset();
  if (tzname[1] && tzname[1][0]) return std::string();
  // UTC asked for by name where no zone files are installed.
  if (timezone == 0 && (std::strcmp(tzname[0], "UTC") == 0 || std::strcmp(tzname[0], "GMT") == 0))
    return std::string();
  return zone;
}

const char* log_open_error(const char* path, int err) {
  struct stat st;
  if (err == ENXIO && stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) return "no process reads the FIFO";
  return std::strerror(err);
}

}  // namespace

namespace {

// One image, its writing left pending when the target can overlap it with
// the next: `previous` is then set to what the image before it gave once
// that one is done, and true is returned for this one until it is. Without
// overlap the image is written here and `previous` left alone.
bool export_element(const tagBatchTarget& target, const char* time, int level, int element, bool* previous) {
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
    if (target.export_image_later) {
      std::function<bool()> wait = target.export_image_later(output);
      if (previous) *previous = finish_pending();
      if (wait) {
        pending.push_back({std::move(wait), output});
        target.clear();
        return true;
      }
    } else {
      written = target.export_image(output);
    }
  }
  if (previous) *previous = finish_pending() && *previous;
  // A missing image directory, a full disk: the run goes on with the next
  // image, and the log says which one is missing.
  if (!written) log_line(true, "tvued: fail to export to file %s.\n", output);
  target.clear();
  return written;
}

}  // namespace

bool export_one_element(const tagBatchTarget& target, const char* time, int level, int element) {
  bool previous = true;
  const bool made = export_element(target, time, level, element, &previous);
  return finish_pending() && made && previous;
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
      finish_pending();
      log_line(true, "tvued: run stopped before the export of every chart.\n");
      return false;
    }
    bool previous = true;
    all = export_element(target, time, c.level, c.element, &previous) && all;
    all = previous && all;
  }
  return finish_pending() && all;
}

int tvue_daemon(const tagBatchTarget& target, const char* config, const batch_clock& clock) {
  log_failed = false;
  if (read_config(config) != 0) {
    std::fputs("tvued: read error for configuration file.\n", stderr);
    return 1;
  }
  fp_log = log_filename[0] ? open_log_file(log_filename) : nullptr;
  if (!fp_log) {
    std::fprintf(stderr, "tvued: fail to open log file %s: %s.\n", log_filename,
                 log_filename[0] ? log_open_error(log_filename, errno) : "no log_file in the configuration");
    return 1;
  }
  // Without its folders the run would only write charts of the map alone,
  // or none, named after the root directory.
  const bool input_ok = usable_folder("oa_combine_dir", oa_combine_dir, true);
  bool usable = usable_folder("oa_output_image_dir", oa_image_out_dir, false) && input_ok;
  // Nor would it give charts without the base map and the font: bare lines
  // on white, which a script would take for the analysis.
  if (usable && target.cannot_draw) {
    const std::string why = target.cannot_draw();
    if (!why.empty()) {
      log_line(true, "tvued: %s\n", why.c_str());
      usable = false;
    }
  }
  // The charts are named after the analysis time of the local time: under
  // a zone taken for UTC they would replace the charts of another time.
  if (usable) {
    const std::string zone = unknown_time_zone();
    if (!zone.empty()) {
      log_line(true,
               "tvued: the time zone TZ=%s is not known on this system: the local time that names the "
               "charts cannot be told.\n",
               zone.c_str());
      usable = false;
    }
  }
  if (!usable) {
    std::fclose(fp_log);
    fp_log = nullptr;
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
