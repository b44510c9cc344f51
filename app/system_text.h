#pragma once
// The system's 8-bit texts (labels of the data-source menu, page-layout
// titles and captions) are GBK; these convert them to and from Qt strings.
// File names are not texts: they go through QFile::encodeName/decodeName.
#include <QByteArray>
#include <QString>

QString decode_system_text(const QByteArray& text);
// Characters GBK cannot hold become "?".
QByteArray encode_system_text(const QString& text);
