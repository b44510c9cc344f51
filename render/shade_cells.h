#pragma once
// The shaded bands of a contoured longitude-latitude grid, filled straight
// from the grid cells the shading was traced on instead of tessellating its
// polygons. Each level paints, cell by cell, the part of the cell beyond it:
// a cell's part beyond one level is convex (all its corners lie on the
// cell's boundary), or two convex parts at a saddle split as the tracers
// split it, so it is a fan of triangles; painted level after level, every
// point takes the colour of the last level it passes, as the polygons paint
// it. Runs of cells along a row that lie wholly beyond the same level are
// painted as one strip.
//
// Every vertex is a grid node or a crossing on a cell side, projected with
// the lattice form of the projection (crossings between their side's
// projected nodes), so neighbouring cells share their edges exactly and a
// band follows the curves of every projection: strips keep a node at least
// every `breakpoint_degrees` of longitude, and a node wherever a strip
// beside them ends. Cells are shifted by whole turns into the turn of
// longitudes around the projection centre; a cell across the meridian
// opposite the centre is cut there, each part at its own edge of the map.
// Cells with a missing corner, or a corner the projection cannot show, are
// not painted.
#include <vector>

#include "analysis/do_isoline_analysis.h"
#include "render/mclip.h"

// Triangles of each level, three points each in image coordinates: drawn
// level after level (within a cell a later level paints over an earlier).
struct tag_shade_triangles {
  std::vector<std::vector<tag_mpoint>> by_level;
  std::size_t count() const;
};

// False, with `out` empty, when the source cannot be filled this way (its
// levels are not strictly in the order of their direction, or its size
// does not fit): the caller then fills the polygons. `handle` is the
// projection (scaled image coordinates), `centre_lon` its central
// longitude.
bool shade_cells_map(const isoline_shade_source& src, int handle, float centre_lon, double breakpoint_degrees,
                     tag_shade_triangles& out);
