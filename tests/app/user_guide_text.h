#pragma once
// Reading the user guide as its tests need it: the pictures it links, its
// anchors, and the names it gives the program's menus, windows, controls,
// tools and messages. The guide marks each name with a class on its
// element: class="menu" a menu path ("File > Open"), "dialog" a window's
// title, "ui" the text of a control, "tool" a drawing tool, and "msg" a
// message of the program's, each <var> in it standing for a part that
// varies (a file name, a reason).
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace tvtest {

// Text as the reader sees it: tags dropped, entities decoded, every run of
// white space one blank, none at either end.
inline QString guide_plain(QString html) {
  html.remove(QRegularExpression("<[^>]*>"));
  html.replace("&gt;", ">").replace("&lt;", "<").replace("&quot;", "\"").replace("&nbsp;", " ");
  html.replace("&amp;", "&");
  return html.simplified();
}

// The values of every attribute `name` (src, href, id), in order.
inline QStringList guide_attributes(const QString& html, const char* name) {
  QStringList out;
  const QRegularExpression re(QString("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)));
  for (auto it = re.globalMatch(html); it.hasNext();) out << it.next().captured(1);
  return out;
}

// The inner HTML of every element whose class is `cls`, in order.
inline QStringList guide_marked_html(const QString& html, const char* cls) {
  QStringList out;
  const QRegularExpression re(QString("<(\\w+) class=\"%1\">(.*?)</\\1>").arg(QLatin1String(cls)),
                              QRegularExpression::DotMatchesEverythingOption);
  for (auto it = re.globalMatch(html); it.hasNext();) out << it.next().captured(2);
  return out;
}

// The plain text of every name of class `cls`, each once.
inline QStringList guide_names(const QString& html, const char* cls) {
  QStringList out;
  for (const QString& inner : guide_marked_html(html, cls)) out << guide_plain(inner);
  out.removeDuplicates();
  return out;
}

// A message of the guide as a pattern of the whole text: its words as
// written, each <var> any text of one character or more.
inline QRegularExpression guide_message_pattern(const QString& inner) {
  const QStringList parts = inner.split(QRegularExpression("<var>.*?</var>"));
  QStringList escaped;
  for (const QString& p : parts) escaped << QRegularExpression::escape(guide_plain(p));
  return QRegularExpression("^" + escaped.join(".+") + "$");
}

// The guide's messages: their plain text and their patterns.
inline std::vector<std::pair<QString, QRegularExpression>> guide_messages(const QString& html) {
  std::vector<std::pair<QString, QRegularExpression>> out;
  for (const QString& inner : guide_marked_html(html, "msg"))
    out.emplace_back(guide_plain(inner), guide_message_pattern(inner));
  return out;
}

// The rows of the guide's tables that name one menu entry in their first
// cell and its key in their second: (menu path, key).
inline std::vector<std::pair<QString, QString>> guide_menu_keys(const QString& html) {
  std::vector<std::pair<QString, QString>> out;
  const QRegularExpression row("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpression cell("<td[^>]*>(.*?)</td>", QRegularExpression::DotMatchesEverythingOption);
  for (auto r = row.globalMatch(html); r.hasNext();) {
    QStringList cells;
    for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) cells << c.next().captured(1);
    if (cells.size() < 2) continue;
    const QStringList menus = guide_names(cells[0], "menu");
    const QRegularExpressionMatch key = QRegularExpression("<kbd>(.*?)</kbd>").match(cells[1]);
    if (menus.size() == 1 && key.hasMatch()) out.emplace_back(menus.front(), guide_plain(key.captured(1)));
  }
  return out;
}

}  // namespace tvtest
