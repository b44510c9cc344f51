// The main window's frame on a real X display (run under xvfb-run), used as
// a forecaster would: every action with its text, shortcut, icon and state,
// the menus and tool bars, the data-source menus built from a site's file,
// the update check against a server on the loopback interface, commands not
// in this version, what the window says when a file cannot be shown, and the
// projection and page-layout dialogs driven through their commands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/command_line.h"
#include "app/gl_widget.h"
#include "app/layout_preview_widget.h"
#include "app/main_window.h"
#include "app/page_layout_dialog.h"
#include "app/projection_dialog.h"
#include "app/update_check.h"
#include "dialogs/graphlayer_dialog.h"
#include "mgui2/mgui_navigate_view.h"
#include "mgui2/synopticscale_toolbox.h"
#include "render/map_projection.h"
#include "render/mgraphic_component.h"
#include "render/mgraphic_map.h"
#include "tests/app/gl/gui_application.h"
#include "tests/app/when_modal.h"
#include "tests/support/render/gl_harness.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::pump;

// Frames of the fitted base map, halved: antialiased coast lines and the
// glyphs of the net's numbers vary between drivers, so a pixel may differ by
// 48 in a channel and 1 % of them by more.
const tvtest::ControlSuite kControls{"main_window", 48, 0.01};

using tvtest::when_modal;

// The text of a menu's entries: "|" for a separator, a submenu as
// "title>(entries)".
std::string entries_of(const QMenu* menu) {
  std::string out;
  for (QAction* a : menu->actions()) {
    if (!out.empty()) out += ", ";
    if (a->isSeparator())
      out += "|";
    else if (a->menu())
      out += a->text().toStdString() + ">(" + entries_of(a->menu()) + ")";
    else
      out += a->text().toStdString();
  }
  return out;
}

std::vector<std::string> menu_titles(QMainWindow* w) {
  std::vector<std::string> t;
  for (QAction* a : w->menuBar()->actions()) t.push_back(a->text().toStdString());
  return t;
}

class MainWindowFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_gui_application(); }
  void SetUp() override {
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tvtest::rundir("").c_str()), 0);
    std::remove((std::string(std::getenv("HOME")) + "/tvconfig.ini").c_str());
    gUpdateCheckSettings = tagUpdateCheckSettings{};
  }
  void TearDown() override {
    window.reset();
    gUpdateCheckSettings = tagUpdateCheckSettings{};
    EXPECT_EQ(chdir(cwd), 0);
  }
  void open_window(bool fixed_view = false) {
    window = std::make_unique<MainWindow>();
    // A view of one size on every machine, for the control images.
    if (fixed_view) window->view()->setFixedSize(800, 560);
    window->setGeometry(main_window_geometry(QGuiApplication::primaryScreen()->geometry()));
    window->show();
    QElapsedTimer t;
    t.start();
    while (!window->view()->isValid() && t.elapsed() < 30000) pump(20);
    ASSERT_TRUE(window->view()->isValid()) << "no GL context: run under xvfb-run";
    pump(200);
  }
  // The program's start directory, where the data-source file is read and
  // relative paths open from; the window starts in the run directory, where
  // the palettes and the base map are.
  void use_start_directory(const std::string& dir) {
    std::strcpy(appWorkingDir, dir.c_str());
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  QAction* action(const char* text) {
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == text) return a;
    ADD_FAILURE() << "no action " << text;
    return nullptr;
  }
  QMenu* menu(const char* title) {
    for (QAction* a : window->menuBar()->actions())
      if (a->text() == title) return a->menu();
    return nullptr;
  }
  QString status() { return window->statusBar()->currentMessage(); }
  QImage frame() {
    window->view()->update();
    return window->view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }

  char cwd[4096];
  std::unique_ptr<MainWindow> window;
};

struct ActionRow {
  const char* text;
  const char* icon;  // resource name, or null for none
  const char* shortcut;
  bool enabled;
  int check;  // -1 not checkable, else the mark at start
};

