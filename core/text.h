// The texts a user reads, in the user's language. Every text is written in
// the code in Russian and looked up by the front end's translator: the window
// and the command line install Qt's, the page its own catalogue made from the
// same translation files. Without a translator a text is its Russian source.
//
// Tr(context, source) is read by lupdate like QCoreApplication::translate
// (it runs with -tr-function-alias translate+=Tr), so the core's texts land in
// the same translation files as the window's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace unpacking {

// Looks up `source` in `context`; `n` >= 0 picks a plural form and fills %n.
using Translator = std::string (*)(const char* context, const char* source, const char* disambiguation, int n);
void SetTranslator(Translator translator);

std::string Tr(const char* context, const char* source, const char* disambiguation = nullptr, int n = -1);

// `pattern` with %1 ... %9 replaced by `args` in one pass: an argument that
// itself holds "%2" stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace unpacking
