/*
 * Holds gridded model fields as a tree: elements, keyed by id and level type, each with a list of
 * times, each time with levels and grids in parallel lists. AddGridField grows the tree one grid
 * at a time, and AddDerivedGridField then adds entries without data for quantities whose inputs
 * are all present. FindCommonIndexBitCounts measures the result and picks how element, level type,
 * time and level positions are packed into one int. It has to run after the tree is filled and
 * before packed indexes are made, because packing and unpacking both read the layout it sets. The
 * lookups reach a grid by packed index, by positions or by calendar time and level value.
 */
#include "data/universal_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/time_util.h"

// Rows are found by code, so their order does not matter, but codes must stay unique because the
// first match wins. The size is spelled out: with fewer than 16 rows the remainder would be
// zero-filled and match a lookup of code 0.
const tagLevelCodec levelCodecTable[16] = {
    {1, "Surface", "Unitless"},
    {2, "CloudBaseLevel", "Unitless"},
    {3, "CloudTopLevel", "Unitless"},
    {4, "0DegIsothermLevel", "Unitless"},
    {6, "MaxWindLevel", "Unitless"},
    {7, "TropopauseLevel", "Unitless"},
    {100, "Isobaric", "hPa"},
    {102, "MeanSeaLevel", "Unitless"},
    {103, "MetersAboveMSL", "meters"},
    {105, "MetersHeight", "meters"},
    {107, "SigmaLevel", "1e-4 sigma"},
    {108, "LayerBetweenTwoSigmaLevels", "0.01 sigma"},
    {112, "LayerBetweenTwoDepths", "cm"},
    {113, "IsentropicLevel", "K"},
    {117, "PVsurface", "PV unit"},
    {200, "EntireAtmosphere", "Unitless"},
};

// Returns a pointer into the static table, or null for an unlisted code; AddDerivedGridField then
// falls back to the texts of its template element.
const tagLevelCodec* find_level_codec(int code) {
  for (const auto& row : levelCodecTable)
    if (row.code == code) return &row;
  return nullptr;
}

// Each row reads: id, name, long name, level type of the inputs, input count, input ids, level
// type of the result, level count, levels. Row 28, for example, needs elements 2, 5 and 6 on level
// type 100 and yields type 113 with the four levels 300, 315, 330 and 350. A count of 0 goes with
// an unchanged level type and means the levels of the template input are kept. Whenever the two
// level types differ, the row must list its levels, and the counts must match the lists, since
// they bound the reads.
const tagUMDerivedElement umDerivedElements[21] = {
    {32, "TTD", "Temperature-Dew Difference", 100, 2, {2, 4}, 100, 0, {}},
    {33, "TDIFF850_500", "Temperature Difference between 850hPa and 500hPa", 100, 1, {2}, 200, 1, {850}},
    {34, "TDIFF700_500", "Temperature Difference between 700hPa and 500hPa", 100, 1, {2}, 200, 1, {700}},
    {13, "SPECHUMID", "Specific humidity", 100, 2, {14, 2}, 100, 0, {}},
    {20, "POT", "Potential temperature", 100, 1, {2}, 100, 0, {}},
    {22, "POTSE", "Pseudo-equivalent potential temperature", 100, 1, {2}, 100, 0, {}},
    {8, "ISOTACH", "Isotachs", 100, 2, {5, 6}, 100, 0, {}},
    {11, "WIND", "Wind", 100, 2, {5, 6}, 100, 0, {}},
    {15, "TADV", "Temperature advective", 100, 3, {2, 5, 6}, 100, 0, {}},
    {16, "DIV", "Divergence", 100, 2, {5, 6}, 100, 0, {}},
    {17, "VOR", "Relative Vorticity", 100, 2, {5, 6}, 100, 0, {}},
    {18, "ABSVOR", "Absolute Vorticity", 100, 2, {5, 6}, 100, 0, {}},
    {19, "VORADV", "Vorticity advective", 100, 2, {5, 6}, 100, 0, {}},
    {24, "QFLUX", "Water-vapor flux", 100, 4, {2, 5, 6, 14}, 100, 0, {}},
    {25, "QFLUXDIV", "Divergence of water-vapor flux", 100, 4, {2, 5, 6, 14}, 100, 0, {}},
    {27, "PV", "Potential Vorticity", 100, 3, {2, 5, 6}, 100, 0, {}},
    {28, "IPV", "Isentroic Potential Vorticity", 100, 3, {2, 5, 6}, 113, 4, {300, 315, 330, 350}},
    {29, "HGTATPV", "Geopotential height at PV surface", 100, 4, {1, 2, 5, 6}, 117, 2, {1500, 2000}},
    {35, "PVAR", "Pressure variation", 1, 1, {0}, 1, 0, {}},
    {36, "HVAV", "Geopotential height variation", 100, 1, {1}, 100, 0, {}},
    {37, "TVAR", "Temperature variation", 100, 1, {2}, 100, 0, {}},
};

