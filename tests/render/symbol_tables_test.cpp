/*
 * Checks the symbol tables as data, and then as the drawings they make. counted() lists the named
 * and cloud-form tables with their expected triple counts, and all() adds the MW and MN tables to
 * give the full set most tests walk. The format test reads the raw triples, the size test feeds
 * them to the interpreter and measures the strokes, and the remaining ones compare counts, the
 * address lists and a few tables row by row. A table added to the program has to be added here
 * too, or these checks pass it by.
 */
#include "render/symbol_tables.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/symbol_interpreter.h"

namespace {

// Answers getBatchList with 0, since only the strokes are measured here.
class Interpreter : public mgralSymbolInterpreter {
public:
  unsigned int getBatchList() override { return 0; }
};

// One table as the tests see it: its name for failure messages and lookup, the address of its
// triples, and the count exported beside it.
struct Table {
  std::string name;
  mgral_stroke_table table;
  int count;
  int listed = 0;    // triple count the symbol list gives for it (0: none given)
  int authored = 0;  // triple count as drawn here, where it differs from the listed one
};

// Named and cloud-form tables with their listed triple counts. Where the
// drawing here needs a different count the second number says so: a rain dot
// is two concentric circles, as in the listed light-rain table, so three or
// four dots take three triples a dot; the typhoon's two curved arms take
// three triples each.
std::vector<Table> counted() {
  // The last two numbers of a row are the listed count and the count expected here, both filled in
  // even when they agree. They differ for four rain tables and the typhoon: heavy rain has 8 and
  // 9, the typhoon 7 and 8.
  return {
      {"wind_calm", mgral_data_wind_calm, mgral_data_wind_calm_count, 5, 5},
      {"rain_light", mgral_data_rain_light, mgral_data_rain_light_count, 5, 5},
      {"rain_moderate", mgral_data_rain_moderate, mgral_data_rain_moderate_count, 6, 6},
      {"rain_heavy", mgral_data_rain_heavy, mgral_data_rain_heavy_count, 8, 9},
      {"rain_storm", mgral_data_rain_storm, mgral_data_rain_storm_count, 10, 12},
      {"rain_downpour", mgral_data_rain_downpour, mgral_data_rain_downpour_count, 11, 14},
      {"rain_extra_downpour", mgral_data_rain_extra_downpour, mgral_data_rain_extra_downpour_count, 13, 16},
      {"rain_shower", mgral_data_rain_shower, mgral_data_rain_shower_count, 8, 8},
      {"rain_freeze_light", mgral_data_rain_freeze_light, mgral_data_rain_freeze_light_count, 12, 12},
      {"rain_freeze", mgral_data_rain_freeze, mgral_data_rain_freeze_count, 14, 14},
      {"rain_snow", mgral_data_rain_snow, mgral_data_rain_snow_count, 10, 10},
      {"snow_light", mgral_data_snow_light, mgral_data_snow_light_count, 8, 8},
      {"snow_moderate", mgral_data_snow_moderate, mgral_data_snow_moderate_count, 14, 14},
      {"snow_heavy", mgral_data_snow_heavy, mgral_data_snow_heavy_count, 20, 20},
      {"snow_blizzard", mgral_data_snow_blizzard, mgral_data_snow_blizzard_count, 26, 26},
      {"snow_shower", mgral_data_snow_shower, mgral_data_snow_shower_count, 12, 12},
      {"dust", mgral_data_dust, mgral_data_dust_count, 12, 12},
      {"sand", mgral_data_sand, mgral_data_sand_count, 17, 17},
      {"sand_storm", mgral_data_sand_storm, mgral_data_sand_storm_count, 17, 17},
      {"sand_storm_light", mgral_data_sand_storm_light, mgral_data_sand_storm_light_count, 20, 20},
      {"clear", mgral_data_clear, mgral_data_clear_count, 3, 3},
      {"cloudy", mgral_data_cloudy, mgral_data_cloudy_count, 23, 23},
      {"overcast", mgral_data_overcast, mgral_data_overcast_count, 41, 41},
      {"fog_light", mgral_data_fog_light, mgral_data_fog_light_count, 6, 6},
      {"fog", mgral_data_fog, mgral_data_fog_count, 8, 8},
      {"thunderstorm", mgral_data_thunderstorm, mgral_data_thunderstorm_count, 12, 12},
      {"hail", mgral_data_hail, mgral_data_hail_count, 10, 10},
      {"frost", mgral_data_frost, mgral_data_frost_count, 5, 5},
      {"cyclostropic", mgral_data_cyclostropic, mgral_data_cyclostropic_count, 9, 9},
      {"typhoon", mgral_data_typhoon, mgral_data_typhoon_count, 7, 8},
      {"MCL1", MCL1, MCL1_count, 11, 11},
      {"MCL2", MCL2, MCL2_count, 17, 17},
      {"MCL3", MCL3, MCL3_count, 19, 19},
      {"MCL4", MCL4, MCL4_count, 16, 16},
      {"MCL5", MCL5, MCL5_count, 10, 10},
      {"MCL6", MCL6, MCL6_count, 4, 4},
      {"MCL7", MCL7, MCL7_count, 8, 8},
      {"MCL8", MCL8, MCL8_count, 17, 17},
      {"MCL9", MCL9, MCL9_count, 15, 15},
      {"MCM1", MCM1, MCM1_count, 5, 5},
      {"MCM2", MCM2, MCM2_count, 7, 7},
      {"MCM3", MCM3, MCM3_count, 13, 13},
      {"MCM4", MCM4, MCM4_count, 10, 10},
      {"MCM5", MCM5, MCM5_count, 13, 13},
      {"MCM6", MCM6, MCM6_count, 18, 18},
      {"MCM7", MCM7, MCM7_count, 13, 13},
      {"MCM8", MCM8, MCM8_count, 10, 10},
      {"MCM9", MCM9, MCM9_count, 13, 13},
      {"MCH1", MCH1, MCH1_count, 8, 8},
      {"MCH2", MCH2, MCH2_count, 13, 13},
      {"MCH3", MCH3, MCH3_count, 8, 8},
      {"MCH4", MCH4, MCH4_count, 8, 8},
      {"MCH5", MCH5, MCH5_count, 8, 8},
      {"MCH6", MCH6, MCH6_count, 10, 10},
      {"MCH7", MCH7, MCH7_count, 10, 10},
      {"MCH8", MCH8, MCH8_count, 7, 7},
      {"MCH9", MCH9, MCH9_count, 16, 16},
  };
}

// Builds a row from one identifier, so name, table and count cannot fall out of step: T(MW2) gives
// "MW2", MW2 and MW2_count. The listed and authored counts keep their default of 0.
#define T(name) {#name, name, name##_count}

// Builds a new vector on each call, with the counted tables first, then MW2 to MW106, then MN0 to
// MN10. Lookups go by name, so they do not depend on this order.
std::vector<Table> all() {
  std::vector<Table> t = counted();
  const std::vector<Table> rest = {
      T(MW2),
      T(MW3),
      T(MW4),
      T(MW5),
      T(MW6),
      T(MW7),
      T(MW8),
      T(MW9),
      T(MW10),
      T(MW11),
      T(MW12),
      T(MW13),
      T(MW14),
      T(MW15),
      T(MW16),
      T(MW17),
      T(MW18),
      T(MW19),
      T(MW20),
      T(MW21),
      T(MW22),
      T(MW23),
      T(MW24),
      T(MW25),
      T(MW26),
      T(MW27),
      T(MW28),
      T(MW29),
      T(MW30),
      T(MW31),
      T(MW32),
      T(MW33),
      T(MW34),
      T(MW35),
      T(MW36),
      T(MW37),
      T(MW38),
      T(MW39),
      T(MW40),
      T(MW41),
      T(MW42),
      T(MW43),
      T(MW44),
      T(MW45),
      T(MW46),
      T(MW47),
      T(MW48),
      T(MW49),
      T(MW50),
      T(MW51),
      T(MW52),
      T(MW53),
      T(MW54),
      T(MW55),
      T(MW56),
      T(MW57),
      T(MW58),
      T(MW59),
      T(MW60),
      T(MW61),
      T(MW62),
      T(MW63),
      T(MW64),
      T(MW65),
      T(MW66),
      T(MW67),
      T(MW68),
      T(MW69),
      T(MW70),
      T(MW71),
      T(MW72),
      T(MW73),
      T(MW74),
      T(MW75),
      T(MW76),
      T(MW77),
      T(MW78),
      T(MW79),
      T(MW80),
      T(MW81),
      T(MW82),
      T(MW83),
      T(MW84),
      T(MW85),
      T(MW86),
      T(MW87),
      T(MW88),
      T(MW89),
      T(MW90),
      T(MW91),
      T(MW92),
      T(MW93),
      T(MW94),
      T(MW95),
      T(MW96),
      T(MW97),
      T(MW98),
      T(MW99),
      T(MW100),
      T(MW101),
      T(MW102),
      T(MW103),
      T(MW104),
      T(MW105),
      T(MW106),
      T(MN0),
      T(MN1),
      T(MN2),
      T(MN3),
      T(MN4),
      T(MN5),
      T(MN6),
      T(MN7),
      T(MN8),
      T(MN9),
      T(MN10),
  };
  t.insert(t.end(), rest.begin(), rest.end());
  return t;
}

// 57 counted tables, 105 MW and 11 MN. The number must change together with the rows above.
TEST(SymbolTables, ThereAre173) { EXPECT_EQ(all().size(), 173u); }

TEST(SymbolTables, EachEndsWithItsFirstEndAndUsesOnlyTheFourOps) {
  for (const Table& t : all()) {
    SCOPED_TRACE(t.name);
    // Fatal, because the checks after the loop index count - 1.
    ASSERT_GE(t.count, 1);
    for (int i = 0; i < t.count; ++i) {
      const int op = t.table[i][0];
      EXPECT_TRUE(op == 0 || op == 777 || op == 888 || op == 999) << "op " << op << " at " << i;
      // An end triple stops the interpreter, so one before the last place would leave the rows
      // behind it undrawn.
      if (op == 0) {
        EXPECT_EQ(i, t.count - 1) << "end before the last triple";
      }
    }
    EXPECT_EQ(t.table[t.count - 1][0], 0);
    EXPECT_EQ(t.table[t.count - 1][1], 0);
    EXPECT_EQ(t.table[t.count - 1][2], 0);
    // The radius is the second number of a circle's triple; zero or less would give no circle to
    // see.
    for (int i = 0; i < t.count; ++i)
      if (t.table[i][0] == 777) {
        EXPECT_GT(t.table[i][1], 0) << "circle radius at " << i;
      }
  }
}

// Measures width and height rather than position, since the interpreter has already centred the
// strokes. For wind_calm the pen visits (0, 0), (0, 30), (-20, 30) and (-20, -50), so the symbol
// is 20 wide and 80 high, within the limit of 110.
TEST(SymbolTables, EachDrawsSomethingInsideTheSymbolBox) {
  Interpreter in;
  for (const Table& t : all()) {
    SCOPED_TRACE(t.name);
    // One interpreter serves all the tables, as each call replaces the strokes of the one before.
    in.interpret(t.table, t.count);
    ASSERT_FALSE(in.strokes().empty());
    // The extremes start inside out, so the first point sets all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const tag_mline& line : in.strokes()) {
      // A stroke of a single point would have no line to draw.
      EXPECT_GE(line.points.size(), 2u);
      for (const tag_mpoint& p : line.points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    }
    EXPECT_LE(x1 - x0, 110.0f);
    EXPECT_LE(y1 - y0, 110.0f);
    // A lone dot is the smallest symbol (radius 6).
    EXPECT_GE(std::max(x1 - x0, y1 - y0), 12.0f) << "too small to read";
  }
}

TEST(SymbolTables, NamedAndCloudFormCountsAreTheListedOnes) {
  // Walks counted() and not all(), because the MW and MN rows carry no listed count to compare
  // with.
  for (const Table& t : counted()) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.count, t.authored);
    if (t.authored != t.listed) {
      // The largest differences now stand at this limit: rain_downpour goes from 11 to 14 and
      // rain_extra_downpour from 13 to 16.
      EXPECT_LE(t.authored - t.listed, 3) << "departs too far from the list";
    }
  }
}

