/*
 * Reads L-band radiosonde text files into soundings and turns these into a type-5 record that can
 * be saved beside the source. read_lbandsoundings finds the layout by trying the first record,
 * rewinds, then reads key and element blocks in pairs and joins consecutive records of one
 * station. The block readers share the Fields class, which takes one line at a time, checks its
 * word count and hands out the words in order. A thread-local flag tells the main loop whether the
 * data ended or a line was bad. Conversion depends on the mode the reader stored, since the
 * elements are an untagged union.
 */
#include "data/lband_sounding.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "data/data_file.h"
#include "data/text_scanner.h"

namespace {

// Descriptions of the converted records end in one of these (GBK): "L-band
// sounding observation, second data" and "..., minute data".
constexpr char kSecondMark[] = "--L\xb2\xa8\xb6\xce\xcc\xbd\xbf\xd5\xb9\xdb\xb2\xe2\xc3\xeb\xca\xfd\xbe\xdd";
constexpr char kMinuteMark[] = "--L\xb2\xa8\xb6\xce\xcc\xbd\xbf\xd5\xb9\xdb\xb2\xe2\xb7\xd6\xca\xfd\xbe\xdd";
// GBK year, month, day and hour characters.
constexpr const char* kTimeUnits[4] = {"\xc4\xea", "\xd4\xc2", "\xc8\xd5", "\xca\xb1"};

// Set by each line read: true when the file had no further line. It tells a
// block cut off by the end of the file from one that does not parse.
thread_local bool t_out_of_lines = false;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next line, or the first size - 1 bytes of a longer one, as fgets
// gives it. False at the end of the file, and for a NUL byte, which no text
// line holds: a binary file is refused at its first bytes, not read through.
bool next_piece(FILE* file, char* buf, size_t size) {
  size_t n = 0;
  int c = 0;
  while (n + 1 < size && (c = std::getc(file)) != EOF) {
    // Leaves t_out_of_lines false, so the caller treats a NUL byte as a line that does not parse,
    // not as the end of the data.
    if (c == '\0') return false;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  // Bytes read before the end of the file still count as a line, so a last line without a line end
  // is accepted; only an empty read raises the flag.
  if (n == 0) {
    t_out_of_lines = true;
    return false;
  }
  return true;
}

// The words of one line, taken out in order by the block readers.
class Fields {
 public:
  // Reads the next line that is not blank; false at the end of the file or
  // when the line does not hold exactly `count` words.
  bool read(FILE* file, size_t count) {
    char buf[256];
    // Cleared for each read so that the flag describes the latest one: it stays false when the
    // line was found but its word count is wrong.
    t_out_of_lines = false;
    do {
      if (!next_piece(file, buf, sizeof buf)) return false;
    } while (is_blankline(buf));
    line_.assign(buf);
    words_.clear();
    next_ = 0;
    ok_ = true;
    const std::string_view s(line_);
    for (size_t p = 0; p < s.size();) {
      while (p < s.size() && is_blank(s[p])) ++p;
      const size_t start = p;
      while (p < s.size() && !is_blank(s[p])) ++p;
      // Blanks at the end of the line leave start at the end of the text, and without this test
      // they would add an empty word and spoil the count.
      if (p > start) words_.push_back(s.substr(start, p - start));
    }
    return words_.size() == count;
  }

  template <size_t N>
  void word(char (&field)[N]) {
    std::memset(field, 0, N);
    const std::string_view w = take();
    // The field was zeroed first and at most N - 1 bytes are copied, so it stays zero-terminated:
    // a six-character word in a char[5] keeps its first four.
    std::memcpy(field, w.data(), w.size() < N ? w.size() : N - 1);
  }
  void number(float& value) {
    if (!scan_float(take(), value)) ok_ = false;
  }
  // Integer fields are written as reals in some files: the whole part is kept.
  void number(int& value) {
    float f = 0;
    number(f);
    // Written as a negated range test so that NaN is refused too, before a conversion to int that
    // would be undefined. Within the range the fraction is dropped: 12.7 gives 12 and -0.5 gives
    // 0.
    if (!(f > -2147483648.0f && f < 2147483648.0f)) {
      ok_ = false;
      return;
    }
    value = static_cast<int>(f);
  }
  void number(unsigned char& value) {
    int v = 0;
    number(v);
    // Values outside 0 to 255 are not refused but reduced modulo 256, so 257 is stored as 1.
    value = static_cast<unsigned char>(v);
  }
  template <typename T, size_t N>
  void numbers(T (&values)[N]) {
    for (T& v : values) number(v);
  }
  // A failure sticks through all later fields of the line but is cleared by the next read, so
  // callers have to test ok() before they read again.
  bool ok() const { return ok_; }

 private:
  std::string_view take() {
    if (next_ >= words_.size()) {
      ok_ = false;
      return {};
    }
    return words_[next_++];
  }

  // The words are views into this string: read() replaces the text first and then rebuilds them,
  // and changing or moving the string by itself would leave them dangling.
  std::string line_;
  std::vector<std::string_view> words_;
  size_t next_ = 0;
  bool ok_ = true;
};

int to_level_value(float v) {
  // Missing, NaN and values beyond int all become 9999, the missing mark of the type-5 levels.
  // Other values are cut towards zero: -3.9 gives -3.
  if (v == LBAND_MISSING || !(v > -2147483648.0f && v < 2147483648.0f)) return 9999;
  return static_cast<int>(v);
}

// A height of the file (metres) as the type-5 levels hold heights
// (decametres), truncated as the other values are.
int height_value(float metres) {
  // Tested before the division, because 999999 / 10 no longer equals the missing mark and would
  // pass as a height of 99999. A real height of 5880 m gives 588.
  if (metres == LBAND_MISSING) return 9999;
  return to_level_value(metres / 10.0f);
}

int dew_point(float humidity, float temperature) {
  const double td = convert_t2td(humidity, temperature);
  return td == 9999 ? 9999 : to_level_value(static_cast<float>(td));
}

bool same_station(const LBandSoundingsKey& a, const LBandSoundingsKey& b) {
  return a.station == b.station;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the file at `path` is a type-5 copy made from an L-band file.
bool is_lband_copy(const std::string& path) {
  // A file that cannot be opened or has no first line counts as no copy, which makes
  // write_lbandsoundings_copy leave it alone.
  FILE* f = open_data_file(path.c_str(), "rb");
  if (!f) return false;
  char buf[256] = {};
  const bool got = std::fgets(buf, sizeof buf, f) != nullptr;
  std::fclose(f);
  if (!got) return false;
  std::string_view line(buf);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  if (line.substr(0, 10) != "diamond 5 ") return false;
  return ends_with(line, kSecondMark) || ends_with(line, kMinuteMark);
}

}  // namespace

bool is_blankline(const char* line) {
  for (const char* p = line; *p; ++p)
    if (!is_blank(*p)) return false;
  return true;
}

// Reads 13 lines. Each read() count equals the number of fields taken from that line, so a field
// added or dropped here needs its count changed as well; otherwise take() runs out of words or
// leaves one unread.
int read_lbandsoundings_datakey(FILE* file, LBandSoundingsKey& key) {
  Fields l;
  if (!l.read(file, 2)) return -1;
  l.word(key.word1_1), l.word(key.word1_2);
  if (!l.ok() || !l.read(file, 7)) return -1;
  l.word(key.word2_1), l.word(key.word2_2), l.word(key.year), l.word(key.month), l.word(key.day), l.word(key.hour);
  l.word(key.word2_7);
  if (!l.ok() || !l.read(file, 3)) return -1;
  l.word(key.word3_1), l.word(key.word3_2), l.word(key.word3_3);
  if (!l.ok() || !l.read(file, 2)) return -1;
  l.word(key.word4_1), l.word(key.word4_2);
  if (!l.ok() || !l.read(file, 5)) return -1;
  l.word(key.word5), l.number(key.ival5), l.number(key.station), l.number(key.latitude), l.number(key.longitude);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.number(key.elevation), l.numbers(key.ival6), l.number(key.fval6);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.number(key.fval7a), l.number(key.ival7), l.numbers(key.fval7);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.numbers(key.fval8);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.numbers(key.fval9), l.numbers(key.ival9);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.number(key.ival10), l.numbers(key.fval10);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.numbers(key.fval11), l.numbers(key.ival11);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.numbers(key.ival12);
  if (!l.ok() || !l.read(file, 5)) return -1;
  l.numbers(key.fval13), l.numbers(key.ival13);
  return l.ok() ? 0 : -1;
}

// Four lines of 4, 6, 6 and 12 words. The third line separates the layouts: it has 6 words here
// and 12 in a minute block, so trying this reader on a minute file fails there.
int read_lbandsoundings_second_element(FILE* file, LBandSoundingsSecondElement& e) {
  Fields l;
  if (!l.read(file, 4)) return -1;
  l.word(e.word1_1), l.word(e.word1_2), l.word(e.word1_3), l.word(e.word1_4);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.word(e.word2), l.number(e.ival2), l.number(e.temperature), l.number(e.pressure), l.number(e.humidity);
  l.number(e.fval2);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.numbers(e.fval3), l.number(e.windDirection), l.number(e.windSpeed);
  if (!l.ok() || !l.read(file, 12)) return -1;
  l.number(e.height), l.numbers(e.bytes4);
  return l.ok() ? 0 : -1;
}

// Three lines of 4, 6 and 12 words; the wind direction closes the second line and the wind speed
// opens the third.
int read_lbandsoundings_minute_element(FILE* file, LBandSoundingsMinuteElement& e) {
  Fields l;
  if (!l.read(file, 4)) return -1;
  l.word(e.word1_1), l.word(e.word1_2), l.word(e.word1_3), l.word(e.word1_4);
  if (!l.ok() || !l.read(file, 6)) return -1;
  l.word(e.word2), l.number(e.ival2), l.number(e.temperature), l.number(e.pressure), l.number(e.humidity);
  l.number(e.windDirection);
  if (!l.ok() || !l.read(file, 12)) return -1;
  l.number(e.windSpeed), l.number(e.height), l.numbers(e.fval3), l.numbers(e.bytes3);
  return l.ok() ? 0 : -1;
}

int read_lbandsoundings(const char* path, LBandSoundings& soundings, tagReadStatus* status) {
  FILE* f = open_data_file(path, "r");
  if (!f) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  soundings.mode = 0;
  LBandSoundingsKey key{};
  LBandSoundingsElement element{};
  if (read_lbandsoundings_datakey(f, key) != 0) {
    read_reason(status, "its first lines are no L-band sounding key block");
    std::fclose(f);
    return -1;
  }
  if (read_lbandsoundings_second_element(f, element.second) == 0) {
    soundings.mode = 1;
  } else {
    // The failed attempt has already consumed lines, so the minute layout is tried from the start
    // of the file, key block included.
    std::rewind(f);
    if (read_lbandsoundings_datakey(f, key) == 0 && read_lbandsoundings_minute_element(f, element.minute) == 0)
      soundings.mode = 2;
  }
  if (soundings.mode == 0) {
    read_reason(status, "its first key block is followed by no L-band element block");
    std::fclose(f);
    return -1;
  }
  read_recognised(status);

  // The first record was read only to find the layout; the loop below reads it again as data.
  std::rewind(f);
  LBandSoundingsRecord current;
  bool open = false;
  int rc = 0;
  for (int records = 0;; ++records) {
    key = LBandSoundingsKey{};
    element = LBandSoundingsElement{};
    const bool read = read_lbandsoundings_datakey(f, key) == 0 &&
                      (soundings.mode == 1 ? read_lbandsoundings_second_element(f, element.second)
                                           : read_lbandsoundings_minute_element(f, element.minute)) == 0;
    if (!read) {
      // A block cut off by the end of the file ends the data; a line that
      // does not parse is a failure, even the last one.
      if (!t_out_of_lines || std::ferror(f)) {
        rc = -1;
        read_reason(status, "record %d does not read as a key and element block", records + 1);
      }
      break;
    }
    // Only neighbouring records are joined: stations 1, 1, 2, 1 give three soundings. The stored
    // key is replaced each time, so it ends up as that of the sounding's last record.
    if (open && same_station(current.key, key)) {
      current.key = key;
      current.elements.push_back(element);
    } else {
      if (open) soundings.soundings.push_back(std::move(current));
      current = LBandSoundingsRecord{key, {element}};
      open = true;
    }
  }
  // After a failure the sounding in progress is dropped, while those completed before it stay in
  // the list.
  if (rc == 0 && open) soundings.soundings.push_back(std::move(current));
  std::fclose(f);
  return rc;
}

double convert_t2td(double humidity, double temperature) {
  if (humidity == LBAND_MISSING || temperature == LBAND_MISSING) return 9999;
  // Adding the logarithm of the humidity fraction to the saturation exponent gives the exponent of
  // the actual vapour pressure, which the next line solves for temperature. With 50 % and 20
  // degrees, e = -0.301 + 0.583 = 0.282 and td is about 9.3; at 100 % the logarithm is 0 and td
  // equals the temperature.
  const double e = std::log10(humidity * 0.01) + 7.5 * temperature / (temperature + 237.3);
  const double td = 237.3 * e / (7.5 - e);
  // A humidity of 0 gives an infinite logarithm and a negative one gives NaN; both leave td not
  // finite.
  return std::isfinite(td) ? td : 9999;
}

int convert_lbandsoundings2data5(const LBandSoundings& soundings, tag_tavrix_data5& data5) {
  // Checked before front() is called and before data5 is touched, so a refused call leaves the
  // record as it was.
  if (soundings.soundings.empty() || (soundings.mode != 1 && soundings.mode != 2)) return -1;
  const LBandSoundingsKey& first = soundings.soundings.front().key;
  const char* words[4] = {first.year, first.month, first.day, first.hour};
  std::string desc;
  for (int k = 0; k < 4; ++k) desc.append(words[k]).append(kTimeUnits[k]);
  // The mark has to stay at the end of the description, because is_lband_copy recognises an
  // earlier copy by it.
  desc.append(soundings.mode == 1 ? kSecondMark : kMinuteMark);
  std::memset(data5.desc, 0, sizeof data5.desc);
  std::memcpy(data5.desc, desc.data(), std::min(desc.size(), sizeof data5.desc - 1));
  int* times[4] = {&data5.year, &data5.month, &data5.day, &data5.hour};
  // Base 10 is given explicitly so that words such as "08" are not taken as octal.
  for (int k = 0; k < 4; ++k) *times[k] = static_cast<int>(std::strtol(words[k], nullptr, 10));

  data5.stations.clear();
  for (const LBandSoundingsRecord& r : soundings.soundings) {
    tag_tlogp_station st;
    st.id = r.key.station;
    st.lon = r.key.longitude;
    st.lat = r.key.latitude;
    st.elevation = r.key.elevation;
    // Each element becomes one level in file order, and the mode decides which union member is
    // read.
    for (const LBandSoundingsElement& e : r.elements) {
      tag_tlogp_observe o;
      if (soundings.mode == 1) {
        const LBandSoundingsSecondElement& s = e.second;
        o = {to_level_value(s.pressure), height_value(s.height), to_level_value(s.temperature),
             dew_point(s.humidity, s.temperature), to_level_value(s.windDirection), to_level_value(s.windSpeed)};
      } else {
        const LBandSoundingsMinuteElement& m = e.minute;
        o = {to_level_value(m.pressure), height_value(m.height), to_level_value(m.temperature),
             dew_point(m.humidity, m.temperature), to_level_value(m.windDirection), to_level_value(m.windSpeed)};
      }
      st.levels.push_back(o);
    }
    st.nlevels = static_cast<int>(st.levels.size());
    data5.stations.push_back(std::move(st));
  }
  data5.count = static_cast<int>(data5.stations.size());
  return 0;
}

int write_lbandsoundings_copy(const char* lband_path, const tag_tavrix_data5& data5) {
  const std::string target = std::string(lband_path) + ".txt";
  struct stat st;
  // lstat does not follow symbolic links, so a link at the target is no regular file and is
  // refused whatever it points to.
  if (::lstat(target.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && is_lband_copy(target))) {
    std::fprintf(stderr, "File %s exists and is not a converted sounding file; it is left unchanged.\n",
                 target.c_str());
    return -1;
  }
  return write_datatype5(target.c_str(), data5);
}
