// The window: controls, layout, the open command and the resize grip.
#include <QCursor>
#include <QStatusTipEvent>

#include "engine/workspace.h"
#include "view/tile_renderer.h"
#include "tests/window_fixture.h"

namespace unpacking {
namespace {

// Compares a freshly shown window, before any ROM is opened, with a table of every placed control
// and then with the dialogs, timer, menu actions and scroll range. The geometry here is the base
// that the grip tests count from, so moving a control means changing their sums too.
TEST_F(WindowTest, ControlsAsDesigned) {
  MainWindow& w = *window;
  EXPECT_EQ(w.objectName(), "UnPacking");
  EXPECT_EQ(w.windowTitle(), "Tarvassa LZ77 UnPacking (24.06.08)");
  EXPECT_EQ(w.size(), QSize(300, 316));
  EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(192, 111));
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the frame cannot resize the window";

  // One row per control, in creation order, which the loop below also checks. A null caption skips
  // the text check, as for the scroll bar, while an empty one demands an empty text, as for
  // StaticText2.
  const struct {
    const char* name;
    QRect geometry;
    const char* caption;
    const char* hint;
    Qt::CursorShape cursor;
  } controls[] = {
      {"Image1", {10, 10, 256, 256}, nullptr, "", Qt::ArrowCursor},
      {"Button4", {170, 270, 21, 21}, "--", "Текущий адрес -=100", Qt::ArrowCursor},
      {"ScrollBar1", {270, 10, 20, 221}, nullptr, "", Qt::ArrowCursor},
      {"StaticText1", {40, 270, 121, 21}, "h000000", "Текущий адрес", Qt::SplitVCursor},
      {"Button5", {10, 270, 21, 21}, "O", "Открыть ром/сжатый дамп", Qt::ArrowCursor},
      {"Button7", {270, 240, 21, 21}, "1", "Режим (вид алгоритма)", Qt::ArrowCursor},
      {"Button2", {220, 270, 21, 21}, "-", "Текущий адрес -=1", Qt::ArrowCursor},
      {"Button3", {190, 270, 21, 21}, "++", "Текущий адрес +=100", Qt::ArrowCursor},
      {"Button1", {240, 270, 21, 21}, "+", "Текущий адрес +=1", Qt::ArrowCursor},
      {"StaticText2", {270, 270, 21, 21}, "", "Изменение размеров окна", Qt::SizeFDiagCursor},
      {"StatusBar1", {0, 295, 300, 21}, nullptr, "", Qt::ArrowCursor},
  };
  QWidget* previous = nullptr;
  for (const auto& c : controls) {
    auto* control = w.findChild<QWidget*>(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    EXPECT_EQ(control->statusTip(), QString(c.hint)) << c.name;
    EXPECT_TRUE(control->toolTip().isEmpty()) << c.name;
    EXPECT_EQ(control->cursor().shape(), c.cursor) << c.name;
    if (c.caption) {
      const QString caption = control->property("text").toString();
      EXPECT_EQ(caption, QString(c.caption)) << c.name;
    }
    // Comparing each control with the one before it is enough: if every neighbouring pair is in
    // order, the whole list is. The first row has no predecessor and skips the check.
    if (previous) {
      // Creation order: a later control lies above an earlier one.
      const auto siblings = w.children();
      EXPECT_LT(siblings.indexOf(previous), siblings.indexOf(control)) << c.name;
    }
    previous = control;
  }
  for (const char* name : {"OpenDialog1", "SaveDialog1", "Timer1", "PopupMenu1", "N1", "N2"})
    EXPECT_NE(w.findChild<QObject*>(name), nullptr) << name;
  EXPECT_EQ(Control<FileDialog>("OpenDialog1")->title(), "Открыть Rom Tarvassa");
  EXPECT_EQ(Control<FileDialog>("OpenDialog1")->filter(), "Tarvassa Rom (*.gbc)");
  EXPECT_EQ(Control<FileDialog>("SaveDialog1")->title(), "Сохранить в файл");
  EXPECT_EQ(Control<FileDialog>("SaveDialog1")->filter(), "Tarvassa Tiles (*.gbc)");
  EXPECT_EQ(Control<QTimer>("Timer1")->interval(), 50);
  EXPECT_FALSE(Control<QTimer>("Timer1")->isActive());
  EXPECT_FALSE(Control<QAction>("N2")->isEnabled());
  EXPECT_EQ(Control<QAction>("N1")->text(), "Выделить всё до этого тайла");
  EXPECT_EQ(Control<QAction>("N1")->statusTip(), "Выделить всё до этого файла");
  EXPECT_EQ(Control<QAction>("N2")->statusTip(), "Сохранить в файл");
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->minimum(), 0);
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->maximum(), 100);
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->singleStep(), 1);
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->pageStep(), 1);
  EXPECT_EQ(w.font().pointSize(), 8);
  EXPECT_FALSE(Control<TileView>("Image1")->HasPicture());
  EXPECT_EQ(window->View().Cols(), 0);
  EXPECT_EQ(window->View().Rows(), 0);
  EXPECT_EQ(w.View().Tiles().size(), QSize(128, 128));
  EXPECT_EQ(w.View().Zoomed().size(), QSize(128, 128));
}

