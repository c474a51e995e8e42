#include <gtest/gtest.h>

#include "core/label.h"

namespace unpacking {
namespace {

TEST(LabelTest, Texts) {
  const struct {
    std::int32_t address, markTile, markEnd;
    const char* text;
  } cases[] = {
      {0, -1, -1, "h000000"},
      {0x2B, -1, -1, "h00002B"},
      {0x2B, 5, 0xC0, "h00002B-h0000C0"},
      {0x2B, 5, -1, "h00002B"},      // a mark whose pass failed
      {0x2B, -1, 0xC0, "h00002B"},   // an end left over after a save
      {0x3FFFFF, 0, 0x1234567, "h3FFFFF-h1234567"},
      {-1, -1, -1, "hFFFFFFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(LabelText(c.address, c.markTile, c.markEnd), c.text);
}

}  // namespace
}  // namespace unpacking
