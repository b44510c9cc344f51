// Recognising data files by extension and header, and what the dispatcher
// does with files it cannot load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/file_kind.h"
#include "app/load_failure.h"
#include "app/loaders.h"
#include "layers/graphics_layer_manager.h"
#include "layers/layer_kinds.h"
#include "render/map_projection.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

struct kind_case {
  const char* name;
  const char* file;     // name inside the temporary directory ("" keeps the path below)
  const char* content;  // null: the file is not created
  int kind;
  bool opens;  // whether detection opens the file (prints nothing when it does not)
};

// Extensions decide without opening the file; the header decides otherwise.
const kind_case kKinds[] = {
    {"grib2_upper", "x.GRIB2", nullptr, 107, false},
    {"shp_mixed", "roads.Shp", nullptr, 111, false},
    {"awx", "sat.awx", nullptr, 101, false},
    {"gpf", "a.gpf", nullptr, 102, false},
    {"hdf", "a.hdf", nullptr, 103, false},
    {"nc", "a.nc", nullptr, 105, false},
    {"grib", "a.grib", nullptr, 106, false},
    {"ctl", "a.ctl", nullptr, 108, false},
    {"unlisted_extension_header", "abc.000", "diamond 4 grid\n", 4, true},
    {"blanks_before", "h1", "   diamond 14 chart\n", 14, true},
    {"line_end_after_magic", "h2", "diamond\n  11\n", 11, true},
    {"profiler", "h3", "WNDROBS 1.0\n", 110, true},
    {"wind_variant_header", "h4", "diamond 111\n", 11, true},
    {"tab_before", "h5", "\tdiamond 4\n", 0, true},
    {"letter_after_magic", "h6", "diamondx 4\n", 0, true},
    {"no_number", "h7", "diamond grid\n", 0, true},
    {"lower_case_magic", "h8", "Diamond 4\n", 0, true},
    {"short_file", "h9", "diam", 0, true},
    {"empty_file", "h10", "", 0, true},
    {"huge_number", "h11", "diamond 99999999999999999999\n", 0, true},
    {"negative_number", "h12", "diamond -4\n", 0, true},
};

class FileKind : public ::testing::TestWithParam<kind_case> {};

TEST_P(FileKind, Detects) {
  const kind_case& c = GetParam();
  tvtest::TempDir dir;
  const std::string path = dir.file(c.file);
  if (c.content) {
    ASSERT_TRUE(tvtest::write_file(path, c.content));
  }
  tvtest::StderrCapture err;
  EXPECT_EQ(find_data_type(path.c_str()), c.kind);
  const std::string said = err.text();
  if (!c.opens) {
    EXPECT_EQ(said, "");
  } else if (c.kind == 0 && std::string(c.content).rfind("diamond", 0) != 0) {
    EXPECT_EQ(said, "Invalid file header, not a tavrix data file.\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FileKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileKindPath, DotInDirectoryLeavesItToTheHeader) {
  tvtest::TempDir dir;
  const std::string sub = dir.file("a.b");
  // The text after the last dot is "b/surface", which is no extension.
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  ASSERT_TRUE(tvtest::write_file(sub + "/surface", "diamond 1\n"));
  EXPECT_EQ(find_data_type((sub + "/surface").c_str()), 1);
  ::unlink((sub + "/surface").c_str());
  ::rmdir(sub.c_str());
}

TEST(FileKindPath, MissingFileWithoutExtension) {
  tvtest::TempDir dir;
  const std::string path = dir.file("nothing");
  tvtest::StderrCapture err;
  EXPECT_EQ(find_data_type(path.c_str()), 0);
  EXPECT_EQ(err.text(), "Fail to open file " + path + ".\n");
}

// A FIFO or a directory is not opened to read its header (a FIFO would
// block the window for ever).
TEST(FileKindPath, NonRegularFilesAreNotRead) {
  tvtest::TempDir dir;
  const std::string fifo = dir.file("surface"), sub = dir.file("folder");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  for (const std::string& path : {fifo, sub}) {
    std::string err;
    const int status = tvtest::status_in_child(
        10, [&] { return find_data_type(path.c_str()) == 0 ? 0 : 1; }, &err);
    ASSERT_EQ(status, 0) << path << " (-1: blocked)";
    EXPECT_EQ(err, "Fail to open file " + path + ".\n");
  }
}

TEST(Dispatch, UnknownHeaderAddsNothingAndSaysSo) {
  tvtest::TempDir dir;
  const std::string path = dir.file("notes.txt");
  ASSERT_TRUE(tvtest::write_file(path, "hello\n"));
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(path.c_str(), true));
  const std::string said = err.text();
  EXPECT_NE(said.find("Invalid file header, not a tavrix data file.\n"), std::string::npos) << said;
  EXPECT_NE(said.find("This data type is not formally supported yet\n"), std::string::npos) << said;
  EXPECT_NE(said.find("This data type cannot be processed yet\n"), std::string::npos) << said;
}

TEST(Dispatch, UnsupportedHeaderNumber) {
  tvtest::TempDir dir;
  const std::string path = dir.file("six");
  ASSERT_TRUE(tvtest::write_file(path, "diamond 6\n"));
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(path.c_str(), true));
  const std::string said = err.text();
  EXPECT_NE(said.find("This data type is not formally supported yet\n"), std::string::npos) << said;
  EXPECT_NE(said.find("This data type cannot be processed yet\n"), std::string::npos) << said;
}

