// The stream formats, described once: every number of them, the cost of a
// back-reference, and one token walker per format. Everything that reads a
// stream without decoding it (the exact end of old data, the scanner) walks
// it with these; the decode pass keeps its own loop, which is the hot one,
// and a test holds the two equal.
//
// Modes 1 and 2: flag-bit LZ. One flag byte per eight tokens, bit 7 first;
// a 0 flag is a literal byte, a 1 flag a back-reference into the output.
//   mode 1: [CCCDDDDD] (+ count byte when C = 0); count C+1, distance D+1 <= 32
//   mode 2: [LLLLLLLL][CCCCCHHH] (+ count byte when C = 0); count C+2,
//           distance H*256+L+1 <= 2048
//   A count byte of 0 means 256. Every pass produces exactly 16,384 bytes.
// Mode 3: mask groups. 1,000 groups of [M1][M2][F] + a literal per 0 bit of
//   M1 then M2 (a 1 bit stands for F), or, when M1 = M2 = 0, [00][00] and
//   sixteen raw bytes. Every pass produces exactly 16,000 bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace unpacking {

enum class Mode : std::uint8_t {
  kShortLZ = 1,     // flag-bit LZ, references up to 32 back
  kLongLZ = 2,      // flag-bit LZ, references up to 2,048 back
  kMaskGroups = 3,  // a fill byte and a mask per tile
};
inline constexpr Mode kAllModes[] = {Mode::kShortLZ, Mode::kLongLZ, Mode::kMaskGroups};

// The mode's number as users know it: 1, 2 or 3.
constexpr int ModeNumber(Mode mode) { return static_cast<int>(mode); }
constexpr std::optional<Mode> ModeFromNumber(int number) {
  if (number < 1 || number > 3) return std::nullopt;
  return static_cast<Mode>(number);
}
constexpr bool IsFlagLZ(Mode mode) { return mode != Mode::kMaskGroups; }

inline constexpr int kTileBytes = 16;  // an 8x8 tile, two bit planes a row

// --- Flag-bit LZ (modes 1 and 2) ---

inline constexpr std::int32_t kFlagLZPassBytes = 0x4000;  // 1,024 tiles
inline constexpr int kTokensPerFlagByte = 8;
inline constexpr int kLongestCount = 256;  // a count byte of 0 stands for it

struct FlagLZForm {
  int window;      // the largest distance
  int shortFirst;  // the counts the short form holds, without a count byte
  int shortLast;
  int shortBytes;  // stream bytes of a short reference (its flag bit aside)
  int longBytes;   // of a long one: the short form's bytes and a count byte
};
inline constexpr FlagLZForm kShortLZForm{32, 2, 8, 1, 2};
inline constexpr FlagLZForm kLongLZForm{2048, 3, 33, 2, 3};
constexpr const FlagLZForm& FormOf(Mode mode) { return mode == Mode::kLongLZ ? kLongLZForm : kShortLZForm; }

// The fields of a flag byte and of a back-reference, named once. A flag
// byte's tokens go from its top bit down; a set bit is a back-reference.
inline constexpr std::uint8_t kFirstFlagBit = 0x80;
// The flag bit of token t (0..7) of its flag byte.
constexpr std::uint8_t FlagBit(int token) { return static_cast<std::uint8_t>(kFirstFlagBit >> token); }

// Mode 1, one byte [CCCDDDDD]: distance D + 1, count C + 1. Mode 2, the
// distance's low byte then [CCCCCHHH]: distance H * 256 + L + 1, count C + 2.
// The byte with the count field ("field byte": mode 1's only byte, mode 2's
// second) has a count field of 0 when a count byte follows it.
struct ReferenceFields {
  std::uint8_t distanceMask;  // the distance bits of the field byte
  int countShift;             // where its count field begins
  int countBase;              // the short form's count for a field of 0
  int lowBytes;               // bytes of the distance before the field byte
};
inline constexpr ReferenceFields kShortLZFields{0x1F, 5, 1, 0};
inline constexpr ReferenceFields kLongLZFields{0x07, 3, 2, 1};
constexpr const ReferenceFields& FieldsOf(Mode mode) { return mode == Mode::kLongLZ ? kLongLZFields : kShortLZFields; }

