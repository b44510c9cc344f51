#include "app/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/update_settings.h"
#include "data/atomic_file.h"
#include "data/data_file.h"
#include "data/dir_list.h"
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
// Where the view's settings go: the private storage above until the GL view
// points them at its views (set_settings_targets), and again once it goes.
tagSettingsTargets targets{&own_offset_x, &own_offset_y, &own_scale, &own_isoline_preview, nullptr};

tagGraphicMapParam& map_param() {
  if (targets.map) return targets.map->param;
  if (!map_param_ready) {
    own_map_param.init(0);
    map_param_ready = true;
  }
  return own_map_param;
}

// The file as this program writes it is about a kilobyte; one much larger
// is not a settings file, and its tokens would grow without end.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;
// Longer than any label or value the file holds: the rest of a longer word
// is read as the value, which then does not parse.
constexpr int kMaxWord = 64;

// The settings file read whole into `text`; false (with a line on standard
// error unless it is simply missing) when it cannot be used.
bool read_settings_file(const char* path, std::string& text) {
  FILE* f = open_data_file(path, "rb");
  if (!f) {
    if (errno != ENOENT)
      std::fprintf(stderr, "Settings file %s is not read: %s.\n", path, data_file_error(errno));
    return false;
  }
  text.assign(static_cast<size_t>(kMaxFileBytes) + 1, '\0');
  const size_t n = std::fread(text.data(), 1, text.size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || n > static_cast<size_t>(kMaxFileBytes)) {
    std::fprintf(stderr, "Settings file %s is not read: %s.\n", path,
                 failed ? "read error" : "larger than a settings file");
    return false;
  }
  text.resize(n);
  return true;
}

// One line for a value the program cannot run with; `used` says what it
// runs with instead.
void refuse(const char* path, const char* label, const std::string& value, const std::string& used) {
  std::fprintf(stderr, "Settings file %s: %s %s is out of range; %s.\n", path, label, value.c_str(),
               used.c_str());
}

std::string text_of(double v) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << v;
  return os.str();
}

// Skips the label word and reads one value; false once the stream failed.
template <typename T>
bool item(std::istream& in, T& value) {
  std::string label;
  in >> std::setw(kMaxWord) >> label >> value;
  return !in.fail();
}

