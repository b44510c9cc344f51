// The derived grid fields of the model layers: each is computed on demand
// from the model's own elements at one time and level into the placeholder
// record AddDerivedGridField made for it, with a label and default contours.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "analysis/grid_diag.h"
#include "data/time_util.h"
#include "layers/mgraphic_layer_model_base.h"

// Holds a time down to the minute. The compute methods fill it positionally as {y, mo, d, h, mi},
// so the order of the members is part of its contract.
struct mGraphicLayerModelBase::field_time {
  int year, month, day, hour, minute;
};

// One input grid: element, level type, time and level value.
struct mGraphicLayerModelBase::grid_ref {
  // Callers build this record as {id, lt, time, level}. In the inputs here 2 is temperature, 4 dew
  // point, 5 and 6 the two wind components, 14 relative humidity, and level type 100 the isobaric
  // levels.
  int id;
  int lt;
  field_time t;
  int level;
};

// What one derived grid is made from and how.
namespace {

// How a derived grid's contour start, interval and end are set.
enum contour_rule {
  BY_ELEMENT,  // calccontourvalues of the derived id
  // With a range of 0.3 to 5.7 the contours run 1, 2, 3, 4, 5.
  UNIT_STEP,   // floor(min + 1), 1, floor(max)
  // With a range of -3 to 17 the start is 4 floor(1 / 4) = 0 and the end 4 floor(17 / 4) = 16. A
  // minimum that is itself a multiple is left out: 8 gives a start of 12.
  STEP4,       // 4 floor((min + 4) / 4), 4, 4 floor(max / 4)
  STEP50,      // 50 floor((min + 50) / 50), 50, 50 floor(max / 50)
  KEPT,        // the record's contour values stay
};

}  // namespace

// The recipe derive() works from: where the placeholder is, which grids to gather, how to compute
// the values and how to label and contour the result. Callers fill it as a braced list, so members
// are matched by position.
struct mGraphicLayerModelBase::derivation {
  // Fills out from the inputs (g: the last of them); 0 on success, as the
  // grid computations return.
  using compute_fn = std::function<int(double* out, double* lo, double* hi,
                                       const std::vector<tavrix_data4*>& in, const tavrix_data4& g)>;

  // The first four members address the placeholder that receives the result. They need not match
  // the inputs: the 850-500 temperature difference reads fixed levels whatever its own level is.
  int id;
  int lt;
  field_time t;
  int level;
  // The order matters twice: compute picks its arguments by index from this list, and the last
  // entry supplies the size and geometry of the result.
  std::vector<grid_ref> inputs;
  // When set, derive() refuses grids with a nonzero smooth and, for a single component, widens
  // grids that go round the earth. Leave it false for point-by-point formulas, which then also
  // work on projected grids.
  bool geometric;  // takes the grid's steps as degrees of longitude and latitude
  // Only the pointer is kept, so the text must outlive the call to derive(). Here it is a string
  // literal or an entry of a static table.
  const char* label;
  // Chooses where store() cuts the placeholder's description before adding the label: after the
  // last underscore when true, after the first "hPa" when false.
  bool cut_after_underscore;
  int rule;  // contour_rule
  compute_fn compute;
  // Multiplies the number of values allocated. It stands last with a default, so the braced lists
  // for scalar fields can leave it off.
  int components = 1;  // 2 for the wind: u followed by v
};

