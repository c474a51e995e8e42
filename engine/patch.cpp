#include "engine/patch.h"

#include "engine/gb_header.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace unpacking {
namespace {

constexpr char kBpsMagic[] = "BPS1";
constexpr char kIpsMagic[] = "PATCH";
constexpr char kIpsEnd[] = "EOF";
constexpr std::uint32_t kIpsEndOffset = 0x454F46;  // "EOF" read as an offset
constexpr std::uint32_t kIpsOffsetLimit = 1u << 24;
constexpr std::size_t kIpsRecordLimit = 0xFFFF;
// An IPS run of one byte is written as a run record (8 bytes) rather than
// as data (5 bytes and the run) from this length on.
constexpr std::size_t kIpsRunWorthIt = 9;
// Unchanged bytes shorter than this between changes go into one BPS target
// read: a source read costs a command of its own.
constexpr std::size_t kBpsGapWorthAReadOf = 4;
// No patch makes a target larger than this: far beyond any Game Boy ROM,
// small enough that a hostile size cannot take the memory.
constexpr std::uint64_t kLargestTarget = 64u << 20;

enum BpsAction { kSourceRead = 0, kTargetRead = 1, kSourceCopy = 2, kTargetCopy = 3 };

void PutLe32(ByteVector& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Reads a patch's bytes; every read past its end is noted, not made.
class Reader {
 public:
  Reader(const ByteVector& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  bool Truncated() const { return truncated_; }
  std::size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }
  std::uint8_t Byte() {
    if (pos_ >= end_) {
      truncated_ = true;
      return 0;
    }
    return bytes_[pos_++];
  }
  // A BPS number; one too large for 64 bits is noted as overflowed.
  std::uint64_t Number() {
    std::uint64_t data = 0, shift = 1;
    for (;;) {
      const std::uint8_t x = Byte();
      if (truncated_) return 0;
      const std::uint64_t part = x & 0x7F;
      if (part != 0 && (shift == 0 || part > (UINT64_MAX - data) / shift)) return Overflowed();
      data += part * shift;
      if (x & 0x80) return data;
      if (shift > (UINT64_MAX >> 7)) return Overflowed();
      shift <<= 7;
      if (data > UINT64_MAX - shift) return Overflowed();
      data += shift;
    }
  }
  bool Overflow() const { return overflow_; }
  std::uint32_t Be(int bytes) {
    std::uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | Byte();
    return v;
  }

 private:
  const ByteVector& bytes_;
  std::size_t end_;
  std::size_t pos_ = 0;
  bool truncated_ = false;
  bool overflow_ = false;

  std::uint64_t Overflowed() {
    overflow_ = true;
    return 0;
  }
};

// Moves a copy's offset `at` by a BPS relative offset (sign in bit 0); false
// when it would leave 0..limit.
bool MoveOffset(std::uint64_t& at, std::uint64_t relative, std::uint64_t limit) {
  const std::uint64_t by = relative >> 1;
  if (relative & 1) {
    if (by > at) return false;
    at -= by;
  } else {
    if (by > limit || at > limit - by) return false;
    at += by;
  }
  return true;
}

std::uint32_t Le32At(const ByteVector& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

PatchResult MakeBps(const ByteVector& source, const ByteVector& target) {
  ByteVector out(kBpsMagic, kBpsMagic + 4);
  AppendBpsNumber(out, source.size());
  AppendBpsNumber(out, target.size());
  AppendBpsNumber(out, 0);  // no metadata
  const std::size_t n = target.size();
  const auto same = [&](std::size_t i) { return i < source.size() && source[i] == target[i]; };
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    if (same(i)) {
      while (j < n && same(j)) ++j;
      AppendBpsNumber(out, ((j - i - 1) << 2) | kSourceRead);
    } else {
      // Changed bytes, with short unchanged gaps taken along.
      while (j < n) {
        if (!same(j)) {
          ++j;
          continue;
        }
        std::size_t gap = j;
        while (gap < n && same(gap) && gap - j < kBpsGapWorthAReadOf) ++gap;
        if (gap - j >= kBpsGapWorthAReadOf || gap == n) break;
        j = gap;
      }
      AppendBpsNumber(out, ((j - i - 1) << 2) | kTargetRead);
      out.insert(out.end(), target.begin() + static_cast<long>(i), target.begin() + static_cast<long>(j));
    }
    i = j;
  }
  PutLe32(out, Crc32(source.data(), source.size()));
  PutLe32(out, Crc32(target.data(), target.size()));
  PutLe32(out, Crc32(out.data(), out.size()));
  return {out, {}};
}

PatchResult MakeIps(const ByteVector& source, const ByteVector& target) {
  if (target.size() != source.size()) return {{}, failed::PatchCannotSay{static_cast<std::int64_t>(target.size())}};
  ByteVector out(kIpsMagic, kIpsMagic + 5);
  const auto header = [&](std::size_t offset, std::size_t size) {
    out.push_back(static_cast<std::uint8_t>(offset >> 16));
    out.push_back(static_cast<std::uint8_t>(offset >> 8));
    out.push_back(static_cast<std::uint8_t>(offset));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(size));
  };
  // A record of target[from..to). One may not begin where its offset reads
  // as "EOF": it begins a byte earlier instead, taking that byte along.
  const auto data = [&](std::size_t from, std::size_t to) {
    if (from == kIpsEndOffset) --from;
    header(from, to - from);
    out.insert(out.end(), target.begin() + static_cast<long>(from), target.begin() + static_cast<long>(to));
  };
  const auto runLength = [&](std::size_t at, std::size_t limit) {
    std::size_t r = at;
    while (r < limit && target[r] == target[at] && r - at < kIpsRecordLimit) ++r;
    return r - at;
  };
  const std::size_t n = target.size();
  const auto same = [&](std::size_t i) { return source[i] == target[i]; };
  for (std::size_t i = 0; i < n;) {
    if (same(i)) {
      ++i;
      continue;
    }
    // A changed stretch, short unchanged gaps taken along, within a record's
    // size (one byte is kept spare for a record moved a byte earlier).
    std::size_t j = i;
    while (j < n && j - i < kIpsRecordLimit - 1) {
      if (!same(j)) {
        ++j;
        continue;
      }
      std::size_t gap = j;
      while (gap < n && same(gap) && gap - j < kIpsRunWorthIt) ++gap;
      if (gap == n || gap - j >= kIpsRunWorthIt || gap - i >= kIpsRecordLimit - 1) break;
      j = gap;
    }
    if (j > kIpsOffsetLimit) return {{}, failed::PatchCannotSay{static_cast<std::int64_t>(j)}};
    // Runs of one byte worth it become run records; the rest data records.
    for (std::size_t k = i; k < j;) {
      const std::size_t run = runLength(k, j);
      if (run >= kIpsRunWorthIt && k != kIpsEndOffset) {
        header(k, 0);
        out.push_back(static_cast<std::uint8_t>(run >> 8));
        out.push_back(static_cast<std::uint8_t>(run));
        out.push_back(target[k]);
        k += run;
        continue;
      }
      std::size_t end = k + run;
      while (end < j && runLength(end, j) < kIpsRunWorthIt) end += runLength(end, j);
      data(k, end);
      k = end;
    }
    i = j;
  }
  out.insert(out.end(), kIpsEnd, kIpsEnd + 3);
  return {out, {}};
}

ApplyResult ApplyBps(const ByteVector& source, const ByteVector& patch) {
  constexpr std::size_t kFooter = 12;
  if (patch.size() < 4 + 3 + kFooter) return {{}, {Failure::kPatchTruncated}};
  const std::size_t body = patch.size() - kFooter;
  if (Crc32(patch.data(), patch.size() - 4) != Le32At(patch, patch.size() - 4)) return {{}, {Failure::kPatchCorrupt}};
  Reader in(patch, body);
  for (int k = 0; k < 4; ++k) in.Byte();
  const std::uint64_t sourceSize = in.Number(), targetSize = in.Number(), metadata = in.Number();
  if (in.Overflow()) return {{}, {Failure::kPatchCorrupt}};
  // The metadata lies between the sizes and the actions, never in the footer.
  if (in.Truncated() || metadata > body - in.Pos()) return {{}, {Failure::kPatchTruncated}};
  for (std::uint64_t k = 0; k < metadata; ++k) in.Byte();
  if (sourceSize != source.size() || Crc32(source.data(), source.size()) != Le32At(patch, body))
    return {{}, failed::PatchForAnotherRom{sourceSize}};
  if (targetSize > kLargestTarget) return {{}, {Failure::kPatchCorrupt}};
  ByteVector target;
  target.reserve(static_cast<std::size_t>(targetSize));
  std::uint64_t sourceAt = 0, targetAt = 0;
  while (!in.AtEnd()) {
    const std::uint64_t command = in.Number();
    if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
    const std::uint64_t length = (command >> 2) + 1;
    if (in.Overflow() || length > targetSize - target.size()) return {{}, {Failure::kPatchCorrupt}};
    switch (command & 3) {
      case kSourceRead:
        if (target.size() + length > source.size()) return {{}, {Failure::kPatchCorrupt}};
        target.insert(target.end(), source.begin() + static_cast<long>(target.size()),
                      source.begin() + static_cast<long>(target.size() + length));
        break;
      case kTargetRead:
        for (std::uint64_t k = 0; k < length; ++k) target.push_back(in.Byte());
        if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
        break;
      case kSourceCopy: {
        const std::uint64_t relative = in.Number();
        if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
        if (in.Overflow() || !MoveOffset(sourceAt, relative, source.size()) || length > source.size() - sourceAt)
          return {{}, {Failure::kPatchCorrupt}};
        target.insert(target.end(), source.begin() + static_cast<long>(sourceAt),
                      source.begin() + static_cast<long>(sourceAt + length));
        sourceAt += length;
        break;
      }
      case kTargetCopy: {
        const std::uint64_t relative = in.Number();
        if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
        // It may overlap what it writes, one byte after another, but must
        // begin inside what is written.
        if (in.Overflow() || !MoveOffset(targetAt, relative, target.size()) || targetAt >= target.size())
          return {{}, {Failure::kPatchCorrupt}};
        for (std::uint64_t k = 0; k < length; ++k) target.push_back(target[static_cast<std::size_t>(targetAt++)]);
        break;
      }
    }
  }
  if (target.size() != targetSize || Crc32(target.data(), target.size()) != Le32At(patch, body + 4))
    return {{}, {Failure::kPatchCorrupt}};
  return {target, {}};
}

ApplyResult ApplyIps(const ByteVector& source, const ByteVector& patch) {
  Reader in(patch, patch.size());
  for (int k = 0; k < 5; ++k) in.Byte();
  ByteVector target = source;
  for (;;) {
    const std::size_t at = in.Pos();
    const std::uint32_t offset = in.Be(3);
    if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
    if (offset == kIpsEndOffset && std::memcmp(patch.data() + at, kIpsEnd, 3) == 0) break;
    std::uint32_t size = in.Be(2);
    std::uint8_t fill = 0;
    const bool run = size == 0;
    if (run) {
      size = in.Be(2);
      fill = in.Byte();
    }
    if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
    // A run of no bytes says nothing: no patcher writes one.
    if (run && size == 0) return {{}, {Failure::kPatchCorrupt}};
    if (offset + size > target.size()) {
      if (offset + size > kLargestTarget) return {{}, {Failure::kPatchCorrupt}};
      target.resize(offset + size, 0);
    }
    for (std::uint32_t k = 0; k < size; ++k) target[offset + k] = run ? fill : in.Byte();
    if (in.Truncated()) return {{}, {Failure::kPatchTruncated}};
  }
  // After "EOF" there is nothing, or a 3-byte size the target is cut to,
  // which can only make it shorter.
  const std::size_t rest = patch.size() - in.Pos();
  if (rest == 3) {
    const std::uint32_t cut = in.Be(3);
    if (cut > target.size()) return {{}, {Failure::kPatchCorrupt}};
    target.resize(cut);
  } else if (rest != 0) {
    return {{}, {Failure::kPatchCorrupt}};
  }
  return {target, {}};
}

}  // namespace