// The action table, at start without a settings file.
const ActionRow kActions[] = {
    {"&New", "stock-new", "Ctrl+N", true, -1},
    {"&Open", "stock-open", "Ctrl+O", true, -1},
    {"&Save", "stock-save", "Ctrl+S", true, -1},
    {"&Save As", nullptr, "Ctrl+A", true, -1},
    {"&Save As Image", "stock-export", "", true, -1},
    {"E&xit", "stock-quit", "Ctrl+Q", true, -1},
    {"Undo", "stock-undo", "Ctrl+Z", false, -1},
    {"Redo", "stock-redo", "Ctrl+Y", false, -1},
    {"Copy", "stock-copy", "Ctrl+C", true, -1},
    {"Preferences", "stock-preferences", "", true, -1},
    {"Projection and Map", nullptr, "", true, -1},
    {"Page Layout", nullptr, "", true, -1},
    {"Show Data Menu", nullptr, "", true, 0},
    {"Default View", "stock-home", "", true, -1},
    {"Graph Layer Manager", "stock-graphlayer", "", true, -1},
    {"Thumbnails View", "stock-thumbnails", "", true, 0},
    {"Browse View", nullptr, "", true, 1},
    {"Image Export View", nullptr, "", true, 0},
    {"Previous Time Instance", "gtk-go-back", "Alt+Left", true, -1},
    {"Next Time Instance", "gtk-go-forward", "Alt+Right", true, -1},
    {"Lower Level", "gtk-go-down", "Alt+Down", true, -1},
    {"Higher Level", "gtk-go-up", "Alt+Up", true, -1},
    {"Animation", "stock-media-play", "", true, -1},
    {"Auto", nullptr, "", true, 1},
    {"6 Hours", nullptr, "", true, 0},
    {"12 Hours", nullptr, "", true, 0},
    {"24 Hours", nullptr, "", true, 0},
    {"Full Screen", nullptr, "F11", true, 0},
    {"Zoom to Area", "icon-search", "", true, -1},
    {"Synoptic-scale Toolbox", "stock-ws-toolbox", "", true, -1},
    {"Ensemble Forecast", "stock_weather-storm", "", true, -1},
    {"&Help Contents", "stock-help", "F1", true, -1},
    // No home-page or downloads address is configured.
    {"&Tarnvue Home Page", "stock-panel-internet", "", false, -1},
    {"&About Tarnvue", "stock-about", "", true, -1},
    {"&View Update", nullptr, "", false, -1},
};

TEST_F(MainWindowFrame, EveryActionHasItsTextShortcutIconAndState) {
  open_window();
  for (const ActionRow& r : kActions) {
    QAction* a = action(r.text);
    if (!a) continue;
    EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText).toStdString(), r.shortcut) << r.text;
    EXPECT_EQ(a->isEnabled(), r.enabled) << r.text;
    EXPECT_EQ(a->isCheckable(), r.check >= 0) << r.text;
    if (r.check >= 0) {
      EXPECT_EQ(a->isChecked(), r.check == 1) << r.text;
    }
    if (r.icon) {
      const QString path = QString(":/images/%1.png").arg(r.icon);
      EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
      EXPECT_FALSE(a->icon().pixmap(24, 24).isNull()) << r.text;
    } else {
      EXPECT_TRUE(a->icon().isNull()) << r.text;
    }
  }
  EXPECT_EQ(action("Animation")->toolTip(), "Start animation");
  EXPECT_TRUE(QFile::exists(":/images/stock-media-stop.png")) << "the animation's stop image";
  EXPECT_TRUE(QFile::exists(":/images/tvue.png"));
}

TEST_F(MainWindowFrame, MenusAndToolBarsAtStart) {
  // The data-source file is there, but its menus are off at start.
  tvtest::TempDir start;
  ASSERT_TRUE(tvtest::write_file(start.file("tavrixDataMenu.txt"), "Surface 0 0\n"));
  open_window();
  use_start_directory(start.path());
  pump(50);
  EXPECT_EQ(menu_titles(window.get()),
            (std::vector<std::string>{"&File", "&Edit", "&Option", "&View", "&Tools", "&Help"}));
  const struct {
    const char* menu;
    const char* entries;
  } menus[] = {
      {"&File", "&New, &Open, &Save, &Save As, &Save As Image, |, E&xit"},
      {"&Edit", "Undo, Redo, |, Copy"},
      {"&Option", "Preferences, Projection and Map, Page Layout, |, Show Data Menu"},
      {"&View",
       "Graph Layer Manager, Thumbnails View, Layout>(Browse View, Image Export View), |, Go To>(Previous "
       "Time "
       "Instance, Next Time Instance, Lower Level, Higher Level), Animation, Time Interval>(Auto, 6 Hours, "
       "12 "
       "Hours, 24 Hours), |, Zoom to Area, Full Screen"},
      {"&Tools", "Synoptic-scale Toolbox"},
      {"&Help", "&Help Contents, &Tarnvue Home Page, &About Tarnvue"},
  };
  for (const auto& m : menus) {
    QMenu* shown = menu(m.menu);
    ASSERT_NE(shown, nullptr) << m.menu;
    EXPECT_EQ(entries_of(shown), m.entries) << m.menu;
  }

  std::vector<std::string> bars;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    std::string line = bar->windowTitle().toStdString() + ":";
    for (QAction* a : bar->actions()) {
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)); button && button->menu()) {
        EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
        EXPECT_FALSE(button->icon().isNull());
        line += " [" + button->menu()->title().toStdString() + "]";
      } else {
        line += " " + a->text().toStdString();
      }
    }
    bars.push_back(line);
  }
  EXPECT_EQ(bars,
            (std::vector<std::string>{
                "&File: &New &Open &Save", "&Edit: Undo Redo Copy",
                "&View: Default View Graph Layer Manager Thumbnails View [Layout] Previous Time Instance "
                "Next Time Instance Lower Level Higher Level Animation [Time Interval]",
                "&Tools: Synoptic-scale Toolbox"}));
}

