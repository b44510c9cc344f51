/*
 * Holds the stroke tables of the weather-map symbols as constant data, with the pointer arrays
 * that look them up by number. Each table is followed by a count of its triples, since a table
 * handed on as a pointer loses its size. The interpreter walks the triples with a pen that starts
 * at (0, 0), so a step is relative to where the previous one stopped, and changing one shifts what
 * follows it. The lookup arrays at the end pair with count arrays in the same order, so a symbol
 * and its count must stand at the same index.
 */
#include "render/symbol_tables.h"

#include <iterator>

#include "render/symbol_interpreter.h"

// Drawn by hand on a grid of symbol units, y up, about 60 by 70 units for the
// weather symbols; each table is centred on its bounding box when interpreted,
// so where it starts does not matter. Tables may end with a move that brings
// the pen home; it draws nothing.

#define TABLE_COUNT(t) const int t##_count = static_cast<int>(std::size(t))

// Named chart symbols.
// 101 calm
const int mgral_data_wind_calm[][3] = {
    {STROKE_MOVE, 0, 0},   {STROKE_DRAW, 0, 30}, {STROKE_DRAW, -20, 0},
    {STROKE_DRAW, 0, -80}, {STROKE_END, 0, 0},
};
// std::size counts rows, not integers, so this count is 5. The strip runs (0, 0), (0, 30), (-20,
// 30), (-20, -50); its box is centred on (-10, -10), so centring adds 10 to both coordinates.
TABLE_COUNT(mgral_data_wind_calm);
// 112 light rain: one dot
const int mgral_data_rain_light[][3] = {
    {STROKE_MOVE, 30, -35}, {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0},
    {STROKE_MOVE, 30, 35},  {STROKE_END, 0, 0},
};
// Both rings are drawn around (30, -35), and centring brings them to (0, 0). The closing move only
// shifts the pen, which no later op uses.
TABLE_COUNT(mgral_data_rain_light);
// 113 moderate rain: two dots
const int mgral_data_rain_moderate[][3] = {
    {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0}, {STROKE_MOVE, 0, -28},
    {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0}, {STROKE_END, 0, 0},
};
// A circle leaves the pen at its centre, so the move of -28 is the distance between the dots. The
// box spans y -38..10, and centring puts them at y 14 and -14.
TABLE_COUNT(mgral_data_rain_moderate);
// 114 heavy rain: three dots
const int mgral_data_rain_heavy[][3] = {
    {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0}, {STROKE_MOVE, -16, -26},
    {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0}, {STROKE_MOVE, 32, 0},
    {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0}, {STROKE_END, 0, 0},
};
// The dots stand at (0, 0), (-16, -26) and (16, -26): the second move of 32 crosses from the left
// dot to the right one. Centred, they lie at y 13 and -13.
TABLE_COUNT(mgral_data_rain_heavy);
// 115 rainstorm: four dots
const int mgral_data_rain_storm[][3] = {
    {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},  {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0},
    {STROKE_CIRCLE, 5, 0},   {STROKE_MOVE, 36, 0},   {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},
    {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0},   {STROKE_END, 0, 0},
};
// The four centres (0, 0), (-18, -24), (18, -24) and (0, -48) form a diamond. Its box is centred
// on y -24, so the side dots end at y 0.
TABLE_COUNT(mgral_data_rain_storm);
// 116 downpour: four dots over a bar
const int mgral_data_rain_downpour[][3] = {
    {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},  {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0},
    {STROKE_CIRCLE, 5, 0},   {STROKE_MOVE, 36, 0},   {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},
    {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0},   {STROKE_MOVE, -30, -18},
    {STROKE_DRAW, 60, 0},    {STROKE_END, 0, 0},
};
// From the last dot at (0, -48) the pen goes to (-30, -66) and draws to x 30, which leaves 8 units
// between the lowest ring's edge at -58 and the bar.
TABLE_COUNT(mgral_data_rain_downpour);
// 117 extreme downpour: four dots over two bars
const int mgral_data_rain_extra_downpour[][3] = {
    {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},  {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0},
    {STROKE_CIRCLE, 5, 0},   {STROKE_MOVE, 36, 0},   {STROKE_CIRCLE, 10, 0},  {STROKE_CIRCLE, 5, 0},
    {STROKE_MOVE, -18, -24}, {STROKE_CIRCLE, 10, 0}, {STROKE_CIRCLE, 5, 0},   {STROKE_MOVE, -30, -18},
    {STROKE_DRAW, 60, 0},    {STROKE_MOVE, -60, -8}, {STROKE_DRAW, 60, 0},    {STROKE_END, 0, 0},
};
// The move of (-60, -8) undoes the first bar's length and drops 8, so the second bar lies right
// below it at y -74. The box then spans y -74..10.
TABLE_COUNT(mgral_data_rain_extra_downpour);
// 118 rain shower
const int mgral_data_rain_shower[][3] = {
    {STROKE_MOVE, 0, 20}, {STROKE_CIRCLE, 7, 0},   {STROKE_CIRCLE, 4, 0},  {STROKE_MOVE, -17, -14},
    {STROKE_DRAW, 34, 0}, {STROKE_DRAW, -17, -32}, {STROKE_DRAW, -17, 32}, {STROKE_END, 0, 0},
};
// The triangle's three draws add up to (0, 0), so the open strip ends on its first point (-17, 6)
// and looks closed. The box of y -26..27 shifts it down by 0.5.
TABLE_COUNT(mgral_data_rain_shower);
// 119 light freezing rain
const int mgral_data_rain_freeze_light[][3] = {
    {STROKE_MOVE, -28, -4}, {STROKE_DRAW, 9, 13},  {STROKE_DRAW, 10, 2}, {STROKE_DRAW, 9, -11},
    {STROKE_DRAW, 9, -11},  {STROKE_DRAW, 10, 2},  {STROKE_DRAW, 9, 13}, {STROKE_MOVE, -42, -6},
    {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 3, 0}, {STROKE_MOVE, 14, 2}, {STROKE_END, 0, 0},
};
// The curve climbs from (-28, -4), passes through (0, 0) and dips to its right end at (28, 4). The
// dot sits at (-14, -2), under the hump, and the box is already centred.
TABLE_COUNT(mgral_data_rain_freeze_light);
// 120 freezing rain
const int mgral_data_rain_freeze[][3] = {
    {STROKE_MOVE, -28, -4}, {STROKE_DRAW, 9, 13},  {STROKE_DRAW, 10, 2}, {STROKE_DRAW, 9, -11},
    {STROKE_DRAW, 9, -11},  {STROKE_DRAW, 10, 2},  {STROKE_DRAW, 9, 13}, {STROKE_MOVE, -42, -6},
    {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 3, 0}, {STROKE_MOVE, 28, 4}, {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 3, 0},  {STROKE_END, 0, 0},
};
// The same curve as the light form with a second dot at (14, 2), the first one's position mirrored
// through the origin, so it lies above the dip.
TABLE_COUNT(mgral_data_rain_freeze);
// 121 rain and snow
const int mgral_data_rain_snow[][3] = {
    {STROKE_MOVE, 0, 16},   {STROKE_CIRCLE, 7, 0},   {STROKE_CIRCLE, 4, 0}, {STROKE_MOVE, 0, -42},
    {STROKE_DRAW, 0, 24},   {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12}, {STROKE_MOVE, -20, 0},
    {STROKE_DRAW, 20, -12}, {STROKE_END, 0, 0},
};
// The star's three lines cross at (0, -14): the upright runs y -26..-2 and the slants join
// opposite corners of a box of 20 by 12. The dot above it is centred on (0, 16).
TABLE_COUNT(mgral_data_rain_snow);
// 122 light snow: one star
const int mgral_data_snow_light[][3] = {
    {STROKE_MOVE, 0, -14}, {STROKE_DRAW, 0, 28},   {STROKE_MOVE, -12, -21}, {STROKE_DRAW, 24, 14},
    {STROKE_MOVE, -24, 0}, {STROKE_DRAW, 24, -14}, {STROKE_MOVE, -12, 7},   {STROKE_END, 0, 0},
};
// A star needs three strokes, parted by moves that jump from the end of one line to the start of
// the next. Here they cross at (0, 0) and the box needs no shift.
TABLE_COUNT(mgral_data_snow_light);
// 123 moderate snow: two stars
const int mgral_data_snow_moderate[][3] = {
    {STROKE_MOVE, 0, 2},     {STROKE_DRAW, 0, 24},   {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -10, -34}, {STROKE_DRAW, 0, 24},
    {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12},  {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12},
    {STROKE_MOVE, -10, 20},  {STROKE_END, 0, 0},
};
// Both stars use the same steps, with centres at (0, 14) and (0, -14). The move of (-10, -34)
// leads from the first star's last point (10, 8) to the second's foot (0, -26).
TABLE_COUNT(mgral_data_snow_moderate);
// 124 heavy snow: three stars
const int mgral_data_snow_heavy[][3] = {
    {STROKE_MOVE, 0, 2},     {STROKE_DRAW, 0, 24},   {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -25, -32}, {STROKE_DRAW, 0, 24},
    {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12},  {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12},
    {STROKE_MOVE, 20, -6},   {STROKE_DRAW, 0, 24},   {STROKE_MOVE, -10, -18}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -25, 18},  {STROKE_END, 0, 0},
};
// The star centres are (0, 14), (-15, -12) and (15, -12). The box spans y -24..26, so centring
// lowers the group by 1.
TABLE_COUNT(mgral_data_snow_heavy);
// 125 snowstorm: four stars
const int mgral_data_snow_blizzard[][3] = {
    {STROKE_MOVE, 0, 15},    {STROKE_DRAW, 0, 22},   {STROKE_MOVE, -10, -17}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -27, -29}, {STROKE_DRAW, 0, 22},
    {STROKE_MOVE, -10, -17}, {STROKE_DRAW, 20, 12},  {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12},
    {STROKE_MOVE, 24, -5},   {STROKE_DRAW, 0, 22},   {STROKE_MOVE, -10, -17}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -27, -29}, {STROKE_DRAW, 0, 22},
    {STROKE_MOVE, -10, -17}, {STROKE_DRAW, 20, 12},  {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12},
    {STROKE_MOVE, -10, 28},  {STROKE_END, 0, 0},
};
// The stars are centred on (0, 26), (-17, 2), (17, 2) and (0, -22). The box's middle is at y 2, so
// after centring they form a diamond around (0, 0).
TABLE_COUNT(mgral_data_snow_blizzard);
// 126 snow shower
const int mgral_data_snow_shower[][3] = {
    {STROKE_MOVE, 0, 11},    {STROKE_DRAW, 0, 22},   {STROKE_MOVE, -10, -17}, {STROKE_DRAW, 20, 12},
    {STROKE_MOVE, -20, 0},   {STROKE_DRAW, 20, -12}, {STROKE_MOVE, -27, -12}, {STROKE_DRAW, 34, 0},
    {STROKE_DRAW, -17, -32}, {STROKE_DRAW, -17, 32}, {STROKE_MOVE, 17, -4},   {STROKE_END, 0, 0},
};
// The star's foot at y 11 stands 7 units above the triangle's top edge at y 4. The triangle's
// draws sum to zero, so its open strip meets its start at (-17, 4).
TABLE_COUNT(mgral_data_snow_shower);
// 127 dust in suspension
const int mgral_data_dust[][3] = {
    {STROKE_MOVE, 11, 20}, {STROKE_DRAW, -10, 4},  {STROKE_DRAW, -11, -3}, {STROKE_DRAW, -5, -9},
    {STROKE_DRAW, 4, -8},  {STROKE_DRAW, 11, -4},  {STROKE_DRAW, 11, -4},  {STROKE_DRAW, 4, -8},
    {STROKE_DRAW, -5, -9}, {STROKE_DRAW, -11, -3}, {STROKE_DRAW, -10, 4},  {STROKE_END, 0, 0},
};
// One strip of eleven points traces the S from (11, 20) to (-11, -20). It passes through (0, 0)
// halfway, and its second half is the first turned by 180 degrees.
TABLE_COUNT(mgral_data_dust);
// 128 blowing sand
const int mgral_data_sand[][3] = {
    {STROKE_MOVE, 11, 20}, {STROKE_DRAW, -8, 4},   {STROKE_DRAW, -10, -1}, {STROKE_DRAW, -7, -6},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, 6, -6},   {STROKE_DRAW, 9, -3},   {STROKE_DRAW, 9, -3},
    {STROKE_DRAW, 6, -6},  {STROKE_DRAW, -1, -8},  {STROKE_DRAW, -7, -6},  {STROKE_DRAW, -10, -1},
    {STROKE_DRAW, -8, 4},  {STROKE_MOVE, 11, -12}, {STROKE_DRAW, 0, 64},   {STROKE_MOVE, 0, -32},
    {STROKE_END, 0, 0},
};
// After the S ends at (-11, -20), the move of (11, -12) brings the pen to (0, -32) for the
// upright, which runs to y 32. The S crosses it at the origin.
TABLE_COUNT(mgral_data_sand);
// 129 severe sandstorm: the arrow doubled
const int mgral_data_sand_storm[][3] = {
    {STROKE_MOVE, 11, 20}, {STROKE_DRAW, -13, 4},  {STROKE_DRAW, -12, -7}, {STROKE_DRAW, 1, -11},
    {STROKE_DRAW, 13, -6}, {STROKE_DRAW, 13, -6},  {STROKE_DRAW, 1, -11},  {STROKE_DRAW, -12, -7},
    {STROKE_DRAW, -13, 4}, {STROKE_MOVE, -21, 24}, {STROKE_DRAW, 60, 0},   {STROKE_MOVE, -60, -8},
    {STROKE_DRAW, 60, 0},  {STROKE_MOVE, -4, -1},  {STROKE_DRAW, 10, 5},   {STROKE_DRAW, -10, 5},
    {STROKE_END, 0, 0},
};
// The two shafts run from x -32 to 28 at y 4 and -4, and the head from (24, -5) over the tip (34,
// 0) to (24, 5). The tip makes the box uneven, so centring shifts by -1 in x.
TABLE_COUNT(mgral_data_sand_storm);
// 130 slight or moderate sandstorm
const int mgral_data_sand_storm_light[][3] = {
    {STROKE_MOVE, 11, 20}, {STROKE_DRAW, -8, 4},   {STROKE_DRAW, -10, -1}, {STROKE_DRAW, -7, -6},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, 6, -6},   {STROKE_DRAW, 9, -3},   {STROKE_DRAW, 9, -3},
    {STROKE_DRAW, 6, -6},  {STROKE_DRAW, -1, -8},  {STROKE_DRAW, -7, -6},  {STROKE_DRAW, -10, -1},
    {STROKE_DRAW, -8, 4},  {STROKE_MOVE, -21, 20}, {STROKE_DRAW, 64, 0},   {STROKE_DRAW, -10, 7},
    {STROKE_MOVE, 10, -7}, {STROKE_DRAW, -10, -7}, {STROKE_MOVE, -22, 7},  {STROKE_END, 0, 0},
};
// The shaft and the upper barb are one strip. The move of (10, -7) then returns to the tip at (32,
// 0), where the lower barb starts.
TABLE_COUNT(mgral_data_sand_storm_light);
// 131 clear
const int mgral_data_clear[][3] = {
    {STROKE_CIRCLE, 30, 0},
    {STROKE_MOVE, 0, 0},
    {STROKE_END, 0, 0},
};
// The circle is already centred on (0, 0) and the zero move changes nothing, so the ring comes out
// with its radius of 30 as given.
TABLE_COUNT(mgral_data_clear);
// 132 cloudy
const int mgral_data_cloudy[][3] = {
    {STROKE_MOVE, -40, -15}, {STROKE_DRAW, -6, 9},   {STROKE_DRAW, 4, 10},  {STROKE_DRAW, 10, 4},
    {STROKE_DRAW, 4, 10},    {STROKE_DRAW, 10, 6},   {STROKE_DRAW, 12, -2}, {STROKE_DRAW, 6, 6},
    {STROKE_DRAW, 12, 3},    {STROKE_DRAW, 12, -5},  {STROKE_DRAW, 6, -10}, {STROKE_DRAW, 10, -2},
    {STROKE_DRAW, 7, -8},    {STROKE_DRAW, -1, -12}, {STROKE_DRAW, -6, -9}, {STROKE_DRAW, -80, 0},
    {STROKE_MOVE, 8, 23},    {STROKE_DRAW, 8, -2},   {STROKE_DRAW, 10, 6},  {STROKE_MOVE, 44, 4},
    {STROKE_DRAW, -8, -4},   {STROKE_DRAW, -8, 4},   {STROKE_END, 0, 0},
};
// The outline returns to its first point (-40, -15) after 15 draws. The two inner marks start on
// outline vertices, (-32, 8) and (30, 16), so a change to the outline must carry them along.
TABLE_COUNT(mgral_data_cloudy);
// 133 overcast: the cloud hatched
const int mgral_data_overcast[][3] = {
    {STROKE_MOVE, -40, -15}, {STROKE_DRAW, -6, 9},   {STROKE_DRAW, 4, 10},  {STROKE_DRAW, 10, 4},
    {STROKE_DRAW, 4, 10},    {STROKE_DRAW, 10, 6},   {STROKE_DRAW, 12, -2}, {STROKE_DRAW, 6, 6},
    {STROKE_DRAW, 12, 3},    {STROKE_DRAW, 12, -5},  {STROKE_DRAW, 6, -10}, {STROKE_DRAW, 10, -2},
    {STROKE_DRAW, 7, -8},    {STROKE_DRAW, -1, -12}, {STROKE_DRAW, -6, -9}, {STROKE_DRAW, -80, 0},
    {STROKE_MOVE, 2, 0},     {STROKE_DRAW, 0, 20},   {STROKE_MOVE, 8, -20}, {STROKE_DRAW, 0, 26},
    {STROKE_MOVE, 7, -26},   {STROKE_DRAW, 0, 35},   {STROKE_MOVE, 7, -35}, {STROKE_DRAW, 0, 38},
    {STROKE_MOVE, 8, -38},   {STROKE_DRAW, 0, 36},   {STROKE_MOVE, 8, -36}, {STROKE_DRAW, 0, 41},
    {STROKE_MOVE, 7, -41},   {STROKE_DRAW, 0, 44},   {STROKE_MOVE, 7, -44}, {STROKE_DRAW, 0, 44},
    {STROKE_MOVE, 8, -44},   {STROKE_DRAW, 0, 41},   {STROKE_MOVE, 8, -41}, {STROKE_DRAW, 0, 31},
    {STROKE_MOVE, 7, -31},   {STROKE_DRAW, 0, 29},   {STROKE_MOVE, 7, -29}, {STROKE_DRAW, 0, 23},
    {STROKE_END, 0, 0},
};
// A hatch line's height is undone by the next move, as in DRAW (0, 20) then MOVE (8, -20), so the
// feet stay on the base at y -15. The outline is that of the cloudy table.
TABLE_COUNT(mgral_data_overcast);
// 134 mist
const int mgral_data_fog_light[][3] = {
    {STROKE_MOVE, -25, 7}, {STROKE_DRAW, 50, 0},  {STROKE_MOVE, -50, -14},
    {STROKE_DRAW, 50, 0},  {STROKE_MOVE, -25, 7}, {STROKE_END, 0, 0},
};
// The bars lie at y 7 and -7. The move between them takes back the full 50 units of width, so both
// start at x -25.
TABLE_COUNT(mgral_data_fog_light);
// 135 fog
const int mgral_data_fog[][3] = {
    {STROKE_MOVE, -25, 13},  {STROKE_DRAW, 50, 0}, {STROKE_MOVE, -50, -13}, {STROKE_DRAW, 50, 0},
    {STROKE_MOVE, -50, -13}, {STROKE_DRAW, 50, 0}, {STROKE_MOVE, -25, 13},  {STROKE_END, 0, 0},
};
// Three bars at y 13, 0 and -13. The return moves of (-50, -13) keep the left ends in line and the
// spacing even.
TABLE_COUNT(mgral_data_fog);
// 136 thunderstorm
const int mgral_data_thunderstorm[][3] = {
    {STROKE_MOVE, -18, -30}, {STROKE_DRAW, 0, 60},    {STROKE_DRAW, 36, 0}, {STROKE_DRAW, -16, -25},
    {STROKE_DRAW, 16, 0},    {STROKE_DRAW, -18, -33}, {STROKE_MOVE, 0, 10}, {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_MOVE, 0, 18}, {STROKE_END, 0, 0},
};
// The arrowhead starts at (0, -18), goes down to the bolt's end at (0, -28) and returns by (8,
// -23), so it closes into a small triangle that overlies the bolt's end.
TABLE_COUNT(mgral_data_thunderstorm);
// 137 hail
const int mgral_data_hail[][3] = {
    {STROKE_MOVE, 0, 29},    {STROKE_DRAW, 13, -22}, {STROKE_DRAW, -26, 0},   {STROKE_DRAW, 13, 22},
    {STROKE_MOVE, -18, -24}, {STROKE_DRAW, 36, 0},   {STROKE_DRAW, -18, -34}, {STROKE_DRAW, -18, 34},
    {STROKE_MOVE, 18, -5},   {STROKE_END, 0, 0},
};
// Two closed triangles: the small one has its base at y 7 and points up to y 29, the large one has
// its top at y 5 and points down to y -29. They are 2 units apart.
TABLE_COUNT(mgral_data_hail);
// 138 frost
const int mgral_data_frost[][3] = {
    {STROKE_MOVE, -22, 18}, {STROKE_DRAW, 0, -36}, {STROKE_DRAW, 44, 0},
    {STROKE_DRAW, 0, 36},   {STROKE_END, 0, 0},
};
// The one strip is open at the top. No move follows it, so it is the end op that stores it;
// without that op the interpreter would drop the whole symbol.
TABLE_COUNT(mgral_data_frost);
// 139 cyclostropic wind: a ring between two turning arcs
const int mgral_data_cyclostropic[][3] = {
    {STROKE_CIRCLE, 14, 0}, {STROKE_MOVE, 0, 30},   {STROKE_DRAW, -21, -9},
    {STROKE_DRAW, -9, -21}, {STROKE_MOVE, 30, -30}, {STROKE_DRAW, 21, 9},
    {STROKE_DRAW, 9, 21},   {STROKE_MOVE, -30, 0},  {STROKE_END, 0, 0},
};
// Each arc is two straight draws, as (0, 30), (-21, 21), (-30, 0); the other is its mirror through
// the origin. The three points lie close to a circle of radius 30.
TABLE_COUNT(mgral_data_cyclostropic);
// 140 typhoon: a ring with two arms curving out clockwise, as the bands of a northern-hemisphere storm
const int mgral_data_typhoon[][3] = {
    {STROKE_CIRCLE, 14, 0},  {STROKE_MOVE, 0, 14},   {STROKE_DRAW, 6, 16},   {STROKE_DRAW, 14, 8},
    {STROKE_MOVE, -20, -52}, {STROKE_DRAW, -6, -16}, {STROKE_DRAW, -14, -8}, {STROKE_END, 0, 0},
};
// The arms start on the ring itself, at (0, 14) and (0, -14), the radius above and below its
// centre. Changing the radius without those moves would detach them.
TABLE_COUNT(mgral_data_typhoon);

