// The loaders of the image kinds, stamp charts and shapefiles: every kind
// lands as its layer, the projection switch of the satellite kinds (and one
// that cannot be made), replacements and what they hand over, and damaged
// files that leave the list as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/file_kind.h"
#include "app/loaders.h"
#include "layers/mgraphic_layer_esri_shape.h"
#include "layers/mgraphic_layer_multichannel_nephogram_gpf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf.h"
#include "layers/mgraphic_layer_multichannel_nephogram_hdf5.h"
#include "layers/mgraphic_layer_nephogram_awx.h"
#include "layers/mgraphic_layer_nephogram_diamond.h"
#include "layers/mgraphic_layer_radar.h"
#include "layers/mgraphic_layer_stamp.h"
#include "render/map_projection.h"
#include "tests/app/loader_fixture.h"
#include "tests/support/render/recording_toolkit.h"
#include "tests/support/test_env.h"

namespace {

// With a recording toolkit for the layers' display lists and textures.
class ImageLoaders : public tvtest::LoaderTest {
 protected:
  void SetUp() override {
    rec->setupProjectionViewport(800, 600);
    LoaderTest::SetUp();
  }
  // Opens a fixture as process_tavrix_file does for File > Open, its
  // messages kept out of the log.
  bool open(const std::string& fixture, bool add = true) {
    tvtest::StderrCapture quiet;
    testing::internal::CaptureStdout();
    const bool ok = process_tavrix_file(tvtest::fixture(fixture).c_str(), add);
    stdout_text = testing::internal::GetCapturedStdout();
    stderr_text = quiet.text();
    return ok;
  }
  mGraphicLayer* last() { return gl_man.layers.empty() ? nullptr : gl_man.layers.back().layer; }

  tvtest::RecordingScope rec;
  std::string stdout_text, stderr_text;
};

TEST_F(ImageLoaders, EveryKindOpensAsItsLayer) {
  struct Row {
    const char* fixture;
    int kind;
    bool (*is)(mGraphicLayer*);
  } rows[] = {
      {"awx/image_le_raw.awx", 101,
       [](mGraphicLayer* l) { return !!dynamic_cast<mGraphicLayerNephogramAWX*>(l); }},
      {"radar/layer_mosaic.bin", 100,
       [](mGraphicLayer* l) { return !!dynamic_cast<mGraphicLayerRadar*>(l); }},
      {"hdf4/layer_swath.hdf", 104,
       [](mGraphicLayer* l) { return !!dynamic_cast<mGraphicLayerMultichannelNephogramHDF*>(l); }},
      {"shapes/polygons.shp", 111,
       [](mGraphicLayer* l) { return !!dynamic_cast<mGraphicLayerEsriShape*>(l); }},
      {"diamond118/three_members.txt", 118,
       [](mGraphicLayer* l) { return !!dynamic_cast<mGraphicLayerStamp*>(l); }},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(open(r.fixture)) << r.fixture << "\n" << stderr_text;
    EXPECT_EQ(gl_man.layers.back().kind, r.kind) << r.fixture;
    EXPECT_TRUE(r.is(last())) << r.fixture;
    EXPECT_EQ(last()->filename(), tvtest::fixture(r.fixture));
    EXPECT_EQ(gl_man.current_index, static_cast<int>(gl_man.layers.size()) - 1);
  }
  // Radar mosaics and stamp charts use the page layout, the images do not.
  EXPECT_EQ(gl_man.layers[0].layer->layout, nullptr);
  EXPECT_EQ(gl_man.layers[1].layer->layout, &gMainWindowLayoutMan);
  EXPECT_EQ(gl_man.layers[3].layer->layout, nullptr);
  EXPECT_EQ(gl_man.layers[4].layer->layout, &gMainWindowLayoutMan);
  EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR) << "AWX code 4 is equidistant: no switch";
  EXPECT_EQ(stdout_text, "");

