// Art for the ground truth: fonts, pictures, sprites, frames and maps, drawn
// with Qt and reduced to four shades, cut into tiles in the orders games use.
#include "groundtruth/ground_truth.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "groundtruth/random.h"
#include "engine/tiles.h"

namespace unpacking::truth {
namespace {

// ---------------------------------------------------------------------------
// Art: pictures of pixel values 0..3, cut into tiles in some order.

// A picture in pixel values 0..3, w x h pixels (multiples of 8).
struct Pixels {
  int w, h;
  std::vector<std::uint8_t> v;
  Pixels(int width, int height, std::uint8_t fill = 0)
      : w(width), h(height), v(static_cast<std::size_t>(width * height), fill) {}
  std::uint8_t& at(int x, int y) { return v[static_cast<std::size_t>(y * w + x)]; }
  std::uint8_t at(int x, int y) const { return v[static_cast<std::size_t>(y * w + x)]; }
};

// The tiles of a picture in reading order, each tile's 16 bytes.
std::vector<ByteVector> TilesOf(const Pixels& p) {
  const ByteVector bytes = PixelsToTiles(p.v, p.w / 8, p.h / 8);
  std::vector<ByteVector> tiles;
  for (std::size_t t = 0; t < bytes.size(); t += kTileBytes) tiles.emplace_back(bytes.begin() + static_cast<long>(t), bytes.begin() + static_cast<long>(t) + kTileBytes);
  return tiles;
}

// Shades 0..3 from a grey image: by thresholds, or by ordered dithering.
Pixels Quantise(const QImage& image, bool dither, bool invert) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  Pixels p(grey.width(), grey.height());
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      int g = grey.constScanLine(y)[x];
      if (invert) g = 255 - g;
      const int level = dither ? std::clamp(static_cast<int>(std::lround(g / 255.0 * 3 + (kBayer[y & 3][x & 3] - 7.5) / 16.0)), 0, 3)
                               : std::clamp(g * 4 / 256, 0, 3);
      p.at(x, y) = static_cast<std::uint8_t>(level);
    }
  return p;
}

QImage GreyCanvas(int w, int h, int fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(fill, fill, fill));
  return image;
}

QColor Grey(int level) { return QColor(level * 85, level * 85, level * 85); }

const char* const kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
const char* const kCharsets[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя",
    "0123456789+-=%/:!?.,()",
    "\u2190\u2191\u2192\u2193\u2665\u2666\u263A\u266A\u2605\u25A0\u25CF\u00A9",
};

// A sheet of glyphs: cells of 8x8, 8x16 or 16x16 pixels; plain, bold,
// outlined or shadowed, sharp or smoothed; some cells blank (a space).
std::vector<ByteVector> FontTiles(int tiles, Rng& rng) {
  const int cellW = Pick(rng, {8, 8, 16}), cellH = cellW == 16 ? 16 : Pick(rng, {8, 16});
  const int style = Uniform(rng, 0, 3);  // plain, bold, outlined, shadowed
  const int paper = Uniform(rng, 0, 1) ? 3 : 0, ink = 3 - paper, extra = Uniform(rng, 1, 2);
  // Drawn one at a time, the second first: the order the art has always been
  // made in, whichever order a compiler evaluates operands in.
  const int secondSet = Uniform(rng, 0, 2), firstSet = Uniform(rng, 0, 3);
  const QString chars = QString::fromUtf8(kCharsets[firstSet]) + QString::fromUtf8(kCharsets[secondSet]);
  QFont font(kFamilies[Uniform(rng, 0, 2)]);
  font.setPixelSize(cellH - (cellH == 8 ? 0 : 2) - (style >= 2 ? 1 : 0));
  font.setBold(style == 1);
  // Most game fonts are drawn pixel by pixel; some are smoothed, their
  // edges in the two middle shades.
  font.setStyleStrategy(Chance(rng, 0.3) ? QFont::PreferAntialias : QFont::NoAntialias);
  const int tilesPerCell = (cellW / 8) * (cellH / 8);
  const int cells = (tiles + tilesPerCell - 1) / tilesPerCell;
  // Cell tiles in one of two orders: row by row within the cell, or column
  // by column (as 8x16 sprites are stored).
  const bool columnOrder = Chance(rng, 0.5);
  std::vector<ByteVector> out;
  for (int c = 0; c < cells; ++c) {
    QImage image = GreyCanvas(cellW, cellH, paper * 85);
    if (!Chance(rng, 0.08)) {  // else a space
      QPainter painter(&image);
      painter.setFont(font);
      const QString ch = chars.mid(Uniform(rng, 0, static_cast<int>(chars.size()) - 1), 1);
      const QRect cell(0, 0, cellW, cellH);
      if (style == 2) {
        QPainterPath path;
        const QFontMetrics metrics(font);
        path.addText((cellW - metrics.horizontalAdvance(ch)) / 2.0, cellH - metrics.descent() - 1.0, font, ch);
        painter.setPen(QPen(Grey(extra), 1));
        painter.setBrush(Grey(ink));
        painter.drawPath(path);
      } else {
        if (style == 3) {
          painter.setPen(Grey(extra));
          painter.drawText(cell.translated(1, 1), Qt::AlignCenter, ch);
        }
        painter.setPen(Grey(ink));
        painter.drawText(cell, Qt::AlignCenter, ch);
      }
    }
    const std::vector<ByteVector> cellTiles = TilesOf(Quantise(image, false, false));
    const int across = cellW / 8, down = cellH / 8;
    for (int i = 0; i < tilesPerCell; ++i) {
      const int col = columnOrder ? i / down : i % across, row = columnOrder ? i % down : i / across;
      out.push_back(cellTiles[static_cast<std::size_t>(row * across + col)]);
    }
  }
  out.resize(static_cast<std::size_t>(tiles));
  return out;
}

