#include "app/load_failure.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

QString name_of(const char* path) {
  return QFile::decodeName(path);
}

QString system_reason(int err) {
  return QString::fromLocal8Bit(std::strerror(err));
}

}  // namespace

QString describe_load_failure(const char* path, const std::string& reason) {
  // The reader's words may name files: decoded as file names are.
  const QString why = reason.empty() ? QObject::tr("the file could not be made into a layer")
                                     : QFile::decodeName(QByteArray::fromStdString(reason));
  return QObject::tr("Cannot open %1: %2.").arg(name_of(path), why);
}

QString describe_export_failure(const char* path, const std::string& why) {
  const QString name = name_of(path);
  const QFileInfo info(name);
  if (info.suffix().isEmpty())
    return QObject::tr("Cannot save the image %1: the name needs an extension such as .png.").arg(name);
  // The writer's reasons, which it gives only on standard error: a type no
  // writer makes, and a name already taken by a folder.
  const QByteArray type = info.suffix().toLower().toLatin1();
  if (type != "png" && !QImageWriter::supportedImageFormats().contains(type))
    return QObject::tr("Cannot save the image %1: images of type %2 cannot be written; use .png or .jpg.")
        .arg(name, info.suffix());
  if (info.exists() && !info.isFile())
    return QObject::tr("Cannot save the image %1: %2.").arg(name, system_reason(info.isDir() ? EISDIR : EINVAL));
  const QByteArray dir = QFile::encodeName(info.absolutePath());
  if (::access(dir.constData(), W_OK) != 0)
    return QObject::tr("Cannot save the image %1: %2.").arg(name, system_reason(errno));
  // Else the writer's own reason, when it gave one (a full disk, say).
  if (!why.empty()) return QObject::tr("Cannot save the image %1: %2.").arg(name, QString::fromLocal8Bit(why.c_str()));
  return QObject::tr("Cannot save the image %1: the file could not be written.").arg(name);
}
