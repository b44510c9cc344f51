#pragma once
// The store of pre-built symbol display lists. Every meteorological symbol
// is compiled once, when the toolkit is created, and only placed, scaled and
// rotated afterwards. mgral_resource keeps the list ids and the build order;
// mgral_resource_gl compiles and releases the lists with OpenGL.
//
// List geometry is in symbol units with y upward (the toolkit flips it):
// symbols span about -50..50, wind barbs 0..100 along the shaft.

class mgralSymbolInterpreter;

// Where a symbol code draws from (see mgral_weather_symbol_ref).
enum class mgral_symbol_group { none, named, weather, mcl, mcm, mch };

struct mgral_symbol_ref {
  mgral_symbol_group group;
  int entry;  // index into the group's lists
};

// The list a weather-symbol code (and, for the grouped codes, index) draws:
//   101, 112..140  named entry code - 101; 223 as 136, 212 as 137
//   165            weather entry 105 + index (cloud amount, index 0..10)
//   166, 167, 168  low, middle, high cloud-form entry index (form index + 1)
//   169            weather entry index (0..115)
//   224            weather entry 17
// Anything else, or an index outside its group, is group none.
mgral_symbol_ref mgral_weather_symbol_ref(int code, int index);

// Named entry of a wind code: 102..111 the named barbs, 211 as 107, 139 the
// cyclostropic symbol; -1 for any other code.
int mgral_named_wind_entry(int code);

class mgral_resource {
public:
  static constexpr int kWind = 80;
  static constexpr int kCloudAmount = 11;
  static constexpr int kCloudForm = 9;
  static constexpr int kWeather = 116;
  static constexpr int kMarks = 6;
  static constexpr int kNamed = 40;

  // Markers of drawGeometricShape are marks[shape + 1].
  enum { MARK_STATION_DOT = 0, MARK_FILLED_CIRCLE, MARK_FILLED_SQUARE, MARK_FILLED_BAR, MARK_CROSS, MARK_FRAMED_BAR };

  mgral_resource();
  mgral_resource(const mgral_resource&) = delete;
  mgral_resource& operator=(const mgral_resource&) = delete;
  virtual ~mgral_resource();

  virtual void release_resource() = 0;
  // The six markers.
  virtual void create_symbol_list() = 0;
  virtual unsigned int create_one_wind_list(int pennants, int barbs, int halves) = 0;
  virtual unsigned int create_one_cloud_amount_list(int n) = 0;

  // Builds every list in order: markers, wind barbs, named and weather
  // symbols, cloud-amount sectors, cloud forms.
  void init_resource();
  void zero_resource();
  void create_wind_list();
  void create_cloud_amount_list();
  void create_cloud_form_list();
  void create_weather_symbol_list();

  // The list id of a symbol reference (0 for group none or no list).
  unsigned int symbol_list(mgral_symbol_ref ref) const;

  unsigned int wind[kWind];
  unsigned int cloud_amount[kCloudAmount];
  unsigned int MCL[kCloudForm];
  unsigned int MCM[kCloudForm];
  unsigned int MCH[kCloudForm];
  unsigned int weather[kWeather];
  unsigned int marks[kMarks];
  unsigned int named[kNamed];

protected:
  // Interprets one stroke table and compiles it; 0 when it cannot.
  unsigned int stroke_list(const int (*table)[3], int count);

  mgralSymbolInterpreter* interpreter = nullptr;  // owned by the derived store
};
