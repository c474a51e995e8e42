// Every fuzz target over its seed corpus and over the inputs the fuzzers once
// found failing (fuzz/findings/<target>/): a property that fails aborts.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/targets.h"
#include "tests/test_support.h"

namespace unpacking::fuzz {
namespace {

class FuzzReplayTest : public ::testing::TestWithParam<TargetInfo> {};

TEST_P(FuzzReplayTest, SeedsAndFindingsHold) {
  const TargetInfo& target = GetParam();
  const Seeds seeds = target.seeds();
  ASSERT_FALSE(seeds.empty());
  for (const std::string& input : seeds) {
    ASSERT_LE(input.size(), target.maxLen) << "a seed longer than the fuzzer tries";
    target.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  const std::filesystem::path findings = std::filesystem::path(UNPACKING_FUZZ_FINDINGS) / target.name;
  if (!std::filesystem::is_directory(findings)) return;  // nothing found yet
  for (const auto& entry : std::filesystem::directory_iterator(findings)) {
    const std::string input = unpacking::testing::ReadFile(entry.path().string());
    target.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace unpacking::fuzz