// The window's line ends its reader's reason with one full stop, whether
// or not the reader's own line had one.
TEST(Dispatch, TheWindowsLineEndsTheReadersReasonOnce) {
  tvtest::TempDir dir;
  const struct {
    const char* name;
    const char* text;
    const char* line;  // after the path
  } rows[] = {
      {"stations.000", "diamond3 3 x\n", ": Invalid file header."},
      {"stations.gpf", "", ": the file ends at byte 0, inside its header and calibration tables."},
  };
  for (const auto& r : rows) {
    const std::string path = dir.file(r.name);
    ASSERT_TRUE(tvtest::write_file(path, r.text));
    tvtest::StderrCapture quiet;
    tagReadStatus status;
    EXPECT_FALSE(process_tavrix_file(path.c_str(), true, &status));
    EXPECT_EQ(describe_load_failure(path.c_str(), status.reason).toStdString(),
              "Cannot open " + path + r.line);
  }
}

// A known kind whose file cannot become a layer is a failure, not a success.
TEST(Dispatch, KnownKindThatCannotBeLoadedFails) {
  tvtest::TempDir dir;
  tvtest::StderrCapture err;
  EXPECT_FALSE(process_tavrix_file(dir.file("missing.awx").c_str(), true));
  EXPECT_NE(err.text(), "");
}

