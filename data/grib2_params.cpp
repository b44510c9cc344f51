// The parameter names of GRIB2 fields.
#include "data/grib2_scanner.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/grib2_octets.h"

using namespace grib2_octets;

namespace {

// Parameter names of WMO code table 4.2 (discipline, category, number),
// with the local names of centre 7 for numbers 192 to 254.
struct param_name {
  int discipline, category, number;
  const char* name;
};

const param_name kWmoNames[] = {
    {0, 0, 0, "TMP"},      {0, 0, 1, "VTMP"},   {0, 0, 2, "POT"},    {0, 0, 3, "EPOT"},   {0, 0, 4, "TMAX"},
    {0, 0, 5, "TMIN"},     {0, 0, 6, "DPT"},    {0, 0, 7, "DEPR"},   {0, 0, 8, "LAPR"},   {0, 0, 10, "LHTFL"},
    {0, 0, 11, "SHTFL"},   {0, 0, 17, "SKINT"}, {0, 1, 0, "SPFH"},   {0, 1, 1, "RH"},     {0, 1, 2, "MIXR"},
    {0, 1, 3, "PWAT"},     {0, 1, 7, "PRATE"},  {0, 1, 8, "APCP"},   {0, 1, 10, "ACPCP"}, {0, 1, 11, "SNOD"},
    {0, 1, 13, "WEASD"},   {0, 1, 22, "CLWMR"}, {0, 1, 52, "TPRATE"}, {0, 2, 0, "WDIR"},  {0, 2, 1, "WIND"},
    {0, 2, 2, "UGRD"},     {0, 2, 3, "VGRD"},   {0, 2, 8, "VVEL"},   {0, 2, 9, "DZDT"},   {0, 2, 10, "ABSV"},
    {0, 2, 12, "RELV"},    {0, 2, 17, "UFLX"},  {0, 2, 18, "VFLX"},  {0, 2, 22, "GUST"},  {0, 3, 0, "PRES"},
    {0, 3, 1, "PRMSL"},    {0, 3, 3, "ICAHT"},  {0, 3, 5, "HGT"},    {0, 3, 6, "DIST"},   {0, 3, 9, "HGTA"},
    {0, 4, 7, "DSWRF"},    {0, 5, 3, "DLWRF"},  {0, 6, 1, "TCDC"},   {0, 6, 6, "CWAT"},   {0, 7, 6, "CAPE"},
    {0, 7, 7, "CIN"},      {0, 7, 8, "HLCY"},   {0, 14, 0, "TOZNE"}, {0, 19, 0, "VIS"},   {0, 19, 1, "ALBDO"},
    {2, 0, 0, "LAND"},     {2, 0, 5, "WATR"},   {10, 0, 3, "HTSGW"}, {10, 2, 0, "ICEC"},
};

const param_name kNcepLocalNames[] = {
    {0, 1, 192, "CRAIN"}, {0, 1, 193, "CFRZR"}, {0, 1, 194, "CICEP"}, {0, 1, 195, "CSNOW"}, {0, 1, 196, "CPRAT"},
    {0, 1, 200, "PEVPR"}, {0, 2, 192, "VWSH"},  {0, 2, 194, "USTM"},  {0, 2, 195, "VSTM"},  {0, 3, 192, "MSLET"},
    {0, 3, 193, "5WAVH"}, {0, 3, 194, "U-GWD"}, {0, 3, 195, "V-GWD"}, {0, 3, 197, "5WAVA"}, {0, 4, 192, "DSWRF"},
    {0, 4, 193, "USWRF"}, {0, 5, 192, "DLWRF"}, {0, 5, 193, "ULWRF"}, {0, 6, 193, "CWORK"}, {0, 7, 192, "LFTX"},
    {0, 7, 193, "4LFTX"}, {0, 14, 192, "O3MR"}, {2, 0, 192, "SOILW"}, {2, 0, 193, "GFLUX"}, {2, 0, 201, "WILT"},
    {2, 3, 203, "FLDCP"},
};

// A limit of a probability (product templates 4.5 and 4.9): its scale
// factor at `p`, its scaled value after it; empty when missing.
std::string probability_limit(const unsigned char* p) {
  if (p[0] == 255 && u4(p + 1) == 0xffffffffu) return std::string();
  char text[24];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(sm4(p + 1)) * std::pow(10.0, -sm1(p)));
  return text;
}

// What a field of the product template in `s4` is of its parameter when it
// is not the parameter itself: a probability of it (with its limits), or an
// ensemble's spread or deviation of it. Such a field has other units and
// must not be taken for the parameter, whose level and time it shares.
std::string product_suffix(const unsigned char* s4) {
  if (!has(s4, 11)) return std::string();
  const unsigned pdt = u2(s4 + 7);
  if ((pdt == 5 || pdt == 9) && has(s4, 47)) {
    const std::string lower = probability_limit(s4 + 37), upper = probability_limit(s4 + 42);
    switch (s4[36]) {  // code table 4.9
      case 0: return "_prob<" + lower;
      case 1: return "_prob>" + upper;
      case 2: return "_prob" + lower + ".." + upper;
      case 3: return "_prob>" + lower;
      case 4: return "_prob<" + upper;
      default: return "_prob";
    }
  }
  if ((pdt == 2 || pdt == 12) && has(s4, 35)) {
    switch (s4[34]) {  // code table 4.7; means, smallest and largest keep the units
      case 2: return "_sdev";
      case 3: return "_nsdev";
      case 4: return "_spread";
      case 5: return "_anomaly_index";
      case 7: return "_iqr";
      default: return std::string();
    }
  }
  return std::string();
}

}  // namespace

void grib2_scanner::f_ext_name(const sections& sec, char* name, size_t size) {
  if (!size) return;
  const int discipline = sec[0] ? sec[0][6] : 255;
  const int category = has(sec[4], 11) ? sec[4][9] : 255;
  const int number = has(sec[4], 11) ? sec[4][10] : 255;
  const int centre = sec[1] ? static_cast<int>(u2(sec[1] + 5)) : 0;
  const char* found = nullptr;
  if (number < 192 || number > 254) {
    for (const auto& p : kWmoNames)
      if (p.discipline == discipline && p.category == category && p.number == number) found = p.name;
  } else if (centre == 7) {
    for (const auto& p : kNcepLocalNames)
      if (p.discipline == discipline && p.category == category && p.number == number) found = p.name;
  }
  char base[24];
  if (found)
    std::snprintf(base, sizeof base, "%s", found);
  else
    std::snprintf(base, sizeof base, "var%d_%d_%d", discipline, category, number);
  std::snprintf(name, size, "%s%s", base, product_suffix(sec[4]).c_str());
}