// The lists are parallel arrays, so the address and the count at one index must belong to the same
// table. Addresses are compared, not rows: a copy with equal contents would fail.
TEST(SymbolTables, AddressListsPointAtTheTablesInOrder) {
  const std::vector<Table> a = all();
  const auto find = [&](const std::string& name) {
    // The result of the search is dereferenced at once, so the name asked for must be one that
    // all() holds.
    return *std::find_if(a.begin(), a.end(), [&](const Table& t) { return t.name == name; });
  };
  for (int k = 0; k < 116; ++k) {
    // The weather list holds 105 MW tables and then 11 MN tables. MW numbering starts at 2, so
    // index 0 is MW2 and 104 is MW106; index 105 is MN0 and 115 is MN10.
    const Table t = find(k < 105 ? "MW" + std::to_string(k + 2) : "MN" + std::to_string(k - 105));
    EXPECT_EQ(mgral_data_weather_symbols[k], t.table) << k;
    EXPECT_EQ(mgral_data_weather_symbol_count[k], t.count) << k;
  }
  for (int k = 0; k < 9; ++k) {
    // Cloud forms are numbered from 1, so index 0 holds MCL1, MCM1 and MCH1.
    const std::string n = std::to_string(k + 1);
    EXPECT_EQ(LowCloud[k], find("MCL" + n).table);
    EXPECT_EQ(MiddleCloud[k], find("MCM" + n).table);
    EXPECT_EQ(HighCloud[k], find("MCH" + n).table);
    EXPECT_EQ(LowCloudCount[k], find("MCL" + n).count);
    EXPECT_EQ(MiddleCloudCount[k], find("MCM" + n).count);
    EXPECT_EQ(HighCloudCount[k], find("MCH" + n).count);
  }
}

