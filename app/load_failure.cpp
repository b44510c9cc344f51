#include "app/load_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/loaders.h"

namespace {

QString name_of(const char* path) {
  return QFile::decodeName(path);
}

QString system_reason(int err) {
  return QString::fromLocal8Bit(std::strerror(err));
}

// The kind the file's extension or its first word gives, the way the
// loaders tell it; 0 for neither.
int sniffed_kind(const char* path) {
  if (const char* dot = std::strrchr(path, '.'))
    if (const int kind = find_kind_by_extension(dot + 1)) return kind;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  char head[64] = {};
  const ssize_t n = ::read(fd, head, sizeof head - 1);
  ::close(fd);
  if (n <= 0) return 0;
  const char* p = head;
  while (*p == ' ') ++p;
  if (std::strncmp(p, "WNDROBS", 7) == 0) return 110;
  if (std::strncmp(p, "diamond", 7) != 0) return 0;
  const long kind = std::strtol(p + 7, nullptr, 10);
  return kind > 0 && kind <= 1000000 ? static_cast<int>(kind) : 0;
}

}  // namespace

QString describe_load_failure(const char* path) {
  const QString name = name_of(path);
  struct stat st;
  if (::stat(path, &st) != 0) return QObject::tr("Cannot open %1: %2.").arg(name, system_reason(errno));
  if (!S_ISREG(st.st_mode)) return QObject::tr("Cannot open %1: it is not a regular file.").arg(name);
  if (::access(path, R_OK) != 0) return QObject::tr("Cannot open %1: %2.").arg(name, system_reason(errno));
  const int kind = sniffed_kind(path);
  if (kind == 0)
    return QObject::tr("Cannot show %1: it is not a data file of a kind this version reads.").arg(name);
  return QObject::tr(
             "Cannot show %1 (data type %2): its data could not be read, or this version has no layer for "
             "it; the terminal has the details.")
      .arg(name)
      .arg(kind);
}

QString describe_export_failure(const char* path) {
  const QString name = name_of(path);
  const QFileInfo info(name);
  if (info.suffix().isEmpty())
    return QObject::tr("Cannot save the image %1: the name needs an extension such as .png.").arg(name);
  const QByteArray dir = QFile::encodeName(info.absolutePath());
  if (::access(dir.constData(), W_OK) != 0)
    return QObject::tr("Cannot save the image %1: %2.").arg(name, system_reason(errno));
  return QObject::tr("Cannot save the image %1: the file could not be written.").arg(name);
}
