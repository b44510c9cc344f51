#pragma once
// Plane geometry, a parametric cubic spline for hand-drawn lines and a
// separable symmetric convolution for grid smoothing. Free functions on plain
// arrays, without state.

// 1 and the crossing point when segments 1-2 and 3-4 cross (ends included),
// else 0 (parallel or collinear segments, a zero-length first segment).
int lineseg_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y);

// 1 and the crossing point of the two infinite lines, else 0 (parallel).
int line_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double* x, double* y);

// Even-odd test: 1 when (x, y) lies inside the polygon of n vertices. A point
// on a left or bottom edge counts as inside, on a right or top edge as outside.
int pnpoly(int n, const double* xs, const double* ys, double x, double y);

// 1 when (px, py) lies within `tolerance` of segment 1-2 and its foot within
// the segment's bounding box.
int p2l(double x1, double y1, double x2, double y2, double px, double py, double tolerance);

// Turn of the stroke at an extreme interior vertex: 2, -2, or 0 when flat or
// when there are fewer than 3 points.
int curve_orientation(const double* xs, const double* ys, int n);

// 1 for a stroke drawn monotonically towards -x, -1 towards +x, otherwise
// curve_orientation's result; 0 for fewer than 2 points.
int stroke_orientation(const double* xs, const double* ys, int n);

// Scales v to unit length: 1, or 0 when n <= 0 or v is (nearly) zero.
int normalize_vector(float* v, int n);

double euclidist(double x1, double y1, double x2, double y2);

// 1 and the stretch of segment 1-2 inside the box [x0, xe] x [y0, ye], as
// fractions t0 <= t1 of the segment (Liang and Barsky), else 0.
int clip_segment(double x1, double y1, double x2, double y2, double x0, double y0, double xe, double ye,
                 double* t0, double* t1);

// Angle in radians at (xc, yc) between the directions to the two points;
// 0 when either direction has zero length.
double centre_angle(double xc, double yc, double x1, double y1, double x2, double y2);

// Great-circle angle between two points, degrees in and out.
double sphere_dist(double lon1, double lat1, double lon2, double lat2);

// Direction from point 1 to point 2, degrees in -180..180.
double vector_dir(double x1, double y1, double x2, double y2);

// Chord-length cubic spline through the points, 7 output points per segment.
// endType 1 fixed end tangents, 2 parabolic ends, 3 natural ends. Repeated
// points are removed from xs/ys in place first. Returns a malloc'd array of
// *nOut interleaved x, y pairs (the caller frees it), or null.
double* spline(double* xs, double* ys, int n, int endType, int* nOut);

// Smooths rows row0..row1-1, columns col0..col1-1 of a row-major grid of
// nrows x ncols in place with the symmetric kernel given by its half
// (kernel[0] the centre weight). Rows within kernelLen-1 of the region's top
// and bottom keep their values. Returns grid.
double* convolve(double* grid, const double* kernel, int kernelLen, int nrows, int ncols, int row0, int row1,
                 int col0, int col1);
