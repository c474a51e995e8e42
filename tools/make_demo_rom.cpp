// Makes the demo ROM that scripts/run opens: pictures drawn here, compressed
// with the program's own compressors and placed at fixed addresses amid
// filler bytes.
//
//   h000000  mode 1  title picture, Latin and Cyrillic text (16 x 16 tiles)
//   h010000  mode 2  test picture: shades, circles, checkerboard (16 x 16 tiles)
//   h020000  mode 3  Cyrillic alphabet sheet (16 x 16 tiles)
//
// And, when a second file is named, the layouts demo: graphics that read
// right only in their arrangement, as games store them.
//
//   h000000  mode 3  a screen of 20 x 12 tiles, row by row
//   h004000  mode 1  a tall font: 16 sprites of 8 x 16, each second tile below the first
//   h006000          a Game Boy Color palette block: 8 palettes of 4 BGR555 colours
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/encode.h"
#include "files/files.h"
#include "files/output_batch.h"
#include "engine/tiles.h"
#include "core/messages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSide = 128;  // pixels: 16 x 16 tiles

// Pixel values 0..3 from a grey picture: 0 black .. 3 white.
Bytes Shades(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  Bytes values(static_cast<std::size_t>(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      values[static_cast<std::size_t>(y) * grey.width() + x] =
          static_cast<std::uint8_t>(grey.constScanLine(y)[x] * 4 / 256);
  return values;
}

QImage Canvas() {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

QImage TitlePicture() {
  QImage image = Canvas();
  QPainter p(&image);
  p.setPen(QColor(192, 192, 192));
  p.drawRect(1, 1, kSide - 3, kSide - 3);
  QFont font("Sans Serif");
  font.setPixelSize(20);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 8, kSide, 28), Qt::AlignCenter, "Tarvassa");
  p.setPen(QColor(192, 192, 192));
  p.drawText(QRect(0, 38, kSide, 28), Qt::AlignCenter, QString::fromUtf8("Тарвасса"));
  font.setPixelSize(13);
  font.setBold(false);
  p.setFont(font);
  p.setPen(QColor(128, 128, 128));
  p.drawText(QRect(0, 72, kSide, 20), Qt::AlignCenter, "UnPacking demo");
  p.setPen(Qt::white);
  p.drawText(QRect(0, 94, kSide, 20), Qt::AlignCenter, QString::fromUtf8("Распаковка"));
  return image;
}

QImage TestPicture() {
  QImage image = Canvas();
  QPainter p(&image);
  for (int band = 0; band < 4; ++band)
    p.fillRect(band * 32, 0, 32, 32, QColor::fromRgb(band * 85, band * 85, band * 85));
  for (int y = 32; y < 64; y += 8)
    for (int x = 0; x < kSide; x += 8)
      if (((x + y) / 8) % 2) p.fillRect(x, y, 8, 8, Qt::white);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::white, 2));
  p.drawEllipse(QPoint(32, 96), 26, 26);
  p.setPen(QPen(QColor(128, 128, 128), 2));
  p.drawEllipse(QPoint(32, 96), 14, 14);
  p.setBrush(QColor(192, 192, 192));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(72, 124), QPoint(100, 70), QPoint(126, 124)}));
  return image;
}

