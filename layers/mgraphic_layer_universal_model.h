#pragma once
// The model layer of the main map (kinds 105 NetCDF, 106 GRIB1, 107 GRIB2,
// 108 GrADS): draws nothing itself but its sub-layers, one grid or wind
// layer per common index the forecaster chose, stepped through levels and
// times in place.
#include <istream>
#include <ostream>
#include <string>

#include "layers/mgraphic_layer_model_base.h"

class mGraphicLayerUniversalModel : public mGraphicLayerModelBase {
 public:
  mGraphicLayerUniversalModel(std::string path, const UniversalModel& model)
      : mGraphicLayerModelBase(std::move(path), model) {}
  ~mGraphicLayerUniversalModel() override = default;

  // Every visible sub-layer's Draw, in list order.
  void Draw() override;
  // Builds the sub-layer of the grid the index names, or replaces the one
  // that carries it. False, with the nested list unchanged, when the grid
  // cannot be found, read, derived or contoured.
  bool CreateGraphicsLayer(int common_index, obj_analysis_param oa, isoline_analysis_param ia) override;
  // "name @ level type" of the last field CreateGraphicsLayer read but
  // found no isoline in (a flat field, one within a contour interval).
  std::string uncontoured_field;
  // What one step did to the selected sub-layers: how many moved, how many
  // stayed because they were at the first or last level or time already,
  // and how many because the grid stepped to could not be read, derived or
  // drawn.
  struct tagStepCount {
    int moved = 0;
    int at_end = 0;
    int unreadable = 0;
  };
  // Each selected sub-layer moves to the neighbouring smaller (true) or
  // larger level value. False only when memory ran out.
  bool NavigateInLevel(bool up, tagStepCount* count = nullptr);
  // Each selected sub-layer moves `hours` forward or back, or with hours 0
  // to the next or previous time entry. False only when memory ran out.
  bool NavigateInTime(bool forward, int hours, tagStepCount* count = nullptr);

 private:
  // Moves the selected sub-layers to the common index `step` gives for each
  // (element, level type, time index, level index); -1 skips one.
  template <typename Step>
  bool navigate(Step step, tagStepCount* count);
};

// Why no sub-layer can show the grids of `element`, in words for the
// forecaster ("grid of template 30 (Lambert conformal)"), or empty when one
// can: grid sub-layers draw longitude-latitude grids and, already projected,
// polar-stereographic ones (mGraphicLayerPreprojectedGrid).
std::string undrawable_grid(const tagUniversalModelElement& element);
// One line naming the fields of `model` that cannot be drawn (elements on
// grids no sub-layer draws, and the fields the reader left out) with their
// reasons, or empty when every field can be drawn. For the status bar and
// the batch log.
std::string undrawable_fields_notice(const UniversalModel& model);
// When the layer has no sub-layer because the values of its first field
// could not be read: that field named with why ("HGT @ Surface cannot be
// drawn: ..."); else empty.
std::string unread_first_field_notice(const mGraphicLayerUniversalModel& layer);
// The same for a layer left without sub-layers because the fields it tried
// had no isoline to draw: "name @ level type has no isoline to draw, so
// nothing of it is shown"; empty otherwise.
std::string uncontoured_first_field_notice(const mGraphicLayerUniversalModel& layer);

// The session block: the nested list (see read_sublayer_list).
std::ostream& operator<<(std::ostream& os, const mGraphicLayerUniversalModel& layer);
// Reads the nested list and rebuilds its sub-layers on the layer's model;
// entries whose grid cannot be had are read and skipped. Every restored
// sub-layer is visible and unselected.
std::istream& operator>>(std::istream& is, mGraphicLayerUniversalModel& layer);
