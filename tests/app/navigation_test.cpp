// Stepping the selected layers through time and level in a tree of dated
// files and level directories: by the time in the file name, by file order
// with wrap-round, by the numeric order of level directories; each layer
// with its own file filter; model layers stepping their selected
// sub-layers or, selected whole, their file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/navigation.h"
#include "layers/mgraphic_layer_universal_model.h"
#include "layers/mgraphic_synoptic_chart.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/test_env.h"

namespace {

class Navigation : public tvtest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    grid = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
    ASSERT_FALSE(grid.empty());
  }
  std::string dir(const std::string& name) {
    const std::string d = tree.file(name);
    mkdir(d.c_str(), 0700);
    return d + "/";
  }
  // A grid file at tree/<relative> (its directory made first).
  std::string grid_file(const std::string& relative) {
    const size_t slash = relative.rfind('/');
    if (slash != std::string::npos) dir(relative.substr(0, slash));
    const std::string path = tree.file(relative);
    EXPECT_TRUE(tvtest::write_file(path, grid));
    return path;
  }
  // Opens the file as a new selected layer.
  void open_selected(const std::string& path) {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(path.c_str(), true)) << path;
    gl_man.layers.back().selected = true;
  }
  void clear_layers() {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
  }
  // The file of layer i after one step.
  std::string after(tagNavigationReport (*navigate)(bool), bool arg, int i = 0) {
    tvtest::StderrCapture quiet;
    navigate(arg);
    return gl_man.get_layer_filename(i);
  }

  tvtest::TempDir tree;
  std::string grid;
};