namespace {

// The factor from an element's own unit to its display unit: a table entry of 1e-5 gives 1e5. The
// id is not checked against the table, so pass only ids that have a nonzero entry.
double scale_of(int id) {
  return 1.0 / tavrix_physics_unit[id];
}

const double* values_of(const tavrix_data4* g) {
  return g->grid->array;
}

// Compares steps and corners exactly, without a tolerance, because the computations pair values by
// index alone: two grids of equal size but shifted corners would otherwise be combined point by
// point.
bool same_grid(const tavrix_data4& a, const tavrix_data4& b) {
  return a.nx == b.nx && a.ny == b.ny && a.dlon == b.dlon && a.dlat == b.dlat && a.lon1 == b.lon1 &&
         a.lat1 == b.lat1 && a.lon2 == b.lon2 && a.lat2 == b.lat2 && a.smooth == b.smooth;
}

// Each factor is widened before multiplying, so that a large grid does not overflow int.
std::size_t points_of(const tavrix_data4& g) {
  return static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
}

// Contour values by the element's own rule: its fixed steps are in its own
// unit (absolute vorticity: 1e-5 /s) while the field is in its display unit,
// so the values go back to the element's unit for them and the steps come
// to the display unit.
void element_contours(tavrix_data4& g, int id, int level, double lo, double hi) {
  // Ids outside 0 to 39, or with an entry that is not positive, use a scale of 1, which leaves the
  // range and the contour values as they are. With an entry of 1e-5, a displayed maximum of 12 is
  // passed on as 12e-5, and a returned step of 2e-5 becomes 2.
  const double scale =
      id >= 0 && id < 40 && tavrix_physics_unit[id] > 0 ? 1.0 / tavrix_physics_unit[id] : 1.0;
  calccontourvalues(id, level, lo / scale, hi / scale, &g.start, &g.interval, &g.end);
  g.start *= scale, g.interval *= scale, g.end *= scale;
}

// Expects the record already stored, since the values go straight into it. lo and hi are in the
// display unit.
void set_contours(tavrix_data4& g, int rule, int id, int level, double lo, double hi) {
  if (rule == KEPT) return;
  // derive() and stacked() start with lo at DBL_MAX and hi at -DBL_MAX, so a field without a
  // single valid value arrives here with lo above hi. Written as a negation, the test also catches
  // NaN. A start of 0 with an end of 0 keeps the interval nonzero.
  if (!(lo <= hi)) {
    // Nothing but missing values: there is nothing to contour either.
    g.start = 0, g.interval = 1, g.end = 0;
    return;
  }
  // A step of 0 stands for BY_ELEMENT, which the next line hands to the element's own rule.
  const double step = rule == UNIT_STEP ? 1 : rule == STEP4 ? 4 : rule == STEP50 ? 50 : 0;
  if (step == 0) return element_contours(g, id, level, lo, hi);
  // For example, a range of 0.2 to 0.9 with step 1 gives a start of 1 and an end of 0, which is
  // the empty case caught below.
  g.start = step * std::floor((lo + step) / step), g.interval = step, g.end = step * std::floor(hi / step);
  // A field narrower than the fixed step (PV under 1 PVU) would get no
  // level at all: it takes the general rule instead.
  if (g.start > g.end) element_contours(g, id, level, lo, hi);
}

void out_of_memory() {
  std::fputs("Memory allocation error in mGraphicLayerModelBase::ComputeGridField().\n", stderr);
}

// The columns of a whole turn of a longitude-latitude grid round the earth
// (0 to 357.5 or 0 to 360 degrees at 2.5, say); 0 for any other grid.
int turn_round_the_earth(const tavrix_data4& g) {
  // Only a grid with smooth 0 has its dlon in degrees, so a projected grid is never taken to close
  // on itself.
  return g.smooth == 0 ? grid_turn_round_the_earth(g.dlon, g.nx) : 0;
}

// Columns a grid round the earth is widened by on either side, so that the
// differences at its first and last columns (and the differences of
// differences, as vorticity advection takes) reach across its first meridian
// as they do everywhere else.
constexpr int kWrap = 2;

// The grid widened by kWrap columns either side, its values going on round
// the earth in turns of `turn` columns; an empty record when memory ran out.
tavrix_data4 widened(const tavrix_data4& g, int turn) {
  // Begins as a copy so that latitudes, steps and description carry over; only the columns, the
  // longitudes and the values are replaced. Rows are not added, as a grid does not wrap in
  // latitude.
  tavrix_data4 w = g;
  const int nx = g.nx + 2 * kWrap;
  std::vector<double> wide;
  // The turn is passed apart from nx because a grid from 0 to 360 degrees repeats its first
  // meridian. At 2.5 degrees it has 145 columns but a turn of 144, so the column before the first
  // is number 143, not the repeated number 144.
  if (!grid_widened_round_the_earth(g.grid->array, g.nx, g.ny, kWrap, wide, turn)) return tavrix_data4();
  owned_values v = allocate_values(wide.size());
  if (!v) return tavrix_data4();
  std::copy(wide.begin(), wide.end(), v.get());
  w.nx = nx;
  // The corners move out with the added columns: a grid starting at 0 with steps of 2.5 now starts
  // at -5. Computations that take lon1 and dlon then still see each column at its own longitude.
  w.lon1 = g.lon1 - kWrap * g.dlon;
  w.lon2 = g.lon2 + kWrap * g.dlon;
  w.set_gridPtr(v.release());
  return w;
}

}  // namespace

// Finds and loads the inputs in the order of refs, all or nothing. The pointers refer to the
// model's own records, so the caller must not free them. Success guarantees at least one grid,
// which derive() relies on when it takes the last one.
bool mGraphicLayerModelBase::gather(const std::vector<grid_ref>& refs, std::vector<tavrix_data4*>& out) {
  out.clear();
  for (const grid_ref& r : refs) {
    tavrix_data4* g =
        model.FindGridField(r.id, r.lt, r.t.year, r.t.month, r.t.day, r.t.hour, r.t.minute, r.level);
    if (!g || !fetch_grid_data(g)) return false;
    // The computations run over nx times ny values without looking at the array's length, so a
    // shorter array has to be turned away here or they would read past its end.
    if (g->nx <= 0 || g->ny <= 0 || value_count(g) < points_of(*g)) {
      std::fprintf(stderr, "%.128s: the grid holds fewer values than its size.\n", g->desc);
      return false;
    }
    // Every computation takes one size and one grid for all its inputs.
    if (!out.empty() && !same_grid(*out.front(), *g)) {
      std::fprintf(stderr, "%.128s and %.128s lie on different grids: no field is derived from them.\n",
                   out.front()->desc, g->desc);
      return false;
    }
    out.push_back(g);
  }
  return !out.empty();
}