// Whether a count byte follows the field byte `field`.
constexpr bool CountByteFollows(const ReferenceFields& f, std::uint8_t field) { return field <= f.distanceMask; }
// The count the short form's field byte holds.
constexpr int ShortFormCount(const ReferenceFields& f, std::uint8_t field) {
  return (field >> f.countShift) + f.countBase;
}
// The distance of a reference from its field byte and, in mode 2, the low
// byte before it.
constexpr int ReferenceDistance(const ReferenceFields& f, std::uint8_t low, std::uint8_t field) {
  return f.lowBytes ? (field & f.distanceMask) * 256 + low + 1 : (field & f.distanceMask) + 1;
}

// Stream bytes of a back-reference of `count` bytes (1..256), its flag bit
// aside: the short form where the count fits it.
constexpr int ReferenceCost(Mode mode, int count) {
  const FlagLZForm& form = FormOf(mode);
  return count >= form.shortFirst && count <= form.shortLast ? form.shortBytes : form.longBytes;
}

struct Reference {
  int distance;  // 1..window
  int count;     // 1..256
  int length;    // stream bytes (its flag bit aside)
};

// The back-reference whose first byte is stream byte `pos`; `at(p)` gives
// stream byte p.
template <class At>
Reference ReadReference(const At& at, std::int64_t pos, Mode mode) {
  const ReferenceFields& f = FieldsOf(mode);
  const FlagLZForm& form = FormOf(mode);
  const std::uint8_t low = f.lowBytes ? at(pos) : 0;
  const std::uint8_t field = at(pos + f.lowBytes);
  const bool countByte = CountByteFollows(f, field);
  const int count = countByte ? at(pos + f.lowBytes + 1) : ShortFormCount(f, field);
  return {ReferenceDistance(f, low, field), count == 0 ? kLongestCount : count,
          countByte ? form.longBytes : form.shortBytes};
}

// Appends the bytes of a back-reference of `count` bytes (1..256) at
// `distance` (1..window): the short form when `shortForm` and the count fits
// it, else with a count byte (256 written as 0).
template <class Bytes>
void WriteReference(Bytes& out, Mode mode, int distance, int count, bool shortForm = true) {
  const ReferenceFields& f = FieldsOf(mode);
  const FlagLZForm& form = FormOf(mode);
  const int d = distance - 1;
  if (f.lowBytes) out.push_back(static_cast<std::uint8_t>(d & 0xFF));
  const int high = f.lowBytes ? d >> 8 : d;
  if (shortForm && count >= form.shortFirst && count <= form.shortLast) {
    out.push_back(static_cast<std::uint8_t>(((count - f.countBase) << f.countShift) | high));
  } else {
    out.push_back(static_cast<std::uint8_t>(high));
    out.push_back(static_cast<std::uint8_t>(count % kLongestCount));
  }
}

// One token of a flag-bit LZ stream: a literal or a back-reference, with
// the stream bytes it takes (first..last; the flag byte read before it, if
// any, is at flagAt, else -1) and the output position it writes from.
struct FlagLZToken {
  bool reference;
  std::int64_t flagAt;
  std::int64_t first, last;
  std::int32_t output;  // output bytes written before it
  int count;            // output bytes it writes: 1 for a literal
  int distance;         // 0 for a literal
  int length;           // its stream bytes, its flag bit aside
  // The flag state after it: the flag bits left, and those bits at the top
  // of `flagsAfter`. Two walks at the same position in the same state read
  // the same tokens from there on.
  int flagsLeftAfter;
  std::uint8_t flagsAfter;
};

