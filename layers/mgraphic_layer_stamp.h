#pragma once
// An ensemble stamp chart of diamond type 118 over the map (layer kind 118):
// every member, already contoured in the file, becomes one contour entry
// without analysis, and one member is shown at a time. A list of thumbnails
// holds a view of all members side by side.
#include <memory>
#include <string>
#include <vector>

#include "data/diamond_chart.h"
#include "layers/mgraphic_layer_contour.h"
#include "render/coordinate_converter.h"
#include "render/mgraphic_image2d.h"

class mGraphicLayerStamp : public mGraphicLayerContour {
 public:
  // Copies the record and makes one contour per member, member 0 shown.
  mGraphicLayerStamp(std::string path, tag_tavrix_data118 record);
  ~mGraphicLayerStamp() override;

  // The thumbnails in thumbnail view when there are any, else the shown
  // member's contours.
  void Draw() override;
  // The shown member's colour bar.
  void DrawAlwaysOn() override;
  // Keeps the converter on the base map's current projection.
  void OnProjChange() override;
  std::string name() override;

  // One contour entry per member read (at most the header's member count).
  void CreateContours();
  // Takes the thumbnail over; null is ignored.
  void AddStamp(mGraphicThumbnail* thumbnail);
  // Shows member *i and moves *i on (true); past the last member, or for a
  // counter out of range, shows member 0 again and resets *i to 0 (false).
  // The member shown while stepping has no colour bar.
  bool EnumerateMember(int* i);

  const tag_tavrix_data118& record() const { return data; }

  bool thumbnail_view = true;
  bool show_thumbnail_names = false;
  std::vector<std::unique_ptr<mGraphicThumbnail>> thumbnails;
  int current_member = 0;

 private:
  tag_tavrix_data118 data;
  CoordinateConverterMap converter;
};
