#pragma once
// Multilevel B-spline approximation of scattered data (Lee, Wolberg and
// Shin, "Scattered data interpolation with multilevel B-splines", IEEE TVCG
// 3(3), 1997) with B-spline refinement between levels, and a least-squares
// improvement of the final coefficients solved by conjugate gradients (after
// Hjelle, "Approximation of scattered data with multilevel B-splines", 2001:
// the normal equations of the data misfit plus a discrete thin-plate energy).
//
// A lattice of m x n cells over the data domain [umin, umax] x [vmin, vmax]
// has (m + 3) x (n + 3) coefficients of the uniform bicubic B-spline; its
// coefficient (i, j) is stored at index 0..m+2, 0..n+2 for the lattice
// index -1..m+1, -1..n+1.
#include <memory>
#include <vector>

using dVec = std::vector<double>;

namespace UCBspl {

class CoefMatrix {
 public:
  CoefMatrix(int nox, int noy) : nox_(nox), noy_(noy), c_(static_cast<size_t>(nox) * noy, 0.0) {}
  int noX() const { return nox_; }
  int noY() const { return noy_; }
  double& operator()(int i, int j) { return c_[static_cast<size_t>(j) * nox_ + i]; }
  double operator()(int i, int j) const { return c_[static_cast<size_t>(j) * nox_ + i]; }
  double* data() { return c_.data(); }
  const double* data() const { return c_.data(); }
  size_t size() const { return c_.size(); }

 private:
  int nox_, noy_;
  dVec c_;
};

using CoefPtr = std::shared_ptr<CoefMatrix>;

// Uniform cubic B-spline basis functions B0..B3 at t in [0, 1].
void basis(double t, double b[4]);

// Lattice cell and fraction of a coordinate: s in lattice units, clamped to
// the lattice [0, cells] so that the far edge belongs to the last cell.
void cell_of(double s, int cells, int* index, double* frac);

// The bicubic surface of a coefficient matrix over a domain. It shares the
// matrix, so changes made through another holder show in f().
class SplineSurface {
 public:
  SplineSurface(CoefPtr phi, double umin, double vmin, double umax, double vmax);
  double f(double u, double v) const;

 private:
  CoefPtr phi_;
  double umin_, vmin_, umax_, vmax_;
};

}  // namespace UCBspl

// The scattered points, shared with whoever else holds the lists. The
// domain is their bounding box (widened to one unit where it has no extent).
class MBAdata {
 public:
  void init(std::shared_ptr<dVec> x, std::shared_ptr<dVec> y, std::shared_ptr<dVec> z);
  double umin() const { return umin_; }
  double vmin() const { return vmin_; }
  double umax() const { return umax_; }
  double vmax() const { return vmax_; }
  const dVec& x() const { return *x_; }
  const dVec& y() const { return *y_; }
  const dVec& z() const { return *z_; }

 private:
  std::shared_ptr<dVec> x_, y_, z_;
  double umin_ = 0, vmin_ = 0, umax_ = 1, vmax_ = 1;
};

class MBA {
 public:
  MBAdata& data() { return data_; }

  // Approximates the data on a start lattice of m0 x n0 cells, then h times on
  // a lattice twice as fine, each level fitting what the levels before left;
  // the final lattice has m0*2^h x n0*2^h cells. smoothing_steps must be 0
  // (post-smoothing of the coefficients is not offered). False, with nothing
  // computed, for empty data, sizes below 1, or a lattice too large to hold.
  bool MBAalg(int m0, int n0, int h, int smoothing_steps);

  // The final coefficients (null before a successful MBAalg).
  UCBspl::CoefPtr getPHI() const { return phi_; }

 private:
  MBAdata data_;
  UCBspl::CoefPtr phi_;
};

// Least-squares coefficients of a spline lattice for the data: minimises
// sum (f(x_k, y_k) - z_k)^2 + lambda * E(phi), E the discrete thin-plate
// energy of the coefficients (squared second differences along both axes
// and twice the squared mixed difference). The coefficients are shared and
// updated in place; the domain is the data's bounding box as in MBAdata.
class LSsystem {
 public:
  LSsystem(std::shared_ptr<dVec> x, std::shared_ptr<dVec> y, std::shared_ptr<dVec> z, int m, int n,
           UCBspl::CoefPtr phi, double lambda);

  // Sets up the right-hand side and the data weights; with `smoothing` false
  // the energy term is left out.
  void buildEqSystem(bool smoothing);
  // Norm of the residual b - A phi of the normal equations, divided by the
  // square root of the unknowns when `normalized`.
  double residual_l2(bool normalized) const;
  double residual_linf() const;
  // Conjugate-gradient iterations from the current coefficients.
  void relaxCG(int iterations);

 private:
  void apply(const dVec& p, dVec& out) const;  // out = A p
  void residual(dVec& r) const;

  std::shared_ptr<dVec> x_, y_, z_;
  int m_, n_;  // coefficients along x and y
  UCBspl::CoefPtr phi_;
  double lambda_;
  bool smoothing_ = false;
  bool built_ = false;
  std::vector<int> base_;  // per point: storage index of its lowest coefficient
  dVec w_;                 // per point: 16 tensor weights
  dVec b_;
};
