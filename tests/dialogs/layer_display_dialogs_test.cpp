// The display option dialogs of the typhoon, city forecast, synoptic chart
// and shapefile layers without a display (offscreen platform), on real
// layers drawn through the recording toolkit: what each shows of its
// layer's records, what OK, Apply and Cancel write back, colours picked and
// cancelled, the layer found again in its place on Apply, and a layer gone
// from the list.
//
// The recording toolkit comes before any Qt header: Qt's `emit` macro would
// rename one of its members.
#include "tests/support/render/projected_view.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/diamond_chart.h"
#include "dialogs/cityforecast_option_dialog.h"
#include "dialogs/esri_shape_dialog.h"
#include "dialogs/synoptic_chart_dialog.h"
#include "dialogs/typhoon_option_dialog.h"
#include "layers/graphics_layer_manager.h"
#include "render/mgraphic_isoline.h"
#include "render/mgraphic_text.h"
#include "render/mgraphic_whether_symbol.h"
#include "render/mgraphic_wind.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/dialogs/linked_dialog_env.h"
#include "tests/support/test_env.h"

namespace {

// The colour a button shows, 0xRRGGBB.
unsigned shown(const QPushButton* b) {
  return b->palette().color(QPalette::Button).rgb() & 0xffffffu;
}

// Clicks the colour button and answers the colour chooser with `colour`;
// an invalid colour cancels it.
void pick(QPushButton* button, const QColor& colour) {
  tvtest::OnEachWindow<QColorDialog> answer([colour](QColorDialog* d) {
    if (!colour.isValid()) {
      d->reject();
      return;
    }
    d->setCurrentColor(colour);
    d->accept();
  });
  button->click();
}

void press(QDialog& d, QDialogButtonBox::StandardButton which) {
  d.findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
}

template <typename W>
W* child(QDialog& d, const char* name) {
  W* w = d.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

class DisplayDialogs : public tvtest::ProjectedViewTest {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void SetUp() override { open_view(tvtest::world_view); }
};

// The typhoon and city forecast dialogs edit six words: a show mask of
// eight boxes and five colours, some buttons serving two boxes.
template <typename Param>
std::array<uint32_t, 6> words(const Param& p) {
  static_assert(sizeof(Param) == 6 * sizeof(uint32_t));
  std::array<uint32_t, 6> w;
  std::memcpy(w.data(), &p, sizeof p);
  return w;
}

template <typename Param>
void set_words(Param& p, const std::array<uint32_t, 6>& w) {
  std::memcpy(static_cast<void*>(&p), w.data(), sizeof p);
}

struct TyphoonKind {
  using Layer = mGraphicLayerTyphoon;
  using Dialog = typhoonOptionDialog;
  static constexpr int kind = LAYER_TYPHOON;
  static Layer* make() { return new Layer("track.txt", tavrix_data7()); }
  static constexpr std::array<const char*, 8> boxes = {"checkBox_showTyphoonName",
                                                       "checkBox_showTyphoonNumber",
                                                       "checkBox_showForecastCenter",
                                                       "checkBox_showPosition",
                                                       "checkBox_showTrack",
                                                       "checkBox_showForecastTrack",
                                                       "checkBox_showWindScale7Circle",
                                                       "checkBox_showWindScale10Circle"};
  struct button {
    const char* name;
    int word;
  };
  static constexpr std::array<button, 5> buttons = {{{"pushButton_positionColor", 1},
                                                     {"pushButton_trackColor", 2},
                                                     {"pushButton_forecastTrackColor", 3},
                                                     {"pushButton_windScale7CircleColor", 4},
                                                     {"pushButton_windScale10CircleColor", 5}}};
  static constexpr std::array<uint32_t, 6> defaults = {25,         0xff0000ff, 0xff0000ff,
                                                       0xff0000ff, 0xff984807, 0xffff0000};
};

struct CityforecastKind {
  using Layer = mGraphicLayerCityforecast;
  using Dialog = cityforecastOptionDialog;
  static constexpr int kind = LAYER_CITYFORECAST;
  static Layer* make() { return new Layer("city.txt", tavrix_data8()); }
  static constexpr std::array<const char*, 8> boxes = {
      "checkBox_showWind12H",   "checkBox_showWind24H",        "checkBox_showWPP12H",
      "checkBox_showWPP24H",    "checkBox_showMinTemperature", "checkBox_showMaxTemperature",
      "checkBox_showStationId", "checkBox_showStation"};
  struct button {
    const char* name;
    int word;
  };
  static constexpr std::array<button, 5> buttons = {{{"pushButton_colorStation", 1},
                                                     {"pushButton_colorStationId", 2},
                                                     {"pushButton_colorWPP", 3},
                                                     {"pushButton_colorWind", 4},
                                                     {"pushButton_colorTemperature", 5}}};
  static constexpr std::array<uint32_t, 6> defaults = {191,        0xffff00ff, 0xffc0c0c0,
                                                       0xff00ff00, 0xff984807, 0xff00ffff};
};

template <typename K>
class ShowMaskDialogs : public DisplayDialogs {};
using ShowMaskKinds = ::testing::Types<TyphoonKind, CityforecastKind>;
class KindName {
 public:
  template <typename K>
  static std::string GetName(int) {
    return K::kind == LAYER_TYPHOON ? "Typhoon" : "Cityforecast";
  }
};
TYPED_TEST_SUITE(ShowMaskDialogs, ShowMaskKinds, KindName);

// A new layer's words shown; OK without a change writes them back with
// only the eight mask bits, whatever stood above them.
TYPED_TEST(ShowMaskDialogs, OpenOnTheLayersWordsAndWriteBackEightBits) {
  using K = TypeParam;
  std::unique_ptr<typename K::Layer> layer(K::make());
  ASSERT_EQ(words(layer->param), K::defaults);
  const struct {
    const char* name;
    std::array<uint32_t, 6> in;
    uint32_t mask_out;
  } cases[] = {
      {"a new layer", K::defaults, K::defaults[0]},
      {"high bits and odd colours",
       {0xffff0f5au, 0x00123456, 0xff00ff00, 0x80808080, 0x00000000, 0xffffffff},
       0x5a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_words(layer->param, c.in);
    typename K::Dialog d(layer.get(), nullptr);
    for (int bit = 0; bit < 8; ++bit)
      EXPECT_EQ(child<QCheckBox>(d, K::boxes[bit])->isChecked(), (c.in[0] >> bit) & 1u) << K::boxes[bit];
    for (const auto& b : K::buttons) {
      EXPECT_EQ(shown(child<QPushButton>(d, b.name)), c.in[b.word] & 0xffffffu) << b.name;
      EXPECT_TRUE(child<QPushButton>(d, b.name)->text().isEmpty());
    }
    d.show();
    press(d, QDialogButtonBox::Ok);
    std::array<uint32_t, 6> out = c.in;
    out[0] = c.mask_out;
    EXPECT_EQ(words(layer->param), out);
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
}

// A picked colour reaches the layer as 0x00RRGGBB on Apply (repainting,
// the dialog open) or OK, not on Cancel; a cancelled choice changes
// nothing; boxes are read only when the words are written.
TYPED_TEST(ShowMaskDialogs, ColoursAndBoxesReachTheLayerOnApplyOrOk) {
  using K = TypeParam;
  tvtest::LinkedServices services;
  auto* layer = K::make();
  services.list.add_graphic_layer(K::kind, layer);
  for (const auto& b : K::buttons) {
    SCOPED_TRACE(b.name);
    set_words(layer->param, K::defaults);
    {
      typename K::Dialog d(layer, nullptr);
      d.setLink(services.link_to_first(K::kind));
      d.show();
      QPushButton* button = child<QPushButton>(d, b.name);
      pick(button, QColor());
      EXPECT_EQ(shown(button), K::defaults[b.word] & 0xffffffu);
      pick(button, Qt::red);
      EXPECT_EQ(shown(button), 0xff0000u);
      press(d, QDialogButtonBox::Cancel);
      EXPECT_EQ(words(layer->param), K::defaults);
    }
    typename K::Dialog d(layer, nullptr);
    d.setLink(services.link_to_first(K::kind));
    d.show();
    pick(child<QPushButton>(d, b.name), Qt::red);
    QCheckBox* box = child<QCheckBox>(d, K::boxes[b.word + 2]);
    box->click();
    const int repaints = services.repaints;
    press(d, QDialogButtonBox::Apply);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(services.repaints, repaints + 1);
    std::array<uint32_t, 6> out = K::defaults;
    out[b.word] = 0x00ff0000u;
    out[0] ^= 1u << (b.word + 2);
    EXPECT_EQ(words(layer->param), out);
  }
}

// The city forecast's wind, weather and temperature buttons each serve the
// boxes of both forecast times.
TEST_F(DisplayDialogs, CityforecastButtonsServeBothTimesOfTheirItem) {
  mGraphicLayerCityforecast layer("city.txt", tavrix_data8());
  cityforecastOptionDialog d(&layer, nullptr);
  EXPECT_EQ(shown(d.pushButton_colorStation), 0xff00ffu);
  EXPECT_EQ(shown(d.pushButton_colorStationId), 0xc0c0c0u);
  EXPECT_EQ(shown(d.pushButton_colorWPP), 0x00ff00u);
  EXPECT_EQ(shown(d.pushButton_colorWind), 0x984807u);
  EXPECT_EQ(shown(d.pushButton_colorTemperature), 0x00ffffu);
  EXPECT_FALSE(d.checkBox_showStationId->isChecked());
  pick(d.pushButton_colorWind, QColor(1, 2, 3));
  pick(d.pushButton_colorTemperature, QColor(4, 5, 6));
  d.checkBox_showWind12H->setChecked(false);
  d.checkBox_showStationId->setChecked(true);
  ASSERT_TRUE(d.applyChanges());
  EXPECT_EQ(layer.param.wind_color, 0x00010203u);
  EXPECT_EQ(layer.param.temperature_color, 0x00040506u);
  EXPECT_EQ(layer.param.show, 0xfeu);
}

// A chart with a wind, a weather symbol, an annotation text and an isoline.
mGraphicSynopticChart* drawn_chart(graphicsLayerManager& list) {
  auto* chart = new mGraphicSynopticChart();
  list.add_graphic_layer(LAYER_SYNOPTIC_CHART, chart);
  list.set_drawing_layer(0);
  EXPECT_NE(list.add_graphic_element(102, 110, 30, 112, 31), nullptr);
  EXPECT_NE(list.add_graphic_element(112, 115, 32), nullptr);
  EXPECT_NE(list.add_graphic_element(152, 116, 33, "rain"), nullptr);
  const float lons[] = {100, 105, 110, 115}, lats[] = {30, 32, 31, 33};
  EXPECT_NE(list.add_graphic_element(150, 4, lons, lats), nullptr);
  return chart;
}

template <typename T>
T* first_child(mGraphicSynopticChart* chart) {
  for (mGraphicComponent* c : chart->getChildren())
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

TEST_F(DisplayDialogs, SynopticChartShowsAndWritesItsIsolineAndSymbolSettings) {
  tvtest::LinkedServices services;
  mGraphicSynopticChart* chart = drawn_chart(services.list);
  ASSERT_NE(chart->get_contour_param(1), nullptr);
  const struct {
    const char* name;
    tagSynopticChartParam in;
    const char *wind, *symbol, *text;
    float wind_out, symbol_out;
  } cases[] = {
      {"a new chart", tagSynopticChartParam(), "1", "1", "Small", 1.0f, 1.0f},
      {"listed factors", {2.5f, 4.0f, 1, 0x00123456, 0x00654321}, "2.5", "4", "Large", 2.5f, 4.0f},
      {"a factor not listed", {1.75f, 0.5f, 0, 0, 0}, "1", "1", "Small", 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chart->set_chart_param(c.in);
    synopticChartDialog d(chart, nullptr);
    d.setLink(services.link_to_first(LAYER_SYNOPTIC_CHART));
    EXPECT_EQ(d.windowModality(), Qt::WindowModal);
    EXPECT_EQ(d.comboBox_windSize->currentText().toStdString(), c.wind);
    EXPECT_EQ(d.comboBox_symbolSize->currentText().toStdString(), c.symbol);
    EXPECT_EQ(d.comboBox_textSize->currentText().toStdString(), c.text);
    EXPECT_EQ(shown(d.pushButton_windColor), c.in.barb_colour & 0xffffffu);
    EXPECT_EQ(shown(d.pushButton_textColor), c.in.text_colour & 0xffffffu);
    ASSERT_TRUE(d.applyChanges());
    EXPECT_EQ(chart->param.barb_size, c.wind_out);
    EXPECT_EQ(chart->param.symbol_size, c.symbol_out);
    mGraphicWind* wind = first_child<mGraphicWind>(chart);
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->size, c.wind_out * wind->base_size);
    mGraphicWhetherSymbol* symbol = first_child<mGraphicWhetherSymbol>(chart);
    ASSERT_NE(symbol, nullptr);
    EXPECT_FLOAT_EQ(symbol->size, c.symbol_out * symbol->base_size);
    EXPECT_EQ(first_child<mGraphicText>(chart)->size, c.in.large_text ? 32u : 16u);
  }

  // Isolines: the button shows the colour they are drawn in; a picked
  // colour replaces the table colour; width and style as typed and chosen;
  // shading and grid values go to the contour of element 1.
  synopticChartDialog d(chart, nullptr);
  d.setLink(services.link_to_first(LAYER_SYNOPTIC_CHART));
  EXPECT_EQ(shown(d.pushButton_lineColor), first_child<mGraphicIsoline>(chart)->color() & 0xffffffu);
  EXPECT_EQ(d.lineEdit_lineWidth->text().toStdString(), "2");
  pick(d.pushButton_lineColor, QColor());
  EXPECT_NE(chart->get_contour_param(1)->color_index, -1);
  pick(d.pushButton_lineColor, QColor(0x20, 0x40, 0x60));
  pick(d.pushButton_windColor, Qt::red);
  d.lineEdit_lineWidth->setText("3.7");
  d.comboBox_lineStyle->setCurrentIndex(2);
  d.checkBox_showGridValue->setChecked(true);
  d.comboBox_shadeScheme->setCurrentIndex(4);
  d.comboBox_textSize->setCurrentIndex(1);
  d.show();
  press(d, QDialogButtonBox::Apply);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(services.repaints, 1);
  const tagGraphicContourParam& p = *chart->get_contour_param(1);
  EXPECT_EQ(p.color_index, -1);
  EXPECT_EQ(p.color, 0x00204060u);
  EXPECT_EQ(p.line_width, 3);
  EXPECT_EQ(p.dash, 2);
  EXPECT_TRUE(p.grid_value);
  EXPECT_EQ(p.shade, 4);
  EXPECT_EQ(first_child<mGraphicIsoline>(chart)->color() & 0xffffffu, 0x204060u);
  EXPECT_EQ(chart->param.barb_colour, 0x00ff0000u);
  EXPECT_EQ(first_child<mGraphicWind>(chart)->colour & 0xffffffu, 0xff0000u);
  EXPECT_EQ(first_child<mGraphicText>(chart)->size, 32u);
  d.lineEdit_lineWidth->setText("wide");
  press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(chart->get_contour_param(1)->line_width, 0);
  EXPECT_EQ(services.context_depth, 0);
  EXPECT_GT(services.context_uses, 0);
}

// A chart opened from its file has its notes in the colour and size the
// file gives them, and the options of a new chart (red, small) in the
// dialog. OK after a change of the barbs or the isolines alone leaves the
// notes as they are; the text colour or size chosen restyles every note,
// also when it is the one shown.
TEST_F(DisplayDialogs, SynopticChartNotesOfTheFileChangeOnlyWithTheTextSettings) {
  tvtest::TempDir dir;
  const std::string path = dir.file("notes.txt");
  {
    graphicsLayerManager drawn;
    drawn.add_graphic_layer(LAYER_SYNOPTIC_CHART, new mGraphicSynopticChart());
    drawn.set_drawing_layer(0);
    ASSERT_NE(drawn.add_graphic_element(102, 110, 30, 112, 31), nullptr);
    ASSERT_NE(drawn.add_graphic_element(152, 116, 33, "rain", 0xff2050c0u, 24), nullptr);
    ASSERT_EQ(
        dynamic_cast<mGraphicSynopticChart*>(drawn.get_drawing_graphics())->synchronize_data(path.c_str()),
        1);
  }
  const struct {
    const char* name;
    void (*edit)(synopticChartDialog&);
    unsigned colour;  // of the note afterwards, 0xRRGGBB
    unsigned size;
    bool modified;  // the chart counts as edited
  } cases[] = {
      {"nothing changed", [](synopticChartDialog&) {}, 0x2050c0, 24, false},
      {"barb size", [](synopticChartDialog& d) { d.comboBox_windSize->setCurrentIndex(3); }, 0x2050c0, 24,
       true},
      {"line width", [](synopticChartDialog& d) { d.lineEdit_lineWidth->setText("4"); }, 0x2050c0, 24, true},
      {"text size", [](synopticChartDialog& d) { d.comboBox_textSize->setCurrentIndex(1); }, 0xff0000, 32,
       true},
      {"text colour", [](synopticChartDialog& d) { pick(d.pushButton_textColor, QColor(0x00, 0x80, 0x00)); },
       0x008000, 16, true},
      // The settings shown, chosen again: the notes take them too.
      {"text colour as shown", [](synopticChartDialog& d) { pick(d.pushButton_textColor, Qt::red); },
       0xff0000, 16, true},
      {"text size as shown", [](synopticChartDialog& d) { emit d.comboBox_textSize->activated(0); }, 0xff0000,
       16, true},
      {"text colour cancelled", [](synopticChartDialog& d) { pick(d.pushButton_textColor, QColor()); },
       0x2050c0, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tavrix_data14 record;
    ASSERT_EQ(read_datatype14(path.c_str(), record), 0);
    tvtest::LinkedServices services;
    auto* chart = new mGraphicSynopticChart(path.c_str(), record);
    services.list.add_graphic_layer(LAYER_SYNOPTIC_CHART, chart);
    mGraphicText* note = first_child<mGraphicText>(chart);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->colour & 0xffffffu, 0x2050c0u) << "as the file has it";
    ASSERT_EQ(note->size, 24u);
    synopticChartDialog d(chart, nullptr);
    d.setLink(services.link_to_first(LAYER_SYNOPTIC_CHART));
    c.edit(d);
    d.show();
    press(d, QDialogButtonBox::Ok);
    note = first_child<mGraphicText>(chart);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->colour & 0xffffffu, c.colour);
    EXPECT_EQ(note->size, c.size);
    // A restyled note is an edit of the chart, to be saved.
    EXPECT_EQ(chart->modified, c.modified);
  }
}

// Looking at a chart's options is no edit: OK or Apply with every setting
// as it was leaves the chart as saved, so deleting, reloading or quitting
// asks nothing about it; a setting changed there still counts as an edit.
TEST_F(DisplayDialogs, SynopticChartOptionsLeftAsTheyWereAreNoEdit) {
  const struct {
    const char* name;
    void (*edit)(synopticChartDialog&);
    QDialogButtonBox::StandardButton button;
    bool modified;
  } cases[] = {
      {"OK, nothing changed", [](synopticChartDialog&) {}, QDialogButtonBox::Ok, false},
      {"Apply, nothing changed", [](synopticChartDialog&) {}, QDialogButtonBox::Apply, false},
      {"Cancel", [](synopticChartDialog& d) { d.lineEdit_lineWidth->setText("5"); }, QDialogButtonBox::Cancel,
       false},
      {"a line width typed", [](synopticChartDialog& d) { d.lineEdit_lineWidth->setText("5"); },
       QDialogButtonBox::Ok, true},
      {"a wind size chosen", [](synopticChartDialog& d) { d.comboBox_windSize->setCurrentIndex(3); },
       QDialogButtonBox::Apply, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::LinkedServices services;
    mGraphicSynopticChart* chart = drawn_chart(services.list);
    chart->modified = chart->modified_since_autosave = false;  // as after a save
    synopticChartDialog d(chart, nullptr);
    d.setLink(services.link_to_first(LAYER_SYNOPTIC_CHART));
    c.edit(d);
    d.show();
    press(d, c.button);
    EXPECT_EQ(chart->modified, c.modified);
    EXPECT_EQ(chart->modified_since_autosave, c.modified);
  }
}

TEST_F(DisplayDialogs, ShapePropertiesShowAndWriteTheBorderAndFill) {
  tvtest::LinkedServices services;
  auto* polygons = new mGraphicLayerEsriShape(tvtest::fixture("shapes/polygons.shp"));
  ASSERT_EQ(polygons->kind, 3);
  services.list.add_graphic_layer(LAYER_ESRI_SHAPE, polygons);
  {
    EsriShapeDialog d(polygons, nullptr);
    EXPECT_EQ(shown(d.pushButton_lineColor), 0xffc000u);
    EXPECT_EQ(d.lineEdit_lineWidth->text().toStdString(), "1");
    EXPECT_EQ(d.comboBox_lineStyle->currentText().toStdString(), "Solid");
    EXPECT_TRUE(d.checkBox_fillPolygons->isChecked());
    EXPECT_EQ(shown(d.pushButton_filledColor), 0xbe4444u);
  }

  const unsigned list_before = polygons->polygon_list;
  EsriShapeDialog d(polygons, nullptr);
  d.setLink(services.link_to_first(LAYER_ESRI_SHAPE));
  d.show();
  pick(d.pushButton_filledColor, QColor());
  pick(d.pushButton_filledColor, QColor(0, 0x80, 0));
  pick(d.pushButton_lineColor, Qt::blue);
  d.lineEdit_lineWidth->setText("3");
  d.comboBox_lineStyle->setCurrentIndex(1);
  d.checkBox_fillPolygons->setChecked(false);
  press(d, QDialogButtonBox::Ok);
  EXPECT_EQ(polygons->param.fill_color, 0x00008000u);
  EXPECT_EQ(polygons->param.border_color, 0x000000ffu);
  EXPECT_EQ(polygons->param.border_width, 3);
  EXPECT_EQ(polygons->param.style, 1);
  EXPECT_EQ(polygons->param.fill, 0);
  EXPECT_NE(polygons->polygon_list, 0u);
  EXPECT_NE(polygons->polygon_list, list_before) << "the fill is listed again in its new colour";
  EXPECT_GT(services.context_uses, 0);

  // An arc file stores the fill colour all the same; letters give width 0.
  mGraphicLayerEsriShape arcs(tvtest::fixture("shapes/arcs.shp"));
  EsriShapeDialog a(&arcs, nullptr);
  pick(a.pushButton_filledColor, Qt::red);
  a.lineEdit_lineWidth->setText("thin");
  ASSERT_TRUE(a.applyChanges());
  EXPECT_EQ(arcs.param.fill_color, 0x00ff0000u);
  EXPECT_EQ(arcs.param.border_width, 0);
}

// Apply finds the layer again in its place: one put there meanwhile gets
// the settings; when the place is empty or holds another kind, nothing is
// written, the forecaster is told, and the dialog closes.
TEST_F(DisplayDialogs, ApplyFindsTheLayerInItsPlaceOrClosesWhenItIsGone) {
  tvtest::LinkedServices services;
  auto* first = new mGraphicLayerTyphoon("track.txt", tavrix_data7());
  services.list.add_graphic_layer(LAYER_TYPHOON, first);
  typhoonOptionDialog d(first, nullptr);
  d.setLink(services.link_to_first(LAYER_TYPHOON));
  d.show();
  d.checkBox_showTyphoonNumber->setChecked(true);
  auto* second = new mGraphicLayerTyphoon("track.txt", tavrix_data7());
  services.list.current_index = 0;
  services.list.replace_graphic_layer(second);
  press(d, QDialogButtonBox::Apply);
  EXPECT_EQ(second->param.show, 27u);
  EXPECT_TRUE(d.isVisible());

  services.list.remove_layer(0, false);
  services.list.add_graphic_layer(LAYER_CITYFORECAST,
                                  new mGraphicLayerCityforecast("city.txt", tavrix_data8()));
  tvtest::WarningCatcher warnings;
  const int repaints = services.repaints;
  press(d, QDialogButtonBox::Ok);
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_NE(warnings.texts[0].find("no longer in the layer list"), std::string::npos);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(services.repaints, repaints);
}

}  // namespace
