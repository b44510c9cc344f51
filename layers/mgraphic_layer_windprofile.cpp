/*
 * Marks a wind profiler's station with a dot and its number at the projected position, and builds
 * the layer's name by slicing the product's time text.
 */
#include "layers/mgraphic_layer_windprofile.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "layers/station_plot.h"

mGraphicLayerWindProfile::mGraphicLayerWindProfile(std::string p, WindProfileRadar r)
    : mGraphicLayer(std::move(p)), data(std::move(r)) {}

std::string mGraphicLayerWindProfile::name() {
  // YYYYMMDDhhmmss; a shorter time gives what it has.
  const std::string t(data.time, strnlen(data.time, sizeof data.time));
  // Guards substr, which throws when the start lies past the end: with the time "20240701" the
  // hour, minute and second come out empty and the English name reads "2024-07-01_:: Wind Profile
  // Data".
  auto part = [&t](std::size_t at, std::size_t n) { return at < t.size() ? t.substr(at, n) : std::string(); };
  if (use_chinese_charset) {
    // GBK: "年", "月", "日", "时", "分", "秒-风廓线雷达数据".
    return part(0, 4) + "\xC4\xEA" + part(4, 2) + "\xD4\xC2" + part(6, 2) + "\xC8\xD5" + part(8, 2) +
           "\xCA\xB1" + part(10, 2) + "\xB7\xD6" + part(12, 2) +
           "\xC3\xEB-\xB7\xE7\xC0\xAA\xCF\xDF\xC0\xD7\xB4\xEF\xCA\xFD\xBE\xDD";
  }
  return part(0, 4) + "-" + part(4, 2) + "-" + part(6, 2) + "_" + part(8, 2) + ":" + part(10, 2) + ":" +
         part(12, 2) + " Wind Profile Data";
}

void mGraphicLayerWindProfile::Draw() {
  float x = 0, y = 0;
  if (!project_station(data.lon, data.lat, &x, &y, false)) return;
  set_plot_color(0xFFFF8040, false);
  char text[32];
  std::snprintf(text, sizeof text, "%d", data.station);
  drawString(text, x, y, 0, 1.2f, 0, 1);
  drawStation(x, y, 0, 0);
}