// A site's menu file: menus after Help, built afresh at every turn on and
// gone when turned off; an entry opens its file by the file's own bytes.
TEST_F(MainWindowFrame, DataSourceMenusOpenTheirFiles) {
  tvtest::TempDir start;
  const std::string grid = tvtest::read_file(tvtest::fixture("app/ramp_grid.txt"));
  ASSERT_EQ(mkdir(start.file("grids").c_str(), 0700), 0);
  ASSERT_TRUE(tvtest::write_file(start.file("grids/ramp.000"), grid));
  ASSERT_TRUE(tvtest::write_file(start.file("grids/\xb5\xd8\xc3\xe6.000"), grid));
  ASSERT_TRUE(tvtest::write_file(start.file("tavrixDataMenu.txt"),
                                 tvtest::read_file(tvtest::fixture("data_menu/tavrixDataMenu.txt"))));
  open_window();
  use_start_directory(start.path());

  QAction* toggle = action("Show Data Menu");
  const std::vector<std::string> ordinary = menu_titles(window.get());
  std::vector<std::string> with_data = ordinary;
  with_data.insert(with_data.end(), {"Surface", "Upper"});
  for (int turn = 0; turn < 2; ++turn) {
    tvtest::StderrCapture err;
    toggle->trigger();
    EXPECT_EQ(err.text(), "Invalid line 10 in tavrixDataMenu.txt.\n");
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(menu_titles(window.get()), with_data) << "turn " << turn;
    toggle->trigger();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(menu_titles(window.get()), ordinary);
  }
  toggle->trigger();
  pump(50);  // the menus of earlier builds go
  QMenu* surface = menu("Surface");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(entries_of(surface), "Observations>(Latest, |, \xe5\x9c\xb0\xe9\x9d\xa2)");
  EXPECT_TRUE(menu("Upper")->actions().isEmpty());

  QAction* gbk_entry = surface->actions()[0]->menu()->actions()[2];
  gbk_entry->trigger();
  ASSERT_EQ(gl_man.layers.size(), 1u);
  EXPECT_EQ(gl_man.get_layer_filename(0), "grids/\xb5\xd8\xc3\xe6.000");
  EXPECT_EQ(window->layerManager()->refreshes(), 1);
}

// A one-shot HTTP server on the loopback interface: it answers every
// request with `reply` and keeps the request lines it got.
class VersionServer {
 public:
  explicit VersionServer(QByteArray reply) : body(std::move(reply)) {
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++connections;
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
          request += s->readAll();
          if (!request.contains("\r\n\r\n")) return;
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
    listening = server.listen(QHostAddress::LocalHost, 0);
  }
  int port() const { return server.serverPort(); }

  QTcpServer server;
  QByteArray body, request;
  int connections = 0;
  bool listening = false;
};

TEST_F(MainWindowFrame, UpdateCheckAgainstTheConfiguredServer) {
  VersionServer server("<p>tarnvue-unix=1.3.236.#</p>\n");
  ASSERT_TRUE(server.listening);
  gUpdateCheckSettings.scheme = "http";
  gUpdateCheckSettings.host = "127.0.0.1";
  gUpdateCheckSettings.port = server.port();
  tvtest::TempDir start;
  ASSERT_TRUE(tvtest::write_file(start.file("tavrixDataMenu.txt"), "Surface 0 0\n"));
  open_window();
  use_start_directory(start.path());
  QElapsedTimer t;
  t.start();
  while (menu_titles(window.get()).size() < 7 && t.elapsed() < 20000) pump(20);
  EXPECT_EQ(menu_titles(window.get()), (std::vector<std::string>{"&File", "&Edit", "&Option", "&View",
                                                                 "&Tools", "&Help", "&Update Available"}));
  EXPECT_TRUE(server.request.startsWith("GET /software/tvue/version.txt HTTP/1.1\r\n"))
      << server.request.toStdString();
  ASSERT_NE(menu("&Update Available"), nullptr);
  EXPECT_EQ(entries_of(menu("&Update Available")), "&View Update");
  struct stat st;
  EXPECT_NE(stat(start.file("version.txt").c_str(), &st), 0) << "the reply is read in memory";
  EXPECT_NE(stat(tvtest::rundir("version.txt").c_str(), &st), 0);

  // The update menu stays between Help and the data menus.
  action("Show Data Menu")->trigger();
  EXPECT_EQ(menu_titles(window.get()),
            (std::vector<std::string>{"&File", "&Edit", "&Option", "&View", "&Tools", "&Help",
                                      "&Update Available", "Surface"}));
  action("Show Data Menu")->trigger();
  EXPECT_EQ(menu_titles(window.get()).back(), "&Update Available");
}

