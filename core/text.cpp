/*
 * Gives a text through the installed translator, or its source with every %n filled in when none
 * is set, and puts arguments into numbered patterns.
 */
#include "core/text.h"

#include <atomic>

namespace unpacking {
namespace {

std::atomic<Translator> translator{nullptr};

}  // namespace

void SetTranslator(Translator t) { translator.store(t); }

std::string Tr(const char* context, const char* source, const char* disambiguation, int n) {
  if (Translator t = translator.load()) return t(context, source, disambiguation, n);
  std::string text = source;
  if (n >= 0)
    for (std::size_t at; (at = text.find("%n")) != std::string::npos;) text.replace(at, 2, std::to_string(n));
  return text;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const std::size_t index = static_cast<std::size_t>(next - '1');
    // A number with no argument stays as written: with two arguments, "%3" has index 2, fails the
    // size test and is copied. So is a "%" at the end, where next is '\0'.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
      text += args.begin()[index];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace unpacking
