#pragma once
// Points and polylines shared by the drawing toolkit, the symbol stroke
// tables and the dateline clipper, and the clipper itself.
#include <vector>

// One vertex: longitude/latitude in degrees in geographic use, image or view
// coordinates in drawing use; z is 0 for everything drawn in two dimensions.
struct tag_mpoint {
    float x;
    float y;
    float z;
};

// A polyline; when closed, the last point joins the first.
struct tag_mline {
    bool closed;
    std::vector<tag_mpoint> points;
};

// Filled triangles of one colour (three points each), not owned: a run of a
// shaded contour's bands handed to the drawing toolkit.
struct tag_shade_run {
    float r = 0, g = 0, b = 0;
    const std::vector<tag_mpoint>* triangles = nullptr;
};

// Cuts geographic polylines at the meridian opposite the map centre and shifts
// longitudes by whole turns so every piece is continuous around the centre.
// A cheap value: construct one on the stack per clipping job.
class mclip {
public:
    mclip();

    // Accepts -180..180 inclusive; anything else (or NaN) is refused with
    // "Invalid longitude value.\n" and the previous clip longitude is kept.
    void setClipLon(float lon);
    float clipLon() const { return clip_lon; }

    // Cuts one polyline; parts points to two vectors. Returns 1 (one piece, in
    // parts[0]; parts[1] untouched) or 2 (two pieces).
    int clip(const std::vector<tag_mpoint>& points, std::vector<tag_mpoint>* parts, bool closed);

    // Cuts a line drawn as a stroke (an isoline) at every crossing of the
    // clip meridian into open pieces, each translated as clip() translates
    // its pieces. Unlike clip(), which joins the crossings of a line along
    // the meridian (right for an outline that is filled), no two crossings
    // are joined: a stroke must not run along the meridian where its line
    // does not. A closed line is cut into open pieces too, the one through
    // its first point joined across it. Pieces that lie wholly on the
    // meridian are left out. Returns the number of pieces in `parts`, 0 when
    // the line neither crosses nor touches the meridian (it needs no cut).
    int split(const std::vector<tag_mpoint>& points, bool closed, std::vector<std::vector<tag_mpoint>>& parts) const;

    // Whether the segment from p to q crosses the clip meridian (clip()'s
    // rule) and whether a longitude lies on it.
    bool crosses(const tag_mpoint& p, const tag_mpoint& q) const;
    bool on_meridian(float x) const { return x == clip_lon; }

private:
    float clip_lon;
};
