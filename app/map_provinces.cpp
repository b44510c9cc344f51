/*
 * Keeps two constant tables: the province names of eleven countries, keyed by country code, and a
 * longitude-latitude box for the first 31 entries of the list under 156. A caller gets a name list
 * through province_list and reads the boxes straight from fGeographicRange; only the position of
 * an entry ties the two together, and no code here checks that they agree. The name map is a
 * function-local static, built on the first lookup and then shared unchanged by later ones. The
 * header has to be included here, because its extern declaration gives the const array external
 * linkage; without it the array would be private to this source file.
 */
#include "app/map_provinces.h"

#include <map>

namespace {

// The names are the region maps' own spellings.
const std::map<int, std::vector<const char*>>& lists() {
  // clang-format off
  static const std::map<int, std::vector<const char*>> table = {
      {36, {
          "All", "Ashmore and Cartier Islands", "Australian Capital Territory", "Coral Sea Islands",
          "New South Wales", "Northern Territory", "Queensland", "South Australia", "Tasmania", "Unknown1",
          "Victoria", "Western Australia"
      }},
      {76, {
          "All", "Acre", "Alagoas", "Amapa", "Amazonas", "Bahia", "Ceara", "Distrito Federal",
          "Espirito Santo", "Goias", "Maranhao", "Mato Grosso do Sul", "Mato Grosso", "Minas Gerais",
          "Para", "Paraiba", "Parana", "Pernambuco", "Piaui", "Rio de Janeiro", "Rio Grande do Norte",
          "Rio Grande do Sul", "Rondonia", "Roraima", "Santa Catarina", "Sao Paulo", "Sergipe", "Tocantins"
      }},
      {124, {
          "All", "Alberta", "British Columbia", "Manitoba", "New Brunswick", "Newfoundland and Labrador",
          "Northwest Territories", "Nova Scotia", "Nunavut", "Ontario", "Prince Edward Island", "Qubec",
          "Saskatchewan", "Yukon"
      }},
      {156, {
          "All", "Beijing", "Heilongjiang", "Jilin", "Liaoning", "Neimenggu", "Shanxin", "Tianjin", "Hebei",
          "Shanxin", "Henan", "Shandong", "Hubei", "Sichuan", "Guizhou", "Yunnan", "Xizang", "Qinghai",
          "Xinjiang", "Gansu", "Ningxia", "Jiangxi", "Anhui", "Hunan", "Fujian", "Zhejiang", "Jiangsu",
          "Shanghai", "Hainan", "Guangxi", "Guangdong", "Taiwan", "Chongqing"
      }},
      {250, {
          "All", "Ile-de-France", "Champagne-Ardenne", "Picardie", "Haute-Normandie", "Centre",
          "Basse-Normandie", "Bourgogne", "Nord-Pas-de-Calais", "Lorraine", "Alsace", "Franche-Comte",
          "Pays de la Loire", "Bretagne", "Poitou-Charentes", "Aquitaine", "Midi-Pyrenees", "Limousin",
          "Rhone-Alpes", "Auvergne", "Languedoc-Roussillon", "Provence-Alpes-Cote d'Azur", "Corse"
      }},
      {276, {
          "All", "Baden-Wuerttemberg", "Bayern", "Berlin", "Brandenburg", "Bremen", "Hamburg", "Hessen",
          "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen", "Rheinland-Pfalz", "Saarland",
          "Sachsen-Anhalt", "Sachsen", "Schleswig-Holstein", "Thueringen"
      }},
      {380, {
          "All", "Abruzzo", "Apulia", "Basilicata", "Calabria", "Campania", "Emilia-Romagna",
          "Fruili-Venezia Giulia", "Lazio", "Liguria", "Lombardia", "Marche", "Molise", "Piemonte",
          "Sardegna", "Sicily", "Toscana", "Trentino-Alto Adige", "Umbria", "Valle d'Aosta", "Veneto"
      }},
      {392, {
          "All", "Aichi", "Akita", "Aomori", "Chiba", "Ehime", "Fukui", "Fukuoka", "Fukushima", "Gifu",
          "Gunma", "Hiroshima", "Hokkaido", "Hyogo", "Ibaraki", "Ishikawa", "Iwate", "Kagawa", "Kagoshima",
          "Kanagawa", "Kochi", "Kumamoto", "Kyoto", "Mie", "Miyagi", "Miyazaki", "Nagano", "Naoasaki",
          "Nara", "Niigata", "Oita", "Okayama", "Okinawa", "Osaka", "Saga", "Saitama", "Shiga", "Shimane",
          "Shizuoka", "Tochigi", "Tokushima", "Tokyo", "Tottori", "Toyama", "Wakayama", "Yamagata",
          "Yamaguchi", "Yamanashi"
      }},
      {724, {
          "All", "Andalusia", "Aragon", "Cantabria", "Castilla-La Mancha", "Castilla y Leon", "Catalan",
          "Ceuta y Melilla", "Comunidad de Madrid", "Comunidad Foral de Navarra", "Comunidad Valenciana",
          "Extremadura", "Galicia", "Islas Baleares", "Islas Canarias", "La Rioja", "Pais Vasco",
          "Principado de Asturias", "Region de Murcia"
      }},
      {826, {
          "All", "England", "Northern Ireland", "Scotland", "Wales"
      }},
      {840, {
          "All", "Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut",
          "Delaware", "District of Columbia", "Florida", "Georgia", "Hawaii", "Idaho", "Illinois",
          "Indiana", "Iowa", "Kansas", "Kentucky", "Louisiana", "Maine", "Maryland", "Massachusetts",
          "Michigan", "Minnesota", "Mississippi", "Missouri", "Montana", "Nebraska", "Nevada",
          "New Hampshire", "New Jersey", "New Mexico", "New York", "North Carolina", "North Dakota", "Ohio",
          "Oklahoma", "Oregon", "Pennsylvania", "Rhode Island", "South Carolina", "South Dakota",
          "Tennessee", "Texas", "Utah", "Vermont", "Virginia", "Washington", "West Virginia", "Wisconsin",
          "Wyoming"
      }},
  };
  // clang-format on
  return table;
}

}  // namespace

