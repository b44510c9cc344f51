/*
 * Keeps the geometry, texts and layer references of a page and draws its title, legend and
 * captions from them. A window size yields the title, canvas and legend rectangles; the draw
 * methods place text by these and look layers up through packed indices, resolved anew at every
 * draw. Removing layers takes two steps, queueing and then committing, and the indices are
 * renumbered between. The stream operators save and restore the whole state as lines in a fixed
 * order.
 */
#include "render/layout_manager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <locale>
#include <ostream>
#include <cstdint>
#include <string>

#include "render/layout_layer_source.h"
#include "render/mgraphic_map.h"
#include "render/mgraphic_text.h"

layoutManager gMainWindowLayoutMan;

namespace {

// Sub numbers must stay below this, or they would spill into the layer part. With a 32-bit int,
// layers up to 32767 fit: 32767 * 65536 + 65535 is the largest int.
constexpr int kPackedSub = 65536;
// Part of the saved format: with another word here, blocks already written would load this one as
// a real text.
constexpr const char* kEmptyText = "nullstring";

}  // namespace

layoutManager::layoutManager() = default;

size_t layoutManager::gbk_cut_length(const char* text, size_t limit) {
  size_t i = 0;
  while (text[i] != '\0') {
    // A lead byte 0x81..0xFE and the byte after it make one character.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte right before the terminator counts as one byte, so the scan can't step over the
    // end. With limit 127, 126 ASCII bytes and then a double-byte character stop at 126, as 126 +
    // 2 exceeds the limit.
    const size_t len = (c >= 0x81 && c <= 0xFE && text[i + 1] != '\0') ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return i;
}

void layoutManager::set_text(char* field, const char* text) {
  if (text == nullptr) return;
  const size_t n = gbk_cut_length(text, kTextSize - 1);
  // The field must hold kTextSize bytes; the cut at kTextSize - 1 leaves room for the terminator.
  // memmove allows a text that lies within the field itself.
  std::memmove(field, text, n);
  field[n] = '\0';
}

char* layoutManager::get_text(const char* field, char* buffer) {
  if (buffer == nullptr) buffer = static_cast<char*>(std::malloc(kTextSize));
  if (buffer != nullptr) std::snprintf(buffer, kTextSize, "%s", field);
  return buffer;
}

void layoutManager::SetPrimaryTitle(const char* t) {
  set_text(primary_title, t);
}
void layoutManager::SetSecondaryTitle(const char* t) {
  set_text(secondary_title, t);
}
void layoutManager::SetAbscissaText(const char* t) {
  set_text(abscissa_text, t);
}
void layoutManager::SetOrdinateText(const char* t) {
  set_text(ordinate_text, t);
}
void layoutManager::SetLegendUnit(const char* t) {
  set_text(legend_unit, t);
}
char* layoutManager::GetPrimaryTitle(char* b) const {
  return get_text(primary_title, b);
}
char* layoutManager::GetSecondaryTitle(char* b) const {
  return get_text(secondary_title, b);
}
char* layoutManager::GetAbscissaText(char* b) const {
  return get_text(abscissa_text, b);
}
char* layoutManager::GetOrdinateText(char* b) const {
  return get_text(ordinate_text, b);
}
char* layoutManager::GetLegendUnit(char* b) const {
  return get_text(legend_unit, b);
}

void layoutManager::layout_page() {
  // Fractions of the window in 64 bits: 16 * w overflows an int for any
  // window wider than about 134 million pixels (a corrupt settings file).
  const int64_t w = window_rect.w, h = window_rect.h;
  // Multiplies before dividing, so the fraction is rounded only once. A window of 1000 x 800 gives
  // the title {50, 0, 800, 100}, the canvas {50, 120, 800, 640} and the legend {900, 120, 20,
  // 640}.
  auto part = [](int64_t v, int n) { return static_cast<int>(v * n / 20); };
  title_rect = {part(w, 1), 0, part(w, 16), part(h, 3) - 20};
  SetCanvasRect(part(w, 1), part(h, 3), part(w, 16), part(h, 16));
  legend_rect = {part(w, 18), part(h, 3), 20, part(h, 16)};
}

void layoutManager::SetWindowRect(int x, int y, int w, int h) {
  if (w == 0 || h == 0) return;
  // Sizes of zero are turned away above, so a stored size of zero means that none has been set
  // yet.
  const bool first = window_rect.w == 0 && window_rect.h == 0;
  window_rect = {x, y, w, h};
  if (first || relayout) layout_page();
}

void layoutManager::SetCanvasRect(int x, int y, int w, int h) {
  canvas_rect = {x, y, w, h};
  canvas.SetCanvasSize(x, y, w, h);
}

layoutManager::rect layoutManager::GetActualCanvasRect() const {
  return LayoutView != 0 ? canvas_rect : window_rect;
}

layoutManager::rect layoutManager::GetActualLegendRect() const {
  if (LayoutView != 0) return legend_rect;
  const rect& w = window_rect;
  return {w.x + 10, w.y + w.h - 10, 4 * w.w / 5, 10};
}

// On success the position counts within the returned list, not the packed index. 196610 is 3 *
// 65536 + 2, so it gives the sub-layers of layer 3 and position 1. Negative values must be refused
// before the split, because C++ division rounds toward zero and -1 / 65536 would name layer 0.
bool layoutManager::resolve(int packed, layout_layer_source** list, int* position) const {
  if (packed < 0 || layers == nullptr) return false;
  const int layer = packed / kPackedSub, sub = packed % kPackedSub;
  if (layer >= layers->layer_count()) return false;
  if (sub == 0) {
    *list = layers;
    *position = layer;
    return true;
  }
  layout_layer_source* subs = layers->sub_layers(layer);
  if (subs == nullptr || sub - 1 >= subs->layer_count()) return false;
  *list = subs;
  *position = sub - 1;
  return true;
}

bool layoutManager::resolve_shown(int packed, layout_layer_source** list, int* position) const {
  if (!resolve(packed, list, position) || !(*list)->layer_visible(*position)) return false;
  // A sub-layer is drawn only while its model layer is shown as well.
  return packed % kPackedSub == 0 || layers->layer_visible(packed / kPackedSub);
}

// The index and the flag are stored even when the list doesn't hold the layer. The name copied
// into the primary title is a snapshot, while DrawTitle asks the layer for its current name as
// long as the flag is on.
void layoutManager::SetTitleGraphicsLayerIndex(int layer, int sub) {
  TitleLayerIndex = layer * kPackedSub + sub;
  UseGraphLayerTitle = TitleLayerIndex >= 0;
  if (TitleLayerIndex < 0) return;
  layout_layer_source* list = nullptr;
  int position = 0;
  if (layers != nullptr && layers->layer_count() > 0 && resolve(TitleLayerIndex, &list, &position))
    set_text(primary_title, list->layer_name(position).c_str());
}

void layoutManager::SetTitleGraphicsLayerIndex(int packed) {
  TitleLayerIndex = packed;
  UseGraphLayerTitle = packed >= 0;
  if (packed >= 0) SetTitleGraphicsLayerIndex(packed / kPackedSub, packed % kPackedSub);
}

// Queued entries hold positions from before any removal, so each is compared with the original
// layer and sub, and the shifts are subtracted at the end. With (1, 0) and (3, 1) queued, index
// (3, 2) becomes (2, 1). Removing a layer also drops the indices of its sub-layers, giving -1.
// Every entry counts, so a removal must be queued just once.
int layoutManager::renumber(int packed) const {
  if (packed < 0) return packed;
  int layer = packed / kPackedSub, sub = packed % kPackedSub;
  int layers_below = 0, subs_below = 0;
  for (int e : pending) {
    const int l = e / kPackedSub, s = e % kPackedSub;
    if (l == layer && (s == sub || s == 0)) return -1;
    if (s == 0 && l < layer) ++layers_below;
    if (l == layer && s > 0 && s < sub) ++subs_below;
  }
  layer -= layers_below;
  sub -= subs_below;
  return layer * kPackedSub + sub;
}

// Packed indices kept elsewhere must be passed through here before the commit, which empties the
// queue this reads.
void layoutManager::UpdateGraphLayerIndex(int& index) const {
  index = renumber(index);
}

void layoutManager::RemoveGraphicsLayer(int layer, int sub, bool commit) {
  if (!commit) {
    // A position or sub-layer below 0 names nothing that could be removed.
    if (layer >= 0 && sub >= 0 && sub < kPackedSub) pending.push_back(layer * kPackedSub + sub);
    return;
  }
  // Both indices are renumbered before the queue is cleared, since renumber reads it. The layer
  // and sub arguments play no part in a commit.
  TitleLayerIndex = renumber(TitleLayerIndex);
  LegendLayerIndex = renumber(LegendLayerIndex);
  pending.clear();
}

void layoutManager::draw_text(const char* text, int x, int y, unsigned size, int alignment) const {
  mGraphicText t(mGraphicText::kWindowPixelCode, static_cast<float>(x), static_cast<float>(y), text,
                 0xFF000000, size, static_cast<GRAPHICS_TEXT_ALIGNMENT>(alignment));
  t.Draw();
}

void layoutManager::DrawTitle() {
  const rect& r = title_rect;
  if (UseGraphLayerTitle) {
    layout_layer_source* list = nullptr;
    int position = 0;
    // A hidden or vanished layer leaves the title area blank; the page's own titles don't step in.
    if (!resolve_shown(TitleLayerIndex, &list, &position)) return;
    draw_text(list->layer_name(position).c_str(), r.x + r.w / 2, r.y + 3 * r.h / 4, 32,
              GRAPHICS_TEXT_ALIGN_CENTER);
    return;
  }
  const bool primary = primary_title[0] != '\0', secondary = secondary_title[0] != '\0';
  // The two titles share the area. With a title rectangle of {50, 0, 800, 100}, the primary is
  // placed at y 100 alone but at 50 above a secondary, which itself goes to 100, or to 50 when
  // alone.
  if (primary) draw_text(primary_title, r.x + r.w / 2, secondary ? r.y + r.h / 2 : r.y + r.h, 32, 1);
  if (secondary) draw_text(secondary_title, r.x + r.w / 2, primary ? r.y + r.h : r.y + r.h / 2, 16, 1);
}

void layoutManager::DrawLegend() {
  layout_layer_source* list = nullptr;
  int position = 0;
  if (!resolve_shown(LegendLayerIndex, &list, &position)) return;
  const int count = list->contour_count(position);
  for (int k = 0; k < count; ++k) {
    // Only the first contour that is both shown and shaded gets a colour bar; the return below
    // ends the search.
    if (!list->contour_shown(position, k) || !list->contour_shaded(position, k)) continue;
    if (legend_unit[0] != '\0') {
      // A unit has at most 127 bytes; "Legend()" adds 8 and the terminator 1, so 136 of the 144
      // bytes are used.
      char heading[kTextSize + 16];
      // "图例" in GBK.
      std::snprintf(heading, sizeof heading,
                    mGraphicComponent::use_chinese_charset ? "\xCD\xBC\xC0\xFD(%s)" : "Legend(%s)",
                    legend_unit);
      draw_text(heading, legend_rect.x, legend_rect.y - 10, 16, GRAPHICS_TEXT_ALIGN_LEFT);
    }
    list->draw_contour_colorbar(position, k, LegendStyle);
    return;
  }
}

void layoutManager::DrawAbscissa() {
  const rect& r = canvas_rect;
  // This one call passes the corners of the whole canvas, which is why DrawOrdinate draws nothing
  // while the grid is on.
  if (UseMapGrid) {
    if (map != nullptr)
      map->DrawLonLatTicks(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w),
                           static_cast<float>(r.y + r.h));
    return;
  }
  if (abscissa_text[0] != '\0')
    draw_text(abscissa_text, r.x + r.w / 2, r.y + r.h, 16, GRAPHICS_TEXT_ALIGN_CENTER);
}

