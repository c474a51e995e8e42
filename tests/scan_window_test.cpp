// F3 and Shift+F3: the background scan's candidates of the current mode,
// reached as a step button reaches an address.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <new>

#include "engine/encode.h"
#include "groundtruth/ground_truth.h"
#include "tests/window_fixture.h"
#include "core/label.h"

namespace unpacking {
namespace {

class ScanWindowTest : public WindowTest {
 protected:
  // Two mode 2 streams amid zeros, at 0x1000 and 0x3000.
  QString StreamsRom() {
    testing::Bytes rom(0x5000, 0x00);
    for (std::int32_t at : {0x1000, 0x3000}) {
      const ByteVector stream = Encode(truth::SyntheticArt(64, static_cast<std::uint32_t>(at)), Mode::kLongLZ).stream;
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
  EXPECT_EQ(session().address(), starts[0]);
  EXPECT_EQ(window->PassCount(), passes + 1);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text().left(7), QString::fromStdString(AddressText(starts[0])));
  Key();
  EXPECT_EQ(session().address(), starts[1]);
  Key(Qt::ShiftModifier);
  EXPECT_EQ(session().address(), starts[0]);
  Key(Qt::ShiftModifier);  // nothing before the first: the address stays
  EXPECT_EQ(session().address(), starts[0]);
  EXPECT_EQ(window->PassCount(), passes + 3);
}

TEST_F(ScanWindowTest, ReopeningDropsTheOldScan) {
  window->OpenRom(StreamsRom());
  window->OpenRom(MakeRom(0x100, "small.gbc"));  // while the first scan may still run
  QTRY_VERIFY_WITH_TIMEOUT(window->ScanFinished(), 20000);
  for (const ScanCandidate& c : window->ScanCandidates()) EXPECT_LT(c.start, 0x100);
}

// A scan that fails (here, out of memory) or that the user stops leaves the
// window as usable as before: the gallery says why and offers to scan again,
// F3 does nothing, and the address, mode and passes work.
TEST_F(ScanWindowTest, FailedOrStoppedScanLeavesTheWindowUsable) {
  auto* scan = window->findChild<ScanController*>();
  ASSERT_NE(scan, nullptr);
  std::atomic<bool> release{false};
  scan->SetScanFunction([&release](const std::uint8_t*, std::int32_t, const ScanOptions& options) {
    while (!release.load() && !(options.cancel && options.cancel->load())) std::this_thread::yield();
    throw std::bad_alloc();
    return std::vector<ScanCandidate>{};
  });
  window->OpenRom(StreamsRom());
  QTest::keyClick(window.get(), Qt::Key_F2);
  GalleryWindow* gallery = window->Gallery();
  auto* button = gallery->findChild<QPushButton*>("GalleryStopOrRestart");
  auto* status = gallery->findChild<QLabel*>("GalleryStatus");
  ASSERT_TRUE(button && status);
  EXPECT_EQ(button->text(), "Остановить поиск");

  release = true;
  QTRY_VERIFY_WITH_TIMEOUT(scan->Failed(), 5000);
  EXPECT_EQ(status->text(), "Поиск графики остановлен: не хватило памяти.");
  EXPECT_EQ(button->text(), "Искать снова");
  EXPECT_EQ(gallery->Model().rowCount(), 0);
  const std::int32_t here = session().address();
  Key();
  EXPECT_EQ(session().address(), here);
  QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(session().address(), here + 1);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), QString::fromStdString(AddressText(here + 1)));

  // Scanning again, stopped by the user this time.
  release = false;
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(scan->Running());
  EXPECT_EQ(button->text(), "Остановить поиск");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_FALSE(scan->Running());
  EXPECT_EQ(status->text(), "Поиск графики остановлен.");
  EXPECT_EQ(button->text(), "Искать снова");

  // And for real: the candidates come.
  scan->SetScanFunction(Scan);
  QTest::mouseClick(button, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(window->ScanFinished(), 20000);
  EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace unpacking