TEST(SymbolTables, ListedRowsAreKept) {
  // Rows written out a second time, so that a changed number in one of these tables shows even
  // when its count and size stay right. In MN10 the pen moves from the circle's centre to (-40,
  // 0), draws to (40, 0) and moves back to the centre. The draws of MCL1 add up to (0, 0), so its
  // outline returns to its start at (0, -55).
  const struct {
    const char* name;
    mgral_stroke_table table;
    int count;
    std::vector<std::array<int, 3>> rows;
  } listed[] = {
      {"MN0", MN0, MN0_count, {{777, 40, 0}, {999, 0, 0}, {0, 0, 0}}},
      {"MN10", MN10, MN10_count, {{777, 40, 0}, {999, -40, 0}, {888, 80, 0}, {999, -40, 0}, {0, 0, 0}}},
      {"rain_light", mgral_data_rain_light, mgral_data_rain_light_count,
       {{999, 30, -35}, {777, 10, 0}, {777, 5, 0}, {999, 30, 35}, {0, 0, 0}}},
      {"wind_calm", mgral_data_wind_calm, mgral_data_wind_calm_count,
       {{999, 0, 0}, {888, 0, 30}, {888, -20, 0}, {888, 0, -80}, {0, 0, 0}}},
      {"MCL1", MCL1, MCL1_count,
       {{999, 0, -55}, {888, 0, 15}, {888, 10, 15}, {888, 15, 10}, {888, 10, 0}, {888, 15, -10},
        {888, 10, -15}, {888, 0, -15}, {888, -60, 0}, {999, 60, 55}, {0, 0, 0}}},
  };
  for (const auto& l : listed) {
    SCOPED_TRACE(l.name);
    // Must hold before the loop, which indexes both the table and the expected rows up to count.
    ASSERT_EQ(l.count, static_cast<int>(l.rows.size()));
    for (int i = 0; i < l.count; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(l.table[i][j], l.rows[i][j]) << i << "," << j;
  }
}

}  // namespace
