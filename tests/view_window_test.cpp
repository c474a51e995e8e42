// How the window shows tiles, driven as a person does: the layouts demo in
// its arrangements, a palette chosen from a palette block, raw tiles, and
// bookmarks that outlive the window and land in the project file.
#include <QAction>
#include <cstring>
#include <QDir>
#include <QStandardPaths>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "core/palette.h"
#include "core/project.h"
#include "tests/window_fixture.h"
#include "ui/bookmarks_window.h"
#include "ui/editor_window.h"
#include "ui/edits_window.h"
#include "ui/gallery_window.h"

namespace unpacking {
namespace {

class ViewWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Bookmarks of earlier tests of this run are gone; a restart keeps them.
    if (!restarted) QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/bookmarks").removeRecursively();
    rom = QString::fromStdString(dir.File("layouts.gbc"));
    testing::WriteFile(rom.toStdString(), testing::ReadFile(UNPACKING_DEMO_LAYOUTS));
    window->OpenRom(rom);
  }
  void GoTo(const char* address, Mode mode) {
    textAnswer = address;
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    while (window->CurrentMode() != mode) QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
  }
  // As after a restart: a new window on the same ROM.
  void Restart() {
    window.reset();
    restarted = true;
    SetUp();
  }
  QString rom;
  bool restarted = false;
};

// The 20x12 screen reads right at 20 tiles a row, the sprite sheet in 8x16
// order; a click picks the tile its cell shows.
TEST_F(ViewWindowTest, TheViewFollowsTheArrangement) {
  GoTo("h000000", Mode::kMaskGroups);
  textAnswer = "20";
  Control<QAction>("ColumnsAction")->trigger();
  ASSERT_EQ(session().arrangement(), (Arrangement{20, TileOrder::kRows}));
  EXPECT_EQ(window->View().Tiles().width(), 20 * 8) << "the grid is 20 tiles wide, cut at the view's edge";
  EXPECT_EQ(window->View().TileAt(QPoint(16 * 3 + 5, 16 * 2 + 5)), 2 * 20 + 3);

  GoTo("h004000", Mode::kShortLZ);
  textAnswer = "8";
  Control<QAction>("ColumnsAction")->trigger();
  Control<QAction>("sprites8x16")->trigger();
  EXPECT_EQ(window->View().TileAt(QPoint(16 * 2 + 5, 16 * 1 + 5)), 2 * 2 + 1) << "second tile of the third sprite";
  // The tile menu marks up to the tile of the cell it was opened on.
  window->View().tileMenuRequested(window->View().TileAt(QPoint(16 * 7 + 5, 16 * 3 + 5)), QPoint());
  Control<QAction>("N1")->trigger();
  EXPECT_EQ(session().MarkTile(), (8 + 7) * 2 + 1);
  // The saved picture is laid out as the view (which shows it unmarked
  // once the mark is cleared).
  saveAnswer = QString::fromStdString(dir.File("sheet.png"));
  window->SavePicture();
  const QImage saved(*saveAnswer);
  ASSERT_EQ(saved.size(), QSize(64, 32));
  session().ClearMark();
  window->LoadAndDecode();
  EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32), window->View().Tiles().copy(0, 0, 64, 32));
  Control<QAction>("columns")->trigger();
  Control<QAction>("rows")->trigger();
  textAnswer = "16";
  Control<QAction>("ColumnsAction")->trigger();
  EXPECT_EQ(window->View().Tiles().width(), 16 * 8) << "the default arrangement: the view's own grid again";
}

TEST_F(ViewWindowTest, APaletteFromTheRomColoursTheViewAndTheSavedPicture) {
  GoTo("h004000", Mode::kShortLZ);
  std::vector<QStringList> offered;
  window->dialogs().chooseItem = [&](QWidget*, const QString&, const QString&, const QStringList& items,
                                     const std::vector<QIcon>& icons) -> std::optional<int> {
    offered.push_back(items);
    EXPECT_EQ(icons.size(), static_cast<std::size_t>(items.size()));
    return 2;
  };
  textAnswer = "h006000";
  Control<QAction>("RomPaletteAction")->trigger();
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  ASSERT_EQ(offered.size(), 1u);
  ASSERT_EQ(offered[0].size(), kBlockPalettes);
  const std::string bytes = testing::ReadFile(rom.toStdString());
  const ImportPalette chosen = PaletteFromBgr555(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 0x6000 + 16);
  ASSERT_TRUE(session().palette());
  EXPECT_EQ(*session().palette(), chosen);
  // Every pixel of the view is one of the palette's colours.
  const QImage& tiles = window->View().Tiles();
  for (int y = 0; y < tiles.height(); y += 3)
    for (int x = 0; x < tiles.width(); x += 3)
      ASSERT_NE(std::find(chosen.begin(), chosen.end(), tiles.pixel(x, y) & 0xFFFFFF), chosen.end()) << x << "," << y;
  // The editor draws in it too.
  window->EditPicture();
  const QImage drawn = window->Editor()->Canvas().Drawn();
  ASSERT_FALSE(drawn.isNull());
  EXPECT_NE(std::find(chosen.begin(), chosen.end(), drawn.pixel(drawn.width() / 3, 2) & 0xFFFFFF), chosen.end());
  window->Editor()->hide();
  // Saved as an indexed picture in that palette.
  session().MarkTo(31);
  window->LoadAndDecode();
  saveAnswer = QString::fromStdString(dir.File("coloured.png"));
  window->SavePicture();
  const QImage saved(*saveAnswer);
  EXPECT_EQ(saved.format(), QImage::Format_Indexed8);
  EXPECT_EQ(saved.color(1) & 0xFFFFFF, chosen[1]);
  // A typed palette that is not one is refused; the greys come back.
  textAnswer = "7FFF,8000,0,0";
  Control<QAction>("TypedPaletteAction")->trigger();
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(*session().palette(), chosen);
  session().ClearMark();
  Control<QAction>("GreyPaletteAction")->trigger();
  EXPECT_FALSE(session().palette());
  const TileColours greys = ArgbTileColours();
  EXPECT_NE(std::find(greys.begin(), greys.begin() + 4, window->View().Tiles().pixel(0, 0)), greys.begin() + 4);
}

