/*
 * Keeps a list of contoured elements, each entry owning its contour together with the analysis and
 * display settings behind it. New contours come in through add_contour or replace_contour, which
 * have make_contour choose the class for the converter; DrawContour and update_graph_param then
 * pick entries by element mask. Most loops stop at contour_count, which may be smaller than the
 * list: read_contour_block leaves it at 0 until update_graph_param counts the entries. Palette
 * colours come from two static members shared by all contour layers, so an index taken by one
 * layer is passed over by the others until it is released.
 */
#include "layers/mgraphic_layer_contour.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/mcolor.h"

// Where the next search for a free colour starts. It moves past each index handed out and back
// down to a lower one that is released.
int mGraphicLayerContour::_contour_color_index = 0;
uint16_t mGraphicLayerContour::_contour_color_in_use = 0;

namespace {

constexpr int kPaletteSize = 18;     // MCOLOR_ISOLINE
// Indices 16 and 17 are in the palette but have no bit, so they can be handed out again while a
// contour still uses them.
constexpr int kRecordedColors = 16;  // bits of the in-use set

unsigned int palette_color(int index) {
  return index >= 0 && index < kPaletteSize ? MCOLOR_ISOLINE[index] : 0;
}

// The mask bit of an element id that has one (0 when it has none).
int element_bit(int element) {
  switch (element) {
    case 0:
      return 0x01;
    case 1:
      return 0x02;
    case 2:
      return 0x04;
    case 4:
      return 0x08;
    case 8:
      return 0x10;
    case 16:
      return 0x20;
    case 17:
      return 0x40;
    case 30:
      return 0x80;
    default:
      return 0;
  }
}

}  // namespace

// Mask 0x41 draws elements 0 and 17. Elements from 40 up follow any nonzero mask, while an element
// below 40 without a bit, such as 3 or 31, is never selected here.
bool mGraphicLayerContour::draw_mask_selects(int element, int mask) {
  if (element >= 40) return mask != 0;
  return (element_bit(element) & mask & 0xff) != 0;
}

// Differs from the drawing rule in three places: elements from 32 up are always taken over, 31
// goes with any of the eight bits, and 3 shares the bit of element 2.
bool mGraphicLayerContour::update_mask_selects(int element, int mask) {
  if (element >= 32) return true;
  if (element == 31) return (mask & 0xff) != 0;
  const int bit = element == 3 ? 0x04 : element_bit(element);
  return (bit & mask & 0xff) != 0;
}

mGraphicLayerContour::mGraphicLayerContour(std::string p) : mGraphicLayer(std::move(p)) {}

mGraphicLayerContour::~mGraphicLayerContour() {
  // Only counted entries give their index back, but the loop below deletes the contours of all
  // entries.
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i) {
    if (contours[i].param.color_index >= 0) release_contour_color(contours[i].param.color_index);
  }
  for (mContourData& c : contours) delete c.contour;
}

// With the search starting at 2 and bits 0 to 3 set, the answer is 4. A start of 18, left after
// index 17 was handed out, wraps to 0. The scan stops at 16 at the latest unless it started at 17,
// so the result stays inside the palette.
int mGraphicLayerContour::next_contour_color() {
  int i = _contour_color_index;
  if (i >= kPaletteSize || i < 0) i = 0;
  while (i < kRecordedColors && (_contour_color_in_use & (1u << i))) ++i;
  return i;
}

int mGraphicLayerContour::assign_contour_color() {
  const int i = next_contour_color();
  if (i < kRecordedColors) _contour_color_in_use = static_cast<uint16_t>(_contour_color_in_use | (1u << i));
  _contour_color_index = i + 1;
  return i;
}

// Moving the start back makes a freed lower index the next one found. The set keeps one bit for an
// index, not a count of its users, so a single release frees it.
void mGraphicLayerContour::release_contour_color(int index) {
  if (index < 0) return;
  if (index < kRecordedColors)
    _contour_color_in_use = static_cast<uint16_t>(_contour_color_in_use & ~(1u << index));
  if (index < _contour_color_index) _contour_color_index = index;
}

void mGraphicLayerContour::claim_contour_color(int index) {
  if (index >= 0 && index < kRecordedColors)
    _contour_color_in_use = static_cast<uint16_t>(_contour_color_in_use | (1u << index));
}

void mGraphicLayerContour::retake_contour_color(int handed, int restored) {
  // The release must come first: when both indices are equal, the claim then sets the bit again
  // and the colour stays held.
  release_contour_color(handed);
  claim_contour_color(restored);
}