// A server named by its host name (looked up first, off the GUI thread)
// is asked just as one named by its address.
TEST_F(MainWindowFrame, UpdateCheckFindsTheServerByItsName) {
  VersionServer server("tarnvue-unix=1.3.236.#\n");
  ASSERT_TRUE(server.listening);
  gUpdateCheckSettings.scheme = "http";
  gUpdateCheckSettings.host = "localhost";
  gUpdateCheckSettings.port = server.port();
  open_window();
  QElapsedTimer t;
  t.start();
  while (menu("&Update Available") == nullptr && t.elapsed() < 20000) pump(20);
  EXPECT_EQ(server.connections, 1);
  EXPECT_TRUE(server.request.contains("\r\nHost: localhost:")) << server.request.toStdString();
  EXPECT_NE(menu("&Update Available"), nullptr);
}

TEST_F(MainWindowFrame, UpdateCheckWithoutAHostMakesNoRequest) {
  struct Row {
    const char* reply;
    bool host;
  } rows[] = {{"tarnvue-unix=9.0.0.#", false}, {"tarnvue-unix=1.3.235.#", true}};
  for (const Row& r : rows) {
    VersionServer server(r.reply);
    ASSERT_TRUE(server.listening);
    gUpdateCheckSettings = tagUpdateCheckSettings{};
    if (r.host) {
      gUpdateCheckSettings.scheme = "http";
      gUpdateCheckSettings.host = "127.0.0.1";
      gUpdateCheckSettings.port = server.port();
    }
    // The settings file the last window wrote would name its server.
    std::remove((std::string(std::getenv("HOME")) + "/tvconfig.ini").c_str());
    tvtest::StderrCapture err;
    open_window();
    pump(1000);
    EXPECT_EQ(server.connections, r.host ? 1 : 0) << r.reply;
    EXPECT_EQ(menu(("&Update Available")), nullptr) << "no newer version: no update menu";
    const bool said = err.text().find("The update check is disabled: no update server is configured.\n") !=
                      std::string::npos;
    EXPECT_EQ(said, !r.host) << err.text();
    window.reset();
  }
}

// A slow server's answer may come while a dialog opened from a menu is
// running: that menu is still in the middle of its click, and must outlive
// it; the update menu still comes after Help.
TEST_F(MainWindowFrame, AnUpdateFoundWhileAMenusDialogRunsKeepsThatMenu) {
  QTcpServer slow;
  QTcpSocket* held = nullptr;
  QByteArray request;
  QObject::connect(&slow, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = slow.nextPendingConnection()) {
      held = s;
      QObject::connect(s, &QTcpSocket::readyRead, [&request, s] { request += s->readAll(); });
    }
  });
  ASSERT_TRUE(slow.listen(QHostAddress::LocalHost, 0));
  gUpdateCheckSettings.scheme = "http";
  gUpdateCheckSettings.host = "127.0.0.1";
  gUpdateCheckSettings.port = slow.serverPort();
  open_window();
  QElapsedTimer t;
  t.start();
  while (!request.contains("\r\n\r\n") && t.elapsed() < 10000) pump(20);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(menu("&Update Available"), nullptr);

  QPointer<QMenu> option = menu("&Option");
  ASSERT_FALSE(option.isNull());
  bool option_while_open = false;
  std::vector<std::string> titles_while_open;
  tvtest::when_modal<QDialog>([&](QDialog* dialog) {
    const QByteArray body = "tarnvue-unix=1.3.236.#\n";
    held->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body);
    held->disconnectFromHost();
    QElapsedTimer w;
    w.start();
    while (menu_titles(window.get()).size() < 7 && w.elapsed() < 10000) pump(20);
    titles_while_open = menu_titles(window.get());
    option_while_open = !option.isNull();
    dialog->reject();
  });
  // The entry clicked in the open menu, as a forecaster does.
  option->popup(QPoint(0, 0));
  pump(50);
  QAction* preferences = action("Preferences");
  ASSERT_NE(preferences, nullptr);
  QTest::mouseClick(option, Qt::LeftButton, {}, option->actionGeometry(preferences).center());
  pump(50);
  EXPECT_TRUE(option_while_open) << "the menu whose entry runs the dialog was deleted under it";
  EXPECT_EQ(titles_while_open, (std::vector<std::string>{"&File", "&Edit", "&Option", "&View", "&Tools", "&Help",
                                                         "&Update Available"}));
  EXPECT_EQ(menu_titles(window.get()).back(), "&Update Available");
}

