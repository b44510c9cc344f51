/*
 * Fits a smooth surface to scattered points by building cubic B-spline coefficients from coarse to
 * fine, then optionally improves them by least squares. Each pass of MBAalg refines the
 * coefficients so far, fits a correction to the remaining misfits, subtracts that correction at
 * the points and adds its coefficients in. LSsystem takes such a coefficient matrix and updates it
 * in place, so a SplineSurface holding the same matrix shows the result. Its buildEqSystem has to
 * succeed before relaxCG or the residual norms do anything. Both stages place points with cell_of
 * and basis over the same bounding box, which keeps their coefficients compatible.
 */
#include "analysis/mba.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace UCBspl {

// The four weights sum to one for every t. At t = 0 they are 1/6, 4/6, 1/6, 0 and at t = 1 they
// are 0, 1/6, 4/6, 1/6, so neighbouring cells agree on their shared edge.
void basis(double t, double b[4]) {
  const double t2 = t * t, t3 = t2 * t;
  const double s = 1.0 - t;
  b[0] = s * s * s / 6.0;
  b[1] = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
  b[2] = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
  b[3] = t3 / 6.0;
}

void cell_of(double s, int cells, int* index, double* frac) {
  if (!(s > 0)) s = 0;  // also a NaN
  if (s > cells) s = cells;
  int i = static_cast<int>(s);
  // With cells = 4, s = 4 gives index 3 and fraction 1, so the highest coefficient used, index + 3
  // = 6, is still the last of the 7.
  if (i >= cells) i = cells - 1;
  *index = i;
  *frac = s - i;
}

SplineSurface::SplineSurface(CoefPtr phi, double umin, double vmin, double umax, double vmax)
    : phi_(std::move(phi)), umin_(umin), vmin_(vmin), umax_(umax), vmax_(vmax) {}

double SplineSurface::f(double u, double v) const {
  if (!phi_) return 0;
  const int m = phi_->noX() - 3, n = phi_->noY() - 3;
  int i, j;
  double s, t;
  // Clamping in cell_of gives a position outside the domain the value at the nearest edge.
  cell_of((u - umin_) / (umax_ - umin_) * m, m, &i, &s);
  cell_of((v - vmin_) / (vmax_ - vmin_) * n, n, &j, &t);
  double bu[4], bv[4];
  basis(s, bu);
  basis(t, bv);
  double sum = 0;
  for (int l = 0; l < 4; ++l) {
    double row = 0;
    for (int k = 0; k < 4; ++k) row += bu[k] * (*phi_)(i + k, j + l);
    sum += bv[l] * row;
  }
  return sum;
}

}  // namespace UCBspl

void MBAdata::init(std::shared_ptr<dVec> x, std::shared_ptr<dVec> y, std::shared_ptr<dVec> z) {
  x_ = std::move(x);
  y_ = std::move(y);
  z_ = std::move(z);
  // Without points there is no minimum to dereference, so the domain keeps its former values.
  if (x_->empty()) return;
  const auto [xmin, xmax] = std::minmax_element(x_->begin(), x_->end());
  const auto [ymin, ymax] = std::minmax_element(y_->begin(), y_->end());
  umin_ = *xmin;
  umax_ = *xmax > *xmin ? *xmax : *xmin + 1;
  vmin_ = *ymin;
  vmax_ = *ymax > *ymin ? *ymax : *ymin + 1;
}

