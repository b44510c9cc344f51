#pragma once
// What the sounding window's tables and wind widgets share: the physics
// entry of the station a diagram shows, the text of a value, and the
// pressure bands the wind widgets colour by.
#include <QColor>
#include <QString>

struct tag_physics_station;
class mGraphicTlogp;

// The physics entry of the diagram's current station: the entry at the index
// of the first station whose id is current_station, when it carries that id;
// null without a diagram or such an entry (an entry that was never computed
// carries id 0).
const tag_physics_station* find_physics_entry(const mGraphicTlogp* tlogp);

// A value of a table cell at the precision of its quantity: `decimals`
// digits after the point ("-0.0" reads "0.0"), or with `significant` > 0
// that many significant digits as C's "%g" writes them. A missing value
// (9999) and one that is not finite read as an empty cell.
QString format_value(double value, int decimals, int significant = 0);

// The band of a level's pressure p (hPa), 0 to 4: above 700, above 500,
// above 300, above 200, at or below 200; a missing pressure (9999) is in
// band 0.
int pressure_band(float p);
// Red, green, cyan, blue and purple for bands 0 to 4.
QColor pressure_band_color(int band);
