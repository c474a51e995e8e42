// Pages made from template files: {{name}} in the template is replaced by
// the value of that name, once, in one pass, so that a value that itself
// holds "{{…}}" or "%1" stays as it is. The caller escapes what it puts in
// (HtmlText for names of files and ROMs).
#pragma once

#include <QHash>
#include <QString>

namespace unpacking {

QString FillTemplate(const QString& text, const QHash<QString, QString>& values);

// A resource's text (":/pages/extract_page.html"); empty when there is none.
QString ResourceText(const QString& path);

// `text` for an HTML page: &, <, > and quotes as entities.
QString HtmlText(const QString& text);

}  // namespace unpacking