// Puts computed values into the placeholder record, which must already exist in the model: null is
// returned when it does not, and nothing is changed. The geometry comes from an input, as the
// placeholder takes its size and corners from there.
tavrix_data4* mGraphicLayerModelBase::store(int id, int lt, const field_time& t, int level,
                                            const tavrix_data4& geometry, owned_values values,
                                            std::size_t count, const char* label, bool cut_after_underscore) {
  tavrix_data4* grid = model.FindGridField(id, lt, t.year, t.month, t.day, t.hour, t.minute, level);
  if (!grid) return nullptr;
  // The label goes on the placeholder's own description, so that a field
  // computed again is labelled once.
  const auto held = loaded.find(grid);
  // On a repeated computation the record's current description already carries a label, so the
  // saved form is used when there is one. It is copied before the record is changed, because
  // note_values needs the record as it was.
  const tavrix_data4 index_form = held != loaded.end() ? held->second.index_form : *grid;
  // The length is bounded by the array, so a description that fills it without a terminating zero
  // is still read within bounds.
  std::string desc(index_form.desc, strnlen(index_form.desc, sizeof index_form.desc));
  const std::size_t cut = cut_after_underscore ? desc.rfind('_') : desc.find("hPa");
  // The kept part includes the mark itself: one character for the underscore, three for "hPa".
  // "T_850hPa_x" becomes "T_850hPa" in one case and "T_850hPa_" in the other. Without a mark the
  // label is added to the whole description.
  if (cut != std::string::npos) desc.resize(cut + (cut_after_underscore ? 1 : 3));
  desc += label;
  um_copy_text(grid->desc, sizeof grid->desc, desc.c_str());
  grid->dlon = geometry.dlon, grid->dlat = geometry.dlat;
  grid->lon1 = geometry.lon1, grid->lon2 = geometry.lon2;
  grid->lat1 = geometry.lat1, grid->lat2 = geometry.lat2;
  grid->nx = geometry.nx, grid->ny = geometry.ny, grid->smooth = geometry.smooth;
  // From here the record holds the array. On the earlier null return it is still owned by the
  // parameter and freed with it.
  grid->set_gridPtr(values.release());
  note_values(grid, index_form, count);
  return grid;
}

