// What the window says of a file it cannot show, tried as a forecaster
// does: each file is dropped on the real main window (and one is chosen in
// File > Open, one in a data menu), and the status bar and the message box
// that follows must name the file with the reader's own reason. A model file whose fields lie
// on grids that are not drawn opens as its layer, and the status bar names
// those fields and their grids.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/batch_export.h"
#include "app/main_window.h"
#include "layers/graphics_layer_manager.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"
#include "tests/support/test_env.h"

namespace {

const std::string kExamples = "/usr/share/doc/python-grib-doc/examples/";

class LoadReasons : public tvtest::MainWindowTest {
 protected:
  void TearDown() override {
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, true);
    gl_man.remove_zombie_layers();
    MainWindowTest::TearDown();
  }
  QString status() { return window->statusBar()->currentMessage(); }
  // Keeps the text of every message box that comes up while it lives, and
  // closes the box.
  class BoxWatch {
   public:
    BoxWatch() {
      timer_.setInterval(10);
      QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          text = box->text();
          box->close();
        }
      });
      timer_.start();
    }
    QString text;

   private:
    QTimer timer_;
  };
  // Drops the file on the window; the text of the message box it raises
  // after the drop (empty when none came up).
  QString drop(const std::string& path) {
    BoxWatch box;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
    tvtest::pump(300);
    return box.text;
  }
};

struct BadFile {
  const char* name;
  std::string path;
  const char* reason;  // words of what follows "Cannot open <path>: "
};

