// Marking tiles through the view's menu, and saving them.
#include <QMenu>
#include <filesystem>

#include "engine/decode.h"
#include "core/label.h"
#include "tests/window_fixture.h"

namespace unpacking {
namespace {

// Drives the tile menu with synthetic right-clicks on a window that already has a 0x8000-byte ROM
// open. A mark is always the recorded tile of a click plus N1, and a save is N2 with the dialog's
// answer set beforehand, so tests mark first and then save.
class SelectionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(MakeRom(0x8000));
  }
  void TearDown() override {
    // RightClick leaves the menu open, so a test that ends on one would otherwise enter the base
    // teardown with the popup still showing.
    Control<QMenu>("PopupMenu1")->hide();
    WindowTest::TearDown();
  }

  // A right-click released at `pos` of the view; the menu stays open.
  void RightClick(QPoint pos, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF global = Control<TileView>("Image1")->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::RightButton, Qt::RightButton,
                      modifiers);
    // The buttons argument is the state after the event, so a release of the only button held
    // reports none.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::RightButton, Qt::NoButton,
                        modifiers);
    // sendEvent delivers before it returns, so the menu and the recorded tile can be checked
    // straight after RightClick.
    QApplication::sendEvent(Control<TileView>("Image1"), &press);
    QApplication::sendEvent(Control<TileView>("Image1"), &release);
  }
  // Picks `item` the way a user does: a right-click opens the menu, which
  // enables its items, then the item is chosen.
  void Choose(QAction* item) {
    // This click records a menu tile too, the one at the view's top left, so Choose suits only
    // items that ignore the position. Mark makes its own click for that reason.
    RightClick({5, 5});
    Control<QMenu>("PopupMenu1")->hide();
    item->trigger();
  }
  void Mark(QPoint pos) {
    RightClick(pos);
    Control<QMenu>("PopupMenu1")->hide();
    Control<QAction>("N1")->trigger();
  }
  void Save(const QString& name) {
    // Set before the item is triggered, since the save asks for its name during the trigger.
    saveAnswer = name;
    Choose(Control<QAction>("N2"));
  }
  std::string Saved(const std::string& name) { return testing::ReadFile(dir.File(name)); }
  // Reads the output as it is now, not as it was when saved, so a comparison holds only if no
  // decode has changed these bytes in between.
  std::string OutBytes(std::size_t n) {
    return std::string(reinterpret_cast<const char*>(session().Output()), n);
  }
};

TEST_F(SelectionTest, ReleasePointGivesTheTile) {
  const struct {
    QPoint at;
    int col, row;
  } cases[] = {{{15, 15}, 0, 0}, {{0, 0}, 0, 0}, {{16, 0}, 1, 0}, {{255, 255}, 15, 15}};
  // A tile covers 16 pixels of the enlarged view, so 15 still falls in column 0, 16 in column 1,
  // and 255 / 16 = 15 gives the last tile, 15 * 16 + 15 = 255.
  for (const auto& c : cases) {
    RightClick(c.at);
    EXPECT_TRUE(Control<QMenu>("PopupMenu1")->isVisible());
    Control<QMenu>("PopupMenu1")->hide();  // dismissed: still recorded
    EXPECT_EQ(window->MenuTile(), c.row * 16 + c.col) << c.at.x() << "," << c.at.y();
  }
  // Modifier keys make no difference.
  RightClick({40, 20}, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(window->MenuTile(), 1 * 16 + 2);
}

TEST_F(SelectionTest, SaveIsGreyedUntilThereIsAMark) {
  RightClick({5, 5});
  EXPECT_TRUE(Control<QAction>("N1")->isEnabled());
  EXPECT_FALSE(Control<QAction>("N2")->isEnabled());
  Control<QMenu>("PopupMenu1")->hide();
  Control<QAction>("N1")->trigger();
  RightClick({5, 5});
  EXPECT_TRUE(Control<QAction>("N2")->isEnabled());
  Control<QMenu>("PopupMenu1")->hide();
}

TEST_F(SelectionTest, MarkDecodesAndShowsWhereTheDataEnds) {
  ASSERT_TRUE(session().SetAddress(0x40));
  const int passes = window->PassCount();
  Mark({20, 40});  // column 1, row 2
  // 20 / 16 = 1 and 40 / 16 = 2, so the tile is 2 * 16 + 1 = 33.
  EXPECT_EQ(session().MarkTile(), 33);
  EXPECT_EQ(window->PassCount(), passes + 1);
  ASSERT_GE(session().MarkEnd(), 0);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text().toStdString(), "h000040-" + AddressText(session().MarkEnd()));
  // Tile 0 in the marked palette, tile 33 in the end palette.
  const QImage& picture = Control<TileView>("Image1")->Picture();
  // The pixel's value depends on the decoded data, so all four colours of the palette are
  // accepted. The two palettes share no colour, so a match still tells them apart.
  const auto marked = [](QRgb p) {
    return p == 0xFFDFEFFF || p == 0xFFA0B0C0 || p == 0xFF607080 || p == 0xFF203040;
  };
  const auto end = [](QRgb p) {
    return p == 0xFFBFCFFF || p == 0xFF8090C0 || p == 0xFF405080 || p == 0xFF001040;
  };
  EXPECT_TRUE(marked(picture.pixel(0, 0)));
  EXPECT_TRUE(end(picture.pixel(16, 32)));
}