// Cloud forms: low (CL), middle (CM) and high (CH) 1..9, the WMO cloud-form
// symbols.
// cumulus humilis or fractus
const int MCL1[][3] = {
    {STROKE_MOVE, 0, -55}, {STROKE_DRAW, 0, 15},   {STROKE_DRAW, 10, 15},  {STROKE_DRAW, 15, 10},
    {STROKE_DRAW, 10, 0},  {STROKE_DRAW, 15, -10}, {STROKE_DRAW, 10, -15}, {STROKE_DRAW, 0, -15},
    {STROKE_DRAW, -60, 0}, {STROKE_MOVE, 60, 55},  {STROKE_END, 0, 0},
};
// The drawing spans x 0..60 and y -55..-15, far from the origin. Centring shifts it by (-30, 35),
// so only its shape counts, not the first and last moves.
TABLE_COUNT(MCL1);
// cumulus mediocris or congestus
const int MCL2[][3] = {
    {STROKE_MOVE, -32, -30}, {STROKE_DRAW, 2, 14},  {STROKE_DRAW, 8, 10},  {STROKE_DRAW, 10, 2},
    {STROKE_DRAW, 2, 14},    {STROKE_DRAW, 4, 8},   {STROKE_DRAW, 4, 3},   {STROKE_DRAW, 4, 0},
    {STROKE_DRAW, 4, -3},    {STROKE_DRAW, 4, -8},  {STROKE_DRAW, 2, -14}, {STROKE_DRAW, 10, -2},
    {STROKE_DRAW, 8, -10},   {STROKE_DRAW, 2, -14}, {STROKE_DRAW, -64, 0}, {STROKE_MOVE, 32, 30},
    {STROKE_END, 0, 0},
};
// The steps up the left side are mirrored down the right, and the base of -64 closes the outline
// at (-32, -30). The box of y -30..21 raises it by 4.5.
TABLE_COUNT(MCL2);
// cumulonimbus calvus
const int MCL3[][3] = {
    {STROKE_MOVE, -34, -32}, {STROKE_DRAW, 2, 16},  {STROKE_DRAW, 8, 8},   {STROKE_DRAW, 10, 2},
    {STROKE_DRAW, 4, 26},    {STROKE_DRAW, 10, 0},  {STROKE_DRAW, 10, 0},  {STROKE_DRAW, 4, -26},
    {STROKE_DRAW, 10, -2},   {STROKE_DRAW, 8, -8},  {STROKE_DRAW, 2, -16}, {STROKE_DRAW, -34, 0},
    {STROKE_DRAW, -34, 0},   {STROKE_MOVE, 20, 26}, {STROKE_DRAW, 8, 0},   {STROKE_MOVE, 12, 0},
    {STROKE_DRAW, 8, 0},     {STROKE_MOVE, -14, 6}, {STROKE_END, 0, 0},
};
// The flat top runs from (-10, 20) to (10, 20). The two 8-unit ticks start at the tower's feet,
// (-14, -6) and (14, -6) being their outer ends, and leave the middle open.
TABLE_COUNT(MCL3);
// stratocumulus from the spreading of cumulus
const int MCL4[][3] = {
    {STROKE_MOVE, -40, 10}, {STROKE_DRAW, 80, 0}, {STROKE_MOVE, -64, 0}, {STROKE_DRAW, 1, -7},
    {STROKE_DRAW, 2, -6},   {STROKE_DRAW, 4, -5}, {STROKE_DRAW, 5, -5},  {STROKE_DRAW, 6, -2},
    {STROKE_DRAW, 6, -1},   {STROKE_DRAW, 6, 1},  {STROKE_DRAW, 6, 2},   {STROKE_DRAW, 5, 5},
    {STROKE_DRAW, 4, 5},    {STROKE_DRAW, 2, 6},  {STROKE_DRAW, 1, 7},   {STROKE_END, 0, 0},
};
// The bowl hangs from the line at y 10: it starts at (-24, 10), reaches y -16 and comes back up to
// (24, 10), so both of its ends touch the line.
TABLE_COUNT(MCL4);
// stratocumulus
const int MCL5[][3] = {
    {STROKE_MOVE, -40, -6}, {STROKE_DRAW, 80, 0}, {STROKE_MOVE, -66, 0}, {STROKE_DRAW, 5, 11},
    {STROKE_DRAW, 13, 6},   {STROKE_DRAW, 16, 0}, {STROKE_DRAW, 13, -6}, {STROKE_DRAW, 5, -11},
    {STROKE_MOVE, -26, 6},  {STROKE_END, 0, 0},
};
// The arch stands on the line at y -6 with its feet at x -26 and 26. The box spans only y -6..11,
// so centring lowers the symbol by 2.5.
TABLE_COUNT(MCL5);
// stratus nebulosus or fractus
const int MCL6[][3] = {
    {STROKE_MOVE, -35, 0},
    {STROKE_DRAW, 70, 0},
    {STROKE_MOVE, -35, 0},
    {STROKE_END, 0, 0},
};
// A single stroke from x -35 to 35. Its box has no height, which centring handles: the middle of y
// 0 and 0 is 0.
TABLE_COUNT(MCL6);
// fractus of bad weather
const int MCL7[][3] = {
    {STROKE_MOVE, -40, 0}, {STROKE_DRAW, 24, 0}, {STROKE_MOVE, 6, 0},   {STROKE_DRAW, 20, 0},
    {STROKE_MOVE, 6, 0},   {STROKE_DRAW, 24, 0}, {STROKE_MOVE, -40, 0}, {STROKE_END, 0, 0},
};
// Dashes of 24, 20 and 24 units with gaps of 6 make up the 80 units from x -40 to 40. A new dash
// length must be balanced in the last move only for the pen's return.
TABLE_COUNT(MCL7);
// cumulus and stratocumulus at different levels
const int MCL8[][3] = {
    {STROKE_MOVE, -40, -24}, {STROKE_DRAW, 80, 0},  {STROKE_MOVE, -66, 0}, {STROKE_DRAW, 8, 10},
    {STROKE_DRAW, 18, 4},    {STROKE_DRAW, 18, -4}, {STROKE_DRAW, 8, -10}, {STROKE_MOVE, -50, 30},
    {STROKE_DRAW, 2, 8},     {STROKE_DRAW, 8, 8},   {STROKE_DRAW, 8, 4},   {STROKE_DRAW, 12, 0},
    {STROKE_DRAW, 8, -4},    {STROKE_DRAW, 8, -8},  {STROKE_DRAW, 2, -8},  {STROKE_DRAW, -48, 0},
    {STROKE_END, 0, 0},
};
// The lower line at y -24 carries an arch that reaches y -10, and the closed cloud above has its
// base at y 6, which leaves 16 units between the two parts.
TABLE_COUNT(MCL8);
// cumulonimbus capillatus
const int MCL9[][3] = {
    {STROKE_MOVE, -34, -34}, {STROKE_DRAW, 2, 16},   {STROKE_DRAW, 8, 8},  {STROKE_DRAW, 10, 2},
    {STROKE_DRAW, 0, 22},    {STROKE_DRAW, -20, 10}, {STROKE_DRAW, 68, 0}, {STROKE_DRAW, -20, -10},
    {STROKE_DRAW, 0, -22},   {STROKE_DRAW, 10, -2},  {STROKE_DRAW, 8, -8}, {STROKE_DRAW, 2, -16},
    {STROKE_DRAW, -68, 0},   {STROKE_MOVE, 34, 34},  {STROKE_END, 0, 0},
};
// The anvil widens from x -14..14 at y 14 to x -34..34 at y 24, as wide as the base. The whole
// outline is one strip that ends on its first point.
TABLE_COUNT(MCL9);
// thin altostratus
const int MCM1[][3] = {
    {STROKE_MOVE, 24, 28},  {STROKE_DRAW, -48, -48}, {STROKE_DRAW, 52, 0},
    {STROKE_MOVE, -28, 20}, {STROKE_END, 0, 0},
};
// One strip makes the angle: down from (24, 28) to (-24, -20), then along the base to x 28. Its
// box is centred on (2, 4), so centring shifts by (-2, -4).
TABLE_COUNT(MCM1);
// thick altostratus or nimbostratus
const int MCM2[][3] = {
    {STROKE_MOVE, 16, 28},   {STROKE_DRAW, -44, -48}, {STROKE_DRAW, 56, 0}, {STROKE_MOVE, 2, 48},
    {STROKE_DRAW, -36, -38}, {STROKE_MOVE, 6, 10},    {STROKE_END, 0, 0},
};
// The second slant runs from (30, 28) to (-6, -10) and so stops 10 units above the base at y -20.
// It is a stroke of its own, joined to nothing.
TABLE_COUNT(MCM2);
// thin altocumulus at one level
const int MCM3[][3] = {
    {STROKE_MOVE, -36, -10}, {STROKE_DRAW, 6, 10},  {STROKE_DRAW, 4, 16},  {STROKE_DRAW, 11, 6},
    {STROKE_DRAW, 11, -6},   {STROKE_DRAW, 4, -16}, {STROKE_DRAW, 4, 16},  {STROKE_DRAW, 11, 6},
    {STROKE_DRAW, 11, -6},   {STROKE_DRAW, 4, -16}, {STROKE_DRAW, 6, -10}, {STROKE_MOVE, -36, 10},
    {STROKE_END, 0, 0},
};
// The two humps share the point (0, 0), where the strip turns up again without a move. The outer
// ends drop further, to y -10, so the box is y -10..22.
TABLE_COUNT(MCM3);
// patches of altocumulus, lenticular
const int MCM4[][3] = {
    {STROKE_MOVE, -36, 0},  {STROKE_DRAW, 11, 10},   {STROKE_DRAW, 25, 4},   {STROKE_DRAW, 25, -4},
    {STROKE_DRAW, 11, -10}, {STROKE_DRAW, -11, -10}, {STROKE_DRAW, -25, -4}, {STROKE_DRAW, -25, 4},
    {STROKE_DRAW, -11, 10}, {STROKE_END, 0, 0},
};
// Eight draws go clockwise round the lens from its left tip at (-36, 0) and end there again. It is
// symmetric in both axes and needs no shift.
TABLE_COUNT(MCM4);
// altocumulus in bands, thickening
const int MCM5[][3] = {
    {STROKE_MOVE, -30, 0}, {STROKE_DRAW, 4, 16},    {STROKE_DRAW, 11, 6}, {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -16}, {STROKE_DRAW, 4, 16},    {STROKE_DRAW, 11, 6}, {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -16}, {STROKE_MOVE, -70, -10}, {STROKE_DRAW, 80, 0}, {STROKE_MOVE, -40, 10},
    {STROKE_END, 0, 0},
};
// The humps stand on y 0 and the line lies below at y -10. It is 80 wide against their 60, so it
// sticks out 10 units at each side.
TABLE_COUNT(MCM5);
// altocumulus from the spreading of cumulus
const int MCM6[][3] = {
    {STROKE_MOVE, -30, 10}, {STROKE_DRAW, 4, 14},    {STROKE_DRAW, 11, 6},  {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -14},  {STROKE_DRAW, 4, 14},    {STROKE_DRAW, 11, 6},  {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -14},  {STROKE_MOVE, -48, -40}, {STROKE_DRAW, 3, 13},  {STROKE_DRAW, 9, 8},
    {STROKE_DRAW, 12, 0},   {STROKE_DRAW, 9, -8},    {STROKE_DRAW, 3, -13}, {STROKE_MOVE, -36, 0},
    {STROKE_DRAW, 36, 0},   {STROKE_END, 0, 0},
};
// The last draw is the base of the lower arch: the move of -36 goes back along it to (-18, -30),
// so that the arch is closed by a stroke of its own.
TABLE_COUNT(MCM6);
// altocumulus in two layers or with altostratus
const int MCM7[][3] = {
    {STROKE_MOVE, -30, -8}, {STROKE_DRAW, 4, 16},   {STROKE_DRAW, 11, 6}, {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -16},  {STROKE_DRAW, 4, 16},   {STROKE_DRAW, 11, 6}, {STROKE_DRAW, 11, -6},
    {STROKE_DRAW, 4, -16},  {STROKE_MOVE, -70, 32}, {STROKE_DRAW, 80, 0}, {STROKE_MOVE, -40, -24},
    {STROKE_END, 0, 0},
};
// The same humps as in MCM5, but with the 80-unit line above them at y 24, 10 units over their
// tops at y 14.
TABLE_COUNT(MCM7);
// altocumulus castellanus or floccus
const int MCM8[][3] = {
    {STROKE_MOVE, -30, -10}, {STROKE_DRAW, 8, 19}, {STROKE_DRAW, 15, 0},  {STROKE_DRAW, 7, -19},
    {STROKE_DRAW, 8, 19},    {STROKE_DRAW, 14, 0}, {STROKE_DRAW, 8, -19}, {STROKE_MOVE, -30, 0},
    {STROKE_DRAW, 0, 32},    {STROKE_END, 0, 0},
};
// The upright starts at (0, -10), the point where the two turrets meet, and rises to y 22, well
// above their flat tops at y 9.
TABLE_COUNT(MCM8);
// altocumulus of a chaotic sky
const int MCM9[][3] = {
    {STROKE_MOVE, -30, -14}, {STROKE_DRAW, 8, 19},  {STROKE_DRAW, 15, 0},   {STROKE_DRAW, 7, -19},
    {STROKE_DRAW, 8, 19},    {STROKE_DRAW, 14, 0},  {STROKE_DRAW, 8, -19},  {STROKE_MOVE, -60, 40},
    {STROKE_DRAW, 12, 8},    {STROKE_DRAW, 14, -6}, {STROKE_DRAW, 10, -12}, {STROKE_DRAW, 24, 4},
    {STROKE_END, 0, 0},
};
// The wavy line starts above the left foot at (-30, 26) and ends at (30, 20), so both parts are 60
// units wide. The lowest point of the wave, y 16, stays clear of the tops at y 5.
TABLE_COUNT(MCM9);
// cirrus fibratus
const int MCH1[][3] = {
    {STROKE_MOVE, -34, -10}, {STROKE_DRAW, 54, 0}, {STROKE_DRAW, 8, 4},     {STROKE_DRAW, 4, 6},
    {STROKE_DRAW, -1, 8},    {STROKE_DRAW, -5, 6}, {STROKE_MOVE, -26, -14}, {STROKE_END, 0, 0},
};
// A straight run of 54 units is followed by four short draws that bend up and back to (26, 14).
// The box is centred on (-1, 2).
TABLE_COUNT(MCH1);
// dense cirrus in patches
const int MCH2[][3] = {
    {STROKE_MOVE, -34, -14}, {STROKE_DRAW, 54, 0}, {STROKE_DRAW, 8, 4},     {STROKE_DRAW, 4, 6},
    {STROKE_DRAW, -1, 8},    {STROKE_DRAW, -5, 6}, {STROKE_MOVE, -36, -24}, {STROKE_DRAW, 6, 10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, 10, 2}, {STROKE_DRAW, 4, 8},     {STROKE_MOVE, -18, -12},
    {STROKE_END, 0, 0},
};
// The second stroke starts on the first one, at (-10, -14), and curves up to (18, 12). The hooked
// line is that of MCH1, drawn 4 units lower.
TABLE_COUNT(MCH2);
// cirrus from a cumulonimbus anvil
const int MCH3[][3] = {
    {STROKE_MOVE, -30, -16}, {STROKE_DRAW, 48, 0}, {STROKE_DRAW, 0, 32},  {STROKE_DRAW, -36, 0},
    {STROKE_DRAW, 0, -10},   {STROKE_DRAW, 4, -4}, {STROKE_MOVE, 14, -2}, {STROKE_END, 0, 0},
};
// One strip goes along the base, up the right side, back along the top to x -18 and down to (-14,
// 2). The base reaches out to x -30, so centring moves it right by 6.
TABLE_COUNT(MCH3);
// cirrus uncinus, thickening
const int MCH4[][3] = {
    {STROKE_MOVE, -30, -20}, {STROKE_DRAW, 48, 34}, {STROKE_DRAW, 6, 4},    {STROKE_DRAW, 6, -2},
    {STROKE_DRAW, 1, -6},    {STROKE_DRAW, -4, -4}, {STROKE_MOVE, -27, -6}, {STROKE_END, 0, 0},
};
// The long slant rises 34 over 48 units, and the hook at its upper end turns over through (31, 10)
// to (27, 6).
TABLE_COUNT(MCH4);
// cirrus and cirrostratus below 45 degrees
const int MCH5[][3] = {
    {STROKE_MOVE, -30, -14}, {STROKE_DRAW, 9, 18}, {STROKE_DRAW, 21, 8},  {STROKE_DRAW, 21, -8},
    {STROKE_DRAW, 9, -18},   {STROKE_DRAW, 6, 10}, {STROKE_MOVE, -36, 4}, {STROKE_END, 0, 0},
};
// The arch returns to its starting height at (30, -14), and the last draw adds a short tail up to
// (36, -4). That tail shifts the box's middle to x 3.
TABLE_COUNT(MCH5);
// cirrus and cirrostratus above 45 degrees
const int MCH6[][3] = {
    {STROKE_MOVE, -30, -20}, {STROKE_DRAW, 4, 18},   {STROKE_DRAW, 11, 13}, {STROKE_DRAW, 15, 5},
    {STROKE_DRAW, 15, -5},   {STROKE_DRAW, 11, -13}, {STROKE_DRAW, 4, -18}, {STROKE_DRAW, 6, 10},
    {STROKE_MOVE, -36, 10},  {STROKE_END, 0, 0},
};
// As wide as the arch of MCH5, 60 units from foot to foot, but 36 high instead of 26, which
// together with the same tail tells the two apart.
TABLE_COUNT(MCH6);
// cirrostratus covering the sky
const int MCH7[][3] = {
    {STROKE_MOVE, -34, -10}, {STROKE_DRAW, 6, 13},  {STROKE_DRAW, 17, 8},  {STROKE_DRAW, 22, 0},
    {STROKE_DRAW, 17, -8},   {STROKE_DRAW, 6, -13}, {STROKE_MOVE, -68, 0}, {STROKE_DRAW, -6, 10},
    {STROKE_DRAW, 4, 6},     {STROKE_END, 0, 0},
};
// After the arch ends at (34, -10), the move of -68 goes back to its first foot, where the hook to
// (-36, 6) is attached. The hook widens the box to x -40..34.
TABLE_COUNT(MCH7);
// cirrostratus not covering the sky
const int MCH8[][3] = {
    {STROKE_MOVE, -34, -10}, {STROKE_DRAW, 6, 13},  {STROKE_DRAW, 17, 8}, {STROKE_DRAW, 22, 0},
    {STROKE_DRAW, 17, -8},   {STROKE_DRAW, 6, -13}, {STROKE_END, 0, 0},
};
// The arch of MCH7 without the hook, so it is symmetric in x and centring only lowers it by 0.5.
TABLE_COUNT(MCH8);
// cirrocumulus
const int MCH9[][3] = {
    {STROKE_MOVE, -34, -8}, {STROKE_DRAW, 14, 0},  {STROKE_DRAW, 10, 8},  {STROKE_DRAW, -2, 10},
    {STROKE_DRAW, -6, 2},   {STROKE_DRAW, -4, -8}, {STROKE_DRAW, 8, -12}, {STROKE_DRAW, 16, 0},
    {STROKE_DRAW, 10, 8},   {STROKE_DRAW, -2, 10}, {STROKE_DRAW, -6, 2},  {STROKE_DRAW, -4, -8},
    {STROKE_DRAW, 8, -12},  {STROKE_DRAW, 14, 0},  {STROKE_DRAW, 12, 6},  {STROKE_END, 0, 0},
};
// One strip with two loops: the draws from (10, 8) to (8, -12) advance only 6 units in x and none
// in y, and the same five steps make the second loop.
TABLE_COUNT(MCH9);

