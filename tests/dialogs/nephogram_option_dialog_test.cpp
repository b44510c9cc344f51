// The nephogram options dialog without a display (offscreen platform), on a
// real diamond image layer and a real eight-channel GPF layer: the family
// buttons and palette lists, OK with and without a change (an image is
// rebuilt only when its palette changed), and channel switching, where each
// channel shows, and keeps, its own stored palette.
//
// The recording toolkit comes before any Qt header: Qt's `emit` macro would
// rename one of its members.
#include "tests/support/render/projected_view.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "data/diamond_grid.h"
#include "data/gpf_reader.h"
#include "dialogs/nephogram_option_dialog.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "tests/dialogs/dialog_test_env.h"
#include "tests/layers/image_layer_helpers.h"
#include "tests/support/test_env.h"

namespace {

using tvtest::source_of;

std::vector<std::string> palette_items(const nephogramOptionDialog& d) {
  std::vector<std::string> out;
  for (int r = 0; r < d.listWidget_paletteList->count(); ++r)
    out.push_back(d.listWidget_paletteList->item(r)->text().toStdString());
  return out;
}

std::string current_item(const nephogramOptionDialog& d) {
  const QListWidgetItem* item = d.listWidget_paletteList->currentItem();
  return item ? item->text().toStdString() : "";
}

std::vector<std::string> family_list(char letter) {
  std::vector<std::string> out;
  for (int n = 0; n < 10; ++n) out.push_back(std::string(1, letter) + "-0" + std::to_string(n));
  return out;
}

// Which family button is checked: 0 to 3, -1 for none.
int checked_family(const nephogramOptionDialog& d) {
  const QRadioButton* buttons[] = {d.radioButton_palInfrored, d.radioButton_palRadar,
                                   d.radioButton_palVisibility, d.radioButton_palWaterVapor};
  int found = -1;
  for (int f = 0; f < 4; ++f)
    if (buttons[f]->isChecked()) found = f;
  return found;
}

void ok(nephogramOptionDialog& d) {
  d.show();
  d.buttonBox->button(QDialogButtonBox::Ok)->click();
}

class NephogramDialog : public tvtest::ProjectedViewTest {
 protected:
  static void SetUpTestSuite() { tvtest::ensure_offscreen_application(); }
  void SetUp() override { open_view(tvtest::world_view); }

  // The palette (40 family + number) that coloured an image's first pixel.
  static int palette_of(const mGraphicImage2D* image) { return source_of(image->pixels, 1, 0, 0).palette; }

  tvtest::ImagePalettes palettes;
};

TEST_F(NephogramDialog, SingleImageChoosesAFamilyAndOneOfItsPalettes) {
  tavrix_data13 record;
  ASSERT_EQ(read_datatype13(tvtest::fixture("diamond13/layer_image.dat").c_str(), record), 0);
  mGraphicLayerNephogramDiamond layer("image.dat", record);
  layer.param = {PALETTE_THEME_RADAR, 7};
  layer.GenBatchList();
  ASSERT_NE(layer.image, nullptr);

  {
    nephogramOptionDialog d(&layer, nullptr);
    EXPECT_FALSE(d.comboBox_shownChannel->isEnabled());
    EXPECT_EQ(d.comboBox_shownChannel->count(), 0);
    EXPECT_EQ(checked_family(d), 1);
    EXPECT_EQ(palette_items(d), family_list('R'));
    EXPECT_EQ(current_item(d), "R-07");
    // The checked family's button again keeps the palette; another family
    // starts at its first.
    d.radioButton_palRadar->click();
    EXPECT_EQ(current_item(d), "R-07");
    const mGraphicImage2D* before = layer.image.get();
    ok(d);
    EXPECT_EQ(layer.image.get(), before) << "nothing changed: no rebuild";
    EXPECT_EQ(layer.param, (tagGraphicNephogramParam{PALETTE_THEME_RADAR, 7}));
  }
  {
    nephogramOptionDialog d(&layer, nullptr);
    d.radioButton_palVisibility->click();
    EXPECT_EQ(palette_items(d), family_list('V'));
    EXPECT_EQ(current_item(d), "V-00");
    d.listWidget_paletteList->setCurrentRow(3);
    ok(d);
    EXPECT_EQ(layer.param, (tagGraphicNephogramParam{PALETTE_THEME_VISIBILITY, 3}));
    ASSERT_NE(layer.image, nullptr);
    EXPECT_EQ(palette_of(layer.image.get()), 40 * 2 + 3) << "rebuilt with the new palette";
  }
  {
    // A family the palettes do not have: nothing checked, nothing listed,
    // nothing written.
    layer.param = {7, 2};
    nephogramOptionDialog d(&layer, nullptr);
    EXPECT_EQ(checked_family(d), -1);
    EXPECT_TRUE(palette_items(d).empty());
    ok(d);
    EXPECT_EQ(layer.param, (tagGraphicNephogramParam{7, 2}));
  }
}

class MultichannelDialog : public NephogramDialog {
 protected:
  void SetUp() override {
    NephogramDialog::SetUp();
    GPF_DATA gpf;
    ASSERT_EQ(read_gpf(tvtest::fixture("gpf/eight_channels.gpf").c_str(), gpf), 0);
    layer = std::make_unique<mGraphicLayerMultichannelNephogramGPF>("eight.gpf", gpf);
    ASSERT_EQ(layer->param.channels.size(), 8u);
    ASSERT_EQ(layer->images.size(), 8u);
    const std::vector<tagGraphicNephogramParam> stored = {{0, 1}, {0, 4}, {3, 6}, {2, 5},
                                                          {1, 2}, {0, 0}, {2, 9}, {3, 3}};
    layer->param.channels = stored;
    for (int c = 0; c < 8; ++c) layer->OnPaletteChanged(c);
    layer->param.current = 2;
  }
  // The images as they are now, to tell which were rebuilt.
  std::vector<const mGraphicImage2D*> images() const {
    std::vector<const mGraphicImage2D*> now;
    for (const auto& im : layer->images) now.push_back(im.get());
    return now;
  }