// Whether no decode pass of a ROM of `size` bytes reads the token as it
// stands: it lies past the ROM, or it copies from before the output's
// first byte.
inline bool UnreadableToken(const FlagLZToken& token, std::int64_t size) {
  return token.flagAt >= size || token.last >= size || token.distance > token.output;
}

// The flag state at a token boundary as one number, never 0: the bits left
// in the flag byte and those bits (none when a new flag byte comes next).
constexpr std::uint16_t FlagState(int flagsLeft, std::uint8_t flags) {
  return static_cast<std::uint16_t>(1 + flagsLeft * 256 + (flagsLeft ? flags : 0));
}

// Walks the stream from `pos`, calling `visit(token)` for each token until
// it returns false. The walk itself never stops: bounding it is the
// visitor's part.
template <class At, class Visit>
void WalkFlagLZ(const At& at, std::int64_t pos, Mode mode, Visit&& visit) {
  std::int32_t output = 0;
  int flagsLeft = 0;
  std::uint8_t flags = 0;
  for (;;) {
    std::int64_t flagAt = -1;
    if (flagsLeft == 0) {
      flagAt = pos;
      flags = at(pos++);
      flagsLeft = kTokensPerFlagByte;
    }
    const bool reference = flags & kFirstFlagBit;
    flags = static_cast<std::uint8_t>(flags << 1);
    --flagsLeft;
    FlagLZToken token{reference, flagAt, pos, pos, output, 1, 0, 1, flagsLeft, flags};
    if (reference) {
      const Reference ref = ReadReference(at, pos, mode);
      token.last = pos + ref.length - 1;
      token.count = ref.count;
      token.distance = ref.distance;
      token.length = ref.length;
    }
    pos = token.last + 1;
    output += token.count;
    if (!visit(static_cast<const FlagLZToken&>(token))) return;
  }
}

// --- Mask groups (mode 3) ---

inline constexpr std::int32_t kMaskGroupCount = 1000;
inline constexpr std::int32_t kMaskPassBytes = kMaskGroupCount * kTileBytes;
inline constexpr int kMaskHeaderBytes = 3;  // two masks and the fill byte
inline constexpr int kRawGroupBytes = 2 + kTileBytes;  // two zero masks and sixteen raw bytes

// Set bits of a byte, by table: the baseline x86-64 has no popcount
// instruction, and the scanner counts bits on every tile row.
inline int BitsSet(std::uint8_t b) {
  static constexpr auto kTable = [] {
    struct Table {
      std::uint8_t bits[256];
    } t{};
    for (int i = 0; i < 256; ++i) t.bits[i] = static_cast<std::uint8_t>((i & 1) + t.bits[i / 2]);
    return t;
  }();
  return kTable.bits[b];
}

// Stream bytes of a mask group with masks m1 and m2: two masks and sixteen
// raw bytes, or two masks, the fill byte and a literal per 0 bit.
inline int MaskGroupLength(std::uint8_t m1, std::uint8_t m2) {
  if (m1 == 0 && m2 == 0) return kRawGroupBytes;
  return kMaskHeaderBytes + kTileBytes - BitsSet(m1) - BitsSet(m2);
}

// A group's two mask bytes as one 16-bit mask: bit 15 - k stands for output
// byte k of the tile, set where the fill byte goes.
constexpr unsigned GroupMask(std::uint8_t m1, std::uint8_t m2) { return (static_cast<unsigned>(m1) << 8) | m2; }
constexpr unsigned MaskBit(int k) { return 0x8000u >> k; }
constexpr bool IsFill(unsigned mask, int k) { return (mask & MaskBit(k)) != 0; }
constexpr std::uint8_t FirstMaskByte(unsigned mask) { return static_cast<std::uint8_t>(mask >> 8); }
constexpr std::uint8_t SecondMaskByte(unsigned mask) { return static_cast<std::uint8_t>(mask & 0xFF); }
inline constexpr unsigned kAllFill = 0xFFFF;  // every byte of the tile is the fill byte

