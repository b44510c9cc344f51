// The sounding window built on the offscreen platform (never shown: its
// diagram tabs need a display): its state when fresh, the tab and the show flag, the
// two lists, pointing it at another diagram or none, and following the
// sounding layers as they are replaced and deleted.
#include "sounding/sounding_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardItemModel>

#include <cstdlib>

#include "layers/graphics_layer_manager.h"
#include "layers/mgraphic_layer_tlogp.h"
#include "sounding/left_align_item_model.h"
#include "sounding/physics_estimation_table.h"
#include "sounding/soundings_display_widget.h"
#include "sounding/stratum_data_widget.h"
#include "sounding/tlogp_options_widget.h"
#include "sounding/wind_display_widget.h"
#include "tests/sounding/sounding_test_env.h"

namespace {

class SoundingWindowState : public tvtest::SoundingPanelTest {
 protected:
  static int strata_rows(SoundingWindow& w) {
    return w.displayWidget()->stratumWidget()->model()->rowCount();
  }
  static int index_rows(SoundingWindow& w) {
    int n = 0;
    for (int p = 0; p < PhysicsEstimationTable::kPages; ++p)
      n += w.physicsEstimationTable()->pageModel(p)->rowCount();
    return n;
  }
  static QStringList items(QComboBox* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
};

TEST_F(SoundingWindowState, FreshWindow) {
  auto d = tvtest::fixture_diagram("diamond5/two_stations.txt");
  SoundingWindow w(d.get(), nullptr, nullptr);
  EXPECT_EQ(w.windowTitle(), "Soundings Analysis");
  EXPECT_EQ(w.tlogpGraphics(), d.get());
  EXPECT_EQ(items(w.stationList()), QStringList({"54511", "58362"}));
  EXPECT_EQ(w.stationList()->currentText(), "54511");
  EXPECT_EQ(items(w.maxOrdinateList()), QStringList({"500", "400", "300", "250", "200", "100", "50", "40"}));
  EXPECT_EQ(w.maxOrdinateList()->currentText(), "200");
  EXPECT_TRUE(w.windDisplayWidget()->isHidden());
  EXPECT_FALSE(w.optionsWidget()->isHidden());
  EXPECT_FALSE(w.physicsEstimationTable()->isHidden());
  auto* splitter = w.findChild<QSplitter*>();
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->widget(0), w.optionsWidget());
  EXPECT_EQ(splitter->widget(1), w.displayWidget());
  EXPECT_EQ(splitter->widget(2), w.windDisplayWidget());
  EXPECT_EQ(splitter->widget(3), w.physicsEstimationTable());
  EXPECT_EQ(w.displayWidget()->currentIndex(), 0);
  EXPECT_EQ(w.displayWidget()->tabText(1), "Physics Analysis");
  EXPECT_EQ(w.displayWidget()->tabText(2), "Strata Data");
  EXPECT_EQ(strata_rows(w), 5 + 9);
  EXPECT_EQ(index_rows(w), 76);
  EXPECT_TRUE(w.statusLabel()->text().isEmpty());
  EXPECT_EQ(soundingsStatusbar, w.statusLabel());