// Whether the next word is the label; the stream stays where it was.
bool next_label_is(std::istream& in, const char* label) {
  in >> std::ws;
  const std::streampos at = in.tellg();
  std::string word;
  const bool found = (in >> std::setw(kMaxWord) >> word) && word == label;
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
// the view choice, flags and texts stay. A view choice or legend style
// that is none of the program's takes its default.
void sanitize_layout(const char* path, layoutManager& l, bool window_refused) {
  const layoutManager defaults;
  if (l.LayoutView != 0 && l.LayoutView != 1) {
    refuse(path, "LayoutView", std::to_string(l.LayoutView), "the browse view is used");
    l.LayoutView = defaults.LayoutView;
  }
  if (l.LegendStyle < 0 || l.LegendStyle > 4) {
    refuse(path, "LegendStyle", std::to_string(l.LegendStyle),
           "style " + std::to_string(defaults.LegendStyle) + " is used");
    l.LegendStyle = defaults.LegendStyle;
  }
  if (!window_refused && sane(l.GetWindowRect()) && sane(l.GetTitleRect()) && sane(l.GetCanvasRect()) &&
      sane(l.GetLegendRect()))
    return;
  std::fprintf(
      stderr,
      "Settings file %s: the page layout's rectangles are out of range; the page is laid out afresh.\n",
      path);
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
bool read_layout_block(const char* path, std::istream& in, layoutManager& l) {
  constexpr int kLines = 15, kKeyedLines = 10, kWindowLine = 4;
  std::string block, line;
  bool window_refused = false;
  for (int k = 0; k < kLines; ++k) {
    if (!std::getline(in, line)) return false;
    // The keyed lines are read by their words, so a blank line among them
    // (an editor's) is none of them; the texts are whole lines, empty ones
    // too.
    if (k < kKeyedLines && line.find_first_not_of(" \t\r\v\f") == std::string::npos) {
      --k;
      continue;
    }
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
  sanitize_layout(path, l, window_refused);
  return true;
}

// The optional lines of the web addresses. Written after the data-source
// directory, where an older reader stops; taken wherever they stand, so a
// damaged line earlier in the file does not cost them.
constexpr const char* kSchemeLabel = "UpdateServerScheme";
constexpr const char* kHostLabel = "UpdateServerHost";
constexpr const char* kPortLabel = "UpdateServerPort";
constexpr const char* kDownloadsLabel = "DownloadsAddress";
constexpr const char* kHomePageLabel = "HomePageAddress";
constexpr const char* kWebLabels[] = {kSchemeLabel, kHostLabel, kPortLabel, kDownloadsLabel, kHomePageLabel};

void refuse_web_value(const char* path, const char* label, const std::string& value, const char* kept) {
  const std::string shown = value.size() > 64 ? value.substr(0, 64) + "..." : value;
  std::fprintf(stderr, "Settings file %s: %s %s is not accepted; %s.\n", path, label, shown.c_str(), kept);
}

void apply_web_line(const char* path, const std::string& label, const std::string& value) {
  tagUpdateCheckSettings& s = gUpdateCheckSettings;
  // Every value is one word of at most an address's length.
  const bool fits = value.size() <= static_cast<size_t>(kMaxAddressLength) &&
                    value.find_first_of(" \t") == std::string::npos;
  const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
  if (label == kSchemeLabel) {
    if (value.empty())
      s.scheme = QStringLiteral("https");
    else if (fits && valid_update_scheme(text))
      s.scheme = text.toLower();
    else
      refuse_web_value(path, kSchemeLabel, value, "only http and https are taken, the scheme is kept");
  } else if (label == kHostLabel) {
    if (value.empty())
      s.host.clear();
    else if (fits && valid_update_host(text))
      s.host = text;
    else
      refuse_web_value(path, kHostLabel, value, "the update server is kept");
  } else if (label == kPortLabel) {
    char* end = nullptr;
    errno = 0;
    const long port = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
    if (value.empty())
      s.port = -1;
    else if (fits && errno == 0 && end && *end == '\0' && valid_update_port(port))
      s.port = static_cast<int>(port);
    else
      refuse_web_value(path, kPortLabel, value, "ports run from 1 to 65535, the port is kept");
  } else if (label == kDownloadsLabel || label == kHomePageLabel) {
    QString& address = label == kDownloadsLabel ? s.downloads : s.homepage;
    if (value.empty())
      address.clear();
    else if (fits && valid_web_address(text))
      address = text;
    else
      refuse_web_value(path, label.c_str(), value,
                       "only http and https addresses are taken, the address is kept");
  }
}

void read_web_lines(const char* path, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    const size_t label_end = line.find_first_of(" \t\r", start);
    const std::string label =
        line.substr(start, label_end == std::string::npos ? std::string::npos : label_end - start);
    if (std::none_of(std::begin(kWebLabels), std::end(kWebLabels),
                     [&](const char* known) { return label == known; }))
      continue;
    std::string value;
    if (label_end != std::string::npos) {
      const size_t v0 = line.find_first_not_of(" \t\r", label_end);
      const size_t v1 = line.find_last_not_of(" \t\r");
      if (v0 != std::string::npos) value = line.substr(v0, v1 - v0 + 1);
    }
    apply_web_line(path, label, value);
  }
}

void write_web_lines(std::ostream& out) {
  const tagUpdateCheckSettings& s = gUpdateCheckSettings;
  out << kSchemeLabel << ' ' << s.scheme.toStdString() << '\n'
      << kHostLabel << ' ' << s.host.toStdString() << '\n'
      << kPortLabel << ' ';
  if (s.port > 0) out << s.port;
  out << '\n'
      << kDownloadsLabel << ' ' << s.downloads.toStdString() << '\n'
      << kHomePageLabel << ' ' << s.homepage.toStdString() << '\n';
}

}  // namespace

void set_settings_targets(const tagSettingsTargets& t) {
  targets = t;
}

const tagSettingsTargets& settings_targets() {
  return targets;
}

void reset_settings_targets() {
  targets = tagSettingsTargets{&own_offset_x, &own_offset_y, &own_scale, &own_isoline_preview, nullptr};
}

bool settings_view_restored() {
  return view_restored;
}

std::string settings_file_path() {
  char home[kAppPathSize];
  if (!getAppDataDirectory(home)) return {};
  return std::string(home) + "tvconfig.ini";
}

bool load_web_settings(const char* path) {
  if (!path) return false;
  std::string text;
  if (!read_settings_file(path, text)) return false;
  read_web_lines(path, text);
  return true;
}

namespace {

// The items of the full read in file order, each after its label; reading
// stops at the first that is missing or does not parse.
void read_app_items(const char* path, const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  view_restored = false;
  int toolkit = 0;
  if (!item(in, toolkit)) return;
  render_toolkit = toolkit;

  // The stored type, to tell a refused block from one that chose none.
  int stored_type = 0;
  if (const std::streampos at = in.tellg(); at >= 0) {  // -1 at the end of the file
    std::istringstream peek(text.substr(static_cast<size_t>(at)));
    std::string label;
    peek >> std::setw(kMaxWord) >> label >> stored_type;
  }
  tavrixproj_param proj;
  proj.init();
  in >> proj;  // a block that does not parse, or is refused, leaves the defaults in proj
  const bool proj_read = !in.fail();
  if (proj_read && stored_type != 0 && proj.ProjectionType == 0)
    std::fprintf(
        stderr,
        "Settings file %s: the projection (type %d) is out of range; the region's projection is used.\n",
        path, stored_type);
  // Type 0 is "not chosen": the view keeps the projection it has.
  if (proj_read && proj.ProjectionType != 0 && proj != proj_param) {
    const tavrixproj_param before = proj_param;
    proj_param = proj;
    if (get_proj_handle(0.25f)) {
      if (targets.map) targets.map->OnProjChange();
    } else {
      proj_param = before;
    }
  }
  if (!proj_read) return;

  float ox = 0, oy = 0, scale = 0;
  if (!item(in, ox) || !item(in, oy) || !item(in, scale)) return;
  // A view that cannot be drawn (no scale, or a position that is not a
  // number) is fitted afresh instead.
  if (std::isfinite(ox) && std::isfinite(oy) && std::isfinite(scale) && scale > 0.0f) {
    *targets.viewOffsetX = ox;
    *targets.viewOffsetY = oy;
    *targets.viewScale = scale;
    view_restored = true;
  } else if (std::isfinite(ox) && std::isfinite(oy) && scale == 0.0f) {
    // A scale of 0 is a view not saved yet (a settings file written by hand
    // asks for the fitted view so): fitted without a word.
  } else {
    const char* label = "ViewScale";
    float value = scale;
    if (!std::isfinite(ox)) {
      label = "ViewOffsetX";
      value = ox;
    } else if (!std::isfinite(oy)) {
      label = "ViewOffsetY";
      value = oy;
    }
    refuse(path, label, text_of(value), "the view is fitted afresh");
  }

  int dynamic = 0;
  if (!item(in, dynamic)) return;
  mGraphicComponent::apply_dynamic_content = dynamic == 1;

  int theme = 0;
  if (!item(in, theme)) return;
  if (theme >= 0 && theme <= 2)
    mGraphicComponent::theme = theme;
  else
    refuse(path, "Theme", std::to_string(theme),
           "theme " + std::to_string(mGraphicComponent::theme) + " is kept");

  tagGraphicMapParam& mp = map_param();
  const int country = mp.ShowCountry;
  in >> mp;
  // Region codes are ISO 3166-1 numbers of three digits.
  if (mp.ShowCountry < 0 || mp.ShowCountry > 999) {
    refuse(path, "ShowCountry", std::to_string(mp.ShowCountry),
           "region " + std::to_string(country) + " is kept");
    mp.ShowCountry = country;
  }
  if (mp.ShowCountry != country) {
    const int wanted = mp.ShowCountry;
    mp.ShowCountry = country;
    if (targets.map)
      targets.map->SetGeographicRegion(wanted);
    else
      mp.ShowCountry = wanted;
  }
  if (in.fail()) return;

  // Files written before the page layout was kept have no block here: the
  // next label tells.
  if (next_label_is(in, "LayoutView") && !read_layout_block(path, in, gMainWindowLayoutMan)) return;
  gl_man.layout = &gMainWindowLayoutMan;

  int preview = 0;
  if (!item(in, preview)) return;
  *targets.drawIsolinePreview = preview;

  int titles = 0;
  if (!item(in, titles)) return;
  gAppPreferences.DrawLayerTitles = titles == 1;

  // The animation timer counts milliseconds in an int; time steps are added
  // to times in seconds.
  int period = 0;
  if (!item(in, period)) return;
  if (period > 0 && period <= INT_MAX / 1000) {
    gAppPreferences.AnimationPeriod = period;
  } else {
    refuse(path, "AnimationPeriod", std::to_string(period),
           "the default " + std::to_string(kDefaultAnimationPeriod) + " is used");
    gAppPreferences.AnimationPeriod = kDefaultAnimationPeriod;
  }

  int interval = 0;
  if (!item(in, interval)) return;
  if (interval >= 0 && interval <= INT_MAX / 3600) {
    gAppPreferences.AnimationInterval = interval;
  } else {
    refuse(path, "AnimationInterval", std::to_string(interval),
           "the default " + std::to_string(kDefaultAnimationInterval) + " is used");
    gAppPreferences.AnimationInterval = kDefaultAnimationInterval;
  }

  // An empty directory leaves no word on its line: the label of the first
  // web-address line is then no directory.
  for (const char* label : kWebLabels)
    if (next_label_is(in, label)) return;
  std::string dir;
  constexpr int kDirSize = sizeof gAppPreferences.dataSourceDirectory;
  if (!(in >> std::setw(kDirSize) >> dir)) return;
  if (dir.size() < sizeof gAppPreferences.dataSourceDirectory) {
    std::strcpy(gAppPreferences.dataSourceDirectory, dir.c_str());
  } else {
    refuse(path, "data-source directory", dir.substr(0, 32) + "...",
           std::string("the default ") + kDefaultDataSourceDirectory + " is used");
    std::strcpy(gAppPreferences.dataSourceDirectory, kDefaultDataSourceDirectory);
  }
}

}  // namespace

bool load_app_data(const char* path, bool projection_only) {
  if (!path) return false;
  std::string text;
  if (!read_settings_file(path, text)) return false;
  if (projection_only) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int toolkit = 0;
    if (!item(in, toolkit)) return true;
    render_toolkit = toolkit;
    in >> proj_param;
    return true;
  }
  read_app_items(path, text);
  read_web_lines(path, text);
  return true;
}

