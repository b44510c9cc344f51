/*
 * Declares the constant stroke data from which chart symbols are drawn, without defining any of
 * it, so including the header costs no storage. Each symbol is a pair, a table of triples and its
 * count, and the two are meant to be used together. Named symbols are reached directly by variable
 * name, while weather, cloud-amount and cloud-form symbols can also be reached by number through
 * the pointer arrays at the end. Those arrays come in twos as well, one of table addresses and one
 * of counts, read with the same index. A reader picks the pair, then walks the triples from the
 * first to the closing 0 triple.
 */
#pragma once
// Stroke tables of the meteorological symbols (see render/symbol_interpreter.h
// for their language). Each table is an array of (op, dx, dy) triples in
// symbol units, y upward, ending with a 0 triple; NAME_count is its number of
// triples, the terminating 0 included. The shapes fit a box of about 100 by
// 100 units and are centred when interpreted.

// The type of a table's address: a pointer to its first triple.
using mgral_stroke_table = const int (*)[3];

// Named chart symbols, by the chart code that selects them.
extern const int mgral_data_wind_calm[][3];  // 101
// The count is a separate variable because the table is declared with an open first bound: its
// type is incomplete here, so sizeof cannot give its length. As the count includes the terminator,
// a count of 5 means four triples at indexes 0 to 3 and the 0 triple at index 4. A change to a
// table's length must be matched in its count.
extern const int mgral_data_wind_calm_count;
// From here the codes run without a gap from 112 to 140 in declaration order, while 101 above
// stands apart. No array in this header maps these codes to tables, so code that selects by chart
// code has to name each table itself, and a new symbol needs a case there as well as a declaration
// here.
extern const int mgral_data_rain_light[][3];  // 112
// The extern is needed although these are only declarations: a const at namespace scope has
// internal linkage by default in C++. The source that defines the tables must therefore see these
// declarations first, or repeat extern, otherwise the definitions stay private to it and users
// fail to link. Seeing them also lets the compiler check that the types agree.
extern const int mgral_data_rain_light_count;
extern const int mgral_data_rain_moderate[][3];  // 113
extern const int mgral_data_rain_moderate_count;
extern const int mgral_data_rain_heavy[][3];  // 114
extern const int mgral_data_rain_heavy_count;
extern const int mgral_data_rain_storm[][3];  // 115
extern const int mgral_data_rain_storm_count;
extern const int mgral_data_rain_downpour[][3];  // 116
extern const int mgral_data_rain_downpour_count;
extern const int mgral_data_rain_extra_downpour[][3];  // 117
extern const int mgral_data_rain_extra_downpour_count;
extern const int mgral_data_rain_shower[][3];  // 118
extern const int mgral_data_rain_shower_count;
extern const int mgral_data_rain_freeze_light[][3];  // 119
extern const int mgral_data_rain_freeze_light_count;
extern const int mgral_data_rain_freeze[][3];  // 120
extern const int mgral_data_rain_freeze_count;
extern const int mgral_data_rain_snow[][3];  // 121
extern const int mgral_data_rain_snow_count;
extern const int mgral_data_snow_light[][3];  // 122
extern const int mgral_data_snow_light_count;
extern const int mgral_data_snow_moderate[][3];  // 123
extern const int mgral_data_snow_moderate_count;
extern const int mgral_data_snow_heavy[][3];  // 124
extern const int mgral_data_snow_heavy_count;
extern const int mgral_data_snow_blizzard[][3];  // 125
extern const int mgral_data_snow_blizzard_count;
extern const int mgral_data_snow_shower[][3];  // 126
extern const int mgral_data_snow_shower_count;
extern const int mgral_data_dust[][3];  // 127
extern const int mgral_data_dust_count;
extern const int mgral_data_sand[][3];  // 128
extern const int mgral_data_sand_count;
extern const int mgral_data_sand_storm[][3];  // 129
extern const int mgral_data_sand_storm_count;
extern const int mgral_data_sand_storm_light[][3];  // 130
extern const int mgral_data_sand_storm_light_count;
extern const int mgral_data_clear[][3];  // 131
extern const int mgral_data_clear_count;
extern const int mgral_data_cloudy[][3];  // 132
extern const int mgral_data_cloudy_count;
extern const int mgral_data_overcast[][3];  // 133
extern const int mgral_data_overcast_count;
extern const int mgral_data_fog_light[][3];  // 134
extern const int mgral_data_fog_light_count;
extern const int mgral_data_fog[][3];  // 135
extern const int mgral_data_fog_count;
extern const int mgral_data_thunderstorm[][3];  // 136
extern const int mgral_data_thunderstorm_count;
extern const int mgral_data_hail[][3];  // 137
extern const int mgral_data_hail_count;
extern const int mgral_data_frost[][3];  // 138
extern const int mgral_data_frost_count;
extern const int mgral_data_cyclostropic[][3];  // 139
extern const int mgral_data_cyclostropic_count;
extern const int mgral_data_typhoon[][3];  // 140
extern const int mgral_data_typhoon_count;