void AppendBpsNumber(ByteVector& out, std::uint64_t n) {
  for (;;) {
    const std::uint8_t x = n & 0x7F;
    n >>= 7;
    if (n == 0) {
      out.push_back(0x80 | x);
      return;
    }
    out.push_back(x);
    --n;
  }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

PatchResult MakePatch(PatchFormat format, const ByteVector& source, const ByteVector& target) {
  return format == PatchFormat::kBps ? MakeBps(source, target) : MakeIps(source, target);
}

ApplyResult ApplyPatch(const ByteVector& source, const ByteVector& patch) {
  ApplyResult result{{}, {Failure::kPatchNotRecognized}};
  if (patch.size() >= 4 && std::memcmp(patch.data(), kBpsMagic, 4) == 0) result = ApplyBps(source, patch);
  if (patch.size() >= 5 && std::memcmp(patch.data(), kIpsMagic, 5) == 0) result = ApplyIps(source, patch);
  // No cartridge is larger, and no command could open such a ROM.
  if (result.ok() && result.target.size() > kLargestCartridgeRom)
    return {{}, failed::PatchedRomTooLarge{static_cast<std::int64_t>(result.target.size()),
                 static_cast<std::int64_t>(kLargestCartridgeRom)}};
  return result;
}

}  // namespace unpacking