bool save_app_data(const char* path) {
  if (!path) return false;
  // The view builds no name when HOME is not set (or too long for one).
  if (!*path) {
    std::fputs("The settings are not saved: no settings file could be named under HOME.\n", stderr);
    return false;
  }
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "RenderToolkit " << render_toolkit << '\n'
      << proj_param << "ViewOffsetX " << *targets.viewOffsetX << '\n'
      << "ViewOffsetY " << *targets.viewOffsetY << '\n'
      << "ViewScale " << *targets.viewScale << '\n'
      << "ApplyDynamicContent " << int(mGraphicComponent::apply_dynamic_content) << '\n'
      << "Theme " << mGraphicComponent::theme << '\n'
      << map_param() << gMainWindowLayoutMan << "DrawIsolinePreview " << *targets.drawIsolinePreview
      << '\n'
      << "DrawLayerTitles " << int(gAppPreferences.DrawLayerTitles) << '\n'
      << "AnimationPeriod " << gAppPreferences.AnimationPeriod << '\n'
      << "AnimationInterval " << gAppPreferences.AnimationInterval << '\n'
      << gAppPreferences.dataSourceDirectory << '\n';
  write_web_lines(out);
  const std::string text = out.str();

  // A link (dotfiles kept elsewhere) is written through: the new text goes
  // beside the file it names, which is replaced atomically, and the link
  // stays. A name that is no regular file in the end (a link to /dev/null
  // that keeps the defaults, a directory) is left as it is.
  const std::string target = mAtomicFile::link_target(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "Fail to write settings file %s: not a regular file.\n", path);
    return false;
  }
  mAtomicFile file;
  // A new settings file is the user's alone; an old one keeps its bits.
  if (!exists) file.set_mode(0600);
  bool ok = file.open(target.c_str());
  ok = ok && std::fwrite(text.data(), 1, text.size(), file.file()) == text.size();
  if (ok) ok = file.commit();
  if (!ok) {
    std::fprintf(stderr, "Fail to write settings file %s: %s.\n", path, std::strerror(errno));
    return false;
  }
  return true;
}
