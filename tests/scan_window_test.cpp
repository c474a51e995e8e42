// F3 and Shift+F3: the background scan's candidates of the current mode,
// reached as a step button reaches an address.
#include <QSignalSpy>
#include <QTest>

#include "engine/encode.h"
#include "tests/synthetic_rom.h"
#include "tests/window_fixture.h"
#include "view/label.h"

namespace unpacking {
namespace {

class ScanWindowTest : public WindowTest {
 protected:
  // Two mode 2 streams amid zeros, at 0x1000 and 0x3000.
  QString StreamsRom() {
    testing::Bytes rom(0x5000, 0x00);
    for (std::int32_t at : {0x1000, 0x3000}) {
      const ByteVector stream = Encode(testing::SyntheticArt(64, static_cast<std::uint32_t>(at)), Mode::kLongLZ).stream;
      std::copy(stream.begin(), stream.end(), rom.begin() + at);
    }
    testing::WriteFile(dir.File("streams.gbc"), rom);
    return QString::fromStdString(dir.File("streams.gbc"));
  }
  void Key(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.get(), Qt::Key_F3, modifiers);
  }
};

TEST_F(ScanWindowTest, F3StepsThroughTheCandidatesOfTheMode) {
  window->OpenRom(StreamsRom());
  QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);  // mode 2
  ASSERT_EQ(window->CurrentMode(), Mode::kLongLZ);
  const int passes = window->PassCount();
  Key();  // before the scan has finished: nothing happens
  QTRY_VERIFY_WITH_TIMEOUT(window->ScanFinished(), 20000);
  std::vector<std::int32_t> starts;
  for (const ScanCandidate& c : window->ScanCandidates())
    if (c.mode == Mode::kLongLZ) starts.push_back(c.start);
  ASSERT_GE(starts.size(), 2u);
  std::sort(starts.begin(), starts.end());

  Key();
  EXPECT_EQ(s().CurrentAddress, starts[0]);
  EXPECT_EQ(window->PassCount(), passes + 1);
  EXPECT_EQ(Control<StaticText>("StaticText1")->text().left(7), QString::fromStdString(AddressText(starts[0])));
  Key();
  EXPECT_EQ(s().CurrentAddress, starts[1]);
  Key(Qt::ShiftModifier);
  EXPECT_EQ(s().CurrentAddress, starts[0]);
  Key(Qt::ShiftModifier);  // nothing before the first: the address stays
  EXPECT_EQ(s().CurrentAddress, starts[0]);
  EXPECT_EQ(window->PassCount(), passes + 3);
}

TEST_F(ScanWindowTest, ReopeningDropsTheOldScan) {
  window->OpenRom(StreamsRom());
  window->OpenRom(MakeRom(0x100, "small.gbc"));  // while the first scan may still run
  QTRY_VERIFY_WITH_TIMEOUT(window->ScanFinished(), 20000);
  for (const ScanCandidate& c : window->ScanCandidates()) EXPECT_LT(c.start, 0x100);
}

}  // namespace
}  // namespace unpacking