// Low (CL), middle (CM) and high (CH) cloud forms 1..9.
extern const int MCL1[][3];
// The number in a cloud name is the form, counted from 1, but the arrays at the end count from 0.
// MCL1 is thus LowCloud[0] and this count is LowCloudCount[0].
extern const int MCL1_count;
extern const int MCL2[][3];
extern const int MCL2_count;
extern const int MCL3[][3];
extern const int MCL3_count;
extern const int MCL4[][3];
extern const int MCL4_count;
extern const int MCL5[][3];
extern const int MCL5_count;
extern const int MCL6[][3];
extern const int MCL6_count;
extern const int MCL7[][3];
extern const int MCL7_count;
extern const int MCL8[][3];
extern const int MCL8_count;
extern const int MCL9[][3];
extern const int MCL9_count;
// Middle forms follow the same numbering: MCM1 is MiddleCloud[0] and MCM9 is MiddleCloud[8].
extern const int MCM1[][3];
extern const int MCM1_count;
extern const int MCM2[][3];
extern const int MCM2_count;
extern const int MCM3[][3];
extern const int MCM3_count;
extern const int MCM4[][3];
extern const int MCM4_count;
extern const int MCM5[][3];
extern const int MCM5_count;
extern const int MCM6[][3];
extern const int MCM6_count;
extern const int MCM7[][3];
extern const int MCM7_count;
extern const int MCM8[][3];
extern const int MCM8_count;
extern const int MCM9[][3];
extern const int MCM9_count;
// High forms likewise: MCH1 is HighCloud[0] and MCH9 is HighCloud[8].
extern const int MCH1[][3];
extern const int MCH1_count;
extern const int MCH2[][3];
extern const int MCH2_count;
extern const int MCH3[][3];
extern const int MCH3_count;
extern const int MCH4[][3];
extern const int MCH4_count;
extern const int MCH5[][3];
extern const int MCH5_count;
extern const int MCH6[][3];
extern const int MCH6_count;
extern const int MCH7[][3];
extern const int MCH7_count;
extern const int MCH8[][3];
extern const int MCH8_count;
extern const int MCH9[][3];
extern const int MCH9_count;

