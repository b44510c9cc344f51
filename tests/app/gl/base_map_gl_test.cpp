// The base map's options in the real main window under Xvfb: what the
// projection dialog sets reaches the drawing, and a new run that reads them
// back from the settings file draws them the same.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "app/projection_dialog.h"
#include "render/mgraphic_map.h"
#include "tests/app/gl/main_window_fixture.h"
#include "tests/app/when_modal.h"

namespace {

using tvtest::pump;

class BaseMapWindow : public tvtest::MainWindowTest {
 protected:
  // The longitudes of the net's meridians, each once.
  static std::vector<float> meridians() {
    std::vector<float> v;
    for (const tag_mapline& l : map_graph->main_map.grid_lines)
      if (l.kind == MAPLINE_MERIDIAN && std::find(v.begin(), v.end(), l.value) == v.end()) v.push_back(l.value);
    std::sort(v.begin(), v.end());
    return v;
  }
  static float step(const std::vector<float>& v) { return v.size() < 2 ? 0.0f : v[1] - v[0]; }
};

// A net every 5 degrees of longitude and 20 of latitude, set in the dialog,
// is drawn so, and so again after a restart reads it from the settings file.
TEST_F(BaseMapWindow, GridIntervalsOutliveARestart) {
  open_window();
  ASSERT_NE(map_graph, nullptr);
  tvtest::when_modal<mapProjectionDialog>([&](mapProjectionDialog* d) {
    d->lineEdit_gridLonInterval->setText("5");
    d->lineEdit_gridLatInterval->setText("20");
    d->buttonBox->button(QDialogButtonBox::Ok)->click();
  });
  action("Projection and Map")->trigger();
  pump(100);
  EXPECT_FLOAT_EQ(step(meridians()), 5.0f) << "set in the dialog";
  window.reset();  // the view writes the settings file

  open_window();
  ASSERT_NE(map_graph, nullptr);
  EXPECT_FLOAT_EQ(map_graph->param.GridLonInterval, 5.0f);
  EXPECT_FLOAT_EQ(map_graph->param.GridLatInterval, 20.0f);
  frame(100);
  EXPECT_FLOAT_EQ(step(meridians()), 5.0f) << "after the restart";
  size_t parallels = 0;
  std::vector<float> seen;
  for (const tag_mapline& l : map_graph->main_map.grid_lines)
    if (l.kind == MAPLINE_PARALLEL && std::find(seen.begin(), seen.end(), l.value) == seen.end())
      seen.push_back(l.value), ++parallels;
  EXPECT_EQ(parallels, 9u) << "80S to 80N every 20 degrees";
}

}  // namespace
