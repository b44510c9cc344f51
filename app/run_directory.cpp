#include "app/run_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/mcolor.h"
#include "render/mgral_opengl.h"
#include "render/mgraphic_map.h"

std::vector<std::string> run_directory_files() {
  std::vector<std::string> files = mcolor_palette_file_names();
  files.push_back(mgral_opengl::kFontFile);
  for (const char* f : {mGraphicMap::kMainMapFile, mGraphicMap::kWorldBorderFile, mGraphicMap::kTerrainFile})
    files.push_back(f);
  files.push_back(kUserGuideFile);
  return files;
}

namespace {

// Whether `file` is a regular file in `dir` (the current directory when
// empty) that this user may read. One that is there but may not be read
// gives the system's reason in `why`.
bool regular_file_in(const std::string& dir, const std::string& file, std::string* why = nullptr) {
  struct stat st;
  const std::string path = dir.empty() ? file : dir + "/" + file;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (access(path.c_str(), R_OK) == 0) return true;
  if (why) *why = std::strerror(errno);
  return false;
}

// The file's name, with the reason it cannot be read when it is there.
std::string lacking(const std::string& dir, const std::string& file) {
  std::string why;
  if (regular_file_in(dir, file, &why)) return {};
  return why.empty() ? file : file + " (" + why + ")";
}

}  // namespace

std::vector<std::string> missing_run_directory_files(const std::string& dir) {
  std::vector<std::string> missing;
  for (const std::string& f : run_directory_files())
    if (!regular_file_in(dir, f)) missing.push_back(f);
  return missing;
}

std::string charts_cannot_be_drawn(const std::string& dir) {
  const struct {
    const char* file;
    const char* what;
  } needed[] = {{mGraphicMap::kMainMapFile, "the base map"}, {mgral_opengl::kFontFile, "the font"}};
  std::string names, whats;
  for (const auto& n : needed) {
    const std::string name = lacking(dir, n.file);
    if (name.empty()) continue;
    names += (names.empty() ? "" : ", ") + name;
    whats += (whats.empty() ? "" : " and ") + std::string(n.what);
  }
  if (names.empty()) return {};
  return "the run directory " + dir + " lacks " + names + ": no chart can be drawn without " + whats + ".";
}

int report_missing_run_directory_files(const std::string& dir) {
  const std::vector<std::string> missing = missing_run_directory_files(dir);
  if (missing.empty()) return 0;
  std::string names;
  for (const std::string& f : missing) names += (names.empty() ? "" : ", ") + lacking(dir, f);
  std::fprintf(stderr,
               "tvue: the run directory %s lacks %s; the build makes %s (cmake --build <build directory> "
               "--target tvue).\n",
               dir.c_str(), names.c_str(), missing.size() == 1 ? "it" : "them");
  return static_cast<int>(missing.size());
}
