#include "app/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cctype>
#include <cstdio>

tagUpdateCheckSettings gUpdateCheckSettings;

namespace {

// This program's version; the build number is kept as its text "0235".
constexpr long kMajor = 1, kMinor = 3, kBuild = 235;
constexpr int kMaxDigits = 9;  // 999999999 still fits a 32-bit number

// The number before a "." as the version file's writers expect it: leading
// blanks, an optional sign, the digits; anything after the digits ignored,
// no digits 0. False for more than kMaxDigits digits.
bool read_number(const QByteArray& text, long* value) {
  int i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long v = 0;
  int digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (++digits > kMaxDigits) return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = negative ? -v : v;
  return true;
}

}  // namespace

QString update_downloads_address(const tagUpdateCheckSettings& s) {
  if (!s.downloads.isEmpty()) return s.downloads;
  if (s.host.isEmpty()) return {};
  QUrl url;
  url.setScheme(s.scheme);
  url.setHost(s.host);
  if (s.port > 0) url.setPort(s.port);
  url.setPath(QStringLiteral("/software/tvue/"));
  return url.toString();
}

bool parse_update_reply(const QByteArray& reply, long version[3]) {
  static const QByteArray key("tarnvue-unix");
  const qsizetype found = reply.indexOf(key);
  if (found < 0) return false;
  qsizetype at = found + key.size() + 1;  // the entry name and one separator
  version[0] = version[1] = version[2] = 0;
  for (int taken = 0; taken < 3; ++taken) {
    if (at < reply.size() && reply[at] == '#') break;
    const qsizetype dot = at < reply.size() ? reply.indexOf('.', at) : -1;
    if (dot < 0) return false;
    if (!read_number(reply.mid(at, dot - at), &version[taken])) return false;
    at = dot + 1;
  }
  return true;
}

bool update_reply_is_newer(const QByteArray& reply) {
  long v[3];
  if (!parse_update_reply(reply, v)) return false;
  if (v[0] != kMajor) return v[0] > kMajor;
  if (v[1] != kMinor) return v[1] > kMinor;
  return v[2] > kBuild;
}

CheckUpdateThread::CheckUpdateThread() : http(new QNetworkAccessManager(this)) {}

CheckUpdateThread::~CheckUpdateThread() {
  wait();
  if (reply) {
    reply->disconnect(this);
    reply->abort();
  }
}

void CheckUpdateThread::run() {
  // This object lives in the GUI thread, so the queued call runs there.
  QMetaObject::invokeMethod(this, &CheckUpdateThread::issue_request, Qt::QueuedConnection);
}

void CheckUpdateThread::issue_request() {
  const tagUpdateCheckSettings& s = gUpdateCheckSettings;
  if (s.host.isEmpty()) {
    std::fputs("The update check is disabled: no update server is configured.\n", stderr);
    return;
  }
  QUrl url;
  url.setScheme(s.scheme);
  url.setHost(s.host);
  if (s.port > 0) url.setPort(s.port);
  url.setPath(QString::fromLatin1(kUpdatePath));
  const QString scheme = s.scheme.toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    std::fprintf(stderr, "Invalid update server address %s.\n", url.toString().toLocal8Bit().constData());
    return;
  }
  QNetworkRequest request(url);
  request.setTransferTimeout(s.timeout_ms);
  body.clear();
  too_long = false;
  reply = http->get(request);
  connect(reply, &QNetworkReply::readyRead, this, &CheckUpdateThread::take_reply_data);
  connect(reply, &QNetworkReply::finished, this, [this] {
    take_reply_data();
    parse_data(too_long || reply->error() != QNetworkReply::NoError);
    reply->deleteLater();
    reply = nullptr;
  });
}

void CheckUpdateThread::take_reply_data() {
  if (!reply || too_long) return;
  body += reply->readAll();
  if (body.size() > gUpdateCheckSettings.reply_limit) {
    too_long = true;
    body.clear();
    reply->abort();
  }
}

void CheckUpdateThread::parse_data(bool error) {
  if (error) {
    if (too_long)
      std::fprintf(stderr, "The update server's reply is longer than %lld bytes.\n",
                   static_cast<long long>(gUpdateCheckSettings.reply_limit));
    else
      std::fprintf(stderr, "%s\n", reply ? reply->errorString().toLocal8Bit().constData() : "Unknown error");
    return;
  }
  if (!update_reply_is_newer(body)) return;
  update_flag = 1;
  emit updateCheckFinished();
}
