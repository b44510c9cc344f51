#pragma once
// GRIB edition 1 decoding routines: finding and reading messages, grid
// sizes, simple-packing unpacking with bit maps, IBM floats and parameter
// names. Complex, second-order and spherical-harmonic packings are refused.
#include <cstdio>

// Missing value of unpacked fields.
inline constexpr float GB1_UNDEFINED = 9.999e20f;

// Looks for "GRIB" with edition 1 at or after *pos, reading windows of
// `buflen` bytes (at most 100 of them). On success
// moves *pos to the message start, sets *len from its length octets and
// returns the message's place in `buffer`; null when none is found.
unsigned char* seek_grib(FILE* file, long* pos, long* len, unsigned char* buffer, unsigned buflen);

// Reads `len` bytes at `pos` into `buffer`; 0 on a short read, else 1.
int read_grib(FILE* file, long pos, long len, unsigned char* buffer);

// Columns, rows and points of the grid description (nx -1 for a grid
// without regular rows, such as quasi-regular and spherical-harmonic ones).
void GDS_grid(const unsigned char* gds, const unsigned char* bds, int* nx, int* ny, long* npts);

// Number of packed values in the binary data section.
long BDS_NValues(const unsigned char* bds);

// Number of points the bit map marks missing among the first n.
long missing_points(const unsigned char* bitmap, long n);

// Simple unpacking: flt[i] = ref + X * scale, GB1_UNDEFINED where the bit
// map (may be null) has a 0. Nonzero when the packing is not simple or the
// section is too short for the points; flt is then unspecified.
int BDS_unpack(float* flt, const unsigned char* bds, const unsigned char* bitmap, int nbits, long npts,
               double ref, double scale);

// IBM single-precision float.
double ibm2flt(const unsigned char* p);
// b to the integer power n (n may be negative).
double int_power(double b, int n);

// Parameter abbreviation and description of the product definition section.
const char* k5toa(const unsigned char* pds);
const char* k5_comments(const unsigned char* pds);
