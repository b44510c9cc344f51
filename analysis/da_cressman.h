#pragma once
// Successive-correction schemes: Cressman scans with shrinking radii and
// tightening rejection limits (and a geostrophic wind term for pressure and
// height), the same scans wrapped in quality control, first-guess treatment,
// extrema compensation and spline smoothing, and Barnes' Gaussian passes.
// Cressman, G. P., 1959: An operational objective analysis system. Mon.
// Wea. Rev. 87, 367-374 (weights (R^2 - r^2) / (R^2 + r^2) within R).
// Barnes, S. L., 1964: A technique for maximizing details in numerical
// weather map analysis. J. Appl. Meteor. 3, 396-409 (weights
// exp(-r^2 / (4 kappa)), each correction pass with kappa times gamma).
#include "analysis/da_base.h"
#include "data/owned_array.h"

class daCressman : public daBase {
 public:
  // The scan settings below; _scans is already 5 after construction.
  void init();
  double* assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start, double lat_end,
                     int nsta, double undef, const int* column_kinds, double* matrix, const int* grid_kinds,
                     double* first_guess, tagDAPARAM* param) override;

  // Runs the scans on `grid` in place. x, y: station positions in grid
  // lengths; cell: row*nx + column of the lower-left corner of each station's
  // cell, -1 for a station not used (a station failing a scan's check gets
  // -1); fx, fy: its fractions within the cell.
  void do_cressman(double* grid, const double* x, const double* y, const double* fx, const double* fy,
                   int* cell, int nsta, int nx, int ny, double undef);

  double _weight = 1.0;                     // on the weight of an observation
  double _wind_weight = 0.25;               // on the weight of the geostrophic estimate
  int _scans = 5;                           // 1 to 5
  double _radius[5] = {25, 10, 5, 2, 1};    // per scan, grid lengths
  double _limit[5] = {24, 21, 18, 15, 10};  // per scan, the element's unit

 protected:
  // Shared by both Cressman schemes: repairs the scan number, binds the
  // matrix, stores the geometry and places the stations. `use` (may be null)
  // is the per-station quality-control flag. False after the scheme's message.
  struct Placement {
    std::vector<double> x, y, fx, fy;
    std::vector<int> cell;
    int used = 0;
  };
  bool prepare(const char* scheme, int nx, int ny, double lon_start, double lon_end, double lat_start,
               double lat_end, int nsta, double undef, const int* column_kinds, double* matrix,
               const int* grid_kinds, double* first_guess);
  void place(Placement& p, double undef, const unsigned short* use) const;
  owned_array<double> start_grid(const Placement& p) const;
  double _undef = 9999.0;
  tagDAPARAM* _param = nullptr;
};

class daCressmanQC : public daCressman {
 public:
  double* assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start, double lat_end,
                     int nsta, double undef, const int* column_kinds, double* matrix, const int* grid_kinds,
                     double* first_guess, tagDAPARAM* param) override;

  // Raises or lowers the values of the stations in _extrema near the extrema
  // of the grid (changes the caller's matrix).
  void extremaCompensate(const double* grid, int nx, int ny, double lon_start, double lat_start, double dlon,
                         double dlat, tagDAPARAM* param);
};

class daBarnes : public daBase {
 public:
  void init();
  double* assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start, double lat_end,
                     int nsta, double undef, const int* column_kinds, double* matrix, const int* grid_kinds,
                     double* first_guess, tagDAPARAM* param) override;

  double _kappa = 0.25;   // degrees squared
  double _radius = 20.0;  // first pass, degrees of arc
  double _gamma = 0.3;    // convergence of the correction passes
};
