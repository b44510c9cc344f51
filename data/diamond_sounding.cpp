#include "data/diamond_sounding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/atomic_file.h"
#include "data/c_locale.h"
#include "data/text_fields.h"
#include "data/text_scanner.h"

namespace {

bool read_level(mTextScanner& sc, tag_tlogp_observe& o) {
  return sc.next_int(o.pressure) && sc.next_int(o.height) && sc.next_int(o.temperature) &&
         sc.next_int(o.dewPoint) && sc.next_int(o.windDirection) && sc.next_int(o.windSpeed);
}

}  // namespace

int read_data_tlogp(const char* path, tag_tavrix_data5& soundings, tagReadStatus* status) {
  mTextScanner sc;
  if (!sc.load_file(path)) {
    read_open_failure(status, errno, "Fail to open file %s.\n", path);
    return -1;
  }
  std::string word, desc;
  int type = 0;
  if (!sc.next_token(word) || !sc.next_int(type) || !sc.next_token(desc) || word != "diamond" || type != 5) {
    if (word == "diamond" && !sc.failure().empty()) read_reason(status, "%s", sc.failure().c_str());
    read_failure(status, "Invalid file header.\n");
    return -1;
  }
  const auto stopped = [&] {
    read_reason(status, "%s", sc.failure().c_str());
    return -1;
  };
  if (!sc.next_int(soundings.year) || !sc.next_int(soundings.month) || !sc.next_int(soundings.day) ||
      !sc.next_int(soundings.hour) || !sc.next_int(soundings.count))
    return stopped();
  store_text(soundings.desc, desc);
  if (soundings.year <= 99) soundings.year += 2000;
  soundings.stations.clear();
  if (soundings.count < 1) {
    soundings.count = 0;
    return 0;
  }

  for (int k = 0; k < soundings.count; ++k) {
    tag_tlogp_station st;
    int values = 0;
    if (!sc.next_int(st.id) || !sc.next_float(st.lon) || !sc.next_float(st.lat) ||
        !sc.next_float(st.elevation) || !sc.next_int(values)) {
      if (!soundings.stations.empty()) break;  // the end of the data
      read_reason(status, "station 1: %s", sc.failure().c_str());
      return -1;
    }
    // Six values a level; a remainder is left unread and starts the next line.
    const int nlevels = values / 6 > 0 ? values / 6 : 0;
    // Levels are read one by one, never reserved from the count, so a file
    // that announces more than it holds cannot make the reader allocate it.
    for (int l = 0; l < nlevels; ++l) {
      tag_tlogp_observe o;
      if (!read_level(sc, o)) {
        read_reason(status, "station %d, level %d of %d: %s", k + 1, l + 1, nlevels, sc.failure().c_str());
        return -1;
      }
      st.levels.push_back(o);
    }
    st.nlevels = static_cast<int>(st.levels.size());
    soundings.stations.push_back(std::move(st));
  }
  soundings.count = static_cast<int>(soundings.stations.size());
  return 0;
}

int write_data_tlogp(const char* path, const tag_tavrix_data5& soundings) {
  mAtomicFile file;
  if (!file.open(path)) {
    std::fprintf(stderr, "Fail to open file %s.\n", path);
    return -1;
  }
  mCLocaleScope c_locale;
  FILE* f = file.file();
  bool ok = std::fprintf(f, "diamond 5 %s\n", desc_token(soundings.desc).c_str()) > 0;
  ok = ok && std::fprintf(f, "%d %d %d %d %d\n", soundings.year, soundings.month, soundings.day, soundings.hour,
                          static_cast<int>(soundings.stations.size())) > 0;
  for (const tag_tlogp_station& st : soundings.stations) {
    if (!ok) break;
    const size_t n = st.levels.size();
    ok = std::fprintf(f, "%6d %6.2f %6.2f %6.0f %zu\n", st.id, double(st.lon), double(st.lat),
                      double(st.elevation), 6 * n) > 0;
    for (size_t l = 0; ok && l < n; ++l) {
      const tag_tlogp_observe& o = st.levels[l];
      const int values[] = {o.pressure, o.height, o.temperature, o.dewPoint, o.windDirection, o.windSpeed};
      for (int v = 0; ok && v < 6; ++v) {
        // "%6d" with nothing between the columns; a value that fills its
        // column gets a blank before it unless it starts the line: it would
        // run into the value before it.
        char t[16];
        std::snprintf(t, sizeof t, "%6d", values[v]);
        const bool starts_line = l % 2 == 0 && v == 0;
        ok = std::fprintf(f, t[0] != ' ' && !starts_line ? " %s" : "%s", t) > 0;
      }
      if (ok && (l % 2 == 1 || l + 1 == n)) ok = std::fputc('\n', f) != EOF;
    }
  }
  if (!ok) return -1;  // the temporary goes with `file`
  return file.commit() ? 0 : -1;
}

int read_datatype5(const char* path, tag_tavrix_data5& soundings, tagReadStatus* status) {
  return read_data_tlogp(path, soundings, status);
}

int write_datatype5(const char* path, const tag_tavrix_data5& soundings) {
  return write_data_tlogp(path, soundings);
}
