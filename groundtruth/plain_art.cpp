// Plain art for tests that run without Qt: glyphs, shapes, gradients and
// patterns drawn pixel by pixel, part of the one ground-truth generator
// (ground_truth.h) beside the art Qt draws (art.cpp).
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/format.h"
#include "engine/tiles.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/random.h"

namespace unpacking::truth {

namespace {


// A picture of w x h tiles, one pixel value 0..3 per pixel.
struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas(int wt, int ht, std::uint8_t paper) : w(wt * 8), h(ht * 8), px(static_cast<std::size_t>(w * h), paper) {}
  void Set(int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y * w + x)] = v;
  }
};

void Glyphs(Canvas& c, Rng& rng, std::uint8_t ink) {
  // Letters of strokes on a 5 x 7 grid, one per tile.
  for (int ty = 0; ty < c.h / 8; ++ty)
    for (int tx = 0; tx < c.w / 8; ++tx) {
      if (Uniform(rng, 0, 5) == 0) continue;  // a space
      const int strokes = Uniform(rng, 2, 4);
      for (int s = 0; s < strokes; ++s) {
        const bool across = Uniform(rng, 0, 1);
        const int at = across ? Uniform(rng, 0, 6) : Uniform(rng, 0, 4);
        const int from = Uniform(rng, 0, across ? 2 : 3), to = Uniform(rng, from + 1, across ? 4 : 6);
        for (int k = from; k <= to; ++k)
          across ? c.Set(tx * 8 + 1 + k, ty * 8 + at, ink) : c.Set(tx * 8 + 1 + at, ty * 8 + k, ink);
      }
    }
}

void Shapes(Canvas& c, Rng& rng) {
  const int count = Uniform(rng, 2, 6);
  for (int s = 0; s < count; ++s) {
    const int cx = Uniform(rng, 0, c.w), cy = Uniform(rng, 0, c.h), r = Uniform(rng, 4, 24);
    const auto shade = static_cast<std::uint8_t>(Uniform(rng, 0, 3));
    const bool round = Uniform(rng, 0, 1);
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x) {
        const int dx = x - cx, dy = y - cy;
        if (round && dx * dx + dy * dy > r * r) continue;
        // a lighter rim, as shaded sprites have
        const bool rim = round ? dx * dx + dy * dy > (r - 2) * (r - 2) : (std::abs(dx) > r - 2 || std::abs(dy) > r - 2);
        c.Set(x, y, rim ? static_cast<std::uint8_t>(std::min(3, shade + 1)) : shade);
      }
  }
}

void Gradient(Canvas& c, Rng& rng) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const bool vertical = Uniform(rng, 0, 1);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const int t = (vertical ? y * 48 / c.h : x * 48 / c.w) + kBayer[y & 3][x & 3];
      c.Set(x, y, static_cast<std::uint8_t>(std::min(3, t / 16)));
    }
}

void Pattern(Canvas& c, Rng& rng) {
  const int period = 1 << Uniform(rng, 1, 3);
  const auto a = static_cast<std::uint8_t>(Uniform(rng, 0, 3)), b = static_cast<std::uint8_t>(Uniform(rng, 0, 3));
  const bool bricks = Uniform(rng, 0, 1);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const bool on = bricks ? (y % 8 == 0 || (x + (y / 8 % 2) * 4) % 8 == 0) : ((x / period + y / period) % 2 == 0);
      c.Set(x, y, on ? a : b);
    }
}




}  // namespace

namespace {

// Distinct tiles that are not of one byte value, up to `enough`.
int DrawnTiles(const ByteVector& bytes, int enough) {
  std::vector<ByteVector> drawn;
  for (std::size_t t = 0; t + kTileBytes <= bytes.size() && static_cast<int>(drawn.size()) < enough; t += kTileBytes) {
    const ByteVector tile(bytes.begin() + static_cast<std::ptrdiff_t>(t), bytes.begin() + static_cast<std::ptrdiff_t>(t + kTileBytes));
    if (std::all_of(tile.begin(), tile.end(), [&](std::uint8_t b) { return b == tile[0]; })) continue;
    if (std::find(drawn.begin(), drawn.end(), tile) == drawn.end()) drawn.push_back(tile);
  }
  return static_cast<int>(drawn.size());
}

}  // namespace

ByteVector SyntheticArt(int tiles, std::uint32_t seed, ArtKind kind) {
  Rng rng(seed);
  const int wt = std::min(tiles, 16), ht = (tiles + wt - 1) / wt;
  ByteVector bytes;
  // Shapes may all fall outside the canvas or match the paper: such a
  // picture has nothing drawn and is drawn again.
  do {
    const auto paper = static_cast<std::uint8_t>(Uniform(rng, 0, 1) ? 0 : 3);
    Canvas c(wt, ht, paper);
    const int drawn = Uniform(rng, 0, 3);
    switch (kind == ArtKind::kAny ? drawn : static_cast<int>(kind)) {
      case 0: Glyphs(c, rng, static_cast<std::uint8_t>(3 - paper)); break;
      case 1: Shapes(c, rng); break;
      case 2: Gradient(c, rng); Shapes(c, rng); break;
      default: Pattern(c, rng); Glyphs(c, rng, static_cast<std::uint8_t>(Uniform(rng, 0, 3))); break;
    }
    bytes = PixelsToTiles(c.px, wt, ht);
    bytes.resize(static_cast<std::size_t>(tiles) * kTileBytes);
  } while (DrawnTiles(bytes, kDrawnTiles) < std::min(tiles, kDrawnTiles));
  return bytes;
}

}  // namespace unpacking::truth