// Present weather: MWn is the WMO present-weather symbol of code ww = n. Filled
// marks are drawn as a circle in a circle (dots) or hatched (hail); intensity
// in showers is a bar across the triangle, a change (decreased, increased) a
// bar after or before the symbol. MW100..MW106 carry on the series with ww 00
// and 01 and the deposit and vortex marks: glaze, rime, hoar frost, dew and
// tornado.
// ww 2: state of sky on the whole unchanged
const int MW2[][3] = {
    {STROKE_CIRCLE, 14, 0}, {STROKE_MOVE, -26, 0}, {STROKE_DRAW, 12, 0},
    {STROKE_MOVE, 28, 0},   {STROKE_DRAW, 12, 0},  {STROKE_END, 0, 0},
};
// The ticks end on the ring's edge at x -14 and start on it at x 14. Their moves therefore depend
// on the radius of 14.
TABLE_COUNT(MW2);
// ww 3: clouds generally forming or developing
const int MW3[][3] = {
    {STROKE_MOVE, 0, -6}, {STROKE_CIRCLE, 14, 0}, {STROKE_MOVE, -22, 0}, {STROKE_DRAW, 6, 16},
    {STROKE_DRAW, 16, 6}, {STROKE_DRAW, 16, -6},  {STROKE_DRAW, 6, -16}, {STROKE_END, 0, 0},
};
// The arc runs from (-22, -6) over (0, 16) to (22, -6), level with the ring's centre at its ends
// and 8 units above the ring's top at y 8.
TABLE_COUNT(MW3);
// ww 4: visibility reduced by smoke
const int MW4[][3] = {
    {STROKE_MOVE, -12, -30}, {STROKE_DRAW, 0, 40}, {STROKE_DRAW, 2, 8}, {STROKE_DRAW, 6, 4},
    {STROKE_DRAW, 6, -4},    {STROKE_DRAW, 6, -4}, {STROKE_DRAW, 6, 2}, {STROKE_DRAW, 4, 6},
    {STROKE_DRAW, 6, 2},     {STROKE_END, 0, 0},
};
// The upright climbs from y -30 and the strip goes on into the wave without a break, ending at
// (24, 24). The box's middle is at (6, -3).
TABLE_COUNT(MW4);
// ww 5: haze
const int MW5[][3] = {
    {STROKE_DRAW, 8, 8},   {STROKE_DRAW, 9, -1}, {STROKE_DRAW, 5, -7}, {STROKE_DRAW, -5, -7},
    {STROKE_DRAW, -9, -1}, {STROKE_DRAW, -8, 8}, {STROKE_DRAW, -8, 8}, {STROKE_DRAW, -9, -1},
    {STROKE_DRAW, -5, -7}, {STROKE_DRAW, 5, -7}, {STROKE_DRAW, 9, -1}, {STROKE_DRAW, 8, 8},
    {STROKE_END, 0, 0},
};
// With no move first, the opening draw starts the stroke at the pen's own start, (0, 0). The strip
// crosses that point between its right and left loops and ends there.
TABLE_COUNT(MW5);
// ww 6: widespread dust in suspension
const int MW6[][3] = {
    {STROKE_MOVE, 8, 15}, {STROKE_DRAW, -9, 3}, {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3}, {STROKE_END, 0, 0},
};
// A nine-point S of 20 by 36 units that passes through (0, 0). The same steps come back in the
// duststorm tables from MW30 to MW35.
TABLE_COUNT(MW6);
// ww 7: dust or sand raised by wind
const int MW7[][3] = {
    {STROKE_MOVE, 8, 15}, {STROKE_DRAW, -9, 3},  {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 9, -4},  {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3}, {STROKE_MOVE, 8, -11}, {STROKE_DRAW, 0, 52},  {STROKE_END, 0, 0},
};
// From the S's end at (-8, -15) the move of (8, -11) reaches (0, -26), and the upright runs 52
// units to y 26, through the middle of the S.
TABLE_COUNT(MW7);
// ww 8: dust or sand whirls
const int MW8[][3] = {
    {STROKE_MOVE, 9, 6},    {STROKE_DRAW, 0, 7},   {STROKE_DRAW, -7, 5},   {STROKE_DRAW, -8, -2},
    {STROKE_DRAW, -4, -6},  {STROKE_DRAW, 3, -7},  {STROKE_DRAW, 7, -3},   {STROKE_DRAW, 7, -3},
    {STROKE_DRAW, 3, -7},   {STROKE_DRAW, -4, -6}, {STROKE_DRAW, -8, -2},  {STROKE_DRAW, -7, 5},
    {STROKE_DRAW, 0, 7},    {STROKE_MOVE, -7, 28}, {STROKE_DRAW, -6, -11}, {STROKE_DRAW, 0, -22},
    {STROKE_DRAW, 6, -11},  {STROKE_MOVE, 32, 44}, {STROKE_DRAW, 6, -11},  {STROKE_DRAW, 0, -22},
    {STROKE_DRAW, -6, -11}, {STROKE_END, 0, 0},
};
// The two side arcs are 44 high and bulge outward to x -22 and 22. They set the box, so the double
// curl between them, which is within y -18..18, stays in the middle.
TABLE_COUNT(MW8);
// ww 9: duststorm or sandstorm within sight or in the past hour
const int MW9[][3] = {
    {STROKE_MOVE, -28, 20}, {STROKE_DRAW, -6, -10}, {STROKE_DRAW, 0, -20}, {STROKE_DRAW, 6, -10},
    {STROKE_MOVE, 36, 35},  {STROKE_DRAW, -9, 3},   {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3},   {STROKE_MOVE, -18, 15}, {STROKE_DRAW, 54, 0},  {STROKE_DRAW, -9, 6},
    {STROKE_MOVE, 9, -6},   {STROKE_DRAW, -9, -6},  {STROKE_MOVE, 9, 26},  {STROKE_DRAW, 6, -10},
    {STROKE_DRAW, 0, -20},  {STROKE_DRAW, -6, -10}, {STROKE_END, 0, 0},
};
// The brackets at x -34 and 34 enclose the S and its arrow. The right one is drawn last, so the
// pen passes through the arrow before it closes the symbol.
TABLE_COUNT(MW9);
// ww 10: mist
const int MW10[][3] = {
    {STROKE_MOVE, -24, 6}, {STROKE_DRAW, 48, 0}, {STROKE_MOVE, -48, -12},
    {STROKE_DRAW, 48, 0},  {STROKE_END, 0, 0},
};
TABLE_COUNT(MW10);
// ww 11: patches of shallow fog
const int MW11[][3] = {
    {STROKE_MOVE, -24, 10},  {STROKE_DRAW, 20, 0}, {STROKE_MOVE, 8, 0}, {STROKE_DRAW, 20, 0},
    {STROKE_MOVE, -48, -10}, {STROKE_DRAW, 20, 0}, {STROKE_MOVE, 8, 0}, {STROKE_DRAW, 20, 0},
    {STROKE_MOVE, -48, -10}, {STROKE_DRAW, 48, 0}, {STROKE_END, 0, 0},
};
// A broken row is 20 drawn, 8 skipped and 20 drawn, which equals the 48 of the full bottom line,
// so both sides of the symbol are flush.
TABLE_COUNT(MW11);
// ww 12: more or less continuous shallow fog
const int MW12[][3] = {
    {STROKE_MOVE, -16, 10},  {STROKE_DRAW, 32, 0}, {STROKE_MOVE, -32, -10}, {STROKE_DRAW, 32, 0},
    {STROKE_MOVE, -42, -10}, {STROKE_DRAW, 52, 0}, {STROKE_END, 0, 0},
};
// The bottom line is 52 wide against 32 above. The move of -42 instead of -32 starts it 10 units
// further left, so it sticks out evenly on both sides.
TABLE_COUNT(MW12);
// ww 13: lightning visible, no thunder heard
const int MW13[][3] = {
    {STROKE_MOVE, 8, 30},  {STROKE_DRAW, -16, -26}, {STROKE_DRAW, 16, 0}, {STROKE_DRAW, -14, -30},
    {STROKE_MOVE, -1, 10}, {STROKE_DRAW, 1, -10},   {STROKE_DRAW, 8, 6},  {STROKE_END, 0, 0},
};
// The bolt ends at (-6, -26). The second stroke runs through that point, from (-7, -16) to (2,
// -20), and so forms the two barbs of its head.
TABLE_COUNT(MW13);
// ww 14: precipitation within sight, not reaching the ground
const int MW14[][3] = {
    {STROKE_MOVE, 0, 12},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -18, -26}, {STROKE_DRAW, 5, 7},   {STROKE_DRAW, 13, 3},  {STROKE_DRAW, 13, -3},
    {STROKE_DRAW, 5, -7},    {STROKE_END, 0, 0},
};
// Rings of 6, 4 and 2 units fill the dot, since strokes are only lines. The arc below peaks at y
// -4, 10 units under the ring's lower edge at y 6.
TABLE_COUNT(MW14);
// ww 15: precipitation within sight, reaching the ground, distant
const int MW15[][3] = {
    {STROKE_MOVE, -20, 20}, {STROKE_DRAW, 6, -10},  {STROKE_DRAW, 0, -20}, {STROKE_DRAW, -6, -10},
    {STROKE_MOVE, 20, 20},  {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 20, 20},  {STROKE_DRAW, -6, -10}, {STROKE_DRAW, 0, -20}, {STROKE_DRAW, 6, -10},
    {STROKE_END, 0, 0},
};
// The arcs bend toward the dot: their ends are at x -20 and 20, their middles at x -14 and 14.
// That direction is the difference from MW16.
TABLE_COUNT(MW15);
// ww 16: precipitation within sight, reaching the ground, near
const int MW16[][3] = {
    {STROKE_MOVE, -10, 20}, {STROKE_DRAW, -6, -10}, {STROKE_DRAW, 0, -20}, {STROKE_DRAW, 6, -10},
    {STROKE_MOVE, 10, 20},  {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 10, 20},  {STROKE_DRAW, 6, -10},  {STROKE_DRAW, 0, -20}, {STROKE_DRAW, -6, -10},
    {STROKE_END, 0, 0},
};
// Here the arcs bend away from the dot, with ends at x -10 and 10 and middles at x -16 and 16,
// like a pair of round brackets.
TABLE_COUNT(MW16);
// ww 17: thunderstorm, but no precipitation
const int MW17[][3] = {
    {STROKE_MOVE, -15, -25}, {STROKE_DRAW, 0, 50},    {STROKE_DRAW, 30, 0}, {STROKE_DRAW, -13, -21},
    {STROKE_DRAW, 13, 0},    {STROKE_DRAW, -15, -27}, {STROKE_MOVE, 0, 10}, {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_END, 0, 0},
};
// The thunderstorm sign in a box of 30 by 50. The head's stroke starts 10 units above the bolt's
// end at (0, -23) and closes on itself at (0, -13).
TABLE_COUNT(MW17);
// ww 18: squalls
const int MW18[][3] = {
    {STROKE_MOVE, -18, -26},
    {STROKE_DRAW, 18, 52},
    {STROKE_DRAW, 18, -52},
    {STROKE_END, 0, 0},
};
// Two draws from (-18, -26) over the top at (0, 26) to (18, -26). There is no base line, so the
// figure stays open below.
TABLE_COUNT(MW18);
// ww 19: funnel cloud
const int MW19[][3] = {
    {STROKE_MOVE, -16, 28}, {STROKE_DRAW, 6, -14}, {STROKE_DRAW, 0, -28},
    {STROKE_DRAW, -6, -14}, {STROKE_MOVE, 32, 56}, {STROKE_DRAW, -6, -14},
    {STROKE_DRAW, 0, -28},  {STROKE_DRAW, 6, -14}, {STROKE_END, 0, 0},
};
// The sides narrow from 32 units apart at the ends to 20 in the middle. The move of (32, 56) jumps
// from the bottom left to the top right.
TABLE_COUNT(MW19);
// ww 20: drizzle or snow grains in the past hour
const int MW20[][3] = {
    {STROKE_MOVE, -6, 8},  {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 3, 0}, {STROKE_MOVE, 6, 0},
    {STROKE_DRAW, -1, -9}, {STROKE_DRAW, -10, -9}, {STROKE_MOVE, 23, 32}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44}, {STROKE_DRAW, -6, 0},   {STROKE_END, 0, 0},
};
// The comma's tail starts at the ring's right edge, since the move of 6 equals the radius. The
// bracket to its right is 44 high and opens to the left, the mark of the past hour.
TABLE_COUNT(MW20);
// ww 21: rain in the past hour
const int MW21[][3] = {
    {STROKE_MOVE, -6, 0},  {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 18, 22}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44}, {STROKE_DRAW, -6, 0},  {STROKE_END, 0, 0},
};
// The dot is centred on x -6 and the bracket stands at x 12..18. The box spans x -12..18, so
// centring shifts by -3.
TABLE_COUNT(MW21);
// ww 22: snow in the past hour
const int MW22[][3] = {
    {STROKE_MOVE, -6, -10}, {STROKE_DRAW, 0, 20},   {STROKE_MOVE, -9, -15}, {STROKE_DRAW, 18, 10},
    {STROKE_MOVE, -18, 0},  {STROKE_DRAW, 18, -10}, {STROKE_MOVE, 9, 27},   {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},  {STROKE_DRAW, -6, 0},   {STROKE_END, 0, 0},
};
// The star crosses at (-6, 0), level with the middle of the bracket. From its last point (3, -5)
// the move of (9, 27) leads to the bracket's upper end at (12, 22).
TABLE_COUNT(MW22);
// ww 23: rain and snow in the past hour
const int MW23[][3] = {
    {STROKE_MOVE, -8, 12}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 3, 0},  {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -30}, {STROKE_DRAW, 0, 16},  {STROKE_MOVE, -7, -12}, {STROKE_DRAW, 14, 8},
    {STROKE_MOVE, -14, 0}, {STROKE_DRAW, 14, -8}, {STROKE_MOVE, 9, 36},   {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44}, {STROKE_DRAW, -6, 0},  {STROKE_END, 0, 0},
};
// The dot at (-8, 12) and the star around (-8, -10) share one column. The bracket begins at x 8,
// further left than in MW22, yet 9 units clear of the star.
TABLE_COUNT(MW23);
// ww 24: freezing drizzle or rain in the past hour
const int MW24[][3] = {
    {STROKE_MOVE, -26, -3}, {STROKE_DRAW, 4, 7},  {STROKE_DRAW, 5, 5},  {STROKE_DRAW, 5, -2},
    {STROKE_DRAW, 4, -7},   {STROKE_DRAW, 4, -7}, {STROKE_DRAW, 5, -2}, {STROKE_DRAW, 5, 5},
    {STROKE_DRAW, 4, 7},    {STROKE_MOVE, 6, 19}, {STROKE_DRAW, 6, 0},  {STROKE_DRAW, 0, -44},
    {STROKE_DRAW, -6, 0},   {STROKE_END, 0, 0},
};
// The wave of nine points ends at (10, 3) and the bracket starts at x 16. The box spans x -26..22,
// so centring moves it right by 2.
TABLE_COUNT(MW24);
// ww 25: showers of rain in the past hour
const int MW25[][3] = {
    {STROKE_MOVE, -8, 14},   {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -11, -11}, {STROKE_DRAW, 22, 0},  {STROKE_DRAW, -11, -22}, {STROKE_DRAW, -11, 22},
    {STROKE_MOVE, 29, 21},   {STROKE_DRAW, 6, 0},   {STROKE_DRAW, 0, -48},   {STROKE_DRAW, -6, 0},
    {STROKE_END, 0, 0},
};
// The bracket is 48 high here instead of 44, because the dot above the triangle reaches y 19 and
// the triangle's tip y -19.
TABLE_COUNT(MW25);
// ww 26: showers of snow in the past hour
const int MW26[][3] = {
    {STROKE_MOVE, -8, 7},    {STROKE_DRAW, 0, 14},   {STROKE_MOVE, -6, -11}, {STROKE_DRAW, 12, 8},
    {STROKE_MOVE, -12, 0},   {STROKE_DRAW, 12, -8},  {STROKE_MOVE, -17, -9}, {STROKE_DRAW, 22, 0},
    {STROKE_DRAW, -11, -22}, {STROKE_DRAW, -11, 22}, {STROKE_MOVE, 29, 25},  {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -52},   {STROKE_DRAW, -6, 0},   {STROKE_END, 0, 0},
};
// The star spans y 7..21 and the triangle y -21..1, so the bracket is stretched to 52 units and
// still clears both by 5.
TABLE_COUNT(MW26);
// ww 27: showers of hail in the past hour
const int MW27[][3] = {
    {STROKE_MOVE, -8, 18},   {STROKE_DRAW, 7, -12}, {STROKE_DRAW, -14, 0},   {STROKE_DRAW, 7, 12},
    {STROKE_MOVE, -11, -17}, {STROKE_DRAW, 22, 0},  {STROKE_DRAW, -11, -22}, {STROKE_DRAW, -11, 22},
    {STROKE_MOVE, 29, 24},   {STROKE_DRAW, 6, 0},   {STROKE_DRAW, 0, -50},   {STROKE_DRAW, -6, 0},
    {STROKE_END, 0, 0},
};
// The small triangle has its base at y 6 and the large one its top at y 1, both around x -8. The
// bracket of 50 units reaches past them by 4 below and 7 above.
TABLE_COUNT(MW27);
// ww 28: fog in the past hour
const int MW28[][3] = {
    {STROKE_MOVE, -25, 10},  {STROKE_DRAW, 34, 0}, {STROKE_MOVE, -34, -10}, {STROKE_DRAW, 34, 0},
    {STROKE_MOVE, -34, -10}, {STROKE_DRAW, 34, 0}, {STROKE_MOVE, 3, 32},    {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},   {STROKE_DRAW, -6, 0}, {STROKE_END, 0, 0},
};
// The fog lines are cut to 34 units to make room for the bracket: they end at x 9 and its arms
// begin at x 12.
TABLE_COUNT(MW28);
// ww 29: thunderstorm in the past hour
const int MW29[][3] = {
    {STROKE_MOVE, -22, -22}, {STROKE_DRAW, 0, 44},    {STROKE_DRAW, 24, 0},  {STROKE_DRAW, -11, -18},
    {STROKE_DRAW, 11, 0},    {STROKE_DRAW, -12, -24}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, -8, 4},    {STROKE_MOVE, 22, 35}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -50},   {STROKE_DRAW, -6, 0},    {STROKE_END, 0, 0},
};
// The sign spans y -22..22 and the bracket y -25..25. The bracket's move of (22, 35) starts from
// the arrowhead's closing point (-10, -10), so a change to the head shifts it too.
TABLE_COUNT(MW29);
// ww 30: slight or moderate duststorm, decreased
const int MW30[][3] = {
    {STROKE_MOVE, 2, 15}, {STROKE_DRAW, -9, 3},   {STROKE_DRAW, -9, -5},  {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 1, -9},   {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3}, {STROKE_MOVE, -18, 15}, {STROKE_DRAW, 54, 0},   {STROKE_DRAW, -9, 6},
    {STROKE_MOVE, 9, -6}, {STROKE_DRAW, -9, -6},  {STROKE_MOVE, 17, -14}, {STROKE_DRAW, 0, 40},
    {STROKE_END, 0, 0},
};
// The bar of 40 units stands to the right at x 30, 8 units beyond the arrow's tip at x 22. The S
// and arrow start 6 units further left than in MW31 to make room.
TABLE_COUNT(MW30);
// ww 31: slight or moderate duststorm, no change
const int MW31[][3] = {
    {STROKE_MOVE, 8, 15}, {STROKE_DRAW, -9, 3},   {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3}, {STROKE_MOVE, -18, 15}, {STROKE_DRAW, 54, 0},  {STROKE_DRAW, -9, 6},
    {STROKE_MOVE, 9, -6}, {STROKE_DRAW, -9, -6},  {STROKE_END, 0, 0},
};
// The arrow's shaft runs from x -26 to 28 through the middle of the S. The upper barb belongs to
// its strip, and a move back to the tip starts the lower one.
TABLE_COUNT(MW31);
// ww 32: slight or moderate duststorm, increased
const int MW32[][3] = {
    {STROKE_MOVE, -32, -20}, {STROKE_DRAW, 0, 40},  {STROKE_MOVE, 44, -5}, {STROKE_DRAW, -9, 3},
    {STROKE_DRAW, -9, -5},   {STROKE_DRAW, 1, -9},  {STROKE_DRAW, 9, -4},  {STROKE_DRAW, 9, -4},
    {STROKE_DRAW, 1, -9},    {STROKE_DRAW, -9, -5}, {STROKE_DRAW, -9, 3},  {STROKE_MOVE, -18, 15},
    {STROKE_DRAW, 54, 0},    {STROKE_DRAW, -9, 6},  {STROKE_MOVE, 9, -6},  {STROKE_DRAW, -9, -6},
    {STROKE_END, 0, 0},
};
// The bar is drawn first, at x -32, left of the symbol. The move of (44, -5) from its top puts the
// S 4 units further right than in MW31.
TABLE_COUNT(MW32);
// ww 33: severe duststorm, decreased
const int MW33[][3] = {
    {STROKE_MOVE, 2, 15},   {STROKE_DRAW, -9, 3},   {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3},   {STROKE_MOVE, -18, 18}, {STROKE_DRAW, 50, 0},  {STROKE_MOVE, -50, -6},
    {STROKE_DRAW, 50, 0},   {STROKE_MOVE, -4, -1},  {STROKE_DRAW, 8, 4},   {STROKE_DRAW, -8, 4},
    {STROKE_MOVE, 16, -24}, {STROKE_DRAW, 0, 40},   {STROKE_END, 0, 0},
};
// The shaft is doubled, at y 3 and -3, and the head is a separate strip from (14, -4) over the tip
// (22, 0) to (14, 4). The bar follows at x 30.
TABLE_COUNT(MW33);
// ww 34: severe duststorm, no change
const int MW34[][3] = {
    {STROKE_MOVE, 8, 15}, {STROKE_DRAW, -9, 3},   {STROKE_DRAW, -9, -5}, {STROKE_DRAW, 1, -9},
    {STROKE_DRAW, 9, -4}, {STROKE_DRAW, 9, -4},   {STROKE_DRAW, 1, -9},  {STROKE_DRAW, -9, -5},
    {STROKE_DRAW, -9, 3}, {STROKE_MOVE, -18, 18}, {STROKE_DRAW, 50, 0},  {STROKE_MOVE, -50, -6},
    {STROKE_DRAW, 50, 0}, {STROKE_MOVE, -4, -1},  {STROKE_DRAW, 8, 4},   {STROKE_DRAW, -8, 4},
    {STROKE_END, 0, 0},
};
// The two shafts stop at x 24, where they meet the sides of the head: its barbs start at x 20, y 4
// and -4, and its tip is at x 28.
TABLE_COUNT(MW34);
// ww 35: severe duststorm, increased
const int MW35[][3] = {
    {STROKE_MOVE, -32, -20}, {STROKE_DRAW, 0, 40},   {STROKE_MOVE, 44, -5}, {STROKE_DRAW, -9, 3},
    {STROKE_DRAW, -9, -5},   {STROKE_DRAW, 1, -9},   {STROKE_DRAW, 9, -4},  {STROKE_DRAW, 9, -4},
    {STROKE_DRAW, 1, -9},    {STROKE_DRAW, -9, -5},  {STROKE_DRAW, -9, 3},  {STROKE_MOVE, -18, 18},
    {STROKE_DRAW, 50, 0},    {STROKE_MOVE, -50, -6}, {STROKE_DRAW, 50, 0},  {STROKE_MOVE, -4, -1},
    {STROKE_DRAW, 8, 4},     {STROKE_DRAW, -8, 4},   {STROKE_END, 0, 0},
};
// The parts of MW34 moved right by 4 units, with the bar first at x -32. The tip is at x 32, so
// the box is even and centring changes nothing.
TABLE_COUNT(MW35);
// ww 36: slight or moderate drifting snow
const int MW36[][3] = {
    {STROKE_MOVE, -28, -6}, {STROKE_DRAW, 56, 0},   {STROKE_DRAW, -9, 6},  {STROKE_MOVE, 9, -6},
    {STROKE_DRAW, -9, -6},  {STROKE_MOVE, -27, 36}, {STROKE_DRAW, 0, -30}, {STROKE_MOVE, -4, 8},
    {STROKE_DRAW, 4, -8},   {STROKE_DRAW, 4, 8},    {STROKE_END, 0, 0},
};
// The upright arrow comes down from (-8, 24) and its tip touches the long shaft at y -6. The barbs
// are drawn as one strip through that tip.
TABLE_COUNT(MW36);
// ww 37: heavy drifting snow
const int MW37[][3] = {
    {STROKE_MOVE, -28, -6}, {STROKE_DRAW, 56, 0},   {STROKE_DRAW, -9, 6}, {STROKE_MOVE, 9, -6},
    {STROKE_DRAW, -9, -6},  {STROKE_MOVE, -47, -1}, {STROKE_DRAW, 48, 0}, {STROKE_MOVE, -28, 37},
    {STROKE_DRAW, 0, -30},  {STROKE_MOVE, -4, 8},   {STROKE_DRAW, 4, -8}, {STROKE_DRAW, 4, 8},
    {STROKE_END, 0, 0},
};
// The second line lies at y -13, 7 units under the shaft, and marks the heavy form. Its 48 units
// end at x 20, short of the tip at x 28.
TABLE_COUNT(MW37);
// ww 38: slight or moderate blowing snow
const int MW38[][3] = {
    {STROKE_MOVE, -28, -6}, {STROKE_DRAW, 56, 0},  {STROKE_DRAW, -9, 6}, {STROKE_MOVE, 9, -6},
    {STROKE_DRAW, -9, -6},  {STROKE_MOVE, -27, 6}, {STROKE_DRAW, 0, 30}, {STROKE_MOVE, 4, -8},
    {STROKE_DRAW, -4, 8},   {STROKE_DRAW, -4, -8}, {STROKE_END, 0, 0},
};
// The upright arrow starts on the shaft at (-8, -6) and points up to y 24. Its barbs at y 16 are
// what tells it from MW36, where they sit at the foot.
TABLE_COUNT(MW38);
// ww 39: heavy blowing snow
const int MW39[][3] = {
    {STROKE_MOVE, -28, -6}, {STROKE_DRAW, 56, 0},   {STROKE_DRAW, -9, 6}, {STROKE_MOVE, 9, -6},
    {STROKE_DRAW, -9, -6},  {STROKE_MOVE, -47, -1}, {STROKE_DRAW, 48, 0}, {STROKE_MOVE, -28, 7},
    {STROKE_DRAW, 0, 30},   {STROKE_MOVE, 4, -8},   {STROKE_DRAW, -4, 8}, {STROKE_DRAW, -4, -8},
    {STROKE_END, 0, 0},
};
// The upward arrow of MW38 with the extra line of MW37 at y -13. After that line the move of (-28,
// 7) returns the pen to the shaft.
TABLE_COUNT(MW39);
// ww 40: fog at a distance
const int MW40[][3] = {
    {STROKE_MOVE, -24, 20},  {STROKE_DRAW, -6, -10}, {STROKE_DRAW, 0, -20},   {STROKE_DRAW, 6, -10},
    {STROKE_MOVE, 6, 31},    {STROKE_DRAW, 36, 0},   {STROKE_MOVE, -36, -11}, {STROKE_DRAW, 36, 0},
    {STROKE_MOVE, -36, -11}, {STROKE_DRAW, 36, 0},   {STROKE_MOVE, 6, 31},    {STROKE_DRAW, 6, -10},
    {STROKE_DRAW, 0, -20},   {STROKE_DRAW, -6, -10}, {STROKE_END, 0, 0},
};
// The fog lines are 36 wide and the arcs bulge outward to x -30 and 30. The move of (6, 31) climbs
// from the lowest line's end to the right arc's top.
TABLE_COUNT(MW40);
// ww 41: fog in patches
const int MW41[][3] = {
    {STROKE_MOVE, -22, 11},  {STROKE_DRAW, 16, 0}, {STROKE_MOVE, 12, 0}, {STROKE_DRAW, 16, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 16, 0}, {STROKE_MOVE, 12, 0}, {STROKE_DRAW, 16, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 16, 0}, {STROKE_MOVE, 12, 0}, {STROKE_DRAW, 16, 0},
    {STROKE_END, 0, 0},
};
// All three rows are broken: 16 drawn, 12 skipped, 16 drawn. The sum of 44 is what the row-change
// move takes back.
TABLE_COUNT(MW41);
// ww 42: fog, sky visible, thinner
const int MW42[][3] = {
    {STROKE_MOVE, -26, 11},  {STROKE_DRAW, 15, 0}, {STROKE_MOVE, 10, 0},    {STROKE_DRAW, 15, 0},
    {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0}, {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0},
    {STROKE_MOVE, 8, -5},    {STROKE_DRAW, 0, 32}, {STROKE_END, 0, 0},
};
// The bar at x 22 comes after the lines, which end at x 14. The broken top row is 15 + 10 + 15 =
// 40 units, as wide as the two full rows.
TABLE_COUNT(MW42);
// ww 43: fog, sky invisible, thinner
const int MW43[][3] = {
    {STROKE_MOVE, -26, 11}, {STROKE_DRAW, 40, 0},    {STROKE_MOVE, -40, -11},
    {STROKE_DRAW, 40, 0},   {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0},
    {STROKE_MOVE, 8, -5},   {STROKE_DRAW, 0, 32},    {STROKE_END, 0, 0},
};
// The same as MW42 with the top row unbroken; the bar still spans y -16..16, 5 units beyond the
// outer lines.
TABLE_COUNT(MW43);
// ww 44: fog, sky visible, no change
const int MW44[][3] = {
    {STROKE_MOVE, -22, 11},  {STROKE_DRAW, 16, 0},    {STROKE_MOVE, 12, 0},
    {STROKE_DRAW, 16, 0},    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},    {STROKE_END, 0, 0},
};
// Only the top row has a gap, of 12 units around x 0. With the ends at x -22 and 22 the box is
// already centred.
TABLE_COUNT(MW44);
// ww 45: fog, sky invisible, no change
const int MW45[][3] = {
    {STROKE_MOVE, -22, 11},  {STROKE_DRAW, 44, 0}, {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0}, {STROKE_END, 0, 0},
};
// Three full rows of 44 units at y 11, 0 and -11, with no bar on either side.
TABLE_COUNT(MW45);
// ww 46: fog, sky visible, thicker
const int MW46[][3] = {
    {STROKE_MOVE, -22, -16}, {STROKE_DRAW, 0, 32}, {STROKE_MOVE, 8, -5},    {STROKE_DRAW, 15, 0},
    {STROKE_MOVE, 10, 0},    {STROKE_DRAW, 15, 0}, {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0},
    {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0}, {STROKE_END, 0, 0},
};
// The bar is the first stroke, at x -22, and the rows start 8 units to its right at x -14. The gap
// in the top row lies between x 1 and 11.
TABLE_COUNT(MW46);
// ww 47: fog, sky invisible, thicker
const int MW47[][3] = {
    {STROKE_MOVE, -22, -16}, {STROKE_DRAW, 0, 32},    {STROKE_MOVE, 8, -5},
    {STROKE_DRAW, 40, 0},    {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0},
    {STROKE_MOVE, -40, -11}, {STROKE_DRAW, 40, 0},    {STROKE_END, 0, 0},
};
// The rows run from x -14 to 26, so the bar on the left makes the box x -22..26 and centring
// shifts by -2.
TABLE_COUNT(MW47);
// ww 48: fog depositing rime, sky visible
const int MW48[][3] = {
    {STROKE_MOVE, -22, 11},  {STROKE_DRAW, 16, 0},  {STROKE_MOVE, 12, 0},    {STROKE_DRAW, 16, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},  {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},
    {STROKE_MOVE, -30, 19},  {STROKE_DRAW, 8, -16}, {STROKE_DRAW, 8, 16},    {STROKE_END, 0, 0},
};
// The V from (-8, 8) down to (0, -8) and up to (8, 8) lies across the middle row and stays within
// the outer ones, so the box does not grow.
TABLE_COUNT(MW48);
// ww 49: fog depositing rime, sky invisible
const int MW49[][3] = {
    {STROKE_MOVE, -22, 11},  {STROKE_DRAW, 44, 0}, {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0},
    {STROKE_MOVE, -44, -11}, {STROKE_DRAW, 44, 0}, {STROKE_MOVE, -30, 19},  {STROKE_DRAW, 8, -16},
    {STROKE_DRAW, 8, 16},    {STROKE_END, 0, 0},
};
// The rows of MW45 and the V of MW48. Its move of (-30, 19) starts from the lowest row's right end
// at (22, -11).
TABLE_COUNT(MW49);
// ww 50: drizzle, intermittent, slight
const int MW50[][3] = {
    {STROKE_MOVE, 0, 4},   {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_END, 0, 0},
};
// The comma is a filled dot with a tail: the move of 5, the radius, takes the pen to the ring's
// right edge, and two draws lead down to (-4, -11).
TABLE_COUNT(MW50);
// ww 51: drizzle, continuous, slight
const int MW51[][3] = {
    {STROKE_MOVE, -12, 4}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 28, 15}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_END, 0, 0},
};
// Two equal commas side by side. The move of (28, 15) undoes the first tail, which ended 4 left of
// and 15 below the dot's centre, and adds 24 to x.
TABLE_COUNT(MW51);
// ww 52: drizzle, intermittent, moderate
const int MW52[][3] = {
    {STROKE_MOVE, 0, 16},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 4, -9},  {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_END, 0, 0},
};
// The tail ends at (-4, 1) and the move of (4, -9) goes to (0, -8), so the dots are 24 units
// apart, one above the other.
TABLE_COUNT(MW52);
// ww 53: drizzle, continuous, moderate
const int MW53[][3] = {
    {STROKE_MOVE, 0, 18},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, -8, -7}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_MOVE, 28, 15}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_END, 0, 0},
};
// The commas form a triangle with dots at (0, 18), (-12, -4) and (12, -4). The tails hang below
// the dots, so the box spans y -19..23.
TABLE_COUNT(MW53);
// ww 54: drizzle, intermittent, heavy
const int MW54[][3] = {
    {STROKE_MOVE, 0, 28},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 4, -9},  {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_MOVE, 4, -9},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_END, 0, 0},
};
// Three commas in a column with dots at y 28, 4 and -20. The tail of 15 and the move of -9 add up
// to the spacing of 24.
TABLE_COUNT(MW54);
// ww 55: drizzle, continuous, heavy
const int MW55[][3] = {
    {STROKE_MOVE, 0, 28},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, -9, -9}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_MOVE, 30, 15}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, -9, -9}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_END, 0, 0},
};
// The dots are at (0, 28), (-13, 4), (13, 4) and (0, -20), a diamond. The move of 30 between the
// side ones is 26 plus the 4 units the tail went left.
TABLE_COUNT(MW55);
// ww 56: freezing drizzle, slight
const int MW56[][3] = {
    {STROKE_MOVE, -25, -4}, {STROKE_DRAW, 6, 10},   {STROKE_DRAW, 7, 6},   {STROKE_DRAW, 6, -3},
    {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -3},  {STROKE_DRAW, 7, 6},
    {STROKE_DRAW, 6, 10},   {STROKE_MOVE, -37, -4}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 5, 0},    {STROKE_DRAW, -1, -8},  {STROKE_DRAW, -8, -7}, {STROKE_END, 0, 0},
};
// The comma hangs at (-12, 0) under the hump of the wave. Its tail reaches y -15, below the dip at
// y -12, so centring raises the symbol by 1.5.
TABLE_COUNT(MW56);
// ww 57: freezing drizzle, moderate or heavy
const int MW57[][3] = {
    {STROKE_MOVE, -25, -4}, {STROKE_DRAW, 6, 10},   {STROKE_DRAW, 7, 6},   {STROKE_DRAW, 6, -3},
    {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -3},  {STROKE_DRAW, 7, 6},
    {STROKE_DRAW, 6, 10},   {STROKE_MOVE, -38, -2}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 5, 0},    {STROKE_DRAW, -1, -8},  {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 30, 19},
    {STROKE_CIRCLE, 5, 0},  {STROKE_CIRCLE, 2, 0},  {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8},
    {STROKE_DRAW, -8, -7},  {STROKE_END, 0, 0},
};
// The first comma is at (-13, 2) and the second at (13, 6), in the dip on the right. The second
// tail stops at y -9, inside the curve's box.
TABLE_COUNT(MW57);
// ww 58: drizzle and rain, slight
const int MW58[][3] = {
    {STROKE_MOVE, 0, 16},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 4, -15}, {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_END, 0, 0},
};
// The comma's dot has radius 5 and the rain dot below it radius 6. They are centred on y 16 and
// -14, and the box of y -20..21 leaves a shift of 0.5.
TABLE_COUNT(MW58);
// ww 59: drizzle and rain, moderate or heavy
const int MW59[][3] = {
    {STROKE_MOVE, 0, 28},  {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},
    {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7}, {STROKE_MOVE, 4, -11}, {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 0, -20}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 5, 0},   {STROKE_DRAW, -1, -8}, {STROKE_DRAW, -8, -7},
    {STROKE_END, 0, 0},
};
// The rain dot at y 2 stands between two commas at y 28 and -18. The lower tail ends at y -33,
// which matches the top edge at y 33.
TABLE_COUNT(MW59);
// ww 60: rain, intermittent, slight
const int MW60[][3] = {
    {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0},
    {STROKE_CIRCLE, 2, 0},
    {STROKE_END, 0, 0},
};
// Three rings around one pen position stand for a filled dot, as the table has no op that fills.
// The rain tables that follow repeat this group.
TABLE_COUNT(MW60);
// ww 61: rain, continuous, slight
const int MW61[][3] = {
    {STROKE_MOVE, -12, 0}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 24, 0},  {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_END, 0, 0},
};
// The dots are centred on x -12 and 12. With a radius of 6 each, 12 units stay free between them.
TABLE_COUNT(MW61);
// ww 62: rain, intermittent, moderate
const int MW62[][3] = {
    {STROKE_MOVE, 0, 12},  {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},
    {STROKE_CIRCLE, 2, 0}, {STROKE_MOVE, 0, -24}, {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0}, {STROKE_END, 0, 0},
};
// The two dots of MW61 turned upright, at y 12 and -12; the arrangement is what tells the
// intermittent form from the continuous one.
TABLE_COUNT(MW62);
// ww 63: rain, continuous, moderate
const int MW63[][3] = {
    {STROKE_MOVE, 0, 14},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -12, -22}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 24, 0},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_END, 0, 0},
};
// The centres (0, 14), (-12, -8) and (12, -8) form a triangle. Its box spans y -14..20, so after
// centring the rows are at y 11 and -11.
TABLE_COUNT(MW63);
// ww 64: rain, intermittent, heavy
const int MW64[][3] = {
    {STROKE_MOVE, 0, 24},  {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -24}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -24}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_END, 0, 0},
};
// A column with centres at y 24, 0 and -24. The box is y -30..30 and stays where it is.
TABLE_COUNT(MW64);
// ww 65: rain, continuous, heavy
const int MW65[][3] = {
    {STROKE_MOVE, 0, 24},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -13, -24}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 26, 0},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -13, -24}, {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_END, 0, 0},
};
// A diamond with centres at (0, 24), (-13, 0), (13, 0) and (0, -24): the two moves of -13 and the
// one of 26 cancel out in x.
TABLE_COUNT(MW65);
// ww 66: freezing rain, slight
const int MW66[][3] = {
    {STROKE_MOVE, -25, -4}, {STROKE_DRAW, 6, 10},   {STROKE_DRAW, 7, 6},   {STROKE_DRAW, 6, -3},
    {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -3},  {STROKE_DRAW, 7, 6},
    {STROKE_DRAW, 6, 10},   {STROKE_MOVE, -37, -6}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 3, 0},
    {STROKE_CIRCLE, 2, 0},  {STROKE_END, 0, 0},
};
// The dot at (-12, -2) lies under the hump. It reaches y -7 and so stays within the wave's box of
// y -12..12, and no shift results.
TABLE_COUNT(MW66);
// ww 67: freezing rain, moderate or heavy
const int MW67[][3] = {
    {STROKE_MOVE, -25, -4}, {STROKE_DRAW, 6, 10},   {STROKE_DRAW, 7, 6},   {STROKE_DRAW, 6, -3},
    {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -3},  {STROKE_DRAW, 7, 6},
    {STROKE_DRAW, 6, 10},   {STROKE_MOVE, -37, -6}, {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 3, 0},
    {STROKE_CIRCLE, 2, 0},  {STROKE_MOVE, 24, 4},   {STROKE_CIRCLE, 5, 0}, {STROKE_CIRCLE, 3, 0},
    {STROKE_CIRCLE, 2, 0},  {STROKE_END, 0, 0},
};
// The second dot at (12, 2) mirrors the first through (0, 0), as the wave mirrors itself, so the
// symbol looks the same turned by 180 degrees.
TABLE_COUNT(MW67);
// ww 68: rain or drizzle and snow, slight
const int MW68[][3] = {
    {STROKE_MOVE, 0, 14},  {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 4, 0},  {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -36}, {STROKE_DRAW, 0, 20},   {STROKE_MOVE, -9, -15}, {STROKE_DRAW, 18, 10},
    {STROKE_MOVE, -18, 0}, {STROKE_DRAW, 18, -10}, {STROKE_END, 0, 0},
};
// The star is centred on (0, -12) and the dot on (0, 14). The upright's move of -36 goes from the
// dot's centre to the star's foot at y -22.
TABLE_COUNT(MW68);
// ww 69: rain or drizzle and snow, moderate or heavy
const int MW69[][3] = {
    {STROKE_MOVE, 0, 26},  {STROKE_CIRCLE, 6, 0},  {STROKE_CIRCLE, 4, 0},  {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -34}, {STROKE_DRAW, 0, 20},   {STROKE_MOVE, -9, -15}, {STROKE_DRAW, 18, 10},
    {STROKE_MOVE, -18, 0}, {STROKE_DRAW, 18, -10}, {STROKE_MOVE, -9, -19}, {STROKE_CIRCLE, 6, 0},
    {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},  {STROKE_END, 0, 0},
};
// The dots stand at y 26 and -22 around a star at y 2. The box's middle is also y 2, so centring
// puts the star on the origin and the dots 24 above and below.
TABLE_COUNT(MW69);
// ww 70: snow, intermittent, slight
const int MW70[][3] = {
    {STROKE_MOVE, 0, -9},  {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0}, {STROKE_DRAW, 16, -8}, {STROKE_END, 0, 0},
};
// The upright is 18 high and the slants cross a box of 16 by 8, all through (0, 0). The snow
// tables up to MW75 repeat this star.
TABLE_COUNT(MW70);
// ww 71: snow, continuous, slight
const int MW71[][3] = {
    {STROKE_MOVE, -12, -9}, {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, 16, -5},  {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8},
    {STROKE_END, 0, 0},
};
// The first star ends at (-4, -4), and the move of (16, -5) leads to the second one's foot at (12,
// -9). The centres are 24 apart, as the dots in MW61.
TABLE_COUNT(MW71);
// ww 72: snow, intermittent, moderate
const int MW72[][3] = {
    {STROKE_MOVE, 0, 3},    {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, -8, -29}, {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8},
    {STROKE_END, 0, 0},
};
// The star centres are y 12 and -12. The move of (-8, -29) covers the 4 units back to the centre
// line's height, the star's half of 9 and the rest of the spacing of 24.
TABLE_COUNT(MW72);
// ww 73: snow, continuous, moderate
const int MW73[][3] = {
    {STROKE_MOVE, 0, 5},    {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, -20, -27}, {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},   {STROKE_DRAW, 16, -8},
    {STROKE_MOVE, 16, -5},  {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_END, 0, 0},
};
// The stars are centred on (0, 14), (-12, -8) and (12, -8), the same places as the dots in MW63,
// and centring lowers them by 3.
TABLE_COUNT(MW73);
// ww 74: snow, intermittent, heavy
const int MW74[][3] = {
    {STROKE_MOVE, 0, 15},   {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, -8, -29}, {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8},
    {STROKE_MOVE, -8, -29}, {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_END, 0, 0},
};
// A column of stars at y 24, 0 and -24. The same move of (-8, -29) links both pairs, so the
// spacing stays equal.
TABLE_COUNT(MW74);
// ww 75: snow, continuous, heavy
const int MW75[][3] = {
    {STROKE_MOVE, 0, 15},   {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, -21, -29}, {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},   {STROKE_DRAW, 16, -8},
    {STROKE_MOVE, 18, -5},  {STROKE_DRAW, 0, 18},  {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},  {STROKE_DRAW, 16, -8}, {STROKE_MOVE, -21, -29}, {STROKE_DRAW, 0, 18},
    {STROKE_MOVE, -8, -13}, {STROKE_DRAW, 16, 8},  {STROKE_MOVE, -16, 0},   {STROKE_DRAW, 16, -8},
    {STROKE_END, 0, 0},
};
// The stars take the diamond of MW65: (0, 24), (-13, 0), (13, 0) and (0, -24). The first and the
// last link are both (-21, -29), one from the top and one from the right.
TABLE_COUNT(MW75);
// ww 76: diamond dust
const int MW76[][3] = {
    {STROKE_MOVE, -24, 0}, {STROKE_DRAW, 48, 0}, {STROKE_MOVE, -40, 4},
    {STROKE_DRAW, -8, -4}, {STROKE_DRAW, 8, -4}, {STROKE_MOVE, 32, 0},
    {STROKE_DRAW, 8, 4},   {STROKE_DRAW, -8, 4}, {STROKE_END, 0, 0},
};
// A line from x -24 to 24 with a head at each end. Both heads are strips through the line's end
// point, so the tips meet it exactly.
TABLE_COUNT(MW76);
// ww 77: snow grains
const int MW77[][3] = {
    {STROKE_MOVE, 0, 11},    {STROKE_DRAW, 12, -22}, {STROKE_DRAW, -24, 0}, {STROKE_DRAW, 12, 22},
    {STROKE_MOVE, -24, -11}, {STROKE_DRAW, 48, 0},   {STROKE_END, 0, 0},
};
// The bar at y 0 cuts the triangle at half its height, between the base at y -11 and the tip at y
// 11, and reaches 12 units past the base's corners.
TABLE_COUNT(MW77);
// ww 78: isolated star-like snow crystals
const int MW78[][3] = {
    {STROKE_MOVE, 0, -10}, {STROKE_DRAW, 0, 20},   {STROKE_MOVE, -9, -15}, {STROKE_DRAW, 18, 10},
    {STROKE_MOVE, -18, 0}, {STROKE_DRAW, 18, -10}, {STROKE_MOVE, -35, 5},  {STROKE_DRAW, 14, 0},
    {STROKE_MOVE, 24, 0},  {STROKE_DRAW, 14, 0},   {STROKE_END, 0, 0},
};
// The dashes run from 12 to 26 units on either side, 3 units clear of the star's slants, which end
// at x -9 and 9.
TABLE_COUNT(MW78);
// ww 79: ice pellets
const int MW79[][3] = {
    {STROKE_MOVE, 0, 12},  {STROKE_DRAW, 13, -24}, {STROKE_DRAW, -26, 0},
    {STROKE_DRAW, 13, 24}, {STROKE_END, 0, 0},
};
// A single strip from the tip (0, 12) round by (13, -12) and (-13, -12). It closes because its
// draws sum to zero.
TABLE_COUNT(MW79);
// ww 80: rain showers, slight
const int MW80[][3] = {
    {STROKE_MOVE, 0, 18},    {STROKE_CIRCLE, 6, 0},   {STROKE_CIRCLE, 4, 0},
    {STROKE_CIRCLE, 2, 0},   {STROKE_MOVE, -15, -20}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28},  {STROKE_END, 0, 0},
};
// The triangle's top edge is at y -2 and its tip at y -30. The dot above spans y 12..24, and the
// box's middle is y -3.
TABLE_COUNT(MW80);
// ww 81: rain showers, moderate or heavy
const int MW81[][3] = {
    {STROKE_MOVE, 0, 18},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -15, -20}, {STROKE_DRAW, 30, 0},  {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28},
    {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},  {STROKE_END, 0, 0},
};
// The bar lies at y -16, half way down the triangle, where the sides are at x -7.5 and 7.5. Drawn
// from -8 to 8, it just reaches over both.
TABLE_COUNT(MW81);
// ww 82: rain showers, violent
const int MW82[][3] = {
    {STROKE_MOVE, 0, 30},    {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -20},   {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -15, -16}, {STROKE_DRAW, 30, 0},  {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28},
    {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},  {STROKE_END, 0, 0},
};
// Two dots at y 30 and 10 stand over the barred triangle, which sits 4 units lower than in MW81 to
// give them room.
TABLE_COUNT(MW82);
// ww 83: showers of rain and snow, slight
const int MW83[][3] = {
    {STROKE_MOVE, 0, 32},    {STROKE_CIRCLE, 5, 0},  {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -28},   {STROKE_DRAW, 0, 16},   {STROKE_MOVE, -7, -12},  {STROKE_DRAW, 14, 8},
    {STROKE_MOVE, -14, 0},   {STROKE_DRAW, 14, -8},  {STROKE_MOVE, -22, -14}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28}, {STROKE_END, 0, 0},
};
// From top to bottom: a dot at y 32, a star around y 12 and the triangle from y -6 to -34. The
// dot's rings are 5, 3 and 2 so that it stays clear of the star.
TABLE_COUNT(MW83);
// ww 84: showers of rain and snow, moderate or heavy
const int MW84[][3] = {
    {STROKE_MOVE, 0, 32},    {STROKE_CIRCLE, 5, 0},  {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, 0, -28},   {STROKE_DRAW, 0, 16},   {STROKE_MOVE, -7, -12},  {STROKE_DRAW, 14, 8},
    {STROKE_MOVE, -14, 0},   {STROKE_DRAW, 14, -8},  {STROKE_MOVE, -22, -14}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28}, {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},
    {STROKE_END, 0, 0},
};
// The bar starts from the triangle's closing point (-15, -6) by the move of (7, -14) and so lies
// at y -20. The triangle has to be closed first for this to hold.
TABLE_COUNT(MW84);
// ww 85: snow showers, slight
const int MW85[][3] = {
    {STROKE_MOVE, 0, 9},     {STROKE_DRAW, 0, 18},   {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},   {STROKE_DRAW, 16, -8},  {STROKE_MOVE, -23, -16}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28}, {STROKE_END, 0, 0},
};
// The star spans y 9..27 over the triangle's top edge at y -2. The move of (-23, -16) goes from
// its last point (8, 14) to the triangle's left corner.
TABLE_COUNT(MW85);
// ww 86: snow showers, moderate or heavy
const int MW86[][3] = {
    {STROKE_MOVE, 0, 9},     {STROKE_DRAW, 0, 18},   {STROKE_MOVE, -8, -13},  {STROKE_DRAW, 16, 8},
    {STROKE_MOVE, -16, 0},   {STROKE_DRAW, 16, -8},  {STROKE_MOVE, -23, -16}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28}, {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},
    {STROKE_END, 0, 0},
};
// MW85 with the bar at y -16. The bar lies inside the triangle's height, so the box and the
// centring stay the same.
TABLE_COUNT(MW86);
// ww 87: showers of snow pellets or small hail, slight
const int MW87[][3] = {
    {STROKE_MOVE, 0, 24},    {STROKE_DRAW, 9, -16},   {STROKE_DRAW, -18, 0},
    {STROKE_DRAW, 9, 16},    {STROKE_MOVE, -15, -26}, {STROKE_DRAW, 30, 0},
    {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28},  {STROKE_END, 0, 0},
};
// A small triangle pointing up, with its base at y 8, stands over the large one pointing down.
// They are 10 units apart.
TABLE_COUNT(MW87);
// ww 88: showers of snow pellets or small hail, moderate or heavy
const int MW88[][3] = {
    {STROKE_MOVE, 0, 24},    {STROKE_DRAW, 9, -16}, {STROKE_DRAW, -18, 0},   {STROKE_DRAW, 9, 16},
    {STROKE_MOVE, -15, -26}, {STROKE_DRAW, 30, 0},  {STROKE_DRAW, -15, -28}, {STROKE_DRAW, -15, 28},
    {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},  {STROKE_END, 0, 0},
};
// The bar's move and draw are those of MW81, since the large triangle has the same corners at
// (-15, -2), (15, -2) and (0, -30).
TABLE_COUNT(MW88);
// ww 89: showers of hail, slight
const int MW89[][3] = {
    {STROKE_MOVE, 0, 24},   {STROKE_DRAW, 9, -16},   {STROKE_DRAW, -18, 0}, {STROKE_DRAW, 9, 16},
    {STROKE_MOVE, -4, -16}, {STROKE_DRAW, 4, 16},    {STROKE_DRAW, 4, -16}, {STROKE_MOVE, -4, 0},
    {STROKE_DRAW, 0, 16},   {STROKE_MOVE, -15, -26}, {STROKE_DRAW, 30, 0},  {STROKE_DRAW, -15, -28},
    {STROKE_DRAW, -15, 28}, {STROKE_END, 0, 0},
};
// The hatching is three lines that meet at the tip (0, 24): the outer two are one strip from (-4,
// 8) to (4, 8), the middle one rises from (0, 8).
TABLE_COUNT(MW89);
// ww 90: showers of hail, moderate or heavy
const int MW90[][3] = {
    {STROKE_MOVE, 0, 24},   {STROKE_DRAW, 9, -16},   {STROKE_DRAW, -18, 0}, {STROKE_DRAW, 9, 16},
    {STROKE_MOVE, -4, -16}, {STROKE_DRAW, 4, 16},    {STROKE_DRAW, 4, -16}, {STROKE_MOVE, -4, 0},
    {STROKE_DRAW, 0, 16},   {STROKE_MOVE, -15, -26}, {STROKE_DRAW, 30, 0},  {STROKE_DRAW, -15, -28},
    {STROKE_DRAW, -15, 28}, {STROKE_MOVE, 7, -14},   {STROKE_DRAW, 16, 0},  {STROKE_END, 0, 0},
};
// Hatching and bar together. The hatch's last line ends at the tip, and the move of (-15, -26)
// from there reaches the large triangle's corner.
TABLE_COUNT(MW90);
// ww 91: slight rain, thunderstorm in the past hour
const int MW91[][3] = {
    {STROKE_MOVE, -29, -20}, {STROKE_DRAW, 0, 40},    {STROKE_DRAW, 22, 0},  {STROKE_DRAW, -10, -17},
    {STROKE_DRAW, 10, 0},    {STROKE_DRAW, -11, -21}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, -8, 4},    {STROKE_MOVE, 16, 30}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},   {STROKE_DRAW, -6, 0},    {STROKE_MOVE, 22, 22}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},   {STROKE_END, 0, 0},
};
// Left to right: the thunderstorm sign from x -29, the bracket with its upright at x 4, and the
// dot at x 20. The present rain thus stands outside the bracket.
TABLE_COUNT(MW91);
// ww 92: moderate or heavy rain, thunderstorm in the past hour
const int MW92[][3] = {
    {STROKE_MOVE, -29, -20}, {STROKE_DRAW, 0, 40},    {STROKE_DRAW, 22, 0},  {STROKE_DRAW, -10, -17},
    {STROKE_DRAW, 10, 0},    {STROKE_DRAW, -11, -21}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, -8, 4},    {STROKE_MOVE, 16, 30}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},   {STROKE_DRAW, -6, 0},    {STROKE_MOVE, 22, 32}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},   {STROKE_MOVE, 0, -20}, {STROKE_CIRCLE, 5, 0},
    {STROKE_CIRCLE, 3, 0},   {STROKE_CIRCLE, 2, 0},   {STROKE_END, 0, 0},
};
// The dots are at y 10 and -10 in the column right of the bracket, evenly about its middle.
TABLE_COUNT(MW92);
// ww 93: slight snow or hail, thunderstorm in the past hour
const int MW93[][3] = {
    {STROKE_MOVE, -29, -20}, {STROKE_DRAW, 0, 40},    {STROKE_DRAW, 22, 0},  {STROKE_DRAW, -10, -17},
    {STROKE_DRAW, 10, 0},    {STROKE_DRAW, -11, -21}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, -8, 4},    {STROKE_MOVE, 16, 30}, {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},   {STROKE_DRAW, -6, 0},    {STROKE_MOVE, 22, 23}, {STROKE_DRAW, 0, 14},
    {STROKE_MOVE, -6, -11},  {STROKE_DRAW, 12, 8},    {STROKE_MOVE, -12, 0}, {STROKE_DRAW, 12, -8},
    {STROKE_MOVE, -6, -13},  {STROKE_DRAW, 6, -10},   {STROKE_DRAW, -12, 0}, {STROKE_DRAW, 6, 10},
    {STROKE_END, 0, 0},
};
// The star is centred on (20, 8) and the small triangle below it spans y -19..-9. Both are 12
// wide, so they share the box edge at x 26.
TABLE_COUNT(MW93);
// ww 94: moderate or heavy snow or hail, thunderstorm in the past hour
const int MW94[][3] = {
    {STROKE_MOVE, -29, -20}, {STROKE_DRAW, 0, 40},    {STROKE_DRAW, 22, 0},   {STROKE_DRAW, -10, -17},
    {STROKE_DRAW, 10, 0},    {STROKE_DRAW, -11, -21}, {STROKE_MOVE, 0, 10},   {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 6},     {STROKE_DRAW, -8, 4},    {STROKE_MOVE, 16, 30},  {STROKE_DRAW, 6, 0},
    {STROKE_DRAW, 0, -44},   {STROKE_DRAW, -6, 0},    {STROKE_MOVE, 22, 25},  {STROKE_DRAW, 0, 14},
    {STROKE_MOVE, -6, -11},  {STROKE_DRAW, 12, 8},    {STROKE_MOVE, -12, 0},  {STROKE_DRAW, 12, -8},
    {STROKE_MOVE, -6, -25},  {STROKE_DRAW, 0, 14},    {STROKE_MOVE, -6, -11}, {STROKE_DRAW, 12, 8},
    {STROKE_MOVE, -12, 0},   {STROKE_DRAW, 12, -8},   {STROKE_END, 0, 0},
};
// The second star takes the triangle's place: the centres are (20, 10) and (20, -12). The link of
// (-6, -25) leads from (26, 6) to the lower star's foot.
TABLE_COUNT(MW94);
// ww 95: thunderstorm, slight or moderate, with rain or snow
const int MW95[][3] = {
    {STROKE_MOVE, 0, 30},    {STROKE_CIRCLE, 5, 0},   {STROKE_CIRCLE, 3, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -13, -59}, {STROKE_DRAW, 0, 42},    {STROKE_DRAW, 26, 0},  {STROKE_DRAW, -12, -18},
    {STROKE_DRAW, 12, 0},    {STROKE_DRAW, -13, -22}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_END, 0, 0},
};
// The dot at y 30 stands over the thunderstorm sign, whose top edge is at y 13. The box of y
// -29..35 lowers the symbol by 3.
TABLE_COUNT(MW95);
// ww 96: thunderstorm, slight or moderate, with hail
const int MW96[][3] = {
    {STROKE_MOVE, 0, 36},    {STROKE_DRAW, 7, -12},   {STROKE_DRAW, -14, 0}, {STROKE_DRAW, 7, 12},
    {STROKE_MOVE, -13, -65}, {STROKE_DRAW, 0, 42},    {STROKE_DRAW, 26, 0},  {STROKE_DRAW, -12, -18},
    {STROKE_DRAW, 12, 0},    {STROKE_DRAW, -13, -22}, {STROKE_MOVE, 0, 10},  {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_END, 0, 0},
};
// The small triangle spans y 24..36 above the same sign as in MW95. The move of (-13, -65) from
// its tip reaches the sign's foot at (-13, -29).
TABLE_COUNT(MW96);
// ww 97: thunderstorm, heavy, with rain or snow
const int MW97[][3] = {
    {STROKE_MOVE, 0, 30},    {STROKE_CIRCLE, 5, 0},   {STROKE_CIRCLE, 3, 0},  {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -13, -59}, {STROKE_DRAW, 0, 42},    {STROKE_DRAW, 26, 0},   {STROKE_DRAW, -12, -18},
    {STROKE_DRAW, 12, 0},    {STROKE_DRAW, -13, -22}, {STROKE_MOVE, 0, 10},   {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_MOVE, -13, 24}, {STROKE_DRAW, 26, 0},
    {STROKE_END, 0, 0},
};
// The bar that marks the heavy form runs from x -13 to 13 at y 7, 6 units below the sign's top
// edge. Its move starts from the arrowhead's closing point (0, -17).
TABLE_COUNT(MW97);
// ww 98: thunderstorm with duststorm
const int MW98[][3] = {
    {STROKE_MOVE, 5, 36}, {STROKE_DRAW, -6, 2},    {STROKE_DRAW, -5, -3},   {STROKE_DRAW, 0, -5},
    {STROKE_DRAW, 6, -2}, {STROKE_DRAW, 6, -2},    {STROKE_DRAW, 0, -5},    {STROKE_DRAW, -5, -3},
    {STROKE_DRAW, -6, 2}, {STROKE_MOVE, -9, 8},    {STROKE_DRAW, 30, 0},    {STROKE_DRAW, -6, 4},
    {STROKE_MOVE, 6, -4}, {STROKE_DRAW, -6, -4},   {STROKE_MOVE, -23, -56}, {STROKE_DRAW, 0, 40},
    {STROKE_DRAW, 26, 0}, {STROKE_DRAW, -12, -17}, {STROKE_DRAW, 12, 0},    {STROKE_DRAW, -13, -21},
    {STROKE_MOVE, 1, 10}, {STROKE_DRAW, -1, -10},  {STROKE_DRAW, 9, 5},     {STROKE_DRAW, -8, 5},
    {STROKE_END, 0, 0},
};
// A small S with an arrow, 20 units high, stands over the sign. The shaft at y 28 passes through
// the middle of the S, and the arrow's tip at x 16 puts the box's centre at x 1.
TABLE_COUNT(MW98);
// ww 99: thunderstorm, heavy, with hail
const int MW99[][3] = {
    {STROKE_MOVE, 0, 36},    {STROKE_DRAW, 7, -12},   {STROKE_DRAW, -14, 0},  {STROKE_DRAW, 7, 12},
    {STROKE_MOVE, -13, -65}, {STROKE_DRAW, 0, 42},    {STROKE_DRAW, 26, 0},   {STROKE_DRAW, -12, -18},
    {STROKE_DRAW, 12, 0},    {STROKE_DRAW, -13, -22}, {STROKE_MOVE, 0, 10},   {STROKE_DRAW, 0, -10},
    {STROKE_DRAW, 8, 5},     {STROKE_DRAW, -8, 5},    {STROKE_MOVE, -13, 24}, {STROKE_DRAW, 26, 0},
    {STROKE_END, 0, 0},
};
// The hail triangle of MW96 and the bar of MW97. The bar lies within the sign, so the box is that
// of MW96.
TABLE_COUNT(MW99);
// cloud development not observed (ww 00)
const int MW100[][3] = {
    {STROKE_CIRCLE, 14, 0},
    {STROKE_END, 0, 0},
};
// The same ring of radius 14 that MW2, MW3 and MW101 build on, here without any added stroke.
TABLE_COUNT(MW100);
// clouds generally dissolving (ww 01)
const int MW101[][3] = {
    {STROKE_MOVE, 0, 4},   {STROKE_CIRCLE, 14, 0}, {STROKE_MOVE, -21, -8}, {STROKE_DRAW, 8, -10},
    {STROKE_DRAW, 13, -4}, {STROKE_DRAW, 13, 4},   {STROKE_DRAW, 8, 10},   {STROKE_END, 0, 0},
};
// The arc of MW3 turned below the ring: from (-21, -4) through (0, -18) to (21, -4). The ring's
// top at y 18 balances it, so no shift is needed.
TABLE_COUNT(MW101);
// glaze
const int MW102[][3] = {
    {STROKE_MOVE, -25, -4}, {STROKE_DRAW, 6, 10}, {STROKE_DRAW, 7, 6},  {STROKE_DRAW, 6, -3},
    {STROKE_DRAW, 6, -9},   {STROKE_DRAW, 6, -9}, {STROKE_DRAW, 6, -3}, {STROKE_DRAW, 7, 6},
    {STROKE_DRAW, 6, 10},   {STROKE_END, 0, 0},
};
// The wave of MW56, MW57, MW66 and MW67 on its own. It spans x -25..25 and y -12..12 and is
// symmetric about (0, 0).
TABLE_COUNT(MW102);
// rime
const int MW103[][3] = {
    {STROKE_MOVE, -16, 18},
    {STROKE_DRAW, 16, -36},
    {STROKE_DRAW, 16, 36},
    {STROKE_END, 0, 0},
};
// A V of two draws with its point at (0, -18) and its ends at y 18. Larger than the V laid over
// the fog lines in MW48.
TABLE_COUNT(MW103);
// hoar frost
const int MW104[][3] = {
    {STROKE_MOVE, -18, 16}, {STROKE_DRAW, 0, -32}, {STROKE_DRAW, 36, 0},
    {STROKE_DRAW, 0, 32},   {STROKE_END, 0, 0},
};
// One strip goes down, across and up again, open at the top. It is 36 wide and 32 high, smaller
// than the frost symbol's 44 by 36.
TABLE_COUNT(MW104);
// dew
const int MW105[][3] = {
    {STROKE_MOVE, 0, 8},     {STROKE_CIRCLE, 6, 0}, {STROKE_CIRCLE, 4, 0}, {STROKE_CIRCLE, 2, 0},
    {STROKE_MOVE, -20, -14}, {STROKE_DRAW, 40, 0},  {STROKE_END, 0, 0},
};
// The line at y -6 lies 8 units below the dot's edge at y 2. The box spans y -6..14, so centring
// lowers the symbol by 4.
TABLE_COUNT(MW105);
// tornado
const int MW106[][3] = {
    {STROKE_MOVE, -16, 28}, {STROKE_DRAW, 6, -14},  {STROKE_DRAW, 0, -28}, {STROKE_DRAW, -6, -14},
    {STROKE_MOVE, 32, 56},  {STROKE_DRAW, -6, -14}, {STROKE_DRAW, 0, -28}, {STROKE_DRAW, 6, -14},
    {STROKE_MOVE, -40, -2}, {STROKE_DRAW, 48, 0},   {STROKE_END, 0, 0},
};
TABLE_COUNT(MW106);