// The sign picks the function because timeadd and timesub take an unsigned count. Seconds are
// passed as a local zero, which a shift by whole hours leaves alone.
void um_shift_hours(int* year, int* month, int* day, int* hour, int* minute, long hours) {
  int second = 0;
  if (hours > 0)
    timeadd(year, month, day, hour, minute, &second, static_cast<unsigned>(hours), TIME_UNIT_HOUR);
  else if (hours < 0)
    timesub(year, month, day, hour, minute, &second, static_cast<unsigned>(-hours), TIME_UNIT_HOUR);
}

// Width counts the terminating NUL, so at most width - 1 bytes of text are kept: width 4 turns
// "TDIFF" into "TDI". Null text gives an empty field, and a width of 0 writes nothing.
void um_copy_text(char* field, size_t width, const char* text) {
  if (!width) return;
  if (!text) text = "";
  const size_t n = std::min(std::strlen(text), width - 1);
  std::memcpy(field, text, n);
  field[n] = 0;
}

// Pads single digits with a zero: 7 becomes "07" and 12 stays "12".
void um_append_2d(std::string& text, int value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, value > 9 ? "%2d" : "0%1d", value);
  text += digits;
}

// Builds the whole text in a string first, so a long centre name is cut only by the final copy
// into the field. The non-ASCII words are written as byte escapes, which keeps their bytes
// independent of the encoding of the source file.
void um_model_description(char* field, size_t width, int year, int month, int day, int hour, int minute,
                          const char* centre) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%4d", year);
  std::string desc = digits;
  desc += "\xC4\xEA";  // year
  um_append_2d(desc, month);
  desc += "\xD4\xC2";  // month
  um_append_2d(desc, day);
  desc += "\xC8\xD5";  // day
  um_append_2d(desc, hour);
  desc += "\xCA\xB1";  // hour
  um_append_2d(desc, minute);
  desc += "\xB7\xD6";  // minute
  desc += centre ? centre : "";
  desc += "\xC4\xA3\xCA\xBD\xCA\xFD\xBE\xDD";  // model data
  um_copy_text(field, width, desc.c_str());
}

namespace {

// Mask of a field n bits wide.
unsigned field_mask(int n) { return n >= 32 ? 0xffffffffu : (1u << n) - 1u; }

// Smallest width from 1 to 16 whose mask holds `count`; 0 when none does.
int width_for(long count) {
  // A count of 200 gives 8, since 127 is too small and 255 is enough. A count of 0 gives 1, so a
  // field is never zero bits wide.
  for (int n = 1; n <= 16; ++n)
    if (static_cast<long>(field_mask(n)) >= count) return n;
  return 0;
}

// Seconds are fixed at 0 because the stored times go down to the minute only; the result is 1, 0
// or -1 as from timecmp.
int cmp_time(int y1, int m1, int d1, int h1, int mi1, int y2, int m2, int d2, int h2, int mi2) {
  return timecmp(y1, m1, d1, h1, mi1, 0, y2, m2, d2, h2, mi2, 0);
}

bool same_time(const tagUniversalModelTemporalData& e, int year, int month, int day, int hour, int minute) {
  return e.year == year && e.month == month && e.day == day && e.hour == hour && e.minute == minute;
}

}  // namespace