// A server that takes the connection and never answers: the check gives up
// after its time, and that costs one line on standard error which says so.
TEST_F(MainWindowFrame, AnUpdateServerThatNeverAnswersCostsOneLine) {
  QTcpServer silent;
  int connections = 0;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (silent.nextPendingConnection()) ++connections;
  });
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  gUpdateCheckSettings.scheme = "http";
  gUpdateCheckSettings.host = "127.0.0.1";
  gUpdateCheckSettings.port = silent.serverPort();
  gUpdateCheckSettings.timeout_ms = 300;
  tvtest::StderrCapture err;
  open_window();
  pump(1500);
  const std::string text = err.text();
  EXPECT_EQ(connections, 1);
  EXPECT_NE(text.find("The update server 127.0.0.1 did not answer for 0.3 s.\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("QIODevice"), std::string::npos) << text;
  EXPECT_EQ(text.find("Operation canceled"), std::string::npos) << text;
  EXPECT_EQ(menu("&Update Available"), nullptr);
}

// The server's own words in a failed answer (its reason phrase) reach the
// line on standard error, but not its control characters: a terminal would
// take an escape sequence there for a command (a new window title, a
// cleared screen).
TEST_F(MainWindowFrame, AnUpdateServersErrorTextReachesTheTerminalWithoutControlCharacters) {
  QTcpServer server;
  bool answered = false;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::readyRead, [&answered, s] {
        if (!s->readAll().contains("\r\n\r\n")) return;
        s->write("HTTP/1.0 404 Not\x1b]2;owned\x07 Found\x1b[2J\r\nContent-Length: 0\r\n\r\n");
        s->disconnectFromHost();
        answered = true;
      });
    }
  });
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  gUpdateCheckSettings.scheme = "http";
  gUpdateCheckSettings.host = "127.0.0.1";
  gUpdateCheckSettings.port = server.serverPort();
  tvtest::StderrCapture err;
  open_window();
  QElapsedTimer t;
  t.start();
  while (!answered && t.elapsed() < 10000) pump(20);
  pump(500);
  const std::string text = err.text();
  ASSERT_TRUE(answered);
  const size_t at = text.find("server replied: Not");
  ASSERT_NE(at, std::string::npos) << text;
  const std::string line = text.substr(at, text.find('\n', at) - at);
  EXPECT_EQ(line.find_first_of("\x1b\x07"), std::string::npos) << line;
  EXPECT_NE(line.find("owned"), std::string::npos) << line;
  EXPECT_EQ(menu("&Update Available"), nullptr);
}

// The window starts with the marks the actions were made with; Exit closes
// the layer manager window and the tool box with the main window.
TEST_F(MainWindowFrame, StartingMarksAndExitClosesAll) {
  open_window();
  EXPECT_TRUE(action("Auto")->isChecked());
  EXPECT_FALSE(action("12 Hours")->isChecked());
  EXPECT_FALSE(action("Full Screen")->isChecked());
  EXPECT_FALSE(action("Thumbnails View")->isChecked());
  EXPECT_TRUE(action("Browse View")->isChecked());
  EXPECT_FALSE(action("Image Export View")->isChecked());
  EXPECT_FALSE(window->isFullScreen());
  window->enableToolbarButtons();
  EXPECT_FALSE(action("Undo")->isEnabled()) << "nothing to undo";
  EXPECT_FALSE(action("Redo")->isEnabled());

  window->viewGraphslayerManager();
  ASSERT_TRUE(window->layerManager()->isVisible());
  action("Synoptic-scale Toolbox")->trigger();
  ASSERT_TRUE(window->toolBox()->isVisible());
  action("E&xit")->trigger();
  pump(50);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->layerManager()->isVisible());
  EXPECT_FALSE(window->toolBox()->isVisible());
}

// The layout and time-step marks follow the settings file once it is read:
// the steps after a restart are taken by the interval it keeps.
TEST_F(MainWindowFrame, LayoutMarksFollowTheSettingsFile) {
  open_window();
  gMainWindowLayoutMan.LayoutView = 1;
  gAppPreferences.AnimationInterval = 12;
  window.reset();  // the view writes the settings file
  // As a new run starts: the defaults until the settings file is read.
  gMainWindowLayoutMan.LayoutView = 0;
  gAppPreferences.AnimationInterval = 0;
  open_window();
  EXPECT_EQ(gMainWindowLayoutMan.LayoutView, 1);
  EXPECT_EQ(gAppPreferences.AnimationInterval, 12);
  EXPECT_FALSE(action("Browse View")->isChecked());
  EXPECT_TRUE(action("Image Export View")->isChecked());
  for (const char* step : {"Auto", "6 Hours", "24 Hours"}) EXPECT_FALSE(action(step)->isChecked()) << step;
  EXPECT_TRUE(action("12 Hours")->isChecked());

  // A step of another number of hours, kept from a hand-edited file, has
  // no mark.
  gAppPreferences.AnimationInterval = 3;
  window.reset();
  gAppPreferences.AnimationInterval = 0;
  open_window();
  EXPECT_EQ(gAppPreferences.AnimationInterval, 3);
  for (const char* step : {"Auto", "6 Hours", "12 Hours", "24 Hours"})
    EXPECT_FALSE(action(step)->isChecked()) << step;
  gMainWindowLayoutMan.LayoutView = 0;
  gAppPreferences.AnimationInterval = 0;
}