// The common path of the single-step fields: gather the inputs, compute into a fresh array, store
// it, then set the contours. Failure before the store leaves the placeholder untouched, so a
// half-computed field is never seen.
bool mGraphicLayerModelBase::derive(const derivation& d) {
  std::vector<tavrix_data4*> in;
  if (!gather(d.inputs, in)) return false;
  const tavrix_data4& g = *in.back();
  if (d.geometric && g.smooth != 0) {
    // The steps of a grid in a projection are metres along the projection,
    // not degrees: derivatives taken as degrees would be plainly wrong.
    std::fprintf(stderr, "%.128s: %s is derived on longitude-latitude grids only.\n", g.desc, d.label);
    return false;
  }
  // A second component follows the first in the same array, so the wind needs twice the grid's
  // points.
  const std::size_t n = points_of(g) * static_cast<std::size_t>(d.components);
  owned_values out = allocate_values(n);
  if (!out) {
    out_of_memory();
    return false;
  }
  double lo = DBL_MAX, hi = -DBL_MAX;
  // Fields of two components are left out because the cutting loop below copies one plane only.
  // The wind loses nothing by it, as its values are merely copied.
  const int turn = d.geometric && d.components == 1 ? turn_round_the_earth(g) : 0;
  if (turn > 0) {
    // Computed on the grid widened round the earth, then cut back.
    std::vector<tavrix_data4> wide;
    std::vector<tavrix_data4*> wide_in;
    wide.reserve(in.size());
    for (const tavrix_data4* input : in) {
      wide.push_back(widened(*input, turn));
      if (!wide.back().grid) {
        out_of_memory();
        return false;
      }
    }
    // The pointers are taken only after the vector is full, so no later growth can move the
    // records they point to.
    for (tavrix_data4& w : wide) wide_in.push_back(&w);
    const tavrix_data4& wg = wide.back();
    owned_values wide_out = allocate_values(points_of(wg));
    if (!wide_out) {
      out_of_memory();
      return false;
    }
    if (d.compute(wide_out.get(), &lo, &hi, wide_in, wg) != 0) return false;
    // The range just computed also covers the added columns, whose outermost values lack
    // neighbours on one side. It is dropped and found again from the columns that are kept.
    lo = DBL_MAX, hi = -DBL_MAX;
    for (int j = 0; j < g.ny; ++j)
      for (int i = 0; i < g.nx; ++i) {
        // Rows are longer in the widened array, so each side uses its own row length. With 144
        // columns widened to 148, row 1, column 0 is read from 148 + 2 = 150 and written to 144.
        const double x = wide_out.get()[static_cast<std::size_t>(j) * wg.nx + i + kWrap];
        out.get()[static_cast<std::size_t>(j) * g.nx + i] = x;
        // The missing-value marker is copied into the result but kept out of the range, which it
        // would otherwise stretch.
        if (x == tavrix_data4::undef) continue;
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
  } else if (d.compute(out.get(), &lo, &hi, in, g) != 0) {
    return false;
  }
  tavrix_data4* r = store(d.id, d.lt, d.t, d.level, g, std::move(out), n, d.label, d.cut_after_underscore);
  if (!r) return false;
  // Comes after the store because the contour values live in the stored record. The range is the
  // one found above, in the display unit.
  set_contours(*r, d.rule, d.id, d.level, lo, hi);
  return true;
}

// Splits the common index into its parts and hands them to the method for the element. An id
// without a case gives false, which means that no derivation exists for it here.
bool mGraphicLayerModelBase::ComputeGridField(int common_index) {
  int id = 0, lt = 0, y = 0, mo = 0, d = 0, h = 0, mi = 0, level = 0;
  model.InterpretCommonIndex(common_index, id, lt, y, mo, d, h, mi, level);
  switch (id) {
    case 8:
      return compute_gridfield_isotachs(lt, y, mo, d, h, mi, level);
    case 11:
      return compute_gridfield_wind(lt, y, mo, d, h, mi, level);
    case 13:
      return compute_gridfield_q(lt, y, mo, d, h, mi, level);
    case 15:
      return compute_gridfield_tadv(lt, y, mo, d, h, mi, level);
    case 16:
      return compute_gridfield_div(lt, y, mo, d, h, mi, level);
    case 17:
      return compute_gridfield_vor(lt, y, mo, d, h, mi, level);
    case 18:
      return compute_gridfield_absvor(lt, y, mo, d, h, mi, level);
    case 19:
      return compute_gridfield_voradv(lt, y, mo, d, h, mi, level);
    case 20:
      return compute_gridfield_theta(lt, y, mo, d, h, mi, level);
    case 22:
      return compute_gridfield_thetase(lt, y, mo, d, h, mi, level);
    case 24:
      return compute_gridfield_qflux(lt, y, mo, d, h, mi, level);
    case 25:
      return compute_gridfield_qfluxdiv(lt, y, mo, d, h, mi, level);
    case 27:
      return compute_gridfield_pv(lt, y, mo, d, h, mi, level);
    case 28:
      // For this element the level is a potential temperature in K; for the next one it is a PV
      // value in thousandths of a unit. Neither is a pressure.
      return compute_gridfield_ipv(lt, y, mo, d, h, mi, level);
    case 29:
      return compute_gridfield_height_pvsurface(lt, y, mo, d, h, mi, level);
    case 32:
      return compute_gridfield_ttd(lt, y, mo, d, h, mi, level);
    case 33:
      return compute_gridfield_tdiff_850500(lt, y, mo, d, h, mi, level);
    case 34:
      return compute_gridfield_tdiff_700500(lt, y, mo, d, h, mi, level);
    case 35:
      // The first argument is the input element and also the offset from id 35, so 35, 36 and 37
      // stand for elements 0, 1 and 2. The last is the span in hours.
      return compute_gridfield_variation(0, lt, y, mo, d, h, mi, level, 3);
    case 36:
      return compute_gridfield_variation(1, lt, y, mo, d, h, mi, level, 24);
    case 37:
      return compute_gridfield_variation(2, lt, y, mo, d, h, mi, level, 24);
    default:
      return false;
  }
}

bool mGraphicLayerModelBase::ComputeGridField(int element, int level_type, int time_index, int level_index) {
  return ComputeGridField(model.MakeCommonIndex(element, level_type, time_index, level_index));
}

bool mGraphicLayerModelBase::compute_gridfield_isotachs(int lt, int y, int mo, int d, int h, int mi,
                                                        int level) {
  const field_time t{y, mo, d, h, mi};
  return derive(
      {8,
       lt,
       t,
       level,
       {{5, lt, t, level}, {6, lt, t, level}},
       false,
       "Isotachs(unit:m/s)",
       false,
       BY_ELEMENT,
       [](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in, const tavrix_data4& g) {
         // The speed at a point needs only the two components there, so the recipe is not
         // geometric and projected grids are accepted.
         return compute_field_isotachs(out, lo, hi, values_of(in[0]), values_of(in[1]), scale_of(8), g.nx,
                                       g.ny);
       }});
}

bool mGraphicLayerModelBase::compute_gridfield_wind(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  // Joins the two components into one record. The contour values are KEPT because the copy below
  // never sets a range; another rule would see an empty one and write 0, 1, 0.
  derivation wind{
      11,
      lt,
      t,
      level,
      {{5, lt, t, level}, {6, lt, t, level}},
      true,
      "Wind(unit:m/s)",
      false,
      KEPT,
      [](double* out, double*, double*, const std::vector<tavrix_data4*>& in, const tavrix_data4& g) {
        const std::size_t n = points_of(g);
        std::memcpy(out, values_of(in[0]), n * sizeof(double));
        // The second plane starts right after the n values of the first, which is the layout that
        // components = 2 allocates for.
        std::memcpy(out + n, values_of(in[1]), n * sizeof(double));
        return 0;
      }};
  wind.components = 2;
  return derive(wind);
}

bool mGraphicLayerModelBase::compute_gridfield_q(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  // Serves both ways of getting the humidity. Given the dew point as its only input, the
  // saturation value is already the actual humidity; given temperature and relative humidity, it
  // is scaled down afterwards.
  auto q = [level](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                   const tavrix_data4& g) {
    const int r = compute_field_q(out, lo, hi, values_of(in[0]), level, g.lat1, g.dlat, g.lon1, g.dlon,
                                  scale_of(13), g.nx, g.ny);
    if (r != 0 || in.size() < 2) return r;
    // From the temperature: saturation specific humidity times the
    // relative humidity; the contour values stay those of saturation.
    const double* rh = values_of(in[1]);
    // A saturation value of 10 at 60 percent becomes 10 * 60 * 0.01 = 6. A point missing in either
    // input is missing in the result, so the marker never enters the product.
    for (std::size_t k = 0; k < points_of(g); ++k)
      out[k] = out[k] == tavrix_data4::undef || rh[k] == tavrix_data4::undef ? tavrix_data4::undef
                                                                             : out[k] * rh[k] * 0.01;
    return 0;
  };
  // The dew point is preferred, but only when its values can really be loaded; otherwise
  // temperature and relative humidity are used. Once the dew point is loaded, a later failure is
  // final and the second way is not tried.
  tavrix_data4* dew = model.FindGridField(4, lt, y, mo, d, h, mi, level);
  if (dew && fetch_grid_data(dew))
    return derive({13,
                   lt,
                   t,
                   level,
                   {{4, lt, t, level}},
                   false,
                   "SpecificHumidity(unit:g*kg^-1)",
                   false,
                   BY_ELEMENT,
                   q});
  return derive({13,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}, {14, lt, t, level}},
                 false,
                 "SpecificHumidity(unit:g*kg^-1)",
                 false,
                 BY_ELEMENT,
                 q});
}

