// How tiles are shown, tested on the core: the view's grid in every
// arrangement, palettes, raw tiles, marking by keys, and bookmarks (the
// file kept per ROM, hostile files, the project).
#include <gtest/gtest.h>

#include <memory>

#include "core/bookmarks.h"
#include "core/candidates.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/project.h"
#include "core/session.h"
#include "core/tile_pixels.h"
#include "engine/encode.h"
#include "engine/patch.h"
#include "engine/tiles.h"
#include "tests/session_support.h"

namespace unpacking {
namespace {

// Checks the core through sessions opened on small ROMs held in memory, with no window involved.
// Opened has already run one pass, so a test that then changes the address, the mode or raw runs
// Pass again before it reads the output. A seed always gives the same bytes, which lets one test
// open a second session on an identical ROM, or on a different one of equal size by changing the
// seed. Expected values are literals or come from the core's own helpers, such as TileOfCell and
// PassTiles.
ByteVector Random(std::size_t count, std::uint32_t seed) { return testing::RandomRom(count, seed); }
std::unique_ptr<Session> Opened(const ByteVector& rom) { return testing::OpenedSession(rom); }

// The tile each drawn cell shows, read back from the pixels: every tile of
// a fresh area is drawn with a colour of its own index.
TEST(ViewGridTest, EveryArrangementDrawsTheTileItsCellMeans) {
  // The ROM is twice the 0x4000 bytes that a raw pass shows, so the output is full and no cell is
  // empty for want of bytes.
  auto s = Opened(Random(0x8000, 3));
  s->SetRaw(true);  // the output is the ROM's bytes: 1024 tiles, all different
  ASSERT_TRUE(s->Pass().ok());
  struct Case {
    Arrangement arrangement;
    std::int32_t scroll;
  };
  // Scroll counts bytes, not rows: 3 * 16 * 16 is three rows of sixteen 16-byte tiles. Four
  // columns hold the 1024 tiles in 256 rows, so the last case starts at row 250 and a grid taller
  // than six rows runs past the end.
  const Case cases[] = {
      {{16, TileOrder::kRows}, 0},          {{16, TileOrder::kRows}, 3 * 16 * 16},
      {{20, TileOrder::kRows}, 0},          {{2, TileOrder::kSprites8x16}, 0},
      {{8, TileOrder::kSprites8x16}, 8 * 16},  // one row down: the lower halves first
      {{4, TileOrder::kColumns}, 0},        {{4, TileOrder::kColumns}, 250 * 4 * 16},
  };
  for (const Case& c : cases) {
    s->SetArrangement(c.arrangement);
    const TileGrid grid = s->ViewGrid(16, 16, c.scroll);
    SCOPED_TRACE(::testing::Message() << c.arrangement.columns << " order " << TileOrderName(c.arrangement.order)
                                    << " scroll " << c.scroll);
    ASSERT_EQ(grid.cols, c.arrangement == Arrangement{} ? 16 : c.arrangement.columns);
    const std::int64_t firstRow = c.scroll / kTileBytes / grid.cols;
    // Rounded up so that a part-filled last row counts: 20 columns need (1024 + 19) / 20 = 52
    // rows, of which the last has only four tiles.
    const int arrangedRows = (1024 + grid.cols - 1) / grid.cols;
    for (int row = 0; row < grid.rows; ++row)
      for (int col = 0; col < grid.cols; ++col) {
        const std::int32_t tile = s->ViewTileAt(col, row, 16, 16, c.scroll);
        // The column order is worked out from the number of rows, so a row past the last has no
        // tile of its own. The expected -1 is therefore stated here instead of being asked of
        // TileOfCell.
        if (c.arrangement.order == TileOrder::kColumns && firstRow + row >= arrangedRows) {
          EXPECT_EQ(tile, -1);
          continue;
        }
        const std::int64_t want = TileOfCell(col, static_cast<int>(firstRow + row), grid.cols, arrangedRows,
                                             c.arrangement.order);
        EXPECT_EQ(tile, want < 1024 ? want : -1) << col << "," << row;
        if (tile < 0) continue;
        // CellOfTile has to undo TileOfCell. Its row counts from the top of the whole arrangement,
        // hence firstRow is added to the view's row.
        const TileCell cell = CellOfTile(tile, grid.cols, arrangedRows, c.arrangement.order);
        EXPECT_EQ(cell.col, col);
        EXPECT_EQ(cell.row, firstRow + row);
      }
    // What is drawn in a cell is that tile's pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(grid.cols) * 8 * grid.rows * 8);
    TileColours values{};
    // Each colour is its index within a group of four, plus one. The buffer starts as zeros, so a
    // 0 read back can only mean that nothing was drawn in the cell.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(i % 4 + 1);
    DrawTilePixels(s->Output(), kOutAreaSize, grid, values, pixels.data(), grid.cols * 8);
    for (int row = 0; row < grid.rows; ++row)
      for (int col = 0; col < grid.cols; ++col) {
        const std::int32_t tile = s->ViewTileAt(col, row, 16, 16, c.scroll);
        // The top left pixel of the cell. At 16 columns a line is 128 pixels, so column 2 of row 1
        // is at 8 * 128 + 16 = 1040.
        const std::uint32_t first = pixels[static_cast<std::size_t>(row * 8) * grid.cols * 8 + col * 8];
        if (tile < 0) {
          EXPECT_EQ(first, 0u);
          continue;
        }
        // The first two bytes of a tile are the two bit planes of its top row. The 1 added below
        // matches the colour table above, where index 0 is drawn as 1.
        const std::uint8_t* t = s->Output() + tile * kTileBytes;
        EXPECT_EQ(first, static_cast<std::uint32_t>(RowPixel(t[0], t[1], 0)) + 1);
      }
  }
}

TEST(ViewGridTest, ThePaletteColoursTheViewAndTheMarkStaysVisible) {
  auto s = Opened(Random(0x4000, 4));
  EXPECT_EQ(s->ViewColours()[0], TilePalettes[0]);
  EXPECT_EQ(s->SetTypedPalette("7FFF,001F,03E0,7C00"), "");
  const TileColours colours = s->ViewColours();
  EXPECT_EQ(colours[0], 0x00FFFFFFu);
  EXPECT_EQ(colours[1], 0x000000FFu) << "BGR555 001F is pure red: 0x00BBGGRR";
  EXPECT_EQ(colours[3], 0x00FF0000u);
  EXPECT_EQ(colours[4], TilePalettes[4]) << "the marked tiles keep their colours";
  // PaletteText writes red first while ViewColours keeps red in the low byte, so the same 001F is
  // #FF0000 here and 0x000000FF there.
  EXPECT_EQ(PaletteText(*s->palette()), "#FFFFFF,#FF0000,#00FF00,#0000FF");
  // A bad palette is refused and the one before stays.
  EXPECT_NE(s->SetTypedPalette("8000,0,0,0"), "");
  EXPECT_NE(s->SetTypedPalette("#FFFFFF,#000000"), "");
  EXPECT_EQ(PaletteText(*s->palette()), "#FFFFFF,#FF0000,#00FF00,#0000FF");
  EXPECT_EQ(s->SetTypedPalette(""), "");
  EXPECT_FALSE(s->palette());
}

TEST(ViewGridTest, APaletteBlockGivesItsEightPalettesOrFewerAtTheEnd) {
  ByteVector rom(0x100, 0);
  // Colours are two bytes, low byte first, and red is the low five bits, so writing only the even
  // bytes gives 32 pure reds. They fill 64 bytes: eight palettes of four colours.
  for (int i = 0; i < 64; i += 2) rom[0x40 + i] = static_cast<std::uint8_t>(i / 2);  // red 0..31
  auto s = Opened(rom);
  Session::PaletteBlockRead block = s->ReadPaletteBlock("h000040");
  ASSERT_EQ(block.error, "");
  ASSERT_EQ(block.palettes.size(), 8u);
  // The last colour of the last palette is number 7 * 4 + 3 = 31, which shows that no palette was
  // skipped or shifted.
  EXPECT_EQ(block.palettes[7][3], RgbOfBgr555(31));
  block = s->ReadPaletteBlock("h0000F0");
  EXPECT_EQ(block.palettes.size(), 2u) << "16 bytes left: two palettes";
  // Six bytes are left at 0xFA, less than the eight of one palette, so there is nothing to offer
  // and the read is an error.
  EXPECT_NE(s->ReadPaletteBlock("h0000FA").error, "");
  EXPECT_NE(s->ReadPaletteBlock("nowhere").error, "");
}

TEST(RawTilesTest, APassShowsTheRomsOwnBytesAndTheModeIsKept) {
  const ByteVector rom = Random(0x5000, 5);
  auto s = Opened(rom);
  // Sets a known mode first, so that one NextMode surely ends on mode 2, a mode other than the
  // first. Otherwise a raw pass that reset the mode could go unnoticed.
  s->SetMode(Mode::kShortLZ);
  s->NextMode();
  s->SetRaw(true);
  // From 0x1000 the ROM has exactly 0x4000 bytes left, so the comparison below covers the entire
  // written output.
  ASSERT_TRUE(s->SetAddress(0x1000));
  // The argument is the index of the last marked tile: 0 to 9 is ten tiles, 0xA0 bytes, and the
  // label's end address is inclusive, hence 109F.
  s->MarkTo(9);
  ASSERT_TRUE(s->Pass().ok());
  EXPECT_TRUE(std::equal(rom.begin() + 0x1000, rom.end(), s->Output()));
  EXPECT_EQ(s->LastPass().written, 0x4000);
  EXPECT_EQ(s->Label(), "h001000-h00109F") << "ten tiles of 16 bytes";
  EXPECT_EQ(s->MarkedBytes(), ByteVector(rom.begin() + 0x1000, rom.begin() + 0x10A0));
  EXPECT_EQ(s->mode(), Mode::kLongLZ) << "the mode button's mode is kept";
  EXPECT_NE(s->RawRefusal(), "");
  // Near the end: only what the ROM has, the rest of the pass cleared.
  ASSERT_TRUE(s->SetAddress(0x4FF0));
  s->ClearMark();
  ASSERT_TRUE(s->Pass().ok());
  EXPECT_EQ(s->SavedBytes(), ByteVector(rom.end() - 16, rom.end()));
  // The pass before filled this byte's area with ROM bytes. If the rest were not cleared, old
  // tiles would show after the single one that the ROM still has.
  EXPECT_EQ(s->Output()[16], 0);
  s->SetRaw(false);
  EXPECT_EQ(s->RawRefusal(), "");
}

// No mark is -1, so the steps are plain sums held within limits: -1 + 1 = 0, 0 + 16 = 16, 16 - 17
// = -1.
TEST(MarkKeysTest, MarkingByTilesAndRowsStaysInsideThePass) {
  auto s = Opened(Random(0x4000, 6));
  s->MarkBy(1);
  EXPECT_EQ(s->MarkTile(), 0) << "from no mark, one tile";
  s->MarkBy(16);
  EXPECT_EQ(s->MarkTile(), 16);
  s->MarkBy(-17);
  EXPECT_EQ(s->MarkTile(), -1) << "below the first tile the mark goes";
  s->MarkBy(1 << 20);
  EXPECT_EQ(s->MarkTile(), PassTiles(Mode::kShortLZ) - 1);
  s->SetMode(Mode::kShortLZ);
  s->NextMode();
  s->NextMode();  // mode 3: 1000 tiles
  // The mark was left at the last tile of mode 1. The limit must come from the mode now in force,
  // so a step on ends at 999 at most.
  s->MarkBy(1);
  EXPECT_EQ(s->MarkTile(), PassTiles(Mode::kMaskGroups) - 1);
}

// A bookmark with every field set. The Cyrillic text, the line break and the quotes make the file
// writer escape and restore more than plain ASCII.
Bookmark Sample() {
  Bookmark b;
  b.name = "Шрифт «А»";
  b.address = 0x4000;
  b.mode = Mode::kShortLZ;
  b.tiles = 32;
  b.arrangement = {8, TileOrder::kSprites8x16};
  b.palette = ImportPalette{0xFFFFFF, 0xFF0000, 0x00FF00, 0x000000};
  b.note = "строка 2\n\"кавычки\"";
  return b;
}

// Alt and the arrows in the view: the mark's end a tile on and back, the
// start a group on (the marked tiles' end stays); over raw tiles the steps
// say why not.
TEST(ExtentKeysTest, TheViewStepsItsStartAndItsMarksEnd) {
  // Real compressed art is placed at 0x1000, because stepping the start by a group needs a stream
  // that has groups. The odd bytes vary from tile to tile and the even ones are 0: byte 1 of tile
  // 1 is (7 + 1) & 0x3C = 8.
  ByteVector rom = testing::RandomRom(0x3000, 5);
  ByteVector art;
  for (int t = 0; t < 40; ++t)
    for (int k = 0; k < kTileBytes; ++k) art.push_back(static_cast<std::uint8_t>(k % 2 ? (t * 7 + k) & 0x3C : 0x00));
  const ByteVector stream = Encode(art, Mode::kMaskGroups).stream;
  std::copy(stream.begin(), stream.end(), rom.begin() + 0x1000);
  auto session = testing::OpenedSession(rom);
  session->SetMode(Mode::kMaskGroups);
  ASSERT_TRUE(session->SetAddress(0x1000));
  session->MarkTo(9);
  EXPECT_EQ(session->StepExtent(CandidateEdit::kEndOn), "");
  EXPECT_EQ(session->MarkTile(), 10);
  EXPECT_EQ(session->StepExtent(CandidateEdit::kEndBack), "");
  EXPECT_EQ(session->MarkTile(), 9);
  ASSERT_TRUE(session->Pass().ok());
  // Taken after a pass from the old start, to compare with the value after a pass from the new
  // one. The start moves on by one tile of output, so the mark's index must fall from 9 to 8 for
  // the end to stay in place.
  const std::int32_t end = session->MarkEnd();
  EXPECT_EQ(session->StepExtent(CandidateEdit::kStartOn), "");
  EXPECT_GT(session->address(), 0x1000);
  EXPECT_EQ(session->MarkTile(), 8);
  ASSERT_TRUE(session->Pass().ok());
  EXPECT_EQ(session->MarkEnd(), end) << "the marked tiles end where they ended";
  session->SetRaw(true);
  EXPECT_NE(session->StepExtent(CandidateEdit::kStartBack), "");
}

TEST(BookmarksTest, AFileKeepsEveryFieldAndBelongsToItsRom) {
  Bookmark raw;
  raw.address = 0x123456;
  // A bookmark without a mode is one of raw tiles. The absence has to survive the file and not
  // come back as some default mode.
  raw.mode.reset();
  const std::vector<Bookmark> marks = {Sample(), raw};
  const std::string file = WriteBookmarksFile(0x200000, 0x89ABCDEF, marks);
  BookmarksRead read = ReadBookmarksFile(file, 0x200000, 0x89ABCDEF);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.bookmarks, marks);
  // Size and checksum are each enough to refuse: this call changes only the last digit of the
  // checksum, the next only the size.
  EXPECT_FALSE(ReadBookmarksFile(file, 0x200000, 0x89ABCDEE).ok()) << "another ROM's file";
  EXPECT_FALSE(ReadBookmarksFile(file, 0x100000, 0x89ABCDEF).ok());
  EXPECT_EQ(BookmarksFileName(0x89ABCDEF), "bookmarks-89abcdef.json");
  EXPECT_EQ(BookmarkLine(Sample()), "h004000  режим 1, " + TileCount(32) + " — Шрифт «А»: строка 2\n\"кавычки\"");
}

TEST(BookmarksTest, HostileListsAreRefusedWithWhy) {
  // The ROM's size and checksum here match the 4096 and 1 passed to the reader, so a refusal is
  // due to the bookmarks and not to the wrong ROM.
  const auto entries = [](const std::string& entry) {
    return R"({"rom": {"size": 4096, "crc32": "00000001"}, "bookmarks": [)" + entry + "]}";
  };
  const std::string bad[] = {
      "{}",                                         // no address
      R"({"address": "h1000", "mode": 4})",         // no such mode
      R"({"address": "h1000", "mode": "lz"})",
      R"({"address": "elsewhere", "mode": 1})",
      R"({"address": "h1000", "mode": 1, "columns": 33})",
      R"({"address": "h1000", "mode": 1, "columns": 1.5})",
      R"({"address": "h1000", "mode": 1, "order": "spiral"})",
      R"({"address": "h1000", "mode": 1, "palette": "#FFF"})",
      R"({"address": "h1000", "mode": 1, "tiles": -1})",
      R"({"address": "h1000", "mode": 1, "name": 5})",
      R"({"address": "h1000", "mode": 1, "note": ")" + std::string(kLongestBookmarkText + 1, 'x') + "\"}",
  };
  for (const std::string& entry : bad) {
    const BookmarksRead read = ReadBookmarksFile(entries(entry), 4096, 1);
    EXPECT_FALSE(read.ok()) << entry.substr(0, 80);
    // One bad entry refuses the file as a whole, and no part of the list is handed back.
    EXPECT_TRUE(read.bookmarks.empty());
    EXPECT_NE(read.error, "");
  }
  EXPECT_FALSE(ReadBookmarksFile("[", 4096, 1).ok());
  EXPECT_FALSE(ReadBookmarksFile(R"({"rom": {"size": 4096, "crc32": "1"}, "bookmarks": {}})", 4096, 1).ok());
  std::string many;
  // The loop runs to kMostBookmarks inclusive, one entry too many. Each entry is valid by itself,
  // so only the count can be the reason.
  for (std::size_t i = 0; i <= kMostBookmarks; ++i) many += std::string(i ? "," : "") + R"({"address": "h0", "mode": 1})";
  EXPECT_FALSE(ReadBookmarksFile(entries(many), 4096, 1).ok());
  // Fields left out take their defaults; unknown ones are ignored.
  const BookmarksRead least = ReadBookmarksFile(entries(R"({"address": "h10", "mode": 2, "colour": "red"})"), 4096, 1);
  ASSERT_TRUE(least.ok()) << least.error;
  EXPECT_EQ(least.bookmarks[0].arrangement, Arrangement{});
  EXPECT_FALSE(least.bookmarks[0].palette);
}

