#pragma once
// The base of the model layers: a model file (NetCDF, GRIB, GrADS) held as
// an index of its grids, a nested layer list of the sub-layers the
// forecaster chose to look at (one per common index), the reading of grid
// values on demand and the fields derived from the model's own elements.
//
// Memory: a model file may hold hundreds of fields of several megabytes.
// Values are read into the model's grid record when a sub-layer, a derived
// field or a section needs them and are shared with the sub-layer that shows
// them; once no sub-layer holds them any more the record goes back to its
// index form (release_unused_values, run after every operation that builds,
// steps or removes sub-layers). The layer therefore holds the values of its
// sub-layers and its index, nothing more. GUI thread only.
#include <cstddef>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysis_param.h"
#include "data/data_file.h"
#include "data/universal_model.h"
#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer.h"
#include "layers/mgraphic_layer_contour.h"
#include "layers/mgraphic_layer_stream.h"
#include "layers/owned_values.h"

// One entry of the nested list as the session block holds it.
struct tagModelSubLayerBlock {
  int kind = 0;
  bool drawable = false;
  bool visible = true;
  long long common_index = 0;
  std::vector<mContourData> contours;  // no contour built
  tagGraphicLayerStreamParam stream;   // kind 11 only
};

// The nested list is written by the session file's own writer (the stream
// operator of graphicsLayerManager): "GraphicsLayerCount n", then per
// sub-layer "No.<i> kind drawable visible", its common index as the path
// line, and its kind's block (the contour block for 4 and 24, the contour
// block and the stream parameter line for 11). This reads that form into
// plain records (so that it can be read without a layer). False, with the
// stream failed, at the first entry that cannot be read (or a count above
// kSessionMaxLayers); the entries before it are in `out`.
bool read_sublayer_list(std::istream& is, std::vector<tagModelSubLayerBlock>& out);

// Reads a model file of the kind (105 NetCDF, 106 GRIB1, 107 GRIB2, 108
// GrADS) as an index only; the reader's result (0 on success), -1 for
// another kind.
int read_model_index(int kind, const char* path, UniversalModel& model, tagReadStatus* status = nullptr);
// Adds the derived elements and chooses the common-index layout. False, with
// a message, when the file holds more elements, times or levels than a
// common index can tell apart.
bool prepare_model(UniversalModel& model, const char* path, tagReadStatus* status = nullptr);

// The isoline settings sub-layers are made with: not set (each grid takes
// its own area and levels), no explicit levels, no shading, both spline
// smoothings on, smoothing method 0.
isoline_analysis_param unset_isoline_param();

class mGraphicLayerModelBase : public mGraphicLayer {
 public:
  mGraphicLayerModelBase(std::string path, const UniversalModel& model);
  ~mGraphicLayerModelBase() override;
  mGraphicLayerModelBase(const mGraphicLayerModelBase&) = delete;
  mGraphicLayerModelBase& operator=(const mGraphicLayerModelBase&) = delete;

  void Draw() override = 0;
  void OnProjChange() override;
  void GenBatchList() override;
  std::string name() override;
  virtual bool CreateGraphicsLayer(int common_index, obj_analysis_param oa, isoline_analysis_param ia) = 0;

  // Makes sure the grid record has its values, read from the model's source
  // file by the direct reader of its kind. False when it cannot (the reader
  // says why).
  bool fetch_grid_data(tavrix_data4* grid);
  // Why the last grid fetch_grid_data could not fill failed, in the reader's
  // words without its name ("the field has no regular grid of the record's
  // size."); empty while every fetch succeeded.
  std::string fetch_failure;
  // How many fetches failed so far, and "name @ level type" of the field
  // whose sub-layer the last of them kept from being made.
  unsigned long fetch_failures = 0;
  std::string fetch_failure_field;

  // The derived grid a common index names, computed from the model's own
  // elements at its time and level into the derived grid record.
  bool ComputeGridField(int common_index);
  bool ComputeGridField(int element, int level_type, int time_index, int level_index);