mGraphicContour* mGraphicLayerContour::make_contour(int kind, const tavrix_data4& grid, tag_isoline_layer lines,
                                                    const tagGraphicContourParam& p, CoordinateConverter* conv,
                                                    const isoline_analysis_param& ia) {
  // A map kind decides alone, whatever the converter is. Otherwise the converter's own kind
  // chooses between the T-logP and the preprojected contour. The caller owns the result.
  if (kind == CONVERTER_MAP) return new mGraphicContourMap(grid, std::move(lines), p, conv, &ia);
  if (conv && conv->kind == CONVERTER_TLOGP) return new mGraphicContourTlogp(grid, std::move(lines), p, conv, &ia);
  return new mGraphicContourPreproject(grid, std::move(lines), p, conv, &ia);
}

void mGraphicLayerContour::add_contour(int element, const tavrix_data4& grid, tag_isoline_layer lines,
                                       const obj_analysis_param& oa, const isoline_analysis_param& ia,
                                       CoordinateConverter* conv) {
  // Leaving before assign_contour_color keeps a call without a converter from using up a colour.
  if (!conv) return;
  mContourData e;
  e.element = element;
  e.kind = conv->kind;
  const int index = assign_contour_color();
  // Index and colour are stored together; color() looks the colour up by index unless the index is
  // -1.
  e.param.color_index = index;
  e.param.color = palette_color(index);
  e.param.line_width = 2;
  e.param.dash = 0;
  e.param.shade = ia.shade ? 1 : 0;
  e.param.grid_value = false;
  e.param.color_bar = true;
  e.ia = ia;
  e.oa = oa;
  e.shown = 1;
  e.contour = make_contour(conv->kind, grid, std::move(lines), e.param, conv, ia);
  e.contour->SetLayout(layout);
  contours.push_back(std::move(e));
  // Taken from the list size, so entries that were not counted before become counted as well.
  contour_count = static_cast<int>(contours.size());
}

// Rebuilds the contour of every counted entry of the element while keeping its display settings,
// colour index and shown flag. Nothing is added when the element is absent.
void mGraphicLayerContour::replace_contour(int element, const tavrix_data4& grid, tag_isoline_layer lines,
                                           const obj_analysis_param& oa, const isoline_analysis_param& ia,
                                           CoordinateConverter* conv) {
  if (!conv) return;
  const int n = std::min(contour_count, static_cast<int>(contours.size()));
  // The last match is found beforehand because moving the lines at an earlier one would leave
  // nothing for those after it.
  int last = -1;
  for (int i = 0; i < n; ++i)
    if (contours[i].element == element) last = i;
  for (int i = 0; i < n; ++i) {
    mContourData& e = contours[i];
    if (e.element != element) continue;
    // The last entry of the element takes the lines, any before it a copy.
    mGraphicContour* c = make_contour(e.kind == CONVERTER_MAP ? CONVERTER_MAP : conv->kind, grid,
                                      i == last ? std::move(lines) : lines, e.param, conv, ia);
    c->SetLayout(layout);
    // The old contour goes only after its successor is built and has its layout.
    delete e.contour;
    e.contour = c;
    e.oa = oa;
    e.ia = ia;
  }
}

// Removes the first entry of the element only, and returns the count that remains, also when none
// matched.
int mGraphicLayerContour::RemoveIsoline(int element) {
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (contours[i].element != element) continue;
    // The entry holds a plain pointer and does not free it on destruction, so the contour must be
    // deleted before the erase.
    delete contours[i].contour;
    contours.erase(contours.begin() + static_cast<long>(i));
    --contour_count;
    break;
  }
  return contour_count;
}

// Sets only the flag that DrawContour and color() read; the contour itself is kept as it is.
// Returns the entry's position in the list, or -1 when the element is absent.
int mGraphicLayerContour::ShowIsoline(int element) {
  for (std::size_t i = 0; i < contours.size(); ++i)
    if (contours[i].element == element) {
      contours[i].shown = 1;
      return static_cast<int>(i);
    }
  return -1;
}

int mGraphicLayerContour::HideIsoline(int element) {
  for (std::size_t i = 0; i < contours.size(); ++i)
    if (contours[i].element == element) {
      contours[i].shown = 0;
      return static_cast<int>(i);
    }
  return -1;
}

namespace {
// Finds the first counted entry, so the getters below return null for a block just read, until its
// entries are counted. The pointers lead into the vector: adding or removing an entry can leave
// them dangling.
template <typename L>
mContourData* find_counted(L& layer, int element) {
  for (int i = 0; i < layer.contour_count && i < static_cast<int>(layer.contours.size()); ++i)
    if (layer.contours[i].element == element) return &layer.contours[i];
  return nullptr;
}
}  // namespace

