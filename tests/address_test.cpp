/*
 * Checks that ParseAddress reads decimal, 0x and h forms up to the largest signed 32-bit value and
 * gives nullopt for malformed text.
 */
#include <gtest/gtest.h>

#include "engine/address.h"

namespace unpacking {
namespace {

TEST(ParseAddressTest, Forms) {
  const std::pair<const char*, std::int32_t> good[] = {
      {"0", 0},        {"43", 43},           {"0x2B", 0x2B},      {"0X2b", 0x2B},
      {"h00002B", 0x2B}, {"h2b", 0x2B},       {"H3FFFFF", 0x3FFFFF}, {"2147483647", 0x7FFFFFFF},
      {"h7FFFFFFF", 0x7FFFFFFF},
  };
  for (auto [text, value] : good) EXPECT_EQ(ParseAddress(text), value) << text;
  // 2147483648 and h80000000 are the same number, one above the largest accepted.
  const char* bad[] = {"", "h", "0x", "-1", "12a", "0x1G", "h 12", "2147483648", "h80000000", "+5", " 5"};
  for (const char* text : bad) EXPECT_EQ(ParseAddress(text), std::nullopt) << text;
}

}  // namespace
}  // namespace unpacking
