// The tile picture: pixel format, palettes, marks and enlargement.
#include <gtest/gtest.h>

#include <vector>

#include "view/tile_renderer.h"

namespace unpacking {
namespace {

constexpr QRgb kBlack = 0xFF000000, kGrey = 0xFF808080, kLightGrey = 0xFFC0C0C0, kWhite = 0xFFFFFFFF;
constexpr QRgb kNavy = 0xFF203040;  // marked palette, value 3

class RendererTest : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> area = std::vector<std::uint8_t>(4096, 0);
  QImage Draw(const TileGrid& grid) {
    QImage image;
    DrawTiles(area.data(), static_cast<std::int64_t>(area.size()), grid, image);
    return image;
  }
};

TEST_F(RendererTest, RowBytesInEachPalette) {
  // Tile 0 row 0: FF FF; row 1: 80 00; row 2: 00 80. Tile 0 drawn normal,
  // marked (MarkTile 1) and as the mark's end (MarkTile 0).
  area[0] = 0xFF; area[1] = 0xFF;
  area[2] = 0x80; area[3] = 0x00;
  area[4] = 0x00; area[5] = 0x80;
  const struct {
    std::int32_t markTile;
    QRgb allThree, highBit, lowBit, zero;
  } cases[] = {
      {-1, kWhite, kLightGrey, kGrey, kBlack},
      {1, kNavy, 0xFF607080, 0xFFA0B0C0, 0xFFDFEFFF},
      {0, 0xFF001040, 0xFF405080, 0xFF8090C0, 0xFFBFCFFF},
  };
  for (const auto& c : cases) {
    const QImage image = Draw({1, 1, 0, c.markTile});
    ASSERT_EQ(image.size(), QSize(8, 8));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixel(x, 0), c.allThree) << x;
    EXPECT_EQ(image.pixel(0, 1), c.highBit);
    EXPECT_EQ(image.pixel(1, 1), c.zero);
    EXPECT_EQ(image.pixel(0, 2), c.lowBit);
    EXPECT_EQ(image.pixel(7, 2), c.zero);
  }
}

TEST_F(RendererTest, MarksAndScrolling) {
  std::fill(area.begin(), area.end(), 0xFF);  // every pixel value 3
  const auto paletteOf = [](const QImage& image, int col, int row) {
    const QRgb p = image.pixel(col * 8, row * 8);
    return p == kWhite ? 0 : p == kNavy ? 1 : p == 0xFF001040 ? 2 : -1;
  };
  // 4 x 2 grid, mark up to tile 5: tiles 0..4 marked, 5 the end, 6 and 7 normal.
  QImage image = Draw({4, 2, 0, 5});
  for (int t = 0; t < 8; ++t) EXPECT_EQ(paletteOf(image, t % 4, t / 4), t < 5 ? 1 : t == 5 ? 2 : 0) << t;
  // A mark beyond the visible tiles: all marked, none the end.
  image = Draw({4, 2, 0, 100});
  for (int t = 0; t < 8; ++t) EXPECT_EQ(paletteOf(image, t % 4, t / 4), 1) << t;
  // Scrolled past the mark: all normal.
  image = Draw({4, 2, 80 * 16, 40});
  for (int t = 0; t < 8; ++t) EXPECT_EQ(paletteOf(image, t % 4, t / 4), 0) << t;
}

TEST_F(RendererTest, TilesInReadingOrderFromTheScrollOffset) {
  for (int t = 0; t < 32; ++t) area[16 * t] = static_cast<std::uint8_t>(t);  // tile t, row 0 = t
  const QImage image = Draw({3, 2, 16 * 4, -1});  // starts at tile 4
  for (int n = 0; n < 6; ++n) {
    const int t = 4 + n;
    for (int x = 0; x < 8; ++x) {
      const QRgb want = (t >> (7 - x)) & 1 ? kLightGrey : kBlack;
      EXPECT_EQ(image.pixel((n % 3) * 8 + x, (n / 3) * 8), want) << "tile " << t << " x " << x;
    }
  }
}

TEST_F(RendererTest, EnlargesByPixelRepetition) {
  area[2] = 0x80;  // row 1: one light grey pixel at the left
  const QImage picture = RenderTilePicture(area.data(), 4096, {2, 1, 0, -1}, 2);
  ASSERT_EQ(picture.size(), QSize(32, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(picture.pixel(x, y), (x < 2 && (y == 2 || y == 3)) ? kLightGrey : kBlack) << x << "," << y;
}

TEST_F(RendererTest, EmptyGridDrawsNothing) {
  EXPECT_TRUE(Draw({0, 0, 0, -1}).isNull());
  EXPECT_TRUE(Draw({0, 5, 0, -1}).isNull());
}

TEST_F(RendererTest, GridBound) {
  EXPECT_TRUE(GridFitsArea({16, 16, 0, -1}, 4096));
  EXPECT_FALSE(GridFitsArea({16, 16, 16, -1}, 4096));
  EXPECT_TRUE(GridFitsArea({16, 17, 0, -1, 256}, 4096));
}

}  // namespace
}  // namespace unpacking
