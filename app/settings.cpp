#include "app/settings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "data/atomic_file.h"
#include "render/layout_manager.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"

namespace {

float own_offset_x = 0.0f;
float own_offset_y = 0.0f;
float own_scale = 1.0f;
int own_isoline_preview = 0;
bool map_param_ready = false;
tagGraphicMapParam own_map_param;
bool view_restored = false;

tagGraphicMapParam& map_param() {
  if (gSettingsTargets.map) return gSettingsTargets.map->param;
  if (!map_param_ready) {
    own_map_param.init(0);
    map_param_ready = true;
  }
  return own_map_param;
}

// Skips the label word and reads one value; false once the stream failed.
template <typename T>
bool item(std::istream& in, T& value) {
  std::string label;
  in >> label >> value;
  return !in.fail();
}

// Whether the next word is the label; the stream stays where it was.
bool next_label_is(std::istream& in, const char* label) {
  in >> std::ws;
  const std::streampos at = in.tellg();
  std::string word;
  const bool found = (in >> word) && word == label;
  in.clear();
  in.seekg(at);
  return found;
}

// Larger than any screen: a page laid out over it would overflow the pixel
// arithmetic.
constexpr int kMaxPixels = 1 << 16;

bool sane(const layoutManager::rect& r) {
  return r.w >= 0 && r.h >= 0 && r.w <= kMaxPixels && r.h <= kMaxPixels && std::abs(r.x) <= kMaxPixels &&
         std::abs(r.y) <= kMaxPixels;
}

// A page that cannot be drawn (a rectangle of negative size, or one larger
// than any screen) is arranged afresh from the window at the next resize;
// the view choice, flags and texts stay.
void sanitize_layout(layoutManager& l, bool window_refused) {
  if (!window_refused && sane(l.GetWindowRect()) && sane(l.GetTitleRect()) && sane(l.GetCanvasRect()) &&
      sane(l.GetLegendRect()))
    return;
  layoutManager fresh;
  fresh.LayoutView = l.LayoutView;
  fresh.LegendStyle = l.LegendStyle;
  fresh.UseGraphLayerTitle = l.UseGraphLayerTitle;
  fresh.UseMapGrid = l.UseMapGrid;
  fresh.relayout = l.relayout;
  fresh.map = l.map;
  fresh.layers = l.layers;
  fresh.TitleLayerIndex = l.TitleLayerIndex;
  fresh.LegendLayerIndex = l.LegendLayerIndex;
  char text[layoutManager::kTextSize];
  fresh.SetPrimaryTitle(l.GetPrimaryTitle(text));
  fresh.SetSecondaryTitle(l.GetSecondaryTitle(text));
  fresh.SetAbscissaText(l.GetAbscissaText(text));
  fresh.SetOrdinateText(l.GetOrdinateText(text));
  fresh.SetLegendUnit(l.GetLegendUnit(text));
  l = fresh;
}

// The page-layout block: its lines are taken whole and handed to the
// layout's own reader, except that a window rectangle no screen has is
// replaced by an empty one before the layout lays a page out over it.
// False (layout unchanged) when the block ends early or does not parse.
bool read_layout_block(std::istream& in, layoutManager& l) {
  constexpr int kLines = 15, kWindowLine = 4;
  std::string block, line;
  bool window_refused = false;
  for (int k = 0; k < kLines; ++k) {
    if (!std::getline(in, line)) return false;
    if (k == kWindowLine) {
      std::istringstream is(line);
      is.imbue(std::locale::classic());
      std::string key;
      layoutManager::rect r;
      if (is >> key >> r.x >> r.y >> r.w >> r.h && !sane(r)) {
        line = key + " 0 0 0 0";
        window_refused = true;
      }
    }
    block += line;
    block += '\n';
  }
  std::istringstream is(block);
  if (!(is >> l)) return false;
  sanitize_layout(l, window_refused);
  return true;
}

}  // namespace

tagSettingsTargets gSettingsTargets{&own_offset_x, &own_offset_y, &own_scale, &own_isoline_preview, nullptr};

void reset_settings_targets() {
  gSettingsTargets =
      tagSettingsTargets{&own_offset_x, &own_offset_y, &own_scale, &own_isoline_preview, nullptr};
}

bool settings_view_restored() {
  return view_restored;
}