// A scene: gradients, shapes and a horizon, reduced to four shades.
std::vector<ByteVector> PictureTiles(int tiles, Rng& rng) {
  const int wt = std::min(tiles, Pick(rng, {8, 16, 20})), ht = (tiles + wt - 1) / wt;
  QImage image = GreyCanvas(wt * 8, ht * 8, 0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, Chance(rng, 0.5));
  QLinearGradient sky(0, 0, Chance(rng, 0.5) ? image.width() : 0, image.height());
  sky.setColorAt(0, Grey(Uniform(rng, 0, 3)));
  sky.setColorAt(1, Grey(Uniform(rng, 0, 3)));
  painter.fillRect(image.rect(), sky);
  for (int s = Uniform(rng, 2, 8); s > 0; --s) {
    const int x = Uniform(rng, -20, image.width()), y = Uniform(rng, -20, image.height());
    const int rw = Uniform(rng, 6, 60), rh = Uniform(rng, 6, 60);
    QRadialGradient shade(x + rw / 2.0, y + rh / 2.0, std::max(rw, rh) / 2.0);
    shade.setColorAt(0, Grey(Uniform(rng, 0, 3)));
    shade.setColorAt(1, Grey(Uniform(rng, 0, 3)));
    painter.setBrush(shade);
    painter.setPen(Chance(rng, 0.5) ? QPen(Grey(Uniform(rng, 0, 3))) : QPen(Qt::NoPen));
    if (Chance(rng, 0.5))
      painter.drawEllipse(x, y, rw, rh);
    else
      painter.drawRect(x, y, rw, rh);
  }
  painter.end();
  const std::vector<ByteVector> all = TilesOf(Quantise(image, Chance(rng, 0.5), false));
  return std::vector<ByteVector>(all.begin(), all.begin() + tiles);
}

// A character of 16x16 or 16x32 pixels in several frames (it walks, its arms
// swing), each frame's tiles in one of two orders.
std::vector<ByteVector> SpriteTiles(int tiles, Rng& rng) {
  const int h = Pick(rng, {16, 32});
  const bool columnOrder = Chance(rng, 0.5);
  const int tilesPerFrame = 2 * (h / 8);
  const int frames = (tiles + tilesPerFrame - 1) / tilesPerFrame;
  const int body = Uniform(rng, 1, 3), outline = Uniform(rng, 0, 1) ? 0 : 3, paper = Chance(rng, 0.7) ? 0 : 3;
  std::vector<ByteVector> out;
  for (int f = 0; f < frames; ++f) {
    QImage image = GreyCanvas(16, h, paper * 85);
    QPainter painter(&image);
    const double swing = std::sin(f * 1.3) * 3;
    painter.setPen(Grey(outline));
    painter.setBrush(Grey(body));
    painter.drawEllipse(QRectF(4, 1, 8, 8));                          // head
    painter.drawRect(QRectF(5, 8, 6, h / 2.0 - 2));                   // body
    painter.drawLine(QPointF(5, 10), QPointF(2 + swing, h / 2.0 + 2)); // arms
    painter.drawLine(QPointF(11, 10), QPointF(14 - swing, h / 2.0 + 2));
    painter.drawLine(QPointF(7, h / 2.0 + 6), QPointF(5 - swing, h - 1.0));  // legs
    painter.drawLine(QPointF(9, h / 2.0 + 6), QPointF(11 + swing, h - 1.0));
    painter.setPen(Grey(3 - outline));
    painter.drawPoint(6, 4);
    painter.drawPoint(9, 4);
    painter.end();
    const std::vector<ByteVector> all = TilesOf(Quantise(image, false, false));
    for (int i = 0; i < tilesPerFrame; ++i) {
      const int down = h / 8, col = columnOrder ? i / down : i % 2, row = columnOrder ? i % down : i / 2;
      out.push_back(all[static_cast<std::size_t>(row * 2 + col)]);
    }
  }
  out.resize(static_cast<std::size_t>(tiles));
  return out;
}