bool mGraphicLayerModelBase::compute_gridfield_tadv(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  return derive(
      {15,
       lt,
       t,
       level,
       {{2, lt, t, level}, {5, lt, t, level}, {6, lt, t, level}},
       true,
       "TemperatureAdvective(unit:1e-6C*s^-1)",
       false,
       BY_ELEMENT,
       [](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in, const tavrix_data4& g) {
         // Temperature comes first as the field carried, followed by the wind components. The
         // recipe is geometric because it takes horizontal differences of the temperature.
         return compute_field_adv(out, lo, hi, values_of(in[0]), values_of(in[1]), values_of(in[2]), g.lat1,
                                  g.dlat, g.lon1, g.dlon, scale_of(15), g.nx, g.ny);
       }});
}

// Shared by the fields made from the two wind components alone. The id selects the placeholder,
// the display scale and the contour rule, while fn does the computation; the two must belong
// together.
bool mGraphicLayerModelBase::wind_field(int id, int lt, int y, int mo, int d, int h, int mi, int level,
                                        wind_fn fn, const char* label) {
  const field_time t{y, mo, d, h, mi};
  return derive({id,
                 lt,
                 t,
                 level,
                 {{5, lt, t, level}, {6, lt, t, level}},
                 true,
                 label,
                 false,
                 BY_ELEMENT,
                 [id, fn](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                          const tavrix_data4& g) {
                   return fn(out, lo, hi, values_of(in[0]), values_of(in[1]), g.lat1, g.dlat, g.lon1, g.dlon,
                             scale_of(id), g.nx, g.ny);
                 }});
}

bool mGraphicLayerModelBase::compute_gridfield_div(int lt, int y, int mo, int d, int h, int mi, int level) {
  return wind_field(16, lt, y, mo, d, h, mi, level, compute_field_div, "Divergence(unit:1e-5*s^-1)");
}

bool mGraphicLayerModelBase::compute_gridfield_vor(int lt, int y, int mo, int d, int h, int mi, int level) {
  return wind_field(17, lt, y, mo, d, h, mi, level, compute_field_vor, "Vorticity(unit:1e-5*s^-1)");
}

