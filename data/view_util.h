#pragma once
// Small helpers shared across the program: starting an external program,
// the arithmetic of the view's scale and origin, and the compact text form
// of a number used for contour labels, legends and dialog fields.

// Starts `program` (looked up on PATH) with the one argument and returns at
// once, without a shell and without waiting; the child is reaped in the
// background so no zombie remains. A failed start prints a line on stderr.
// `argument` may be null: the program then gets no argument.
void launch_thirdparty_program(const char* program, const char* argument);

// View coordinates -> image coordinates: ix = (x - originX) / scale.
void convert_coordinate_gl2im(float x, float y, float* ix, float* iy, float originX, float originY,
                              float scale);
// Image coordinates -> view coordinates: x = ix * scale + originX.
void convert_coordinate_im2gl(float ix, float iy, float* x, float* y, float originX, float originY,
                              float scale);

// Zoom by `factor` about (cx, cy), changing scale and origin in place.
// Nothing changes when the scale limits refuse, or when the factor is not a
// positive finite number.
//   zoomin:    refused for scale <= 0.05 with factor < 1 and for scale > 50000
//              with factor > 1; scale *= f, origin += (c - origin)(1 - 1/f).
//   zoomout:   refused for scale <= 0.01 or scale > 100000; otherwise zoomin
//              with 1/f.
//   glzoomin:  limits of zoomin; scale *= f, origin += (c - origin)(1 - f).
//   glzoomout: glzoomin with 1/f.
void zoomin(float factor, float cx, float cy, float* scale, float* originX, float* originY);
void zoomout(float factor, float cx, float cy, float* scale, float* originX, float* originY);
void glzoomin(float factor, float cx, float cy, float* scale, float* originX, float* originY);
void glzoomout(float factor, float cx, float cy, float* scale, float* originX, float* originY);

// Writes `value` with the fewest decimals k for which the value rounded to k
// decimals lies within `precision` of it: "0" for zero, a mantissa-exponent
// form such as "1.2345e4" or "5e-4" when the decimal exponent is above 3 or
// below -3, else a plain form such as "2.5". Non-finite values give "nan",
// "inf" or "-inf". The text never exceeds size - 1 characters: decimals are
// dropped until it fits. Returns buf, or null when buf is null or size <= 0.
char* ConvertDoubleToString(char* buf, int size, double value, double precision);

// No narrow-to-wide conversion is available: always -1 (and *out = null).
// Callers draw the narrow text instead.
int ConvertStringA2W(const char* text, wchar_t** out);