TEST(BookmarksTest, TheSessionKeepsWhatTheViewShowsAndGoesBackToIt) {
  const ByteVector rom = Random(0x8000, 7);
  auto s = Opened(rom);
  EXPECT_EQ(s->RomCrc(), Crc32(rom.data(), rom.size()));
  ASSERT_TRUE(s->SetAddress(0x4000));
  s->MarkTo(31);
  s->SetArrangement({8, TileOrder::kSprites8x16});
  ASSERT_EQ(s->SetTypedPalette("7FFF,56B5,294A,0000"), "");
  ASSERT_TRUE(s->AddBookmark("Спрайты", "персонаж"));
  s->SetRaw(true);
  ASSERT_TRUE(s->SetAddress(0x7000));
  s->ClearMark();
  // Reading refuses a text that is too long, as the note above shows. Without the cut, the session
  // could write a file that it could not load again.
  ASSERT_TRUE(s->AddBookmark(std::string(3 * kLongestBookmarkText, 'x'), ""));
  EXPECT_EQ(s->Bookmarks()[1].name.size(), kLongestBookmarkText) << "cut to what a file keeps";
  EXPECT_FALSE(s->Bookmarks()[1].mode);
  // The session is still raw here, yet the bookmark must take its mode and tile count from the
  // candidate: 40 tiles, so the mark later ends at tile 39.
  ScanCandidate found;
  found.mode = Mode::kMaskGroups;
  found.start = 0x2000;
  found.tiles = 40;
  ASSERT_TRUE(s->AddCandidateBookmark(found));

  // Elsewhere, then back to the first.
  s->SetArrangement({});
  s->SetPalette(std::nullopt);
  // The session is raw and at another address, so going back has to restore all of it, and a
  // bookmark with a mode has to turn raw off.
  ASSERT_TRUE(s->GoToBookmark(0));
  EXPECT_EQ(s->address(), 0x4000);
  EXPECT_FALSE(s->raw());
  EXPECT_EQ(s->mode(), Mode::kShortLZ);
  EXPECT_EQ(s->MarkTile(), 31);
  EXPECT_EQ(s->arrangement(), (Arrangement{8, TileOrder::kSprites8x16}));
  ASSERT_TRUE(s->palette());
  // The five-bit levels widen to eight bits: 56B5 has 21 in each channel, which becomes 173 (AD),
  // and 294A has 10, which becomes 82 (52).
  EXPECT_EQ(PaletteText(*s->palette()), "#FFFFFF,#ADADAD,#525252,#000000");
  ASSERT_TRUE(s->GoToBookmark(2));
  EXPECT_EQ(s->mode(), Mode::kMaskGroups);
  EXPECT_EQ(s->MarkTile(), 39);
  EXPECT_FALSE(s->GoToBookmark(3));

  // Kept with the ROM: the file read back into a new session of the same
  // ROM gives the same list; another ROM's session refuses it.
  const std::string file = s->BookmarksFile();
  auto again = Opened(rom);
  EXPECT_EQ(again->BookmarksFileName(), s->BookmarksFileName());
  EXPECT_EQ(again->LoadBookmarks(file), "");
  EXPECT_EQ(again->Bookmarks(), s->Bookmarks());
  // Same file name and same size as the first ROM, so only the checksum tells them apart.
  auto other = Opened(Random(0x8000, 8));
  EXPECT_NE(other->LoadBookmarks(file), "");
  EXPECT_TRUE(other->Bookmarks().empty());
  // Changes only the second session's list. The first keeps its three bookmarks, which the project
  // below is compared with.
  EXPECT_TRUE(again->RemoveBookmark(1));
  EXPECT_TRUE(again->RenameBookmark(0, "Имя", "Заметка"));
  EXPECT_EQ(again->BookmarkText(0), "h004000  режим 1, " + TileCount(32) + " — Имя: Заметка");

  // And in the project file, read back as they were.
  const ProjectRead project = ReadProject(s->EditsProject());
  ASSERT_TRUE(project.project) << project.error;
  EXPECT_EQ(project.project->bookmarks, s->Bookmarks());
  EXPECT_TRUE(project.project->edits.empty());
  EXPECT_EQ(CheckProjectBase(*project.project, rom), "");
  // Opening a ROM drops the list: it belongs to the ROM.
  ASSERT_TRUE(s->OpenBytes("other.gbc", rom).ok());
  EXPECT_TRUE(s->Bookmarks().empty());
}

TEST(ScanNoticesTest, TheCountAndTheEndOfTheCandidates) {
  std::vector<ScanCandidate> found(5);
  // Three candidates well above the confidence threshold and two well below, so the test does not
  // depend on its exact value. The part in brackets is left out when nothing falls below, as the
  // empty list shows.
  for (std::size_t i = 0; i < found.size(); ++i) found[i].confidence = i < 3 ? 0.9 : 0.1;
  EXPECT_EQ(ScanFoundText(found), "Найдено картинок: 3 (ещё кандидатов ниже порога уверенности: 2).");
  EXPECT_EQ(ScanFoundText({}), "Найдено картинок: 0.");
  EXPECT_EQ(NoFurtherCandidate(true, Mode::kLongLZ), "Дальше найденной графики режима 2 нет.");
}

}  // namespace
}  // namespace unpacking
