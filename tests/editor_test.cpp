// The translator's loop in the core: the pixel editor, the budget, edits
// kept against the clean ROM, the patch and the project file.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

#include "core/budget.h"
#include "core/edits.h"
#include "core/json.h"
#include "core/picture_editor.h"
#include "core/project.h"
#include "core/session.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/patch.h"
#include "engine/tile_cost.h"

namespace unpacking {
namespace {

ByteVector Noise(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  ByteVector bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

// Tiles of soft bands: a picture that compresses well in every mode.
ByteVector Bands(int tiles, int seed) {
  ByteVector out;
  for (int t = 0; t < tiles; ++t)
    for (int row = 0; row < 8; ++row) {
      const int v = ((t / 16 + row + seed) / 3) % 4;
      out.push_back(v & 2 ? 0xFF : 0x00);
      out.push_back(v & 1 ? 0xF0 : 0x0F);
    }
  return out;
}

// The tiles' values as rows of pixels, 16 tiles a row.
int PixelOf(const ByteVector& tiles, int x, int y) {
  const int tile = (y / 8) * 16 + x / 8;
  const std::uint8_t high = tiles[static_cast<std::size_t>(tile * 16 + (y % 8) * 2)];
  const std::uint8_t low = tiles[static_cast<std::size_t>(tile * 16 + (y % 8) * 2 + 1)];
  const int bit = 7 - x % 8;
  return ((high >> bit) & 1) << 1 | ((low >> bit) & 1);
}

// Pixels that differ between two pictures of the same size.
int Differences(const ByteVector& a, const ByteVector& b) {
  int n = 0;
  for (int t = 0; t < static_cast<int>(a.size() / 16); ++t)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int px = (t % 16) * 8 + x, py = (t / 16) * 8 + y;
        n += PixelOf(a, px, py) != PixelOf(b, px, py);
      }
  return n;
}

TEST(PictureEditorTest, EachToolChangesWhatItShouldAndNothingElse) {
  // 20 tiles, 16 a row: the second row has 4 tiles and 12 empty cells.
  const ByteVector start = Bands(20, 0);
  const struct {
    const char* what;
    void (*act)(PictureEditor&);
    int changedPixels;  // -1: some
  } cases[] = {
      {"a pencil dot", [](PictureEditor& e) { e.BeginStroke(); e.Paint(3, 3, (e.At(3, 3) + 1) % 4); e.EndStroke(); }, 1},
      {"a dot in an empty cell", [](PictureEditor& e) { e.BeginStroke(); e.Paint(100, 12, 3); e.EndStroke(); }, 0},
      {"a line across two tiles",
       [](PictureEditor& e) { e.Clear(0); e.BeginStroke(); e.Line(0, 0, 15, 0, 3); e.EndStroke(); }, -1},
      {"a fill within a tile stops at its border",
       [](PictureEditor& e) { e.Clear(0); e.Fill(0, 0, 2, FillScope::kTile); }, -1},
      {"a fill of the shade already there", [](PictureEditor& e) { e.Fill(0, 0, e.At(0, 0), FillScope::kPicture); }, 0},
      {"a flip twice", [](PictureEditor& e) { e.Select({1, 0, 3, 2}); e.FlipHorizontal(); e.FlipHorizontal(); }, 0},
      {"a vertical flip twice", [](PictureEditor& e) { e.FlipVertical(); e.FlipVertical(); }, 0},
  };
  for (const auto& c : cases) {
    PictureEditor editor;
    editor.Load(start);
    c.act(editor);
    const int changed = Differences(start, editor.Tiles());
    if (c.changedPixels >= 0) EXPECT_EQ(changed, c.changedPixels) << c.what;
    else EXPECT_GT(changed, 0) << c.what;
    EXPECT_EQ(editor.Tiles().size(), start.size()) << c.what;
  }

  PictureEditor editor;
  editor.Load(start);
  EXPECT_EQ(editor.Width(), 128);
  EXPECT_EQ(editor.Height(), 16);
  EXPECT_FALSE(editor.InPicture(32, 8));  // tile 20 does not exist
  EXPECT_EQ(editor.Pick(32, 8), std::nullopt);
  // A fill within a tile against one across the picture.
  editor.Clear(0);
  editor.Fill(0, 0, 2, FillScope::kTile);
  EXPECT_EQ(editor.At(7, 7), 2);
  EXPECT_EQ(editor.At(8, 0), 0);
  editor.Fill(8, 0, 1, FillScope::kPicture);
  EXPECT_EQ(editor.At(127, 0), 1);
  EXPECT_EQ(editor.At(31, 15), 1);
  EXPECT_EQ(editor.At(7, 7), 2);  // another shade stops it
  EXPECT_EQ(editor.Pick(3, 3), 2);
  // Copy a tile, paste it elsewhere: the same pixels, and it is selected.
  editor.Select({0, 0, 1, 1});
  editor.Copy();
  ASSERT_TRUE(editor.Paste(3, 1));
  EXPECT_EQ(editor.Selection(), (TileRect{3, 1, 1, 1}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(editor.At(24 + x, 8 + y), editor.At(x, y));
  // A paste whose first tile lies outside the picture does nothing.
  EXPECT_FALSE(editor.Paste(16, 0));
  // A horizontal flip of a selection mirrors it as a whole.
  editor.Load(start);
  editor.Select({0, 0, 2, 1});
  const int left = editor.At(0, 5), right = editor.At(15, 5);
  editor.FlipHorizontal();
  EXPECT_EQ(editor.At(15, 5), left);
  EXPECT_EQ(editor.At(0, 5), right);
}

// In every arrangement the editor shows each tile where the picture puts it
// and gives the tiles back in their own order.
TEST(PictureEditorTest, EveryArrangementGivesTheTilesBack) {
  for (const TileOrder order : {TileOrder::kRows, TileOrder::kSprites8x16, TileOrder::kColumns})
    for (const int columns : {1, 2, 5, 16, 32})
      for (const int tiles : {1, 7, 32, 33}) {
        const ByteVector start = Noise(static_cast<std::size_t>(tiles) * 16, static_cast<std::uint32_t>(tiles + columns));
        PictureEditor editor;
        editor.Load(start, {columns, order});
        const std::string what = std::string(TileOrderName(order)) + " " + std::to_string(columns) + " " +
                                 std::to_string(tiles);
        EXPECT_EQ(editor.Tiles(), start) << what;
        const GridSize size = ArrangedSize(tiles, {columns, order});
        EXPECT_EQ(editor.Columns(), size.cols) << what;
        // The tile under each tile's cell is that tile, and its pixels are its own.
        for (int t = 0; t < tiles; ++t) {
          const TileCell cell = CellOfTile(t, size.cols, size.rows, order);
          EXPECT_EQ(editor.TileAt(cell.col * 8 + 3, cell.row * 8 + 5), t) << what;
          const std::uint8_t high = start[static_cast<std::size_t>(t * 16 + 5 * 2)];
          const std::uint8_t low = start[static_cast<std::size_t>(t * 16 + 5 * 2 + 1)];
          EXPECT_EQ(editor.At(cell.col * 8 + 3, cell.row * 8 + 5), ((high >> 4) & 1) << 1 | ((low >> 4) & 1)) << what;
        }
        // A dot in the last tile lands in that tile's bytes.
        const TileCell last = CellOfTile(tiles - 1, size.cols, size.rows, order);
        editor.BeginStroke();
        editor.Paint(last.col * 8, last.row * 8, (editor.At(last.col * 8, last.row * 8) + 1) % 4);
        editor.EndStroke();
        const ByteVector after = editor.Tiles();
        EXPECT_TRUE(std::equal(start.begin(), start.end() - 16, after.begin())) << what;
        EXPECT_NE(after, start) << what;
      }
  // The session's arrangement lays out the pictures it saves; tiles a row
  // stay within 1..32.
  Session s;
  s.SetArrangement({40, TileOrder::kSprites8x16});
  EXPECT_EQ(s.arrangement().columns, 32);
  s.SetArrangement({0, TileOrder::kColumns});
  EXPECT_EQ(s.arrangement().columns, 1);
}

TEST(PictureEditorTest, UndoTakesBackWholeStepsWithoutASmallLimit) {
  PictureEditor editor;
  const ByteVector start = Bands(256, 1);
  editor.Load(start);
  EXPECT_FALSE(editor.CanUndo());
  // One stroke of many pixels is one step.
  editor.BeginStroke();
  editor.Line(0, 0, 127, 127, 3);
  editor.EndStroke();
  const ByteVector stroked = editor.Tiles();
  EXPECT_TRUE(editor.Changed());
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(editor.Tiles(), start);
  EXPECT_FALSE(editor.Changed());
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(editor.Tiles(), stroked);
  // A new step drops what could be redone.
  editor.Undo();
  editor.Fill(0, 0, (editor.At(0, 0) + 1) % 4, FillScope::kPicture);
  EXPECT_FALSE(editor.CanRedo());
  // Thousands of steps, every one undone back to the start.
  editor.Load(start);
  std::vector<ByteVector> states{editor.Tiles()};
  for (int i = 0; i < 3000; ++i) {
    editor.BeginStroke();
    const int x = i % 128, y = (i / 128) % 128;
    editor.Paint(x, y, (editor.At(x, y) + 1) % 4);
    editor.EndStroke();
    if (i % 500 == 0) states.push_back(editor.Tiles());
  }
  int undone = 0;
  while (editor.Undo()) ++undone;
  EXPECT_EQ(undone, 3000);
  EXPECT_EQ(editor.Tiles(), start);
  // A stroke that changed nothing leaves no step.
  editor.BeginStroke();
  editor.Paint(0, 0, editor.At(0, 0));
  editor.EndStroke();
  EXPECT_FALSE(editor.CanUndo());
}

TEST(TileCostsTest, CostsAddUpToTheStreamAndFollowTheDetail) {
  for (Mode mode : kAllModes) {
    // Half the tiles blank, half noise.
    ByteVector tiles(64 * 16, 0);
    const ByteVector noise = Noise(32 * 16, 7);
    std::copy(noise.begin(), noise.end(), tiles.begin() + 32 * 16);
    const ByteVector stream = Encode(tiles, mode).stream;
    const std::vector<float> costs = TileCosts(stream, mode, 64);
    ASSERT_EQ(costs.size(), 64u);
    const double sum = std::accumulate(costs.begin(), costs.end(), 0.0);
    EXPECT_NEAR(sum, static_cast<double>(stream.size()), 1.0) << ModeNumber(mode);
    EXPECT_LT(costs[10], costs[40]) << ModeNumber(mode);
    // A stream cut short is read as far as it goes, never past it.
    const ByteVector cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2));
    EXPECT_EQ(TileCosts(cut, mode, 64).size(), 64u);
    EXPECT_TRUE(TileCosts({}, mode, 64).size() == 64u);
  }
}

TEST(BudgetTest, SaysWhatIsFreeOrOverAndKeepsThePaddingApart) {
  const ByteVector tiles = Bands(256, 2);
  const auto size = static_cast<std::int32_t>(Encode(tiles, Mode::kLongLZ).stream.size());
  Budget fits = MeasureBudget(tiles, Mode::kLongLZ, size + 1500, 0, false);
  EXPECT_TRUE(fits.Fits());
  EXPECT_EQ(BudgetText(fits), GroupedNumber(size) + " из " + GroupedNumber(size + 1500) + " байт, свободно 1\u00A0500");
  Budget over = MeasureBudget(tiles, Mode::kLongLZ, size - 72, 100, false);
  EXPECT_FALSE(over.Fits());
  EXPECT_NE(BudgetText(over).find("сверх места 72"), std::string::npos);
  EXPECT_EQ(RoomText(over), "За потоком 100 байт заполнителя до следующих данных");
  over.useRoom = true;
  EXPECT_TRUE(over.Fits());
  EXPECT_EQ(over.Free(), 28);
  EXPECT_EQ(GroupedNumber(1234567), "1\u00A0234\u00A0567");
  // What the compressor refuses is said, not counted.
  EXPECT_FALSE(MeasureBudget({}, Mode::kShortLZ, 10, 0, false).Fits());
}

// A 64 KiB ROM: a mode 3 picture at h002000 followed by 0xFF padding to the
// bank's end, a mode 1 picture at h005000, random bytes elsewhere. The
// pictures are noise, so that an edit that clears a tile saves bytes.
struct EditRom {
  ByteVector bytes = Noise(0x10000, 11);
  static constexpr std::int32_t kFirst = 0x2000, kSecond = 0x5000;
  static ByteVector First() {
    ByteVector tiles = Bands(32, 3);
    const ByteVector rest = Noise(32 * 16, 3);
    tiles.insert(tiles.end(), rest.begin(), rest.end());
    return tiles;
  }
  static ByteVector Second() { return Noise(48 * 16, 4); }
  EditRom() {
    const ByteVector a = Encode(First(), Mode::kMaskGroups).stream;
    std::copy(a.begin(), a.end(), bytes.begin() + kFirst);
    std::fill(bytes.begin() + kFirst + static_cast<std::ptrdiff_t>(a.size()), bytes.begin() + 0x4000, 0xFF);
    const ByteVector b = Encode(Second(), Mode::kShortLZ).stream;
    std::copy(b.begin(), b.end(), bytes.begin() + kSecond);
  }
};

std::unique_ptr<Session> OpenedOn(const ByteVector& bytes) {
  auto s = std::make_unique<Session>();
  EXPECT_TRUE(s->OpenBytes("game.gbc", bytes).ok());
  EXPECT_TRUE(s->Pass().ok());
  return s;
}

// An edit of the picture at `address`: its tiles with tile 32 + `seed` (one
// of noise) cleared.
Edit Edited(Session& s, Mode mode, std::int32_t address, std::int32_t tiles, int seed) {
  const Session::EditTarget target = s.TargetAt(mode, address, tiles);
  EXPECT_TRUE(target.status.ok());
  PictureEditor editor;
  editor.Load(target.tiles);
  editor.Select({(32 + seed) % 16, (32 + seed) / 16, 1, 1});
  editor.Clear(0);
  Edit edit;
  edit.mode = mode;
  edit.address = address;
  edit.oldTiles = tiles;
  edit.tiles = editor.Tiles();
  return edit;
}

TEST(SessionEditsTest, EditsGoIntoTheEditedRomAndOnePatchGivesItFromTheBase) {
  const EditRom rom;
  auto s = OpenedOn(rom.bytes);
  // The mode 3 picture: its old data, and the padding after it offered.
  const Session::EditTarget first = s->TargetAt(Mode::kMaskGroups, EditRom::kFirst, 64);
  EXPECT_EQ(first.tiles, EditRom::First());
  EXPECT_EQ(first.slot, static_cast<std::int32_t>(Encode(EditRom::First(), Mode::kMaskGroups).stream.size()));
  EXPECT_EQ(first.room, 0x4000 - (first.oldEnd + 1));
  EXPECT_GT(first.found, 0);

  Session::EditTry a = s->TryEdit(Edited(*s, Mode::kMaskGroups, EditRom::kFirst, 64, 1));
  ASSERT_TRUE(a.ok()) << s->EditMessage(a);
  s->CommitEdit(std::move(a));
  Session::EditTry b = s->TryEdit(Edited(*s, Mode::kShortLZ, EditRom::kSecond, 48, 2));
  ASSERT_TRUE(b.ok()) << s->EditMessage(b);
  s->CommitEdit(std::move(b));
  ASSERT_EQ(s->Edits().size(), 2u);
  EXPECT_TRUE(s->UnsavedEdits());
  EXPECT_EQ(s->BaseBytes(), rom.bytes);

  // Passes read the edited ROM.
  s->SetMode(Mode::kShortLZ);
  s->SetAddress(EditRom::kSecond);
  ASSERT_TRUE(s->Pass().ok());
  const ByteVector& wanted = s->Edits()[1].tiles;
  EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), s->Output()));

  // Editing the same picture again replaces its edit, over the base's slot.
  Session::EditTry again = s->TryEdit(Edited(*s, Mode::kShortLZ, EditRom::kSecond, 48, 5));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.index, 1);
  EXPECT_EQ(again.result().oldSize, s->EditResults()[1].oldSize);
  s->CommitEdit(std::move(again));
  EXPECT_EQ(s->Edits().size(), 2u);

  // One patch of each format turns the base into the edited ROM.
  for (PatchFormat format : {PatchFormat::kBps, PatchFormat::kIps}) {
    const Session::EditsPatchResult patch = s->EditsPatch(format);
    ASSERT_TRUE(patch.ok()) << patch.error;
    const ApplyResult applied = ApplyPatch(rom.bytes, patch.patch);
    ASSERT_TRUE(applied.ok());
    EXPECT_EQ(applied.target, s->EditedBytes());
  }
  // The project builds the same ROM from the base.
  const ProjectRead project = ReadProject(s->EditsProject());
  ASSERT_TRUE(project.project) << project.error;
  EXPECT_EQ(CheckProjectBase(*project.project, rom.bytes), "");
  std::vector<Edit> edits;
  for (const ProjectEdit& e : project.project->edits) edits.push_back(e.edit);
  EXPECT_EQ(BuildEdits(rom.bytes, edits).rom, s->EditedBytes());

  // Reverting one edit gives back its bytes; reverting both the clean ROM.
  ASSERT_TRUE(s->RevertEdit(0));
  EXPECT_EQ(s->Edits().size(), 1u);
  EXPECT_TRUE(std::equal(rom.bytes.begin() + EditRom::kFirst, rom.bytes.begin() + 0x4000,
                         s->EditedBytes().begin() + EditRom::kFirst));
  ASSERT_TRUE(s->RevertEdit(0));
  EXPECT_FALSE(s->RevertEdit(0));
  EXPECT_EQ(s->EditedBytes(), rom.bytes);
  ASSERT_TRUE(s->Pass().ok());
  const ByteVector second = EditRom::Second();
  EXPECT_TRUE(std::equal(second.begin(), second.end(), s->Output()));

  // Opening a ROM drops the edits.
  s->CommitEdit(s->TryEdit(Edited(*s, Mode::kShortLZ, EditRom::kSecond, 48, 2)));
  ASSERT_TRUE(s->OpenBytes("other.gbc", rom.bytes).ok());
  EXPECT_TRUE(s->Edits().empty());
  EXPECT_FALSE(s->UnsavedEdits());
}

