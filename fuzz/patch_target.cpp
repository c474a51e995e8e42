// Patches on any bytes: applying a fuzzed patch to a ROM gives a refusal
// with no target, or a target within the size limit; and patches made from a
// ROM and a fuzzed change of it, in both formats, give that change back.
#include <algorithm>

#include "engine/patch.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {
namespace {

// [source size: 2][source...][patch...]
constexpr std::size_t kHeader = 2;
constexpr std::size_t kLargestTarget = 64u << 20;

}  // namespace

int FuzzPatch(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::size_t sourceSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - kHeader);
  const ByteVector source(data + kHeader, data + kHeader + sourceSize);
  const ByteVector patch(data + kHeader + sourceSize, data + size);

  const ApplyResult applied = ApplyPatch(source, patch);
  if (!applied.ok()) {
    FUZZ_CHECK(applied.target.empty());
  } else {
    FUZZ_CHECK(applied.target.size() <= kLargestTarget);
  }

  // The patch bytes as a change of the source: XORed over it from the
  // start, the source's size kept (IPS cannot say another size).
  ByteVector target = source;
  for (std::size_t k = 0; k < std::min(target.size(), patch.size()); ++k) target[k] ^= patch[k];
  for (PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps}) {
    const PatchResult made = MakePatch(format, source, target);
    FUZZ_CHECK(made.ok());
    const ApplyResult back = ApplyPatch(source, made.patch);
    FUZZ_CHECK(back.ok() && back.target == target);
  }
  return 0;
}

Seeds PatchSeeds() {
  Seeds seeds;
  const ByteVector source = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  ByteVector target = source;
  target[3] = 'X';
  for (PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps}) {
    std::string seed{static_cast<char>(source.size()), 0};
    seed.append(source.begin(), source.end());
    const ByteVector patch = MakePatch(format, source, target).patch;
    seed.append(patch.begin(), patch.end());
    seeds.push_back(seed);
  }
  return seeds;
}

}  // namespace unpacking::fuzz
