#pragma once
// Filled polygons tessellated once and kept on disk. The base map's land
// takes the GLU tessellator a good part of a second for every start and
// every projection; its outcome depends only on the polygons handed in
// (projected image coordinates, so the map file, the projection and its
// centre are all in them) and on the tessellator, so it is kept in a file
// named by a key computed from exactly those, and read back instead.
//
// A file is looked for in the working directory (the run directory, where
// the build may leave one) and in the user's cache directory
// ($XDG_CACHE_HOME/tarnvue, else $HOME/.cache/tarnvue); only the latter is
// written, atomically. A file that is damaged, cut short, of another format
// or made for other polygons is never used: the polygons are tessellated
// again and the file written anew. A cache that cannot be read or written
// costs only time. Never a shared temporary directory: without a home there
// is no cache.
//
// Tessellation needs no GL context (GLU's tessellator only computes); the
// result is drawn by the caller. Any thread; the files of one name are
// written by the GUI thread only.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/mclip.h"

// What the tessellator hands out for a set of polygons, in their order: its
// primitives (GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN) with their
// vertices, and the errors it reported, each where it reported it.
struct tag_tessellation {
  struct piece {
    uint32_t type;   // the GL primitive; 0 for an error
    uint32_t first;  // first vertex, or the GLU error code of an error
    uint32_t count;  // vertices; 0 for an error
  };
  std::vector<piece> pieces;
  std::vector<float> xy;  // x, y of every vertex (z is always 0)

  size_t vertices() const { return xy.size() / 2; }
};

// Tessellates each polygon by the positive winding rule, as the OpenGL
// toolkit fills one (side by side on several threads). False when memory
// ran out; what was made is then incomplete and not to be kept.
bool tessellate_polygons(const std::vector<std::vector<tag_mpoint>>& polygons, tag_tessellation& out);

// The key of a set of polygons: a 64-bit hash of every coordinate, the
// point counts, the file format and the tessellator's version.
uint64_t tessellation_key(const std::vector<std::vector<tag_mpoint>>& polygons);

// The file of a name and key inside a directory: <dir>/<name>-<key in hex>.tess.
std::string tessellation_cache_file(const std::string& dir, const char* name, uint64_t key);

// The user's cache directory for the program; empty when there is no home.
std::string tessellation_cache_directory();

// Reads a cache file; false, with `out` emptied, when it cannot be read or
// is not a whole file of this format made for `key` and `points` points.
bool read_tessellation_file(const std::string& path, uint64_t key, uint64_t points, tag_tessellation& out);

// Writes a cache file atomically (mode 0600); false when it could not be.
bool write_tessellation_file(const std::string& path, uint64_t key, uint64_t points,
                             const tag_tessellation& t);

// The tessellation of `polygons` under `name` (letters, digits, '_' and
// '-'): from the run directory or the user's cache when a whole file for
// them is there, else made now and kept in the user's cache, where only
// the few newest files of the name are kept. False when it could not be made.
bool cached_tessellation(const char* name, const std::vector<std::vector<tag_mpoint>>& polygons,
                         tag_tessellation& out);

// FNV-1a, 64 bits: the keys and checksums of the files, and the keys of
// polygon sources.
struct fnv64 {
  uint64_t h = 0xcbf29ce484222325ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void add_u32(uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    add(b, 4);
  }
  void add_f32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    add_u32(u);
  }
};

// Polygons made from a source only when they have to be tessellated: the
// source's own key (a hash of everything the polygons are made from, and of
// how they are made) and point count stand for them in the file, so that a
// file that fits is read without making them.
struct tag_polygon_source {
  uint64_t key = 0;
  uint64_t points = 0;
  std::function<std::vector<std::vector<tag_mpoint>>()> make;
};

// The key of a source's file: its own key, the file format and the
// tessellator's version.
uint64_t tessellation_key(const tag_polygon_source& source);

// As above, for the polygons of a source.
bool cached_tessellation(const char* name, const tag_polygon_source& source, tag_tessellation& out);