struct MaskGroup {
  std::int64_t first, last;  // its stream bytes
  std::uint8_t mask1, mask2, fill;
  bool raw() const { return mask1 == 0 && mask2 == 0; }
  unsigned mask() const { return GroupMask(mask1, mask2); }
  // The last stream byte read once output byte k (0..15) of the group is
  // written.
  std::int64_t ByteEnd(int k) const {
    if (raw()) return first + 2 + k;
    const unsigned literalsUpTo = ~mask() & (kAllFill << (15 - k)) & kAllFill;
    return first + 2 + BitsSet(FirstMaskByte(literalsUpTo)) + BitsSet(SecondMaskByte(literalsUpTo));
  }
};

// Reads the group whose first byte is stream byte `pos`.
template <class At>
MaskGroup ReadMaskGroup(const At& at, std::int64_t pos) {
  MaskGroup group{pos, 0, at(pos), at(pos + 1), 0};
  if (!group.raw()) group.fill = at(pos + 2);
  group.last = pos + MaskGroupLength(group.mask1, group.mask2) - 1;
  return group;
}

// The 16 output bytes (one tile) of a group.
template <class At>
void ExpandMaskGroup(const At& at, const MaskGroup& group, std::uint8_t* tile) {
  std::int64_t literal = group.first + (group.raw() ? 2 : kMaskHeaderBytes);
  const unsigned mask = group.raw() ? 0 : group.mask();
  // Without a branch on each mask bit (the scanner expands a group at
  // every address, and there the bits are as good as random): the next
  // literal is read whether or not it is taken, never past the group.
  for (int k = 0; k < kTileBytes; ++k) {
    const bool fill = IsFill(mask, k);
    const std::uint8_t next = at(std::min(literal, group.last));
    tile[k] = fill ? group.fill : next;
    literal += !fill;
  }
}

// Walks groups from `pos`, calling `visit(group)` for each until it
// returns false.
template <class At, class Visit>
void WalkMaskGroups(const At& at, std::int64_t pos, Visit&& visit) {
  for (;;) {
    const MaskGroup group = ReadMaskGroup(at, pos);
    pos = group.last + 1;
    if (!visit(static_cast<const MaskGroup&>(group))) return;
  }
}

// Output bytes of one pass of `mode`.
constexpr std::int32_t PassBytes(Mode mode) { return IsFlagLZ(mode) ? kFlagLZPassBytes : kMaskPassBytes; }
constexpr std::int32_t PassTiles(Mode mode) { return PassBytes(mode) / kTileBytes; }

// The first `count` output bytes of the stream at `pos`, decoded from its
// tokens alone. Empty when a back-reference reaches before output byte 0,
// whose bytes the stream alone does not give (the decode pass reads the end
// of the ROM area there).
template <class At>
std::vector<std::uint8_t> DecodeTokens(const At& at, std::int64_t pos, Mode mode, std::int32_t count) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(count));
  bool valid = true;
  if (IsFlagLZ(mode)) {
    WalkFlagLZ(at, pos, mode, [&](const FlagLZToken& token) {
      if (!token.reference) {
        out.push_back(at(token.first));
      } else if (token.distance > token.output) {
        valid = false;
        return false;
      } else {
        for (int k = 0; k < token.count && static_cast<std::int32_t>(out.size()) < count; ++k)
          out.push_back(out[out.size() - static_cast<std::size_t>(token.distance)]);
      }
      return static_cast<std::int32_t>(out.size()) < count;
    });
  } else {
    WalkMaskGroups(at, pos, [&](const MaskGroup& group) {
      std::uint8_t tile[kTileBytes];
      ExpandMaskGroup(at, group, tile);
      for (int k = 0; k < kTileBytes && static_cast<std::int32_t>(out.size()) < count; ++k) out.push_back(tile[k]);
      return static_cast<std::int32_t>(out.size()) < count;
    });
  }
  if (!valid) out.clear();
  out.resize(valid ? static_cast<std::size_t>(count) : 0);
  return out;
}

}  // namespace unpacking