bool mGraphicLayerModelBase::compute_gridfield_absvor(int lt, int y, int mo, int d, int h, int mi,
                                                      int level) {
  return wind_field(18, lt, y, mo, d, h, mi, level, compute_field_absvor, "AbsVorticity(unit:1e-5*s^-1)");
}

bool mGraphicLayerModelBase::compute_gridfield_voradv(int lt, int y, int mo, int d, int h, int mi,
                                                      int level) {
  return wind_field(19, lt, y, mo, d, h, mi, level, compute_field_voradv,
                    "VorticityAdvective(unit:1e-10*s^-2)");
}

bool mGraphicLayerModelBase::compute_gridfield_theta(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  return derive({20,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}},
                 false,
                 "PotentialTemperature(unit:K)",
                 false,
                 BY_ELEMENT,
                 [level](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                         const tavrix_data4& g) {
                   // The level is the pressure the temperatures belong to, so this only makes
                   // sense on isobaric levels. pv_column also calls this method to fill each level
                   // of its column.
                   return compute_field_theta(out, lo, hi, values_of(in[0]), level, g.lat1, g.dlat, g.lon1,
                                              g.dlon, scale_of(20), g.nx, g.ny);
                 }});
}

bool mGraphicLayerModelBase::compute_gridfield_thetase(int lt, int y, int mo, int d, int h, int mi,
                                                       int level) {
  const field_time t{y, mo, d, h, mi};
  return derive({22,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}},
                 false,
                 "P.E.PotentialTemperature(unit:K)",
                 false,
                 BY_ELEMENT,
                 [level](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                         const tavrix_data4& g) {
                   return compute_field_thetase(out, lo, hi, values_of(in[0]), level, g.lat1, g.dlat, g.lon1,
                                                g.dlon, scale_of(22), g.nx, g.ny);
                 }});
}

bool mGraphicLayerModelBase::compute_gridfield_qflux(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  return derive({24,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}, {14, lt, t, level}, {5, lt, t, level}, {6, lt, t, level}},
                 false,
                 "WaterVaporFlux(unit:0.1g/(cm*hPa*s))",
                 false,
                 BY_ELEMENT,
                 [level](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                         const tavrix_data4& g) {
                   // The arguments do not follow the order of the inputs: the wind components are
                   // entries 2 and 3, temperature and humidity entries 0 and 1. A change to the
                   // input list has to be repeated in these indexes.
                   return compute_field_qflux(out, lo, hi, values_of(in[2]), values_of(in[3]),
                                              values_of(in[0]), values_of(in[1]), level, g.lat1, g.dlat,
                                              g.lon1, g.dlon, scale_of(24), g.nx, g.ny);
                 }});
}

bool mGraphicLayerModelBase::compute_gridfield_qfluxdiv(int lt, int y, int mo, int d, int h, int mi,
                                                        int level) {
  const field_time t{y, mo, d, h, mi};
  // Same inputs as the flux, but geometric, because a divergence takes differences between
  // neighbouring points.
  return derive({25,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}, {14, lt, t, level}, {5, lt, t, level}, {6, lt, t, level}},
                 true,
                 "WaterVaporFluxDiv(unit:1e-8g/(cm^2*hPa*s))",
                 false,
                 BY_ELEMENT,
                 [level](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                         const tavrix_data4& g) {
                   return compute_field_qdiv(out, lo, hi, values_of(in[2]), values_of(in[3]),
                                             values_of(in[0]), values_of(in[1]), level, g.lat1, g.dlat,
                                             g.lon1, g.dlon, scale_of(25), g.nx, g.ny);
                 }});
}

bool mGraphicLayerModelBase::compute_gridfield_pv(int lt, int y, int mo, int d, int h, int mi, int level) {
  // Computed once per grid while its values are held.
  const tavrix_data4* pv = model.FindGridField(27, lt, y, mo, d, h, mi, level);
  // Saves work when pv_column asks for every level: a second surface made from the same column
  // finds the values already held.
  if (pv && pv->grid && pv->grid->array) return true;
  // The temperatures of the levels either side: none at the top or bottom.
  const int larger = model.FindNextLevel(2, lt, y, mo, d, h, mi, level);
  const int smaller = model.FindPreviousLevel(2, lt, y, mo, d, h, mi, level);
  // Tests for negative rather than zero, as 0 is a valid level. With temperatures at 700, 850 and
  // 925, level 850 uses 925 and 700, while 700 and 925 themselves have no PV.
  if (larger < 0 || smaller < 0) return false;
  const field_time t{y, mo, d, h, mi};
  return derive({27,
                 lt,
                 t,
                 level,
                 {{2, lt, t, larger}, {2, lt, t, smaller}, {5, lt, t, level}, {6, lt, t, level}},
                 true,
                 "PotentialVorticity(unit:1e-6m^2.s^-1.K.kg^-1))",
                 false,
                 UNIT_STEP,
                 [larger, smaller](double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
                                   const tavrix_data4& g) {
                   return compute_field_isop_pv(out, lo, hi, values_of(in[2]), values_of(in[3]),
                                                values_of(in[0]), values_of(in[1]), larger, smaller, g.lat1,
                                                g.dlat, g.lon1, g.dlon, scale_of(27), g.nx, g.ny);
                 }});
}

