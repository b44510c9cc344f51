// The user guide against the real program, on an X display (run under
// xvfb-run): every menu entry, window or dialog title, control, drawing tool
// and message the guide names is one the program shows, with that name; each
// key the guide gives a menu entry is that entry's shortcut; and F1 opens
// the guide the build put into the run directory, in the configured browser.
//
// The names are gathered as a forecaster meets them: the menu bar walked,
// every dialog of the menus opened, every layer kind with options opened
// from fixtures and its options opened with Properties, the tool box's tools
// chosen one by one, the prompts of two tools raised on the map, the sounding
// window shown, and the messages the guide quotes brought about (a refused
// zoom area, Save with no chart, quitting with a new chart, the batch run's
// failures, a bad command line, a run directory without its files).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>
#include <QTreeView>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/batch_export.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/main_window.h"
#include "app/main_window_session.h"
#include "app/run_directory.h"
#include "app/settings.h"
#include "dialogs/graphlayer_dialog.h"
#include "mgui2/synoptic_tool_table.h"
#include "mgui2/synopticscale_toolbox.h"
#include "sounding/sounding_window.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/gl/map_mouse.h"
#include "tests/app/user_guide_text.h"
#include "tests/app/when_modal.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/support/dialogs/layer_tree.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

// A text as the eye reads it: no mnemonic marks, one blank between words.
QString bare(const QString& text) {
  QString t = text;
  t.replace("&&", QChar(1));
  t.remove('&');
  t.replace(QChar(1), '&');
  return t.simplified();
}

// What the program showed, gathered while the test works it.
struct Shown {
  QStringList menus;                // "File > Open", "View > Go To > ..."
  std::map<QString, QString> keys;  // menu path -> its shortcut
  QStringList titles;               // window and dialog titles
  QStringList texts;                // controls' texts
  QStringList tools;                // the tool box's tool names
  QStringList said;                 // message lines: boxes, standard error, log

  void say(const QString& text) {
    for (const QString& line : text.split('\n')) {
      const QString s = line.simplified();
      if (!s.isEmpty()) said << s;
    }
  }
  void say(const std::string& text) { say(QString::fromStdString(text)); }

  // A window's title and the texts of its controls; a message box's text.
  void window(QWidget* w) {
    titles << bare(w->windowTitle());
    for (auto* b : w->findChildren<QAbstractButton*>()) texts << bare(b->text());
    for (auto* l : w->findChildren<QLabel*>()) texts << bare(l->text());
    for (auto* g : w->findChildren<QGroupBox*>()) texts << bare(g->title());
    for (auto* t : w->findChildren<QTabWidget*>())
      for (int i = 0; i < t->count(); ++i) texts << bare(t->tabText(i));
    for (auto* t : w->findChildren<QToolBox*>())
      for (int i = 0; i < t->count(); ++i) texts << bare(t->itemText(i));
    for (auto* c : w->findChildren<QComboBox*>())
      for (int i = 0; i < c->count(); ++i) texts << bare(c->itemText(i));
    for (auto* l : w->findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i) texts << bare(l->item(i)->text());
    for (auto* a : w->findChildren<QAction*>()) texts << bare(a->text());
    for (auto* m : w->findChildren<QMenu*>()) texts << bare(m->title());
    if (auto* box = qobject_cast<QMessageBox*>(w)) say(box->text());
  }

  void menu(QMenu* m, const QString& path) {
    menus << path;
    for (QAction* a : m->actions()) {
      if (a->isSeparator()) continue;
      const QString p = path + " > " + bare(a->menu() ? a->menu()->title() : a->text());
      if (a->menu()) {
        menu(a->menu(), p);
      } else {
        menus << p;
        keys[p] = a->shortcut().toString();
      }
    }
  }
};

// Names of the guide's that the program did not show, one per line.
QString missing(const QStringList& named, const QStringList& shown) {
  QStringList out;
  for (const QString& n : named)
    if (!shown.contains(n)) out << n;
  return out.join('\n');
}