TEST_F(SelectionTest, ScrolledMarkAndItsSave) {
  Control<QScrollBar>("ScrollBar1")->setSliderPosition(5);
  Mark({3 * 16 + 4, 2 * 16 + 4});
  // One scroll step is a row of 16 tiles: 5 * 16 for the scroll, plus 2 * 16 + 3 for the click, is
  // 115.
  EXPECT_EQ(session().MarkTile(), 115);
  Save(QString::fromStdString(dir.File("tiles")));
  // The marked tile is included: tiles 0 to 115 are 116 * 16 = 1,856 bytes, counted from the start
  // of the output and not from the scroll position.
  EXPECT_EQ(Saved("tiles.gbc"), OutBytes(1856));
  EXPECT_EQ(session().MarkTile(), -1);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
  RightClick({5, 5});
  EXPECT_FALSE(Control<QAction>("N2")->isEnabled());
}

TEST_F(SelectionTest, FileNames) {
  // The ending is compared exactly, case included: anything but a final ".gbc" gets it appended,
  // and a name that is nothing else counts as having it.
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"tiles", "tiles.gbc"},
      {"tiles.gbc", "tiles.gbc"},
      {"tiles.GBC", "tiles.GBC.gbc"},
      {"tiles.Gbc", "tiles.Gbc.gbc"},
      {"tiles.bin", "tiles.bin.gbc"},
      {".gbc", ".gbc"},
  };
  for (const auto& c : cases) {
    // Two cases write the same tiles.gbc; without the removal the second would raise the replace
    // question, and the check after the loop would fail.
    std::filesystem::remove(dir.File(c.written));
    // A successful save clears the mark, so each round needs a new one. Tile 0 alone is 16 bytes.
    Mark({0, 0});
    Save(QString::fromStdString(dir.File(c.chosen)));
    EXPECT_EQ(Saved(c.written), OutBytes(16)) << c.chosen;
    EXPECT_EQ(Control<FileDialog>("SaveDialog1")->fileName(), QString::fromStdString(dir.File(c.chosen)))
        << "the dialog offers the name without the added ending";
  }
  EXPECT_TRUE(questions.empty());
}

TEST_F(SelectionTest, CancelKeepsEverything) {
  Mark({0, 0});
  const QString label = Control<FramedLabel>("StaticText1")->text();
  // No name stands for a dismissed dialog.
  saveAnswer = std::nullopt;
  Choose(Control<QAction>("N2"));
  EXPECT_EQ(saveDialogs, 1);
  EXPECT_EQ(session().MarkTile(), 0);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), label);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"rom.gbc"});
}