void layoutManager::DrawOrdinate() {
  if (UseMapGrid || ordinate_text[0] == '\0') return;
  const rect& r = canvas_rect;
  draw_text(ordinate_text, r.x, r.y + r.h / 2, 16, GRAPHICS_TEXT_ALIGN_CENTER);
}

namespace {

// A text line of the block: one line always, so a line break in a text
// cannot move the fields after it.
void write_text(std::ostream& os, const char* text) {
  // An empty text still needs a visible word, and every text must fill exactly one line, because
  // the reader takes the five texts by line count.
  if (text[0] == '\0') {
    os << kEmptyText << '\n';
    return;
  }
  std::string s(text);
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  os << s << '\n';
}

void write_rect(std::ostream& os, const char* key, const layoutManager::rect& r) {
  os << key << ' ' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '\n';
}

// The key is read and dropped without being compared, here and in read_value. The order of the
// lines alone decides which field a number goes to, so the writer and the reader must change
// together.
bool read_rect(std::istream& is, layoutManager::rect* r) {
  std::string key;
  return static_cast<bool>(is >> key >> r->x >> r->y >> r->w >> r->h);
}

template <typename T>
bool read_value(std::istream& is, T* v) {
  std::string key;
  return static_cast<bool>(is >> key >> *v);
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const layoutManager& l) {
  // A user locale could group digits, writing 196610 as 196,610, which would not read back as one
  // number. The stream's own locale is put back before returning.
  const std::locale saved = os.imbue(std::locale::classic());
  os << "LayoutView " << l.LayoutView << '\n';
  os << "LegendStyle " << l.LegendStyle << '\n';
  os << "UseGraphLayerTitle " << (l.UseGraphLayerTitle ? 1 : 0) << '\n';
  os << "UseMapGrid " << (l.UseMapGrid ? 1 : 0) << '\n';
  write_rect(os, "WindowRect", l.window_rect);
  write_rect(os, "TitleRect", l.title_rect);
  write_rect(os, "CanvasRect", l.canvas_rect);
  write_rect(os, "LegendRect", l.legend_rect);
  os << "TitleLayerIndex " << l.TitleLayerIndex << '\n';
  os << "LegendLayerIndex " << l.LegendLayerIndex << '\n';
  write_text(os, l.primary_title);
  write_text(os, l.secondary_title);
  write_text(os, l.abscissa_text);
  write_text(os, l.ordinate_text);
  write_text(os, l.legend_unit);
  os.imbue(saved);
  return os;
}

std::istream& operator>>(std::istream& is, layoutManager& l) {
  const std::locale saved = is.imbue(std::locale::classic());
  // Everything is read into locals first, so that a block failing halfway can't leave the layout
  // half changed.
  int view = 0, style = 0, layer_title = 0, map_grid = 0, title_index = 0, legend_index = 0;
  layoutManager::rect window, title, canvas, legend;
  std::string texts[5];
  bool ok = read_value(is, &view) && read_value(is, &style) && read_value(is, &layer_title) &&
            read_value(is, &map_grid) && read_rect(is, &window) && read_rect(is, &title) &&
            read_rect(is, &canvas) && read_rect(is, &legend) && read_value(is, &title_index) &&
            read_value(is, &legend_index);
  // The rest of the last number's line, so the texts start on their own.
  if (ok) is.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  for (int k = 0; ok && k < 5; ++k) {
    ok = static_cast<bool>(std::getline(is, texts[k]));
    // Lines ending in CR LF keep their CR after getline; it has to go before the comparison, or
    // "nullstring" would not be recognised.
    if (!texts[k].empty() && texts[k].back() == '\r') texts[k].pop_back();
    if (texts[k] == kEmptyText) texts[k].clear();
  }
  is.imbue(saved);
  if (!ok) {
    is.setstate(std::ios::failbit);
    return is;
  }
  l.LayoutView = view;
  l.LegendStyle = style;
  l.UseGraphLayerTitle = layer_title == 1;
  l.UseMapGrid = map_grid == 1;
  // Must come before the other rectangles: it may lay the page out and overwrite all three, and
  // the calls after it then restore the saved ones. A saved size of zero keeps the present window.
  l.SetWindowRect(window.x, window.y, window.w, window.h);
  l.SetTitleRect(title.x, title.y, title.w, title.h);
  l.SetCanvasRect(canvas.x, canvas.y, canvas.w, canvas.h);
  l.SetLegendRect(legend.x, legend.y, legend.w, legend.h);
  // Assigned directly, because SetTitleGraphicsLayerIndex would also change the title flag and
  // could replace the primary title.
  l.TitleLayerIndex = title_index;
  l.LegendLayerIndex = legend_index;
  // set_text applies the usual cut, so an overlong line in the block can't overrun a field.
  layoutManager::set_text(l.primary_title, texts[0].c_str());
  layoutManager::set_text(l.secondary_title, texts[1].c_str());
  layoutManager::set_text(l.abscissa_text, texts[2].c_str());
  layoutManager::set_text(l.ordinate_text, texts[3].c_str());
  layoutManager::set_text(l.legend_unit, texts[4].c_str());
  return is;
}
