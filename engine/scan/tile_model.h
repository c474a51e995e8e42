// A model of 2bpp tile pictures, as bits per tile byte: what a byte of a
// picture costs given the bytes of its tile before it. Each pixel is priced
// given the pixel above it and the one to its left, which holds for fonts,
// sprites, dithered pictures, frames and maps alike: drawn pictures have
// areas of one colour, rows much like the row above, and planes that go
// together.
//
// Tile byte k (0..15): row k / 2, the high plane for even k, the low plane
// for odd k; bit 7 is the leftmost pixel. Its context is the tile's bytes
// 0..k-1 only, so the price of a tile does not depend on where a reading
// began.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/format.h"
#include "engine/scan/fast_math.h"
#include "engine/scan/pixel_fit.h"
#include "engine/tiles.h"
#include "engine/scan/tuning.h"

namespace unpacking::scan {

class TileModel {
 public:
  static const TileModel& Get() {
    static const TileModel model;
    return model;
  }

  // Bits of `b` as byte k of a tile whose bytes 0..k-1 are `tile[0..k-1]`:
  // the pixel model's, with a share of every byte's probability spread
  // evenly, so that art unlike any the tables were fitted on still costs
  // no more than a few bits over a random byte.
  float ByteBits(const std::uint8_t* tile, int k, std::uint8_t b) const { return Floor(PixelBits(tile, k, b)); }

  // Bits of a whole tile: byte by byte, or as a blank tile (one byte value
  // throughout), a tile of one repeated row or one of two colours, which
  // pictures have far more often than their pixels alone would say.
  float TileBits(const std::uint8_t* tile) const {
    // As ByteBits byte by byte, with each row's pixels above worked out once
    // for both its planes.
    float bits = 0, highBits = 0, lowBits = 0;
    for (int row = 0; row < kTileSide; ++row) {
      const Lanes above = row ? Above(tile[kRowBytes * row - 2], tile[kRowBytes * row - 1]) : kFirstRowAbove;
      const std::uint8_t high = tile[kRowBytes * row], low = tile[kRowBytes * row + 1];
      const float h = Floor(HighPlaneBits(high, above)), l = Floor(LowPlaneBits(high, low, above));
      bits += h;
      bits += l;
      highBits += h;
      lowBits += l;
    }
    // One row: each byte as the one a row before; blank: also as the one
    // before it. Compared as two 8-byte words (a call to memcmp per tile
    // costs WebAssembly more than the comparison): the second half repeats
    // the first, and the first repeats itself a row (or a byte) on.
    std::uint64_t first, second;
    std::memcpy(&first, tile, sizeof first);
    std::memcpy(&second, tile + sizeof first, sizeof second);
    static_assert(kTileBytes == 2 * sizeof first && std::endian::native == std::endian::little);
    const bool oneRow = first == second && first >> 16 == (first & 0x0000FFFFFFFFFFFFull);
    const bool blank = oneRow && first >> 8 == (first & 0x00FFFFFFFFFFFFFFull);
    if (blank) {
      const bool plain = tile[0] == 0x00 || tile[0] == 0xFF;
      return std::min(bits, kBlankTileBits + (plain ? kPlainBlankValueBits : kOtherBlankValueBits));
    }
    if (oneRow) return std::min(bits, kOneRowTileBits + ByteBits(tile, 0, tile[0]) + ByteBits(tile, 1, tile[1]));
    // Two colours: one plane flat (00 or FF throughout) or both planes
    // alike, as fonts and much of a game's text boxes and frames are drawn:
    // the other plane's pixels only. (In the words, the high plane's bytes
    // are the even ones.)
    constexpr std::uint64_t kHighPlane = 0x00FF00FF00FF00FFull, kLowPlane = ~kHighPlane;
    const auto flat = [&](std::uint64_t plane) {
      const std::uint64_t a = first & plane, b = second & plane;
      return (a == 0 && b == 0) || (a == plane && b == plane);
    };
    const bool alike = (((first >> 8) ^ first) & kHighPlane) == 0 && (((second >> 8) ^ second) & kHighPlane) == 0;
    if (flat(kLowPlane) || alike) return std::min(bits, kTwoColourTileBits + highBits);
    if (flat(kHighPlane)) return std::min(bits, kTwoColourTileBits + lowBits);
    return bits;
  }

 private:
  static constexpr int kFloorSteps = 16;  // table steps per bit

