/*
 * Writes addresses and checksums as hexadecimal text and reads a checksum back; LabelText joins
 * two AddressText results, and ParseCrc32 accepts what Crc32Text writes.
 */
#include "core/label.h"

#include <cstdio>

namespace unpacking {

std::string AddressText(std::int32_t value) {
  char text[16];
  // A negative value wraps: -1 gives "hFFFFFFFF", which still fits.
  std::snprintf(text, sizeof text, "h%06X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  return text;
}

std::string LabelText(std::int32_t currentAddress, std::int32_t markTile, std::int32_t markEnd) {
  // -1 stands for no mark or no end.
  if (markEnd == -1 || markTile == -1) return AddressText(currentAddress);
  return AddressText(currentAddress) + "-" + AddressText(markEnd);
}

std::string Crc32Text(std::uint32_t crc) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

std::optional<std::uint32_t> ParseCrc32(const std::string& text) {
  // Eight digits fill the 32 bits, so the shifts lose nothing: "1F" gives 1, then 31.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t crc = 0;
  for (const char c : text) {
    crc <<= 4;
    if (c >= '0' && c <= '9') crc |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') crc |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') crc |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return crc;
}

}  // namespace unpacking
