#pragma once
// The 60 tools of the synoptic-scale tool box, codes 101 to 160 in order:
// the button's object name, the tool's name shown in the panel, the
// button's tooltip (UTF-8), the icon file under ":/images/", what the
// property panel offers and the colour the tool's record starts with. Plain data,
// shared by the tool box and the program that draws the icons at build time.
#include <cstdint>
#include <string_view>

// What the property panel shows for a tool.
enum synoptic_tool_panel : int {
  TOOL_PANEL_NOTHING = 0,  // not even the name (155, whose button does nothing)
  TOOL_PANEL_NAME = 1,
  TOOL_PANEL_COLOUR = 2,  // name and colour
  TOOL_PANEL_ALL = 3,     // name, colour, size and style
};

struct tagSynopticTool {
  int code;
  const char* button;
  const char* name;
  const char* tooltip;
  const char* icon;
  synoptic_tool_panel panel;
  uint32_t colour;  // 0xAARRGGBB
};

inline constexpr int kSynopticToolFirst = 101;
inline constexpr int kSynopticToolCount = 60;

// The tools the drawing states tell apart from the rest, by the names of
// their rows below.
enum synoptic_tool_code : int {
  TOOL_ARROW_LINE = 146,        // the first of the lines drawn with the box's attributes
  TOOL_FILLED_AREA = 151,       // the last of them
  TOOL_ANNOTATION = 152,        // asks for its text
  TOOL_HIGHLOW_CENTER = 153,    // left button a high, right a low
  TOOL_WARMCOLD_CENTER = 154,   // left button a warm, right a cold centre
  TOOL_ISOLINE = 156,           // also drawn with the box's attributes
  TOOL_ISOLINE_LABEL = 158,     // asks for the label of the highlighted isoline
};

// The codes of the texts the centre tools put on the chart, with their
// letters: high "G", low "D", warm "N", cold "L".
enum synoptic_centre_text : int {
  TEXT_HIGH_CENTRE = 161,
  TEXT_LOW_CENTRE = 162,
  TEXT_WARM_CENTRE = 163,
  TEXT_COLD_CENTRE = 164,
};

// Codes outside the box that the drawing states still take, though no
// control selects them: the "K" text, the wind drawn by its speed, and the
// second isoline label, also the label a new line gets for its subscriber.
enum synoptic_other_code : int {
  TOOL_K_TEXT = 233,
  TOOL_WIND_BY_SPEED = 234,
  TOOL_NUMBER_LABEL = 250,
};

