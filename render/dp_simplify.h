#pragma once
// Douglas-Peucker polyline thinning to a point budget: the points that deviate
// most from the simplified line are added one by one until the budget is
// reached (the "N" variant, after Douglas and Peucker 1973).
#include <cstddef>
#include <vector>

// xy holds count interleaved x, y pairs. Appends the kept points, interleaved,
// to out: a subset of the input in input order, at most max(budget, 2) points,
// always the first and the last.
void simplify_douglas_peucker_n(const float* xy, size_t count, size_t budget, std::vector<float>& out);