// Total cloud cover on the station circle of radius 40: MN0..MN8 oktas (the
// covered part hatched), MN9 sky obscured, MN10 cover not observed.
// sky clear
const int MN0[][3] = {
    {STROKE_CIRCLE, 40, 0},
    {STROKE_MOVE, 0, 0},
    {STROKE_END, 0, 0},
};
// The radius of 40 gives the box for MN0 to MN10, since their other strokes end on or inside it. A
// stroke beyond the ring would shift the whole symbol.
TABLE_COUNT(MN0);
// one okta or less
const int MN1[][3] = {
    {STROKE_CIRCLE, 40, 0},
    {STROKE_MOVE, 0, -40},
    {STROKE_DRAW, 0, 80},
    {STROKE_END, 0, 0},
};
// The upright from y -40 to 40 is a diameter: its move and its length follow from the ring's
// radius.
TABLE_COUNT(MN1);
// two oktas
const int MN2[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, 4, 0},     {STROKE_DRAW, 0, 40}, {STROKE_MOVE, 6, -40},
    {STROKE_DRAW, 0, 39},   {STROKE_MOVE, 6, -39},   {STROKE_DRAW, 0, 37}, {STROKE_MOVE, 6, -37},
    {STROKE_DRAW, 0, 33},   {STROKE_MOVE, 6, -33},   {STROKE_DRAW, 0, 29}, {STROKE_MOVE, 6, -29},
    {STROKE_DRAW, 0, 21},   {STROKE_MOVE, -34, -21}, {STROKE_DRAW, 0, 40}, {STROKE_MOVE, 0, -40},
    {STROKE_DRAW, 40, 0},   {STROKE_END, 0, 0},
};
// The hatch lines in the upper right quarter follow the ring: at x 16 the height is the root of
// 1600 - 256, about 36.7, drawn as 37. The last two strokes are the quarter's straight edges.
TABLE_COUNT(MN2);
// three oktas
const int MN3[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, 4, 0},     {STROKE_DRAW, 0, 40}, {STROKE_MOVE, 6, -40},
    {STROKE_DRAW, 0, 39},   {STROKE_MOVE, 6, -39},   {STROKE_DRAW, 0, 37}, {STROKE_MOVE, 6, -37},
    {STROKE_DRAW, 0, 33},   {STROKE_MOVE, 6, -33},   {STROKE_DRAW, 0, 29}, {STROKE_MOVE, 6, -29},
    {STROKE_DRAW, 0, 21},   {STROKE_MOVE, -34, -61}, {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 0, -40},
    {STROKE_DRAW, 40, 0},   {STROKE_END, 0, 0},
};
// The quarter of MN2, but with the upright drawn in full: the move of (-34, -61) goes from the
// last hatch's top (34, 21) to (0, -40).
TABLE_COUNT(MN3);
// four oktas
const int MN4[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, 0, -40}, {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 6, -80},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 6, -78}, {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -74},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -68}, {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -58},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -43}, {STROKE_DRAW, 0, 34}, {STROKE_END, 0, 0},
};
// The hatch lines now run from edge to edge, so a move in y is the sum of two half heights: from
// the top at 40 to the next foot at -38 is -78.
TABLE_COUNT(MN4);
// five oktas
const int MN5[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, 0, -40}, {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 6, -80},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 6, -78}, {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -74},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -68}, {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -58},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -43}, {STROKE_DRAW, 0, 34}, {STROKE_MOVE, -76, -17},
    {STROKE_DRAW, 40, 0},   {STROKE_END, 0, 0},
};
// The right half of MN4 plus a line from (-40, 0) to the centre. The move of (-76, -17) goes there
// from the last hatch's top at (36, 17).
TABLE_COUNT(MN5);
// six oktas
const int MN6[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, 0, -40}, {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 6, -80},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 6, -78}, {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -74},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -68}, {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -58},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -43}, {STROKE_DRAW, 0, 34}, {STROKE_MOVE, -72, -34},
    {STROKE_DRAW, 0, 17},   {STROKE_MOVE, 6, -26}, {STROKE_DRAW, 0, 26}, {STROKE_MOVE, 6, -32},
    {STROKE_DRAW, 0, 32},   {STROKE_MOVE, 6, -36}, {STROKE_DRAW, 0, 36}, {STROKE_MOVE, 6, -38},
    {STROKE_DRAW, 0, 38},   {STROKE_MOVE, 6, -40}, {STROKE_DRAW, 0, 40}, {STROKE_MOVE, -34, 0},
    {STROKE_DRAW, 40, 0},   {STROKE_END, 0, 0},
};
// The lower left quarter is hatched from the ring up to y 0, as in (-30, -26) to (-30, 0). The
// last stroke closes it along its upper edge.
TABLE_COUNT(MN6);
// seven oktas
const int MN7[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, -36, -17}, {STROKE_DRAW, 0, 34}, {STROKE_MOVE, 6, -43},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -58},   {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -68},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -74},   {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -78},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 12, -80},  {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 6, -78},
    {STROKE_DRAW, 0, 76},   {STROKE_MOVE, 6, -74},   {STROKE_DRAW, 0, 72}, {STROKE_MOVE, 6, -68},
    {STROKE_DRAW, 0, 64},   {STROKE_MOVE, 6, -58},   {STROKE_DRAW, 0, 52}, {STROKE_MOVE, 6, -43},
    {STROKE_DRAW, 0, 34},   {STROKE_END, 0, 0},
};
// Hatch lines stand 6 units apart from x -36 to 36, except that the one at x 0 is left out: the
// move of 12 leaves the open strip down the middle.
TABLE_COUNT(MN7);
// eight oktas
const int MN8[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, -36, -17}, {STROKE_DRAW, 0, 34}, {STROKE_MOVE, 6, -43},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -58},   {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -68},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -74},   {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -78},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 6, -80},   {STROKE_DRAW, 0, 80}, {STROKE_MOVE, 6, -80},
    {STROKE_DRAW, 0, 80},   {STROKE_MOVE, 6, -78},   {STROKE_DRAW, 0, 76}, {STROKE_MOVE, 6, -74},
    {STROKE_DRAW, 0, 72},   {STROKE_MOVE, 6, -68},   {STROKE_DRAW, 0, 64}, {STROKE_MOVE, 6, -58},
    {STROKE_DRAW, 0, 52},   {STROKE_MOVE, 6, -43},   {STROKE_DRAW, 0, 34}, {STROKE_END, 0, 0},
};
// The same lines as in MN7 with the one at x 0 added, 13 in all, so moves of 6 run through without
// a gap.
TABLE_COUNT(MN8);
// sky obscured
const int MN9[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, -28, -28}, {STROKE_DRAW, 56, 56},
    {STROKE_MOVE, -56, 0},  {STROKE_DRAW, 56, -56},  {STROKE_END, 0, 0},
};
// The cross ends at 28 in both directions. The root of 28 * 28 * 2 is about 39.6, so its ends come
// just short of the ring.
TABLE_COUNT(MN9);
// cloud amount not observed
const int MN10[][3] = {
    {STROKE_CIRCLE, 40, 0}, {STROKE_MOVE, -40, 0}, {STROKE_DRAW, 80, 0},
    {STROKE_MOVE, -40, 0},  {STROKE_END, 0, 0},
};
// The line is the ring's full width, from x -40 to 40. Its last move returns the pen to the centre
// and draws nothing.
TABLE_COUNT(MN10);

