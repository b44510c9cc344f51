#pragma once
// Variational surface fit: the grid that minimises the squared second
// differences (corrected for the convergence of the meridians) plus the
// squared misfit at the stations, found by nonlinear conjugate gradients.
//
// oav, f0_cl and df0_cl share the problem through process-wide variables:
// only one fit may run at a time in the whole process (the GUI thread).
#include "analysis/da_base.h"

// Without a first guess the fit starts from the same fit on grids of twice,
// four times, ... the step, so that it ends within a few hundred iterations.
class daSurfaceFit : public daBase {
 public:
  // At most kMaxStations stations are fitted (the first ones).
  static constexpr int kMaxStations = 10000;
  double* assimilate(int nx, int ny, double lon_start, double lon_end, double lat_start, double lat_end,
                     int nsta, double undef, const int* column_kinds, double* matrix, const int* grid_kinds,
                     double* first_guess, tagDAPARAM* param) override;
};

// Fits `grid` (nlon*nlat values column by column: column i, row j at
// i*nlat + j; the starting field on entry) to the stations (longitude,
// latitude, value), in place. sm weighs the roughness. False when the work
// arrays cannot be allocated (the grid then holds the starting field).
bool oav(double sm, int nsta, const double (*sta)[3], int nlon, int nlat, double dlon, double dlat,
         double slon, double slat, double* grid);

// The two halves of oav around the minimisation: set the problem (false
// when its arrays cannot be allocated) and free its arrays again. Between
// them f0_cl and df0_cl evaluate that problem.
bool oav_prepare(double sm, int nsta, const double (*sta)[3], int nlon, int nlat, double dlon, double dlat,
                 double slon, double slat);
void oav_release();

// The cost of a grid vector and its exact gradient, for the problem oav set.
double f0_cl(const double* grid);
void df0_cl(const double* grid, double* gradient);

// Polak-Ribiere conjugate gradients with a one-step secant line search from
// p (n values); the result is left in p. Stops when the change of f over ten
// iterations is below ftol relative to f (with a floor of 1e-10 for a
// minimum of 0), when a step can no longer be formed (a zero denominator:
// the field is already at the minimum) or, with the line "frprmn fault" on
// standard output, after 10000 iterations. The last argument is not used.
// False when the work vectors cannot be allocated.
bool frprmn2(int n, double ftol, double* p, double (*f)(const double*), void (*df)(const double*, double*),
             double ignored);
