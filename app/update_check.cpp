#include "app/update_check.h"

#include <netdb.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The toolkit's text of a failed transfer quotes the server (its reason
// phrase): its control characters are shown as "?", so that a terminal
// never takes them for a command.
QByteArray terminal_text(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0)) c = QLatin1Char('?');
  }
  return shown.toLocal8Bit();
}

}  // namespace

// What the lookup's thread shares with the check: the check, until it goes
// or gives the lookup up.
struct CheckUpdateThread::name_lookup {
  std::mutex m;
  CheckUpdateThread* owner = nullptr;
};

CheckUpdateThread::CheckUpdateThread() : http(new QNetworkAccessManager(this)) {}

CheckUpdateThread::~CheckUpdateThread() {
  wait();
  if (lookup) {
    std::lock_guard<std::mutex> hold(lookup->m);
    lookup->owner = nullptr;
  }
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
  url = QUrl();
  url.setScheme(s.scheme);
  url.setHost(s.host);
  if (s.port > 0) url.setPort(s.port);
  url.setPath(QString::fromLatin1(kUpdatePath));
  if (!url.isValid() || !valid_update_scheme(s.scheme)) {
    std::fprintf(stderr, "Invalid update server address %s.\n", url.toString().toLocal8Bit().constData());
    return;
  }
  // An address needs no name server.
  if (!QHostAddress(s.host).isNull()) {
    send_request();
    return;
  }
  auto state = std::make_shared<name_lookup>();
  state->owner = this;
  lookup = state;
  const std::string name = s.host.toStdString();
  try {
    std::thread([state, name] {
      addrinfo hints{};
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0) ::freeaddrinfo(found);
      std::lock_guard<std::mutex> hold(state->m);
      // Queued to the check, which lives in the GUI thread; a check gone
      // before it is delivered takes the call with it.
      if (CheckUpdateThread* owner = state->owner)
        QMetaObject::invokeMethod(
            owner, [owner, done = state.get()] { owner->name_looked_up(done); }, Qt::QueuedConnection);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit looks the name up itself.
    lookup.reset();
    send_request();
    return;
  }
  // A name server silent as long as a transfer may be is given up as a
  // silent server is.
  QTimer::singleShot(s.timeout_ms, this, [this, done = state.get()] {
    if (lookup.get() != done) return;
    {
      std::lock_guard<std::mutex> hold(lookup->m);
      lookup->owner = nullptr;
    }
    lookup.reset();
    std::fprintf(stderr, "The update server %s did not answer for %g s.\n",
                 gUpdateCheckSettings.host.toLocal8Bit().constData(),
                 gUpdateCheckSettings.timeout_ms / 1000.0);
  });
}

void CheckUpdateThread::name_looked_up(const name_lookup* done) {
  if (lookup.get() != done) return;  // given up meanwhile
  lookup.reset();
  // Found or not, the request goes as it always did: a name this machine
  // cannot look up may still be reached through a proxy, and the toolkit's
  // own lookup says what it found.
  send_request();
}

void CheckUpdateThread::send_request() {
  const tagUpdateCheckSettings& s = gUpdateCheckSettings;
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
      std::fprintf(stderr, "%s\n", reply ? terminal_text(reply->errorString()).constData() : "Unknown error");
    return;
  }
  if (!update_reply_is_newer(body)) return;
  update_flag = 1;
  emit updateCheckFinished();
}
