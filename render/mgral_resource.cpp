/*
 * Turns weather and wind codes into pre-built symbol lists. init_resource builds the lists once
 * and stores their ids in arrays; at drawing time a code becomes a group and entry, and
 * symbol_list turns that pair into an id, with 0 meaning there is nothing to draw. Because lookup
 * and building share the same index arithmetic (code minus 101 for the named symbols), a change to
 * one must be made in the other. Wind barbs are worked out as line segments from a strength index,
 * while the other symbols shown here are interpreted from stroke tables.
 */
#include "render/mgral_resource.h"

#include <algorithm>

#include "render/symbol_interpreter.h"
#include "render/symbol_tables.h"

// Needs no built lists, as it yields only a group and entry. Codes 102 to 111 fall through to none
// because mgral_named_wind_entry resolves them; 139 is answered by both, with the same entry 38.
mgral_symbol_ref mgral_weather_symbol_ref(int code, int index) {
  const mgral_symbol_ref none{mgral_symbol_group::none, 0};
  // The two aliases must be replaced before the range test below: 223 becomes 136 and so ends as
  // named entry 35.
  if (code == 223) code = 136;
  if (code == 212) code = 137;
  if (code == 101 || (code >= 112 && code <= 140)) return {mgral_symbol_group::named, code - 101};
  switch (code) {
    case 165:
      if (index < 0 || index >= mgral_resource::kCloudAmount) return none;
      // Cloud amounts sit in the weather table from entry 105 on, so index 3 gives entry 108.
      // symbol_list checks the sum against kWeather again.
      return {mgral_symbol_group::weather, 105 + index};
    case 166:
    case 167:
    case 168:
      if (index < 0 || index >= mgral_resource::kCloudForm) return none;
      return {code == 166   ? mgral_symbol_group::mcl
              : code == 167 ? mgral_symbol_group::mcm
                            : mgral_symbol_group::mch,
              index};
    case 169:
      if (index < 0 || index >= mgral_resource::kWeather) return none;
      return {mgral_symbol_group::weather, index};
    case 224:
      return {mgral_symbol_group::weather, 17};
    default:
      return none;
  }
}

// Gives an index into named, or -1 when the code is not a wind. 211 shares entry 6 with 107, the
// barb of a single pennant.
int mgral_named_wind_entry(int code) {
  if (code >= 102 && code <= 111) return code - 101;
  if (code == 211) return 107 - 101;
  if (code == 139) return 139 - 101;
  return -1;
}

mgral_resource::mgral_resource() {
  zero_resource();
}

mgral_resource::~mgral_resource() = default;

// Only clears the ids and deletes no list.
void mgral_resource::zero_resource() {
  for (auto& id : wind) id = 0;
  for (auto& id : cloud_amount) id = 0;
  for (auto& id : MCL) id = 0;
  for (auto& id : MCM) id = 0;
  for (auto& id : MCH) id = 0;
  for (auto& id : weather) id = 0;
  for (auto& id : marks) id = 0;
  for (auto& id : named) id = 0;
}

// The entry is checked against the size of its own group, so a ref built by hand with a bad entry
// gives 0 instead of reading past the array.
unsigned int mgral_resource::symbol_list(mgral_symbol_ref ref) const {
  switch (ref.group) {
    case mgral_symbol_group::named:
      return ref.entry >= 0 && ref.entry < kNamed ? named[ref.entry] : 0;
    case mgral_symbol_group::weather:
      return ref.entry >= 0 && ref.entry < kWeather ? weather[ref.entry] : 0;
    case mgral_symbol_group::mcl:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCL[ref.entry] : 0;
    case mgral_symbol_group::mcm:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCM[ref.entry] : 0;
    case mgral_symbol_group::mch:
      return ref.entry >= 0 && ref.entry < kCloudForm ? MCH[ref.entry] : 0;
    case mgral_symbol_group::none:
      break;
  }
  return 0;
}