// Packs, from the high bits down, element id, level type, time position and level position. Values
// too large for their field are masked, not reported, so FindCommonIndexBitCounts must have chosen
// a layout that fits.
int UniversalModel::MakeCommonIndex(int id, int lt, int t, int k) const {
  if (!dynamicLayout) {
    // The fixed layout uses 9, 8, 7 and 7 bits, 31 in all, which leaves the sign bit clear. Id 2,
    // level type 100, time 3 and level 5 give 8388608 + 1638400 + 384 + 5 = 10027397.
    return static_cast<int>(((static_cast<unsigned>(id) & 0x1ffu) << 22) | ((static_cast<unsigned>(lt) & 0xffu) << 14) |
                            ((static_cast<unsigned>(t) & 0x7fu) << 7) | (static_cast<unsigned>(k) & 0x7fu));
  }
  // Same field order as the fixed layout, built from the low end upward with the measured widths.
  unsigned ci = static_cast<unsigned>(k) & field_mask(levelBits);
  int shift = levelBits;
  ci |= (static_cast<unsigned>(t) & field_mask(timeBits)) << shift;
  shift += timeBits;
  ci |= (static_cast<unsigned>(lt) & field_mask(levelTypeBits)) << shift;
  shift += levelTypeBits;
  ci |= (static_cast<unsigned>(id) & field_mask(elementBits)) << shift;
  // Clears the sign bit, so an index is never negative and cannot be confused with the -1 that the
  // searches return.
  return static_cast<int>(ci & 0x7fffffffu);
}

// Exact inverse of MakeCommonIndex, and it must change together with it. It uses the layout in
// force now, so an index made under another layout decodes to different positions.
void UniversalModel::InterpretCommonIndex(int ci, int& id, int& lt, int& t, int& k) const {
  const unsigned u = static_cast<unsigned>(ci);
  if (!dynamicLayout) {
    id = static_cast<int>((u >> 22) & 0x1ffu);
    lt = static_cast<int>((u >> 14) & 0xffu);
    t = static_cast<int>((u >> 7) & 0x7fu);
    k = static_cast<int>(u & 0x7fu);
    return;
  }
  int shift = 0;
  k = static_cast<int>((u >> shift) & field_mask(levelBits));
  shift += levelBits;
  t = static_cast<int>((u >> shift) & field_mask(timeBits));
  shift += timeBits;
  lt = static_cast<int>((u >> shift) & field_mask(levelTypeBits));
  shift += levelTypeBits;
  // Shifting a 32-bit value by 32 or more is undefined in C++, hence the guard.
  id = shift >= 32 ? 0 : static_cast<int>((u >> shift) & field_mask(elementBits));
}

// Resolves the packed positions to the stored calendar time and level value. If they lead to no
// entry, time and level come back as 0, while id and lt still hold the decoded values.
void UniversalModel::InterpretCommonIndex(int ci, int& id, int& lt, int& year, int& month, int& day, int& hour,
                                          int& minute, int& level) const {
  int t = 0, k = 0;
  InterpretCommonIndex(ci, id, lt, t, k);
  year = month = day = hour = minute = level = 0;
  const tagUniversalModelTemporalData* e = entry(id, lt, t);
  if (!e || k < 0 || k >= static_cast<int>(e->levels.size())) return;
  year = e->year;
  month = e->month;
  day = e->day;
  hour = e->hour;
  minute = e->minute;
  level = e->levels[static_cast<size_t>(k)];
}

// The first element with this id and level type wins; the name is not compared. The pointer refers
// into elements, so adding or removing elements can invalidate it.
tagUniversalModelElement* UniversalModel::FindModelElement(int id, int lt) {
  for (auto& e : elements)
    if (e.id == id && e.levelType == lt) return &e;
  return nullptr;
}

const tagUniversalModelElement* UniversalModel::FindModelElement(int id, int lt) const {
  for (const auto& e : elements)
    if (e.id == id && e.levelType == lt) return &e;
  return nullptr;
}

tagUniversalModelElement* UniversalModel::FindModelElement(int ci) {
  int id, lt, t, k;
  InterpretCommonIndex(ci, id, lt, t, k);
  return FindModelElement(id, lt);
}

// Common bounds check for lookups by time position: a negative or too large t gives null, so
// callers may pass a computed position such as t - 1 unchecked.
const tagUniversalModelTemporalData* UniversalModel::entry(int id, int lt, int t) const {
  const tagUniversalModelElement* e = FindModelElement(id, lt);
  if (!e || t < 0 || t >= static_cast<int>(e->times.size())) return nullptr;
  return &e->times[static_cast<size_t>(t)];
}

tavrix_data4* UniversalModel::FindGridField(int id, int lt, int t, int k) {
  // The const_cast only lets this non-const method reuse the const lookup; the entry belongs to
  // this object, which is not const here.
  auto* e = const_cast<tagUniversalModelTemporalData*>(entry(id, lt, t));
  if (!e || k < 0 || k >= static_cast<int>(e->grids.size())) return nullptr;
  return &e->grids[static_cast<size_t>(k)];
}