  // Tool-bar toggles flip one panel each.
  w.showWindDisplayWidget();
  EXPECT_FALSE(w.windDisplayWidget()->isHidden());
  w.showPhysicsEstimationTable();
  EXPECT_TRUE(w.physicsEstimationTable()->isHidden());
}

TEST_F(SoundingWindowState, TabsAndListsActOnTheDiagram) {
  auto d = tvtest::fixture_diagram("diamond5/two_stations.txt");
  d->setShowFlag(0x10);  // left on the physics tab by a session
  SoundingWindow w(d.get(), nullptr, nullptr);
  EXPECT_EQ(d->show_flag, 0x11) << "bit 0 follows the tab shown from the start";
  EXPECT_FLOAT_EQ(d->t_min, -80);

  SoundingsDisplayWidget* display = w.displayWidget();
  display->setCurrentIndex(1);
  EXPECT_EQ(d->show_flag, 0x10);
  EXPECT_EQ(w.optionsWidget()->currentIndex(), 1);
  display->setCurrentIndex(2);
  EXPECT_EQ(d->show_flag, 0x10);
  EXPECT_EQ(w.optionsWidget()->currentIndex(), 1) << "no page of its own for the strata";
  display->setCurrentIndex(0);
  EXPECT_EQ(d->show_flag, 0x11);
  EXPECT_EQ(w.optionsWidget()->currentIndex(), 0);

  {
    tvtest::StderrCapture quiet;
    w.maxOrdinateList()->setCurrentText("300");
  }
  EXPECT_FLOAT_EQ(d->p_min_lower, 300);
  const bool fold = d->foldOrdinate;
  w.toggleFoldOrdinate();
  w.toggleFoldOrdinate();
  EXPECT_EQ(d->foldOrdinate, fold);

  w.stationList()->setCurrentIndex(1);
  EXPECT_EQ(d->current_station, 58362);
  EXPECT_EQ(strata_rows(w), 2 + 9);
  EXPECT_EQ(w.physicsEstimationTable()->pageModel(0)->rowCount(), 4);
}

// The tool bar and the max-ordinate list change the diagram beside the
// options panel, which then shows what the diagram holds; a change the
// diagram refuses is said on the status line.
TEST_F(SoundingWindowState, PanelAndStatusLineFollowTheToolBar) {
  auto d = tvtest::fixture_diagram("diamond5/two_stations.txt");
  SoundingWindow w(d.get(), nullptr, nullptr);
  auto* skew = w.optionsWidget()->findChild<QCheckBox*>("checkBox_coordSkewAbscissa");
  auto* fold = w.optionsWidget()->findChild<QCheckBox*>("checkBox_coordFoldOrdinate");
  auto* top = w.optionsWidget()->findChild<QLineEdit*>("lineEdit_coordYMin");
  ASSERT_TRUE(skew && fold && top);
  tvtest::StderrCapture quiet;
  w.toggleSkewAbscissa();
  EXPECT_TRUE(d->skewAbscissa);
  EXPECT_TRUE(skew->isChecked());
  w.toggleFoldOrdinate();
  EXPECT_TRUE(fold->isChecked());
  w.maxOrdinateList()->setCurrentText("300");
  EXPECT_EQ(top->text(), "300");

  w.toggleSkewAbscissa();
  ASSERT_TRUE(d->setMaxTemp(-30));
  w.toggleSkewAbscissa();
  EXPECT_FALSE(d->skewAbscissa);
  EXPECT_FALSE(skew->isChecked());
  EXPECT_TRUE(w.statusLabel()->text().startsWith("Skew Abscissa refused"))
      << w.statusLabel()->text().toStdString();
  EXPECT_TRUE(w.statusLabel()->text().contains("-20"));
}

// A top typed into the options panel is the one the max-ordinate list
// shows, so that choosing another item of the list, the former top among
// them, takes effect.
TEST_F(SoundingWindowState, MaxOrdinateListFollowsATopTypedInThePanel) {
  auto d = tvtest::fixture_diagram("diamond5/two_stations.txt");
  SoundingWindow w(d.get(), nullptr, nullptr);
  QComboBox* list = w.maxOrdinateList();
  auto* top = w.optionsWidget()->findChild<QLineEdit*>("lineEdit_coordYMin");
  ASSERT_NE(top, nullptr);
  tvtest::StderrCapture quiet;
  const struct {
    const char* typed;
    const char* listed;  // empty: the list has no item of that pressure
  } cases[] = {{"300", "300"}, {"350", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(list->currentText(), "200");
    top->clear();
    for (const char* k = c.typed; *k; ++k) {  // typed key by key
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (*k - '0'), Qt::NoModifier, QString(QChar(*k)));
      QApplication::sendEvent(top, &press);
    }
    EXPECT_FLOAT_EQ(d->p_min_lower, std::atof(c.typed));
    EXPECT_EQ(list->currentText(), c.listed);
    // The top shown before the typing, chosen again.
    list->setCurrentText("200");
    EXPECT_FLOAT_EQ(d->p_min_lower, 200);
  }
}

// A diagram whose current station its record no longer holds (a session's
// station, restored over a newer file of the same name) shows no sounding;
// the station list then selects none, so that choosing any station, the
// only one among them, shows it.
TEST_F(SoundingWindowState, AStationTheRecordDoesNotHoldIsListedAsNone) {
  auto d = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
  tagTlogpTextBlock block = d->text_block();
  block.current_station = 54511;
  for (bool pointed_later : {false, true}) {
    SCOPED_TRACE(pointed_later ? "pointed at later" : "built on it");
    d->set_text_block(block);
    d->computeTlogpPhysics();
    auto other = tvtest::fixture_diagram("diamond5/two_stations.txt");
    SoundingWindow w(pointed_later ? other.get() : d.get(), nullptr, nullptr);
    if (pointed_later) w.setTlogpGraphics(d.get());
    w.update();
    EXPECT_EQ(strata_rows(w), 0);
    EXPECT_EQ(w.stationList()->count(), 1);
    EXPECT_EQ(w.stationList()->currentIndex(), -1);
    w.stationList()->setCurrentIndex(0);
    EXPECT_EQ(d->current_station, 72357);
    EXPECT_EQ(strata_rows(w), 67 + 9);
  }
}

// Station number 0 is a station like any other: picked after stations whose
// physics was never computed, the tables and the wind display show its own
// levels, as the diagram does, not the empty record of an earlier station.
TEST_F(SoundingWindowState, StationZeroShowsItsOwnLevels) {
  auto d = std::make_unique<mGraphicTlogp>(tvtest::made_record(
      {54511, 58362, 0}, {{1000, 10, 15, 10, 180, 5}, {850, 150, 5, 0, 200, 10}, {500, 570, -20, -30, 250, 20}}));
  SoundingWindow w(d.get(), nullptr, nullptr);
  w.stationList()->setCurrentIndex(2);
  ASSERT_EQ(d->current_station, 0);
  EXPECT_EQ(strata_rows(w), 3 + 9);
  QStandardItemModel* strata = w.displayWidget()->stratumWidget()->model();
  EXPECT_EQ(strata->data(strata->index(2, 1)).toString(), "500.0");
  EXPECT_EQ(index_rows(w), 76);
  const tag_physics_station* shown = w.windDisplayWidget()->station_entry();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, &d->physics[2]);
  EXPECT_EQ(shown->count, 3);
}