  std::unique_ptr<mGraphicLayerMultichannelNephogramGPF> layer;
};

TEST_F(MultichannelDialog, OpensAtTheShownChannelWithItsOwnPalette) {
  nephogramOptionDialog d(layer.get(), nullptr);
  EXPECT_TRUE(d.comboBox_shownChannel->isEnabled());
  ASSERT_EQ(d.comboBox_shownChannel->count(), 8);
  for (int c = 0; c < 8; ++c) {
    char name[16];
    EXPECT_EQ(d.comboBox_shownChannel->itemText(c).toStdString(),
              layer->getChannelName(name, sizeof name, c));
  }
  EXPECT_EQ(d.comboBox_shownChannel->currentIndex(), 2);
  EXPECT_EQ(d.chosenChannel(), 2);
  EXPECT_EQ(checked_family(d), 3);
  EXPECT_EQ(palette_items(d), family_list('W'));
  EXPECT_EQ(current_item(d), "W-06");
}

// Switching channels shows each channel's stored pair, so OK without
// touching the palette rebuilds nothing and keeps every channel's pair; a
// palette chosen for one channel and not applied is dropped on switching.
TEST_F(MultichannelDialog, ChannelsKeepTheirOwnPalettesWhenSwitched) {
  const struct {
    const char* name;
    int to;
    int family;
    const char* current;
  } cases[] = {
      {"to another infrared palette", 1, 0, "I-04"},
      {"from water vapour to visibility", 3, 2, "V-05"},
      {"to radar", 4, 1, "R-02"},
  };
  const std::vector<tagGraphicNephogramParam> stored = layer->param.channels;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layer->param.current = 2;
    const auto before = images();
    nephogramOptionDialog d(layer.get(), nullptr);
    d.radioButton_palInfrored->click();              // a palette chosen for channel 2 ...
    d.comboBox_shownChannel->setCurrentIndex(c.to);  // ... dropped here
    EXPECT_EQ(checked_family(d), c.family);
    EXPECT_EQ(current_item(d), c.current);
    ok(d);
    EXPECT_EQ(layer->param.current, c.to);
    EXPECT_EQ(layer->param.channels, stored);
    EXPECT_EQ(images(), before) << "no palette changed: nothing rebuilt";
  }
}

TEST_F(MultichannelDialog, ANewPaletteRebuildsOnlyTheChosenChannel) {
  const auto before = images();
  nephogramOptionDialog d(layer.get(), nullptr);
  d.comboBox_shownChannel->setCurrentIndex(6);
  EXPECT_EQ(current_item(d), "V-09");
  d.radioButton_palRadar->click();
  EXPECT_EQ(current_item(d), "R-00");
  d.listWidget_paletteList->setCurrentRow(8);
  d.show();
  d.buttonBox->button(QDialogButtonBox::Apply)->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(layer->param.current, 6);
  EXPECT_EQ(layer->param.channels[6], (tagGraphicNephogramParam{1, 8}));
  EXPECT_EQ(layer->param.channels[2], (tagGraphicNephogramParam{3, 6}));
  const auto after = images();
  for (int c = 0; c < 8; ++c) {
    if (c != 6) {
      EXPECT_EQ(after[c], before[c]) << c;
    }
  }
  ASSERT_NE(layer->images[6], nullptr);
  EXPECT_EQ(palette_of(layer->images[6].get()), 40 * 1 + 8);

  // Cancel after Apply keeps what Apply wrote.
  d.listWidget_paletteList->setCurrentRow(1);
  d.buttonBox->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(layer->param.channels[6], (tagGraphicNephogramParam{1, 8}));
}

}  // namespace