class UserGuideGL : public tvtest::ChartWindowTest {
 protected:
  void SetUp() override {
    ChartWindowTest::SetUp();
    html = QString::fromStdString(tvtest::read_file(tvtest::rundir(kUserGuideFile)));
    ASSERT_FALSE(html.isEmpty()) << "no " << kUserGuideFile << " in the run directory";
  }
  // Triggers the action and keeps what the modal window it opens shows; the
  // window is closed (cancelled) unless `work` closed it.
  void through_modal(const char* text, const std::function<void(QWidget*)>& work = {}) {
    QAction* a = action(text);
    if (!a) return;
    bool opened = false;
    tvtest::when_modal<QWidget>([&](QWidget* w) {
      opened = true;
      shown.window(w);
      if (work) work(w);
    });
    a->trigger();
    pump(50);
    EXPECT_TRUE(opened) << text << " opened no dialog";
  }
  void clear_layers() {
    window->view()->makeCurrent();
    while (!gl_man.layers.empty()) gl_man.remove_layer(0, false);
    window->layerManager()->updateGraphicsLayers();
  }
  // Opens the fixture, selects the layer's row `packed` in the layer manager
  // window and presses Properties: the dialog that opens is kept, and so
  // are the dialogs behind its "More options..." buttons.
  void options_of(const char* fixture, int packed) {
    SCOPED_TRACE(fixture);
    clear_layers();
    {
      tvtest::StderrCapture quiet;  // the readers' notes
      ASSERT_TRUE(window->fileOpen(tvtest::fixture(fixture).c_str()));
    }
    GraphlayerDialog* manager = window->layerManager();
    QTreeView* tree = manager->treeView_graphicsLayers;
    const QModelIndex row = tvtest::layer_row(tree, packed);
    ASSERT_TRUE(row.isValid()) << "no row " << packed;
    int opened = 0;
    tvtest::OnEachWindow<QDialog> watch([&](QDialog* d) {
      if (opened++ > 0) return;
      shown.window(d);
      for (QPushButton* more : d->findChildren<QPushButton*>()) {
        // They stand on the dialog's second page, whichever page is shown.
        if (more->text() != QLatin1String("More options...") || !more->isEnabled()) continue;
        tvtest::when_modal<QWidget>([&](QWidget* w) { shown.window(w); });
        more->click();
        pump(20);
      }
      d->reject();
    });
    watch.except(manager).except(window->toolBox());
    tvtest::click_layer_row(tree, row, false);
    manager->pushButton_Graphlayer_Properties->click();
    QElapsedTimer t;
    t.start();
    while (opened == 0 && t.elapsed() < 10000) pump(20);
    EXPECT_EQ(opened, 1) << "Properties opened no dialog";
    pump(50);
  }

  // Runs the batch export on a target that opens and writes nothing, with a
  // configuration file holding `config_text` (or, `as_file` false, one that
  // is not there); what it says goes to `shown`.
  void batch(const std::string& config_text, bool as_file = true) {
    reset_batch_settings();
    const std::string config = as_file ? scratch.file("batch.cfg") : scratch.file("no-such.cfg");
    if (as_file) {
      ASSERT_TRUE(tvtest::write_file(config, config_text));
    }
    tagBatchTarget target;
    target.open = [](const char*, tagReadStatus*) { return false; };
    target.export_image = [](const char*) { return false; };
    target.clear = [] {};
    const batch_clock ten_thirty = [](int& y, int& mo, int& d, int& h, int& mi, int& s) {
      y = 2009, mo = 11, d = 25, h = 10, mi = 30, s = 0;
    };
    tvtest::StderrCapture err;
    tvue_daemon(target, config.c_str(), ten_thirty);
    shown.say(err.text());
  }

  QString html;
  Shown shown;
  tvtest::TempDir scratch;
};