// A pennant counts 20, a barb 4 and a half barb 2. For i = 27 that leaves 7 after one pennant,
// then 3 after one barb, then one half barb; the odd unit is dropped, so 26 and 27 look the same.
void mgral_wind_barb_parts(int i, int* pennants, int* barbs, int* halves) {
  *pennants = i / 20;
  *barbs = (i % 20) / 4;
  *halves = (i % 4) / 2;
}

// The points are read in pairs, one segment to a pair, with the station at the origin and the
// shaft along +y.
std::vector<tag_mpoint> mgral_wind_barb_segments(int pennants, int barbs, int halves) {
  // The feathers run down from the tip of a 100-unit shaft; where more of
  // them than it holds would run on past the station (a jet's strong
  // winds), the shaft is made longer by as much, so that the lowest one
  // starts at the station.
  const int feathers = std::max(barbs, 0) + std::max(halves, 0);
  // Below pennants a further 20 units are left free, because a barb rises 20 towards its outer end
  // and would otherwise run into the last pennant.
  const float first_feather = pennants <= 0 ? 100.0f : 100.0f - 20.0f * pennants - 20.0f;
  const float lowest = feathers > 0 ? first_feather - 20.0f * (feathers - 1) : 0.0f;
  // For 1 pennant, 4 barbs and 1 half, the first feather is at 60 and the lowest at 60 - 80 = -20,
  // so top becomes 120.
  const float top = 100.0f + std::max(0.0f, -lowest);
  std::vector<tag_mpoint> s = {{0, 0, 0}, {0, top, 0}};
  // A pennant is two segments, its flat upper edge and the slant back to the shaft, which itself
  // closes the triangle. The corner at x = 36 is repeated because segments share no points.
  for (int j = 0; j < pennants; ++j) {
    const float y = top - 20.0f * j;
    s.push_back({0, y, 0});
    s.push_back({36, y, 0});
    s.push_back({36, y, 0});
    s.push_back({0, y - 20, 0});
  }
  // The feathers move up by the same amount as the tip; in the example above they start at 80 and
  // the half barb lands on 0.
  float y = first_feather + (top - 100.0f);
  for (int j = 0; j < barbs; ++j, y -= 20) {
    s.push_back({0, y, 0});
    s.push_back({36, y + 20, 0});
  }
  // y carries on from the barb loop, so the halves follow directly below the last barb.
  for (int j = 0; j < halves; ++j, y -= 20) {
    s.push_back({0, y, 0});
    s.push_back({20, y + 10, 0});
  }
  return s;
}

void mgral_resource::create_wind_list() {
  for (int i = 0; i < kWind; ++i) {
    int p = 0, b = 0, h = 0;
    mgral_wind_barb_parts(i, &p, &b, &h);
    wind[i] = create_one_wind_list(p, b, h);
  }
}

void mgral_resource::create_cloud_amount_list() {
  for (int n = 0; n < kCloudAmount; ++n) cloud_amount[n] = create_one_cloud_amount_list(n);
}

// Ids are cleared first so that an entry no builder fills reads as 0. The interpreter has to exist
// before create_weather_symbol_list runs, since stroke_list gives 0 without it.
void mgral_resource::init_resource() {
  zero_resource();
  create_symbol_list();
  create_wind_list();
  create_weather_symbol_list();
  create_cloud_amount_list();
  create_cloud_form_list();
}

