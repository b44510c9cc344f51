#pragma once
// Converters from the coordinates in which a contour was traced to projected
// image coordinates of the view. The layers create and own them and hand a
// pointer to each contour; a contour never deletes its converter.
#include <cstddef>
#include <vector>

enum {
  CONVERTER_MAP = 1,         // longitude and latitude on the base map
  CONVERTER_TLOGP = 2,       // diagram frame of distance and log pressure
  CONVERTER_PREPROJECT = 3,  // kilometres of a projection of the grid's own
};

class CoordinateConverter {
 public:
  explicit CoordinateConverter(int k) : kind(k) {}
  // Writes the image point of (x, y) to *ox, *oy. 0 on success; non-zero when
  // the point cannot be projected, with *ox, *oy unchanged.
  virtual int convert(float x, float y, float* ox, float* oy) = 0;
  // Converts n points at once: ok[i] is 1 when point i was converted (into
  // ox[i], oy[i]), else 0 with its outputs unchanged. Returns how many were.
  // Point by point through convert() unless a converter does better.
  virtual std::size_t convert_n(const float* x, const float* y, float* ox, float* oy, unsigned char* ok,
                                std::size_t n);

  int kind;

 protected:
  // Owners delete converters through their concrete type.
  ~CoordinateConverter() = default;
};

class CoordinateConverterMap final : public CoordinateConverter {
 public:
  // Binds the projection handle (the base map's hMP at creation).
  explicit CoordinateConverterMap(int handle) : CoordinateConverter(CONVERTER_MAP), projection(handle) {}
  // x longitude, y latitude in degrees; scaled image coordinates.
  int convert(float x, float y, float* ox, float* oy) override;
  // All points through the projection's own formula at once.
  std::size_t convert_n(const float* x, const float* y, float* ox, float* oy, unsigned char* ok,
                        std::size_t n) override;

  int projection;
};

class CoordinateConverterTlogp final : public CoordinateConverter {
 public:
  CoordinateConverterTlogp() : CoordinateConverter(CONVERTER_TLOGP) {}
  // x through xtable, y through ytable (an empty table passes the value on);
  // then ox = xoffset + (x' - xorigin) * xscale and
  // oy = yoffset + yscale * (ln y' - ln refpressure).
  int convert(float x, float y, float* ox, float* oy) override;

  // Linear lookup of a fractional index v in t, held to its ends.
  static float lookup(const std::vector<float>& t, float v);

  float xorigin = 0;
  float refpressure = 1000;
  float xscale = 1;
  float yscale = 1;
  int xoffset = 0;
  int yoffset = 0;
  std::vector<float> xtable;
  std::vector<float> ytable;
};

class CoordinateConverterPreproject final : public CoordinateConverter {
 public:
  CoordinateConverterPreproject(int type, int display, int source)
      : CoordinateConverter(CONVERTER_PREPROJECT),
        source_type(type),
        display_handle(display),
        source_handle(source) {}
  // Source kilometres to longitude and latitude (inverse of the source
  // projection), then to scaled image coordinates of the display projection.
  int convert(float x, float y, float* ox, float* oy) override;

  int source_type;  // projection type of the grid (enum_projection_type)
  int display_handle;
  int source_handle;
};
