#pragma once
// The check for a newer version: at start-up the main window asks the
// update server, in the background, for a small version file and shows an
// update menu when the version named there is newer than this one.
//
// The server is a setting (app/update_settings.h), empty by default: with
// no host configured no request is made at all (one line on standard error
// says so). The reply is read into memory, capped in size, and the transfer
// is given up after a time-out; a network problem costs one line on
// standard error and nothing else. The address "View Update" opens is a
// setting too, never taken from the reply.
//
// Thread: the check's thread only queues the request; the transfer and the
// reply are handled on the GUI thread, which owns every object here. The
// server's name is looked up first on a thread of its own that nothing
// waits for: a name server that never answers holds neither the window nor
// the end of the program (the toolkit's own lookups are waited for at exit).
#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>
#include <memory>

#include "app/update_reply.h"
#include "app/update_settings.h"

class QNetworkAccessManager;
class QNetworkReply;

class CheckUpdateThread : public QThread {
  Q_OBJECT

 public:
  CheckUpdateThread();
  // Waits for the thread, which has only a request to queue.
  ~CheckUpdateThread() override;

  // 1 once a newer version was found, else 0.
  int updateFlag() const { return update_flag; }

 signals:
  // Emitted once, when a newer version was found.
  void updateCheckFinished();

 public slots:
  // The finished request, on the GUI thread.
  void parse_data(bool error);

 protected:
  void run() override;

 private:
  struct name_lookup;

  void issue_request();
  // The name looked up by `lookup`: the request goes out, or, when the
  // lookup was given up, nothing.
  void name_looked_up(const name_lookup* done);
  void send_request();
  void take_reply_data();

  QNetworkAccessManager* http;  // child of this object, in the GUI thread
  QNetworkReply* reply = nullptr;
  QUrl url;
  std::shared_ptr<name_lookup> lookup;  // the lookup under way, if any
  QByteArray body;
  bool too_long = false;
  int update_flag = 0;
};
