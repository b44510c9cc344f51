#include "app/system_text.h"

#include <QTextCodec>

namespace {

QTextCodec* gbk() {
  static QTextCodec* codec = QTextCodec::codecForName("GBK");
  return codec;
}

}  // namespace

QString decode_system_text(const QByteArray& text) {
  QTextCodec* c = gbk();
  return c ? c->toUnicode(text) : QString::fromLatin1(text);
}

QByteArray encode_system_text(const QString& text) {
  QTextCodec* c = gbk();
  return c ? c->fromUnicode(text) : text.toLatin1();
}