TEST_F(LoadReasons, EachBadFileIsNamedWithItsReaderReason) {
  open_window();
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("notes"), "not a data file\n"));
  // A header announcing 30000 x 30000 values, with two present.
  ASSERT_TRUE(tvtest::write_file(
      dir.file("huge.000"),
      "diamond 4 huge 10 1 1 0 0 500 1 1 0 29999 0 29999 30000 30000 4 500 600 0 0\n1 2\n"));
  ASSERT_TRUE(tvtest::write_file(dir.file("type6.000"), "diamond 6 unknown 10 1 1 0\n"));
  // An HDF5 file of the satellite product is told by its extension only.
  ASSERT_TRUE(
      tvtest::write_file(dir.file("cut.hdf"), tvtest::read_file(tvtest::fixture("hdf5/truncated.h5"))));
  // A name that only leads to itself: the system's own reason reaches the
  // window, whoever runs the test.
  ASSERT_EQ(symlink("loop.000", dir.file("loop.000").c_str()), 0);
  // Names of the kinds told by their extension, on what is no data file: a
  // transfer's FIFO, a folder.
  ASSERT_EQ(mkfifo(dir.file("pipe.hdf").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder.shp").c_str(), 0700), 0);
  // A shapefile sent without the index file it needs.
  ASSERT_TRUE(
      tvtest::write_file(dir.file("alone.shp"), tvtest::read_file(tvtest::fixture("shapes/polygons.shp"))));
  std::vector<BadFile> rows = {
      {"missing", dir.file("missing.000"), "No such file or directory"},
      {"a link to itself", dir.file("loop.000"), "Too many levels of symbolic links"},
      {"directory", dir.path(), "Is a directory"},
      {"HDF file missing", dir.file("missing.hdf"), "No such file or directory"},
      {"FIFO named like an HDF file", dir.file("pipe.hdf"), "not a regular file"},
      {"shapefile missing", dir.file("missing.shp"), "No such file or directory"},
      {"folder named like a shapefile", dir.file("folder.shp"), "Is a directory"},
      {"shapefile without its index", dir.file("alone.shp"),
       "its index file alone.shx cannot be opened: No such file or directory"},
      {"not data", dir.file("notes"), "it is not a data file of a kind this version reads"},
      {"unknown type", dir.file("type6.000"),
       "its header names data type 6, which this version does not read"},
      {"grid cut short", tvtest::fixture("diamond4/truncated.txt"),
       "value 9 of 20: the file ends at byte 128 where a number was expected"},
      {"grid far larger than its file", dir.file("huge.000"),
       "the header announces 900000000 values, more than the 5 bytes after it can hold"},
      {"wind grid cut short", tvtest::fixture("diamond11/truncated.txt"), "the file ends at byte"},
      {"sounding cut short", tvtest::fixture("diamond5/truncated.txt"),
       "station 2, level 1 of 2: the file ends at byte 228 where a number was expected"},
      {"chart header cut", tvtest::fixture("diamond14/short_header.txt"), "the file ends at byte"},
      {"netCDF classic corrupted", tvtest::fixture("netcdf/corrupted.nc"),
       "the NetCDF library cannot open it (NetCDF: One or more variable sizes violate format constraints)"},
      {"netCDF-4 cut short", tvtest::fixture("netcdf/truncated.nc"),
       "the NetCDF library cannot open it (NetCDF: HDF error)"},
      {"netCDF-4 damaged", tvtest::fixture("netcdf/damaged.nc"),
       "the NetCDF library cannot open it (NetCDF: HDF error)"},
      {"GRIB1 cut short", tvtest::fixture("grib1/truncated.grib1"),
       "message 2 at byte 336 announces 336 bytes, but the file ends at byte 448"},
      {"GRIB1 bad length", tvtest::fixture("grib1/bad_length.grib1"),
       "message 1 at byte 0: its section lengths do not add up to its length"},
      {"GRIB2 cut short", tvtest::fixture("grib2/truncated.grib2"),
       "the message at byte 0 announces 1067 bytes, but the file ends at byte 711"},
      {"AWX cut short", tvtest::fixture("awx/truncated_data.awx"),
       "before the end of what its headers announce"},
      {"GPF cut short", tvtest::fixture("gpf/truncated_tables.gpf"),
       "inside its header and calibration tables"},
      {"HDF4 cut short", tvtest::fixture("hdf4/truncated.hdf"), "its descriptors do not fit the file"},
      {"HDF5 cut short", dir.file("cut.hdf"), "the HDF5 library cannot open it"},
      {"radar mosaic cut short", tvtest::fixture("radar/run_cut.bin"), "inside a run of cells"},
  };
  // The superuser reads a file whatever its mode: the row is for others.
  if (geteuid() != 0) {
    ASSERT_TRUE(tvtest::write_file(dir.file("locked.000"), "diamond 4 locked\n"));
    ASSERT_EQ(chmod(dir.file("locked.000").c_str(), 0), 0);
    rows.push_back({"not readable by the user", dir.file("locked.000"), "Permission denied"});
  }
  for (const BadFile& r : rows) {
    SCOPED_TRACE(r.name);
    const QString boxed = drop(r.path);
    EXPECT_TRUE(status().startsWith(QString::fromStdString("Cannot open " + r.path + ": ")))
        << status().toStdString();
    EXPECT_TRUE(status().contains(QString::fromStdString(r.reason))) << status().toStdString();
    EXPECT_EQ(boxed, status());
    EXPECT_FALSE(status().contains("terminal")) << status().toStdString();
  }
  EXPECT_TRUE(gl_man.layers.empty());
}

// File > Open raises the same message box as a drop.
TEST_F(LoadReasons, TheOpenDialogSaysWhyToo) {
  open_window();
  const std::string path = tvtest::fixture("grib1/truncated.grib1");
  BoxWatch box;
  tvtest::when_modal<QFileDialog>([path](QFileDialog* d) {
    if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) edit->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(d, "accept");
  });
  window->fileOpen();
  tvtest::pump(200);
  const QString said = QString::fromStdString("Cannot open " + path + ": message 2 at byte 336 announces");
  EXPECT_TRUE(status().startsWith(said)) << status().toStdString();
  EXPECT_EQ(box.text, status());
}

