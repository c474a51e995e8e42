// Moving the address, scrolling and the mode button.
#include <QWheelEvent>

#include "tests/window_fixture.h"

namespace unpacking {
namespace {

// Drives the window with simulated clicks, drags, wheel turns and scroll bar actions, then reads
// the address from the session and the number of decode passes from the window. That number is the
// main evidence: with a ROM open, a button click decodes at once, a label drag on release, a wheel
// burst after a rest, and scrolling not at all. Tests therefore note PassCount just before an
// action and compare it afterwards. The fixture opens a ROM of 0x1000 bytes; the last test uses
// the plain window fixture, to have no ROM.
class NavigationTest : public WindowTest {
 protected:
  static constexpr int kRomSize = 0x1000;
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(MakeRom(kRomSize));
    // Focus decides how often a wheel notch reaches the handler: twice with a button focused, once
    // with the scroll bar. A test that counts single calls has to move the focus first.
    Control<QPushButton>("Button1")->setFocus();
  }

  // A wheel event of `delta` units (120 a notch; negative toward the user)
  // over the tile view.
  void Wheel(int delta, QWidget* over = nullptr) {
    QWidget* target = over ? over : Control<TileView>("Image1");
    const QPointF local(5, 5);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
  // Waits for the rest timer's single pass.
  void Rest() {
    // The count is read on entry, so call this straight after the burst: if the pass had already
    // run, the wait would be for another one and time out. The ASSERT leaves only this helper, not
    // the test that called it.
    const int passes = window->PassCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PassCount() > passes; }, 2000));
  }
};

TEST_F(NavigationTest, StepButtonsStopAtTheEndsAndStillDecode) {
  const struct {
    const char* button;
    std::int32_t from, to;
  } cases[] = {
      {"Button1", 5, 6},
      {"Button1", kRomSize - 1, kRomSize - 1},
      {"Button2", 5, 4},
      {"Button2", 0, 0},
      {"Button3", 5, 0x105},
      {"Button3", kRomSize - 0x80, kRomSize - 1},
      {"Button4", 0x180, 0x80},
      {"Button4", 0x80, 0},
  };
  // The big steps are 0x100 and are cut at the ends: 0xF80 + 0x100 would be 0x1080, past the last
  // address 0xFFF, and 0x80 - 0x100 would be below 0.
  for (const auto& c : cases) {
    ASSERT_TRUE(session().SetAddress(c.from));
    const int passes = window->PassCount();
    QTest::mouseClick(Control<QPushButton>(c.button), Qt::LeftButton);
    EXPECT_EQ(session().address(), c.to) << c.from;
    EXPECT_EQ(window->PassCount(), passes + 1) << "every click decodes";
    // The pass must end at or after the address the click left, so at least one byte lies between
    // them, even at the last address of the ROM.
    EXPECT_EQ((session().LastPass().streamEnd + 1) - session().address() > 0, true);
  }
  // After a shorter ROM is opened "+" leaves the address, "++" brings it to the end.
  ASSERT_TRUE(session().SetAddress(0x800));
  window->OpenRom(MakeRom(0x400, "short.gbc"));
  QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(session().address(), 0x800);
  QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
  EXPECT_EQ(session().address(), 0x3FF);
}