tavrix_data4* UniversalModel::FindGridField(int ci) {
  int id, lt, t, k;
  InterpretCommonIndex(ci, id, lt, t, k);
  return FindGridField(id, lt, t, k);
}

// Time must match to the minute and level exactly; nothing is interpolated or rounded to a
// neighbour.
tavrix_data4* UniversalModel::FindGridField(int id, int lt, int year, int month, int day, int hour, int minute,
                                            int level) {
  tagUniversalModelElement* e = FindModelElement(id, lt);
  if (!e) return nullptr;
  for (auto& te : e->times) {
    if (!same_time(te, year, month, day, hour, minute)) continue;
    for (size_t i = 0; i < te.levels.size() && i < te.grids.size(); ++i)
      if (te.levels[i] == level) return &te.grids[i];
    // AddGridField keeps one entry per time, so once the time has matched no later entry can hold
    // the level.
    return nullptr;
  }
  return nullptr;
}

// Returns t + step, or -1 if that time does not exist or has no position k. Only the position is
// checked: the level value at k may differ between the two times.
int UniversalModel::FindTimeIndexAtRelativePosition(int id, int lt, int t, int k, int step) const {
  const int target = t + step;
  const tagUniversalModelTemporalData* e = entry(id, lt, target);
  if (!e || k < 0 || k >= static_cast<int>(e->levels.size())) return -1;
  return target;
}

int UniversalModel::FindNextTimeIndex(int id, int lt, int t, int k) const {
  return FindTimeIndexAtRelativePosition(id, lt, t, k, 1);
}

int UniversalModel::FindPreviousTimeIndex(int id, int lt, int t, int k) const {
  return FindTimeIndexAtRelativePosition(id, lt, t, k, -1);
}

// Moves the calendar time of entry t by the given hours, then looks for a stored time equal to it.
// From 2009-07-15 20:00, 12 hours leads to 2009-07-16 08:00; if that time is not stored the result
// is -1, however close its neighbours are. Unlike a step by position, this does not depend on the
// spacing of the times.
int UniversalModel::FindTimeIndexAtRelativeInterval(int id, int lt, int t, int k, int hours) const {
  const tagUniversalModelElement* el = FindModelElement(id, lt);
  const tagUniversalModelTemporalData* e = entry(id, lt, t);
  if (!el || !e) return -1;
  int y = e->year, mo = e->month, d = e->day, h = e->hour, mi = e->minute;
  um_shift_hours(&y, &mo, &d, &h, &mi, hours);
  for (size_t i = 0; i < el->times.size(); ++i) {
    const auto& te = el->times[i];
    if (same_time(te, y, mo, d, h, mi)) {
      if (k < 0 || k >= static_cast<int>(te.levels.size())) return -1;
      return static_cast<int>(i);
    }
  }
  return -1;
}

int UniversalModel::levelStep(int id, int lt, int t, int k, int dir) const {
  const tagUniversalModelTemporalData* e = entry(id, lt, t);
  if (!e) return -1;
  // Makes dir mean towards larger level values whichever way the list runs. In 500, 700, 850 a
  // step of 1 from position 1 goes to 2; in 850, 700, 500 it goes to 0, and both are 850. With a
  // single level there is no direction to detect.
  if (e->levels.size() > 1 && e->levels[1] < e->levels[0]) dir = -dir;
  const int target = k + dir;
  if (target < 0 || target >= static_cast<int>(e->levels.size())) return -1;
  return target;
}

int UniversalModel::FindNextLevelIndex(int id, int lt, int t, int k) const { return levelStep(id, lt, t, k, 1); }

int UniversalModel::FindPreviousLevelIndex(int id, int lt, int t, int k) const {
  return levelStep(id, lt, t, k, -1);
}