namespace {

using UCBspl::CoefMatrix;

// One basic B-spline approximation (Lee et al., section 3.1) of values r at
// the points onto a lattice of m x n cells.
void approximate(const MBAdata& d, const dVec& r, int m, int n, CoefMatrix& psi) {
  // Each point proposes a value for its 16 surrounding coefficients, and each coefficient becomes
  // the weighted average of its proposals. The numerators and denominators are gathered over all
  // points before any division.
  const size_t size = psi.size();
  dVec delta(size, 0.0), omega(size, 0.0);
  const double su = m / (d.umax() - d.umin()), sv = n / (d.vmax() - d.vmin());
  const dVec &x = d.x(), &y = d.y();
  for (size_t p = 0; p < x.size(); ++p) {
    int i, j;
    double s, t;
    UCBspl::cell_of((x[p] - d.umin()) * su, m, &i, &s);
    UCBspl::cell_of((y[p] - d.vmin()) * sv, n, &j, &t);
    double bu[4], bv[4];
    UCBspl::basis(s, bu);
    UCBspl::basis(t, bv);
    double w[16], sum2 = 0;
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) {
        w[l * 4 + k] = bu[k] * bv[l];
        sum2 += w[l * 4 + k] * w[l * 4 + k];
      }
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) {
        const double wk = w[l * 4 + k];
        // These are the smallest coefficients (in sum of squares) that reproduce r[p] at the
        // point. For a point on a lattice node sum2 is 1/4 and the central weight 4/9, so the
        // central proposal is 16/9 of r[p]. As the 16 weights sum to one, sum2 is at least 1/16
        // and the division is sound.
        const double phi_c = wk * r[p] / sum2;
        const size_t idx = static_cast<size_t>(j + l) * psi.noX() + (i + k);
        delta[idx] += wk * wk * phi_c;
        omega[idx] += wk * wk;
      }
  }
  double* c = psi.data();
  // A coefficient that no point reaches stays zero, so this level adds nothing to it.
  for (size_t k = 0; k < size; ++k) c[k] = omega[k] > 0 ? delta[k] / omega[k] : 0.0;
}

// The same cubic spline on a lattice twice as fine (Lee et al., section 4.2).
void refine(const CoefMatrix& phi, CoefMatrix& out) {
  const int mx = phi.noX() - 3, ny = phi.noY() - 3;  // cells
  // Along x first, into a lattice of 2m+3 by n+3 coefficients.
  CoefMatrix half(2 * mx + 3, phi.noY());
  for (int j = 0; j < phi.noY(); ++j) {
    // Even fine nodes coincide with coarse ones and go to odd storage; the loop after this fills
    // the even storage with midpoints. For mx = 2 they write columns 1, 3, 5 and 0, 2, 4, 6,
    // together all 7.
    for (int i = 0; i <= mx; ++i)  // lattice index i has storage i + 1
      half(2 * i + 1, j) = (phi(i, j) + 6.0 * phi(i + 1, j) + phi(i + 2, j)) / 8.0;
    for (int i = -1; i <= mx; ++i) half(2 * i + 2, j) = (phi(i + 1, j) + phi(i + 2, j)) / 2.0;
  }
  for (int i = 0; i < half.noX(); ++i) {
    for (int j = 0; j <= ny; ++j)
      out(i, 2 * j + 1) = (half(i, j) + 6.0 * half(i, j + 1) + half(i, j + 2)) / 8.0;
    for (int j = -1; j <= ny; ++j) out(i, 2 * j + 2) = (half(i, j + 1) + half(i, j + 2)) / 2.0;
  }
}

}  // namespace

