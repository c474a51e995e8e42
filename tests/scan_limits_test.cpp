// The scanner's memory on inputs made to blow it up: 4 MiB of each, scanned
// in a child process that may take 1 GiB of address space more than it
// has when it starts, whose peak resident size may grow by no more either.
// The child starts with what the tests before it left mapped, which is why
// the limit counts from there. (Their time against random bytes is in the
// benchmark, BM_ScanInput.)
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/scan.h"
#include "groundtruth/crafted_input.h"

namespace unpacking {
namespace {

constexpr long kLimitBytes = 1L << 30;

// A size this process's /proc/self/status gives (VmSize: its address
// space, VmRSS: resident now, VmHWM: resident at most), in bytes; -1 when
// it is not there.
long StatusBytes(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  long kib = -1;
  char line[256];
  const std::size_t length = std::strlen(field);
  while (kib < 0 && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') std::sscanf(line + length + 1, "%ld", &kib);
  std::fclose(status);
  return kib < 0 ? -1 : kib * 1024;
}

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
      const long mapped = StatusBytes("VmSize"), resident = StatusBytes("VmRSS");
      if (mapped < 0 || resident < 0) _exit(3);
      const rlimit limit{static_cast<rlim_t>(mapped + kLimitBytes), static_cast<rlim_t>(mapped + kLimitBytes)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
      try {
        ScanOptions options;
        options.threads = 2;
        const std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
        if (found.size() > rom.size()) _exit(4);
      } catch (const std::bad_alloc&) {
        _exit(2);
      }
      const long peak = StatusBytes("VmHWM");
      _exit(peak >= 0 && peak - resident < kLimitBytes ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << truth::CraftedName(kind) << ": status " << status << " (2: out of memory, 5: resident over the limit)";
  }
}

}  // namespace
}  // namespace unpacking
