// Compares every grid our NetCDF reader gives for a file with the values
// ncdump prints for it: raw values from ncdump's data section ("_" where it
// sees the fill value), scaled and shifted by the attributes ncdump prints.
// Usage: netcdf_compare <ncdump> <file.nc>; exit 0 when every point agrees.
#include <netcdf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/netcdf_reader.h"

namespace {

// Output of `ncdump -p 9,17 -v name path`, run without a shell.
std::string run_ncdump(const char* ncdump, const std::string& var, const char* path) {
  int fd[2];
  if (pipe(fd) != 0) return "";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fd[1], 1);
    close(fd[0]);
    close(fd[1]);
    // The digits asked for, 9 for floats and 17 for doubles, are enough to get the same binary
    // value back from the text. execl returns only when it fails; the child then leaves with 127
    // and the parent reads an empty text.
    execl(ncdump, ncdump, "-p", "9,17", "-v", var.c_str(), path, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent gives up its copy of the write end, so that the read loop ends when the child
  // exits; with it open, read would wait forever for the end of the file.
  close(fd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// A number as ncdump prints it ("0.5f", "-127b", "1000.", "NaNf"); NaN for "_".
double number(std::string s) {
  if (s == "_") return NAN;
  while (!s.empty() && std::string("fbsLlUu").find(s.back()) != std::string::npos && s != "NaN") s.pop_back();
  if (s.rfind("NaN", 0) == 0) return NAN;
  return std::strtod(s.c_str(), nullptr);
}

// The defaults serve a variable without these attributes: scale 1 and offset 0 leave the raw value
// as it is, and a missing of NaN equals no value.
struct tagDumped {
  double scale = 1, offset = 0, missing = NAN;
  std::vector<double> values;  // NaN where ncdump printed "_" or NaN
};

tagDumped dump(const char* ncdump, const std::string& var, const char* path) {
  const std::string text = run_ncdump(ncdump, var, path);
  tagDumped d;
  std::istringstream in(text);
  std::string line;
  bool data = false;
  std::string values;
  while (std::getline(in, line)) {
    const std::string attr = "\t\t" + var + ":";
    if (line.rfind(attr, 0) == 0) {
      const std::string rest = line.substr(attr.size());
      const size_t eq = rest.find(" = ");
      const std::string name = rest.substr(0, eq);
      // For the rest "scale_factor = 0.5f ;" the " = " is at 12 and the " ;" at 19, so 19 - 12 - 3
      // = 4 characters are taken: "0.5f".
      const std::string v = rest.substr(eq + 3, rest.rfind(" ;") - eq - 3);
      if (name == "scale_factor") d.scale = number(v);
      if (name == "add_offset") d.offset = number(v);
      if (name == "missing_value") d.missing = number(v);
    }
    if (line == "data:") data = true;
    if (data) values += line + " ";
  }
  // The space before the name keeps "t" from being found at the end of "lat =". The lines were
  // joined from "data:" on, so a list over several lines is one text here and nothing in the
  // header can match.
  const size_t at = values.find(" " + var + " =");
  if (at == std::string::npos) return d;
  std::string list = values.substr(at + var.size() + 3);
  list = list.substr(0, list.find(';'));
  for (char& c : list)
    if (c == ',' || c == '{' || c == '}') c = ' ';  // braces: a record dimension not first
  std::istringstream vs(list);
  std::string tok;
  while (vs >> tok) d.values.push_back(number(tok));
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: netcdf_compare <ncdump> <file.nc>\n", stderr);
    return 2;
  }
  const char* path = argv[2];
  UniversalModel model;
  if (read_netcdf(path, model, true) != 0) return 1;
  int ncid = 0, unlim = -1;
  if (nc_open(path, NC_NOWRITE, &ncid) != NC_NOERR) return 1;
  nc_inq_unlimdim(ncid, &unlim);

  long points = 0, bad = 0;
  std::map<std::string, tagDumped> dumps;
  for (const auto& e : model.elements)
    for (const auto& te : e.times)
      for (const auto& index : te.grids) {
        tavrix_data4 g = index;
        if (read_netcdf_direct(path, &g) != 0) {
          std::fprintf(stderr, "%s: direct read failed\n", e.name);
          return 1;
        }
        // A start of 0 or more is the variable's id itself. A negative one holds the id as -id -
        // 1, so -1 gives 0 and -4 gives 3, and then no dimension is treated as the record
        // dimension.
        const int s = static_cast<int>(index.start);
        const int varid = s >= 0 ? s : -s - 1;
        const int recordDim = s >= 0 ? unlim : -1;
        if (!dumps.count(e.name)) dumps[e.name] = dump(argv[1], e.name, path);
        const tagDumped& d = dumps[e.name];
        int ndims = 0, dimids[NC_MAX_VAR_DIMS];
        nc_inq_varndims(ncid, varid, &ndims);
        nc_inq_vardimid(ncid, varid, dimids);
        std::vector<int> spatial;
        for (int j = 0; j < ndims; ++j)
          if (dimids[j] != recordDim) spatial.push_back(j);
        // Positions are counted without the record dimension: x and y are the first two when bold
        // is set, otherwise y and x are the last two.
        const bool lonFirst = index.bold != 0;
        const int xj = lonFirst ? spatial[0] : spatial.back();
        const int yj = lonFirst ? spatial[1] : spatial[spatial.size() - 2];
        for (int r = 0; r < g.ny; ++r)
          for (int c = 0; c < g.nx; ++c) {
            // Builds the row-major position in ncdump's list, the last dimension running fastest.
            // With lengths 2, 3, 4 and indices 1, 2, 3 it goes 1, then 1 * 3 + 2 = 5, then 5 * 4 +
            // 3 = 23, the last of 24 values.
            size_t at = 0;
            for (int j = 0; j < ndims; ++j) {
              size_t len = 0;
              nc_inq_dimlen(ncid, dimids[j], &len);
              const size_t i = dimids[j] == recordDim ? static_cast<size_t>(index.interval)
                               : j == xj                ? static_cast<size_t>(c)
                               : j == yj                ? static_cast<size_t>(r)
                                                        : static_cast<size_t>(index.end);
              at = at * len + i;
            }
            if (at >= d.values.size()) {
              std::fprintf(stderr, "%s: ncdump printed %zu values\n", e.name, d.values.size());
              return 1;
            }
            const double raw = d.values[at];
            // The missing value is compared with the raw number, before scale and offset are
            // applied.
            const double want = std::isnan(raw) || raw == d.missing ? TAVRIX_UNDEF : raw * d.scale + d.offset;
            const double got = g.grid->array[r * g.nx + c];
            ++points;
            // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.00025 for
            // a value of 250.
            if (std::fabs(got - want) > 1e-6 * std::max(1.0, std::fabs(want))) {
              if (++bad <= 10) std::fprintf(stderr, "%s t%g k%g (%d,%d): ours %.17g, ncdump %.17g\n", e.name,
                                            index.interval, index.end, r, c, got, want);
            }
          }
      }
  nc_close(ncid);
  std::printf("%ld points, %ld differ\n", points, bad);
  return bad == 0 && points > 0 ? 0 : 1;
}
