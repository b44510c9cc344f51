#pragma once
// The web addresses the program knows: the update server its check asks
// (scheme, host, port), the downloads page "View Update" opens and the home
// page "Tarnvue Home Page" opens. All are settings, none has a built-in
// value: with no host there is no update check, with no address the
// command that opens it is disabled. The settings file carries them as
// optional keyword lines. GUI thread only.
#include <QString>

struct tagUpdateCheckSettings {
  QString scheme = QStringLiteral("https");
  QString host;   // empty: no check
  int port = -1;  // -1: the scheme's own port
  // The downloads page "View Update" opens; empty: the command is disabled.
  QString downloads;
  // The product's home page "Tarnvue Home Page" opens; empty: disabled.
  QString homepage;
  int timeout_ms = 15000;          // a transfer silent this long is given up
  qint64 reply_limit = 64 * 1024;  // bytes; a longer reply is refused
};

extern tagUpdateCheckSettings gUpdateCheckSettings;

// The version file on the update server.
inline constexpr const char* kUpdatePath = "/software/tvue/version.txt";

// What the settings file may hold. Longer values are refused: a host name
// has at most 253 characters (RFC 1035), an address at most 2048.
inline constexpr int kMaxHostLength = 253;
inline constexpr int kMaxAddressLength = 2048;

// "http" or "https", in any case.
bool valid_update_scheme(const QString& scheme);
// A host name or address Qt's URL parser takes as it stands.
bool valid_update_host(const QString& host);
// 1 to 65535.
bool valid_update_port(long port);
// An absolute http or https address with a host: the browser is handed
// nothing that would open a local file or run a script.
bool valid_web_address(const QString& address);