TEST(SessionEditsTest, WhatDoesNotFitOrOverlapsIsRefusedAndNothingChanges) {
  const EditRom rom;
  auto s = OpenedOn(rom.bytes);
  // Noise in place of the bands: far larger than the old data.
  Edit noisy;
  noisy.mode = Mode::kMaskGroups;
  noisy.address = EditRom::kFirst;
  noisy.oldTiles = 64;
  noisy.tiles = Noise(64 * 16, 5);
  const Session::EditTry tooLarge = s->TryEdit(noisy);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(s->EditMessage(tooLarge).rfind("Новый поток (", 0), 0u) << s->EditMessage(tooLarge);
  // The padding after it, once agreed, makes room; more than there is is refused.
  const Session::EditTarget target = s->TargetAt(Mode::kMaskGroups, EditRom::kFirst, 64);
  noisy.room = target.room;
  ASSERT_TRUE(s->TryEdit(noisy).ok()) << s->EditMessage(s->TryEdit(noisy));
  noisy.room = target.room + 1;
  EXPECT_FALSE(s->TryEdit(noisy).ok());

  // An edit whose old data shares bytes with another's.
  s->CommitEdit(s->TryEdit(Edited(*s, Mode::kShortLZ, EditRom::kSecond, 48, 2)));
  Edit inside = Edited(*s, Mode::kShortLZ, EditRom::kSecond + 4, 40, 1);
  const Session::EditTry overlap = s->TryEdit(inside);
  ASSERT_FALSE(overlap.ok());
  EXPECT_NE(s->EditMessage(overlap).find("ложится на те же байты, что и правка 1"), std::string::npos);
  EXPECT_EQ(s->Edits().size(), 1u);
  const ByteVector before = s->EditedBytes();
  s->CommitEdit(overlap);  // a failed try is not kept
  EXPECT_EQ(s->EditedBytes(), before);
}