  // The HDF loader tries HDF5 first: an HDF5 product is kind 103 whatever
  // its name says.
  tvtest::TempDir dir;
  const std::string h5 = dir.file("product.hdf");
  ASSERT_TRUE(tvtest::write_file(h5, tvtest::read_file(tvtest::fixture("hdf5/full_disk.h5"))));
  {
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(h5.c_str(), true));
  }
  EXPECT_EQ(gl_man.layers.back().kind, 103);
  auto* hdf5 = dynamic_cast<mGraphicLayerMultichannelNephogramHDF5*>(last());
  ASSERT_NE(hdf5, nullptr);
  EXPECT_EQ(hdf5->images.size(), 5u);
  for (const auto& im : hdf5->images) EXPECT_NE(im, nullptr);
}

TEST_F(ImageLoaders, SatelliteImagesSwitchToTheirProjection) {
  // Something already open follows the switch.
  ASSERT_TRUE(open("radar/layer_mosaic.bin"));
  auto* radar = dynamic_cast<mGraphicLayerRadar*>(last());
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(radar->image, nullptr);
  const float before = radar->image->strip_vertices[0][0];
  const int handle = hMP;

  ASSERT_TRUE(open("gpf/layer_lambert.gpf"));
  EXPECT_EQ(stdout_text, "Change projection type to 1\n");
  EXPECT_EQ(proj_param.ProjectionType, PROJ_LAMBERT);
  EXPECT_FLOAT_EQ(proj_param.ProjectionCenterLon, 0.0f) << "the centre stays";
  EXPECT_NE(hMP, handle);
  ASSERT_NE(radar->image, nullptr);
  EXPECT_NE(radar->image->strip_vertices[0][0], before)
      << "the radar image was built again in the new projection";
  float x, y;
  ASSERT_EQ(project_world2image(hMP, &x, &y, 1, -20, 10), 0);
  auto* gpf = dynamic_cast<mGraphicLayerMultichannelNephogramGPF*>(last());
  ASSERT_NE(gpf, nullptr);
  EXPECT_EQ(gpf->images[0]->mode, IMAGE_IMAGE_BOX);
  EXPECT_FLOAT_EQ(gpf->images[0]->x0, x) << "placed in the new projection";

  // The same type again changes nothing and says nothing.
  ASSERT_TRUE(open("gpf/layer_lambert.gpf"));
  EXPECT_EQ(stdout_text, "");

  ASSERT_TRUE(open("awx/layer_polar_image.awx"));
  EXPECT_EQ(stdout_text, "Change projection type to 3\n");
  EXPECT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);

  // A grid product leaves the projection alone.
  ASSERT_TRUE(open("awx/grid_le_2byte.awx"));
  EXPECT_EQ(stdout_text, "");
  EXPECT_EQ(proj_param.ProjectionType, PROJ_POLAR_NORTH);

  // Type-13 images take their code as it stands (1: Lambert).
  ASSERT_TRUE(open("diamond13/layer_image.dat"));
  EXPECT_EQ(stdout_text, "Change projection type to 1\n");
  EXPECT_EQ(gl_man.layers.back().kind, 13);
}

TEST_F(ImageLoaders, AProjectionThatCannotBeMadeKeepsTheCurrentOne) {
  // image_le_raw.awx with the projection code 9 (word 6 of the level-2
  // header, 60 bytes into the file).
  std::string bytes = tvtest::read_file(tvtest::fixture("awx/image_le_raw.awx"));
  ASSERT_GT(bytes.size(), 62u);
  bytes[60] = 9;
  bytes[61] = 0;
  tvtest::TempDir dir;
  const std::string path = dir.file("code9.awx");
  ASSERT_TRUE(tvtest::write_file(path, bytes));
  const int handle = hMP;
  tvtest::StderrCapture err;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(process_tavrix_file(path.c_str(), true));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string said = err.text();
  EXPECT_NE(said.find("Invalid AWX projection type.\n"), std::string::npos) << said;
  // A code the format does not have is no projection to try.
  EXPECT_EQ(said.find("Fail to get projection handle.\n"), std::string::npos) << said;
  EXPECT_EQ(out, "");
  EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
  EXPECT_EQ(hMP, handle);
  ASSERT_EQ(gl_man.layers.size(), 1u) << "the image is shown in the current projection";
  EXPECT_NE(dynamic_cast<mGraphicLayerNephogramAWX*>(last())->image, nullptr);
}