TEST_F(UserGuideGL, EveryNameTheGuideGivesIsTheProgramsOwn) {
  open_window();
  window->view()->setZoomArea(QRectF(93.0, 46.5, 44.0, -27.0));  // East Asia
  pump(200);

  // The menu bar, the main window's own controls, its tool bars.
  shown.window(window.get());
  for (QAction* a : window->menuBar()->actions())
    if (a->menu()) shown.menu(a->menu(), bare(a->menu()->title()));

  // The dialogs of the menus; the zoom area refused first.
  through_modal("Preferences");
  through_modal("Projection and Map");
  through_modal("Page Layout");
  through_modal("&About Tarnvue");
  through_modal("&Open");
  through_modal("&Save As Image");
  through_modal("&Save");  // no chart yet
  through_modal("Zoom to Area", [&](QWidget* w) {
    for (const auto& [name, value] : {std::pair{"lineEdit_zoomLonStart", "120"},
                                      {"lineEdit_zoomLonEnd", "100"},
                                      {"lineEdit_zoomLatStart", "20"},
                                      {"lineEdit_zoomLatEnd", "40"}})
      w->findChild<QLineEdit*>(name)->setText(value);
    tvtest::when_modal<QWidget>([&](QWidget* box) { shown.window(box); });
    w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    pump(20);
  });
  {
    bool asked = false;
    tvtest::when_modal<QWidget>([&](QWidget* box) {
      asked = true;
      shown.window(box);
    });
    restore_question_box(window.get());
    EXPECT_TRUE(asked);
  }

  // The layer manager window and the tool box, each tool chosen.
  window->viewGraphslayerManager();
  shown.window(window->layerManager());
  action("Synoptic-scale Toolbox")->trigger();
  SynopticscaleToolbox* box = window->toolBox();
  shown.window(box);
  auto* selection = box->findChild<QLabel*>("label_currentSelection");
  ASSERT_NE(selection, nullptr);
  for (const tagSynopticTool& t : kSynopticTools) {
    box->findChild<QPushButton*>(t.button)->click();
    shown.tools << bare(selection->text());
  }

  // A new chart: Save asks for its name; the prompts of the annotation and
  // of an isoline's label; quitting asks about the chart (and stays).
  action("&New")->trigger();
  through_modal("&Save");
  auto tool = [&](int code) { box->findChild<QPushButton*>(kSynopticTools[code - 101].button)->click(); };
  auto prompt_on_click = [&](double lon, double lat) {
    bool prompted = false;
    tvtest::when_modal<QWidget>([&](QWidget* w) {
      prompted = true;
      shown.window(w);
    });
    tvtest::click_on_map(window->view(), lon, lat);
    pump(50);
    EXPECT_TRUE(prompted) << "no prompt at " << lon << ", " << lat;
  };
  tool(152);
  prompt_on_click(110, 35);
  tool(156);
  for (const auto& [lon, lat] : {std::pair{98.0, 30.0}, {106.0, 27.0}, {114.0, 28.0}})
    tvtest::click_on_map(window->view(), lon, lat);
  tvtest::click_on_map(window->view(), 114, 28, Qt::RightButton);
  tool(158);
  tvtest::move_on_map(window->view(), 106, 27);
  prompt_on_click(106, 27);
  tool(160);
  {
    bool asked = false;
    tvtest::when_modal<QMessageBox>([&](QMessageBox* b) {
      asked = true;
      shown.window(b);
    });
    window->close();
    pump(50);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(window->isVisible()) << "the question was cancelled";
  }

  // Every kind of layer with options, and the model layer's grid.
  options_of("diamond_station/t1_lattice.txt", 0);
  options_of("diamond_station/t2_lattice.txt", 0);
  options_of("diamond_station/t3_lattice.txt", 0);
  options_of("app/ramp_grid.txt", 0);
  options_of("diamond_station/t7_track.txt", 0);
  options_of("diamond_station/t8_two.txt", 0);
  options_of("diamond11/northward.txt", 0);
  options_of("diamond13/layer_image.dat", 0);
  options_of("chart_layer/window_chart.txt", 0);
  options_of("shapes/polygons.shp", 0);
  options_of("model_layer/model.grib2", 0);
  options_of("model_layer/model.grib2", 1);

  // The sounding window.
  clear_layers();
  ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond5/oun_2011052212.txt").c_str()));
  ASSERT_NE(window->soundingWindow(), nullptr);
  pump(100);
  shown.window(window->soundingWindow());
  window->soundingWindow()->hide();
  clear_layers();

  // The data-source menus of a start directory without their file.
  {
    std::strcpy(appWorkingDir, scratch.path().c_str());
    tvtest::StderrCapture err;
    action("Show Data Menu")->trigger();
    action("Show Data Menu")->trigger();
    shown.say(err.text());
  }

  // The batch run: no configuration, no log, no folders, missing files.
  batch("", false);
  batch("log_file=" + scratch.file("no-such-folder/tvued.log") + "\n");
  batch("oa_combine_dir = /data\nlog_file=" + scratch.file("tvued.log") +
        "\noa_output_image_dir=" + scratch.file("no-such-images") + "\n");
  ASSERT_EQ(::mkdir(scratch.file("images").c_str(), 0700), 0);
  batch("oa_combine_dir=" + scratch.path() + "\noa_output_image_dir=" + scratch.file("images") +
        "\nlog_file=" + scratch.file("tvued.log") + "\nverbose=1\n");
  shown.say(tvtest::read_file(scratch.file("tvued.log")));

  // A bad command line, a run directory without its files, a setting out of
  // range.
  {
    char arg0[] = "tvue", arg1[] = "-x";
    char* argv[] = {arg0, arg1, nullptr};
    tagCommandLine line;
    tvtest::StderrCapture err;
    parse_command_line(2, argv, line);
    report_missing_run_directory_files(scratch.path());
    shown.say(err.text());
  }
  {
    const std::string settings_file = scratch.file("tvconfig.ini");
    ASSERT_TRUE(save_app_data(settings_file.c_str()));
    std::string text = tvtest::read_file(settings_file);
    const size_t at = text.find("AnimationPeriod ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, "AnimationPeriod 0");
    ASSERT_TRUE(tvtest::write_file(settings_file, text));
    tvtest::StderrCapture err;
    load_app_data(settings_file.c_str(), false);
    shown.say(err.text());
  }

  // What the guide names, against what was shown.
  const QStringList menus = tvtest::guide_names(html, "menu");
  EXPECT_GE(menus.size(), 25);
  EXPECT_EQ(missing(menus, shown.menus).toStdString(), "") << "menu entries the menus lack";
  for (const auto& [path, key] : tvtest::guide_menu_keys(html)) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(shown.keys.count(path)) << "no such menu entry";
    EXPECT_EQ(shown.keys[path].toStdString(), key.toStdString());
  }
  EXPECT_GE(tvtest::guide_menu_keys(html).size(), 10u);

  const QStringList dialogs = tvtest::guide_names(html, "dialog");
  EXPECT_GE(dialogs.size(), 20);
  EXPECT_EQ(missing(dialogs, shown.titles).toStdString(), "") << "window titles no window has";

  const QStringList controls = tvtest::guide_names(html, "ui");
  EXPECT_GE(controls.size(), 50);
  EXPECT_EQ(missing(controls, shown.texts).toStdString(), "") << "controls no window has";

  const QStringList tools = tvtest::guide_names(html, "tool");
  EXPECT_GE(tools.size(), 20);
  EXPECT_EQ(missing(tools, shown.tools).toStdString(), "") << "tools the tool box lacks";

  QStringList unsaid;
  for (const auto& [text, pattern] : tvtest::guide_messages(html)) {
    bool found = false;
    for (const QString& s : shown.said) found = found || pattern.match(s).hasMatch();
    if (!found) unsaid << text;
  }
  EXPECT_GE(tvtest::guide_messages(html).size(), 15u);
  EXPECT_EQ(unsaid.join('\n').toStdString(), "") << "messages the program did not give; it said:\n"
                                                 << shown.said.join('\n').toStdString();
}