TEST(PaddingRoomTest, OnlyARunOfOneValueUpToTheNextDataCounts) {
  ByteVector bytes = Noise(0x8000, 1);
  std::fill(bytes.begin() + 0x3F00, bytes.begin() + 0x4000, 0x00);
  std::fill(bytes.begin() + 0x5000, bytes.begin() + 0x5100, 0xFF);
  auto rom = std::make_unique<Rom>();
  rom->Assign(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(PaddingRoom(*rom, 0x3EFF), 0x100);              // to the bank's end
  EXPECT_EQ(PaddingRoom(*rom, 0x3F7F), 0x80);
  EXPECT_EQ(PaddingRoom(*rom, 0x4FFF), 0);                  // a run that stops short
  EXPECT_EQ(PaddingRoom(*rom, 0x4FFF, 0x5100), 0x100);      // up to the next stream
  EXPECT_EQ(PaddingRoom(*rom, 0x4FFF, 0x5080), 0x80);
  EXPECT_EQ(PaddingRoom(*rom, 0x7FFF), 0);                  // the ROM's end
  EXPECT_TRUE(IsRun(*rom, 0x3F00, 0x100));
  EXPECT_FALSE(IsRun(*rom, 0x3F00, 0x101));
  EXPECT_FALSE(IsRun(*rom, 0x7FFF, 2));
}

TEST(ProjectTest, BadFilesAreRefusedWithTheReason) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "не JSON (строка 1, столбец 1)"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"},\n \"edits\": [,]}", "не JSON (строка 2"},
      {"{\"edits\": []}", "нет базового рома"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"xyz\"}, \"edits\": []}", "нет базового рома"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}}", "нет списка правок"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [{\"address\": \"q\", \"mode\": 1, \"old_tiles\": 1, "
       "\"tiles\": \"a\"}]}",
       "правка 1: адрес не понят"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [{\"address\": \"h10\", \"mode\": 4, \"old_tiles\": 1, "
       "\"tiles\": \"a\"}]}",
       "режим должен быть 1, 2 или 3"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [{\"address\": 16, \"mode\": 3, \"old_tiles\": 1001, "
       "\"tiles\": \"a\"}]}",
       "от 1 до 1000"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [{\"address\": \"0x10\", \"mode\": 1, \"old_tiles\": 1, "
       "\"tiles\": \"a\", \"picture\": \"b.png\"}]}",
       "ровно одно из"},
      {"{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [{\"address\": \"0x10\", \"mode\": 1, \"old_tiles\": 1, "
       "\"tiles_base64\": \"abc\"}]}",
       "не base64"},
  };
  for (const auto& c : cases) {
    const ProjectRead read = ReadProject(c.text);
    EXPECT_FALSE(read.project) << c.text;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << c.text << "\n" << read.error;
  }
  // Numbers as JSON writes them, and nothing else.
  const struct {
    const char* text;
    std::optional<double> value;
  } numbers[] = {{"0", 0}, {"-0", 0}, {"262144", 262144}, {"1e3", 1000}, {"1.5E+1", 15}, {"25e-1", 2.5},
                 {"01", std::nullopt}, {"+1", std::nullopt}, {".5", std::nullopt}, {"1.", std::nullopt},
                 {"1e", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt}, {"NaN", std::nullopt}};
  for (const auto& n : numbers) {
    const json::ParseResult parsed = json::Parse(n.text);
    ASSERT_EQ(parsed.value.has_value(), n.value.has_value()) << n.text;
    if (n.value) {
      EXPECT_EQ(*parsed.value->number(), *n.value) << n.text;
    }
  }
  // More edits than any translation has.
  std::string many = "{\"base\": {\"size\": 10, \"crc32\": \"1\"}, \"edits\": [";
  for (std::size_t i = 0; i <= kMostProjectEdits; ++i) many += i ? ", {}" : "{}";
  EXPECT_NE(ReadProject(many + "]}").error.find("правок, а больше 4096 не берётся"), std::string::npos);
  // Nesting past the limit is refused, not followed down the stack.
  EXPECT_FALSE(json::Parse(std::string(100000, '[') + std::string(100000, ']')).value);
  EXPECT_TRUE(json::Parse(std::string(60, '[') + std::string(60, ']')).value);
  // Unknown members are ignored; every address form is taken.
  const ProjectRead fine = ReadProject(
      "{\"base\": {\"size\": 10, \"crc32\": \"ABCDEF01\"}, \"notes\": [1, {\"a\": null}], \"edits\": ["
      "{\"address\": \"h00002B\", \"mode\": 2, \"old_tiles\": 4, \"tiles\": \"t.bin\", \"colour\": \"\\u00e9\\ud83d\\ude00\"}]}");
  ASSERT_TRUE(fine.project) << fine.error;
  EXPECT_EQ(fine.project->baseCrc, 0xABCDEF01u);
  EXPECT_EQ(fine.project->edits[0].edit.address, 0x2B);
  EXPECT_EQ(fine.project->edits[0].source, ProjectEdit::Source::kTiles);
  // A base ROM that differs in size or content.
  EXPECT_NE(CheckProjectBase(*fine.project, ByteVector(10, 0)).find("сделан для другого рома"), std::string::npos);
  // Base64 both ways, every remainder.
  for (std::size_t n = 0; n < 7; ++n) {
    const ByteVector bytes = Noise(n, static_cast<std::uint32_t>(n));
    EXPECT_EQ(FromBase64(Base64(bytes)), bytes);
  }
  EXPECT_EQ(Base64({'M', 'a'}), "TWE=");
  EXPECT_FALSE(FromBase64("TW=E"));
}

}  // namespace
}  // namespace unpacking
