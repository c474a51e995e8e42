// The gallery and pictures in and out of the window, on the demo ROM.
#include <QListView>
#include <algorithm>
#include <QTest>

#include "engine/decode.h"
#include "engine/encode.h"
#include "files/files.h"
#include "tests/window_fixture.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

class GalleryTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->OpenRom(UNPACKING_DEMO_ROM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ScanFinished(); }, 60000));
  }
  // The row of the gallery's cell of the candidate at `start` in `mode`.
  int RowOf(Mode mode, std::int32_t start) {
    const CandidateModel& model = window->Gallery()->Model();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.At(row).mode == mode && model.At(row).start == start) return row;
    return -1;
  }
};

// F2 opens the gallery; a click on the alphabet's cell takes the window
// there: mode 3, its address, a pass, the mark on its last tile, and the
// tile area shows the pass as decode --png draws it.
TEST_F(GalleryTest, ClickOnACellGoesToTheCandidate) {
  QTest::keyClick(window.get(), Qt::Key_F2);
  GalleryWindow* gallery = window->Gallery();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery));
  EXPECT_EQ(gallery->windowTitle(), "Найденная графика");
  const int row = RowOf(Mode::kMaskGroups, 0x20000);
  ASSERT_GE(row, 0);
  // Every picture of the demo is shown, the best first.
  EXPECT_GE(gallery->Model().rowCount(), 3);
  QListView* list = gallery->List();
  const QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  const int passes = window->PassCount();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
  EXPECT_EQ(window->PassCount(), passes + 1);
  EXPECT_EQ(window->CurrentMode(), Mode::kMaskGroups);
  EXPECT_EQ(Control<QPushButton>("Button7")->text(), "3");
  EXPECT_EQ(session().address(), 0x20000);
  EXPECT_EQ(session().MarkTile(), 255);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h020000-h02062B");
  const TileGrid grid{16, 16, 0, 255};
  const QImage expected = RenderTilePicture(session().Output(), kOutAreaSize, grid, 2);
  EXPECT_EQ(window->View().Picture().copy(0, 0, 256, 256).convertToFormat(QImage::Format_RGB32),
            expected.convertToFormat(QImage::Format_RGB32));
  // Arrow keys and Enter choose another cell.
  list->setFocus();
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(session().address(), gallery->Model().At(0).start);
}

// The translator's round trip without the command line: the alphabet saved
// as a picture, a letter changed, the picture put back into a new ROM, and
// the new ROM opened.
// The step buttons move the current cell's candidate: the end a tile back
// (the view goes there, its mark one tile shorter), the start a group on
// and back, and a step that cannot go says why below the grid.
TEST_F(GalleryTest, StepButtonsMoveTheCandidateAndTheView) {
  QTest::keyClick(window.get(), Qt::Key_F2);
  GalleryWindow* gallery = window->Gallery();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery));
  const int row = RowOf(Mode::kMaskGroups, 0x20000);
  ASSERT_GE(row, 0);
  gallery->List()->setCurrentIndex(gallery->List()->model()->index(row, 0));
  const ScanCandidate before = gallery->Model().At(row);
  QTest::mouseClick(gallery->findChild<QPushButton*>("GalleryEndBack"), Qt::LeftButton);
  const ScanCandidate shorter = gallery->Model().At(gallery->List()->currentIndex().row());
  EXPECT_EQ(shorter.start, 0x20000);
  EXPECT_EQ(shorter.tiles, before.tiles - 1);
  EXPECT_LT(shorter.end, before.end);
  EXPECT_EQ(session().address(), 0x20000);
  EXPECT_EQ(session().MarkTile(), before.tiles - 2);
  EXPECT_TRUE(gallery->StepNote().isEmpty());
  // F3 and the rest of the window see the user's choice.
  EXPECT_TRUE(std::any_of(window->ScanCandidates().begin(), window->ScanCandidates().end(), [&](const ScanCandidate& c) {
    return c.mode == Mode::kMaskGroups && c.start == 0x20000 && c.tiles == before.tiles - 1;
  }));
  QTest::mouseClick(gallery->findChild<QPushButton*>("GalleryStartOn"), Qt::LeftButton);
  EXPECT_GT(gallery->Model().At(gallery->List()->currentIndex().row()).start, 0x20000);
  QTest::mouseClick(gallery->findChild<QPushButton*>("GalleryStartBack"), Qt::LeftButton);
  const ScanCandidate back = gallery->Model().At(gallery->List()->currentIndex().row());
  EXPECT_EQ(back.start, 0x20000);
  EXPECT_EQ(back.end, shorter.end);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text().left(7), "h020000");
  // Nothing of mode 3 comes after the alphabet on the demo ROM.
  QTest::mouseClick(gallery->findChild<QPushButton*>("GalleryJoin"), Qt::LeftButton);
  EXPECT_FALSE(gallery->StepNote().isEmpty());
}