// A projection code that the image's format does not have (AWX and GPF
// codes past 5, or negative) names no projection: the map keeps its own, and the forecaster is told,
// rather than the map turning into whatever projection type the number
// happens to be (an AWX code 7 would make the map a globe). A code that
// names no projection type of the map but is no damage (the table's 0, a
// type-13 image kind outside 1 to 7) changes nothing and says nothing, as
// an image in equidistant cylindrical does.
TEST_F(ImageLoaders, AProjectionCodeTheFormatDoesNotHaveKeepsTheMap) {
  const struct {
    const char* fixture;
    size_t at;  // byte of the code; 0: the type-13 text header
    int code;
    const char* said;  // what the notice says after the path; "" for none
  } rows[] = {
      {"awx/image_le_raw.awx", 60, 7,
       " names projection code 7, which AWX files do not have, so the map stays in the Mercator projection."},
      {"awx/image_le_raw.awx", 60, 6,
       " names projection code 6, which AWX files do not have, so the map stays in the Mercator projection."},
      {"awx/image_le_raw.awx", 60, -1,
       " names projection code -1, which AWX files do not have, so the map stays in the Mercator "
       "projection."},
      {"awx/image_le_raw.awx", 60, 0, ""},
      {"gpf/layer_lambert.gpf", 18, 7,
       " names projection code 7, which GPF files do not have, so the map stays in the Mercator projection."},
      {"gpf/layer_lambert.gpf", 18, 6,
       " names projection code 6, which GPF files do not have, so the map stays in the Mercator projection."},
      {"gpf/layer_lambert.gpf", 18, 0, ""},
      {"diamond13/layer_image.dat", 0, 0, ""},
      {"diamond13/layer_image.dat", 0, 8, ""},
  };
  tvtest::TempDir dir;
  const int handle = hMP;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.fixture) + " code " + std::to_string(r.code));
    std::string bytes = tvtest::read_file(tvtest::fixture(r.fixture));
    if (r.at) {
      ASSERT_GT(bytes.size(), r.at + 2);
      bytes[r.at] = static_cast<char>(r.code & 0xff);
      bytes[r.at + 1] = static_cast<char>((r.code >> 8) & 0xff);
    } else {
      const size_t k = bytes.find(" 0.5 1 ");
      ASSERT_NE(k, std::string::npos);
      bytes.replace(k, 7, " 0.5 " + std::to_string(r.code) + " ");
    }
    const std::string name = r.fixture;
    const std::string path = dir.file("code" + std::to_string(r.code) + name.substr(name.rfind('.')));
    ASSERT_TRUE(tvtest::write_file(path, bytes));
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    testing::internal::CaptureStdout();
    const bool made = process_tavrix_file(path.c_str(), true, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made) << quiet.text();
    EXPECT_EQ(out, "") << "no switch is begun";
    EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
    EXPECT_EQ(hMP, handle);
    EXPECT_EQ(status.notice, *r.said ? path + r.said : std::string());
    EXPECT_EQ(gl_man.layers.back().layer->filename(), path);
  }
}