  TileModel() {
    for (std::size_t i = 0; i < floor_.size(); ++i) {
      const double bits = (static_cast<double>(i) + 0.5) / kFloorSteps;
      floor_[i] = static_cast<float>(-std::log2((1 - kPictureFloorShare) * std::exp2(-bits) + kPictureFloorShare / 256));
    }
    // The pixel tables, two pixels at a time: the chunk's bits (left pixel
    // first), the pixels above them (0..3, or 4 in a tile's first row) and
    // what lies to their left.
    for (int left = 0; left < 3; ++left)
      for (int bits = 0; bits < 4; ++bits)
        for (int aboveA = 0; aboveA < 5; ++aboveA)
          for (int aboveB = 0; aboveB < 5; ++aboveB) {
            const int a = bits >> 1, b = bits & 1;
            high_[left][bits][aboveA][aboveB] = kHighBits[aboveA * 3 + left][a] + kHighBits[aboveB * 3 + a][b];
          }
    for (int left = 0; left < 5; ++left)
      for (int bits = 0; bits < 4; ++bits)
        for (int highs = 0; highs < 4; ++highs)
          for (int aboveA = 0; aboveA < 5; ++aboveA)
            for (int aboveB = 0; aboveB < 5; ++aboveB) {
              const int a = bits >> 1, b = bits & 1, ha = highs >> 1, hb = highs & 1;
              low_[left][bits][highs][aboveA][aboveB] =
                  kLowBits[(ha * 5 + aboveA) * 5 + left][a] + kLowBits[(hb * 5 + aboveB) * 5 + (ha << 1 | a)][b];
            }
    BuildChunkTables();
  }

  // The pixel model's bits with the even share mixed in.
  float Floor(float bits) const {
    const int step = static_cast<int>(bits * kFloorSteps);
    return step < static_cast<int>(floor_.size()) ? floor_[static_cast<std::size_t>(step)] : floor_.back();
  }

  // The pixel model alone: each pixel given the one above it and the one to
  // its left (for the low plane, also its own high bit).
  float PixelBits(const std::uint8_t* tile, int k, std::uint8_t b) const {
    const int row = k / kRowBytes;
    const Lanes above = row ? Above(tile[kRowBytes * row - 2], tile[kRowBytes * row - 1]) : kFirstRowAbove;
    return k & 1 ? LowPlaneBits(tile[k - 1], b, above) : HighPlaneBits(b, above);
  }

  // A row's plane bytes, two pixels at a time (a chunk), each chunk priced
  // by high_ or low_ given the pixels above it and what lies to its left.
  // A chunk's place in its table is a sum of shares, one from each byte it
  // depends on (its plane bytes, the row above: Above), and the four
  // chunks' places are summed at once, each in a 16-bit lane of one word
  // (chunk 0 in the lowest). The bits are summed left to right.
  using Lanes = std::uint64_t;
  float HighPlaneBits(std::uint8_t high, Lanes above) const { return Sum(&high_[0][0][0][0], highShare_[high] + above); }
  float LowPlaneBits(std::uint8_t high, std::uint8_t low, Lanes above) const {
    return Sum(&low_[0][0][0][0][0], lowShareOfHigh_[high] + lowShareOfLow_[low] + above);
  }
  static float Sum(const float* table, Lanes places) {
    float bits = 0;
    for (int c = 0; c < 4; ++c) bits += table[(places >> (16 * c)) & 0xFFFF];
    return bits;
  }

  // The pixels above a row's chunks, as high_'s and low_'s last two
  // indices (aboveA * 5 + aboveB); a tile's first row has nothing above
  // ((4, 4) = 24).
  static constexpr Lanes kFirstRowAbove = 0x0018001800180018ull;
  Lanes Above(std::uint8_t high, std::uint8_t low) const { return aboveHigh_[high] + aboveLow_[low]; }

  // Built from the pixel tables by TileModel().
  void BuildChunkTables() {
    const float* highBase = &high_[0][0][0][0];
    const float* lowBase = &low_[0][0][0][0][0];
    // Chunk c of a low plane byte: its row of low_, given both planes' bits
    // 8-2c..6-2c (the chunk and the pixel to its left, none for chunk 0).
    const auto lowPlace = [&](unsigned high, unsigned low, int c) -> Lanes {
      const int shift = 6 - 2 * c;
      const unsigned highBits = (high >> shift) & 7u, lowBits = (low >> shift) & 7u;
      const unsigned left = c == 0 ? 4 : ((highBits >> 2) << 1) | (lowBits >> 2);
      return static_cast<Lanes>(&low_[left][lowBits & 3][highBits & 3][0][0] - lowBase);
    };
    for (int v = 0; v < 256; ++v) {
      Lanes high = 0, low = 0, highShare = 0, lowOfHigh = 0, lowOfLow = 0;
      for (int c = 0; c < 4; ++c) {
        const int a = 7 - 2 * c, b = a - 1;  // the chunk's pixels' bits
        const int lane = 16 * c;
        // Pixel a * 5 + pixel b, a pixel being 2 * high + low: each plane's share.
        high |= static_cast<Lanes>(((v >> a) & 1) * 10 + ((v >> b) & 1) * 2) << lane;
        low |= static_cast<Lanes>(((v >> a) & 1) * 5 + ((v >> b) & 1)) << lane;
        // The high plane: the chunk, and the pixel to its left (2: none).
        const int chunk = (v >> b) & 3, left = c == 0 ? 2 : (v >> (a + 1)) & 1;
        highShare |= static_cast<Lanes>(&high_[left][chunk][0][0] - highBase) << lane;
        // The low plane's place splits into a share of each plane byte.
        lowOfHigh |= lowPlace(static_cast<unsigned>(v), 0, c) << lane;
        lowOfLow |= (lowPlace(0, static_cast<unsigned>(v), c) - lowPlace(0, 0, c)) << lane;
      }
      aboveHigh_[static_cast<std::size_t>(v)] = high;
      aboveLow_[static_cast<std::size_t>(v)] = low;
      highShare_[static_cast<std::size_t>(v)] = highShare;
      lowShareOfHigh_[static_cast<std::size_t>(v)] = lowOfHigh;
      lowShareOfLow_[static_cast<std::size_t>(v)] = lowOfLow;
    }
#ifndef NDEBUG
    for (unsigned h = 0; h < 256; ++h)
      for (unsigned l = 0; l < 256; ++l)
        for (int c = 0; c < 4; ++c)
          assert(((lowShareOfHigh_[h] + lowShareOfLow_[l]) >> (16 * c) & 0xFFFF) == lowPlace(h, l, c));
#endif
  }

