/*
 * Fills {{name}} marks in one left-to-right scan, reads template text from resources and escapes
 * values for HTML.
 */
#include "view/page_template.h"

#include <QFile>

namespace unpacking {

QString FillTemplate(const QString& text, const QHash<QString, QString>& values) {
  QString out;
  out.reserve(text.size());
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype open = text.indexOf(QStringLiteral("{{"), at);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QStringLiteral("}}"), open + 2);
    // An opening mark with no closing one ends the scan, and the rest is copied as it stands.
    if (close < 0) break;
    const QString name = text.mid(open + 2, close - open - 2);
    out += QStringView(text).mid(at, open - at);
    const auto value = values.constFind(name);
    // An unknown name keeps its braces. In "a{{x}}b", open is 1, close is 4 and the scan goes on
    // at 6.
    out += value != values.constEnd() ? *value : text.mid(open, close + 2 - open);
    at = close + 2;
  }
  out += QStringView(text).mid(at);
  return out;
}

QString ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// toHtmlEscaped leaves apostrophes alone; replacing them afterwards keeps the & of the entity from
// being escaped again.
QString HtmlText(const QString& text) { return text.toHtmlEscaped().replace('\'', QStringLiteral("&#39;")); }

}  // namespace unpacking