TEST_F(ImageLoaders, ReplacementsKeepTheirEntryAndHandOverPalettes) {
  ASSERT_TRUE(open("diamond13/layer_image.dat"));
  auto* image = dynamic_cast<mGraphicLayerNephogram*>(last());
  ASSERT_NE(image, nullptr);
  image->param.palette_number = 3;
  ASSERT_TRUE(open("diamond13/layer_image.dat", false));
  ASSERT_EQ(gl_man.layers.size(), 1u);
  auto* replaced = dynamic_cast<mGraphicLayerNephogram*>(last());
  ASSERT_NE(replaced, nullptr);
  EXPECT_NE(replaced, image);
  EXPECT_EQ(replaced->param.palette_number, 3u) << "type 13 hands its palette over";

  ASSERT_TRUE(open("gpf/three_channels.gpf"));
  auto* gpf = dynamic_cast<mGraphicLayerMultichannelNephogram*>(last());
  gpf->param.channels[1] = {3, 2};
  gpf->param.current = 1;
  ASSERT_TRUE(open("gpf/three_channels.gpf", false));
  gpf = dynamic_cast<mGraphicLayerMultichannelNephogram*>(last());
  EXPECT_EQ(gpf->param.current, 1);
  EXPECT_EQ(gpf->param.channels[1], (tagGraphicNephogramParam{3, 2}));

  ASSERT_TRUE(open("radar/layer_mosaic.bin"));
  dynamic_cast<mGraphicLayerNephogram*>(last())->param.palette_number = 4;
  ASSERT_TRUE(open("radar/layer_mosaic.bin", false));
  EXPECT_EQ(dynamic_cast<mGraphicLayerNephogram*>(last())->param.palette_number, 0u)
      << "a radar mosaic hands nothing over";
  EXPECT_EQ(gl_man.layers.size(), 3u);

  // A file of another kind than the current entry is refused.
  EXPECT_FALSE(open("awx/image_le_raw.awx", false));
  EXPECT_NE(stderr_text.find("the current layer is not an AWX layer"), std::string::npos) << stderr_text;
  EXPECT_FALSE(open("hdf4/layer_swath.hdf", false));
  EXPECT_FALSE(process_tavrix_datatype118(tvtest::fixture("diamond118/three_members.txt").c_str(), false));
  EXPECT_FALSE(process_esri_shape(tvtest::fixture("shapes/polygons.shp").c_str(), false));
  ASSERT_EQ(gl_man.layers.size(), 3u);
  EXPECT_EQ(gl_man.layers[2].kind, 100);
  EXPECT_NE(dynamic_cast<mGraphicLayerRadar*>(gl_man.layers[2].layer), nullptr);
}

TEST_F(ImageLoaders, DamagedFilesLeaveTheListAlone) {
  const char* fixtures[] = {
      "diamond13/short_by_one.dat", "diamond13/bad_size.dat", "awx/truncated_data.awx", "awx/huge_image.awx",
      "gpf/cut_in_third.gpf",       "gpf/huge_size.gpf",      "hdf5/truncated.h5",      "hdf4/truncated.hdf",
      "radar/raw_short.bin",        "radar/raw_huge.bin",     "shapes/truncated.shp",
  };
  for (const char* f : fixtures) {
    EXPECT_FALSE(open(f)) << f;
    EXPECT_NE(stderr_text, "") << f << ": the reader says why";
    EXPECT_TRUE(gl_man.layers.empty()) << f;
  }
  // The stamp reader refuses a short header without a word of its own.
  EXPECT_FALSE(open("diamond118/short_header.txt"));
  EXPECT_TRUE(gl_man.layers.empty());
  EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR);
}

// An image placed by a box of longitudes and latitudes (a radar mosaic, a
// GPF file of projection code 0) whose header gives a corner that is no
// number can be placed nowhere on the map: it is refused with the reason, as
// an image whose corners its own projection cannot reach, not opened as a
// layer that shows nothing without a word.
TEST_F(ImageLoaders, AnImageWhoseCornerIsNoNumberIsRefused) {
  tvtest::TempDir dir;
  std::string gpf = tvtest::read_file(tvtest::fixture("gpf/three_channels.gpf"));
  ASSERT_GT(gpf.size(), 100u);
  gpf[18] = gpf[19] = 0;  // projection code 0: placed by its corners' longitudes and latitudes
  const std::string radar = tvtest::read_file(tvtest::fixture("radar/layer_mosaic.bin"));
  ASSERT_GT(radar.size(), 256u);
  const struct {
    const char* name;
    const std::string& file;
    size_t offset;  // of the little-endian float corner replaced
    float corner;
  } rows[] = {
      {"lat1_nan.bin", radar, 180, NAN},  {"lon1_inf.bin", radar, 184, INFINITY},
      {"lat2_nan.bin", radar, 188, -NAN}, {"lon2_inf.bin", radar, 192, -INFINITY},
      {"lon80_nan.gpf", gpf, 80, NAN},    {"lat68_inf.gpf", gpf, 68, INFINITY},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    for (int i = static_cast<int>(gl_man.layers.size()) - 1; i >= 0; --i) gl_man.remove_layer(i, false);
    const std::string whole = dir.file(std::string("whole_") + r.name);
    ASSERT_TRUE(tvtest::write_file(whole, r.file));
    {
      tvtest::StderrCapture quiet;
      ASSERT_TRUE(process_tavrix_file(whole.c_str(), true)) << "the file as it was opens";
    }
    gl_man.remove_layer(0, false);

    std::string bytes = r.file;
    uint32_t bits;
    std::memcpy(&bits, &r.corner, sizeof bits);
    for (int k = 0; k < 4; ++k) bytes[r.offset + size_t(k)] = char((bits >> (8 * k)) & 0xff);
    const std::string path = dir.file(r.name);
    ASSERT_TRUE(tvtest::write_file(path, bytes));
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    EXPECT_FALSE(process_tavrix_file(path.c_str(), true, &status));
    EXPECT_TRUE(gl_man.layers.empty());
    EXPECT_NE(status.reason.find("the corners of its image cannot be projected"), std::string::npos)
        << status.reason;
    EXPECT_EQ(proj_param.ProjectionType, PROJ_MERCATOR) << "the view is kept";
  }
}

