#include "core/label.h"

#include <cstdio>

namespace unpacking {

std::string AddressText(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "h%06X", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  return text;
}

std::string LabelText(std::int32_t currentAddress, std::int32_t markTile, std::int32_t markEnd) {
  if (markEnd == -1 || markTile == -1) return AddressText(currentAddress);
  return AddressText(currentAddress) + "-" + AddressText(markEnd);
}

}  // namespace unpacking