// Works on level values where levelStep works on positions: it takes a level and returns the
// neighbouring level, or -1 at either end or when time or level is not stored. Here dir counts
// places in the list, which AddGridField keeps ascending, so in 500, 700, 850 a dir of 1 from 700
// gives 850.
int UniversalModel::neighbourLevel(int id, int lt, int year, int month, int day, int hour, int minute, int level,
                                   int dir) const {
  const tagUniversalModelElement* el = FindModelElement(id, lt);
  if (!el) return -1;
  for (const auto& te : el->times) {
    if (!same_time(te, year, month, day, hour, minute)) continue;
    for (size_t i = 0; i < te.levels.size(); ++i) {
      if (te.levels[i] != level) continue;
      // Signed arithmetic, so that stepping back from place 0 gives -1 rather than a huge unsigned
      // number.
      const long j = static_cast<long>(i) + dir;
      if (j < 0 || j >= static_cast<long>(te.levels.size())) return -1;
      return te.levels[static_cast<size_t>(j)];
    }
    return -1;
  }
  return -1;
}

int UniversalModel::FindNextLevel(int id, int lt, int year, int month, int day, int hour, int minute,
                                  int level) const {
  return neighbourLevel(id, lt, year, month, day, hour, minute, level, 1);
}

int UniversalModel::FindPreviousLevel(int id, int lt, int year, int month, int day, int hour, int minute,
                                      int level) const {
  return neighbourLevel(id, lt, year, month, day, hour, minute, level, -1);
}

// Gives packed indexes, at the first time, for those wanted pairs of id and level that exist on
// level type 100; absent ones are left out, so the result may be empty. Id 11 is one of the
// derived rows, so unless it was added directly it turns up only after AddDerivedGridField. The
// indexes follow the current bit layout.
std::vector<int> UniversalModel::FindElementsOfInterested() const {
  static const int wanted[3][2] = {{1, 500}, {11, 500}, {14, 850}};
  std::vector<int> result;
  for (const auto& w : wanted) {
    const tagUniversalModelElement* e = FindModelElement(w[0], 100);
    if (!e || e->times.empty()) continue;
    const auto& levels = e->times.front().levels;
    for (size_t k = 0; k < levels.size(); ++k) {
      if (levels[k] == w[1]) {
        result.push_back(MakeCommonIndex(w[0], 100, 0, static_cast<int>(k)));
        break;
      }
    }
  }
  return result;
}

// Takes one of three routes: a new element, a new level in a stored time, or a new time in a
// stored element. Levels and times are inserted in ascending order whatever the order of the
// calls. The extent records the growth: 2 for a single grid, 3 once a time has several levels, 4
// once there are several times.
void UniversalModel::AddGridField(int id, const char* name, const char* longname, int level, int levelType,
                                  const char* levelTypeName, const char* levelUnit, int marker, const char* unit,
                                  int year, int month, int day, int hour, int minute, const tavrix_data4& grid) {
  if (!name) name = "";
  // Compared as the element keeps it: a name longer than the field is kept
  // cut short, and its later grids belong to the element it began.
  char kept[sizeof tagUniversalModelElement::name];
  um_copy_text(kept, sizeof kept, name);
  tagUniversalModelElement* el = nullptr;
  for (auto& e : elements) {
    if (e.id == id && e.levelType == levelType && std::strcmp(e.name, kept) == 0) {
      el = &e;
      break;
    }
  }

  // Prepared before the route is known because two of the three routes need it: a new element and
  // a new time each start with this one level and grid.
  tagUniversalModelTemporalData fresh;
  fresh.nlevels = 1;
  fresh.levels.push_back(level);
  fresh.year = year;
  fresh.month = month;
  fresh.day = day;
  fresh.hour = hour;
  fresh.minute = minute;
  fresh.grids.push_back(grid);

  if (!el) {
    tagUniversalModelElement e;
    e.id = id;
    um_copy_text(e.name, sizeof e.name, name);
    um_copy_text(e.longname, sizeof e.longname, longname);
    e.extent = 2;
    e.derived = 0;
    e.levelType = levelType;
    um_copy_text(e.levelTypeName, sizeof e.levelTypeName, levelTypeName);
    um_copy_text(e.levelUnit, sizeof e.levelUnit, levelUnit);
    e.marker = marker;
    um_copy_text(e.unit, sizeof e.unit, unit);
    e.ntimes = 1;
    e.firstYear = year;
    e.firstMonth = month;
    e.firstDay = day;
    e.firstHour = hour;
    e.firstMinute = minute;
    e.timeStep = 0;
    e.times.push_back(std::move(fresh));
    elements.push_back(std::move(e));
    return;
  }

  for (auto& te : el->times) {
    if (!same_time(te, year, month, day, hour, minute)) continue;
    // The grid stored first is kept; a repeat of the same time and level is dropped with a
    // warning.
    if (std::find(te.levels.begin(), te.levels.end(), level) != te.levels.end()) {
      std::fputs("Warning, in UniversalModel::AddGridField(), duplicate data\n", stderr);
      return;
    }
    ++te.nlevels;
    // The extent is only ever raised, so an element that already has several times stays at 4.
    if (el->extent <= 2) el->extent = 3;
    const auto pos = std::upper_bound(te.levels.begin(), te.levels.end(), level);
    // The offset is taken before the insert, which may invalidate pos, and is used for both lists
    // so that grids[i] still belongs to levels[i]. Adding 700 to 500, 850 gives offset 1 and the
    // list 500, 700, 850.
    const auto at = pos - te.levels.begin();
    te.levels.insert(pos, level);
    te.grids.insert(te.grids.begin() + at, grid);
    return;
  }

  ++el->ntimes;
  if (el->extent < 4) el->extent = 4;
  // Starts at the end, so a time later than all stored ones is appended; otherwise the new time
  // goes in front of the first later one.
  size_t at = el->times.size();
  for (size_t i = 0; i < el->times.size(); ++i) {
    const auto& te = el->times[i];
    if (cmp_time(te.year, te.month, te.day, te.hour, te.minute, year, month, day, hour, minute) > 0) {
      at = i;
      break;
    }
  }
  el->times.insert(el->times.begin() + static_cast<long>(at), std::move(fresh));
  if (at == 0) {
    int step = 0;
    timediff(year, month, day, hour, minute, 0, el->firstYear, el->firstMonth, el->firstDay, el->firstHour,
             el->firstMinute, 0, TIME_UNIT_MINUTE, &step);
    el->firstYear = year;
    el->firstMonth = month;
    el->firstDay = day;
    el->firstHour = hour;
    el->firstMinute = minute;
    if (el->timeStep != 0 && el->timeStep != step)
      std::fputs("Warning, in UniversalModel::AddGridField(), inconsistent time range\n", stderr);
    el->timeStep = step;
  }
}

