// File names as the system has them: bytes, not always UTF-8.
//
// A name's bytes become a QString that can be turned back into the very
// same bytes: valid UTF-8 is decoded as such, and each byte of an invalid
// sequence becomes the lone surrogate U+DC80 + byte, as Python's
// "surrogateescape" does. Such a QString is for carrying a name to the file
// system, not for showing: ShownPath puts U+FFFD in place of those bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace unpacking {

QString PathFromBytes(std::string_view bytes);
std::string PathBytes(const QString& path);
QString ShownPath(const QString& path);

// The program's arguments, each as PathFromBytes makes it.
QStringList ArgumentsFromBytes(int argc, const char* const* argv);

}  // namespace unpacking