// Where the window opens: its own size when the screen has room, cut to the
// screen's free area when not (never below its minimum), centred in it.
TEST_F(SoundingWindowState, OpensWithinTheScreen) {
  const struct {
    const char* name;
    QSize wanted, minimum;
    QRect available;
    QRect expected;
  } rows[] = {
      {"room", {900, 540}, {650, 470}, {0, 0, 1280, 1024}, {190, 242, 900, 540}},
      {"small screen", {900, 540}, {650, 470}, {100, 50, 800, 600}, {100, 80, 800, 540}},
      {"large window", {1600, 1200}, {650, 470}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
      {"screen below the minimum", {900, 540}, {650, 470}, {0, 20, 600, 400}, {0, 20, 650, 470}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const QRect g = SoundingWindow::opening_geometry(r.wanted, r.minimum, r.available);
    EXPECT_EQ(g.size(), r.expected.size());
    EXPECT_NEAR(g.left(), r.expected.left(), 1);
    EXPECT_NEAR(g.top(), r.expected.top(), 1);
  }
}

TEST_F(SoundingWindowState, PointedAtAnotherDiagramOrNone) {
  auto first = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
  SoundingWindow w(first.get(), nullptr, nullptr);
  auto second = tvtest::fixture_diagram("diamond5/two_stations.txt");
  second->current_station = 58362;
  second->computeTlogpPhysics();
  {
    tvtest::StderrCapture quiet;
    second->setUpperPressure(300);
  }
  w.setTlogpGraphics(second.get());
  EXPECT_EQ(w.tlogpGraphics(), second.get());
  EXPECT_EQ(items(w.stationList()), QStringList({"54511", "58362"}));
  EXPECT_EQ(w.stationList()->currentText(), "58362") << "the diagram's own station";
  EXPECT_EQ(w.maxOrdinateList()->currentText(), "300");
  EXPECT_EQ(second->current_station, 58362) << "the refill reached no handler";
  EXPECT_EQ(w.optionsWidget()->findChild<QLineEdit*>("lineEdit_coordYMin")->text(), "300");
  EXPECT_EQ(w.physicsEstimationTable()->pageModel(1)->rowCount(), 23);
  EXPECT_EQ(strata_rows(w), 0) << "until the next update";
  w.update();
  EXPECT_EQ(strata_rows(w), 2 + 9);

  // A top pressure the list does not hold selects no item, so any pick acts.
  {
    tvtest::StderrCapture quiet;
    second->setUpperPressure(350);
  }
  w.setTlogpGraphics(second.get());
  EXPECT_EQ(w.maxOrdinateList()->currentIndex(), -1);
  {
    tvtest::StderrCapture quiet;
    w.maxOrdinateList()->setCurrentText("200");
  }
  EXPECT_FLOAT_EQ(second->p_min_lower, 200);

  w.setTlogpGraphics(nullptr);
  EXPECT_EQ(w.stationList()->count(), 0);
  EXPECT_EQ(index_rows(w), 0);
  EXPECT_EQ(strata_rows(w), 0);
  w.update();
  EXPECT_EQ(strata_rows(w), 0);
  // Without a diagram the window stays usable and changes nothing.
  w.toggleSkewAbscissa();
  w.toggleBackgroundColor();
  w.displayWidget()->setCurrentIndex(1);
  EXPECT_EQ(w.optionsWidget()->currentIndex(), 1);

  // A record without stations: no ids, no rows.
  auto none = std::make_unique<mGraphicTlogp>(tag_tavrix_data5{});
  w.setTlogpGraphics(none.get());
  w.update();
  EXPECT_EQ(w.stationList()->count(), 0);
  EXPECT_EQ(index_rows(w), 0);
  EXPECT_EQ(strata_rows(w), 0);
}

// A diagram the window is pointed at while the physics tab shows, one that
// has no curve chosen (a sounding file opened next): the tab shows the
// potential temperatures over their range, as when it is first shown, and
// the options panel says so; a diagram with its own curves keeps them.
TEST_F(SoundingWindowState, PhysicsTabShowsCurvesOfADiagramPointedAtLater) {
  auto first = tvtest::fixture_diagram("diamond5/oun_2011052212.txt");
  SoundingWindow w(first.get(), nullptr, nullptr);
  w.displayWidget()->setCurrentIndex(1);
  ASSERT_EQ(first->show_flag, 0x700);
  auto second = tvtest::fixture_diagram("diamond5/two_stations.txt");
  ASSERT_EQ(second->show_flag, 1);
  w.setTlogpGraphics(second.get());
  EXPECT_EQ(second->show_flag, 0x700);
  EXPECT_FLOAT_EQ(second->t_min, 0);
  EXPECT_FLOAT_EQ(second->t_max, 100);
  for (int e = 13; e <= 15; ++e) EXPECT_TRUE(second->param[e].show) << e;
  auto* theta = w.optionsWidget()->findChildren<QGroupBox*>().value(1);
  ASSERT_NE(theta, nullptr);
  EXPECT_TRUE(theta->isChecked());

  auto third = tvtest::fixture_diagram("diamond5/two_stations.txt");
  third->setShowFlag(0x10000);  // relative humidity, T-logP tab
  w.setTlogpGraphics(third.get());
  EXPECT_EQ(third->show_flag, 0x10000);
  w.displayWidget()->setCurrentIndex(0);
  w.setTlogpGraphics(first.get());
  EXPECT_EQ(first->show_flag & 1, 1) << "the T-logP tab";
}

TEST_F(SoundingWindowState, FollowsTheSoundingLayers) {
  graphicsLayerManager list;
  tag_tavrix_data5 oun, two;
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/oun_2011052212.txt").c_str(), oun), 0);
  ASSERT_EQ(read_datatype5(tvtest::fixture("diamond5/two_stations.txt").c_str(), two), 0);
  auto* first = new mGraphicLayerTlogp("oun.txt", oun);
  list.add_graphic_layer(LAYER_TLOGP, first);
  auto w = std::make_unique<SoundingWindow>(first->get_tlogp_graphics(), nullptr, nullptr);
  EXPECT_EQ(mGraphicLayerTlogp::diagram_observer(), w.get());
  // Not shown: a window with GL widgets needs a display (the window tests
  // under xvfb see it hide).

  // A layer the window does not show changes nothing.
  auto* other = new mGraphicLayerTlogp("two.txt", two);
  list.add_graphic_layer(LAYER_TLOGP, other);
  list.remove_layer(1, false);
  EXPECT_EQ(w->tlogpGraphics(), first->get_tlogp_graphics());

  // Replaced in the list: the window shows the successor's diagram.
  auto* next = new mGraphicLayerTlogp("two.txt", two);
  list.current_index = 0;
  list.replace_graphic_layer(next);
  EXPECT_EQ(w->tlogpGraphics(), next->get_tlogp_graphics());
  EXPECT_EQ(w->stationList()->count(), 2);
  QApplication::processEvents();  // the queued update
  EXPECT_EQ(strata_rows(*w), 5 + 9);

  // Deleted: empty and hidden.
  list.remove_layer(0, false);
  EXPECT_EQ(w->tlogpGraphics(), nullptr);
  EXPECT_EQ(strata_rows(*w), 0);
  EXPECT_EQ(index_rows(*w), 0);

  w.reset();
  EXPECT_EQ(mGraphicLayerTlogp::diagram_observer(), nullptr);
  EXPECT_EQ(soundingsStatusbar, nullptr);
  list.add_graphic_layer(LAYER_TLOGP, new mGraphicLayerTlogp("two.txt", two));
  list.remove_layer(0, false);  // with no window left to tell
}

}  // namespace
