/*
 * Produces a block of bytes of an exact size for each kind of input: random bytes, imitation mask
 * groups, fixed patterns, or data from the art generator and the encoder. The looping kinds append
 * whole units until the size is reached or passed, and the resize at the end cuts the excess, so
 * the last unit may be broken off. The generator is seeded from the kind, so a kind draws the same
 * numbers on every call.
 */
#include "groundtruth/crafted_input.h"

#include <initializer_list>
#include <random>

#include "engine/format.h"
#include "groundtruth/ground_truth.h"

namespace unpacking::truth {

const char* CraftedName(Crafted kind) {
  switch (kind) {
    case Crafted::kRandom: return "random";
    case Crafted::kMaskGroupLike: return "mask-group-like";
    case Crafted::kRepeatedStream: return "repeated-stream";
    case Crafted::kZeros: return "zeros";
    case Crafted::kUncompressedTiles: return "uncompressed-tiles";
    case Crafted::kSolidGroupsAA: return "solid-groups-aa";
    case Crafted::kRawSolidGroups: return "raw-solid-groups";
    case Crafted::kSolidGroups55: return "solid-groups-55";
    case Crafted::kCraftedCount: break;
  }
  return "?";
}

ByteVector CraftedInput(Crafted kind, std::size_t size) {
  std::mt19937 rng(static_cast<std::uint32_t>(kind) + 1);
  ByteVector bytes;
  // Slack for the last unit, which may overshoot: art comes in units of 256 tiles, or 4,096 bytes.
  bytes.reserve(size + 64 * 1024);
  const auto repeat = [&](std::initializer_list<std::uint8_t> head, std::uint8_t body, int count) {
    while (bytes.size() < size) {
      bytes.insert(bytes.end(), head);
      bytes.insert(bytes.end(), static_cast<std::size_t>(count), body);
    }
  };
  switch (kind) {
    case Crafted::kRandom:
      while (bytes.size() < size) bytes.push_back(static_cast<std::uint8_t>(rng()));
      break;
    case Crafted::kMaskGroupLike:
      while (bytes.size() < size) {
        static const std::uint8_t kFirst[] = {0xFF, 0xFE, 0xEF, 0xF7}, kSecond[] = {0xFF, 0x7F, 0xFB},
                                  kLiteral[] = {0xFF, 0x3C, 0x7E};
        const std::uint8_t m1 = kFirst[rng() % 4], m2 = kSecond[rng() % 3];
        bytes.insert(bytes.end(), {m1, m2, 0x00});
        // Set mask bits stand for fill bytes, which are not stored, so only the clear bits need a
        // literal. FE and 7F leave 16 - 7 - 7 = 2 literals, FF and FF none.
        for (int k = 0; k < kTileBytes - BitsSet(m1) - BitsSet(m2); ++k) bytes.push_back(kLiteral[rng() % 3]);
      }
      break;
    case Crafted::kRepeatedStream: {
      const ByteVector stream = Encode(MakeArt(Art::kFont, 256, 3), Mode::kShortLZ).stream;
      while (bytes.size() < size) bytes.insert(bytes.end(), stream.begin(), stream.end());
      break;
    }
    case Crafted::kZeros:
      bytes.assign(size, 0x00);
      break;
    case Crafted::kUncompressedTiles:
      while (bytes.size() < size) {
        const ByteVector art = MakeArt(Art::kMap, 256, static_cast<std::uint32_t>(rng()));
        bytes.insert(bytes.end(), art.begin(), art.end());
      }
      break;
    case Crafted::kSolidGroupsAA:
      // AA has four bits set, so two of them cover 8 of the 16 positions and eight literals
      // follow: 11 bytes a group.
      repeat({0xAA, 0xAA, 0x00}, 0xFF, 8);
      break;
    case Crafted::kRawSolidGroups:
      while (bytes.size() < size) {
        bytes.insert(bytes.end(), {0x00, 0x00});
        for (int k = 0; k < 8; ++k) bytes.insert(bytes.end(), {0xFF, 0x00});
      }
      break;
    case Crafted::kSolidGroups55:
      repeat({0x55, 0x55, 0xFF}, 0x00, 8);
      break;
    case Crafted::kCraftedCount:
      break;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace unpacking::truth
