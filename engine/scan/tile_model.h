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
  float ByteBits(const std::uint8_t* tile, int k, std::uint8_t b) const {
    const float bits = PixelBits(tile, k, b);
    const int step = static_cast<int>(bits * kFloorSteps);
    return step < static_cast<int>(floor_.size()) ? floor_[static_cast<std::size_t>(step)] : floor_.back();
  }

  // Bits of a whole tile: byte by byte, or as a blank tile (one byte value
  // throughout) or a tile of one repeated row, which pictures have far more
  // often than their pixels alone would say.
  float TileBits(const std::uint8_t* tile) const {
    float bits = 0;
    for (int k = 0; k < kTileBytes; ++k) bits += ByteBits(tile, k, tile[k]);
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

}  // namespace unpacking::scan
