// Moving the address, scrolling and the mode button.
#include <QWheelEvent>

#include "tests/window_fixture.h"

namespace unpacking {
namespace {

class NavigationTest : public WindowTest {
 protected:
  static constexpr int kRomSize = 0x1000;
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(MakeRom(kRomSize));
    window->Button1->setFocus();
  }

  // A wheel event of `delta` units (120 a notch; negative toward the user)
  // over the tile view.
  void Wheel(int delta, QWidget* over = nullptr) {
    QWidget* target = over ? over : window->Image1;
    const QPointF local(5, 5);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }
  // Waits for the rest timer's single pass.
  void Rest() {
    const int passes = window->PassCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PassCount() > passes; }, 2000));
  }
};

TEST_F(NavigationTest, StepButtonsStopAtTheEndsAndStillDecode) {
  const struct {
    QPushButton* TUnPacking::*button;
    std::int32_t from, to;
  } cases[] = {
      {&TUnPacking::Button1, 5, 6},
      {&TUnPacking::Button1, kRomSize - 1, kRomSize - 1},
      {&TUnPacking::Button2, 5, 4},
      {&TUnPacking::Button2, 0, 0},
      {&TUnPacking::Button3, 5, 0x105},
      {&TUnPacking::Button3, kRomSize - 0x80, kRomSize - 1},
      {&TUnPacking::Button4, 0x180, 0x80},
      {&TUnPacking::Button4, 0x80, 0},
  };
  for (const auto& c : cases) {
    s().CurrentAddress = c.from;
    const int passes = window->PassCount();
    QTest::mouseClick((*window).*c.button, Qt::LeftButton);
    EXPECT_EQ(s().CurrentAddress, c.to) << c.from;
    EXPECT_EQ(window->PassCount(), passes + 1) << "every click decodes";
    EXPECT_EQ(s().InPos - s().CurrentAddress > 0, true);
  }
  // After a shorter ROM is opened "+" leaves the address, "++" brings it to the end.
  s().CurrentAddress = 0x800;
  window->OpenRom(MakeRom(0x400, "short.gbc"));
  QTest::mouseClick(window->Button1, Qt::LeftButton);
  EXPECT_EQ(s().CurrentAddress, 0x800);
  QTest::mouseClick(window->Button3, Qt::LeftButton);
  EXPECT_EQ(s().CurrentAddress, 0x3FF);
}