// The tooltips of 129 and 130 are as the design gives them: "轻沙暴" on
// "Sand Storm" and "沙暴" on "Light Sand Storm".
inline constexpr tagSynopticTool kSynopticTools[kSynopticToolCount] = {
    {101, "pushButton_windCalm", "Wind Calm", "无风", "ws_wind_calm.bmp", TOOL_PANEL_COLOUR, 0xFFFFC000},
    {102, "pushButton_windScale3", "Wind Scale 3", "3级风", "ws_wind_scale3.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {103, "pushButton_windScale4", "Wind Scale 4", "4级风", "ws_wind_scale4.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {104, "pushButton_windScale5", "Wind Scale 5", "5级风", "ws_wind_scale5.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {105, "pushButton_windScale6", "Wind Scale 6", "6级风", "ws_wind_scale6.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {106, "pushButton_windScale7", "Wind Scale 7", "7级风", "ws_wind_scale7.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {107, "pushButton_windScale8", "Wind Scale 8", "8级风", "ws_wind_scale8.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {108, "pushButton_windScale9", "Wind Scale 9", "9级风", "ws_wind_scale9.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {109, "pushButton_windScale10", "Wind Scale 10", "10级风", "ws_wind_scale10.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {110, "pushButton_windScale11", "Wind Scale 11", "11级风", "ws_wind_scale11.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {111, "pushButton_windScale12", "Wind Scale 12", "12级风", "ws_wind_scale12.bmp", TOOL_PANEL_COLOUR,
     0xFFFFC000},
    {112, "pushButton_rainLight", "Light Rain", "小雨", "ws_rain_light.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {113, "pushButton_rainMod", "Moderate Rain", "中雨", "ws_rain_moderate.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {114, "pushButton_rainHeavy", "Heavy Rain", "大雨", "ws_rain_heavy.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {115, "pushButton_rainStorm", "Rain Storm", "暴雨", "ws_rain_storm.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {116, "pushButton_rainDownpour", "Rain Downpour", "大暴雨", "ws_rain_downpour.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {117, "pushButton_rainExtraDownpour", "Rain Extra Downpour", "特大暴雨", "ws_rain_extra_downpour.bmp",
     TOOL_PANEL_NAME, 0xFFFFC000},
    {118, "pushButton_rainShower", "Rain Shower", "阵雨", "ws_rain_shower.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {119, "pushButton_rainLightFreeze", "Light Freeze", "轻冻雨", "ws_rain_freeze_light.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {120, "pushButton_rainFreeze", "Freeze", "冻雨", "ws_rain_freeze.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {121, "pushButton_rainSnow", "Snow", "雨加雪", "ws_rain_snow.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {122, "pushButton_snowLight", "Light Snow", "小雪", "ws_snow_light.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {123, "pushButton_snowMod", "Moderate Snow", "中雪", "ws_snow_moderate.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {124, "pushButton_snowHeavy", "Heavy Snow", "大雪", "ws_snow_heavy.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {125, "pushButton_snowBlizzard", "Blizzard", "暴雪", "ws_snow_blizzard.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {126, "pushButton_snowShower", "Snow Shower", "阵雪", "ws_snow_shower.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {127, "pushButton_dust", "Dust", "浮尘", "ws_dust.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {128, "pushButton_sand", "Sand", "扬沙", "ws_sand.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {129, "pushButton_sandStorm", "Sand Storm", "轻沙暴", "ws_sandstorm.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {130, "pushButton_sandLightStorm", "Light Sand Storm", "沙暴", "ws_sandstorm_light.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {131, "pushButton_clear", "Clear", "晴天", "ws_clear.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {132, "pushButton_cloudy", "Cloudy", "多云", "ws_cloudy.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {133, "pushButton_overcast", "Overcast", "阴天", "ws_overcast.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {134, "pushButton_fogLight", "Light Fog", "轻雾", "ws_fog_light.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {135, "pushButton_fog", "Fog", "雾", "ws_fog.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {136, "pushButton_thunderstorm", "Thunderstorm", "雷暴", "ws_thunderstorm.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {137, "pushButton_hail", "Hail", "冰雹", "ws_hail.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {138, "pushButton_frost", "Frost", "霜冻", "ws_frost.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {139, "pushButton_cyclostrophicWind", "Cyclostropic", "旋转风", "ws_cyclostropic.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {140, "pushButton_typhoon", "Typhoon", "台风", "ws_typhoon.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {141, "pushButton_trough", "Trough", "槽线", "ws_trough.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {142, "pushButton_frontWarm", "Warm Front", "暖锋", "ws_front_warm.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {143, "pushButton_frontOccluded", "Occluded Front", "锢囚锋", "ws_front_occluded.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {144, "pushButton_frontStationary", "Stationary Front", "静止锋", "ws_front_stationary.bmp",
     TOOL_PANEL_NAME, 0xFFFFC000},
    {145, "pushButton_frontCold", "Cold Front", "冷锋", "ws_front_cold.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {146, "pushButton_arrow", "Arrow Line", "箭头符号", "ws_arrow.bmp", TOOL_PANEL_COLOUR, 0xFF00FF00},
    {147, "pushButton_doubleLine", "Double Line", "双实线", "ws_doubleline.bmp", TOOL_PANEL_COLOUR,
     0xFF00FF00},
    {148, "pushButton_temp35C", "35C Temperature Line", "35度温度线", "ws_temp_35c.bmp", TOOL_PANEL_COLOUR,
     0xFFFF0000},
    {149, "pushButton_frostLine", "Frost Line", "霜冻线", "ws_frost_line.bmp", TOOL_PANEL_COLOUR, 0xFFFF0000},
    {150, "pushButton_closedLine", "Closed isoline", "闭合线", "ws_closed_line.bmp", TOOL_PANEL_ALL,
     0xFFFF00FF},
    {151, "pushButton_filledArea", "Filled Area", "区域填充", "ws_filled_area.bmp", TOOL_PANEL_COLOUR,
     0xFF00FF00},
    {152, "pushButton_annotation", "Annotation", "文字标注", "ws_label.bmp", TOOL_PANEL_COLOUR, 0xFFFF0000},
    {153, "pushButton_highlowCenter", "High/Low Center", "高低值中心", "ws_highlow_center.bmp",
     TOOL_PANEL_NAME, 0xFFFFC000},
    {154, "pushButton_warmcoldCenter", "Warm/Cold Center", "冷暖中心", "ws_warmcold_center.bmp",
     TOOL_PANEL_NAME, 0xFFFFC000},
    {155, "pushButton_surfaceSymbol", "Symbol", "单点符号", "ws_surface.bmp", TOOL_PANEL_NOTHING, 0xFFFFC000},
    {156, "pushButton_contourAdd", "Isoline", "添加等值线", "ws_contour_add.bmp", TOOL_PANEL_ALL, 0xFFFF00FF},
    {157, "pushButton_contourMod", "Modify Isoline", "修改等值线", "ws_contour_modify.bmp", TOOL_PANEL_NAME,
     0xFFFFC000},
    {158, "pushButton_contourLabel", "Add Isoline Label", "添加或修改等值线标值", "ws_contour_label.bmp",
     TOOL_PANEL_NAME, 0xFFFFC000},
    {159, "pushButton_cut", "Cut/Move", "移动或删除", "ws_cut.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
    {160, "pushButton_roam", "Roam", "漫游", "ws_roam.bmp", TOOL_PANEL_NAME, 0xFFFFC000},
};

// Each named code is the code of the row whose button it names.
constexpr bool synoptic_tool_button_is(int code, std::string_view button) {
  return code >= kSynopticToolFirst && code < kSynopticToolFirst + kSynopticToolCount &&
         kSynopticTools[code - kSynopticToolFirst].code == code &&
         button == kSynopticTools[code - kSynopticToolFirst].button;
}
static_assert(synoptic_tool_button_is(TOOL_ARROW_LINE, "pushButton_arrow") &&
              synoptic_tool_button_is(TOOL_FILLED_AREA, "pushButton_filledArea") &&
              synoptic_tool_button_is(TOOL_ANNOTATION, "pushButton_annotation") &&
              synoptic_tool_button_is(TOOL_HIGHLOW_CENTER, "pushButton_highlowCenter") &&
              synoptic_tool_button_is(TOOL_WARMCOLD_CENTER, "pushButton_warmcoldCenter") &&
              synoptic_tool_button_is(TOOL_ISOLINE, "pushButton_contourAdd") &&
              synoptic_tool_button_is(TOOL_ISOLINE_LABEL, "pushButton_contourLabel"));
