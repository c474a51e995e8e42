// Pictures in every arrangement: where each tile goes, and the round trip
// decode --png → import → insert giving the ROM that inserting the tiles
// directly gives.
#include <gtest/gtest.h>

#include <QImage>

#include "core/arrangement.h"
#include "tests/cli_run.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

TEST(ArrangementTest, TilesGoWhereTheOrderSays) {
  const struct {
    int tiles, columns;
    TileOrder order;
    GridSize size;
    std::vector<std::pair<int, TileCell>> cells;  // tile, its cell
  } cases[] = {
      {20, 16, TileOrder::kRows, {16, 2}, {{0, {0, 0}}, {15, {15, 0}}, {16, {0, 1}}, {19, {3, 1}}}},
      {5, 16, TileOrder::kRows, {5, 1}, {{4, {4, 0}}}},
      {8, 2, TileOrder::kSprites8x16, {2, 4}, {{0, {0, 0}}, {1, {0, 1}}, {2, {1, 0}}, {3, {1, 1}}, {4, {0, 2}}, {7, {1, 3}}}},
      {5, 16, TileOrder::kSprites8x16, {3, 2}, {{4, {2, 0}}}},
      {10, 4, TileOrder::kColumns, {4, 3}, {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {9, {3, 0}}}},
      {240, 20, TileOrder::kRows, {20, 12}, {{239, {19, 11}}}},
      {1, 32, TileOrder::kColumns, {1, 1}, {{0, {0, 0}}}},
      {0, 16, TileOrder::kRows, {0, 0}, {}},
  };
  for (const auto& c : cases) {
    const GridSize size = ArrangedSize(c.tiles, {c.columns, c.order});
    EXPECT_EQ(size.cols, c.size.cols) << c.tiles << " " << TileOrderName(c.order);
    EXPECT_EQ(size.rows, c.size.rows) << c.tiles << " " << TileOrderName(c.order);
    for (const auto& [tile, cell] : c.cells) {
      const TileCell got = CellOfTile(tile, size.cols, size.rows, c.order);
      EXPECT_EQ(got.col, cell.col) << tile << " " << TileOrderName(c.order);
      EXPECT_EQ(got.row, cell.row) << tile << " " << TileOrderName(c.order);
    }
    // Every tile in a cell of its own, inside the grid.
    std::vector<bool> taken(static_cast<std::size_t>(size.cols * size.rows), false);
    for (int t = 0; t < c.tiles; ++t) {
      const TileCell cell = CellOfTile(t, size.cols, size.rows, c.order);
      ASSERT_LT(cell.col, size.cols);
      ASSERT_LT(cell.row, size.rows);
      const auto at = static_cast<std::size_t>(cell.row * size.cols + cell.col);
      EXPECT_FALSE(taken[at]) << t;
      taken[at] = true;
    }
  }
  EXPECT_EQ(TileOrderFromName("sprites8x16"), TileOrder::kSprites8x16);
  EXPECT_EQ(TileOrderFromName("Rows"), std::nullopt);
}

