#pragma once
// Fields derived from model grids: kinematic derivatives, moisture flux,
// potential temperatures, potential vorticity and grid CAPE. Grids are
// row-major nx x ny arrays in the layout of tavrix_data4 (row i at latitude
// lat1 + i dlat, dlat < 0 when rows run southward; column j at lon1 + j dlon).
// Every function writes its output (allocated by the caller) and the minimum
// and maximum of the values it formed, and returns 0, or 1 when an array is
// missing or the arguments cannot give a field. A point whose inputs (or any
// point of its difference stencil) are 9999 gets 9999 and stays out of the
// minimum and maximum. Results are multiplied by `scale` unless said otherwise.
#include <vector>

#include "analysis/tlogp_physics.h"

// Display unit of each derived grid element id; a layer scales a derived field by 1 / unit.
extern const double tavrix_physics_unit[40];

#define TVUE_GRID_ARGS double lat1, double dlat, double lon1, double dlon, double scale, int nx, int ny

int compute_field_vor(double* out, double* min, double* max, const double* u, const double* v,
                      TVUE_GRID_ARGS);
int compute_field_absvor(double* out, double* min, double* max, const double* u, const double* v,
                         TVUE_GRID_ARGS);
int compute_field_div(double* out, double* min, double* max, const double* u, const double* v,
                      TVUE_GRID_ARGS);
int compute_field_adv(double* out, double* min, double* max, const double* f, const double* u,
                      const double* v, TVUE_GRID_ARGS);
int compute_field_voradv(double* out, double* min, double* max, const double* u, const double* v,
                         TVUE_GRID_ARGS);
// t in degC, r relative humidity in %, p the level's pressure in hPa.
int compute_field_qflux(double* out, double* min, double* max, const double* u, const double* v,
                        const double* t, const double* r, double p, TVUE_GRID_ARGS);
int compute_field_qdiv(double* out, double* min, double* max, const double* u, const double* v,
                       const double* t, const double* r, double p, TVUE_GRID_ARGS);
int compute_field_theta(double* out, double* min, double* max, const double* t, double p, TVUE_GRID_ARGS);
int compute_field_thetase(double* out, double* min, double* max, const double* t, double p, TVUE_GRID_ARGS);
int compute_field_q(double* out, double* min, double* max, const double* t, double p, TVUE_GRID_ARGS);
// Divided by `factor` (no scale).
int compute_field_isotachs(double* out, double* min, double* max, const double* u, const double* v,
                           double factor, int nx, int ny);
int compute_field_diff(double* out, double* min, double* max, const double* a, const double* b, double factor,
                       int nx, int ny);
// Potential vorticity between pressure levels p1 and p2 (hPa) with temperatures t1, t2 (degC).
int compute_field_isop_pv(double* out, double* min, double* max, const double* u, const double* v,
                          const double* t1, const double* t2, double p1, double p2, TVUE_GRID_ARGS);
// Per point over nlevels stacked grids: the height where PV first falls below
// `target`, resp. the PV where theta first falls below `target`; `missing` otherwise.
int compute_field_height_pvunit(double* out, double* min, double* max, const double* const* pv,
                                const double* const* height, const double* levels, int nlevels, double target,
                                double missing, int nx, int ny);
int compute_field_isentropic_pv(double* out, double* min, double* max, const double* const* pv,
                                const double* const* theta, const double* levels, int nlevels, double target,
                                double missing, int nx, int ny);
// CAPE (J/kg) of the column of temperatures and dew points (degC) on the
// pressure levels `levels` (hPa), as the sounding indices compute it.
int compute_field_cape(double* out, double* min, double* max, const double* const* t, const double* const* td,
                       const double* levels, int nlevels, int nx, int ny);

#undef TVUE_GRID_ARGS

// Whether a longitude-latitude grid of nx columns dlon degrees apart goes
// round the whole earth (0 to 357.5 degrees at 2.5, say): its first column
// then follows its last, and the differences at its first and last columns
// reach across to each other as they do everywhere else.
bool grid_round_the_earth(double dlon, int nx);

// The columns of one whole turn of a longitude-latitude grid of nx columns
// dlon degrees apart: nx for a grid round the earth as above, nx - 1 for one
// whose last column is its first meridian again (0 to 360 degrees), 0 for a
// grid short of a turn.
int grid_turn_round_the_earth(double dlon, int nx);

// The nx x ny values (row by row) of a grid round the earth widened by
// `wrap` columns on either side, going on round the earth in turns of `turn`
// columns (nx when 0 or not given): column i of `out` ((nx + 2 wrap) x ny
// values) is column i - wrap of `values` where the grid has it, else that
// column mod turn. False when memory ran out.
bool grid_widened_round_the_earth(const double* values, int nx, int ny, int wrap, std::vector<double>& out,
                                  int turn = 0);

// The CAPE of a profile with the same answer as CAPE() of the sounding
// indices, by searches that skip what the parcel bounds rule out.
double column_cape_fast(const tag_physics_layer* profile, int count);