// Dialogue frames, status bars and icons: borders, corners, a bar in steps,
// hearts and digits.
std::vector<ByteVector> FrameTiles(int tiles, Rng& rng) {
  std::vector<ByteVector> out;
  const int paper = Uniform(rng, 0, 1) ? 3 : 0, ink = 3 - paper, mid = Uniform(rng, 1, 2);
  while (static_cast<int>(out.size()) < tiles) {
    const int wt = Uniform(rng, 3, 20), ht = Uniform(rng, 2, 6);
    QImage image = GreyCanvas(wt * 8, ht * 8, paper * 85);
    QPainter painter(&image);
    painter.setPen(QPen(Grey(ink), Uniform(rng, 1, 2)));
    painter.setBrush(Chance(rng, 0.5) ? QBrush(Grey(mid)) : QBrush(Qt::NoBrush));
    const int yRadius = Uniform(rng, 0, 4), xRadius = Uniform(rng, 0, 4);  // in the order they were always drawn
    painter.drawRoundedRect(QRectF(1, 1, wt * 8 - 3, ht * 8 - 3), xRadius, yRadius);
    if (Chance(rng, 0.5)) {  // a bar filled part way, in steps
      const int filled = Uniform(rng, 0, wt * 8 - 8);
      painter.fillRect(QRect(4, 4, filled, ht * 8 - 8), Grey(ink));
    } else {  // icons
      QFont font("DejaVu Sans");
      font.setPixelSize(8);
      font.setStyleStrategy(QFont::NoAntialias);
      painter.setFont(font);
      painter.drawText(QRect(4, 0, wt * 8 - 8, ht * 8), Qt::AlignVCenter,
                       QString::fromUtf8("\u2665\u2665\u2665 HP 123/456"));
    }
    painter.end();
    for (const ByteVector& t : TilesOf(Quantise(image, false, false))) out.push_back(t);
  }
  out.resize(static_cast<std::size_t>(tiles));
  return out;
}

// A tile set of terrain (grass, water, bricks, path) and full screens or map
// blocks built from it: many repeated tiles.
std::vector<ByteVector> MapTiles(int tiles, Rng& rng) {
  std::vector<ByteVector> set;
  for (int k = 0; k < 12; ++k) {
    Pixels p(8, 8);
    const int kind = Uniform(rng, 0, 3), a = Uniform(rng, 0, 3), b = Uniform(rng, 0, 3);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = false;
        switch (kind) {
          case 0: on = Chance(rng, 0.2); break;                                   // grass
          case 1: on = (y + static_cast<int>(std::lround(std::sin(x * 0.8) * 1.5)) + k) % 4 == 0; break;  // water
          case 2: on = y % 4 == 0 || (x + (y / 4) * 4) % 8 == 0; break;           // bricks
          default: on = (x + y) % 2 == 0 && Chance(rng, 0.6); break;              // path
        }
        p.at(x, y) = static_cast<std::uint8_t>(on ? a : b);
      }
    set.push_back(TilesOf(p)[0]);
  }
  std::vector<ByteVector> out;
  const int screenW = Pick(rng, {20, 32});
  int previous = 0;
  for (int i = 0; i < tiles; ++i) {
    // Neighbours are often the same terrain.
    const int above = i >= screenW ? i - screenW : -1;
    int pick = Chance(rng, 0.6) ? previous : Uniform(rng, 0, 11);
    if (above >= 0 && Chance(rng, 0.3)) pick = static_cast<int>(std::find(set.begin(), set.end(), out[static_cast<std::size_t>(above)]) - set.begin());
    out.push_back(set[static_cast<std::size_t>(pick % 12)]);
    previous = pick % 12;
  }
  return out;
}

}  // namespace

const char* ArtName(Art art) {
  static const char* kNames[] = {"font", "picture", "sprites", "frames", "map"};
  return kNames[static_cast<int>(art)];
}

const char* StyleName(Style style) {
  static const char* kNames[] = {"optimal",       "greedy-nearest", "greedy-farthest", "lazy",
                                 "short-form-only", "long-form-only", "short-copies",   "near-window",
                                 "fill-frequent", "fill-paper",     "fill-first",     "fill-last",
                                 "fill-zero",     "fill-ones"};
  return kNames[static_cast<int>(style)];
}

const char* PlacementName(Placement placement) {
  static const char* kNames[] = {"inside-bank", "bank-start", "back-to-back", "after-padding"};
  return kNames[static_cast<int>(placement)];
}

ByteVector MakeArt(Art art, int tiles, std::uint32_t seed) {
  Rng rng(seed);
  std::vector<ByteVector> t;
  switch (art) {
    case Art::kFont: t = FontTiles(tiles, rng); break;
    case Art::kPicture: t = PictureTiles(tiles, rng); break;
    case Art::kSprites: t = SpriteTiles(tiles, rng); break;
    case Art::kFrames: t = FrameTiles(tiles, rng); break;
    default: t = MapTiles(tiles, rng); break;
  }
  ByteVector bytes;
  for (const ByteVector& tile : t) bytes.insert(bytes.end(), tile.begin(), tile.end());
  return bytes;
}

}  // namespace unpacking::truth