TEST_F(WindowTest, TabOrderAndFocus) {
  // Button1 stands at both ends: the first entry is where focus starts and the last proves that
  // Tab wraps round. The loop therefore begins at 1 and presses Tab seven times.
  const QWidget* order[] = {Control<QPushButton>("Button1"), Control<QPushButton>("Button2"), Control<QPushButton>("Button3"), Control<QPushButton>("Button4"), Control<QScrollBar>("ScrollBar1"), Control<QPushButton>("Button5"), Control<QPushButton>("Button7"), Control<QPushButton>("Button1")};
  Control<QPushButton>("Button1")->setFocus();
  for (std::size_t k = 1; k < std::size(order); ++k) {
    // The key goes to whichever widget holds focus now, so each step continues from where the last
    // one landed, and one wrong stop also upsets the steps after it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[k]) << k;
  }
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(Control<FramedLabel>("StaticText2")->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowTest, StatusBarShowsTheHintUnderThePointer) {
  // The events are sent straight to the controls, so the result does not depend on where the real
  // pointer is. Both objects are reused for several sends.
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  EXPECT_TRUE(Control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
  QApplication::sendEvent(Control<QPushButton>("Button3"), &enter);
  EXPECT_EQ(Control<QStatusBar>("StatusBar1")->currentMessage(), "Текущий адрес +=100");
  QApplication::sendEvent(Control<QPushButton>("Button3"), &leave);
  EXPECT_TRUE(Control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
  // Image1 has an empty hint, so entering it must leave the bar empty rather than bring back the
  // text of Button3.
  QApplication::sendEvent(Control<TileView>("Image1"), &enter);
  EXPECT_TRUE(Control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
}

TEST_F(WindowTest, OpenCommandDecodesAndShowsTheGrid) {
  const QString rom = MakeRom(0x1000);
  // An empty answer stands for Cancel. The fixture still counts this dialog, which is why
  // openDialogs is 2 after the successful open below.
  openAnswer = std::nullopt;
  QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
  EXPECT_FALSE(window->RomOpen()) << "a cancelled dialog opens nothing";
  EXPECT_EQ(window->PassCount(), 0);

  Open(rom);
  EXPECT_EQ(openDialogs, 2);
  EXPECT_TRUE(window->RomOpen());
  EXPECT_EQ(Control<FileDialog>("OpenDialog1")->fileName(), rom);
  EXPECT_EQ(window->PassCount(), 1);
  EXPECT_EQ(session().RomSize(), 0x1000);
  EXPECT_EQ(window->View().Cols(), 16);
  EXPECT_EQ(window->View().Rows(), 16);
  ASSERT_TRUE(Control<TileView>("Image1")->HasPicture());
  // Sixteen columns of tiles shown at 16 pixels each make 256, twice the 8 pixels a tile has in
  // the unzoomed 128 x 128 picture.
  EXPECT_EQ(Control<TileView>("Image1")->Picture().size(), QSize(256, 256));
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
  EXPECT_TRUE(errors.empty());

  // The dialog offers the last file again; a new ROM keeps address and mode.
  QString offered;
  // This handler replaces the fixture's, so openAnswer and openDialogs play no part from here on.
  // It notes the dialog's file name before answering, which catches the name offered and not the
  // one chosen.
  window->dialogs().chooseFile = [&](FileDialog& d) -> std::optional<QString> {
    offered = d.fileName();
    return MakeRom(0x800, "other.gbc");
  };
  // An address other than zero is needed for the label check at the end: h000010 shows that the
  // address was kept, where h000000 could also come from a reset.
  ASSERT_TRUE(session().SetAddress(0x10));
  QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
  EXPECT_EQ(offered, rom);
  EXPECT_EQ(session().RomSize(), 0x800);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000010");
}

TEST_F(WindowTest, OpenRomFromTheCommandLine) {
  // 0x100 bytes hold 16 tiles of 16 bytes, far fewer than the 256 of the grid, yet the grid keeps
  // its 16 columns: its size comes from the window, not from the length of the ROM.
  window->OpenRom(MakeRom(0x100));
  EXPECT_TRUE(window->RomOpen());
  EXPECT_EQ(window->PassCount(), 1);
  EXPECT_EQ(window->View().Cols(), 16);
}

TEST_F(WindowTest, ErrorBoxForAMissingFile) {
  // The name lies in the test's own temporary directory, where nothing has created it.
  window->OpenRom(QString::fromStdString(dir.File("missing.gbc")));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "File not found.");
  EXPECT_EQ(lastErrorTitle, MainWindow::ApplicationTitle());
  EXPECT_TRUE(window->RomOpen()) << "the name stays chosen";
  // The layout step ran before the pass; the label still shows the last pass.
  EXPECT_EQ(window->View().Cols(), 16);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
}

// Every pass reads the ROM again: one replaced by a FIFO meanwhile is
// refused in the error box at once instead of freezing the window.
TEST_F(WindowTest, ErrorBoxForARomThatIsNoLongerAFile) {
  const QString rom = MakeRom(0x4000);
  window->OpenRom(rom);
  ASSERT_TRUE(errors.empty());
  // The name must be free first, as mkfifo fails on an existing path. Opening a FIFO for reading
  // normally blocks until a writer appears, so a plain open here would hang the test.
  std::remove(rom.toStdString().c_str());
  ASSERT_EQ(mkfifo(rom.toStdString().c_str(), 0644), 0);
  // A step of the address by one starts the next pass, which reads the ROM by name again.
  QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
  ASSERT_EQ(errors.size(), 1u);
  // Only the first 19 characters, the length of the expected phrase, are compared, so the message
  // may go on after them.
  EXPECT_EQ(errors[0].left(19), "Это не обычный файл");
}

TEST(ApplicationTitleTest, FirstLetterAsItIsTheRestLowerCase) {
  // The test program is "ui_tests": up to the first "." with the rest of the
  // letters in lower case.
  EXPECT_EQ(MainWindow::ApplicationTitle(), "Ui_tests");
}

// Adds an open ROM and the three parts of a drag on StaticText2. Call Press before Move or
// Release, since Move counts from the point that Press stores.
class GripTest : public WindowTest {
 protected:
  // Global position of the press. Each Move is an offset from this point and not from the previous
  // Move, which matches a window that puts the pointer back after every step.
  QPoint origin;
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(MakeRom(0x4000));
  }
  void Press() { origin = PressOn(Control<FramedLabel>("StaticText2")); }
  void Move(int dx, int dy) { MoveOn(Control<FramedLabel>("StaticText2"), origin + QPoint(dx, dy)); }
  void Release() {
    QTest::mouseRelease(Control<FramedLabel>("StaticText2"), Qt::LeftButton, {}, Control<FramedLabel>("StaticText2")->rect().center());
  }
};

// Follows one step of 16 pixels each way, for which a move of 10 is enough. The window grows from
// 300 x 316 to 316 x 332 during the drag; the picture and the other controls follow on release.
TEST_F(GripTest, OneStepRightAndDown) {
  MainWindow& w = *window;
  Press();
  Move(10, 10);
  EXPECT_EQ(w.size(), QSize(316, 332));
  EXPECT_EQ(Control<FramedLabel>("StaticText2")->pos(), QPoint(286, 286));
  EXPECT_EQ(QCursor::pos(), origin) << "the pointer is put back";
  EXPECT_EQ(Control<TileView>("Image1")->size(), QSize(256, 256)) << "nothing else moves during the drag";
  EXPECT_EQ(Control<QStatusBar>("StatusBar1")->geometry(), QRect(0, 311, 316, 21)) << "the status bar follows the edge";
  // Taken before the release, so the comparison at the end covers the layout that the release
  // triggers.
  const int passes = w.PassCount();
  Release();
  EXPECT_EQ(Control<TileView>("Image1")->size(), QSize(272, 272));
  EXPECT_EQ(window->View().Cols(), 17);
  EXPECT_EQ(window->View().Rows(), 17);
  EXPECT_EQ(Control<TileView>("Image1")->Picture().size(), QSize(272, 272));
  EXPECT_EQ(w.View().Zoomed().size(), QSize(272, 272));
  // Controls at the right edge move by 16 in x and those at the bottom by 16 in y: Button1 goes
  // from (240, 270) to (256, 286). Button5 keeps its x of 10, while StaticText1 and the scroll bar
  // stretch, 121 to 137 wide and 221 to 237 high.
  EXPECT_EQ(Control<QPushButton>("Button1")->pos(), QPoint(256, 286));
  EXPECT_EQ(Control<QPushButton>("Button4")->pos(), QPoint(186, 286));
  EXPECT_EQ(Control<QPushButton>("Button7")->pos(), QPoint(286, 256));
  EXPECT_EQ(Control<QPushButton>("Button5")->pos(), QPoint(10, 286));
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->geometry(), QRect(40, 286, 137, 21));
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->geometry(), QRect(286, 10, 20, 237));
  EXPECT_EQ(w.PassCount(), passes) << "a layout redraws without decoding";
}

