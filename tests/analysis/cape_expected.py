#!/usr/bin/python3
# The Weisman & Klemp (1982) sounding of cape_cin_test.cpp and its CAPE and
# CIN as analysis/tlogp_index.h defines them, worked out independently of the
# code: the parcel's moist adiabat as the exact root of theta_se_s, the
# levels of condensation and free convection as exact roots, the areas by
# adaptive Simpson quadrature in ln p of the positive parcel excess (CAPE,
# from the first level up) and of the positive deficit below the LFC (CIN).
# Run
#   /usr/bin/python3 tests/analysis/cape_expected.py
# and paste the table and the two values into the test.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from thermo_expected import CP, E, G, K0, KAPPA, q, root, theta_se_s  # noqa: E402

RD = 287.05


# The sounding: theta = 300 + 43 (z / 12 km)^1.25 K up to the 12 km
# tropopause (343 K, 213 K), isothermal above; relative humidity
# 1 - 0.75 (z / 12 km)^1.25 (0.25 above), the mixing ratio capped at 14 g/kg;
# pressure from 1000 hPa by hydrostatic steps of 250 m with the layer-mean
# temperature; every 500 m up to 16 km kept, to two decimals.
def wk_theta(z):
    return 300 + 43 * (z / 12000) ** 1.25 if z <= 12000 else 343 * math.exp(G * (z - 12000) / (CP * 213))


def wk_rh(z):
    return 1 - 0.75 * (z / 12000) ** 1.25 if z <= 12000 else 0.25


levels = []
p, z = 1000.0, 0.0
while z <= 16000 + 1e-6:
    T = wk_theta(z) * (p / 1000) ** KAPPA
    t = T - K0
    e = wk_rh(z) * E(t)
    w = 0.622 * e / (p - e)
    if w > 0.014:
        w = 0.014
        e = w * p / (0.622 + w)
    td = min(root(lambda x: E(x) - e, -100, 100), t)
    if round(z) % 500 == 0:
        levels.append((round(p, 2), round(z / 10, 2), round(t, 2), round(td, 2)))
    T2 = wk_theta(z + 250) * (p / 1000) ** KAPPA
    p *= math.exp(-G * 250 / (RD * 0.5 * (T + T2)))
    z += 250

P = [l[0] for l in levels]
TE = [l[2] for l in levels]


def env(pp):
    """The environment, linear in ln p between levels; None above the top."""
    for k in range(1, len(P)):
        if P[k] <= pp:
            w = math.log(pp / P[k - 1]) / math.log(P[k] / P[k - 1])
            return TE[k - 1] + (TE[k] - TE[k - 1]) * w
    return None


ps, ts, tds = levels[0][0], levels[0][2], levels[0][3]
th0 = (ts + K0) * (1000 / ps) ** KAPPA
q0 = q(ps, tds)
dry = lambda pp: th0 / (1000 / pp) ** KAPPA - K0
p_lcl = root(lambda pp: q(pp, dry(pp)) - q0, 100, ps)
th_se = theta_se_s(p_lcl, dry(p_lcl))
moist = lambda pp: root(lambda x: theta_se_s(pp, x) - th_se, -100, 100)
# LFC: the first pressure above the LCL where the parcel is as warm as the air.
pp = p_lcl
while moist(pp) < env(pp):
    pp -= 0.01
p_lfc = root(lambda x: moist(x) - env(x), pp, pp + 0.01)


def simpson(f, a, b, eps=1e-7, depth=40):
    def s(a, b, fa, fm, fb):
        return (b - a) / 6 * (fa + 4 * fm + fb)

    def rec(a, b, fa, fm, fb, whole, eps, depth):
        m = (a + b) / 2
        lm, rm = (a + m) / 2, (m + b) / 2
        flm, frm = f(lm), f(rm)
        left, right = s(a, m, fa, flm, fm), s(m, b, fm, frm, fb)
        if depth <= 0 or abs(left + right - whole) <= 15 * eps:
            return left + right + (left + right - whole) / 15
        return rec(a, m, fa, flm, fm, left, eps / 2, depth - 1) + rec(m, b, fm, frm, fb, right, eps / 2, depth - 1)

    fa, fb, fm = f(a), f(b), f((a + b) / 2)
    return rec(a, b, fa, fm, fb, s(a, b, fa, fm, fb), eps, depth)


# Integrals in x = ln p, split at the levels (where the environment bends).
def area(f, p_hi, p_lo):
    cuts = [p_hi] + [x for x in P if p_lo < x < p_hi] + [p_lo]
    return sum(simpson(lambda x: f(math.exp(x)), math.log(b), math.log(a)) for a, b in zip(cuts, cuts[1:]))


cape = RD * area(lambda pp: max(0.0, moist(pp) - env(pp)), ps, P[-1])
cin = RD * area(lambda pp: max(0.0, env(pp) - (dry(pp) if pp >= p_lcl else moist(pp))), ps, p_lfc)
for l in levels:
    print("    {%.2f, %.2f, %.2f, %.2f}," % l)
print("LCL %.2f hPa, LFC %.2f hPa" % (p_lcl, p_lfc))
print("CAPE %.1f J/kg, CIN %.2f J/kg" % (cape, cin))