// The file dialogs of Open and Save As list every file of a folder under
// "All Files", those whose names have no dot among them (model output named
// as "A1D01011200", which is opened as GRIB by its contents).
TEST_F(MainWindowFrame, FileDialogsListFilesWithoutADotInTheirNames) {
  open_window();
  tvtest::TempDir dir;
  for (const char* name : {"A1D01011200", "b.000"}) ASSERT_TRUE(tvtest::write_file(dir.file(name), ""));
  for (const char* command : {"&Open", "&Save As"}) {
    SCOPED_TRACE(command);
    // Save As needs a chart being edited.
    if (std::strcmp(command, "&Save As") == 0) action("&New")->trigger();
    QStringList listed;
    QString filter;
    tvtest::when_modal<QFileDialog>([&](QFileDialog* d) {
      filter = d->selectedNameFilter();
      d->setDirectory(QString::fromStdString(dir.path()));
      auto* view = d->findChild<QAbstractItemView*>("treeView");
      ASSERT_NE(view, nullptr);
      // The folder is read in the background.
      QElapsedTimer t;
      t.start();
      while (!listed.contains("b.000") && t.elapsed() < 5000) {
        pump(20);
        listed.clear();
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
          listed << m->index(r, 0, view->rootIndex()).data().toString();
      }
      d->reject();
    });
    action(command)->trigger();
    pump(50);
    EXPECT_TRUE(filter.startsWith("All Files")) << filter.toStdString();
    EXPECT_TRUE(listed.contains("b.000")) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains("A1D01011200")) << listed.join(' ').toStdString();
  }
  EXPECT_TRUE(gl_man.layers.size() == 1 && gl_man.layers[0].layer->filename().empty())
      << "the new chart alone, unsaved";
}

// A file that makes no layer, or an image that cannot be saved, is named in
// the status bar with the reason; the layer list stays as it was.
TEST_F(MainWindowFrame, FilesThatCannotBeShownAreNamedWithTheReason) {
  open_window();
  tvtest::TempDir dir;
  ASSERT_TRUE(tvtest::write_file(dir.file("notes"), "not a data file\n"));
  const std::string truncated = tvtest::fixture("diamond4/truncated.txt");
  const struct {
    std::string path, said;
  } rows[] = {
      {dir.file("missing.000"), "Cannot open " + dir.file("missing.000") + ": No such file or directory."},
      {dir.path(), "Cannot open " + dir.path() + ": Is a directory."},
      {dir.file("notes"),
       "Cannot open " + dir.file("notes") + ": it is not a data file of a kind this version reads."},
      {truncated, "Cannot open " + truncated + ": value 9 of 20: the file ends at byte 128"},
  };
  for (const auto& r : rows) {
    EXPECT_FALSE(window->fileOpen(r.path.c_str()));
    EXPECT_TRUE(status().startsWith(QString::fromStdString(r.said))) << status().toStdString();
  }
  EXPECT_TRUE(gl_man.layers.empty());

  tvtest::StderrCapture err;
  EXPECT_FALSE(window->fileExport(dir.file("no/such/dir/view.png").c_str()));
  EXPECT_EQ(status().toStdString(),
            "Cannot save the image " + dir.file("no/such/dir/view.png") + ": No such file or directory.");
  EXPECT_FALSE(window->fileExport(dir.file("view").c_str()));
  EXPECT_TRUE(status().contains("needs an extension")) << status().toStdString();
}