// The first 105 entries are MW2..MW106 and the last 11 MN0..MN10. MWn is thus at index n - 2, as
// MW60 at 58, and MNn at 105 + n, as MN10 at 115. An entry too many would not compile, but one too
// few would leave a null pointer at the end without a message.
const mgral_stroke_table mgral_data_weather_symbols[116] = {
    MW2, MW3, MW4, MW5, MW6, MW7, MW8, MW9,
    MW10, MW11, MW12, MW13, MW14, MW15, MW16, MW17,
    MW18, MW19, MW20, MW21, MW22, MW23, MW24, MW25,
    MW26, MW27, MW28, MW29, MW30, MW31, MW32, MW33,
    MW34, MW35, MW36, MW37, MW38, MW39, MW40, MW41,
    MW42, MW43, MW44, MW45, MW46, MW47, MW48, MW49,
    MW50, MW51, MW52, MW53, MW54, MW55, MW56, MW57,
    MW58, MW59, MW60, MW61, MW62, MW63, MW64, MW65,
    MW66, MW67, MW68, MW69, MW70, MW71, MW72, MW73,
    MW74, MW75, MW76, MW77, MW78, MW79, MW80, MW81,
    MW82, MW83, MW84, MW85, MW86, MW87, MW88, MW89,
    MW90, MW91, MW92, MW93, MW94, MW95, MW96, MW97,
    MW98, MW99, MW100, MW101, MW102, MW103, MW104, MW105,
    MW106, MN0, MN1, MN2, MN3, MN4, MN5, MN6,
    MN7, MN8, MN9, MN10,
};
// The order must be that of the table array: count i belongs to table i. A count smaller than its
// table's stops the interpreter before the end op, so the last unfinished stroke is lost; a
// missing entry would become 0 and draw nothing.
const int mgral_data_weather_symbol_count[116] = {
    MW2_count, MW3_count, MW4_count, MW5_count, MW6_count, MW7_count,
    MW8_count, MW9_count, MW10_count, MW11_count, MW12_count, MW13_count,
    MW14_count, MW15_count, MW16_count, MW17_count, MW18_count, MW19_count,
    MW20_count, MW21_count, MW22_count, MW23_count, MW24_count, MW25_count,
    MW26_count, MW27_count, MW28_count, MW29_count, MW30_count, MW31_count,
    MW32_count, MW33_count, MW34_count, MW35_count, MW36_count, MW37_count,
    MW38_count, MW39_count, MW40_count, MW41_count, MW42_count, MW43_count,
    MW44_count, MW45_count, MW46_count, MW47_count, MW48_count, MW49_count,
    MW50_count, MW51_count, MW52_count, MW53_count, MW54_count, MW55_count,
    MW56_count, MW57_count, MW58_count, MW59_count, MW60_count, MW61_count,
    MW62_count, MW63_count, MW64_count, MW65_count, MW66_count, MW67_count,
    MW68_count, MW69_count, MW70_count, MW71_count, MW72_count, MW73_count,
    MW74_count, MW75_count, MW76_count, MW77_count, MW78_count, MW79_count,
    MW80_count, MW81_count, MW82_count, MW83_count, MW84_count, MW85_count,
    MW86_count, MW87_count, MW88_count, MW89_count, MW90_count, MW91_count,
    MW92_count, MW93_count, MW94_count, MW95_count, MW96_count, MW97_count,
    MW98_count, MW99_count, MW100_count, MW101_count, MW102_count, MW103_count,
    MW104_count, MW105_count, MW106_count, MN0_count, MN1_count, MN2_count,
    MN3_count, MN4_count, MN5_count, MN6_count, MN7_count, MN8_count,
    MN9_count, MN10_count,
};