// An entry of the site's data menu that opens a bad file raises the same
// message box as File > Open.
TEST_F(LoadReasons, ADataMenuEntrySaysWhyToo) {
  open_window();
  tvtest::TempDir start;
  const std::string path = tvtest::fixture("grib1/truncated.grib1");
  ASSERT_TRUE(tvtest::write_file(start.file("tavrixDataMenu.txt"), "Model 0 0\nCut 1 0 " + path + "\n"));
  const std::string was(appWorkingDir);
  std::snprintf(appWorkingDir, sizeof appWorkingDir, "%s", start.path().c_str());
  window->optionShowDataMenu();
  QAction* entry = nullptr;
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == "Cut") entry = a;
  std::snprintf(appWorkingDir, sizeof appWorkingDir, "%s", was.c_str());
  ASSERT_NE(entry, nullptr) << "the data menu's entry";
  {
    BoxWatch box;
    tvtest::StderrCapture quiet;
    entry->trigger();
    tvtest::pump(200);
    const QString said = QString::fromStdString("Cannot open " + path + ": message 2 at byte 336 announces");
    EXPECT_TRUE(status().startsWith(said)) << status().toStdString();
    EXPECT_EQ(box.text, status());
  }
  EXPECT_TRUE(gl_man.layers.empty());
  window->optionShowDataMenu();
  ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
}

// Under a Chinese locale the system gives its reasons in Chinese, in the
// locale's encoding; the window, whose toolkit takes every C string as
// UTF-8, must show them in words under GBK as under UTF-8. The locales are
// made for the test from the system's sources.
TEST_F(LoadReasons, TheSystemReasonReadsInAChineseLocaleOfEitherEncoding) {
  tvtest::TempDir locales;
  const std::string was_path = std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "";
  const bool had_path = std::getenv("LOCPATH") != nullptr;
  const std::string was_locale = std::setlocale(LC_ALL, nullptr);
  struct Restore {
    std::function<void()> f;
    ~Restore() { f(); }
  } restore{[&] {
    if (had_path)
      setenv("LOCPATH", was_path.c_str(), 1);
    else
      unsetenv("LOCPATH");
    std::setlocale(LC_ALL, was_locale.c_str());
    std::setlocale(LC_NUMERIC, "C");
  }};
  setenv("LOCPATH", locales.path().c_str(), 1);
  for (const char* charmap : {"UTF-8", "GBK"}) {
    const std::string made = "localedef -i zh_CN -f " + std::string(charmap) + " '" + locales.path() +
                             "/zh_CN." + charmap + "' >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0) GTEST_SKIP() << "no zh_CN locale sources (package locales)";
  }
  ASSERT_NE(std::setlocale(LC_ALL, "zh_CN.UTF-8"), nullptr);
  const QString reason = QString::fromUtf8(std::strerror(ENOENT));
  std::setlocale(LC_ALL, "C");
  if (reason == QString::fromUtf8(std::strerror(ENOENT))) GTEST_SKIP() << "no Chinese messages of the C library";

  open_window();
  tvtest::TempDir dir;
  for (const char* locale : {"zh_CN.UTF-8", "zh_CN.GBK"}) {
    SCOPED_TRACE(locale);
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const std::string path = dir.file("gone.000");
    tvtest::StderrCapture quiet;
    window->fileOpen(path.c_str());
    tvtest::pump(100);
    EXPECT_TRUE(status().contains(reason)) << status().toStdString() << " (expected " << reason.toStdString()
                                           << ")";
  }
}

struct Undrawable {
  const char* file;
  const char* said;  // words of the status bar after "<path>: "
};