TEST_F(GripTest, OnePixelChangesNothing) {
  Press();
  // One pixel in either direction, or in both at once, is below the threshold of a step. The
  // pointer must still return to the origin, or small moves would add up.
  for (QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 0), QPoint(0, -1), QPoint(1, 1)}) {
    Move(d.x(), d.y());
    EXPECT_EQ(window->size(), QSize(300, 316));
    EXPECT_EQ(QCursor::pos(), origin);
  }
  Release();
  EXPECT_EQ(Control<TileView>("Image1")->size(), QSize(256, 256));
}

TEST_F(GripTest, ShrinksToTheLimitsAndNoFurther) {
  Press();
  for (int k = 0; k < 20; ++k) Move(-10, -10);
  // The width never goes below the designed one; the height stops once it is
  // 167 or less.
  EXPECT_EQ(window->width(), 300);
  // Nine steps give 316 - 144 = 172, still above 167, so a tenth is taken and gives 156. The other
  // ten moves change nothing, and the grid loses ten rows.
  EXPECT_EQ(window->height(), 316 - 10 * 16);
  Release();
  EXPECT_EQ(window->View().Rows(), 16 - 10);
  EXPECT_EQ(window->View().Cols(), 16);
}

TEST_F(GripTest, WithoutARomTheGripDoesNothing) {
  // SetUp has already opened a ROM in the fixture's window, so a new window takes its place. The
  // dialog answers were set on the old one and do not carry over.
  window = std::make_unique<MainWindow>();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Press();
  Move(40, 40);
  Release();
  EXPECT_EQ(window->size(), QSize(300, 316));
  EXPECT_FALSE(window->Dragging());
}

// The scroll bar runs to 100, so the limit counts 100 rows beyond those shown: 412 + 100 = 512.
// One more column or row gives 16 * 513 * 512 = 4202496 bytes, 8192 over 4 MiB.
TEST(GridBoundTest, GripKeepsEveryScrollPositionInsideTheOutputArea) {
  EXPECT_TRUE(GridFitsScrollRange(16, 16));
  EXPECT_TRUE(GridFitsScrollRange(512, 412));   // 16 * 512 * 512 = 4 MiB exactly
  EXPECT_FALSE(GridFitsScrollRange(513, 412));
  EXPECT_FALSE(GridFitsScrollRange(512, 413));
}

}  // namespace
}  // namespace unpacking
