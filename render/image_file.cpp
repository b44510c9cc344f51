#include "render/image_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/atomic_file.h"

bool write_image_file(const QImage& image, const char* path, const char* format, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  QByteArray encoded;
  QBuffer buffer(&encoded);
  QImageWriter writer(&buffer, format);
  if (writer.format().toLower() == "png") writer.setQuality(80);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !writer.write(image)) {
    *why = std::string("cannot encode an image of type ") + format;
    return false;
  }
  mAtomicFile file;
  errno = 0;
  const bool ok =
      file.open(path) &&
      std::fwrite(encoded.constData(), 1, size_t(encoded.size()), file.file()) == size_t(encoded.size()) &&
      file.commit();
  if (!ok) {
    *why = std::strerror(errno ? errno : EIO);
    return false;
  }
  return true;
}