// With a time step the file of the time that many hours on is loaded, in
// the same directory, across the day, the month (a leap February too) and
// the year; a file that is not there leaves the layer as it was.
TEST_F(Navigation, TimeStepsMoveTheTimeInTheFileName) {
  for (const char* name : {"24013102.000", "24013108.000", "24013114.000", "24013120.000", "24020102.000",
                           "24022820.000", "24022902.000", "24123120.000", "25010102.000", "24123102.000"})
    grid_file(std::string("850/") + name);
  struct Case {
    const char* name;
    int hours;
    const char* from;
    bool forward;
    const char* to;
  } cases[] = {
      {"6 h on", 6, "24013108.000", true, "24013114.000"},
      {"6 h back", 6, "24013108.000", false, "24013102.000"},
      {"into the next month", 6, "24013120.000", true, "24020102.000"},
      {"back into the last month", 6, "24020102.000", false, "24013120.000"},
      {"into a leap day", 6, "24022820.000", true, "24022902.000"},
      {"into the next year", 6, "24123120.000", true, "25010102.000"},
      {"24 h back into the last year", 24, "25010102.000", false, "24123102.000"},
      {"12 h on: no such file", 12, "24022820.000", true, "24022820.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAppPreferences.AnimationInterval = c.hours;
    open_selected(tree.file(std::string("850/") + c.from));
    EXPECT_EQ(after(navigate_in_time, c.forward), tree.file(std::string("850/") + c.to));
    EXPECT_EQ(gl_man.layers[0].kind, 4);
    EXPECT_TRUE(gl_man.layers[0].selected) << "the step keeps the selection";
    clear_layers();
  }
}

// With the step "Auto" (and for GrADS layers whatever the step) the next or
// previous file of the directory in name order, round from either end; a
// GrADS layer counts only its control files.
TEST_F(Navigation, FileOrderStepsWrapRound) {
  for (const char* name : {"a.000", "b.000", "c.000"}) grid_file(std::string("files/") + name);
  dir("files/sub");  // directories are no files to step to
  const std::string ctl = tvtest::read_file(tvtest::fixture("grads/model.ctl"));
  const std::string dat = tvtest::read_file(tvtest::fixture("grads/model.dat"));
  const std::string grads = dir("grads");
  ASSERT_TRUE(tvtest::write_file(grads + "1.ctl", ctl));
  ASSERT_TRUE(tvtest::write_file(grads + "2.ctl", ctl));
  ASSERT_TRUE(tvtest::write_file(grads + "model.dat", dat));
  struct Case {
    int hours;
    std::string from;
    bool forward;
    std::string to;
  } cases[] = {
      {0, "files/a.000", true, "files/b.000"},  {0, "files/c.000", true, "files/a.000"},
      {0, "files/a.000", false, "files/c.000"}, {0, "grads/1.ctl", true, "grads/2.ctl"},
      {0, "grads/2.ctl", true, "grads/1.ctl"},  {0, "grads/1.ctl", false, "grads/2.ctl"},
      {6, "grads/1.ctl", true, "grads/2.ctl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + (c.forward ? " forward" : " back"));
    gAppPreferences.AnimationInterval = c.hours;
    open_selected(tree.file(c.from));
    EXPECT_EQ(after(navigate_in_time, c.forward), tree.file(c.to));
    clear_layers();
  }
}

// Names whose forecast hours are written without leading zeros ("12h"
// after "6h", "102h" after "96h") are stepped in the order of their hours,
// not of their characters, round from either end.
TEST_F(Navigation, FileOrderStepsTakeTheNumbersInNamesByTheirValue) {
  for (const char* hours : {"0", "6", "12", "18", "96", "102", "108"})
    grid_file(std::string("fc/fc-") + hours + "h.000");
  gAppPreferences.AnimationInterval = 0;
  struct Case {
    const char* from;
    bool forward;
    const char* to;
  } cases[] = {
      {"6", true, "12"},  {"18", true, "96"},   {"96", true, "102"}, {"108", true, "0"},
      {"12", false, "6"}, {"102", false, "96"}, {"0", false, "108"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.forward ? " h forward" : " h back"));
    open_selected(tree.file(std::string("fc/fc-") + c.from + "h.000"));
    EXPECT_EQ(after(navigate_in_time, c.forward), tree.file(std::string("fc/fc-") + c.to + "h.000"));
    clear_layers();
  }
}

// Level directories in the numeric order of their names: up is the next
// lower number, down the next higher (1000 after 925); at the end the
// layer stays.
TEST_F(Navigation, LevelStepsInNumericOrder) {
  for (const char* level : {"500", "700", "850", "925", "1000"})
    grid_file(std::string(level) + "/24013108.000");
  dir("notes");
  struct Case {
    const char* from;
    bool up;
    const char* to;
  } cases[] = {
      {"850", true, "700"},
      {"850", false, "925"},
      {"925", false, "1000"},
      {"500", true, "500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.up ? " up" : " down"));
    open_selected(tree.file(std::string(c.from) + "/24013108.000"));
    EXPECT_EQ(after(navigate_in_level, c.up), tree.file(std::string(c.to) + "/24013108.000"));
    clear_layers();
  }
}

// Level directories deep in an archive, the path longer than the lister's
// fixed path buffers: the step goes up and down as anywhere else.
TEST_F(Navigation, LevelStepsFromADeepFolder) {
  std::string deep;
  for (int i = 0; i < 6; ++i) {
    deep += std::string(40, static_cast<char>('a' + i));
    dir(deep);
    deep += "/";
  }
  for (const char* level : {"500", "850", "925"}) grid_file(deep + level + "/24013108.000");
  const std::string from = tree.file(deep + "850/24013108.000");
  ASSERT_GT(from.size(), 260u);
  struct Case {
    bool up;
    const char* to;
  } cases[] = {{true, "500"}, {false, "925"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.up ? "up" : "down");
    open_selected(from);
    tvtest::StderrCapture quiet;
    const tagNavigationReport r = navigate_in_level(c.up);
    EXPECT_TRUE(r.unstepped.isEmpty()) << r.unstepped.join(' ').toStdString();
    EXPECT_EQ(gl_man.get_layer_filename(0), tree.file(deep + c.to + "/24013108.000"));
    clear_layers();
  }
}

// One call steps every selected layer in list order, each listing its
// directory with its own filter: the grid after a GrADS layer still wraps
// round to its first file. Unselected layers stay; the current layer is
// the last selected one.
TEST_F(Navigation, EverySelectedLayerStepsWithItsOwnFilter) {
  const std::string grads = dir("grads");
  ASSERT_TRUE(tvtest::write_file(grads + "1.ctl", tvtest::read_file(tvtest::fixture("grads/model.ctl"))));
  ASSERT_TRUE(tvtest::write_file(grads + "2.ctl", tvtest::read_file(tvtest::fixture("grads/model.ctl"))));
  ASSERT_TRUE(tvtest::write_file(grads + "model.dat", tvtest::read_file(tvtest::fixture("grads/model.dat"))));
  for (const char* name : {"a.000", "b.000"}) grid_file(std::string("files/") + name);
  gAppPreferences.AnimationInterval = 0;

  open_selected(grads + "1.ctl");
  open_selected(tree.file("files/b.000"));
  open_selected(tree.file("files/a.000"));
  gl_man.layers[2].selected = false;
  gl_man.current_index = 2;
  {
    tvtest::StderrCapture quiet;
    EXPECT_EQ(navigate_in_time(true).stepped, 2);
  }
  EXPECT_EQ(gl_man.get_layer_filename(0), grads + "2.ctl");
  EXPECT_EQ(gl_man.get_layer_filename(1), tree.file("files/a.000"));
  EXPECT_EQ(gl_man.get_layer_filename(2), tree.file("files/a.000")) << "not selected: not stepped";
  EXPECT_EQ(gl_man.layers[0].kind, 108);
  EXPECT_EQ(gl_man.current_index, 1);

  // Nothing selected: nothing moves, and the call says so.
  for (tag_graphics_layer& e : gl_man.layers) e.selected = false;
  EXPECT_FALSE(navigate_in_time(true).selected);
  EXPECT_FALSE(navigate_in_level(true).selected);
  EXPECT_EQ(gl_man.get_layer_filename(0), grads + "2.ctl");
}

// A layer that stays says why, naming its file: at the first or last level
// directory, no file at the level or the time stepped to, a name without a
// time; a step of every selected layer leaves nothing to say.
TEST_F(Navigation, ALayerThatStaysSaysWhy) {
  for (const char* level : {"500", "850"}) grid_file(std::string(level) + "/24013108.000");
  grid_file("850/24013102.000");
  grid_file("850/notime.000");
  struct Case {
    const char* name;
    const char* from;
    tagNavigationReport (*navigate)(bool);
    bool arg;
    int hours;
    std::vector<const char*> words;  // in the one line the layer gets
  } cases[] = {
      {"the first level",
       "500/24013108.000",
       navigate_in_level,
       true,
       0,
       {"No higher level", "500/24013108.000", "500 is the first level directory"}},
      {"the last level",
       "850/24013108.000",
       navigate_in_level,
       false,
       0,
       {"No lower level", "850 is the last level directory"}},
      {"no file of that name at the level",
       "850/24013102.000",
       navigate_in_level,
       true,
       0,
       {"No file at the higher level", "500/24013102.000 is not there"}},
      {"no file 12 hours on",
       "850/24013108.000",
       navigate_in_time,
       true,
       12,
       {"No file 12 hours after", "850/24013108.000", "850/24013120.000 is not there"}},
      {"no file 6 hours back",
       "850/24013102.000",
       navigate_in_time,
       false,
       6,
       {"No file 6 hours before", "850/24013020.000 is not there"}},
      {"a name without a time",
       "850/notime.000",
       navigate_in_time,
       true,
       6,
       {"notime.000 is not stepped", "no time to move by 6 hours"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAppPreferences.AnimationInterval = c.hours;
    open_selected(tree.file(c.from));
    tvtest::StderrCapture quiet;
    const tagNavigationReport r = c.navigate(c.arg);
    EXPECT_TRUE(r.selected);
    EXPECT_EQ(r.stepped, 0);
    ASSERT_EQ(r.unstepped.size(), 1);
    for (const char* w : c.words)
      EXPECT_TRUE(r.unstepped[0].contains(w)) << w << " in " << r.unstepped[0].toStdString();
    EXPECT_EQ(gl_man.get_layer_filename(0), tree.file(c.from)) << "the layer stays";
    clear_layers();
  }
  gAppPreferences.AnimationInterval = 6;
  open_selected(tree.file("850/24013102.000"));
  tvtest::StderrCapture quiet;
  const tagNavigationReport r = navigate_in_time(true);
  EXPECT_EQ(r.stepped, 1);
  EXPECT_TRUE(r.unstepped.isEmpty()) << r.unstepped.join(' ').toStdString();
}

// A level directory taken away while its layer is shown (a purge, a feed
// that renames the tree), or turned into a file: the level step finds it
// no longer among the levels and says so; it does not call it the first or
// last level while levels lie on either side of where it stood.
TEST_F(Navigation, ALevelStepFromAFolderNoLongerThereSaysSo) {
  for (const char* level : {"500", "850", "925"}) grid_file(std::string(level) + "/24013108.000");
  struct Case {
    const char* name;
    bool replace_by_file;
    bool up;
  } cases[] = {{"removed, up", false, true}, {"removed, down", false, false}, {"a file now", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_file("850/24013108.000");
    open_selected(tree.file("850/24013108.000"));
    std::filesystem::remove_all(tree.file("850"));
    if (c.replace_by_file) ASSERT_TRUE(tvtest::write_file(tree.file("850"), grid));
    tvtest::StderrCapture quiet;
    const tagNavigationReport r = navigate_in_level(c.up);
    ASSERT_EQ(r.unstepped.size(), 1);
    const QString why = r.unstepped[0];
    EXPECT_FALSE(why.contains("first level") || why.contains("last level")) << why.toStdString();
    EXPECT_TRUE(why.contains("850 is no longer a level directory in " + QString::fromStdString(tree.file(""))))
        << why.toStdString();
    EXPECT_EQ(gl_man.get_layer_filename(0), tree.file("850/24013108.000")) << "the layer stays";
    clear_layers();
    std::filesystem::remove_all(tree.file("850"));
  }
}

// The folder of the levels can be read but not searched (a mount whose
// modes went wrong): its level directories cannot be told from files, and
// the step says the folder cannot be listed; it does not call the level
// the first one, nor gone. (As the superuser, who searches every folder,
// the step is made by an unprivileged user.)
TEST_F(Navigation, ALevelStepInAFolderThatCannotBeSearchedSaysSo) {
  dir("lv");
  for (const char* level : {"500", "850", "925"}) grid_file(std::string("lv/") + level + "/24013108.000");
  open_selected(tree.file("lv/850/24013108.000"));
  const bool superuser = geteuid() == 0;
  if (superuser)
    for (const char* p : {"", "lv", "lv/500", "lv/850", "lv/925"})
      ASSERT_EQ(chown(tree.file(p).c_str(), 65534, 65534), 0) << p;
  ASSERT_EQ(chmod(tree.file("lv").c_str(), 0400), 0);
  std::string err;
  const int status = tvtest::status_in_child(
      20,
      [&] {
        if (superuser && (setgid(65534) != 0 || setuid(65534) != 0)) return 20;
        const tagNavigationReport r = navigate_in_level(true);
        if (r.unstepped.size() != 1) return 2;
        std::fprintf(stderr, "<%s>\n", r.unstepped[0].toStdString().c_str());
        return r.unstepped[0].contains("the directory " + QString::fromStdString(tree.file("lv/")) +
                                       " of its levels cannot be listed")
                   ? 0
                   : 1;
      },
      &err);
  chmod(tree.file("lv").c_str(), 0700);
  if (status == 20) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, 0) << err;
  EXPECT_EQ(gl_man.get_layer_filename(0), tree.file("lv/850/24013108.000"));
}

// A file that is there but cannot be read (a FIFO the feed left in its
// place, a link that leads round in a loop, a folder the run may not enter)
// is not passed off as missing: the line gives the reason.
TEST_F(Navigation, AFileThatCannotBeReadIsNotCalledMissing) {
  grid_file("850/24013108.000");
  grid_file("850/24013014.000");
  dir("500");
  ASSERT_EQ(mkfifo(tree.file("850/24013114.000").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(tree.file("500/24013014.000").c_str(), 0600), 0);
  ASSERT_EQ(symlink("24013008.000", tree.file("850/24013008.000").c_str()), 0);
  struct Case {
    const char* name;
    const char* from;
    tagNavigationReport (*navigate)(bool);
    bool arg;
    std::string line;
  } cases[] = {
      {"a FIFO at the time stepped to", "850/24013108.000", navigate_in_time, true,
       tree.file("850/24013108.000") + " is not stepped to " + tree.file("850/24013114.000") +
           ": not a regular file."},
      {"a FIFO at the level stepped to", "850/24013014.000", navigate_in_level, true,
       tree.file("850/24013014.000") + " is not stepped to " + tree.file("500/24013014.000") +
           ": not a regular file."},
      {"a link in a loop", "850/24013014.000", navigate_in_time, false,
       tree.file("850/24013014.000") + " is not stepped to " + tree.file("850/24013008.000") +
           ": Too many levels of symbolic links."},
  };
  gAppPreferences.AnimationInterval = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_selected(tree.file(c.from));
    tvtest::StderrCapture quiet;
    const tagNavigationReport r = c.navigate(c.arg);
    EXPECT_EQ(r.stepped, 0);
    ASSERT_EQ(r.unstepped.size(), 1);
    EXPECT_EQ(r.unstepped[0].toStdString(), c.line);
    EXPECT_EQ(gl_man.get_layer_filename(0), tree.file(c.from)) << "the layer stays";
    clear_layers();
  }
}

// The next file of the directory is a model file: a grid layer cannot take
// it, and the loader's reason is the layer's line.
TEST_F(Navigation, AFileOfAnotherKindIsRefusedWithTheLoadersReason) {
  grid_file("mixed/a.000");
  ASSERT_TRUE(tvtest::write_file(tree.file("mixed/b.grib2"),
                                 tvtest::read_file(tvtest::fixture("model_layer/model.grib2"))));
  gAppPreferences.AnimationInterval = 0;
  open_selected(tree.file("mixed/a.000"));
  tvtest::StderrCapture quiet;
  const tagNavigationReport r = navigate_in_time(true);
  EXPECT_EQ(r.stepped, 0);
  ASSERT_EQ(r.unstepped.size(), 1);
  EXPECT_EQ(r.unstepped[0].toStdString(),
            tree.file("mixed/a.000") + " is not stepped to " + tree.file("mixed/b.grib2") +
                ": it is a model file and the current layer is not a model layer.");
  EXPECT_EQ(gl_man.get_layer_filename(0), tree.file("mixed/a.000"));
  EXPECT_EQ(gl_man.layers[0].kind, LAYER_GRID);
}

// The next file of the directory is a combination list: it cannot take the
// layer's place, so the layer stays, nothing is appended (an animation would
// append the list's files at every tick), and the line says why.
TEST_F(Navigation, ACombinationListIsNoStepTarget) {
  grid_file("mixed/a.000");
  grid_file("grids/24013108.000");
  ASSERT_TRUE(tvtest::write_file(tree.file("mixed/b.lst"), "diamond 10 1\n" + tree.file("grids") + " .000 0\n"));
  gAppPreferences.AnimationInterval = 0;
  open_selected(tree.file("mixed/a.000"));
  tvtest::StderrCapture quiet;
  const tagNavigationReport r = navigate_in_time(true);
  EXPECT_EQ(r.stepped, 0);
  ASSERT_EQ(gl_man.layers.size(), 1u) << "nothing appended";
  EXPECT_EQ(gl_man.get_layer_filename(0), tree.file("mixed/a.000"));
  ASSERT_EQ(r.unstepped.size(), 1);
  EXPECT_TRUE(r.unstepped[0].contains("b.lst: it is a combination list")) << r.unstepped[0].toStdString();
}

// A chart whose edits are not saved is not stepped: its edits would go
// with the chart replaced.
TEST_F(Navigation, AChartWithUnsavedEditsStays) {
  const std::string chart = tvtest::read_file(tvtest::fixture("chart_layer/window_chart.txt"));
  const std::string d = dir("charts");
  ASSERT_TRUE(tvtest::write_file(d + "a.000", chart));
  ASSERT_TRUE(tvtest::write_file(d + "b.000", chart));
  gAppPreferences.AnimationInterval = 0;
  open_selected(d + "a.000");
  auto* layer = dynamic_cast<mGraphicSynopticChart*>(gl_man.layers[0].layer);
  ASSERT_NE(layer, nullptr);
  layer->modified = true;
  tvtest::StderrCapture quiet;
  const tagNavigationReport r = navigate_in_time(true);
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "a.000");
  ASSERT_EQ(r.unstepped.size(), 1);
  EXPECT_TRUE(r.unstepped[0].contains("has edits that are not saved")) << r.unstepped[0].toStdString();
  EXPECT_TRUE(r.unstepped[0].contains("b.000")) << r.unstepped[0].toStdString();
  layer->modified = false;
  EXPECT_EQ(navigate_in_time(true).stepped, 1);
  EXPECT_EQ(gl_man.get_layer_filename(0), d + "b.000");

  // A chart never saved has no file to step from.
  gl_man.add_graphic_layer(LAYER_SYNOPTIC_CHART, new mGraphicSynopticChart());
  gl_man.layers[0].selected = false;
  gl_man.layers.back().selected = true;
  const tagNavigationReport fileless = navigate_in_time(true);
  ASSERT_EQ(fileless.unstepped.size(), 1);
  EXPECT_TRUE(fileless.unstepped[0].endsWith("has no data file to step from."))
      << fileless.unstepped[0].toStdString();
}

// Model files kept one level to a folder (500/run.ctl, 700/run.ctl): a
// level step of the layer selected whole brings its field back at the new
// folder's level.
TEST_F(Navigation, AModelLayerSteppedToTheNextLevelFolderShowsItsLevel) {
  const auto write_level = [&](int level) {
    const std::string d = dir("levels") + "/" + std::to_string(level);
    mkdir(d.c_str(), 0700);
    std::string bytes;
    for (int field = 0; field < 2; ++field)
      for (int i = 0; i < 9; ++i) {
        const float v = field == 0 ? 1000.0f + static_cast<float>(i) : 10.0f * level + 40.0f * i;
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
      }
    EXPECT_TRUE(tvtest::write_file(d + "/run.dat", bytes));
    EXPECT_TRUE(tvtest::write_file(d + "/run.ctl",
                                   "DSET ^run.dat\nUNDEF -9.99e8\nXDEF 3 LINEAR 100 5\n"
                                   "YDEF 3 LINEAR 30 5\nZDEF 1 LEVELS " +
                                       std::to_string(level) +
                                       "\nTDEF 1 LINEAR 00Z01jan2027 1hr\nVARS 2\n"
                                       "ps 0 99 surface pressure\nZ 1 99 height\nENDVARS\n"));
    return d + "/run.ctl";
  };
  const std::string at500 = write_level(500), at700 = write_level(700);
  open_selected(at500);
  tvtest::StderrCapture quiet;
  EXPECT_EQ(navigate_in_level(false).stepped, 1);
  ASSERT_EQ(gl_man.get_layer_filename(0), at700);
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->sublayers.layers.size(), 1u);
  int id, lt, year, month, day, hour, minute, level;
  model->model.InterpretCommonIndex(static_cast<int>(model->sublayers.layers[0].layer->id), id, lt, year,
                                    month, day, hour, minute, level);
  ASSERT_NE(model->model.FindModelElement(id, lt), nullptr);
  EXPECT_STREQ(model->model.FindModelElement(id, lt)->name, "Z");
  EXPECT_EQ(level, 700);
}

// A model layer with a selected sub-layer steps it inside its data; one
// selected whole is reloaded from the neighbouring file like any layer.
TEST_F(Navigation, ModelLayersStepTheirSubLayersOrTheirFile) {
  const std::string models = dir("models");
  const std::string grib = tvtest::read_file(tvtest::fixture("model_layer/model.grib2"));
  ASSERT_TRUE(tvtest::write_file(models + "a.grib2", grib));
  ASSERT_TRUE(tvtest::write_file(models + "b.grib2", grib));
  gAppPreferences.AnimationInterval = 0;
  open_selected(models + "a.grib2");
  gl_man.layers[0].selected = false;
  auto* model = dynamic_cast<mGraphicLayerUniversalModel*>(gl_man.layers[0].layer);
  ASSERT_NE(model, nullptr);
  ASSERT_FALSE(model->sublayers.layers.empty());
  model->sublayers.layers[0].selected = true;
  const auto index_of = [&] { return static_cast<int>(model->sublayers.layers[0].layer->id); };
  int id, lt, t0, k0;
  model->model.InterpretCommonIndex(index_of(), id, lt, t0, k0);

  tvtest::StderrCapture quiet;
  EXPECT_EQ(navigate_in_time(true).stepped, 1);
  EXPECT_EQ(index_of(), model->model.MakeCommonIndex(id, lt, t0 + 1, k0)) << "the next time entry";
  EXPECT_EQ(navigate_in_level(false).stepped, 1);
  EXPECT_EQ(index_of(), model->model.MakeCommonIndex(id, lt, t0 + 1,
                                                     model->model.FindNextLevelIndex(id, lt, t0 + 1, k0)));
  EXPECT_EQ(gl_man.get_layer_filename(0), models + "a.grib2");

  // Stepped down past the last level the file holds: it says so.
  tagNavigationReport at_end;
  for (int k = 0; k < 64 && (at_end = navigate_in_level(false)).stepped > 0; ++k) {
  }
  EXPECT_EQ(at_end.stepped, 0);
  ASSERT_EQ(at_end.unstepped.size(), 1);
  EXPECT_TRUE(at_end.unstepped[0].contains("1 selected field(s) of " + QString::fromStdString(models) +
                                           "a.grib2 are at the lowest level"))
      << at_end.unstepped[0].toStdString();

  gl_man.layers[0].selected = true;
  navigate_in_time(true);
  EXPECT_EQ(gl_man.get_layer_filename(0), models + "b.grib2");
  EXPECT_EQ(gl_man.layers[0].kind, 107);
}

}  // namespace
