#include "analysis/mba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Points {
  std::shared_ptr<dVec> x = std::make_shared<dVec>(), y = std::make_shared<dVec>(),
                        z = std::make_shared<dVec>();
};

Points grid_points(int nx, int ny, double (*f)(double, double)) {
  Points p;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      p.x->push_back(i);
      p.y->push_back(j);
      p.z->push_back(f(i, j));
    }
  return p;
}

double max_error(const Points& p, const UCBspl::SplineSurface& s) {
  double e = 0;
  for (size_t k = 0; k < p.x->size(); ++k) e = std::fmax(e, std::fabs(s.f((*p.x)[k], (*p.y)[k]) - (*p.z)[k]));
  return e;
}

}  // namespace

// Each level fits what the coarser ones left, so the error at the data falls
// as levels are added; with a lattice as fine as the data it is small.
TEST(MultilevelBspline, ErrorFallsWithLevels) {
  const Points p =
      grid_points(33, 25, [](double x, double y) { return 10 * std::sin(x / 5) * std::cos(y / 7) + x; });
  double previous = HUGE_VAL;
  for (int levels : {0, 2, 4, 6}) {
    MBA mba;
    mba.data().init(p.x, p.y, p.z);
    ASSERT_TRUE(mba.MBAalg(1, 1, levels, 0));
    const UCBspl::CoefPtr phi = mba.getPHI();
    EXPECT_EQ(phi->noX(), (1 << levels) + 3);
    EXPECT_EQ(phi->noY(), (1 << levels) + 3);
    const MBAdata& d = mba.data();
    EXPECT_EQ(d.umax(), 32);
    EXPECT_EQ(d.vmax(), 24);
    const double e = max_error(p, UCBspl::SplineSurface(phi, d.umin(), d.vmin(), d.umax(), d.vmax()));
    EXPECT_LT(e, previous) << levels << " levels";
    previous = e;
  }
  EXPECT_LT(previous, 0.05);
}

// The cubic B-spline basis sums to one; unusable arguments compute nothing.
TEST(MultilevelBspline, BasisSumsToOneAndBadArgumentsFail) {
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    double b[4];
    UCBspl::basis(t, b);
    EXPECT_NEAR(b[0] + b[1] + b[2] + b[3], 1.0, 1e-15) << t;
  }
  Points p = grid_points(3, 3, [](double, double) { return 1.0; });
  MBA mba;
  mba.data().init(p.x, p.y, p.z);
  EXPECT_FALSE(mba.MBAalg(0, 1, 2, 0));
  EXPECT_FALSE(mba.MBAalg(1, 1, 2, 3));
  EXPECT_FALSE(mba.getPHI());
  MBA empty;
  Points none;
  empty.data().init(none.x, none.y, none.z);
  EXPECT_FALSE(empty.MBAalg(1, 1, 2, 0));
}

// Conjugate gradients on the least-squares system lower its residual and
// move the shared coefficients, which the surface sees.
TEST(MultilevelBspline, LeastSquaresRelaxationLowersResidual) {
  const Points p = grid_points(20, 15, [](double x, double y) { return x * x / 10 - y + std::sin(x); });
  MBA mba;
  mba.data().init(p.x, p.y, p.z);
  ASSERT_TRUE(mba.MBAalg(1, 1, 3, 0));
  const UCBspl::CoefPtr phi = mba.getPHI();
  const MBAdata& d = mba.data();
  const UCBspl::SplineSurface surface(phi, d.umin(), d.vmin(), d.umax(), d.vmax());
  const double before_value = surface.f(3.5, 4.5);
  LSsystem ls(p.x, p.y, p.z, phi->noX(), phi->noY(), phi, 1.0);
  ls.buildEqSystem(true);
  const double l2 = ls.residual_l2(false), linf = ls.residual_linf();
  EXPECT_GT(l2, 0);
  EXPECT_LE(linf, l2);
  EXPECT_NEAR(ls.residual_l2(true), l2 / std::sqrt(static_cast<double>(phi->size())), 1e-12);
  ls.relaxCG(50);
  EXPECT_LT(ls.residual_l2(false), 1e-3 * l2);
  EXPECT_NE(surface.f(3.5, 4.5), before_value);
}