// Adds an entry for each table row whose inputs are all present, by copying the times, levels and
// grid descriptions of one input as a template. No values are computed here. An element that
// already exists with that id and level type is left alone, so a second call adds no duplicates.
void UniversalModel::AddDerivedGridField() {
  for (const auto& row : umDerivedElements) {
    if (FindModelElement(row.id, row.outputLevelType)) continue;

    const tagUniversalModelElement* tmpl = nullptr;
    bool complete = true;
    for (int i = 0; i < row.ninputs; ++i) {
      const tagUniversalModelElement* in = FindModelElement(row.inputs[i], row.inputLevelType);
      if (!in || in->times.empty()) {
        complete = false;
        break;
      }
      // The input with the fewest times becomes the template, and a tie goes to the one with fewer
      // levels at its first time. The derived element therefore lists no more times than any of
      // its inputs has.
      if (!tmpl || in->times.size() < tmpl->times.size() ||
          (in->times.size() == tmpl->times.size() && in->times.front().levels.size() < tmpl->times.front().levels.size()))
        tmpl = in;
    }
    if (!complete || !tmpl) continue;

    tagUniversalModelElement e;
    e.id = row.id;
    um_copy_text(e.name, sizeof e.name, row.name);
    um_copy_text(e.longname, sizeof e.longname, row.longname);
    e.extent = tmpl->extent;
    e.derived = 1;
    e.levelType = row.outputLevelType;
    if (const tagLevelCodec* codec = find_level_codec(row.outputLevelType)) {
      um_copy_text(e.levelTypeName, sizeof e.levelTypeName, codec->name);
      um_copy_text(e.levelUnit, sizeof e.levelUnit, codec->unit);
    } else {
      std::memcpy(e.levelTypeName, tmpl->levelTypeName, sizeof e.levelTypeName);
      std::memcpy(e.levelUnit, tmpl->levelUnit, sizeof e.levelUnit);
    }
    e.marker = 1;
    std::memcpy(e.unit, tmpl->unit, sizeof e.unit);
    e.ntimes = tmpl->ntimes;
    e.firstYear = tmpl->firstYear;
    e.firstMonth = tmpl->firstMonth;
    e.firstDay = tmpl->firstDay;
    e.firstHour = tmpl->firstHour;
    e.firstMinute = tmpl->firstMinute;
    e.timeStep = tmpl->timeStep;
    e.times = tmpl->times;
    for (auto& te : e.times) {
      // On another level type the template's levels have no meaning, so the row's own list
      // replaces them and the grid list is cut or padded to the same length. For the four levels
      // of row 28, seven template grids are cut to four and two are padded with two copies of the
      // first.
      if (row.outputLevelType != tmpl->levelType) {
        const size_t n = static_cast<size_t>(row.noutputLevels);
        te.levels.assign(row.outputLevels, row.outputLevels + n);
        if (te.grids.size() > n) {
          te.grids.resize(n);
        } else {
          // te.grids is never empty here: every entry holds at least one grid.
          while (te.grids.size() < n) te.grids.push_back(te.grids.front());
        }
        te.nlevels = static_cast<int>(n);
      }
      // The grids were copied from an input, so their data pointer is cleared to keep that input's
      // values from passing as the derived quantity.
      for (auto& g : te.grids) g.set_gridPtr(nullptr);
    }
    // This may move the elements and leave tmpl dangling, so it comes after the last use of tmpl;
    // the next row looks up its inputs afresh.
    elements.push_back(std::move(e));
  }
}

