#pragma once
// The common base of the objective-analysis schemes: scattered station
// values, handed over as a column-stored matrix, become a regular
// longitude-latitude grid. Holds the binding of the matrix columns to the
// station arrays, the great-circle distance, a buddy-check quality control
// that also lists credible extrema, and the grid smoothers.
#include <vector>

// Per-analysis settings.
struct tagDAPARAM {
  int element = 0;    // 0 pressure, 1 geopotential height, 2 temperature, other
  int level = 0;      // 2000 for the surface, else hPa
  bool flag = false;  // extra treatment (extrema compensation and spline smoothing)
};

// Column kinds of the station matrix and the kind of a grid.
enum {
  DA_COLUMN_NONE = 0,
  DA_COLUMN_ID = 1,
  DA_COLUMN_LON = 2,
  DA_COLUMN_LAT = 3,
  DA_COLUMN_VALUE = 4,
  DA_COLUMN_WIND_DIR = 5,  // degrees
  DA_COLUMN_WIND_SPEED = 6,
  DA_GRID_FIRST_GUESS = 11
};

class daBase {
 public:
  daBase() = default;
  daBase(const daBase&) = delete;
  daBase& operator=(const daBase&) = delete;
  virtual ~daBase() = default;

  // A new malloc'd grid of nx*ny values, row after row from lat_start, that
  // the caller adopts; null on failure (with the scheme's message on standard
  // error). column_kinds has six entries naming the matrix columns (each nsta
  // values, one column after the other); grid_kinds two entries, 11 naming
  // the first guess (nx*ny values in the same layout as the result, may be
  // null). undef is the missing value.
  virtual double* assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start,
                             double lat_end, int nsta, double undef, const int* column_kinds, double* matrix,
                             const int* grid_kinds, double* first_guess, tagDAPARAM* param) = 0;

  // Binds the columns and the first guess; a later column of a kind wins.
  void initDataPointers(int nsta, const int* column_kinds, double* matrix, int ngrid, const int* grid_kinds,
                        double* grids);

  // Great-circle distance in degrees of arc, and its square.
  static double sphereDist(double lon1, double lat1, double lon2, double lat2);
  static double sphereDistSqr(double lon1, double lat1, double lon2, double lat2);

  // A station's longitude in an analysis area's own range, a turn on or
  // back: an area past 180 (160 to 200) holds the stations of 179.5 W, one
  // about 0 (-20 to 20) those of 350 E.
  static double lonInArea(double lon, double lon_start, double lon_end) {
    return lon < lon_start ? lon + 360 : lon > lon_end ? lon - 360 : lon;
  }

  // Buddy check: flags[k] 1 to use station k, 0 to reject it; refills
  // _extrema with the credible extrema (index for a maximum, minus the index
  // for a minimum).
  virtual void qualityControl(unsigned short* flags, int nsta, tagDAPARAM* param);

  // Smoothers of a grid of ny rows of nx values, in place.
  virtual void boxSmooth(double* grid, int nx, int ny, int size);
  virtual void gaussSmooth(double* grid, int nx, int ny, double sigma);
  // Replaces the grid by its multilevel B-spline approximation over `levels`
  // refinements; mode 2 also improves the coefficients by least squares and
  // reports the residuals before and after on standard output.
  virtual void splineSmooth(double* grid, int nx, int ny, int levels, int mode);

  const std::vector<int>& extrema() const { return _extrema; }

 protected:
  // Stores the geometry; false, after "<scheme>: invalid grid.\n" on standard
  // error, when there are fewer than two columns or rows or the area is empty
  // or reversed (the grid steps would be zero or negative).
  bool setGeometry(const char* scheme, int nx, int ny, double lon_start, double lon_end, double lat_start,
                   double lat_end);

  int _nx = 0, _ny = 0;
  double _lon_start = 0, _lon_end = 0, _lat_start = 0, _lat_end = 0;
  int _nsta = 0;
  // Columns of the caller's matrix; null when it has no column of the kind.
  double* _sta_id = nullptr;
  double* _sta_lon = nullptr;
  double* _sta_lat = nullptr;
  double* _sta_value = nullptr;
  double* _sta_wind_dir = nullptr;
  double* _sta_wind_speed = nullptr;
  double* _first_guess = nullptr;  // the caller's
  std::vector<int> _extrema;
};