// A file that cannot be read, whatever its name says it is, is refused with
// the system's reason and without waiting: a FIFO (a feed's transfer) would
// hold a reader that opens it blocked for ever. The unreadable rows run as
// an unprivileged user, whom the file's mode stops.
TEST(Dispatch, FilesThatCannotBeReadSayWhyWithoutWaiting) {
  tvtest::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const bool superuser = geteuid() == 0;
  struct Row {
    std::string path;
    std::string reason;
    bool as_user;
  };
  std::vector<Row> rows;
  for (const char* name :
       {"x.awx", "x.gpf", "x.hdf", "x.nc", "x.grib", "x.grib2", "x.ctl", "x.shp", "x.NC", "surface"}) {
    const std::string n(name);
    const std::string fifo = dir.file("fifo " + n), folder = dir.file("folder " + n),
                      locked = dir.file("locked " + n);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(tvtest::write_file(locked, "diamond 4 locked\n"));
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    rows.push_back({fifo, "not a regular file", false});
    rows.push_back({folder, "Is a directory", false});
    rows.push_back({locked, "Permission denied", true});
  }
  // A GrADS descriptor whose data file is a FIFO or cannot be read.
  const std::string ctl = tvtest::read_file(tvtest::fixture("grads/model.ctl"));
  ASSERT_NE(ctl.find("^model.dat"), std::string::npos);
  for (const char* sub : {"pipe", "lock"}) {
    const std::string folder = dir.file(sub);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(tvtest::write_file(folder + "/m.ctl", ctl));
  }
  ASSERT_EQ(mkfifo(dir.file("pipe/model.dat").c_str(), 0644), 0);
  ASSERT_TRUE(
      tvtest::write_file(dir.file("lock/model.dat"), tvtest::read_file(tvtest::fixture("grads/model.dat"))));
  ASSERT_EQ(chmod(dir.file("lock/model.dat").c_str(), 0), 0);
  rows.push_back(
      {dir.file("pipe/m.ctl"), "data file " + dir.file("pipe/model.dat") + ": not a regular file", false});
  rows.push_back(
      {dir.file("lock/m.ctl"), "data file " + dir.file("lock/model.dat") + ": Permission denied", true});
  // A data set of one file per time step whose third step's file is not a
  // file to read, or is not there at all.
  const struct {
    const char* folder;
    const char* reason;  // after the file's name
  } steps[] = {{"step_pipe", ": not a regular file"},
               {"step_folder", ": Is a directory"},
               {"step_loop", ": Too many levels of symbolic links"},
               {"step_gone", " of the template is missing"}};
  for (const auto& step : steps) {
    const std::string folder = dir.file(step.folder), third = folder + "/tmpl_2010011600.dat";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(
        tvtest::write_file(folder + "/tmpl.ctl", tvtest::read_file(tvtest::fixture("grads/tmpl.ctl"))));
    for (const char* n : {"tmpl_2010011500.dat", "tmpl_2010011512.dat"})
      ASSERT_TRUE(tvtest::write_file(folder + "/" + n,
                                     tvtest::read_file(tvtest::fixture(std::string("grads/") + n))));
    if (std::string(step.folder) == "step_pipe") ASSERT_EQ(mkfifo(third.c_str(), 0644), 0);
    if (std::string(step.folder) == "step_folder") ASSERT_EQ(mkdir(third.c_str(), 0755), 0);
    if (std::string(step.folder) == "step_loop") ASSERT_EQ(symlink("tmpl_2010011600.dat", third.c_str()), 0);
    rows.push_back({folder + "/tmpl.ctl", "data file " + third + step.reason, false});
  }

  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string err;
    const int status = tvtest::status_in_child(
        10,
        [&] {
          if (r.as_user && superuser && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
          tagReadStatus s;
          if (process_tavrix_file(r.path.c_str(), true, &s) || !gl_man.layers.empty()) return 1;
          std::fprintf(stderr, "<%s>\n", s.reason.c_str());
          return s.reason == r.reason ? 0 : 2;
        },
        &err);
    if (status == 20) continue;  // no unprivileged user to run as
    EXPECT_EQ(status, 0) << "(-1: blocked) " << err;
  }
}

// Every kind told by its name opens under that name in capitals, in a
// folder whose name has blanks and Chinese, and through a link named so;
// the layer keeps the name it was opened by.
class KindByName : public tvtest::LoaderTest {};

