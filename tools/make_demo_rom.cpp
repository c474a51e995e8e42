// Makes the demo ROM that scripts/run opens: pictures drawn here, compressed
// with the program's own compressors and placed at fixed addresses amid
// filler bytes.
//
//   h000000  mode 1  title picture, Latin and Cyrillic text (16 x 16 tiles)
//   h010000  mode 2  test picture: shades, circles, checkerboard (16 x 16 tiles)
//   h020000  mode 3  Cyrillic alphabet sheet (16 x 16 tiles)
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

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo-rom OUTPUT\n");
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

  const unpacking::Status status = unpacking::SaveFileAtomically(argv[1], rom.data(), rom.size());
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", unpacking::Message(status).c_str());
    return 1;
  }
  return 0;
}