// Index n - 1 holds form n, so MCL1 is at 0 and MCL9 at 8. A form number of 0 has no entry and
// must be handled before the lookup.
const mgral_stroke_table LowCloud[9] = {MCL1, MCL2, MCL3, MCL4, MCL5, MCL6, MCL7, MCL8, MCL9};
// Taken from the tables by TABLE_COUNT, so an edited table needs no change here; only a new order
// of the tables does.
const int LowCloudCount[9] = {
    MCL1_count, MCL2_count, MCL3_count, MCL4_count, MCL5_count, MCL6_count, MCL7_count, MCL8_count, MCL9_count,};

// The same numbering from 0 as for the low forms: MCM1 is at 0. The tables differ in length, which
// is why the array holds pointers.
const mgral_stroke_table MiddleCloud[9] = {MCM1, MCM2, MCM3, MCM4, MCM5, MCM6, MCM7, MCM8, MCM9};
// MCM1 has 5 triples and MCM6 has 18, so a count read at the wrong index can cut a symbol short.
const int MiddleCloudCount[9] = {
    MCM1_count, MCM2_count, MCM3_count, MCM4_count, MCM5_count, MCM6_count, MCM7_count, MCM8_count, MCM9_count,};

// MCH1 to MCH9 at 0 to 8. The element is a bare pointer, so the size of a table cannot be had back
// from it.
const mgral_stroke_table HighCloud[9] = {MCH1, MCH2, MCH3, MCH4, MCH5, MCH6, MCH7, MCH8, MCH9};
// To be read at the same index as HighCloud; the two together are the arguments that interpret()
// takes.
const int HighCloudCount[9] = {
    MCH1_count, MCH2_count, MCH3_count, MCH4_count, MCH5_count, MCH6_count, MCH7_count, MCH8_count, MCH9_count,};

#undef TABLE_COUNT
