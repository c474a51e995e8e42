#include "core/label.h"

#include <cstdio>

namespace unpacking {

std::string AddressText(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "h%06X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  return text;
}

std::string LabelText(std::int32_t currentAddress, std::int32_t selTile, std::int32_t selEnd) {
  if (selEnd == -1 || selTile == -1) return AddressText(currentAddress);
  return AddressText(currentAddress) + "-" + AddressText(selEnd);
}

}  // namespace unpacking