// For each order, tiles a row and mode, on the demo's three pictures:
// decode --png, import of that picture in the same order, insert of what it
// gave, against insert of the decoded tiles themselves.
TEST(ArrangementRoundTripTest, EveryArrangementGivesTheSameRom) {
  testing::TempDir dir;
  const QString demo = UNPACKING_DEMO_ROM;
  const auto path = [&dir](const std::string& name) { return QString::fromStdString(dir.File(name)); };
  for (const auto& [mode, address] : {std::pair{"1", "h000000"}, {"2", "h010000"}, {"3", "h020000"}}) {
    ASSERT_EQ(Cli({"decode", demo, "--mode", mode, "--address", address, "--mark-tile", "199", "--output",
                   path("direct.bin")}).status, 0);
    ASSERT_EQ(Cli({"insert", demo, "--mode", mode, "--address", address, "--tiles", path("direct.bin"),
                   "--old-tiles", "256", "--output", path("direct.gbc")}).status, 0);
    const std::string expected = testing::ReadFile(dir.File("direct.gbc"));
    // Each order with each of 1, 7 and 32 tiles a row; every second case in
    // a palette whose brightness is not in the values' order (white, black,
    // light, dark), read back by index. Each picture must give the tiles
    // themselves; one insert per order shows the ROM is the same.
    int index = 0;
    for (const char* order : {"rows", "sprites8x16", "columns"})
      for (const char* columns : {"1", "7", "32"}) {
        const char* palette = index++ % 2 ? "7FFF,0000,56B5,294A" : "";
        const std::string what = std::string(mode) + " " + order + " " + columns + " " + palette;
        QStringList decode{"decode", demo, "--mode", mode, "--address", address, "--tiles", "200", "--columns", columns,
                           "--order", order, "--scale", "1", "--png", path("p.png")};
        if (*palette) decode << "--palette" << palette;
        CliRun run = Cli(decode);
        ASSERT_EQ(run.status, 0) << what << run.err;
        if (*palette) {
          ASSERT_EQ(QImage(path("p.png")).format(), QImage::Format_Indexed8) << what;
        }
        run = Cli({"import", path("p.png"), "--scale", "1", "--order", order, "--output", path("t.bin")});
        ASSERT_EQ(run.status, 0) << what << run.err;
        EXPECT_EQ(testing::ReadFile(dir.File("t.bin")), testing::ReadFile(dir.File("direct.bin")).substr(0, 3200)) << what;
        if (std::string(columns) != "7") continue;
        run = Cli({"insert", demo, "--mode", mode, "--address", address, "--tiles", path("t.bin"), "--old-tiles",
                   "256", "--output", path("new.gbc")});
        ASSERT_EQ(run.status, 0) << what << run.err;
        EXPECT_EQ(testing::ReadFile(dir.File("new.gbc")), expected) << what;
      }
  }
  // The palette read from the ROM: the same picture as the palette typed.
  std::string rom = testing::ReadFile(UNPACKING_DEMO_ROM);
  const unsigned char palette[] = {0xFF, 0x7F, 0x00, 0x00, 0xB5, 0x56, 0x4A, 0x29};
  std::copy(std::begin(palette), std::end(palette), rom.begin() + 0x3000);
  testing::WriteFile(dir.File("palette.gbc"), rom);
  ASSERT_EQ(Cli({"decode", path("palette.gbc"), "--mode", "1", "--address", "0", "--palette-at", "h003000", "--png",
                 path("at.png")}).status, 0);
  ASSERT_EQ(Cli({"decode", path("palette.gbc"), "--mode", "1", "--address", "0", "--palette", "7FFF,0000,56B5,294A",
                 "--png", path("typed.png")}).status, 0);
  EXPECT_EQ(QImage(path("at.png")), QImage(path("typed.png")));
  EXPECT_EQ(QImage(path("at.png")).colorTable().value(0), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Cli({"decode", demo, "--mode", "1", "--address", "0", "--palette-at", "h03FFFA", "--png", path("x.png")}).status, 2);
  EXPECT_EQ(Cli({"decode", demo, "--mode", "1", "--address", "0", "--palette", "8000,0,0,0", "--png", path("x.png")}).status, 2);

  // Raw tiles: the ROM's bytes from the address, to its end at most.
  ASSERT_EQ(Cli({"decode", demo, "--raw", "--address", "h03FFF8", "--output", path("raw.bin"), "--png", path("raw.png")})
                .status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("raw.bin")), testing::ReadFile(UNPACKING_DEMO_ROM).substr(0x3FFF8));
  EXPECT_EQ(QImage(path("raw.png")).size(), QSize(16, 16));  // one tile, 8 bytes and zeros
  ASSERT_EQ(Cli({"decode", demo, "--raw", "--address", "h001000", "--output", path("raw.bin")}).status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("raw.bin")), testing::ReadFile(UNPACKING_DEMO_ROM).substr(0x1000, 0x4000));
  EXPECT_EQ(Cli({"decode", demo, "--raw", "--address", "0", "--mark-tile", "3"}).status, 2);

  // The layouts demo: its sprite sheet drawn in 8x16 order and read back in
  // it gives the tiles as stored; the screen is 20 tiles a row.
  const QString layouts = UNPACKING_DEMO_LAYOUTS;
  ASSERT_EQ(Cli({"decode", layouts, "--mode", "1", "--address", "h004000", "--mark-tile", "31", "--output",
                 path("sprites.bin")}).status, 0);
  ASSERT_EQ(Cli({"decode", layouts, "--mode", "1", "--address", "h004000", "--tiles", "32", "--order", "sprites8x16",
                 "--palette-at", "h006008", "--png", path("sprites.png")}).status, 0);
  EXPECT_EQ(QImage(path("sprites.png")).size(), QSize(16 * 8 * 2, 16 * 2));  // 16 sprites of 8 x 16, at twice the size
  ASSERT_EQ(Cli({"import", path("sprites.png"), "--order", "sprites8x16", "--output", path("back.bin")}).status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("back.bin")), testing::ReadFile(dir.File("sprites.bin")));
  ASSERT_EQ(Cli({"decode", layouts, "--mode", "3", "--address", "0", "--tiles", "240", "--columns", "20", "--scale", "1",
                 "--png", path("screen.png")}).status, 0);
  EXPECT_EQ(QImage(path("screen.png")).size(), QSize(160, 96));

  // extract lays out and colours its pictures as decode does.
  ASSERT_EQ(Cli({"extract", demo, "--mode", "3", "--output", path("out"), "--columns", "20", "--order", "columns",
                 "--palette", "7FFF,0000,56B5,294A"}).status, 0);
  ASSERT_EQ(Cli({"decode", demo, "--mode", "3", "--address", "h020000", "--tiles", "256", "--columns", "20", "--order",
                 "columns", "--palette", "7FFF,0000,56B5,294A", "--png", path("alphabet.png")}).status, 0);
  const QImage extracted(path("out/h020000-m3-256.png"));
  EXPECT_EQ(extracted.format(), QImage::Format_Indexed8);
  EXPECT_EQ(extracted, QImage(path("alphabet.png")));
  EXPECT_EQ(Cli({"extract", demo, "--output", path("out2"), "--order", "diagonal"}).status, 2);

  // An order that does not exist, and a sprite picture of an odd number of rows.
  EXPECT_EQ(Cli({"decode", demo, "--mode", "1", "--address", "0", "--order", "diagonal"}).status, 2);
  ASSERT_TRUE(QImage(16, 24, QImage::Format_RGB32).save(path("odd.png")));
  const CliRun odd = Cli({"import", path("odd.png"), "--scale", "1", "--order", "sprites8x16", "--output", path("o.bin")});
  EXPECT_EQ(odd.status, 1);
}

}  // namespace
}  // namespace unpacking
