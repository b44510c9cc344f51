#include "app/update_settings.h"

#include <QUrl>

tagUpdateCheckSettings gUpdateCheckSettings;

bool valid_update_scheme(const QString& scheme) {
  return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
         scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool valid_update_host(const QString& host) {
  if (host.isEmpty() || host.size() > kMaxHostLength) return false;
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(host, QUrl::StrictMode);
  // The parser keeps a host it takes as given (lower-cased at most); one it
  // had to mend or refused is no host name.
  return url.isValid() && url.host().compare(host, Qt::CaseInsensitive) == 0;
}

bool valid_update_port(long port) {
  return port >= 1 && port <= 65535;
}

bool valid_web_address(const QString& address) {
  if (address.isEmpty() || address.size() > kMaxAddressLength) return false;
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && !url.isRelative() && valid_update_scheme(url.scheme()) && !url.host().isEmpty();
}
