// The wind profiler layer: its name in both texts and its mark.
#include "layers/mgraphic_layer_windprofile.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "tests/layers/station_view.h"

namespace {

using tvtest::rec_kind;
using tvtest::rgb;

// Only the time varies between the tests. It is copied with its terminator, so it has to fit the
// record's field.
WindProfileRadar product(const char* time) {
  WindProfileRadar r;
  std::strcpy(r.formatTag, "WNDROBS");
  r.station = 54511;
  r.lon = 116.47f, r.lat = 39.8f;
  std::strcpy(r.time, time);
  return r;
}

// UTF-8 text in GBK, by the C library's converter.
std::string gbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == iconv_t(-1)) return "";
  // GBK needs at most two bytes for a character, so twice the UTF-8 length always has room for the
  // result.
  std::string in = utf8, out(utf8.size() * 2, '\0');
  char* ip = in.data();
  char* op = out.data();
  std::size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != std::size_t(-1);
  iconv_close(cd);
  // iconv lowers ol by each byte it writes, so out.size() - ol is the length of the converted
  // text. A failed conversion gives an empty string, which the caller asserts against.
  return ok ? out.substr(0, out.size() - ol) : "";
}

class WindProfile : public tvtest::StationView {};

TEST_F(WindProfile, NamedAfterItsTimeInBothTexts) {
  mGraphicLayerWindProfile layer("", product("20090715063000"));
  EXPECT_EQ(layer.name(), "2009-07-15_06:30:00 Wind Profile Data");
  mGraphicComponent::use_chinese_charset = true;
  const std::string want = gbk("2009年07月15日06时30分00秒-风廓线雷达数据");
  ASSERT_FALSE(want.empty()) << "no GBK converter";
  EXPECT_EQ(layer.name(), want);
  // A time cut short gives what it has.
  mGraphicComponent::use_chinese_charset = false;
  // Only the year and month are there. Day, hour, minute and second come out empty, while the
  // separators between them stay.
  EXPECT_EQ(mGraphicLayerWindProfile("", product("200907")).name(), "2009-07-_:: Wind Profile Data");
}

TEST_F(WindProfile, MarkedInOrangeWhereverTheStationLies) {
  mGraphicLayerWindProfile layer("", product("20090715063000"));
  zoom(64, 20, 0);  // the station far outside the view
  mGraphicComponent::theme = 1;
  layer.Draw();
  // The number is drawn first and the mark second, so the indices below depend on that order.
  ASSERT_EQ(rec->items.size(), 2u);
  EXPECT_EQ(rec->items[0].text, L"54511");
  EXPECT_EQ(rec->items[1].kind, rec_kind::station);
  const tag_mpoint p = pixel(116.47, 39.8);
  EXPECT_NEAR(rec->items[1].points[0].x, p.x, 0.01);
  // The number hangs 12 pixels below the station's own point.
  EXPECT_NEAR(rec->items[0].points[0].y, p.y + 12, 0.01);
  for (const auto& it : rec->items) EXPECT_EQ(rgb(it), 0xFF8040u);
}

}  // namespace