  float high_[3][4][5][5];
  float low_[5][4][4][5][5];
  // By plane byte, a share of the chunks' places (see HighPlaneBits).
  std::array<Lanes, 256> aboveHigh_, aboveLow_;     // in the row below (Above)
  std::array<Lanes, 256> highShare_;                // as the high plane byte
  std::array<Lanes, 256> lowShareOfHigh_, lowShareOfLow_;  // in the low plane byte's places
  std::array<float, 48 * kFloorSteps> floor_;  // byte bits with the even share, by the model's bits
};

// A tile's key for TileHistory: its 16 bytes hashed to 32 bits. Two tiles
// of one reading (at most a pass's 1,024) share a key by chance about once
// in four million readings, which only prices that tile as a repeat.
inline std::uint32_t TileKey(const std::uint8_t* tile) {
  std::uint64_t a = 0, b = 0;
  for (int k = 0; k < 8; ++k) a = a << 8 | tile[k];
  for (int k = 8; k < kTileBytes; ++k) b = b << 8 | tile[k];
  const std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::uint32_t>(h >> 32 ^ h);
}

// The tiles a reading has drawn so far, by their keys, for pricing a tile
// that repeats one: pictures repeat tiles (map blocks, animation frames,
// blank cells), and a compressor that cannot reach back to them writes them
// again. A repeat of one of the last few tiles costs kRecentTileBits; of an
// older one, that and the bits of choosing it among the tiles drawn.
// Cleared in constant time, as one reader serves many starts.
class TileHistory {
 public:
  void Clear() {
    ++generation_;
    distinct_ = 0;
    drawn_ = 0;
  }

  // The bits of the tile with key `key` as a repeat, or a negative number
  // when it repeats no tile drawn before.
  float RepeatBits(std::uint32_t key) const {
    for (int back = 1; back <= kRecentTiles && back <= drawn_; ++back)
      if (recent_[static_cast<std::size_t>((drawn_ - back) % kRecentTiles)] == key) return kRecentTileBits;
    for (std::size_t i = Home(key);; i = (i + 1) & kMask) {
      const Slot& slot = slots_[i];
      if (slot.generation != generation_) return -1;
      // Tiles that came often come again often: a tile drawn c times of n
      // is repeated with odds c / n.
      if (slot.key == key) return kRecentTileBits + FastLog2(static_cast<float>(drawn_) / static_cast<float>(slot.count));
    }
  }
  float RepeatBits(const std::uint8_t* tile) const { return RepeatBits(TileKey(tile)); }

  void Add(std::uint32_t key) {
    recent_[static_cast<std::size_t>(drawn_ % kRecentTiles)] = key;
    ++drawn_;
    for (std::size_t i = Home(key);; i = (i + 1) & kMask) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        if (distinct_ >= kMostTiles) return;  // the table stays half empty
        slot = {key, generation_, 1};
        ++distinct_;
        return;
      }
      if (slot.key == key) {
        ++slot.count;
        return;
      }
    }
  }
  void Add(const std::uint8_t* tile) { Add(TileKey(tile)); }

 private:
  // More tiles than one pass has, and a table twice that size.
  static constexpr int kMostTiles = kFlagLZPassBytes / kTileBytes;
  static constexpr std::size_t kSlots = 2 * kMostTiles;
  static constexpr std::size_t kMask = kSlots - 1;
  struct Slot {
    std::uint32_t key = 0;
    std::uint32_t generation = 0;
    std::uint32_t count = 0;  // times drawn
  };
  static std::size_t Home(std::uint32_t key) { return static_cast<std::size_t>(key * 0x9E3779B1u >> 21) & kMask; }

  std::array<std::uint32_t, kRecentTiles> recent_{};
  std::array<Slot, kSlots> slots_{};
  std::uint32_t generation_ = 1;
  int distinct_ = 0;
  int drawn_ = 0;
};

}  // namespace unpacking::scan
