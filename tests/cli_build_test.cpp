// unpacking-cli build: a translation project applied to its clean ROM gives
// the ROM the session made, byte for byte, or says why not and writes
// nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>

#include "core/budget.h"
#include "core/picture_editor.h"
#include "core/project.h"
#include "core/session.h"
#include "tests/cli_run.h"
#include "tests/test_support.h"

namespace unpacking {
namespace {

using testing::TempDir;

constexpr std::int32_t kTitle = 0x000000;     // mode 1
constexpr std::int32_t kAlphabet = 0x020000;  // mode 3

// The file is read again on each call, so a caller may alter its own copy.
ByteVector DemoBytes() {
  const std::string demo = testing::ReadFile(UNPACKING_DEMO_ROM);
  return {demo.begin(), demo.end()};
}

// The tiles as decode --png draws them: 16 a row, `scale` pixels a tile
// pixel, the four greys.
QImage PictureOf(const ByteVector& tiles, int scale) {
  // Indexed by the editor's pixel value: 0 is drawn black, 3 white.
  static constexpr int kGrey[4] = {0, 128, 192, 255};
  PictureEditor editor;
  editor.Load(tiles);
  // 256 tiles make 16 rows of 16, so scale 2 gives a picture of 256 by 256 pixels.
  QImage image(editor.Width() * scale, editor.Height() * scale, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // The integer division repeats each tile pixel: at scale 2, x = 6 and x = 7 both read column
      // 3.
      const int g = kGrey[editor.At(x / scale, y / scale)];
      image.setPixel(x, y, qRgb(g, g, g));
    }
  return image;
}

// The demo's alphabet with two letters cleared, and its title with one
// pixel changed where the stream stays within its bytes.
struct DemoEdits {
  std::unique_ptr<Session> session = std::make_unique<Session>();
  ByteVector alphabet, title;
  // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed step here is reported
  // and the later ones still run.
  DemoEdits() {
    EXPECT_TRUE(session->OpenBytes("demo.gbc", DemoBytes()).ok());
    EXPECT_TRUE(session->Pass().ok());
    PictureEditor editor;
    editor.Load(session->TargetAt(Mode::kMaskGroups, kAlphabet, 256).tiles);
    for (int letter : {33, 34}) {
      // The selection is in tiles, not pixels: letter 33 is column 1, row 2, and letter 34 is the
      // tile to its right.
      editor.Select({letter % 16, letter / 16, 1, 1});
      // The fill is the value of the picture's top-left pixel, which neither cleared tile covers.
      editor.Clear(editor.At(0, 0));
    }
    alphabet = editor.Tiles();
    const Session::EditTarget target = session->TargetAt(Mode::kShortLZ, kTitle, 256);
    editor.Load(target.tiles);
    // Tries one pixel at a time, row by row, and both loops stop at the first change that fits.
    for (int y = 0; y < editor.Height() && title.empty(); ++y)
      for (int x = 0; x < editor.Width() && title.empty(); ++x) {
        // The stroke makes the one painted pixel a single undo step, so each try starts from the
        // unchanged title.
        editor.BeginStroke();
        // Adding 1 modulo 4 always gives a different value; 3 wraps round to 0.
        editor.Paint(x, y, (editor.At(x, y) + 1) % 4);
        editor.EndStroke();
        // The tiles have to be copied before the undo below takes the pixel back.
        if (MeasureBudget(editor.Tiles(), Mode::kShortLZ, target.slot, 0, false).Fits()) title = editor.Tiles();
        editor.Undo();
      }
    EXPECT_FALSE(title.empty());
    // Both edits go into one session, so its ROM and its project hold the two together.
    for (auto [mode, address, tiles] : {std::tuple{Mode::kMaskGroups, kAlphabet, &alphabet},
                                        std::tuple{Mode::kShortLZ, kTitle, &title}}) {
      Edit edit;
      edit.mode = mode, edit.address = address, edit.oldTiles = 256, edit.tiles = *tiles;
      Session::EditTry tried = session->TryEdit(edit);
      EXPECT_TRUE(tried.ok()) << session->EditMessage(tried);
      // The commit takes the try by move, so its result and message are read before this.
      session->CommitEdit(std::move(tried));
    }
  }
};

class CliBuildTest : public ::testing::Test {
 protected:
  TempDir dir;
  QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }
  // The head of a project file up to its "edits" key, for a test to append its own edits array and
  // the closing brace. It comes from a project with no edits, so the description of the base is
  // the one the program itself writes.
  std::string Base() const {
    const ByteVector base = DemoBytes();
    const std::string project = WriteProject(base, {});
    return project.substr(0, project.find("\"edits\""));
  }
};

TEST_F(CliBuildTest, TheProjectGivesTheSessionsRomAndOnePatchAgainstTheCleanRom) {
  const DemoEdits edits;
  const ByteVector edited = edits.session->EditedBytes();
  // If the edits changed nothing, a build that ignored them would pass the comparisons below.
  ASSERT_NE(edited, DemoBytes());

  // The project as the window and the page save it: every edit inline.
  testing::WriteFile(dir.File("inline.json"), edits.session->EditsProject());
  // Nothing but the .bps ending tells the command which patch format is wanted.
  CliRun run = Cli({"build", Path("inline.json"), UNPACKING_DEMO_ROM, "--output", Path("new.gbc"), "--patch",
                    Path("new.bps")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("правка 1: старые данные"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("патч BPS"), std::string::npos) << run.out;
  const std::string built = testing::ReadFile(dir.File("new.gbc"));
  EXPECT_EQ(ByteVector(built.begin(), built.end()), edited);
  // The patch is applied to the clean ROM, so it has to carry every change by itself.
  ASSERT_EQ(Cli({"patch", UNPACKING_DEMO_ROM, Path("new.bps"), "--output", Path("patched.gbc")}).status, 0);
  EXPECT_EQ(testing::ReadFile(dir.File("patched.gbc")), built);

  // The same edits as a picture and a tile file beside the project, as a
  // translation keeps them in version control.
  std::filesystem::create_directory(dir.File("art"));
  // Two picture pixels to a tile pixel; the project entry below states no scale.
  ASSERT_TRUE(PictureOf(edits.alphabet, 2).save(Path("art/alphabet.png")));
  testing::WriteFile(dir.File("art/title.bin"), edits.title);
  // The entries name their files without "art/", so the names must be resolved from the project's
  // own folder. The two addresses also cover both spellings, an "h" string and a plain number.
  testing::WriteFile(dir.File("art/project.json"),
                     Base() + "\"edits\": [\n"
                              "  {\"address\": \"h020000\", \"mode\": 3, \"old_tiles\": 256, \"picture\": \"alphabet.png\"},\n"
                              "  {\"address\": 0, \"mode\": 1, \"old_tiles\": 256, \"tiles\": \"title.bin\", \"note\": \"x\"}]}\n");
  run = Cli({"build", Path("art/project.json"), UNPACKING_DEMO_ROM, "--output", Path("files.gbc")});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared with the ROM from the inline project, so both forms of the edits must give the same
  // bytes.
  EXPECT_EQ(testing::ReadFile(dir.File("files.gbc")), built);
  // Decoded, the new ROM shows the edited pixels.
  run = Cli({"decode", Path("files.gbc"), "--mode", "3", "--address", "h020000", "--tiles", "256", "--output",
             Path("alphabet.bin")});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string decoded = testing::ReadFile(dir.File("alphabet.bin"));
  // Keeps the range taken from the decoded bytes below within the string.
  ASSERT_GE(decoded.size(), edits.alphabet.size());
  EXPECT_EQ(ByteVector(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(edits.alphabet.size())),
            edits.alphabet);
}

TEST_F(CliBuildTest, BadProjectsAreRefusedAndNothingIsWritten) {
  const DemoEdits edits;
  // A ROM that is not the project's base.
  ByteVector other = DemoBytes();
  // One flipped bit leaves the size as it was, so only the contents can tell this ROM from the
  // base.
  other[0x3000] ^= 1;
  testing::WriteFile(dir.File("other.gbc"), other);
  testing::WriteFile(dir.File("good.json"), edits.session->EditsProject());
  // Pictures: whole tiles but more than the old picture's (300 tiles make
  // 19 full rows), not whole tiles,
  // five colours.
  ASSERT_TRUE(PictureOf(ByteVector(300 * 16, 0), 2).save(Path("large.png")));
  // 100 is not a multiple of 8, the side of a tile.
  ASSERT_TRUE(QImage(100, 100, QImage::Format_RGB32).save(Path("ragged.png")));
  QImage five = PictureOf(edits.alphabet, 2);
  five.setPixel(5, 5, qRgb(10, 200, 30));
  ASSERT_TRUE(five.save(Path("five.png")));
  // 4096 bytes are 256 tiles, as many as the old picture has, so the count is in order and the
  // refusal must come from how badly noise packs.
  testing::WriteFile(dir.File("noise.bin"), testing::RandomBytes(256 * 16, 9));
  const auto project = [&](const std::string& editsText) { return Base() + "\"edits\": [" + editsText + "]}"; };
  // Ends with a comma, so that a case only adds the key holding its new tiles.
  const std::string alphabetAt = "\"address\": \"h020000\", \"mode\": 3, \"old_tiles\": 256, ";
  // A null rom stands for the demo, and says is a fragment that standard error must contain. The
  // 304 expected below is 19 rows of 16 tiles, with the blank ones that fill the last row. In the
  // overlap case h020010 lies 16 bytes after the start of the first edit.
  const struct {
    const char* what;
    std::string project;
    const char* rom;
    const char* says;
  } cases[] = {
      {"another base ROM", edits.session->EditsProject(), "other.gbc", "Проект сделан для другого рома"},
      {"more tiles than the old picture", project("{" + alphabetAt + "\"picture\": \"large.png\"}"), nullptr,
       "Правка 1 (h020000, режим 3): Тайлов в новой картинке: 304"},
      {"no grid of whole tiles", project("{" + alphabetAt + "\"picture\": \"ragged.png\"}"), nullptr,
       "Проект, правка 1:"},
      {"a fifth colour", project("{" + alphabetAt + "\"picture\": \"five.png\"}"), nullptr, "Проект, правка 1:"},
      {"a missing picture", project("{" + alphabetAt + "\"picture\": \"gone.png\"}"), nullptr, "File not found."},
      {"an edit that does not fit", project("{" + alphabetAt + "\"tiles\": \"noise.bin\"}"), nullptr,
       "не помещается на место старого"},
      {"two edits on the same bytes",
       project("{" + alphabetAt + "\"tiles_base64\": \"" + Base64(edits.alphabet) + "\"}, {\"address\": \"h020010\", " +
               "\"mode\": 3, \"old_tiles\": 4, \"tiles_base64\": \"" + Base64(ByteVector(64, 0)) + "\"}"),
       nullptr, "Правка 2 (h020010, режим 3) ложится на те же байты, что и правка 1"},
      {"not JSON", "{\"base\": ", nullptr, "Файл проекта — не JSON"},
  };
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("project.json"), c.project);
    const QString rom = c.rom ? Path(c.rom) : QString(UNPACKING_DEMO_ROM);
    // Both outputs are asked for, so a refusal has to leave out the patch as well as the ROM.
    const CliRun run = Cli({"build", Path("project.json"), rom, "--output", Path("new.gbc"), "--patch", Path("new.ips")});
    // A refused project or ROM ends with 1; the wrong usage further down ends with 2.
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << "\n" << run.err;
    // The folder is shared by all the cases, so a file left by one would fail the later ones too.
    EXPECT_FALSE(testing::FileExists(dir.File("new.gbc"))) << c.what;
    EXPECT_FALSE(testing::FileExists(dir.File("new.ips"))) << c.what;
  }
  // Wrong usage: no output, the ROM as the output, an unknown patch format.
  EXPECT_EQ(Cli({"build", Path("good.json"), UNPACKING_DEMO_ROM}).status, 2);
  // This ROM is not the project's base, which alone would end with 1, so the 2 shows that the
  // clash of names is found first.
  EXPECT_EQ(Cli({"build", Path("good.json"), Path("other.gbc"), "--output", Path("other.gbc")}).status, 2);
  EXPECT_EQ(Cli({"build", Path("good.json"), UNPACKING_DEMO_ROM, "--patch", Path("x.xdelta")}).status, 2);
  // The project file is an input too and may not be the output either.
  EXPECT_EQ(Cli({"build", Path("good.json"), UNPACKING_DEMO_ROM, "--output", Path("good.json")}).status, 2);
}

}  // namespace
}  // namespace unpacking
