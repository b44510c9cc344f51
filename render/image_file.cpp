/*
 * Turns a picture into encoded bytes in memory, then passes them to an atomic file that takes the
 * target's place on commit. PNG goes to encode_png as raw rows and other formats go through
 * QImageWriter, so the write step sees only one byte string.
 */
#include "render/image_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/atomic_file.h"
#include "render/png_encoder.h"

namespace {

// The encoded file in memory; false when the image cannot be encoded.
bool encode(const QImage& image, const char* format, std::string* bytes) {
  if (image.isNull()) return false;
  if (QByteArray(format).toLower() == "png") {
    const bool alpha = image.hasAlphaChannel();
    // Both formats fix the byte order in memory as R, G, B(, A). QImage pads rows to 4 bytes, so
    // the stride is passed along: 3 RGB pixels fill 9 bytes of a 12-byte row.
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return !rows.isNull() && encode_png(rows.constBits(), rows.width(), rows.height(), alpha ? 4 : 3,
                                        size_t(rows.bytesPerLine()), bytes);
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  QImageWriter writer(&buffer, format);
  if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image)) return false;
  bytes->assign(encoded.constData(), size_t(encoded.size()));
  return true;
}

}  // namespace

bool write_image_file(const QImage& image, const char* path, const char* format, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  std::string bytes;
  if (!encode(image, format, &bytes)) {
    *why = std::string("cannot encode an image of type ") + format;
    return false;
  }
  mAtomicFile file;
  // Cleared so that a value left by an earlier call isn't reported; if the failing step sets none,
  // EIO stands in below.
  errno = 0;
  // Through a symbolic link to the file it names: the link stays a link.
  const std::string target = mAtomicFile::link_target(path);
  const bool ok = file.open(target.c_str()) &&
                  std::fwrite(bytes.data(), 1, bytes.size(), file.file()) == bytes.size() && file.commit();
  if (!ok) {
    *why = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}
