#include "app/loaders.h"

#include <cstdio>

namespace {

// Kinds whose layers this version cannot build yet: the file is recognised,
// so say so plainly rather than let it look unreadable.
bool kind_not_available(int kind) {
  std::fprintf(stderr, "Files of data type %d cannot be shown as layers in this version.\n", kind);
  return false;
}

template <int Kind>
bool not_available(const char*, bool) {
  return kind_not_available(Kind);
}

struct kind_loader {
  int kind;
  tavrix_loader loader;
};

constexpr kind_loader kLoaders[] = {
    {1, not_available<1>},         {2, not_available<2>},     {3, not_available<3>},
    {4, process_tavrix_datatype4}, {5, not_available<5>},     {7, not_available<7>},
    {8, not_available<8>},         {11, not_available<11>},   {13, not_available<13>},
    {14, not_available<14>},       {17, not_available<17>},   {118, not_available<118>},
    {101, not_available<101>},     {102, not_available<102>}, {103, not_available<103>},
    {105, not_available<105>},     {106, not_available<106>}, {107, not_available<106>},
    {108, not_available<108>},     {110, not_available<110>},
};

}  // namespace

tavrix_loader find_loader(int kind) {
  for (const kind_loader& k : kLoaders)
    if (k.kind == kind) return k.loader;
  return nullptr;
}

bool process_tavrix_datatype10(const char*) {
  return kind_not_available(10);
}

bool process_esri_shapefile(const char*, bool) {
  return kind_not_available(111);
}

// The fallback chain only guesses at the file's kind, so a loader that is
// not there yet stays silent; the dispatcher reports the end of the chain.
bool process_lbandsoundings(const char*, bool) {
  return false;
}
bool process_radarmosaic(const char*, bool) {
  return false;
}
bool process_grib_data(const char*, bool) {
  return false;
}