// The layer is made (and kept) although nothing of it can be drawn; the
// status bar says which fields cannot be drawn and why, no box is raised.
TEST_F(LoadReasons, ModelFieldsOnGridsThatAreNotDrawnAreNamed) {
  const Undrawable rows[] = {
      {"eta.grb",
       "cannot be drawn: grid of template 30 (Lambert conformal): only longitude-latitude and "
       "polar-stereographic grids are drawn."},
      {"flux.grb",
       "cannot be drawn: grid of template 40 (Gaussian latitude-longitude): only "
       "longitude-latitude and polar-stereographic grids are drawn."},
      {"ecmwf_tigge.grb", "cannot be drawn: grid of template 40 (Gaussian latitude-longitude)"},
      {"rotated_ll.grib1",
       "cannot be drawn: grid of representation type 10 (rotated latitude-longitude): "
       "only longitude-latitude grids are drawn."},
      {"spherical_pressure_level.grib1",
       "cannot be drawn: grid of representation type 50 (spherical harmonic coefficients)"},
      {"CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib",
       "cannot be drawn: grid of representation type 5 (polar stereographic)"},
      // Listed as a longitude-latitude grid, its rows of unequal length:
      // the values are not read, and the layer stays empty.
      {"reduced_latlon_surface.grib2", "cannot be drawn: the field has no regular grid of the record's size."},
  };
  open_window();
  for (const Undrawable& r : rows) {
    SCOPED_TRACE(r.file);
    const std::string path = kExamples + r.file;
    if (tvtest::read_file(path).empty()) GTEST_SKIP() << "python-grib-doc is not installed: " << path;
    const std::size_t before = gl_man.layers.size();
    const QString boxed = drop(path);
    EXPECT_EQ(gl_man.layers.size(), before + 1);
    EXPECT_TRUE(status().startsWith(QString::fromStdString(path + ": "))) << status().toStdString();
    EXPECT_TRUE(status().contains(QString::fromLatin1(r.said))) << status().toStdString();
    EXPECT_TRUE(boxed.isEmpty()) << boxed.toStdString();
  }
}

// The batch log carries the same reason, in place of a bare "unreadable
// contents", and the line naming the fields a model layer cannot draw.
TEST_F(LoadReasons, TheBatchLogCarriesTheReason) {
  open_window();
  window->hide();
  tvtest::TempDir dir;
  const std::string oa = dir.file("oa"), images = dir.file("images"), log = dir.file("batch.log");
  ASSERT_EQ(mkdir(oa.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(images.c_str(), 0700), 0);
  ASSERT_EQ(mkdir((images + "/h000").c_str(), 0700), 0);
  const std::string config = dir.file("batch.cfg");
  ASSERT_TRUE(tvtest::write_file(config, "oa_combine_dir=" + oa + "\noa_output_image_dir=" + images +
                                             "\nlog_file=" + log + "\nverbose=0\n"));
  const std::string input = oa + "/zht-h000.zht";
  const struct {
    const char* name;
    std::string bytes;
    std::string line;
  } rows[] = {
      {"GRIB1 cut short", tvtest::read_file(tvtest::fixture("grib1/truncated.grib1")),
       "tvued: fail to open file " + input +
           ": message 2 at byte 336 announces 336 bytes, but the file ends at byte 448.\n"},
      {"grid far larger than its file",
       "diamond 4 huge 10 1 1 0 0 500 1 1 0 29999 0 29999 30000 30000 4 500 600 0 0\n1 2\n",
       "tvued: fail to open file " + input +
           ": the header announces 900000000 values, more than the 5 bytes after it can hold.\n"},
      {"model on a rotated grid", tvtest::read_file(kExamples + "rotated_ll.grib1"),
       "tvued: " + input +
           ": TMP @ MetersHeight cannot be drawn: grid of representation type 10 (rotated "
           "latitude-longitude): only longitude-latitude grids are drawn.\n"},
  };
  // 17:00 local time: only the surface chart, from zht-h000.zht.
  const batch_clock five_pm = [](int& y, int& mo, int& d, int& h, int& mi, int& s) {
    y = 2009, mo = 11, d = 25, h = 17, mi = 0, s = 0;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.bytes.empty()) GTEST_SKIP() << "python-grib-doc is not installed";
    ASSERT_TRUE(tvtest::write_file(input, r.bytes));
    std::remove(log.c_str());
    reset_batch_settings();
    {
      tvtest::StderrCapture quiet;
      tvue_daemon(window.get(), config.c_str(), five_pm);
    }
    const std::string written = tvtest::read_file(log);
    EXPECT_NE(written.find(r.line), std::string::npos) << written;
    EXPECT_EQ(written.find("unreadable contents"), std::string::npos) << written;
  }
  reset_batch_settings();
}

}  // namespace