TEST_F(ViewWindowTest, RawTilesShowTheBytesAndPutNothingBack) {
  GoTo("h006000", Mode::kLongLZ);
  Control<QAction>("RawTilesAction")->trigger();
  ASSERT_TRUE(session().raw());
  const std::string bytes = testing::ReadFile(rom.toStdString());
  EXPECT_EQ(0, std::memcmp(bytes.data() + 0x6000, session().Output(), 0x40));
  EXPECT_EQ(Control<QPushButton>("Button7")->text(), "2") << "the mode stays as the button shows it";
  window->EditPicture();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].toStdString(), session().RawRefusal());
  Control<QAction>("RawTilesAction")->trigger();
  EXPECT_FALSE(session().raw());
}

// A bookmark made in one window is there in the next one opened on the
// same ROM, goes back to all it kept, and is saved in the project.
TEST_F(ViewWindowTest, BookmarksOutliveTheWindowAndLandInTheProject) {
  GoTo("h004000", Mode::kShortLZ);
  textAnswer = "8";
  Control<QAction>("ColumnsAction")->trigger();
  Control<QAction>("sprites8x16")->trigger();
  session().MarkTo(31);
  window->LoadAndDecode();
  textAnswer = "Спрайты";
  QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(session().Bookmarks().size(), 1u);
  EXPECT_NE(window->findChild<QStatusBar*>("StatusBar1")->currentMessage().indexOf("Спрайты"), -1);

  Restart();
  ASSERT_EQ(session().Bookmarks().size(), 1u);
  QTest::keyClick(window.get(), Qt::Key_B, Qt::ControlModifier);
  BookmarksWindow* list = window->BookmarksList();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->List()->count(), 1);
  EXPECT_NE(list->List()->item(0)->text().indexOf("h004000  режим 1"), -1);
  list->List()->setCurrentRow(0);
  QTest::keyClick(list->List(), Qt::Key_Return);
  EXPECT_EQ(session().address(), 0x4000);
  EXPECT_EQ(session().MarkTile(), 31);
  EXPECT_EQ(session().arrangement(), (Arrangement{8, TileOrder::kSprites8x16}));
  EXPECT_TRUE(Control<QAction>("sprites8x16")->isChecked()) << "the menu follows the bookmark";
  // Shift and the arrows mark a row (8 tiles here) or a tile more or fewer.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(window.get(), Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(window.get(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(session().MarkTile(), 23);
  QTest::keyClick(window.get(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(session().MarkTile(), 31);
  EXPECT_EQ(session().address(), 0x4000) << "the address keys are the arrows alone";

  // Renamed, then saved in the project with no edit made.
  textAnswer = "Спрайты героя";
  list->RenameSelected();
  saveAnswer = QString::fromStdString(dir.File("project.json"));
  list->findChild<QPushButton*>("SaveBookmarksProjectButton")->click();
  const ProjectRead project = ReadProject(testing::ReadFile(saveAnswer->toStdString()));
  ASSERT_TRUE(project.project) << project.error;
  ASSERT_EQ(project.project->bookmarks.size(), 1u);
  EXPECT_EQ(project.project->bookmarks[0].name, "Спрайты героя");
  EXPECT_EQ(project.project->bookmarks[0].note, "Спрайты героя") << "the note was asked with the same answer";
  // Delete removes it, and the next window has none.
  QApplication::setActiveWindow(list);
  ASSERT_TRUE(QTest::qWaitForWindowActive(list));
  list->List()->setFocus();
  QTest::keyClick(list->List(), Qt::Key_Delete);
  EXPECT_TRUE(session().Bookmarks().empty());
  Restart();
  EXPECT_TRUE(session().Bookmarks().empty());
}

// The gallery's "В закладки" bookmarks the chosen candidate in one step.
TEST_F(ViewWindowTest, TheGalleryBookmarksACandidateInOneStep) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->ScanFinished(); }, 60000));
  EXPECT_NE(window->findChild<QStatusBar*>("StatusBar1")->currentMessage().indexOf("Найдено картинок"), -1);
  GalleryWindow* gallery = window->Gallery();
  window->ShowGallery();
  ASSERT_GT(gallery->Model().rowCount(), 0);
  gallery->List()->setCurrentIndex(gallery->Model().index(0));
  gallery->findChild<QPushButton*>("GalleryBookmark")->click();
  ASSERT_EQ(session().Bookmarks().size(), 1u);
  EXPECT_EQ(session().Bookmarks()[0].address, gallery->Model().At(0).start);
  EXPECT_EQ(session().Bookmarks()[0].tiles, gallery->Model().At(0).tiles);
}

}  // namespace
}  // namespace unpacking