TEST_F(NavigationTest, EmptyRomKeepsTheAddressAtZero) {
  window->OpenRom(MakeRom(0, "empty.gbc"));
  ASSERT_EQ(s().RomSize, 0);
  QTest::mouseClick(window->Button3, Qt::LeftButton);
  QTest::mouseClick(window->Button1, Qt::LeftButton);
  EXPECT_EQ(s().CurrentAddress, 0);
  const QPoint origin = PressOn(window->StaticText1);
  MoveOn(window->StaticText1, origin + QPoint(0, 5));
  QTest::mouseRelease(window->StaticText1, Qt::LeftButton);
  EXPECT_EQ(s().CurrentAddress, 0);
  Wheel(-120);
  Wheel(-120);
  EXPECT_EQ(s().CurrentAddress, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(NavigationTest, ModeCyclesAndDecodesFromTheSameAddress) {
  s().CurrentAddress = 0x42;
  for (const char* mode : {"2", "3", "1", "2"}) {
    const int passes = window->PassCount();
    QTest::mouseClick(window->Button7, Qt::LeftButton);
    EXPECT_EQ(window->Button7->text(), mode);
    EXPECT_EQ(window->PassCount(), passes + 1);
    EXPECT_EQ(s().CurrentAddress, 0x42);
    EXPECT_EQ(s().OutLen, QString(mode) == "3" ? 16000 : 16384);
  }
}

TEST_F(NavigationTest, ScrollBarMovesTheViewByWholeRows) {
  const int passes = window->PassCount();
  window->ScrollBar1->setSliderPosition(5);
  EXPECT_EQ(s().ScrollOffset, 1280);
  EXPECT_EQ(window->PassCount(), passes) << "scrolling never decodes";
  window->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(s().ScrollOffset, 6 * 256);

  // A grip change keeps the offset until the next scroll action.
  const QPoint origin = PressOn(window->StaticText2);
  MoveOn(window->StaticText2, origin + QPoint(10, 0));
  QTest::mouseRelease(window->StaticText2, Qt::LeftButton);
  ASSERT_EQ(s().GridCols, 17);
  EXPECT_EQ(s().ScrollOffset, 6 * 256);
  window->ScrollBar1->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(s().ScrollOffset, 5 * 16 * 17);
}

TEST_F(NavigationTest, LabelDragAddsTheCubeOfTheMovement) {
  s().CurrentAddress = 0x100;
  const int passes = window->PassCount();
  const QPoint origin = PressOn(window->StaticText1, Qt::RightButton);  // any button
  MoveOn(window->StaticText1, origin + QPoint(0, 2), Qt::RightButton);
  EXPECT_EQ(s().CurrentAddress, 0x108);
  EXPECT_EQ(window->StaticText1->text(), "h000108");
  EXPECT_EQ(QCursor::pos(), origin) << "the pointer is put back";
  MoveOn(window->StaticText1, origin + QPoint(7, -3), Qt::RightButton);
  EXPECT_EQ(s().CurrentAddress, 0x108 - 27) << "sideways movement adds nothing";
  EXPECT_EQ(window->PassCount(), passes) << "nothing is decoded while dragging";
  QTest::mouseRelease(window->StaticText1, Qt::RightButton);
  EXPECT_EQ(window->PassCount(), passes + 1);
  EXPECT_EQ(s().DragActive, 0);

  const QPoint again = PressOn(window->StaticText1);
  MoveOn(window->StaticText1, again + QPoint(0, 50));
  EXPECT_EQ(s().CurrentAddress, kRomSize - 1);
  MoveOn(window->StaticText1, again + QPoint(0, -50));
  EXPECT_EQ(s().CurrentAddress, 0);
  MoveOn(window->StaticText1, again + QPoint(0, 3000));  // a cube past 32 bits
  EXPECT_EQ(s().CurrentAddress, kRomSize - 1);
  QTest::mouseRelease(window->StaticText1, Qt::LeftButton);
}

// Calls to the wheel handler: the step grows by one per call and moves the
// address before it changes. With the scroll bar focused, one call a notch.
TEST_F(NavigationTest, WheelBurstsCountedInCalls) {
  window->ScrollBar1->setFocus();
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
    s().CurrentAddress = c.from;
    const int passes = window->PassCount();
    for (int call : c.calls) Wheel(call > 0 ? -120 : 120);
    EXPECT_EQ(s().CurrentAddress, c.to) << c.from;
    EXPECT_EQ(window->PassCount(), passes) << "nothing decodes during a burst";
    EXPECT_EQ(window->StaticText1->text(),
              QString("h%1").arg(c.to, 6, 16, QChar('0')).toUpper().replace("H", "h"));
    Rest();
    EXPECT_EQ(window->PassCount(), passes + 1) << "one decode after the rest";
    EXPECT_EQ(s().WheelStep, 0);
    EXPECT_FALSE(window->Timer1->isActive());
  }
  EXPECT_EQ(window->ScrollBar1->value(), 0) << "the wheel never scrolls";
}

// With a button focused every notch reaches the handler twice.
TEST_F(NavigationTest, WheelBurstsCountedInNotches) {
  const struct {
    int notches;
    std::int32_t moved;
  } cases[] = {{1, 1}, {4, 28}, {2, 6}};
  for (const auto& c : cases) {
    window->Button1->setFocus();
    s().CurrentAddress = 0x100;
    for (int k = 0; k < c.notches; ++k) Wheel(-120, window->ScrollBar1);
    EXPECT_EQ(s().CurrentAddress, 0x100 + c.moved) << c.notches;
    Rest();
  }
  // Finer movement adds up to whole notches.
  s().CurrentAddress = 0x100;
  for (int k = 0; k < 4; ++k) Wheel(-30);
  EXPECT_EQ(s().CurrentAddress, 0x101);
  Rest();
}

TEST_F(WindowTest, WithoutARomNothingChanges) {
  TUnPacking& w = *window;
  for (QPushButton* b : {w.Button1, w.Button2, w.Button3, w.Button4, w.Button7})
    QTest::mouseClick(b, Qt::LeftButton);
  const QPoint origin = PressOn(w.StaticText1);
  MoveOn(w.StaticText1, origin + QPoint(0, 10));
  QTest::mouseRelease(w.StaticText1, Qt::LeftButton);
  QWheelEvent wheel(QPointF(5, 5), w.Image1->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.Image1, &wheel);
  w.ScrollBar1->setSliderPosition(7);
  EXPECT_EQ(w.ScrollBar1->value(), 7) << "the thumb moves all the same";
  EXPECT_EQ(s().ScrollOffset, 0);
  EXPECT_EQ(s().CurrentAddress, 0);
  EXPECT_EQ(w.Button7->text(), "1");
  EXPECT_EQ(w.StaticText1->text(), "h000000");
  EXPECT_FALSE(w.Timer1->isActive());
  EXPECT_EQ(w.PassCount(), 0);
  EXPECT_EQ(s().DragActive, 0);
}

}  // namespace
}  // namespace unpacking