// The main window the guide shows first: menus, tool bars, the view with a
// grid and station reports over eastern China, the status bar. Menu and
// tool-bar texts, contour lines and labels vary between font builds and
// Mesa versions: a channel may differ by 48, at most 2 % of the pixels.
TEST_F(UserGuideGL, TheMainWindowAsTheGuideShowsIt) {
  const tvtest::ControlSuite controls{"guide", 48, 0.02};
  open_window();
  window->resize(1000, 700);
  QElapsedTimer t;
  t.start();
  while (window->size() != QSize(1000, 700) && t.elapsed() < 10000) pump(20);
  ASSERT_EQ(window->size(), QSize(1000, 700));
  window->view()->setZoomArea(QRectF(96.0, 44.0, 34.0, -28.0));
  {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(window->fileOpen(tvtest::fixture("grid_layer/bump.txt").c_str()));
    ASSERT_TRUE(window->fileOpen(tvtest::fixture("diamond_station/t1_lattice.txt").c_str()));
  }
  window->statusBar()->clearMessage();
  window->view()->update();
  pump(300);
  // The widgets as the window paints them, the view as its frame holds it
  // (the widget path composes the view's antialiased edges differently).
  QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&shot);
    painter.drawImage(window->view()->mapTo(window.get(), QPoint(0, 0)),
                      window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_TRUE(controls.Matches(shot, "main_window"));
}

// F1 opens the guide of the run directory, by its absolute path, in the
// configured browser.
TEST_F(UserGuideGL, F1OpensTheGuideOfTheRunDirectory) {
  const std::string got = scratch.file("browser_argument");
  const std::string browser = scratch.file("browser.sh");
  ASSERT_TRUE(tvtest::write_file(browser, "#!/bin/sh\nprintf '%s' \"$1\" > '" + got + "'\n"));
  ASSERT_EQ(::chmod(browser.c_str(), 0700), 0);
  open_window();
  std::strcpy(webBrowser, browser.c_str());
  bool active = false;
  for (int attempt = 0; attempt < 3 && !active; ++attempt) {
    window->activateWindow();
    window->raise();
    active = QTest::qWaitForWindowActive(window.get(), 1000);
  }
  if (!active) {
    // Other tests' windows on the same display keep taking the focus: the
    // application is told which window is active, which is all its
    // shortcuts look at.
    QApplication::setActiveWindow(window.get());
    active = QApplication::activeWindow() == window.get();
  }
  ASSERT_TRUE(active) << "the window did not get the keyboard";
  QTest::keyClick(window.get(), Qt::Key_F1);
  if (FindGeographicRegion() == 156) {
    // The Chinese guide is not made: the status bar names the one asked for.
    EXPECT_TRUE(window->statusBar()->currentMessage().contains("tvuserguide_cn.html"));
    return;
  }
  QElapsedTimer t;
  t.start();
  while (tvtest::read_file(got).empty() && t.elapsed() < 10000) pump(20);
  const std::string opened = tvtest::read_file(got);
  EXPECT_EQ(QFileInfo(QString::fromStdString(opened)).canonicalFilePath(),
            QFileInfo(QString::fromStdString(tvtest::rundir(kUserGuideFile))).canonicalFilePath())
      << "the browser was given " << opened;
  EXPECT_TRUE(opened.front() == '/') << "a path the browser finds from any directory";
}

}  // namespace
