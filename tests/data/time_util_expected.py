#!/usr/bin/python3
# Expected values of the calendar arithmetic in time_util_test.cpp, computed
# with Python's datetime (proleptic Gregorian calendar). Run
#   /usr/bin/python3 tests/data/time_util_expected.py
# and paste the two tables over kShifts and kDiffs.
from datetime import datetime, timedelta

UNIT = {1: "seconds", 2: "minutes", 3: "hours", 4: "days"}
SHIFTS = [
    ("hour_into_march_1900", (1900, 2, 28, 23, 0, 0), +1, 3),
    ("day_to_leap_day_2000", (2000, 2, 28, 0, 0, 0), +1, 4),
    ("day_past_feb_2100", (2100, 2, 28, 6, 0, 0), +1, 4),
    ("hours_over_leap_day_2024", (2024, 2, 28, 12, 0, 0), +36, 3),
    ("seconds_over_new_year", (2024, 12, 31, 23, 59, 30), +45, 1),
    ("minutes_over_new_year", (1999, 12, 31, 23, 59, 59), +1, 2),
    ("year_of_days_2024", (2023, 12, 31, 0, 0, 0), +366, 4),
    ("day_carry_after_leap_day", (2024, 2, 29, 23, 0, 0), +2, 3),
    ("four_hundred_years_of_days", (2000, 1, 1, 0, 0, 0), +146097, 4),
    ("many_days_forward", (1900, 3, 1, 0, 0, 0), +1000000, 4),
    ("max_seconds", (1970, 1, 1, 0, 0, 0), +4294967294, 1),
    ("many_minutes", (2024, 2, 29, 12, 0, 0), +100000000, 2),
    ("minute_back_to_leap_day", (2024, 3, 1, 0, 0, 0), -1, 2),
    ("day_back_1900", (1900, 3, 1, 0, 0, 0), -1, 4),
    ("day_back_2000", (2000, 3, 1, 0, 0, 0), -1, 4),
    ("day_back_2100", (2100, 3, 1, 0, 0, 0), -1, 4),
    ("seconds_back_over_new_year", (2024, 1, 1, 0, 0, 0), -90061, 1),
    ("hours_back_over_leap_day", (2000, 3, 1, 5, 0, 0), -30, 3),
    ("days_back_400", (2024, 3, 15, 8, 0, 0), -400, 4),
    ("days_back_two_cycles", (2000, 3, 1, 0, 0, 0), -(2 * 146097 + 10), 4),
    ("hours_back_many", (2100, 1, 1, 0, 0, 0), -1000000, 3),
    ("day_back_to_month_end", (2009, 5, 1, 0, 0, 0), -1, 4),
]
DIFFS = [
    ("days_feb_1900", (1900, 3, 1, 0, 0, 0), (1900, 2, 28, 0, 0, 0), 4),
    ("days_feb_2000", (2000, 3, 1, 0, 0, 0), (2000, 2, 28, 0, 0, 0), 4),
    ("days_feb_2100", (2100, 3, 1, 0, 0, 0), (2100, 2, 28, 0, 0, 0), 4),
    ("days_feb_2024", (2024, 3, 1, 0, 0, 0), (2024, 2, 28, 0, 0, 0), 4),
    ("hours_century", (2000, 1, 1, 0, 0, 0), (1900, 1, 1, 0, 0, 0), 3),
    ("hours_2100_century", (2100, 12, 31, 0, 0, 0), (2000, 1, 1, 0, 0, 0), 3),
    ("seconds_to_leap_day", (2024, 2, 29, 12, 34, 56), (2000, 1, 1, 0, 0, 0), 1),
    ("minutes_over_2100", (2100, 1, 1, 6, 0, 0), (2099, 12, 31, 18, 0, 0), 2),
    ("hours_truncated", (2009, 7, 15, 10, 30, 0), (2009, 7, 15, 9, 45, 0), 3),
    ("days_truncated", (2024, 3, 1, 23, 59, 59), (2024, 2, 28, 0, 0, 0), 4),
    ("minutes_truncated", (2024, 3, 1, 0, 0, 59), (2024, 2, 29, 23, 59, 0), 2),
    ("days_year_2024", (2025, 1, 1, 0, 0, 0), (2024, 1, 1, 0, 0, 0), 4),
]

def fmt(t):
    return "{%d, %d, %d, %d, %d, %d}" % tuple(t)

def tup(d):
    return (d.year, d.month, d.day, d.hour, d.minute, d.second)

print("// name, time, n (negative: timesub by -n), unit, expected")
for name, t, n, unit in SHIFTS:
    r = datetime(*t) + timedelta(**{UNIT[unit]: n})
    print('    {"%s", %s, %d, %d, %s},' % (name, fmt(t), n, unit, fmt(tup(r))))
print("// name, later, earlier, unit, expected later - earlier")
for name, a, b, unit in DIFFS:
    delta = datetime(*a) - datetime(*b)
    v = delta // timedelta(**{UNIT[unit]: 1})
    print('    {"%s", %s, %s, %d, %d},' % (name, fmt(a), fmt(b), unit, v))