// Fills three parallel vectors, one entry per usable level: the level, its PV and its potential
// temperature (second = 20) or other element. The pointers lead into the model's arrays and hold
// only while those stay loaded. On false the vectors may be partly filled and must be dropped.
bool mGraphicLayerModelBase::pv_column(int second, const field_time& t, std::vector<double>& levels,
                                       std::vector<const double*>& pv, std::vector<const double*>& other,
                                       const tavrix_data4** geometry) {
  constexpr int kMaxLevels = 40;
  // The first time of the PV element only supplies the level to start from; the grids themselves
  // are looked up at t.
  const tagUniversalModelElement* e = model.FindModelElement(27, 100);
  if (!e || e->times.empty() || e->times.front().levels.empty()) return false;
  const tavrix_data4* first = nullptr;
  // FindNextLevel gives -1 after the last level. A level of 0 is a real one
  // (a top level under 1 hPa is read as 0): it has no PV, and the column
  // goes on below it.
  for (int level = e->times.front().levels.front();
       level >= 0 && static_cast<int>(levels.size()) < kMaxLevels;
       level = model.FindNextLevel(27, 100, t.year, t.month, t.day, t.hour, t.minute, level)) {
    // Levels without PV are skipped, not treated as failure. With temperatures and PV placeholders
    // at 200, 300, 500, 700 and 850, the column holds 300, 500 and 700.
    if (!compute_gridfield_pv(100, t.year, t.month, t.day, t.hour, t.minute, level)) continue;
    tavrix_data4* b = model.FindGridField(second, 100, t.year, t.month, t.day, t.hour, t.minute, level);
    if (second == 20) {
      // The result is stored into the placeholder that b already points to, so b has its values
      // afterwards. A level where this fails is skipped, unlike a missing height.
      if (!compute_gridfield_theta(100, t.year, t.month, t.day, t.hour, t.minute, level)) continue;
    } else if (!b || !fetch_grid_data(b)) {
      return false;  // a height that cannot be had ends the column
    }
    const tavrix_data4* a = model.FindGridField(27, 100, t.year, t.month, t.day, t.hour, t.minute, level);
    if (!a || !b || !b->grid || !b->grid->array) return false;
    if (!first) first = a;
    // The column is later read point by point with one index for all levels, so every grid must
    // match the first, and b must hold as many values as its size promises.
    if (!same_grid(*first, *a) || !same_grid(*first, *b) || value_count(b) < points_of(*b)) {
      std::fprintf(stderr, "%.128s: the levels of the column lie on different grids.\n", b->desc);
      return false;
    }
    levels.push_back(level);
    pv.push_back(values_of(a));
    other.push_back(values_of(b));
  }
  *geometry = first;
  // False when no level gave PV, so a caller that goes on has at least one level and a valid
  // geometry.
  return first != nullptr;
}

// Derives a surface from a whole column instead of a fixed list of inputs, which is why it does
// not go through derive(). Id 28 gives PV where the potential temperature equals target, id 29 the
// height where PV equals target; second names the matching column field.
bool mGraphicLayerModelBase::stacked(int id, int lt, const field_time& t, int level, int second,
                                     double target, const char* label) {
  std::vector<double> levels;
  std::vector<const double*> pv, other;
  const tavrix_data4* g = nullptr;
  if (!pv_column(second, t, levels, pv, other, &g)) return false;
  owned_values out = allocate_values(points_of(*g));
  if (!out) {
    out_of_memory();
    return false;
  }
  // The PV of the southern hemisphere is negative: its surfaces are sought
  // by their magnitude there, as the target is given.
  std::vector<std::vector<double>> magnitude;
  if (id == 29) {
    try {
      magnitude.resize(pv.size());
      for (std::size_t l = 0; l < pv.size(); ++l) {
        // Works on copies, as the model's PV grids must keep their sign for drawing and for later
        // use. The missing marker is left alone, since a changed sign could turn it into an
        // ordinary value.
        magnitude[l].assign(pv[l], pv[l] + points_of(*g));
        for (double& x : magnitude[l])
          if (x != tavrix_data4::undef) x = std::fabs(x);
        pv[l] = magnitude[l].data();
      }
    } catch (const std::bad_alloc&) {
      out_of_memory();
      return false;
    }
  }
  double lo = DBL_MAX, hi = -DBL_MAX;
  const int n = static_cast<int>(levels.size());
  const int r = id == 28
                    ? compute_field_isentropic_pv(out.get(), &lo, &hi, pv.data(), other.data(), levels.data(),
                                                  n, target, tavrix_data4::undef, g->nx, g->ny)
                    : compute_field_height_pvunit(out.get(), &lo, &hi, pv.data(), other.data(), levels.data(),
                                                  n, target, tavrix_data4::undef, g->nx, g->ny);
  if (r != 0) return false;
  const tavrix_data4 geometry = *g;
  tavrix_data4* stored = store(id, lt, t, level, geometry, std::move(out), points_of(geometry), label, true);
  if (!stored) return false;
  // PV is contoured in whole units, heights in steps of 50: a range of 480 to 730 gives 500 to
  // 700.
  set_contours(*stored, id == 28 ? UNIT_STEP : STEP50, id, level, lo, hi);
  return true;
}