tagGraphicContourParam* mGraphicLayerContour::get_contour_param(int element) {
  mContourData* e = find_counted(*this, element);
  return e ? &e->param : nullptr;
}

isoline_analysis_param* mGraphicLayerContour::get_ia_param(int element) {
  mContourData* e = find_counted(*this, element);
  return e ? &e->ia : nullptr;
}

obj_analysis_param* mGraphicLayerContour::get_oa_param(int element) {
  mContourData* e = find_counted(*this, element);
  return e ? &e->oa : nullptr;
}

mGraphicContour* mGraphicLayerContour::get_contour(int element) {
  mContourData* e = find_counted(*this, element);
  return e ? e->contour : nullptr;
}

// Element -1 means every counted entry. The settings are stored in the entry and passed on to its
// contour, so the two stay equal; the colour set is not touched, whatever index p carries.
void mGraphicLayerContour::set_contour_param(int element, const tagGraphicContourParam& p) {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i) {
    mContourData& e = contours[i];
    if (element != -1 && e.element != element) continue;
    e.param = p;
    if (e.contour) e.contour->set_contour_graph_param(p);
  }
}

void mGraphicLayerContour::set_oa_param(int element, const obj_analysis_param& oa) {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if (element == -1 || contours[i].element == element) contours[i].oa = oa;
}

// Only stores the settings. The lines stay as they were traced until an analysis is run with the
// new values.
void mGraphicLayerContour::set_ia_param(int element, const isoline_analysis_param& ia) {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if (element == -1 || contours[i].element == element) contours[i].ia = ia;
}

void mGraphicLayerContour::IncreContourShadeCount() {
  for (mContourData& e : contours)
    if (e.contour) e.contour->IncreShownShadeCount();
}

void mGraphicLayerContour::DecreContourShadeCount() {
  for (mContourData& e : contours)
    if (e.contour) e.contour->DecreShownShadeCount();
}

void mGraphicLayerContour::DrawContour(int mask, bool always_on) {
  if (mask == 0 || contour_count <= 0) return;
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i) {
    mContourData& e = contours[i];
    // An entry needs a built contour, its shown flag and a matching mask bit; failing one of them
    // skips just that entry.
    if (!e.contour || !e.shown || !draw_mask_selects(e.element, mask)) continue;
    if (always_on)
      e.contour->DrawAlwaysOn();
    else
      e.contour->Draw();
  }
}

// The first shown entry speaks for the whole layer. Index -1 marks a colour chosen freely, which
// is then taken from the entry instead of the palette; 0 means that nothing is shown.
unsigned int mGraphicLayerContour::color() {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i) {
    const mContourData& e = contours[i];
    if (!e.shown) continue;
    return e.param.color_index == -1 ? e.param.color : palette_color(e.param.color_index);
  }
  return 0;
}

void mGraphicLayerContour::SetLayout(layoutManager* l) {
  // Remembered as well as passed on, because add_contour and replace_contour give it to contours
  // made later.
  layout = l;
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if (contours[i].contour) contours[i].contour->SetLayout(l);
}

void mGraphicLayerContour::GenBatchList() {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if (contours[i].contour) contours[i].contour->GenBatchList();
  mGraphicCompositeComponent::GenBatchList();
}

void mGraphicLayerContour::OnProjChange() {
  for (int i = 0; i < contour_count && i < static_cast<int>(contours.size()); ++i)
    if (contours[i].contour) contours[i].contour->OnProjChange();
}

bool mGraphicLayerContour::ComputeIsoline(int, obj_analysis_param, isoline_analysis_param) {
  return false;
}

void mGraphicLayerContour::unset_analysis_params(obj_analysis_param& oa, isoline_analysis_param&) const {
  oa = obj_analysis_param{};
  oa.algorithm = 3;
}

void mGraphicLayerContour::unset_analysis_params_of_kind(const obj_analysis_param* kind_oa,
                                                         const isoline_analysis_param* kind_ia,
                                                         obj_analysis_param& oa, isoline_analysis_param& ia) const {
  // Named with its class so that the call is not virtual: an override that uses this helper would
  // otherwise call itself without end.
  mGraphicLayerContour::unset_analysis_params(oa, ia);
  if (kind_oa) oa = *kind_oa;
  // Only the interval is taken over; the other line settings stay as the caller set them.
  if (kind_ia) ia.value_interval = kind_ia->value_interval;
}