TEST_F(KindByName, EveryNamedKindOpensUnderAnUpperCaseNameInAFolderOfBlanksAndChinese) {
  tvtest::TempDir dir;
  const std::string folder = dir.file("温度 data 0315");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const struct {
    const char* fixture;
    const char* name;  // in the folder
    int kind;
    const char* sibling;       // a file the first one needs, or null
    const char* sibling_name;  // as the folder holds it
  } rows[] = {
      {"awx/image_le_raw.awx", "FY2E IR.AWX", LAYER_AWX, nullptr, nullptr},
      {"gpf/three_channels.gpf", "MULTI CH.GPF", LAYER_GPF, nullptr, nullptr},
      {"hdf5/full_disk.h5", "FULL DISK.HDF", LAYER_HDF5, nullptr, nullptr},
      {"hdf4/swath.hdf", "SWATH.Hdf", LAYER_HDF4, nullptr, nullptr},
      {"netcdf/model.nc", "T 850.NC", LAYER_NETCDF, nullptr, nullptr},
      {"grib1/hgt_runs.grib1", "HGT RUNS.GRIB", LAYER_GRIB1, nullptr, nullptr},
      {"grib2/multi_field.grib2", "FIELDS.GRIB2", LAYER_GRIB2, nullptr, nullptr},
      {"grib2/multi_field.grib2", "EDITION 2.Grib", LAYER_GRIB2, nullptr, nullptr},
      {"grads/model.ctl", "MODEL RUN.CTL", LAYER_GRADS, "grads/model.dat", "model.dat"},
      {"shapes/polygons.shp", "LAKES 温.SHP", LAYER_ESRI_SHAPE, "shapes/polygons.shx", "LAKES 温.SHX"},
      {"app/ramp_grid.txt", "温度 grid", LAYER_GRID, nullptr, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = folder + "/" + r.name;
    ASSERT_TRUE(tvtest::write_file(path, tvtest::read_file(tvtest::fixture(r.fixture))));
    if (r.sibling)
      ASSERT_TRUE(
          tvtest::write_file(folder + "/" + r.sibling_name, tvtest::read_file(tvtest::fixture(r.sibling))));
    const std::string link = dir.file(std::string("link ") + r.name);
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    for (const std::string& opened : {path, link}) {
      if (r.sibling && opened == link) continue;  // its companion lies beside the target
      tagReadStatus status;
      tvtest::StderrCapture quiet;
      ASSERT_TRUE(process_tavrix_file(opened.c_str(), true, &status)) << status.reason;
      EXPECT_EQ(gl_man.layers.back().kind, r.kind);
      EXPECT_EQ(gl_man.layers.back().layer->filename(), opened);
    }
  }
}

class ProjectionHandle : public ::testing::Test {
 protected:
  void SetUp() override { saved = proj_param; }
  void TearDown() override {
    if (hMP != -1) ReleaseMP(hMP);
    hMP = -1;
    proj_param = saved;
  }
  tavrixproj_param saved;
};

// A projection that cannot be made is refused, and the view keeps the one it had.
TEST_F(ProjectionHandle, BadTypeKeepsTheCurrentProjection) {
  tvtest::StderrCapture err;
  proj_param = {PROJ_LAMBERT, 110.0f, 35.0f, 120};
  ASSERT_TRUE(get_proj_handle(0.25f));
  const int good = hMP;
  ASSERT_NE(good, -1);
  proj_param.ProjectionType = 42;
  EXPECT_FALSE(get_proj_handle(0.25f));
  EXPECT_EQ(hMP, good);
  EXPECT_EQ(proj_param.ProjectionType, PROJ_LAMBERT);
  float x, y;
  EXPECT_EQ(project_world2image(hMP, &x, &y, 1, 110.0f, 35.0f), 0);
  EXPECT_NE(err.text().find("Fail to get projection handle.\n"), std::string::npos);
}

TEST_F(ProjectionHandle, SwitchSkipsEquidistantAndTheCurrentType) {
  proj_param = {PROJ_MERCATOR, 110.0f, 30.0f, 120};
  tvtest::StderrCapture err;
  ASSERT_TRUE(get_proj_handle(0.25f));
  EXPECT_TRUE(switch_projection_type(PROJ_EQUIDISTANT));
  EXPECT_TRUE(switch_projection_type(PROJ_MERCATOR));
  EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
  EXPECT_TRUE(switch_projection_type(PROJ_POLAR_NORTH));
  EXPECT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);
  EXPECT_FLOAT_EQ(proj_param.ProjectionCenterLat, 30.0f);  // the stored centre stays
  EXPECT_FALSE(switch_projection_type(99));
  EXPECT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);
}

}  // namespace

// The loaders' rows: no kind or extension twice (extensions compared
// without regard to case, as files are told by them), every extension
// leading back to its own row, and every row keyed by a kind that has its
// row among the layer kinds.
TEST(FileKindTable, EachKindAndExtensionHasOneRowKeyedByALayerKind) {
  std::set<int> kinds;
  std::set<std::string> extensions;
  for (const tavrix_kind* k : loader_kinds().rows()) {
    SCOPED_TRACE(k->kind);
    EXPECT_TRUE(kinds.insert(k->kind).second) << "two rows";
    EXPECT_EQ(find_kind(k->kind), k);
    EXPECT_NE(find_layer_kind(k->kind), nullptr);
    EXPECT_NE(k->loader, nullptr);
    for (const char* e : k->extensions) {
      if (!e) continue;
      std::string lower(e);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(extensions.insert(lower).second) << e;
      EXPECT_EQ(find_kind_by_extension(e), k->kind) << e;
    }
  }
  EXPECT_EQ(find_kind_by_extension("GRIB2"), LAYER_GRIB2);
  EXPECT_EQ(find_kind_by_extension("zht"), 0);
  // GRIB editions 1 and 2 share one loader; a shapefile its loader refuses
  // goes on to the guesses.
  EXPECT_EQ(find_loader(LAYER_GRIB1), find_loader(LAYER_GRIB2));
  EXPECT_TRUE(find_kind(LAYER_ESRI_SHAPE)->falls_back);
  EXPECT_EQ(find_kind(FILE_KIND_COMBINATION_LIST), nullptr) << "a combination list makes no layer";
}
