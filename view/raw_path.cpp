/*
 * Carries file name bytes through QString and back. PathFromBytes takes one valid UTF-8 sequence
 * at a time and turns each byte that starts none into an escape code unit; PathBytes turns escapes
 * back into bytes and encodes the text between them as UTF-8. ShownPath works on a copy for
 * display, whose replaced characters no longer tell which byte they stood for.
 */
#include "view/raw_path.h"

namespace unpacking {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for bytes 0x80..0xFF

bool IsEscape(char16_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t ValidSequence(std::string_view s) {
  // The caller must pass at least one byte, as the lead is read unchecked. The cast keeps bytes
  // from 0x80 up from turning negative where char is signed.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  char32_t min;
  char32_t code;
  if ((lead & 0xE0) == 0xC0) length = 2, min = 0x80, code = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0) length = 3, min = 0x800, code = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0) length = 4, min = 0x10000, code = lead & 0x07;
  else return 0;
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
    code = (code << 6) | (b(i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are invalid.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString PathFromBytes(std::string_view bytes) {
  QString path;
  while (!bytes.empty()) {
    if (const std::size_t n = ValidSequence(bytes)) {
      path += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(n));
      bytes.remove_prefix(n);
    } else {
      // Only one byte is consumed, so a good character right after a broken lead survives: E2 41
      // becomes U+DCE2 and "A".
      path += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
    }
  }
  return path;
}

std::string PathBytes(const QString& path) {
  std::string bytes;
  qsizetype plainFrom = 0;
  const auto flushPlain = [&](qsizetype to) {
    if (to > plainFrom) bytes += path.mid(plainFrom, to - plainFrom).toStdString();
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t c = path[i].unicode();
    if (!IsEscape(c)) continue;
    // The plain run before the escape goes out first to keep the byte order; plainFrom then steps
    // over the escape.
    flushPlain(i);
    bytes += static_cast<char>(c - kEscapeBase);
    plainFrom = i + 1;
  }
  flushPlain(path.size());
  return bytes;
}

QString ShownPath(const QString& path) {
  QString shown = path;
  for (QChar& c : shown)
    if (IsEscape(c.unicode())) c = QChar(0xFFFD);
  return shown;
}

QStringList ArgumentsFromBytes(int argc, const char* const* argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << PathFromBytes(argv[i]);
  return args;
}

}  // namespace unpacking