int mGraphicLayerContour::update_graph_param(mGraphicLayerContour* source, int mask) {
  if (!source) return 0;
  // Entries read from a session block are not counted yet. When the layer is its own source, this
  // also makes them visible to the loops bounded by contour_count.
  source->contour_count = static_cast<int>(source->contours.size());
  if (source->contours.empty()) {
    for (int id = 0; id <= 30; ++id) {
      // A mask of 0x04 asks for elements 2 and 3, which share that bit.
      if (!update_mask_selects(id, mask)) continue;
      isoline_analysis_param ia{};
      ia.is_set = false;
      ia.use_triplet = true;
      ia.shade = false;
      ia.spline_lines = true;
      ia.spline_shades = true;
      ia.smooth_method = SMOOTH_NONE;
      obj_analysis_param oa;
      unset_analysis_params(oa, ia);
      ComputeIsoline(id, oa, ia);
    }
  }
  // The size is read again at every step: a layer that is its own source
  // visits the entries its own calls add.
  for (std::size_t i = 0; i < source->contours.size(); ++i) {
    const int element = source->contours[i].element;
    // Copies, not references: when the layer is its own source, ComputeIsoline may grow this same
    // vector and move its entries.
    const obj_analysis_param oa = source->contours[i].oa;
    const isoline_analysis_param ia = source->contours[i].ia;
    if (!(element > 31 || update_mask_selects(element, mask))) continue;
    const bool ok = ComputeIsoline(element, oa, ia);
    // A layer that is its own source already has its display settings, and without a counted entry
    // there is nothing to hand settings to.
    if ((!ok && contour_count == 0) || this == source || contour_count <= 0) continue;
    // A newly made contour is expected at the end of the counted entries, where add_contour puts
    // it.
    mContourData& last = contours[contour_count - 1];
    // When the element was not made again, the last entry is another
    // element's (a chart's one entry, which no analysis makes, is its own).
    if (!ok && last.element != element) continue;
    mContourData& from = source->contours[i];
    // Display settings go to the new contour, and its own index and colour go back to the source.
    // With 3 handed out here and 0 in the source, the new contour ends with 0 and the source with
    // 3, so each index keeps one holder.
    const int old_index = last.param.color_index;
    const unsigned int old_color = last.param.color;
    const int old_shade = last.param.shade;
    last.param = from.param;
    // The source gives back, when deleted, the index this contour was handed.
    from.param.color_index = old_index;
    from.param.color = old_color;
    if (last.contour) {
      last.contour->set_contour_graph_param(last.param);
      // Batches are made again here only when shading was switched by the settings taken over.
      if (last.param.shade != old_shade) last.contour->GenBatchList();
    }
  }
  return source->contour_count;
}

std::ostream& operator<<(std::ostream& os, const mGraphicLayerContour& layer) {
  // Writes the list size, not contour_count, so that the number matches the entries that follow
  // and the reader stops at the right place.
  os << "ContourCount " << layer.contours.size() << '\n';
  for (const mContourData& e : layer.contours) {
    os << e.element << ' ' << e.kind << ' ' << e.shown << '\n';
    os << e.oa << '\n';
    os << e.ia << '\n';
    os << e.param << '\n';
  }
  return os;
}

bool mGraphicLayerContour::read_contour_block(std::istream& is) {
  std::string word;
  long n = 0;
  if (!(is >> word) || word != "ContourCount" || !(is >> n) || n < 0 || n > kMaxBlockContours) return false;
  // Entries gather in a separate list, so a block that breaks off halfway leaves the layer's own
  // contours as they were.
  std::vector<mContourData> read;
  for (long i = 0; i < n; ++i) {
    mContourData e;
    if (!(is >> e.element >> e.kind >> e.shown)) return false;
    e.oa = obj_analysis_param{};
    e.ia = isoline_analysis_param{};
    // An explicit level list is written without the interval, whose sign
    // chooses the shading direction; start it positive so that the list
    // comes back shaded from low to high, the way every default interval
    // shades it, instead of turned over by a zero.
    e.ia.value_interval = 1;
    if (!(is >> e.oa) || !(is >> e.ia) || !(is >> e.param)) return false;
    e.contour = nullptr;
    read.push_back(std::move(e));
  }
  // Reached only after the whole block has read; the old contours must be freed before the
  // assignment drops the entries that point to them.
  for (mContourData& c : contours) delete c.contour;
  contours = std::move(read);
  // No contour is built yet: the reader's update_graph_param counts them.
  contour_count = 0;
  return true;
}