TEST_F(GalleryTest, SaveAndInsertAPicture) {
  window->GoToCandidate(window->Gallery()->Model().At(RowOf(Mode::kMaskGroups, 0x20000)));
  saveAnswer = QString::fromStdString(dir.File("alphabet.png"));
  window->SavePicture();
  QImage picture(*saveAnswer);
  ASSERT_EQ(picture.size(), QSize(128, 128));
  // Change a letter: the glyph in the tiles of the second row erased to
  // the white paper.
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 24; ++x) picture.setPixel(x, y, PaletteRgb(TilePalettes[3]));
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("edited.png"))));
  const ImportResult edited = ImportTilePicture(picture, 1);
  ASSERT_TRUE(edited.ok());

  openAnswer = QString::fromStdString(dir.File("edited.png"));
  saveAnswer = QString::fromStdString(dir.File("new.gbc"));
  questions.clear();
  window->InsertPicture();
  ASSERT_TRUE(errors.empty()) << errors[0].toStdString();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].left(20), "старые данные 1580 б");
  // The new ROM was opened: its pass is the edited picture.
  EXPECT_EQ(testing::ReadFile(UNPACKING_DEMO_ROM).size(), testing::ReadFile(dir.File("new.gbc")).size());
  EXPECT_EQ(session().address(), 0x20000);
  EXPECT_EQ(window->CurrentMode(), Mode::kMaskGroups);
  const ByteVector now(session().Output(), session().Output() + edited.bytes.size());
  EXPECT_EQ(now, edited.bytes);

  // A picture of noise does not fit in the old data: nothing is written.
  QImage noise(128, 128, QImage::Format_RGB32);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) noise.setPixel(x, y, PaletteRgb(TilePalettes[static_cast<std::size_t>((x * 7 + y * 13 + x * y) % 4)]));
  ASSERT_TRUE(noise.save(QString::fromStdString(dir.File("noise.png"))));
  session().MarkTo(255);  // the old picture's tiles, marked
  window->LoadAndDecode();
  openAnswer = QString::fromStdString(dir.File("noise.png"));
  saveAnswer = QString::fromStdString(dir.File("never.gbc"));
  window->InsertPicture();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith("Новый поток (")) << errors[0].toStdString();
  EXPECT_FALSE(testing::FileExists(dir.File("never.gbc")));
}

// Without a mark there is no old picture to replace: nothing is asked.
TEST_F(GalleryTest, InsertWithoutAMarkExplains) {
  window->InsertPicture();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].left(34), "Сначала выделите тайлы старой карт");
  EXPECT_EQ(openDialogs, 0);
}

}  // namespace
}  // namespace unpacking

namespace unpacking {
namespace {

// On a ROM with hundreds of candidates of every size, every cell of the
// gallery shows its whole caption below its thumbnail: the three lines fit
// the cell, whatever the size of the first thumbnail, and are drawn.
TEST(GalleryCaptionTest, EveryCellShowsItsWholeCaption) {
  auto rom = std::make_shared<const std::vector<std::uint8_t>>(testing::RandomBytes(0x80000, 5));
  std::vector<ScanCandidate> candidates;
  for (int i = 0; i < 400; ++i) {
    const int tiles = i % 3 == 0 ? 1 + i % 17 : 16 + (i * 37) % 1000;
    candidates.push_back({kAllModes[i % 3], i * 0x400, tiles, i * 0x400 + 100 + i, 100.0 + i, 0.99 - i * 0.001});
  }
  GalleryWindow gallery;
  gallery.resize(900, 700);
  gallery.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
  gallery.SetCandidates(rom, candidates);
  QListView* list = gallery.List();
  ASSERT_EQ(list->model()->rowCount(), static_cast<int>(candidates.size()));
  const QSize cell = list->visualRect(list->model()->index(0, 0)).size();
  const QFontMetrics metrics(list->font());
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex index = list->model()->index(row, 0);
    const QRect rect = list->visualRect(index);
    ASSERT_EQ(rect.size(), cell) << row;
    const QString caption = index.data(Qt::DisplayRole).toString();
    const QRect text = GalleryDelegate::CaptionRect(rect, metrics);
    EXPECT_TRUE(rect.contains(text)) << row;
    const QRect needed = metrics.boundingRect(text, Qt::AlignHCenter | Qt::TextWordWrap, caption);
    EXPECT_TRUE(text.contains(needed)) << row << " " << caption.toStdString();
    EXPECT_GE(GalleryDelegate::ThumbnailRect(rect).top(), rect.top()) << row;
    EXPECT_LE(GalleryDelegate::ThumbnailRect(rect).bottom(), text.top()) << row;
  }
  // Drawn: each visible cell has text in its caption area, pixels unlike
  // the cell's background.
  QApplication::processEvents();
  const QImage shot = list->viewport()->grab().toImage();
  int checked = 0;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    if (!list->viewport()->rect().contains(rect)) continue;
    const QRect text = GalleryDelegate::CaptionRect(rect, metrics);
    const QRgb background = shot.pixel(text.topLeft());
    int ink = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x) ink += std::abs(qGray(shot.pixel(x, y)) - qGray(background)) > 80;
    EXPECT_GT(ink, 20) << "caption of row " << row << " not drawn";
    ++checked;
  }
  EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace unpacking