bool MBA::MBAalg(int m0, int n0, int h, int smoothing_steps) {
  if (m0 < 1 || n0 < 1 || h < 0 || h > 20 || smoothing_steps != 0) return false;
  const dVec* xs = &data_.x();
  if (xs->empty()) return false;
  // Computed in double because shifting m0 by h could overflow an int before the size limit is
  // tested.
  const double final_m = std::ldexp(static_cast<double>(m0), h),
               final_n = std::ldexp(static_cast<double>(n0), h);
  if ((final_m + 3) * (final_n + 3) > 1e8) return false;
  try {
    const dVec &x = data_.x(), &y = data_.y(), &z = data_.z();
    // The levels fit the departures from the mean, which is added back to
    // every coefficient at the end (the basis sums to one): a constant is
    // then reproduced exactly, which the first level alone does not do.
    double mean = 0;
    for (double v : z) mean += v;
    mean /= static_cast<double>(z.size());
    // A copy, since the misfits are reduced level by level while the shared z list must stay as it
    // is.
    dVec r(z);
    for (double& v : r) v -= mean;
    int m = m0, n = n0;
    auto phi = std::make_shared<CoefMatrix>(m + 3, n + 3);
    for (int level = 0; level <= h; ++level) {
      if (level > 0) {
        auto finer = std::make_shared<CoefMatrix>(2 * m + 3, 2 * n + 3);
        // Refining leaves the surface unchanged but puts it on the lattice of psi, so that the two
        // sets of coefficients can be added one by one.
        refine(*phi, *finer);
        phi = finer;
        m *= 2;
        n *= 2;
      }
      auto psi = std::make_shared<CoefMatrix>(m + 3, n + 3);
      approximate(data_, r, m, n, *psi);
      const UCBspl::SplineSurface level_surface(psi, data_.umin(), data_.vmin(), data_.umax(), data_.vmax());
      // Only this level's surface is subtracted, because r already lacks the mean and all coarser
      // levels.
      for (size_t p = 0; p < x.size(); ++p) r[p] -= level_surface.f(x[p], y[p]);
      double* c = phi->data();
      const double* d = psi->data();
      for (size_t k = 0; k < phi->size(); ++k) c[k] += d[k];
    }
    double* c = phi->data();
    for (size_t k = 0; k < phi->size(); ++k) c[k] += mean;
    phi_ = phi;
  } catch (const std::bad_alloc&) {
    phi_.reset();
    return false;
  }
  return true;
}

LSsystem::LSsystem(std::shared_ptr<dVec> x, std::shared_ptr<dVec> y, std::shared_ptr<dVec> z, int m, int n,
                   UCBspl::CoefPtr phi, double lambda)
    : x_(std::move(x)),
      y_(std::move(y)),
      z_(std::move(z)),
      m_(m),
      n_(n),
      phi_(std::move(phi)),
      lambda_(lambda) {}

void LSsystem::buildEqSystem(bool smoothing) {
  smoothing_ = smoothing;
  // Stays false if the sizes below don't match, which turns the solver and the norms into no-ops.
  // Here m_ and n_ count coefficients, three more than the cells.
  built_ = false;
  if (!phi_ || m_ < 4 || n_ < 4 || phi_->noX() != m_ || phi_->noY() != n_) return;
  MBAdata d;
  d.init(x_, y_, z_);
  const size_t np = x_->size();
  base_.assign(np, 0);
  w_.assign(np * 16, 0.0);
  b_.assign(static_cast<size_t>(m_) * n_, 0.0);
  const int cm = m_ - 3, cn = n_ - 3;
  const double su = cm / (d.umax() - d.umin()), sv = cn / (d.vmax() - d.vmin());
  for (size_t p = 0; p < np; ++p) {
    int i, j;
    double s, t;
    UCBspl::cell_of(((*x_)[p] - d.umin()) * su, cm, &i, &s);
    UCBspl::cell_of(((*y_)[p] - d.vmin()) * sv, cn, &j, &t);
    double bu[4], bv[4];
    UCBspl::basis(s, bu);
    UCBspl::basis(t, bv);
    base_[p] = j * m_ + i;
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) {
        const double w = bu[k] * bv[l];
        w_[p * 16 + l * 4 + k] = w;
        b_[static_cast<size_t>(base_[p] + l * m_ + k)] += w * (*z_)[p];
      }
  }
  built_ = true;
}

