// The scanner's memory on inputs made to blow it up: 4 MiB of each, scanned
// in a child process under a 1 GiB address-space limit, whose peak resident
// size is then checked too. (Their time against random bytes is in the
// benchmark, BM_ScanInput.)
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "engine/scan.h"
#include "groundtruth/crafted_input.h"

namespace unpacking {
namespace {

constexpr long kLimitBytes = 1L << 30;

// The sanitizer reserves far more address space than it uses (GCC says so
// with __SANITIZE_ADDRESS__, Clang with __has_feature).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(ScanLimitsTest, CraftedInputsStayUnderAGibibyte) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under the address sanitizer";
  for (truth::Crafted kind : {truth::Crafted::kSolidGroupsAA, truth::Crafted::kRawSolidGroups,
                              truth::Crafted::kSolidGroups55, truth::Crafted::kZeros}) {
    const ByteVector rom = truth::CraftedInput(kind, 4u << 20);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{kLimitBytes, kLimitBytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
      try {
        ScanOptions options;
        options.threads = 2;
        const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
        _exit(found.size() <= rom.size() ? 0 : 4);
      } catch (const std::bad_alloc&) {
        _exit(2);
      }
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << truth::CraftedName(kind) << ": status " << status << " (2: out of memory)";
    EXPECT_LT(usage.ru_maxrss * 1024L, kLimitBytes) << truth::CraftedName(kind);
  }
}

}  // namespace
}  // namespace unpacking