// A stamp chart of no members (its header alone, or sections of no kind a
// stamp holds) opens as a layer that shows nothing, and the forecaster is
// told; one with members says nothing.
TEST_F(ImageLoaders, AStampChartOfNoMembersIsSaidToShowNothing) {
  tvtest::TempDir dir;
  const std::string header = "diamond 118 ENS_500HGT\n2027 1 2 0 0 0 3\n";
  const std::string bare = dir.file("bare.txt"), other = dir.file("other.txt");
  ASSERT_TRUE(tvtest::write_file(bare, header));
  ASSERT_TRUE(tvtest::write_file(other, header + "SYMBOLS: 1\n1 110 30 0 0\n"));
  for (const std::string& path : {bare, other}) {
    SCOPED_TRACE(path);
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    ASSERT_TRUE(process_tavrix_file(path.c_str(), true, &status));
    ASSERT_NE(dynamic_cast<mGraphicLayerStamp*>(last()), nullptr);
    EXPECT_EQ(status.notice, path + " is a stamp chart with no members in it, so nothing of it is shown.");
  }
  tagReadStatus fine;
  ASSERT_TRUE(process_tavrix_file(tvtest::fixture("diamond118/three_members.txt").c_str(), true, &fine));
  EXPECT_EQ(fine.notice, "");
  // One with an entry that does not read opens with the rest, and says so.
  const std::string damaged = tvtest::fixture("diamond118/malformed_entry.txt");
  tagReadStatus opened;
  tvtest::StderrCapture quiet;
  ASSERT_TRUE(process_tavrix_file(damaged.c_str(), true, &opened));
  EXPECT_EQ(opened.notice.rfind(damaged + ": entry 2 of 2 of its CLOSED_CONTOURS section does not read (", 0),
            0u)
      << opened.notice;
}

// An HDF file or a shapefile that cannot be opened at all is said to be so
// in the system's words, as a file of any other kind is, not taken for a
// file of neither HDF format or one that does not read as a shapefile.
TEST_F(ImageLoaders, AnHdfFileOrShapefileThatCannotBeOpenedSaysWhy) {
  tvtest::TempDir dir;
  for (const char* fifo : {"fifo.hdf", "fifo.shp"}) ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0600), 0);
  for (const char* folder : {"folder.hdf", "folder.shp"}) ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0700), 0);
  const struct {
    const char* name;
    const char* reason;
  } rows[] = {{"missing.hdf", "No such file or directory"}, {"fifo.hdf", "not a regular file"},
              {"folder.hdf", "Is a directory"},             {"missing.shp", "No such file or directory"},
              {"fifo.shp", "not a regular file"},           {"folder.shp", "Is a directory"}};
  for (const auto& r : rows) {
    tagReadStatus status;
    tvtest::StderrCapture quiet;
    EXPECT_FALSE(process_tavrix_file(dir.file(r.name).c_str(), true, &status)) << r.name;
    EXPECT_EQ(status.reason, r.reason) << r.name;
    EXPECT_TRUE(gl_man.layers.empty()) << r.name;
  }
}

}  // namespace
