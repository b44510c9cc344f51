// Compares our GRIB readers with ecCodes' grib_get_data, point by point.
//
//   grib_compare <grib_get_data> <1|2> <file>
//
// Every grid our reader enters is filled by the direct reader, its values
// turned back into the file's units, and compared with the values that
// grib_get_data prints for the same field; a field grib_get_data decodes
// and the direct reader refuses counts as a difference. Exits 0 when at
// least one field was compared and all agree.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/grib1_decode.h"
#include "data/grib1_reader.h"
#include "data/grib2_reader.h"
#include "data/grib2_scanner.h"

extern char** environ;

namespace {

constexpr double kMissing = -1e300;

// Values of every field as grib_get_data prints them ("MISSING" at missing points).
bool peer_values(const char* tool, const char* path, std::vector<std::vector<double>>& fields) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {tool, "-m", "MISSING", "-F", "%.10g", path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, tool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  FILE* in = fdopen(fds[0], "r");
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    if (std::strncmp(line, "Latitude", 8) == 0) {
      fields.emplace_back();
      continue;
    }
    if (fields.empty()) continue;
    double lat, lon;
    char value[64];
    if (std::sscanf(line, "%lf %lf %63s", &lat, &lon, value) != 3) continue;
    fields.back().push_back(std::strcmp(value, "MISSING") == 0 ? kMissing : std::strtod(value, nullptr));
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Field number in file order (from 0) of each (message offset, field in message).
std::map<std::pair<long, int>, int> field_order(int edition, const char* path) {
  std::map<std::pair<long, int>, int> order;
  FILE* f = std::fopen(path, "rb");
  if (!f) return order;
  int n = 0;
  if (edition == 2) {
    grib2_scanner kit;
    long off = 0, len = 0;
    int nf = 0;
    while (kit.rd_grib2_msg(f, &off, &len, &nf)) {
      for (int i = 1; i <= nf; ++i) order[{off, i}] = n++;
      off += len;
    }
  } else {
    std::vector<unsigned char> buf(1024);
    long off = 0, len = 0;
    while (seek_grib(f, &off, &len, buf.data(), 1024) && len > 0) {
      order[{off, 1}] = n++;
      off += len;
    }
  }
  std::fclose(f);
  return order;
}

// Undoes the readers' unit conversions.
double file_units(int id, double v) {
  if (id == 0) return v * 100;
  if (id == 1) return v * 10;
  if (id == 2 || id == 4) return v + 273.15;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: grib_compare <grib_get_data> <1|2> <file>\n");
    return 2;
  }
  const char* tool = argv[1];
  const int edition = std::atoi(argv[2]);
  const char* path = argv[3];

  std::vector<std::vector<double>> peer;
  if (!peer_values(tool, path, peer)) {
    std::fprintf(stderr, "%s: grib_get_data failed\n", path);
    return 1;
  }
  const auto order = field_order(edition, path);

  UniversalModel model;
  const int rc = edition == 1 ? read_grib1(path, model, true) : read_grib2(path, model, true);
  if (rc != 0) {
    std::fprintf(stderr, "%s: our reader returned %d\n", path, rc);
    return 1;
  }
  int compared = 0, bad = 0;
  double worst = 0;
  for (const auto& e : model.elements) {
    for (const auto& t : e.times) {
      for (const auto& g : t.grids) {
        tavrix_data4 c = g;
        const int drc = edition == 1 ? read_grib1_direct(path, &c) : read_grib2_direct(path, &c);
        const int field = edition == 1 ? 1 : static_cast<int>(g.interval);
        const auto it = order.find({static_cast<long>(g.start), field});
        const std::vector<double>* peerField =
            it == order.end() || it->second >= static_cast<int>(peer.size()) ? nullptr
                                                                             : &peer[static_cast<size_t>(it->second)];
        if (drc != 0) {
          // A field grib_get_data decodes and our direct reader refuses is a
          // difference, not a skip.
          if (peerField && !peerField->empty()) {
            std::fprintf(stderr, "%s: %s: our direct reader refused it (%d), grib_get_data decodes %zu points\n",
                         path, g.desc, drc, peerField->size());
            ++bad;
          }
          continue;
        }
        if (!peerField) {
          std::fprintf(stderr, "%s: %s: no peer field\n", path, g.desc);
          ++bad;
          continue;
        }
        const std::vector<double>& ref = *peerField;
        const size_t n = static_cast<size_t>(c.nx) * static_cast<size_t>(c.ny);
        if (ref.size() != n) {
          std::fprintf(stderr, "%s: %s: %zu points, grib_get_data %zu\n", path, g.desc, n, ref.size());
          ++bad;
          continue;
        }
        double scale = 0;
        for (double v : ref)
          if (v != kMissing) scale = std::max(scale, std::fabs(v));
        // Our values are floats, the peer's doubles: a relative tolerance of
        // a few float steps of the field's largest magnitude.
        const double tol = 4e-6 * scale + 1e-30;
        size_t mismatches = 0;
        for (size_t i = 0; i < n; ++i) {
          const double ours = c.grid->array[i];
          // 9999 is a value in the file but our missing mark (ICAO heights reach it).
          if (ours == TAVRIX_UNDEF && std::fabs(ref[i] - file_units(e.id, ours)) <= tol) continue;
          if (ref[i] == kMissing || ours == TAVRIX_UNDEF) {
            if ((ref[i] == kMissing) != (ours == TAVRIX_UNDEF)) {
              if (mismatches < 3 && std::getenv("GRIB_COMPARE_VERBOSE"))
                std::fprintf(stderr, "  point %zu: ours %.10g, grib_get_data %.10g (missing)\n", i, ours, ref[i]);
              ++mismatches;
            }
            continue;
          }
          const double d = std::fabs(file_units(e.id, ours) - ref[i]);
          if (d > tol && mismatches < 3 && std::getenv("GRIB_COMPARE_VERBOSE"))
            std::fprintf(stderr, "  point %zu: ours %.10g, grib_get_data %.10g\n", i, file_units(e.id, ours),
                         ref[i]);
          if (scale > 0) worst = std::max(worst, d / scale);
          if (d > tol) ++mismatches;
        }
        if (mismatches) {
          std::fprintf(stderr, "%s: %s: %zu of %zu points differ\n", path, g.desc, mismatches, n);
          ++bad;
        }
        ++compared;
      }
    }
  }
  std::printf("%s: %d fields compared, %d differ, largest relative deviation %.3g\n", path, compared, bad, worst);
  return compared > 0 && bad == 0 ? 0 : 1;
}
