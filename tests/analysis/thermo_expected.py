#!/usr/bin/python3
# Expected values of thermo_func_test.cpp, worked out from the published
# formulas of analysis/thermo_func.h with their constants, independently of
# the code: closed forms evaluated directly, and the iterated quantities
# (lifting condensation level, moist adiabat, dew point of a humidity) as the
# exact roots of their defining equations, found by bisection to 1e-12.
# Run
#   /usr/bin/python3 tests/analysis/thermo_expected.py
# and paste the rows into the test's tables.
import math

K0, KAPPA, CP, G, L = 273.15, 0.286, 1004.842, 9.81, 2501000.0


def E(t):  # Tetens over water, Murray over ice, 6.112 hPa at 0 degC
    a, b = (7.5, 237.3) if t >= 0 else (9.5, 265.5)
    return 6.112 * 10 ** (a * t / (b + t))


def q(p, t):
    e = E(t)
    return 0.622 * e / (p - 0.378 * e)


def theta(p, t):
    return (t + K0) * (1000 / p) ** KAPPA - K0


def theta_se_s(p, t):
    e, T = E(t), t + K0
    return T * (1000 / (p - e)) ** KAPPA * math.exp(L * q(p, t) / (CP * T)) - K0


def root(f, lo, hi):
    flo = f(lo)
    for _ in range(200):
        mid = (lo + hi) / 2
        if (f(mid) > 0) == (flo > 0):
            lo, flo = mid, f(mid)
        else:
            hi = mid
        if hi - lo < 1e-12:
            break
    return (lo + hi) / 2


def lcl(p, t, td):
    """The pressure where the parcel lifted dry-adiabatically saturates."""
    th = (t + K0) * (1000 / p) ** KAPPA
    q0 = q(p, td)
    tp = lambda P: th / (1000 / P) ** KAPPA - K0
    P = root(lambda P: q(P, tp(P)) - q0, 100, p)
    return P, tp(P)


def wet(p, th_se):
    return root(lambda t: theta_se_s(p, t) - th_se, -100, 100)


def dew(p, qq):
    e = qq * p / (0.622 + 0.378 * qq)
    return root(lambda t: E(t) - e, -100, 100)


if __name__ == "__main__":
    rows = []
    rows.append(("E(20) water", E(20)))
    rows.append(("E(-10) ice", E(-10)))
    rows.append(("q(850, 10)", q(850, 10)))
    rows.append(("Tv(850, 10)", (10 + K0) * (1 + 0.6077 * q(850, 10)) - K0))
    rows.append(("theta(500, -20)", theta(500, -20)))
    rows.append(("theta_v(850, 10)", (10 + K0) * (1 + 0.6077 * q(850, 10)) * (1000 / 850) ** KAPPA - K0))
    rows.append(("theta_se_s(850, 10)", theta_se_s(850, 10)))
    T = 10 + K0
    qs = q(850, 10)
    rows.append(("Fc(850, 10)", qs * T / 850 * (718329717 - 463734.583 * T) / (463734.583 * T * T + L * L * qs)))
    rows.append(("Tt(850, 10, 5, 150, 10)", 10 + G * 1500 / CP + L * q(850, 5) / CP + 100 / (2 * CP)))
    rows.append(("Tsigmas(850, 10, 150)", 10 + G * 1500 / CP + L * q(850, 10) / CP))
    rows.append(("Es(850, 10, 5, 150)", (10 + K0) * CP + G * 1500 + L * q(850, 5)))
    rows.append(("wvflux(3, 4, 850, 10, 50)", q(850, 10) * 0.5 * 5 / 9.81))
    pl, tl = lcl(1000, 30, 20)
    rows.append(("LCL p of (1000, 30, 20)", pl))
    rows.append(("LCL t of (1000, 30, 20)", tl))
    rows.append(("theta_se(1000, 30, 20)", theta_se_s(pl, tl)))
    rows.append(("t_lift2p(1000, 30, 20, 500)", wet(500, theta_se_s(pl, tl))))
    rows.append(("t_wet_adiabat(500, theta_se_s(850, 10))", wet(500, theta_se_s(850, 10))))
    pw, tw = lcl(1000, 20, 9.27)
    rows.append(("Tw(1000, 20, 9.27)", wet(1000, theta_se_s(pw, tw))))
    rows.append(("t_iso_humidity(850, 0.008)", dew(850, 0.008)))
    for name, v in rows:
        print('      {"%s", %.10g},' % (name, v))
    # How far the LCL temperature and theta_se move over the LCL search's
    # 0.1 hPa step (for the tolerances of those rows).
    print("dT per 0.1 hPa at the LCL:", lcl(1000, 30, 20)[1] - (tl + 0), (theta_se_s(pl - 0.1, (tl + K0) * ((pl - 0.1) / pl) ** KAPPA - K0) - theta_se_s(pl, tl)))