// Chooses the bit layout for packed indexes from the largest counts and id in the tree. Returns 0
// on success, or 1 with the previous layout untouched when 31 bits are not enough. Indexes made
// earlier should be discarded if the layout changes.
int UniversalModel::FindCommonIndexBitCounts() {
  long maxLevels = 0, maxTimes = 0, maxId = 0;
  for (const auto& e : elements) {
    maxTimes = std::max(maxTimes, static_cast<long>(e.times.size()));
    maxId = std::max(maxId, static_cast<long>(e.id));
    for (const auto& te : e.times) maxLevels = std::max(maxLevels, static_cast<long>(te.levels.size()));
  }
  const long nElements = static_cast<long>(elements.size());

  // The element field must hold the largest id in use, not just the number
  // of elements: the ids of unknown names run from 40 upward, so a field
  // sized by the count would fold high ids onto low ones (pressure is 0).
  if (nElements < 512 && maxId < 512 && maxTimes < 128 && maxLevels < 128) {
    dynamicLayout = 0;
    elementBits = 9;
    levelTypeBits = 8;
    timeBits = 7;
    levelBits = 7;
    return 0;
  }

  const int lb = width_for(maxLevels);
  const int tb = width_for(maxTimes);
  const int eb = width_for(std::max(nElements, maxId));
  // With 200 levels, 40 times and a highest id of 300 the widths are 8, 6 and 9, which with 8 for
  // the level type make 31 and fit. A highest id of 600 needs 10 bits, the sum becomes 32 and the
  // layout is refused.
  if (!lb || !tb || !eb || maxId > 65535 || lb + tb + 8 + eb >= 32) return 1;
  dynamicLayout = 1;
  levelBits = lb;
  timeBits = tb;
  levelTypeBits = 8;
  // The element field takes all the bits left over; the check above ensures that this is at least
  // the eb bits needed.
  elementBits = 31 - levelTypeBits - timeBits - levelBits;
  return 0;
}

// Keeps only elements on level type 100 that have two or more levels at each time; one time with a
// single level is enough to drop the element. Derived elements on other level types go as well.
// Packed indexes of the remaining elements still work, since they carry the id and not the place
// in the list.
void UniversalModel::RemoveSurfaceElements() {
  elements.erase(std::remove_if(elements.begin(), elements.end(),
                                [](const tagUniversalModelElement& e) {
                                  if (e.extent == 2 || e.levelType != 100) return true;
                                  for (const auto& te : e.times)
                                    if (te.levels.size() == 1) return true;
                                  return false;
                                }),
                 elements.end());
}

// Empties the data only; the bit layout stays in force until FindCommonIndexBitCounts sets
// another.
void UniversalModel::clear() {
  elements.clear();
  omitted.clear();
}

// Records each combination of name, level type name and reason once, so a cause that recurs for
// many grids gives a single entry; the same name with another reason is a separate one.
void UniversalModel::AddOmission(const char* name, const char* levelTypeName, const std::string& reason) {
  for (const tagUniversalModelOmission& o : omitted)
    if (o.name == name && o.levelTypeName == levelTypeName && o.reason == reason) return;
  omitted.push_back({name, levelTypeName, reason});
}