// Present weather: MWn is the symbol of code ww = n (2..99); MW100..MW106
// are further symbols of the same series.
extern const int MW2[][3];
// The series starts at 2, so codes 0 and 1 have no table. Code that turns ww into an entry by
// subtracting 2 must turn those two away first, since they would give the indexes -2 and -1.
extern const int MW2_count;
extern const int MW3[][3];
extern const int MW3_count;
extern const int MW4[][3];
extern const int MW4_count;
extern const int MW5[][3];
extern const int MW5_count;
extern const int MW6[][3];
extern const int MW6_count;
extern const int MW7[][3];
extern const int MW7_count;
extern const int MW8[][3];
extern const int MW8_count;
extern const int MW9[][3];
extern const int MW9_count;
extern const int MW10[][3];
extern const int MW10_count;
extern const int MW11[][3];
extern const int MW11_count;
extern const int MW12[][3];
extern const int MW12_count;
extern const int MW13[][3];
extern const int MW13_count;
extern const int MW14[][3];
extern const int MW14_count;
extern const int MW15[][3];
extern const int MW15_count;
extern const int MW16[][3];
extern const int MW16_count;
extern const int MW17[][3];
extern const int MW17_count;
extern const int MW18[][3];
extern const int MW18_count;
extern const int MW19[][3];
extern const int MW19_count;
extern const int MW20[][3];
extern const int MW20_count;
extern const int MW21[][3];
extern const int MW21_count;
extern const int MW22[][3];
extern const int MW22_count;
extern const int MW23[][3];
extern const int MW23_count;
extern const int MW24[][3];
extern const int MW24_count;
extern const int MW25[][3];
extern const int MW25_count;
extern const int MW26[][3];
extern const int MW26_count;
extern const int MW27[][3];
extern const int MW27_count;
extern const int MW28[][3];
extern const int MW28_count;
extern const int MW29[][3];
extern const int MW29_count;
extern const int MW30[][3];
extern const int MW30_count;
extern const int MW31[][3];
extern const int MW31_count;
extern const int MW32[][3];
extern const int MW32_count;
extern const int MW33[][3];
extern const int MW33_count;
extern const int MW34[][3];
extern const int MW34_count;
extern const int MW35[][3];
extern const int MW35_count;
extern const int MW36[][3];
extern const int MW36_count;
extern const int MW37[][3];
extern const int MW37_count;
extern const int MW38[][3];
extern const int MW38_count;
extern const int MW39[][3];
extern const int MW39_count;
extern const int MW40[][3];
extern const int MW40_count;
extern const int MW41[][3];
extern const int MW41_count;
extern const int MW42[][3];
extern const int MW42_count;
extern const int MW43[][3];
extern const int MW43_count;
extern const int MW44[][3];
extern const int MW44_count;
extern const int MW45[][3];
extern const int MW45_count;
extern const int MW46[][3];
extern const int MW46_count;
extern const int MW47[][3];
extern const int MW47_count;
extern const int MW48[][3];
extern const int MW48_count;
extern const int MW49[][3];
extern const int MW49_count;
// The numbers run on without a gap, which is what lets a plain subtraction find the entry: MW50 is
// entry 50 - 2 = 48. Dropping a table from the middle of the series would break that rule for all
// the later ones.
extern const int MW50[][3];
extern const int MW50_count;
extern const int MW51[][3];
extern const int MW51_count;
extern const int MW52[][3];
extern const int MW52_count;
extern const int MW53[][3];
extern const int MW53_count;
extern const int MW54[][3];
extern const int MW54_count;
extern const int MW55[][3];
extern const int MW55_count;
extern const int MW56[][3];
extern const int MW56_count;
extern const int MW57[][3];
extern const int MW57_count;
extern const int MW58[][3];
extern const int MW58_count;
extern const int MW59[][3];
extern const int MW59_count;
extern const int MW60[][3];
extern const int MW60_count;
extern const int MW61[][3];
extern const int MW61_count;
extern const int MW62[][3];
extern const int MW62_count;
extern const int MW63[][3];
extern const int MW63_count;
extern const int MW64[][3];
extern const int MW64_count;
extern const int MW65[][3];
extern const int MW65_count;
extern const int MW66[][3];
extern const int MW66_count;
extern const int MW67[][3];
extern const int MW67_count;
extern const int MW68[][3];
extern const int MW68_count;
extern const int MW69[][3];
extern const int MW69_count;
extern const int MW70[][3];
extern const int MW70_count;
extern const int MW71[][3];
extern const int MW71_count;
extern const int MW72[][3];
extern const int MW72_count;
extern const int MW73[][3];
extern const int MW73_count;
extern const int MW74[][3];
extern const int MW74_count;
extern const int MW75[][3];
extern const int MW75_count;
extern const int MW76[][3];
extern const int MW76_count;
extern const int MW77[][3];
extern const int MW77_count;
extern const int MW78[][3];
extern const int MW78_count;
extern const int MW79[][3];
extern const int MW79_count;
extern const int MW80[][3];
extern const int MW80_count;
extern const int MW81[][3];
extern const int MW81_count;
extern const int MW82[][3];
extern const int MW82_count;
extern const int MW83[][3];
extern const int MW83_count;
extern const int MW84[][3];
extern const int MW84_count;
extern const int MW85[][3];
extern const int MW85_count;
extern const int MW86[][3];
extern const int MW86_count;
extern const int MW87[][3];
extern const int MW87_count;
extern const int MW88[][3];
extern const int MW88_count;
extern const int MW89[][3];
extern const int MW89_count;
extern const int MW90[][3];
extern const int MW90_count;
extern const int MW91[][3];
extern const int MW91_count;
extern const int MW92[][3];
extern const int MW92_count;
extern const int MW93[][3];
extern const int MW93_count;
extern const int MW94[][3];
extern const int MW94_count;
extern const int MW95[][3];
extern const int MW95_count;
extern const int MW96[][3];
extern const int MW96_count;
extern const int MW97[][3];
extern const int MW97_count;
extern const int MW98[][3];
extern const int MW98_count;
extern const int MW99[][3];
extern const int MW99_count;
// These seven continue the entry order directly after MW99, which is entry 97: MW100 is entry 98
// and MW106 is entry 104.
extern const int MW100[][3];
extern const int MW100_count;
extern const int MW101[][3];
extern const int MW101_count;
extern const int MW102[][3];
extern const int MW102_count;
extern const int MW103[][3];
extern const int MW103_count;
extern const int MW104[][3];
extern const int MW104_count;
extern const int MW105[][3];
extern const int MW105_count;
extern const int MW106[][3];
extern const int MW106_count;