// The projection dialog through "Projection and Map": a change of the
// projection for the country shown, then "Default View".
void choose_projection(MainWindow* window, QAction* command, int type) {
  when_modal<mapProjectionDialog>([type](mapProjectionDialog* d) {
    d->comboBox_projectionType->setCurrentIndex(type - 1);
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  command->trigger();
  window->viewHome();
  pump(50);
}

TEST_F(MainWindowFrame, ProjectionDialogShowsEachProjectionAndBack) {
  open_window(true);
  const tavrixproj_param start = proj_param;
  ASSERT_EQ(start.ProjectionType, 2) << "the world map is a Mercator map";
  const auto half = [](const QImage& f) {
    return f.scaled(400, 280, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  EXPECT_TRUE(kControls.Matches(half(frame()), "projection_p2")) << "the first frame";
  QAction* command = action("Projection and Map");
  // Each of the others, and back to the first.
  const int order[] = {1, 3, 4, 5, 6, 7, 2};
  for (int type : order) {
    choose_projection(window.get(), command, type);
    EXPECT_EQ(proj_param.ProjectionType, type);
    EXPECT_TRUE(kControls.Matches(half(frame()), "projection_p" + std::to_string(type))) << type;
  }
  EXPECT_EQ(proj_param, start);
}

// Values the dialog refuses leave everything as it was, with a message: in a
// message box for what was typed wrong, in the status bar for a projection
// that cannot be made.
TEST_F(MainWindowFrame, ProjectionDialogRefusesWhatCannotBeDrawn) {
  open_window();
  ASSERT_NE(map_graph, nullptr);
  const tavrixproj_param start = proj_param;
  const int theme = mGraphicComponent::theme;
  const float dlon = map_graph->param.GridLonInterval;
  const struct {
    const char* longitude;
    const char* latitude;
    int type;
    const char* grid;
    const char* told;
  } rows[] = {
      {"200", "30", 2, "10", "Invalid projection parameters"},
      {"110", "nan", 2, "10", "Invalid projection parameters"},
      {"110", "30", 2, "0", "Invalid grid interval"},
      {"110", "30", 2, "-5", "Invalid grid interval"},
      // Finer than the net can be built with in good time, or at all, and
      // shown as "0" when the dialog is opened again.
      {"110", "30", 2, "0.001", "Invalid grid interval"},
      {"110", "30", 2, "0.01", "Invalid grid interval"},
      {"110", "30", 2, "0.0101", "Invalid grid interval"},
      {"110", "30", 2, "0.09", "Invalid grid interval"},
      // A Mercator true at the pole has no map: the old projection stays.
      {"110", "90", 2, "10", "the previous projection is kept"},
  };
  for (const auto& r : rows) {
    QString told;
    when_modal<mapProjectionDialog>([&](mapProjectionDialog* d) {
      d->comboBox_projectionType->setCurrentIndex(r.type - 1);
      d->lineEdit_projectionLongitude->setText(r.longitude);
      d->lineEdit_projectionLatitude->setText(r.latitude);
      d->lineEdit_gridLonInterval->setText(r.grid);
      d->comboBox_mapTheme->setCurrentIndex(1);
      if (std::string(r.told) != "the previous projection is kept")
        when_modal<QMessageBox>([&](QMessageBox* box) { told = box->text(); });
      d->accept();
    });
    action("Projection and Map")->trigger();
    if (std::string(r.told) == "the previous projection is kept") told = status();
    EXPECT_TRUE(told.contains(r.told)) << r.longitude << " " << r.latitude << ": " << told.toStdString();
    EXPECT_EQ(proj_param, start) << r.latitude;
    EXPECT_FLOAT_EQ(map_graph->param.GridLonInterval, dlon);
    if (std::string(r.told) != "the previous projection is kept") {
      EXPECT_EQ(mGraphicComponent::theme, theme);
    }
  }
}

// Another country brings its own projection and the home view; China's
// provinces zoom the view to their ranges.
TEST_F(MainWindowFrame, ProjectionDialogCountriesAndProvinces) {
  open_window(true);
  auto choose = [&](const char* country, int province, std::function<void(mapProjectionDialog*)> check = {}) {
    when_modal<mapProjectionDialog>([&](mapProjectionDialog* d) {
      d->comboBox_countryRegion->setCurrentIndex(d->comboBox_countryRegion->findText(country));
      if (province >= 0) d->comboBox_singleProvince->setCurrentIndex(province);
      if (check) check(d);
      d->accept();
    });
    action("Projection and Map")->trigger();
    pump(50);
  };
  // A stored country in no row opens on "World", its province box disabled.
  map_graph->param.ShowCountry = 4;
  when_modal<mapProjectionDialog>([](mapProjectionDialog* d) {
    EXPECT_EQ(d->comboBox_countryRegion->count(), 79);
    EXPECT_EQ(d->comboBox_countryRegion->currentText(), "World");
    EXPECT_EQ(d->comboBox_countryRegion->itemText(78), "Yemen");
    EXPECT_FALSE(d->comboBox_singleProvince->isEnabled());
    EXPECT_EQ(d->lineEdit_projectionLatitude->text(), "20");
    EXPECT_EQ(d->lineEdit_gridLonInterval->text(), "10");
    d->reject();
  });
  action("Projection and Map")->trigger();
  EXPECT_EQ(map_graph->param.ShowCountry, 4) << "cancelled";
  map_graph->param.ShowCountry = 0;

  choose("China", -1);
  EXPECT_EQ(map_graph->param.ShowCountry, 156);
  tavrixproj_param china = proj_param;
  set_map_projection(156);
  EXPECT_EQ(china, proj_param) << "the country's own projection";

  choose("China", 1);  // Beijing
  EXPECT_EQ(map_graph->param.ShowProvince, 1);
  const QRectF shown = window->view()->getZoomArea();
  const double west = shown.left(), east = shown.right(), north = shown.top(), south = shown.bottom();
  EXPECT_NEAR((west + east) / 2, (113.9 + 118.9) / 2, 0.3);
  EXPECT_NEAR((north + south) / 2, (38.9 + 41.6) / 2, 0.3);
  EXPECT_TRUE(std::abs(east - west) >= 5.0 - 0.2 && std::abs(north - south) >= 2.7 - 0.2)
      << "the range fills the canvas, overflowing one way";
  EXPECT_TRUE(std::abs(std::abs(east - west) - 5.0) < 0.3 || std::abs(std::abs(north - south) - 2.7) < 0.3);

  // Chongqing has no range: the view stays.
  const float s = viewer.scale;
  choose("China", 32);
  EXPECT_EQ(map_graph->param.ShowProvince, 32);
  EXPECT_FLOAT_EQ(viewer.scale, s);

  // Algeria has no provinces: the box is disabled and keeps China's names,
  // and Algeria is shown whole.
  choose("Algeria", -1, [](mapProjectionDialog* d) {
    EXPECT_FALSE(d->comboBox_singleProvince->isEnabled());
    EXPECT_EQ(d->comboBox_singleProvince->count(), 33);
  });
  EXPECT_EQ(map_graph->param.ShowCountry, 12);
  EXPECT_EQ(map_graph->param.ShowProvince, 0);
}

// A country the dialog lists no provinces for is shown whole, as when it is
// chosen first, after a province of another country was shown: its borders
// and the coasts are not left out for a province nobody can choose there.
TEST_F(MainWindowFrame, ACountryWithoutProvincesIsShownWhole) {
  open_window(true);
  auto choose = [&](const char* country, int province) {
    when_modal<mapProjectionDialog>([&](mapProjectionDialog* d) {
      d->comboBox_countryRegion->setCurrentIndex(d->comboBox_countryRegion->findText(country));
      if (province >= 0) d->comboBox_singleProvince->setCurrentIndex(province);
      d->accept();
    });
    action("Projection and Map")->trigger();
    window->viewHome();
    pump(50);
  };
  choose("India", -1);
  const QImage whole = frame();
  choose("China", 8);  // Hebei
  ASSERT_EQ(map_graph->param.ShowProvince, 8);
  choose("India", -1);
  EXPECT_EQ(map_graph->param.ShowCountry, 356);
  EXPECT_EQ(map_graph->param.ShowProvince, 0);
  const QImage after = frame();
  ASSERT_EQ(after.size(), whole.size());
  int differing = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x) {
      const QRgb a = whole.pixel(x, y), b = after.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
          std::abs(qBlue(a) - qBlue(b)) > 48)
        ++differing;
    }
  EXPECT_LT(differing, whole.width() * whole.height() / 100);
}

// The page-layout dialog through "Page Layout": the preview of the main
// view's page with the Legend tab current.
TEST_F(MainWindowFrame, PageLayoutPreview) {
  open_window(true);
  ASSERT_EQ(gMainWindowLayoutMan.GetWindowRect(), (layoutManager::rect{0, 0, 800, 560}));
  QImage preview;
  when_modal<layoutDialog>([&](layoutDialog* d) {
    d->tabWidget_layoutSetup->setCurrentIndex(2);
    // One size whatever the style's group-box title takes.
    d->preview()->setFixedSize(330, 170);
    pump(50);
    preview = d->preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    d->reject();
  });
  action("Page Layout")->trigger();
  ASSERT_FALSE(preview.isNull());
  EXPECT_TRUE(kControls.Matches(preview, "layout_preview"));
}

// The main window resized while the page-layout dialog is open (the window
// manager still resizes it): OK writes the edits back, and the layout keeps
// the window's size of now, so the map's canvas in browse view, the legend
// strip and the scale bar follow the window, not its size of before.
TEST_F(MainWindowFrame, PageLayoutOkKeepsTheWindowsSizeOfNow) {
  open_window();
  window->resize(900, 700);
  pump(200);
  when_modal<layoutDialog>([&](layoutDialog* d) {
    window->resize(1200, 950);
    pump(200);
    d->spinBox_titleHeight->setValue(70);
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  action("Page Layout")->trigger();
  pump(50);
  const layoutManager::rect whole{0, 0, window->view()->width(), window->view()->height()};
  ASSERT_GT(whole.w, 900);
  EXPECT_EQ(gMainWindowLayoutMan.GetWindowRect(), whole);
  EXPECT_EQ(gMainWindowLayoutMan.GetActualCanvasRect(), whole) << "browse view: the map fills the window";
  EXPECT_EQ(gMainWindowLayoutMan.GetTitleRect().h, 70) << "the edit is written back";
}

}  // namespace
