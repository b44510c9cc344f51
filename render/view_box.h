#pragma once
// The longitude-latitude box of the view being drawn, for what picks its
// content by longitude and latitude (the values of a grid).

// mGraphicComponent::getGeographicRange's box, widened where its five
// window points cannot bound what the view shows: when one of them lies off
// the map (the limb of an orthographic globe inside the window) the box is
// the whole globe; when a pole projects inside the viewport, the box
// reaches that pole and takes every longitude. Longitudes run from west to
// east, west of -180 or east of 180 where the view crosses 180.
void view_geographic_box(float* west, float* east, float* south, float* north);

// Whether every window point that mGraphicComponent::getGeographicRange
// takes its box from lies on the map (false, say, for an orthographic globe
// whose limb lies inside the window).
bool view_corners_on_map();

// Whether the longitude, in any turn, lies from west to east.
bool longitude_in_box(double lon, double west, double east);