// Multiplies by the normal matrix without storing it: each point gathers its spline value f from
// p, then scatters it back with the same weights. The vectors must be distinct, as out is cleared
// first, and out must already have its full size.
void LSsystem::apply(const dVec& p, dVec& out) const {
  std::fill(out.begin(), out.end(), 0.0);
  for (size_t q = 0; q < base_.size(); ++q) {
    const double* w = &w_[q * 16];
    const int b = base_[q];
    double f = 0;
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) f += w[l * 4 + k] * p[static_cast<size_t>(b + l * m_ + k)];
    for (int l = 0; l < 4; ++l)
      for (int k = 0; k < 4; ++k) out[static_cast<size_t>(b + l * m_ + k)] += w[l * 4 + k] * f;
  }
  if (!smoothing_ || lambda_ == 0) return;
  auto at = [&](int i, int j) { return static_cast<size_t>(j) * m_ + i; };
  // Each difference D = sum c_k p_k of weight w adds w * c_k * D to out_k,
  // the half gradient of w * D^2.
  for (int j = 0; j < n_; ++j)
    for (int i = 0; i < m_; ++i) {
      // Differences are taken only where all three coefficients exist. For values 0, 1, 0, D is -2
      // and the outputs gain -2, 4 and -2 times lambda_.
      if (i >= 1 && i + 1 < m_) {
        const double D = p[at(i - 1, j)] - 2 * p[at(i, j)] + p[at(i + 1, j)];
        out[at(i - 1, j)] += lambda_ * D;
        out[at(i, j)] -= 2 * lambda_ * D;
        out[at(i + 1, j)] += lambda_ * D;
      }
      if (j >= 1 && j + 1 < n_) {
        const double D = p[at(i, j - 1)] - 2 * p[at(i, j)] + p[at(i, j + 1)];
        out[at(i, j - 1)] += lambda_ * D;
        out[at(i, j)] -= 2 * lambda_ * D;
        out[at(i, j + 1)] += lambda_ * D;
      }
      if (i + 1 < m_ && j + 1 < n_) {
        const double D = p[at(i + 1, j + 1)] - p[at(i + 1, j)] - p[at(i, j + 1)] + p[at(i, j)];
        const double w = 2 * lambda_;
        out[at(i + 1, j + 1)] += w * D;
        out[at(i + 1, j)] -= w * D;
        out[at(i, j + 1)] -= w * D;
        out[at(i, j)] += w * D;
      }
    }
}

void LSsystem::residual(dVec& r) const {
  const dVec phi(phi_->data(), phi_->data() + phi_->size());
  r.assign(b_.size(), 0.0);
  apply(phi, r);
  for (size_t k = 0; k < r.size(); ++k) r[k] = b_[k] - r[k];
}

double LSsystem::residual_l2(bool normalized) const {
  if (!built_) return 0;
  dVec r;
  residual(r);
  double s = 0;
  for (double v : r) s += v * v;
  s = std::sqrt(s);
  return normalized && !r.empty() ? s / std::sqrt(static_cast<double>(r.size())) : s;
}

double LSsystem::residual_linf() const {
  if (!built_) return 0;
  dVec r;
  residual(r);
  double mx = 0;
  for (double v : r) mx = std::max(mx, std::fabs(v));
  return mx;
}

// Works on a copy of the coefficients; r follows the residual by recurrence, so each iteration
// needs just one apply.
void LSsystem::relaxCG(int iterations) {
  if (!built_) return;
  const size_t N = b_.size();
  dVec x(phi_->data(), phi_->data() + N), r, p, Ap(N);
  residual(r);
  p = r;
  double rr = 0;
  for (double v : r) rr += v * v;
  for (int it = 0; it < iterations && rr > 0; ++it) {
    apply(p, Ap);
    double pAp = 0;
    for (size_t k = 0; k < N; ++k) pAp += p[k] * Ap[k];
    // Stops on a direction with no curvature, or on NaN, where the step length would be
    // meaningless. The progress made so far is still written back.
    if (!(pAp > 0)) break;
    const double alpha = rr / pAp;
    double rr_new = 0;
    for (size_t k = 0; k < N; ++k) {
      x[k] += alpha * p[k];
      r[k] -= alpha * Ap[k];
      rr_new += r[k] * r[k];
    }
    const double beta = rr_new / rr;
    for (size_t k = 0; k < N; ++k) p[k] = r[k] + beta * p[k];
    rr = rr_new;
  }
  std::copy(x.begin(), x.end(), phi_->data());
}