TEST_F(SelectionTest, ReplacingAFileIsAskedFirst) {
  testing::WriteFile(dir.File("old.gbc"), std::string("keep me"));
  Mark({0, 0});
  questionAnswer = false;
  Save(QString::fromStdString(dir.File("old")));  // becomes old.gbc
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QString::fromStdString(dir.File("old.gbc"))));
  EXPECT_EQ(Saved("old.gbc"), "keep me");
  EXPECT_EQ(session().MarkTile(), 0) << "no replaces nothing";

  questionAnswer = true;
  // No new mark is needed: the refused save left the old one in place. This name already has its
  // ending, so it leads to the same file as "old" did.
  Save(QString::fromStdString(dir.File("old.gbc")));
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(Saved("old.gbc"), OutBytes(16));
  EXPECT_EQ(session().MarkTile(), -1);

  // Picking the ROM itself asks too.
  Mark({0, 0});
  questionAnswer = false;
  const std::string rom = Saved("rom.gbc");
  Save(Control<FileDialog>("OpenDialog1")->fileName());
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(Saved("rom.gbc"), rom);
}

TEST_F(SelectionTest, FailedWriteKeepsTheMarkAndLeavesNoFile) {
  Mark({0, 0});
  Save(QString::fromStdString(dir.File("no-such-folder/tiles")));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Invalid filename.");
  EXPECT_EQ(session().MarkTile(), 0);
  std::filesystem::create_directory(dir.File("taken.gbc"));  // a folder where the file should go
  // Agreeing to a replacement keeps a question about the existing entry from ending the save
  // before the write can fail.
  questionAnswer = true;
  Save(QString::fromStdString(dir.File("taken")));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1], "File access denied.");
  EXPECT_EQ(session().MarkTile(), 0);
  // The exact listing also shows that neither failure left a temporary file behind.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"rom.gbc", "taken.gbc"}));
}

TEST_F(SelectionTest, WriteFailingPartWayKeepsTheEarlierFile) {
  testing::WriteFile(dir.File("tiles.gbc"), std::string("earlier"));
  Control<QScrollBar>("ScrollBar1")->setSliderPosition(0);
  Mark({15 * 16, 15 * 16});  // 256 tiles: 4,096 bytes
  questionAnswer = true;
  {
    // The limit lies below the 4,096 bytes to be written, so the write starts and then fails. The
    // block confines it to this save.
    const testing::FileSizeLimit limit(1000);
    Save(QString::fromStdString(dir.File("tiles")));
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Disk full.");
  EXPECT_EQ(testing::ReadFile(dir.File("tiles.gbc")), "earlier");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"rom.gbc", "tiles.gbc"}));
}

TEST_F(SelectionTest, MarkBeyondTheDecodedBytesExportsWhatFollows) {
  Control<QPushButton>("Button7")->setText("3");
  window->LoadAndDecode();  // mode 3: 16,000 bytes; the mode 1 pass's tail stays
  Control<QScrollBar>("ScrollBar1")->setSliderPosition(62);
  // Mode 3's bytes end after tile 999 (16,000 / 16 = 1,000 tiles), so this mark reaches 24 tiles
  // past them.
  Mark({15 * 16, 1 * 16});  // tile 62 * 16 + 16 + 15 = 1,023
  ASSERT_EQ(session().MarkTile(), 1023);
  Save(QString::fromStdString(dir.File("far")));
  // 1,024 tiles make 16,384 bytes; the last 384 are what the earlier pass left, and they are saved
  // as they stand.
  EXPECT_EQ(Saved("far.gbc"), OutBytes(16384));
}

TEST_F(SelectionTest, LeftClickClearsTheMark) {
  Mark({0, 0});
  const int passes = window->PassCount();
  QTest::mouseClick(Control<TileView>("Image1"), Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(session().MarkTile(), -1);
  // An unchanged count shows that the click dropped the mark without running the decoder again.
  EXPECT_EQ(window->PassCount(), passes) << "a redraw, no decode";
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
}

// Without a ROM no tile command applies; the language alone is offered.
TEST_F(WindowTest, RightClickWithoutARomOffersOnlyTheLanguage) {
  QTest::mouseClick(Control<TileView>("Image1"), Qt::RightButton, {}, {20, 20});
  EXPECT_FALSE(Control<QMenu>("PopupMenu1")->isVisible());
  EXPECT_TRUE(Control<QMenu>("LanguageMenu")->isVisible());
  Control<QMenu>("LanguageMenu")->hide();
  // With a ROM open this position would be tile 1 * 16 + 1 = 17; 0 shows that the click was not
  // recorded.
  EXPECT_EQ(window->MenuTile(), 0);
}

}  // namespace
}  // namespace unpacking
