#pragma once
// Conversion of one GRIB2 field into a diamond type-4 grid file, through our
// own GRIB2 reader and type-4 writer. Shared by the grib_to_diamond4 program
// and its tests.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/diamond_grid.h"
#include "data/grib2_reader.h"
#include "data/time_util.h"
#include "data/universal_model.h"

namespace grib_to_diamond4 {

// A field is chosen by element and level: the element by its short name
// (HGT, TMP, PRMSL, ...) or its id, the level as "500" (an isobaric level in
// hPa) or "TYPE:LEVEL" (a fixed-surface type of the reader's level table and
// its level, "101:0" for mean sea level). The first time of the element is
// taken.
struct field_choice {
  char element[32] = {};
  int levelType = 100;
  int level = 0;
};

inline bool parse_int(const char* text, int* value) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (errno || *end || v < -2147483647L || v > 2147483647L) return false;
  *value = static_cast<int>(v);
  return true;
}

// False, with a message on standard error, when the texts are not of the
// forms above.
inline bool parse_choice(const char* element, const char* level, field_choice& choice) {
  if (!element || !*element || std::strlen(element) >= sizeof choice.element) {
    std::fprintf(stderr, "grib_to_diamond4: bad element name \"%s\".\n", element ? element : "");
    return false;
  }
  std::snprintf(choice.element, sizeof choice.element, "%s", element);
  const char* colon = level ? std::strchr(level, ':') : nullptr;
  bool ok;
  if (colon) {
    char type[32];
    const size_t n = static_cast<size_t>(colon - level);
    ok = n < sizeof type;
    if (ok) {
      std::memcpy(type, level, n);
      type[n] = 0;
      ok = parse_int(type, &choice.levelType) && parse_int(colon + 1, &choice.level);
    }
  } else {
    choice.levelType = 100;
    ok = parse_int(level, &choice.level);
  }
  if (!ok) std::fprintf(stderr, "grib_to_diamond4: bad level \"%s\" (a number, or TYPE:LEVEL).\n", level ? level : "");
  return ok;
}

inline const tagUniversalModelElement* find_element(const UniversalModel& model, const field_choice& choice) {
  int id = -1;
  const bool numeric = parse_int(choice.element, &id);
  for (const auto& e : model.elements) {
    if (e.levelType != choice.levelType) continue;
    if (numeric ? e.id == id : std::strcmp(e.name, choice.element) == 0) return &e;
  }
  return nullptr;
}

// Reads the chosen field of a GRIB2 file into `grid` (values loaded) and
// gives the element's short name. 0 on success; 1 with a message on
// standard error otherwise.
inline int read_field(const char* input, const field_choice& choice, tavrix_data4& grid, std::string& name) {
  UniversalModel model;
  if (read_grib2(input, model, true) != 0) {
    std::fprintf(stderr, "grib_to_diamond4: cannot read GRIB2 file %s.\n", input);
    return 1;
  }
  const tagUniversalModelElement* e = find_element(model, choice);
  if (!e || e->times.empty()) {
    std::fprintf(stderr, "grib_to_diamond4: %s has no element %s on level type %d.\n", input, choice.element,
                 choice.levelType);
    return 1;
  }
  const tagUniversalModelTemporalData& t = e->times[0];
  for (size_t k = 0; k < t.levels.size() && k < t.grids.size(); ++k) {
    if (t.levels[k] != choice.level) continue;
    tavrix_data4 copy = t.grids[k];
    if (read_grib2_direct(input, &copy) != 0 || !copy.grid || !copy.grid->array) {
      std::fprintf(stderr, "grib_to_diamond4: cannot decode %s at level %d of %s.\n", choice.element,
                   choice.level, input);
      return 1;
    }
    grid = copy;
    name = e->name;
    return 0;
  }
  std::fprintf(stderr, "grib_to_diamond4: %s has no level %d of element %s.\n", input, choice.level,
               choice.element);
  return 1;
}

// The description the file is written with, which the program shows as the
// layer's name and the chart's title: level, element and valid time, with
// the forecast hours of the run, as one token, for example
// 500hPa_HGT_valid_2011-01-15_12UTC_(+120h). Levels of type 100 are in hPa,
// mean sea level (type 101) is MSL, others are written TYPE:LEVEL.
inline void chart_description(const tavrix_data4& grid, const field_choice& choice,
                              const std::string& element, char* out, size_t size) {
  char level[32];
  if (choice.levelType == 100)
    std::snprintf(level, sizeof level, "%dhPa", choice.level);
  else if (choice.levelType == 101)
    std::snprintf(level, sizeof level, "MSL");
  else
    std::snprintf(level, sizeof level, "%d:%d", choice.levelType, choice.level);
  int y = grid.year, mo = grid.month, d = grid.day, h = grid.hour, mi = 0, s = 0;
  if (grid.aging > 0) timeadd(&y, &mo, &d, &h, &mi, &s, static_cast<unsigned>(grid.aging), TIME_UNIT_HOUR);
  std::snprintf(out, size, "%s_%s_valid_%04d-%02d-%02d_%02dUTC_(+%dh)", level, element.c_str(), y, mo, d, h,
                grid.aging);
}

// The whole conversion: 0 on success, 1 on any failure (reported).
inline int convert(const char* input, const char* element, const char* level, const char* output) {
  field_choice choice;
  if (!parse_choice(element, level, choice)) return 1;
  tavrix_data4 grid;
  std::string name;
  if (read_field(input, choice, grid, name) != 0) return 1;
  chart_description(grid, choice, name, grid.desc, sizeof grid.desc);
  if (write_datatype4(output, grid) != 0) {
    std::fprintf(stderr, "grib_to_diamond4: cannot write %s.\n", output);
    return 1;
  }
  return 0;
}

}  // namespace grib_to_diamond4