bool mGraphicLayerModelBase::compute_gridfield_ipv(int lt, int y, int mo, int d, int h, int mi, int level) {
  char label[96];
  std::snprintf(label, sizeof label, "%3dKIsentropicPV(unit:1e-6m^2.s^-1.K.kg^-1))", level);
  // The level serves twice, as the placeholder's address and as the target temperature. The local
  // label may be passed on because store() copies the text before this method returns.
  return stacked(28, lt, {y, mo, d, h, mi}, level, 20, level, label);
}

bool mGraphicLayerModelBase::compute_gridfield_height_pvsurface(int lt, int y, int mo, int d, int h, int mi,
                                                                int level) {
  const double target = level * 0.001;
  char label[96];
  std::snprintf(label, sizeof label, "GeopotentialHeight@%.1fPVunit", target);
  return stacked(29, lt, {y, mo, d, h, mi}, level, 1, target, label);
}

namespace {

// Passes the inputs in the order of the recipe, so swapping them there flips the sign of the
// field. The factor is 1 because inputs and result share one unit.
int difference(double* out, double* lo, double* hi, const std::vector<tavrix_data4*>& in,
               const tavrix_data4& g) {
  return compute_field_diff(out, lo, hi, values_of(in[0]), values_of(in[1]), 1, g.nx, g.ny);
}

}  // namespace

bool mGraphicLayerModelBase::compute_gridfield_ttd(int lt, int y, int mo, int d, int h, int mi, int level) {
  const field_time t{y, mo, d, h, mi};
  // Temperature is listed before dew point. With spreads from 1 to 30 the contours run from 4 to
  // 28.
  return derive({32,
                 lt,
                 t,
                 level,
                 {{2, lt, t, level}, {4, lt, t, level}},
                 false,
                 "T_Td(unit:C)",
                 false,
                 STEP4,
                 difference});
}

bool mGraphicLayerModelBase::compute_gridfield_tdiff_850500(int lt, int y, int mo, int d, int h, int mi,
                                                            int level) {
  const field_time t{y, mo, d, h, mi};
  // Both inputs are fixed isobaric grids at the same time; lt and level only locate the
  // placeholder. The label names both levels, so the description is cut at its last underscore and
  // not at a pressure.
  return derive({33,
                 lt,
                 t,
                 level,
                 {{2, 100, t, 850}, {2, 100, t, 500}},
                 false,
                 "TDiff850_500(unit:C)",
                 true,
                 STEP4,
                 difference});
}

bool mGraphicLayerModelBase::compute_gridfield_tdiff_700500(int lt, int y, int mo, int d, int h, int mi,
                                                            int level) {
  const field_time t{y, mo, d, h, mi};
  return derive({34,
                 lt,
                 t,
                 level,
                 {{2, 100, t, 700}, {2, 100, t, 500}},
                 false,
                 "TDiff700_500(unit:C)",
                 true,
                 STEP4,
                 difference});
}

bool mGraphicLayerModelBase::compute_gridfield_variation(int input, int lt, int y, int mo, int d, int h,
                                                         int mi, int level, int hours) {
  static const char* const labels[3] = {"P-Var(unit:hPa)", "H-Var(unit:10gpm)", "T-Var(unit:C)"};
  // Guards the index into labels, and stops a negative span before the cast to unsigned would turn
  // it into a huge one.
  if (input < 0 || input > 2 || hours < 0) return false;
  const field_time now{y, mo, d, h, mi};
  field_time before = now;
  int second = 0;
  // Steps back across day, month and year ends: 3 hours before 01:00 on 2 March is 22:00 on 1
  // March. The model must hold the element at exactly that earlier time, or gathering the inputs
  // fails and no variation is made.
  if (timesub(&before.year, &before.month, &before.day, &before.hour, &before.minute, &second,
              static_cast<unsigned>(hours), TIME_UNIT_HOUR) != 0)
    return false;
  return derive({35 + input,
                 lt,
                 now,
                 level,
                 {{input, lt, now, level}, {input, lt, before, level}},
                 false,
                 labels[input],
                 false,
                 BY_ELEMENT,
                 difference});
}