bool load_app_data(const char* path, bool projection_only) {
  if (!path) return false;
  std::ifstream in(path);
  if (!in) return false;
  in.imbue(std::locale::classic());

  if (projection_only) {
    int toolkit = 0;
    if (!item(in, toolkit)) return true;
    render_toolkit = toolkit;
    in >> proj_param;
    return true;
  }

  view_restored = false;
  int toolkit = 0;
  if (!item(in, toolkit)) return true;
  render_toolkit = toolkit;

  tavrixproj_param proj;
  proj.init();
  in >> proj;  // a block that does not parse, or is refused, leaves the defaults in proj
  const bool proj_read = !in.fail();
  // Type 0 is "not chosen": the view keeps the projection it has.
  if (proj_read && proj.ProjectionType != 0 && proj != proj_param) {
    const tavrixproj_param before = proj_param;
    proj_param = proj;
    if (get_proj_handle(0.25f)) {
      if (gSettingsTargets.map) gSettingsTargets.map->OnProjChange();
    } else {
      proj_param = before;
    }
  }
  if (!proj_read) return true;

  float ox = 0, oy = 0, scale = 0;
  if (!item(in, ox) || !item(in, oy) || !item(in, scale)) return true;
  // A view that cannot be drawn (no scale, or a position that is not a
  // number) is fitted afresh instead.
  if (std::isfinite(ox) && std::isfinite(oy) && std::isfinite(scale) && scale > 0.0f) {
    *gSettingsTargets.viewOffsetX = ox;
    *gSettingsTargets.viewOffsetY = oy;
    *gSettingsTargets.viewScale = scale;
    view_restored = true;
  }

  int dynamic = 0;
  if (!item(in, dynamic)) return true;
  mGraphicComponent::apply_dynamic_content = dynamic == 1;

  int theme = 0;
  if (!item(in, theme)) return true;
  if (theme >= 0 && theme <= 2) mGraphicComponent::theme = theme;

  tagGraphicMapParam& mp = map_param();
  const int country = mp.ShowCountry;
  in >> mp;
  if (mp.ShowCountry != country) {
    const int wanted = mp.ShowCountry;
    mp.ShowCountry = country;
    if (gSettingsTargets.map)
      gSettingsTargets.map->SetGeographicRegion(wanted);
    else
      mp.ShowCountry = wanted;
  }
  if (in.fail()) return true;

  // Files written before the page layout was kept have no block here: the
  // next label tells.
  if (next_label_is(in, "LayoutView") && !read_layout_block(in, gMainWindowLayoutMan)) return true;
  gl_man.layout = &gMainWindowLayoutMan;

  int preview = 0;
  if (!item(in, preview)) return true;
  *gSettingsTargets.drawIsolinePreview = preview;

  int titles = 0;
  if (!item(in, titles)) return true;
  gAppPreferences.DrawLayerTitles = titles == 1;

  int period = 0;
  if (!item(in, period)) return true;
  // A zero period would fire the animation timer without pause.
  gAppPreferences.AnimationPeriod = period > 0 ? period : kDefaultAnimationPeriod;

  int interval = 0;
  if (!item(in, interval)) return true;
  gAppPreferences.AnimationInterval = interval >= 0 ? interval : kDefaultAnimationInterval;

  std::string dir;
  if (!(in >> dir)) return true;
  if (dir.size() < sizeof gAppPreferences.dataSourceDirectory)
    std::strcpy(gAppPreferences.dataSourceDirectory, dir.c_str());
  else
    std::strcpy(gAppPreferences.dataSourceDirectory, kDefaultDataSourceDirectory);
  return true;
}

bool save_app_data(const char* path) {
  if (!path) return false;
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "RenderToolkit " << render_toolkit << '\n'
      << proj_param << "ViewOffsetX " << *gSettingsTargets.viewOffsetX << '\n'
      << "ViewOffsetY " << *gSettingsTargets.viewOffsetY << '\n'
      << "ViewScale " << *gSettingsTargets.viewScale << '\n'
      << "ApplyDynamicContent " << int(mGraphicComponent::apply_dynamic_content) << '\n'
      << "Theme " << mGraphicComponent::theme << '\n'
      << map_param() << gMainWindowLayoutMan << "DrawIsolinePreview " << *gSettingsTargets.drawIsolinePreview
      << '\n'
      << "DrawLayerTitles " << int(gAppPreferences.DrawLayerTitles) << '\n'
      << "AnimationPeriod " << gAppPreferences.AnimationPeriod << '\n'
      << "AnimationInterval " << gAppPreferences.AnimationInterval << '\n'
      << gAppPreferences.dataSourceDirectory << '\n';
  const std::string text = out.str();

  mAtomicFile file;
  if (!file.open(path)) return false;
  if (std::fwrite(text.data(), 1, text.size(), file.file()) != text.size()) return false;
  return file.commit();
}