// With no bytes the last address, size - 1, would be -1, so cutting a step at the end must not
// store that. Buttons, a label drag and the wheel are each tried, and none may raise an error.
TEST_F(NavigationTest, EmptyRomKeepsTheAddressAtZero) {
  window->OpenRom(MakeRom(0, "empty.gbc"));
  ASSERT_EQ(session().RomSize(), 0);
  QTest::mouseClick(Control<QPushButton>("Button3"), Qt::LeftButton);
  QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(session().address(), 0);
  const QPoint origin = PressOn(Control<FramedLabel>("StaticText1"));
  MoveOn(Control<FramedLabel>("StaticText1"), origin + QPoint(0, 5));
  QTest::mouseRelease(Control<FramedLabel>("StaticText1"), Qt::LeftButton);
  EXPECT_EQ(session().address(), 0);
  Wheel(-120);
  Wheel(-120);
  EXPECT_EQ(session().address(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(NavigationTest, ModeCyclesAndDecodesFromTheSameAddress) {
  ASSERT_TRUE(session().SetAddress(0x42));
  // The button starts at "1", so three clicks go full circle and the fourth begins again.
  for (const char* mode : {"2", "3", "1", "2"}) {
    const int passes = window->PassCount();
    QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
    EXPECT_EQ(Control<QPushButton>("Button7")->text(), mode);
    EXPECT_EQ(window->PassCount(), passes + 1);
    EXPECT_EQ(session().address(), 0x42);
    EXPECT_EQ(session().LastPass().written, QString(mode) == "3" ? 16000 : 16384);
  }
}

TEST_F(NavigationTest, ScrollBarMovesTheViewByWholeRows) {
  const int passes = window->PassCount();
  Control<QScrollBar>("ScrollBar1")->setSliderPosition(5);
  EXPECT_EQ(window->View().ScrollOffset(), 1280);
  EXPECT_EQ(window->PassCount(), passes) << "scrolling never decodes";
  Control<QScrollBar>("ScrollBar1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window->View().ScrollOffset(), 6 * 256);

  // A grip change keeps the offset until the next scroll action.
  const QPoint origin = PressOn(Control<FramedLabel>("StaticText2"));
  MoveOn(Control<FramedLabel>("StaticText2"), origin + QPoint(10, 0));
  QTest::mouseRelease(Control<FramedLabel>("StaticText2"), Qt::LeftButton);
  ASSERT_EQ(window->View().Cols(), 17);
  EXPECT_EQ(window->View().ScrollOffset(), 6 * 256);
  Control<QScrollBar>("ScrollBar1")->triggerAction(QAbstractSlider::SliderSingleStepSub);
  // A row is 16 bytes a tile times the columns: 256 bytes at 16 columns, 272 at 17. The kept
  // offset 1536 is no multiple of 272; the step back takes the bar from 6 to 5, and the offset is
  // worked out anew as 5 * 272 = 1360.
  EXPECT_EQ(window->View().ScrollOffset(), 5 * 16 * 17);
}

TEST_F(NavigationTest, LabelDragAddsTheCubeOfTheMovement) {
  ASSERT_TRUE(session().SetAddress(0x100));
  const int passes = window->PassCount();
  const QPoint origin = PressOn(Control<FramedLabel>("StaticText1"), Qt::RightButton);  // any button
  MoveOn(Control<FramedLabel>("StaticText1"), origin + QPoint(0, 2), Qt::RightButton);
  EXPECT_EQ(session().address(), 0x108);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000108");
  EXPECT_EQ(QCursor::pos(), origin) << "the pointer is put back";
  // Since the pointer was put back, this move is measured from the same origin as the first: -3
  // gives -27 on top of 0x108, not a cube of the whole path.
  MoveOn(Control<FramedLabel>("StaticText1"), origin + QPoint(7, -3), Qt::RightButton);
  EXPECT_EQ(session().address(), 0x108 - 27) << "sideways movement adds nothing";
  EXPECT_EQ(window->PassCount(), passes) << "nothing is decoded while dragging";
  QTest::mouseRelease(Control<FramedLabel>("StaticText1"), Qt::RightButton);
  EXPECT_EQ(window->PassCount(), passes + 1);
  EXPECT_FALSE(window->Dragging());

  const QPoint again = PressOn(Control<FramedLabel>("StaticText1"));
  MoveOn(Control<FramedLabel>("StaticText1"), again + QPoint(0, 50));
  EXPECT_EQ(session().address(), kRomSize - 1);
  MoveOn(Control<FramedLabel>("StaticText1"), again + QPoint(0, -50));
  EXPECT_EQ(session().address(), 0);
  MoveOn(Control<FramedLabel>("StaticText1"), again + QPoint(0, 3000));  // a cube past 32 bits
  EXPECT_EQ(session().address(), kRomSize - 1);
  QTest::mouseRelease(Control<FramedLabel>("StaticText1"), Qt::LeftButton);
}

// Calls to the wheel handler: the step grows by one per call and moves the
// address before it changes. With the scroll bar focused, one call a notch.
TEST_F(NavigationTest, WheelBurstsCountedInCalls) {
  Control<QScrollBar>("ScrollBar1")->setFocus();
  // The step is signed and starts at 0, so a lone call moves nothing. Four calls down move 0 + 1 +
  // 2 + 3 = 6. In the third row the step is 3 when the wheel turns back, so that call still moves
  // down by 3 before the step drops to 2. In the last, 2 - 0 - 1 - 2 is below 0 and stops there.
  const struct {
    std::int32_t from;
    std::vector<int> calls;  // +1 down, -1 up
    std::int32_t to;
  } cases[] = {
      {0x100, {+1}, 0x100},
      {0x100, {+1, +1, +1, +1}, 0x106},
      {0x100, {+1, +1, +1, -1}, 0x106},  // turning back first slows down
      {2, {-1, -1, -1, -1}, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(session().SetAddress(c.from));
    const int passes = window->PassCount();
    for (int call : c.calls) Wheel(call > 0 ? -120 : 120);
    EXPECT_EQ(session().address(), c.to) << c.from;
    EXPECT_EQ(window->PassCount(), passes) << "nothing decodes during a burst";
    // toUpper raises the leading "h" along with the hex digits, so it is lowered again.
    EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(),
              QString("h%1").arg(c.to, 6, 16, QChar('0')).toUpper().replace("H", "h"));
    // The rest also sets the step back to 0; without it the next row would start at the speed this
    // one reached.
    Rest();
    EXPECT_EQ(window->PassCount(), passes + 1) << "one decode after the rest";
    EXPECT_EQ(session().WheelStep(), 0);
    EXPECT_FALSE(Control<QTimer>("Timer1")->isActive());
  }
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->value(), 0) << "the wheel never scrolls";
}

// With a button focused every notch reaches the handler twice.
TEST_F(NavigationTest, WheelBurstsCountedInNotches) {
  // Two calls a notch: one notch moves 0 + 1 = 1, two move 0 + 1 + 2 + 3 = 6, and four sum 0 to 7,
  // which is 28.
  const struct {
    int notches;
    std::int32_t moved;
  } cases[] = {{1, 1}, {4, 28}, {2, 6}};
  for (const auto& c : cases) {
    Control<QPushButton>("Button1")->setFocus();
    ASSERT_TRUE(session().SetAddress(0x100));
    for (int k = 0; k < c.notches; ++k) Wheel(-120, Control<QScrollBar>("ScrollBar1"));
    EXPECT_EQ(session().address(), 0x100 + c.moved) << c.notches;
    Rest();
  }
  // Finer movement adds up to whole notches.
  ASSERT_TRUE(session().SetAddress(0x100));
  // Four turns of -30 make one notch of -120. The button still has the focus, so that is two
  // calls, moving 0 + 1.
  for (int k = 0; k < 4; ++k) Wheel(-30);
  EXPECT_EQ(session().address(), 0x101);
  Rest();
}

TEST_F(WindowTest, WithoutARomNothingChanges) {
  for (const char* button : {"Button1", "Button2", "Button3", "Button4", "Button7"})
    QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton);
  const QPoint origin = PressOn(Control<FramedLabel>("StaticText1"));
  MoveOn(Control<FramedLabel>("StaticText1"), origin + QPoint(0, 10));
  QTest::mouseRelease(Control<FramedLabel>("StaticText1"), Qt::LeftButton);
  // Built by hand because Wheel belongs to NavigationTest, whose SetUp would open a ROM.
  QWheelEvent wheel(QPointF(5, 5), Control<TileView>("Image1")->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Control<TileView>("Image1"), &wheel);
  Control<QScrollBar>("ScrollBar1")->setSliderPosition(7);
  EXPECT_EQ(Control<QScrollBar>("ScrollBar1")->value(), 7) << "the thumb moves all the same";
  EXPECT_EQ(window->View().ScrollOffset(), 0);
  EXPECT_EQ(session().address(), 0);
  EXPECT_EQ(Control<QPushButton>("Button7")->text(), "1");
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
  EXPECT_FALSE(Control<QTimer>("Timer1")->isActive());
  EXPECT_EQ(window->PassCount(), 0);
  EXPECT_FALSE(window->Dragging());
}

}  // namespace
}  // namespace unpacking