QImage AlphabetPicture() {
  QImage image = Canvas();
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font("Sans Serif");
  font.setPixelSize(14);
  p.setFont(font);
  const QString letters = QString::fromUtf8("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
  for (int i = 0; i < letters.size(); ++i) {
    p.setPen(i % 2 ? Qt::black : QColor(128, 128, 128));
    p.drawText(QRect((i % 8) * 16, (i / 8) * 24 + 4, 16, 20), Qt::AlignCenter, letters.mid(i, 1));
  }
  return image;
}

// A screen of 20 x 12 tiles: a frame, a title, a line of text and the
// ground, which read right only 20 tiles a row.
constexpr int kScreenColumns = 20, kScreenRows = 12;
QImage ScreenPicture() {
  QImage image(kScreenColumns * 8, kScreenRows * 8, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawRect(2, 2, image.width() - 5, image.height() - 5);
  QFont font("Sans Serif");
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(0, 8, image.width(), 30), Qt::AlignCenter, "Tarvassa");
  font.setPixelSize(13);
  font.setBold(false);
  p.setFont(font);
  p.setPen(QColor(128, 128, 128));
  p.drawText(QRect(0, 40, image.width(), 18), Qt::AlignCenter, QString::fromUtf8("Нажмите START"));
  p.fillRect(3, 72, image.width() - 6, 21, Qt::black);
  for (int x = 6; x < image.width() - 6; x += 12) p.fillRect(x, 76, 6, 4, Qt::white);
  return image;
}

// A tall font: the digits and A to F, each a sprite of 8 x 16 pixels.
constexpr int kSprites = 16;
QImage SpriteSheet() {
  QImage image(kSprites * 8, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font("Sans Serif");
  font.setPixelSize(15);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  for (int i = 0; i < kSprites; ++i)
    p.drawText(QRect(i * 8, 0, 8, 16), Qt::AlignCenter, QString::number(i, 16).toUpper());
  return image;
}

// The sheet's tiles in 8 x 16 sprite order: each sprite's top tile, then
// the one below it.
Bytes SpriteTiles(const QImage& sheet) {
  const Bytes rows = unpacking::PixelsToTiles(Shades(sheet), kSprites, 2);  // row by row: tops, then bottoms
  Bytes tiles;
  for (int i = 0; i < kSprites; ++i)
    for (int half = 0; half < 2; ++half) {
      const auto first = rows.begin() + (half * kSprites + i) * unpacking::kTileBytes;
      tiles.insert(tiles.end(), first, first + unpacking::kTileBytes);
    }
  return tiles;
}

// Eight palettes of four colours, lightest first, as the console stores them.
Bytes PaletteBlock() {
  constexpr std::uint16_t kColours[8][4] = {
      {0x7FFF, 0x56B5, 0x294A, 0x0000}, {0x7FFF, 0x3BEF, 0x1A66, 0x0842}, {0x7FFF, 0x7E6B, 0x5C00, 0x2000},
      {0x7FFF, 0x03FF, 0x015F, 0x0010}, {0x6BFF, 0x4B5F, 0x0A1F, 0x0008}, {0x7FFF, 0x7F1F, 0x5C17, 0x2808},
      {0x03FF, 0x7FFF, 0x0000, 0x7C00}, {0x7FFF, 0x4210, 0x6318, 0x2108}};
  Bytes block;
  for (const auto& palette : kColours)
    for (std::uint16_t c : palette) {
      block.push_back(static_cast<std::uint8_t>(c & 0xFF));
      block.push_back(static_cast<std::uint8_t>(c >> 8));
    }
  return block;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make-demo-rom OUTPUT [LAYOUTS_OUTPUT]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  Bytes rom(0x40000);
  std::mt19937 rng(20080624);
  for (auto& b : rom) b = static_cast<std::uint8_t>(rng());
  std::fill(rom.begin() + 0x2000, rom.begin() + 0x3000, 0x00);
  std::fill(rom.begin() + 0x30000, rom.begin() + 0x34000, 0xFF);

  const auto place = [&rom](std::size_t at, const Bytes& stream) {
    std::copy(stream.begin(), stream.end(), rom.begin() + static_cast<long>(at));
  };
  const auto tiles = [](const QImage& image) {
    return unpacking::PixelsToTiles(Shades(image), kSide / 8, kSide / 8);
  };
  const auto pack = [](const Bytes& data, int mode) {
    const unpacking::EncodeResult encoded = unpacking::Encode(data, *unpacking::ModeFromNumber(mode));
    if (!encoded.ok()) {
      std::fprintf(stderr, "%s\n", unpacking::Message(encoded.status).c_str());
      std::exit(1);
    }
    std::printf("mode %d: %zu tile bytes in a %zu-byte stream\n", mode, data.size(), encoded.stream.size());
    return encoded.stream;
  };
  place(0x000000, pack(tiles(TitlePicture()), 1));
  place(0x010000, pack(tiles(TestPicture()), 2));
  place(0x020000, pack(tiles(AlphabetPicture()), 3));

  unpacking::Status status = unpacking::SaveFileAtomically(argv[1], rom.data(), rom.size());
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", unpacking::Message(status).c_str());
    return 1;
  }
  if (argc == 2) return 0;

  Bytes layouts(0x20000);
  std::mt19937 layoutRng(20261216);
  for (auto& b : layouts) b = static_cast<std::uint8_t>(layoutRng());
  const auto placeIn = [&layouts](std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), layouts.begin() + static_cast<long>(at));
  };
  placeIn(0x000000, pack(unpacking::PixelsToTiles(Shades(ScreenPicture()), kScreenColumns, kScreenRows), 3));
  placeIn(0x004000, pack(SpriteTiles(SpriteSheet()), 1));
  placeIn(0x006000, PaletteBlock());
  status = unpacking::SaveFileAtomically(argv[2], layouts.data(), layouts.size());
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", unpacking::Message(status).c_str());
    return 1;
  }
  return 0;
}
