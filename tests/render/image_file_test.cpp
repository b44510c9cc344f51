// The image file writer of the view and the sounding window: what it writes
// reads back as the picture, and a write that fails leaves the file saved
// before whole, with nothing beside it.
#include "render/image_file.h"

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_env.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// A picture with detail an encoder cannot compress away to nothing.
QImage test_picture() {
  QImage image(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x * 7 + y * 3) & 0xff, (x * y) & 0xff, (x ^ y) & 0xff));
  return image;
}

TEST(ImageFile, WrittenImagesReadBackAsThePicture) {
  tvtest::TempDir dir;
  const QImage picture = test_picture();
  const std::string png = dir.file("map.png"), jpg = dir.file("map.jpg");
  std::string why;
  ASSERT_TRUE(write_image_file(picture, png.c_str(), "png", &why)) << why;
  ASSERT_TRUE(write_image_file(picture, jpg.c_str(), "JPG", &why)) << why;

  const QImage from_png(QString::fromStdString(png));
  ASSERT_EQ(from_png.size(), picture.size());
  // PNG keeps every pixel.
  EXPECT_EQ(from_png.convertToFormat(QImage::Format_RGB32), picture);
  const QImage from_jpg(QString::fromStdString(jpg));
  ASSERT_EQ(from_jpg.size(), picture.size());
  // JPEG within its loss: a flat corner of the picture.
  const QColor corner = from_jpg.pixelColor(0, 0);
  EXPECT_LE(std::abs(corner.red()), 24);
  EXPECT_EQ(entries(dir.path()).size(), 2u) << "no temporaries are left";
}

// A name that is a symbolic link (a "latest" image pointing into a shared
// folder) keeps the link: the file it points to receives the new picture.
TEST(ImageFile, AnImageWrittenThroughALinkReachesTheLinkedFile) {
  tvtest::TempDir dir;
  fs::create_directory(dir.file("shared"));
  const std::string linked = dir.file("shared/latest.png"), link = dir.file("latest.png");
  ASSERT_TRUE(tvtest::write_file(linked, "the image saved before"));
  fs::create_symlink("shared/latest.png", link);
  std::string why;
  ASSERT_TRUE(write_image_file(test_picture(), link.c_str(), "png", &why)) << why;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(QImage(QString::fromStdString(linked)).convertToFormat(QImage::Format_RGB32), test_picture());
  EXPECT_EQ(entries(dir.file("shared")), std::vector<std::string>{"latest.png"});
}

// Each way a write fails: the old file stays whole, nothing is left beside
// it, and the reason is the encoder's or the system's.
TEST(ImageFile, AFailedWriteKeepsTheOldFile) {
  struct failure_case {
    const char* name;
    const char* format;
    std::function<bool(const QImage&, const char*, const char*, std::string*)> write;
    const char* reason;
  } cases[] = {
      {"a type no encoder knows", "xyz", write_image_file, "cannot encode an image of type xyz"},
      {"a full disk", "png",
       [](const QImage& image, const char* path, const char* format, std::string* why) {
         // The encoded picture is far larger than the limit.
         const tvtest::FileSizeLimit full_disk(1024);
         return write_image_file(image, path, format, why);
       },
       "File too large"},
      {"an empty picture", "png",
       [](const QImage&, const char* path, const char* format, std::string* why) {
         return write_image_file(QImage(), path, format, why);
       },
       "cannot encode an image of type png"},
  };
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::TempDir dir;
    const std::string path = dir.file("chart.png");
    ASSERT_TRUE(tvtest::write_file(path, "the image saved before"));
    std::string why;
    EXPECT_FALSE(c.write(test_picture(), path.c_str(), c.format, &why));
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(tvtest::read_file(path), "the image saved before");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"chart.png"});
  }

  tvtest::TempDir dir;
  std::string why;
  EXPECT_FALSE(write_image_file(test_picture(), dir.file("no/such/folder.png").c_str(), "png", &why));
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
