#include "app/update_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cstdio>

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
  if (!url.isValid() || !valid_update_scheme(s.scheme)) {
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
  // A transfer given up (it timed out) is closed: nothing more to read.
  if (!reply || too_long || !reply->isOpen()) return;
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
    // Nothing here cancels a transfer still told of but the time-out, whose
    // own text ("Operation canceled") would not say what happened.
    else if (reply && reply->error() == QNetworkReply::OperationCanceledError)
      std::fprintf(stderr, "The update server %s did not answer for %g s.\n",
                   gUpdateCheckSettings.host.toLocal8Bit().constData(), gUpdateCheckSettings.timeout_ms / 1000.0);
    else
      std::fprintf(stderr, "%s\n", reply ? reply->errorString().toLocal8Bit().constData() : "Unknown error");
    return;
  }
  if (!update_reply_is_newer(body)) return;
  update_flag = 1;
  emit updateCheckFinished();
}