// The pointer leads into the static map, so it stays good until the program's statics are
// destroyed, and the caller must not delete it. A name's position counts, not its spelling: the
// list for 826 gives "Scotland" at position 3, so inserting or sorting names would make a stored
// position mean another province. Callers have to test for null before using the list.
const std::vector<const char*>* province_list(int country) {
  // The reference matters: a copy of the map would die on return and leave the returned pointer
  // dangling.
  const auto& t = lists();
  // A lookup with find leaves the map as it is; operator[] would not compile on a const map.
  const auto it = t.find(country);
  return it == t.end() ? nullptr : &it->second;
}

// Row n belongs to position n of the list under 156, so both must change together. That list has
// 33 names, positions 0 to 32, while the rows end at 30: an index of 31 or 32 reads past the array
// and has to be ruled out against kGeographicRangeCount first. "Shanxin" stands at both 6 and 9
// with different boxes, 105 to 119 degrees east and 99.2 to 119.1, so a search by name cannot tell
// them apart. An extra row fails to compile, but a missing one would silently leave the last box
// all zeros.
const float fGeographicRange[kGeographicRangeCount][4] = {
    {60.0f, 8.0f, 150.0f, 64.0f},    // All
    {113.9f, 38.9f, 118.9f, 41.6f},  // Beijing
    {116.0f, 41.0f, 138.0f, 56.0f},  // Heilongjiang
    {118.0f, 38.0f, 135.0f, 48.0f},  // Jilin
    {115.5f, 37.9f, 128.6f, 44.8f},  // Liaoning
    {94.0f, 35.0f, 128.0f, 56.0f},   // Neimenggu
    {105.0f, 34.0f, 119.0f, 42.0f},  // Shanxin
    {115.3f, 38.3f, 119.5f, 40.6f},  // Tianjin
    {108.9f, 35.3f, 123.9f, 43.6f},  // Hebei
    {99.2f, 30.3f, 119.1f, 41.8f},   // Shanxin
    {107.1f, 30.1f, 120.1f, 37.8f},  // Henan
    {111.4f, 32.5f, 124.7f, 40.1f},  // Shandong
    {106.3f, 27.4f, 118.8f, 35.0f},  // Hubei
    {94.6f, 24.9f, 112.9f, 36.1f},   // Sichuan
    {100.9f, 23.2f, 112.6f, 30.5f},  // Guizhou
    {94.2f, 19.9f, 111.2f, 30.8f},   // Yunnan
    {73.5f, 22.0f, 107.0f, 41.0f},   // Xizang
    {86.7f, 30.0f, 106.3f, 41.4f},   // Qinghai
    {69.2f, 32.7f, 101.9f, 50.1f},   // Xinjiang
    {85.9f, 29.2f, 116.3f, 46.4f},   // Gansu
    {101.7f, 34.8f, 110.8f, 39.9f},  // Ningxia
    {110.0f, 23.5f, 121.7f, 30.9f},  // Jiangxi
    {111.1f, 28.3f, 123.6f, 35.8f},  // Anhui
    {105.9f, 23.5f, 117.6f, 30.9f},  // Hunan
    {112.7f, 22.0f, 124.1f, 29.3f},  // Fujian
    {116.1f, 26.7f, 124.1f, 31.6f},  // Zhejiang
    {113.4f, 28.9f, 126.0f, 36.4f},  // Jiangsu
    {119.5f, 30.0f, 123.1f, 32.2f},  // Shanghai
    {106.7f, 17.1f, 113.8f, 21.8f},  // Hainan
    {103.0f, 20.2f, 114.2f, 27.4f},  // Guangxi
    {105.9f, 16.9f, 122.3f, 27.7f},  // Guangdong
};