  // One member per derived element (level type, time, level value).
  bool compute_gridfield_isotachs(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_wind(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_q(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_tadv(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_div(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_vor(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_absvor(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_voradv(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_theta(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_thetase(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_qflux(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_qfluxdiv(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_pv(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_ipv(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_height_pvsurface(int lt, int year, int month, int day, int hour, int minute,
                                          int level);
  bool compute_gridfield_ttd(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_tdiff_850500(int lt, int year, int month, int day, int hour, int minute, int level);
  bool compute_gridfield_tdiff_700500(int lt, int year, int month, int day, int hour, int minute, int level);
  // The change of input element 0, 1 or 2 over `hours` (derived ids 35, 36, 37).
  bool compute_gridfield_variation(int input, int lt, int year, int month, int day, int hour, int minute,
                                   int level, int hours);

  // Rebuilds the sub-layers of entries read from a session block: a grid
  // (kinds 4 and 24) through CreateGraphicsLayer with each contour's settings,
  // the wind with its contours and its parameters. Entries whose grid cannot
  // be had are skipped; every sub-layer made is visible and unselected.
  void restore_sublayers(const std::vector<tagModelSubLayerBlock>& blocks);
  // Takes another model (the sub-layers keep the values they hold).
  void adopt_model(const UniversalModel& m);
  // The sub-layer that carries the common index (its component id), or null.
  mGraphicLayer* find_sublayer(long long common_index);
  // Puts every grid record whose values no sub-layer holds back into its
  // index form.
  void release_unused_values();
  // Values the model's records hold now (for the memory benchmark and tests).
  std::size_t held_values() const;

  UniversalModel model;
  graphicsLayerManager sublayers;

 protected:
  // The sub-layer of a grid of the model (values read): a stream layer for
  // the wind element (11), whose values hold u followed by v, a pre-projected
  // grid for a grid in a projection, a model grid otherwise. Null, with the
  // reason on standard error, when the layer cannot be made; *out_of_memory
  // tells exhausted memory apart.
  mGraphicLayer* make_sublayer(int element, tavrix_data4* grid, int* kind, bool* out_of_memory);
  // Appends the new sub-layer, or puts it in place of the one that carries
  // the same common index (which hands it its settings).
  void place_sublayer(int kind, mGraphicLayer* layer, long long common_index);
  // How many values the record's array holds: as read or computed, or nx * ny.
  std::size_t value_count(const tavrix_data4* grid) const;

 private:
  struct loaded_grid {
    tavrix_data4 index_form;  // the record before its values were read or computed
    std::size_t count;        // values in the array
  };
  // Records to which this layer gave values, keyed by their place in `model`
  // (the model's vectors never change after construction).
  std::map<const tavrix_data4*, loaded_grid> loaded;

  // Registers values put into a model record, remembering its index form.
  void note_values(tavrix_data4* grid, const tavrix_data4& index_form, std::size_t count);
  // Helpers of the derived fields (mgraphic_layer_derived_fields.cpp).
  struct field_time;
  struct grid_ref;
  struct derivation;
  bool derive(const derivation& d);
  // The input grids with their values, all on one grid.
  bool gather(const std::vector<grid_ref>& refs, std::vector<tavrix_data4*>& out);
  // Gives the derived grid record its values, label and grid; null when the
  // model has no such record.
  tavrix_data4* store(int id, int lt, const field_time& t, int level, const tavrix_data4& geometry,
                      owned_values values, std::size_t count, const char* label, bool cut_after_underscore);
  // PV and a second field (theta or height) on every isobaric level of a time.
  bool pv_column(int second, const field_time& t, std::vector<double>& levels, std::vector<const double*>& pv,
                 std::vector<const double*>& other, const tavrix_data4** geometry);
  // A field of the wind components alone (divergence, vorticity and their kin).
  using wind_fn = int (*)(double*, double*, double*, const double*, const double*, double, double, double,
                          double, double, int, int);
  bool wind_field(int id, int lt, int y, int mo, int d, int h, int mi, int level, wind_fn fn,
                  const char* label);
  bool stacked(int id, int lt, const field_time& t, int level, int second, double target, const char* label);
};
