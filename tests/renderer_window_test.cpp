// What the window draws: the same picture as the command line's PNG, and the
// view before any ROM.
#include "engine/decode.h"
#include "tests/window_fixture.h"
#include "core/label.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

TEST_F(WindowTest, ViewIsTheRenderedGridAtDoubleSize) {
  window->OpenRom(MakeRom(0x8000));
  session().MarkTo(20);
  ASSERT_TRUE(session().SetAddress(0x123));
  // The mark and the address were set on the session itself, so this pass has to carry them into
  // the output, the picture and the label.
  window->LoadAndDecode();
  const QImage want =
      RenderTilePicture(session().Output(), kOutAreaSize, {16, 16, 0, 20}, 2);
  EXPECT_EQ(Control<TileView>("Image1")->Picture(), want);
  // Sixteen tiles of 8 pixels make 128 a side here; the picture compared above is this grid
  // doubled to 256.
  EXPECT_EQ(window->View().Tiles().size(), QSize(128, 128));
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(),
            QString::fromStdString(LabelText(0x123, 20, session().MarkEnd())));
  // The comparison above would also pass if neither text showed an end; the dash proves that one
  // is there.
  EXPECT_TRUE(Control<FramedLabel>("StaticText1")->text().contains('-'));
}

TEST_F(WindowTest, LeftClickBeforeAnyRomMakesAWhitePicture) {
  QTest::mouseClick(Control<TileView>("Image1"), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(Control<TileView>("Image1")->HasPicture());
  const QImage& picture = Control<TileView>("Image1")->Picture();
  EXPECT_EQ(picture.size(), QSize(256, 256));
  EXPECT_EQ(picture.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(picture.pixel(255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(Control<FramedLabel>("StaticText1")->text(), "h000000");
  // The white picture does not come from the renderer: no tiles were drawn for it.
  EXPECT_TRUE(window->View().Tiles().isNull());
}

}  // namespace
}  // namespace unpacking
