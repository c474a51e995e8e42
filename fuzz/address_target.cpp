// The address parser: any text either is an address or is not, and an
// address reads the same in each of its three forms.
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/address.h"
#include "fuzz/targets.h"
#include "core/label.h"

namespace unpacking::fuzz {

int FuzzAddress(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> value = ParseAddress(text);
  if (!value) return 0;
  FUZZ_CHECK(*value >= 0);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(*value));
  FUZZ_CHECK(ParseAddress(std::to_string(*value)) == value);
  FUZZ_CHECK(ParseAddress(hex) == value);
  FUZZ_CHECK(ParseAddress(AddressText(*value)) == value);
  return 0;
}

Seeds AddressSeeds() {
  return {"0", "43", "0x2B", "0X2b", "h00002B", "H3FFFFF", "2147483647", "2147483648", "0x", "h", "-1", "12a"};
}

}  // namespace unpacking::fuzz
