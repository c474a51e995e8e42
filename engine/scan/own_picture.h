// A picture model learned from one candidate's own tiles: the same pixel
// contexts as the fitted model (tile_model.h), counted on the tiles the
// candidate already holds, with the fitted tables as the prior. Art unlike
// any the tables were fitted on (another artist's fonts, textures, dithers)
// costs what it costs in its own picture: the tiles next to a stream that
// belong to it are cheap under their picture's counts, filler read as tiles
// is not.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/format.h"
#include "engine/scan/fast_math.h"
#include "engine/scan/pixel_fit.h"
#include "engine/scan/tuning.h"
#include "engine/tiles.h"

namespace unpacking::scan {

class OwnPicture {
 public:
  OwnPicture() {
    for (int c = 0; c < kHighContexts; ++c)
      for (int b = 0; b < 2; ++b) high_[c][b] = kOwnPicturePrior * FastExp2(-kHighBits[c][b]);
    for (int c = 0; c < kLowContexts; ++c)
      for (int b = 0; b < 2; ++b) low_[c][b] = kOwnPicturePrior * FastExp2(-kLowBits[c][b]);
  }

  // Counts the pixels of a tile.
  void Learn(const std::uint8_t* tile) {
    Walk(tile,
         [this](int context, int bit) {
           high_[context][bit] += 1;
           staleHigh_ |= 1u << context;
         },
         [this](int context, int bit) {
           low_[context][bit] += 1;
           staleLow_ |= std::uint64_t{1} << context;
         });
  }

  // Bits of `b` as byte k of a tile whose bytes 0..k-1 are `tile[0..k-1]`
  // (as TileModel::ByteBits), under the counts so far.
  float ByteBits(const std::uint8_t* tile, int k, std::uint8_t b) {
    Refresh();
    const int row = k / kRowBytes;
    const auto above = [&](int x) { return row ? RowPixel(tile[kRowBytes * row - 2], tile[kRowBytes * row - 1], x) : 4; };
    float bits = 0;
    if (k % kRowBytes == 0) {
      int leftHigh = 2;
      for (int x = 0; x < kTileSide; ++x) {
        const int hb = (b >> (kTileSide - 1 - x)) & 1;
        bits += highBits_[above(x) * 3 + leftHigh][hb];
        leftHigh = hb;
      }
    } else {
      const std::uint8_t h = tile[k - 1];
      int left = 4;
      for (int x = 0; x < kTileSide; ++x) {
        const int hb = (h >> (kTileSide - 1 - x)) & 1, lb = (b >> (kTileSide - 1 - x)) & 1;
        bits += lowBits_[(hb * 5 + above(x)) * 5 + left][lb];
        left = hb << 1 | lb;
      }
    }
    return bits;
  }

  // The bits of a tile under the counts so far.
  float TileBits(const std::uint8_t* tile) {
    Refresh();
    float bits = 0;
    Walk(tile, [&](int c, int bit) { bits += highBits_[c][bit]; }, [&](int c, int bit) { bits += lowBits_[c][bit]; });
    return bits;
  }

 private:
  static constexpr int kHighContexts = 15, kLowContexts = 50;

  // Calls high(context, bit) and low(context, bit) for each pixel, in the
  // contexts of tile_model.h: the pixel above (4 in the first row) and the
  // one to the left (none at a row's start).
  template <class High, class Low>
  static void Walk(const std::uint8_t* tile, High&& high, Low&& low) {
    for (int row = 0; row < kTileSide; ++row) {
      const std::uint8_t h = tile[kRowBytes * row], l = tile[kRowBytes * row + 1];
      int leftHigh = 2, left = 4;
      for (int x = 0; x < kTileSide; ++x) {
        const int above = row ? RowPixel(tile[kRowBytes * row - 2], tile[kRowBytes * row - 1], x) : 4;
        const int pixel = RowPixel(h, l, x), hb = pixel >> 1, lb = pixel & 1;
        high(above * 3 + leftHigh, hb);
        low((hb * 5 + above) * 5 + left, lb);
        leftHigh = hb;
        left = pixel;
      }
    }
  }

  // The bits of each context's bits, from the counts: those of the
  // contexts counted since the last time (a tile touches few of them).
  void Refresh() {
    for (; staleHigh_; staleHigh_ &= staleHigh_ - 1) {
      const int c = std::countr_zero(staleHigh_);
      for (int b = 0; b < 2; ++b) highBits_[c][b] = -FastLog2(high_[c][b] / (high_[c][0] + high_[c][1]));
    }
    for (; staleLow_; staleLow_ &= staleLow_ - 1) {
      const int c = std::countr_zero(staleLow_);
      for (int b = 0; b < 2; ++b) lowBits_[c][b] = -FastLog2(low_[c][b] / (low_[c][0] + low_[c][1]));
    }
  }

  float high_[kHighContexts][2];
  float low_[kLowContexts][2];
  float highBits_[kHighContexts][2];
  float lowBits_[kLowContexts][2];
  // The contexts whose bits are out of date, a bit each.
  std::uint32_t staleHigh_ = (1u << kHighContexts) - 1;
  std::uint64_t staleLow_ = (std::uint64_t{1} << kLowContexts) - 1;
};

}  // namespace unpacking::scan