namespace {

struct named_table {
  int code;
  mgral_stroke_table table;
  // Held by address and read only when the lists are built, so this table does not depend on the
  // counts being initialised before it.
  const int* count;
};

// The stroke-table chart symbols in build order (101, then 112..140).
const named_table kNamedTables[] = {
    {101, mgral_data_wind_calm, &mgral_data_wind_calm_count},
    {112, mgral_data_rain_light, &mgral_data_rain_light_count},
    {113, mgral_data_rain_moderate, &mgral_data_rain_moderate_count},
    {114, mgral_data_rain_heavy, &mgral_data_rain_heavy_count},
    {115, mgral_data_rain_storm, &mgral_data_rain_storm_count},
    {116, mgral_data_rain_downpour, &mgral_data_rain_downpour_count},
    {117, mgral_data_rain_extra_downpour, &mgral_data_rain_extra_downpour_count},
    {118, mgral_data_rain_shower, &mgral_data_rain_shower_count},
    {119, mgral_data_rain_freeze_light, &mgral_data_rain_freeze_light_count},
    {120, mgral_data_rain_freeze, &mgral_data_rain_freeze_count},
    {121, mgral_data_rain_snow, &mgral_data_rain_snow_count},
    {122, mgral_data_snow_light, &mgral_data_snow_light_count},
    {123, mgral_data_snow_moderate, &mgral_data_snow_moderate_count},
    {124, mgral_data_snow_heavy, &mgral_data_snow_heavy_count},
    {125, mgral_data_snow_blizzard, &mgral_data_snow_blizzard_count},
    {126, mgral_data_snow_shower, &mgral_data_snow_shower_count},
    {127, mgral_data_dust, &mgral_data_dust_count},
    {128, mgral_data_sand, &mgral_data_sand_count},
    {129, mgral_data_sand_storm, &mgral_data_sand_storm_count},
    {130, mgral_data_sand_storm_light, &mgral_data_sand_storm_light_count},
    {131, mgral_data_clear, &mgral_data_clear_count},
    {132, mgral_data_cloudy, &mgral_data_cloudy_count},
    {133, mgral_data_overcast, &mgral_data_overcast_count},
    {134, mgral_data_fog_light, &mgral_data_fog_light_count},
    {135, mgral_data_fog, &mgral_data_fog_count},
    {136, mgral_data_thunderstorm, &mgral_data_thunderstorm_count},
    {137, mgral_data_hail, &mgral_data_hail_count},
    {138, mgral_data_frost, &mgral_data_frost_count},
    {139, mgral_data_cyclostropic, &mgral_data_cyclostropic_count},
    {140, mgral_data_typhoon, &mgral_data_typhoon_count},
};

// Pennants, barbs and half barbs of the named barbs 102..111.
const int kNamedBarbs[10][3] = {{0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {0, 3, 0}, {0, 4, 0},
                                {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 3, 0}, {1, 4, 0}};

}  // namespace

// The id is fetched straight after interpret, before another table is run through the same
// interpreter.
unsigned int mgral_resource::stroke_list(mgral_stroke_table table, int count) {
  if (!interpreter) return 0;
  interpreter->interpret(table, count);
  return interpreter->getBatchList();
}

void mgral_resource::create_weather_symbol_list() {
  for (const named_table& t : kNamedTables) named[t.code - 101] = stroke_list(t.table, *t.count);
  // Row k belongs to code 102 + k. These rows fill entries 1 to 10, the gap the stroke tables
  // leave between entry 0 and entry 11.
  for (int k = 0; k < 10; ++k)
    named[1 + k] = create_one_wind_list(kNamedBarbs[k][0], kNamedBarbs[k][1], kNamedBarbs[k][2]);
  for (int k = 0; k < kWeather; ++k)
    weather[k] = stroke_list(mgral_data_weather_symbols[k], mgral_data_weather_symbol_count[k]);
}

// Entry k in each array is the index that codes 166, 167 and 168 are given for low, middle and
// high cloud.
void mgral_resource::create_cloud_form_list() {
  for (int k = 0; k < kCloudForm; ++k) MCL[k] = stroke_list(LowCloud[k], LowCloudCount[k]);
  for (int k = 0; k < kCloudForm; ++k) MCM[k] = stroke_list(MiddleCloud[k], MiddleCloudCount[k]);
  for (int k = 0; k < kCloudForm; ++k) MCH[k] = stroke_list(HighCloud[k], HighCloudCount[k]);
}
