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
#include <cmath>
#include <cstdint>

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
  // throughout) or a tile of one repeated row, which pictures have far more
  // often than their pixels alone would say.
  float TileBits(const std::uint8_t* tile) const {
    // As ByteBits byte by byte, with each row's pixels above worked out once
    // for both its planes.
    float bits = 0;
    for (int row = 0; row < kTileSide; ++row) {
      std::array<int, 4> above{24, 24, 24, 24};  // (4, 4): the first row has nothing above
      if (row > 0) {
        const std::uint8_t aboveHigh = tile[kRowBytes * row - 2], aboveLow = tile[kRowBytes * row - 1];
        for (int c = 0; c < 4; ++c)
          above[static_cast<std::size_t>(c)] = RowPixel(aboveHigh, aboveLow, 2 * c) * 5 + RowPixel(aboveHigh, aboveLow, 2 * c + 1);
      }
      const std::uint8_t high = tile[kRowBytes * row], low = tile[kRowBytes * row + 1];
      float highBits = 0, lowBits = 0;
      int left = 2;
      for (int c = 0; c < 4; ++c) {
        const int bit = 7 - 2 * c, chunk = (high >> (bit - 1)) & 3;
        highBits += (&high_[left][chunk][0][0])[above[static_cast<std::size_t>(c)]];
        left = chunk & 1;
      }
      left = 4;
      for (int c = 0; c < 4; ++c) {
        const int bit = 7 - 2 * c, chunk = (low >> (bit - 1)) & 3, highs = (high >> (bit - 1)) & 3;
        lowBits += (&low_[left][chunk][highs][0][0])[above[static_cast<std::size_t>(c)]];
        left = ((highs & 1) << 1) | (chunk & 1);
      }
      bits += Floor(highBits);
      bits += Floor(lowBits);
    }
    bool blank = true, oneRow = true;
    for (int k = 1; k < kTileBytes; ++k) blank &= tile[k] == tile[0];
    for (int k = kRowBytes; k < kTileBytes; ++k) oneRow &= tile[k] == tile[k % kRowBytes];
    if (blank) {
      const bool plain = tile[0] == 0x00 || tile[0] == 0xFF;
      return std::min(bits, kBlankTileBits + (plain ? kPlainBlankValueBits : kOtherBlankValueBits));
    }
    if (oneRow) return std::min(bits, kOneRowTileBits + ByteBits(tile, 0, tile[0]) + ByteBits(tile, 1, tile[1]));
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
    const std::uint8_t aboveHigh = row ? tile[kRowBytes * row - 2] : 0, aboveLow = row ? tile[kRowBytes * row - 1] : 0;
    // The value above the pixel of bit `bit` (pixel 7 - bit), or 4 in the
    // first row.
    const auto above = [&](int bit) { return row ? RowPixel(aboveHigh, aboveLow, kTileSide - 1 - bit) : 4; };
    float bits = 0;
    if (!(k & 1)) {
      int left = 2;
      for (int bit = 7; bit > 0; bit -= 2) {
        bits += high_[left][(b >> (bit - 1)) & 3][above(bit)][above(bit - 1)];
        left = (b >> (bit - 1)) & 1;
      }
    } else {
      const unsigned high = tile[k - 1];
      int left = 4;
      for (int bit = 7; bit > 0; bit -= 2) {
        bits += low_[left][(b >> (bit - 1)) & 3][(high >> (bit - 1)) & 3][above(bit)][above(bit - 1)];
        left = static_cast<int>(((high >> (bit - 1)) & 1) << 1 | ((b >> (bit - 1)) & 1));
      }
    }
    return bits;
  }

  float high_[3][4][5][5];
  float low_[5][4][4][5][5];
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