// Cloud amount: MNn is the station circle for total cover n (0..8 oktas,
// 9 sky obscured, 10 missing).
extern const int MN0[][3];
// Cloud amounts follow the weather symbols in the shared arrays, offset by 105, so MN0 is entry
// 105 and a cover of 4 is entry 109.
extern const int MN0_count;
extern const int MN1[][3];
extern const int MN1_count;
extern const int MN2[][3];
extern const int MN2_count;
extern const int MN3[][3];
extern const int MN3_count;
extern const int MN4[][3];
extern const int MN4_count;
extern const int MN5[][3];
extern const int MN5_count;
extern const int MN6[][3];
extern const int MN6_count;
extern const int MN7[][3];
extern const int MN7_count;
extern const int MN8[][3];
extern const int MN8_count;
extern const int MN9[][3];
extern const int MN9_count;
// The last entry of the shared arrays: 105 + 10 = 115. Missing cover has a table of its own, so a
// caller can pass it as 10 and needs no special case for the lookup.
extern const int MN10[][3];
extern const int MN10_count;

// The weather and cloud-amount tables in weather-entry order: entry k is MW(k+2)
// for k = 0..104 and MN(k-105) for k = 105..115; the counts are theirs.
extern const mgral_stroke_table mgral_data_weather_symbols[116];
// Runs parallel to the array above: entry k must be the count of the table at entry k. The
// pointers carry no length, so a shift in only one array would pair a table with another's count.
// The size 116 is 105 weather tables plus 11 cloud amounts; adding a weather table moves the start
// of the cloud amounts, and the offset 105 must then change wherever it is used.
extern const int mgral_data_weather_symbol_count[116];

// The cloud-form tables in order (entry k is form k + 1), with their counts.
extern const mgral_stroke_table LowCloud[9];
// The index is the form minus 1, so form 9 is entry 8. A form of 0 would give -1 and has to be
// handled before the lookup.
extern const mgral_stroke_table MiddleCloud[9];
extern const mgral_stroke_table HighCloud[9];
// Each level has its own counts, and the level chosen for the table must be chosen here too. Low
// form 3, for example, takes LowCloud[2] with LowCloudCount[2], that is MCL3 with MCL3_count. A
// loop bounded by another level's count could stop early or run past the end of the table.
extern const int LowCloudCount[9];
extern const int MiddleCloudCount[9];
extern const int HighCloudCount[9];
