/*
 * Generates ROM images whose compressed streams are known in advance. MakeRom fills bank after
 * bank with filler and streams; for each stream it draws a picture with MakeArt, packs it with
 * Compress and records its place, mode and style. Pictures go from Qt drawings through Quantise
 * and TilesOf to 16-byte tiles, except map terrain, which is set pixel by pixel. The choices come
 * from seeded generators handed down by reference, so adding, removing or reordering a single draw
 * changes what is generated after it. Font drawing needs a QGuiApplication to exist first.
 */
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

#include "engine/tiles.h"

namespace unpacking::truth {
namespace {

using Rng = std::mt19937;

// Both ends can be drawn, so `lo` must not exceed `hi`: Uniform(rng, 0, 3) has four outcomes.
int Uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool Chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
// A value listed twice is twice as likely: {8, 8, 16} gives 8 two times in three. The result
// refers into `items`, so a caller that passes a braced list must copy the value within the same
// expression, because the list ends with it.
template <class T, std::size_t N>
const T& Pick(Rng& rng, const T (&items)[N]) {
  return items[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(N) - 1))];
}

// ---------------------------------------------------------------------------
// Art: pictures of pixel values 0..3, cut into tiles in some order.

// A picture in pixel values 0..3, w x h pixels (multiples of 8).
struct Pixels {
  int w, h;
  std::vector<std::uint8_t> v;
  Pixels(int width, int height, std::uint8_t fill = 0)
      : w(width), h(height), v(static_cast<std::size_t>(width * height), fill) {}
  // Pixels lie row by row and the index is not checked: in a picture 16 wide, (3, 2) is v[2 * 16 +
  // 3] = v[35].
  std::uint8_t& at(int x, int y) { return v[static_cast<std::size_t>(y * w + x)]; }
  std::uint8_t at(int x, int y) const { return v[static_cast<std::size_t>(y * w + x)]; }
};

// The tiles of a picture in reading order, each tile's 16 bytes.
std::vector<ByteVector> TilesOf(const Pixels& p) {
  // PixelsToTiles takes the size in tiles, which is why both sides of a picture must be multiples
  // of 8.
  const ByteVector bytes = PixelsToTiles(p.v, p.w / 8, p.h / 8);
  std::vector<ByteVector> tiles;
  for (std::size_t t = 0; t < bytes.size(); t += kTileBytes) tiles.emplace_back(bytes.begin() + static_cast<long>(t), bytes.begin() + static_cast<long>(t) + kTileBytes);
  return tiles;
}

// Shades 0..3 from a grey image: by thresholds, or by ordered dithering.
Pixels Quantise(const QImage& image, bool dither, bool invert) {
  // Subtracting 7.5 and dividing by 16 turns these 0..15 into offsets from about -0.47 to +0.47 of
  // a shade. They balance out over a 4x4 block, so a grey between two shades becomes a mix of
  // both.
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  Pixels p(grey.width(), grey.height());
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      int g = grey.constScanLine(y)[x];
      if (invert) g = 255 - g;
      // With g = 128, 128 / 255 * 3 is about 1.51: it becomes 1 where the matrix holds 0 (1.04)
      // and 2 where it holds 15 (1.97). Without dithering 128 * 4 / 256 gives 2 at every pixel.
      const int level = dither ? std::clamp(static_cast<int>(std::lround(g / 255.0 * 3 + (kBayer[y & 3][x & 3] - 7.5) / 16.0)), 0, 3)
                               : std::clamp(g * 4 / 256, 0, 3);
      p.at(x, y) = static_cast<std::uint8_t>(level);
    }
  return p;
}

// A new QImage has uninitialised pixels, so the fill must come before any drawing that leaves
// gaps.
QImage GreyCanvas(int w, int h, int fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(fill, fill, fill));
  return image;
}

// Steps of 85 spread the shades over 0..255 and survive Quantise's thresholds: shade 2 is drawn as
// 170, and 170 * 4 / 256 gives 2 again.
QColor Grey(int level) { return QColor(level * 85, level * 85, level * 85); }

// Qt substitutes another font where one of these is not installed, so the same seed can then give
// other glyphs.
const char* const kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
// FontTiles joins two of these sets. The symbols in the last one can come up only as the first
// pick, so a sheet's characters always include letters or digits.
const char* const kCharsets[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя",
    "0123456789+-=%/:!?.,()",
    "\u2190\u2191\u2192\u2193\u2665\u2666\u263A\u266A\u2605\u25A0\u25CF\u00A9",
};

// A sheet of glyphs: cells of 8x8, 8x16 or 16x16 pixels; plain, bold,
// outlined or shadowed, sharp or smoothed; some cells blank (a space).
std::vector<ByteVector> FontTiles(int tiles, Rng& rng) {
  // A width of 16 forces a height of 16, so a cell is 1, 2 or 4 tiles.
  const int cellW = Pick(rng, {8, 8, 16}), cellH = cellW == 16 ? 16 : Pick(rng, {8, 16});
  const int style = Uniform(rng, 0, 3);  // plain, bold, outlined, shadowed
  // Paper and ink are the two extremes, either way round, and `extra` is a middle shade, so an
  // outline or shadow stands out from both.
  const int paper = Uniform(rng, 0, 1) ? 3 : 0, ink = 3 - paper, extra = Uniform(rng, 1, 2);
  const QString chars = QString::fromUtf8(kCharsets[Uniform(rng, 0, 3)]) + QString::fromUtf8(kCharsets[Uniform(rng, 0, 2)]);
  QFont font(kFamilies[Uniform(rng, 0, 2)]);
  // Outlined and shadowed glyphs give up one pixel for the extra edge: in a 16-pixel cell a plain
  // glyph has size 14 and an outlined one 13, in an 8-pixel cell 8 and 7.
  font.setPixelSize(cellH - (cellH == 8 ? 0 : 2) - (style >= 2 ? 1 : 0));
  font.setBold(style == 1);
  // Most game fonts are drawn pixel by pixel; some are smoothed, their
  // edges in the two middle shades.
  font.setStyleStrategy(Chance(rng, 0.3) ? QFont::PreferAntialias : QFont::NoAntialias);
  const int tilesPerCell = (cellW / 8) * (cellH / 8);
  // Rounds up to whole cells. Five tiles in 16x16 cells need (5 + 3) / 4 = 2 cells, which make 8
  // tiles; the resize at the end drops the last three.
  const int cells = (tiles + tilesPerCell - 1) / tilesPerCell;
  // Cell tiles in one of two orders: row by row within the cell, or column
  // by column (as 8x16 sprites are stored).
  const bool columnOrder = Chance(rng, 0.5);
  std::vector<ByteVector> out;
  for (int c = 0; c < cells; ++c) {
    QImage image = GreyCanvas(cellW, cellH, paper * 85);
    if (!Chance(rng, 0.08)) {  // else a space
      // The painter lives only inside this block, so it has finished with the image before
      // Quantise reads it.
      QPainter painter(&image);
      painter.setFont(font);
      // One QString unit is a whole character here, since every character in kCharsets fits in a
      // single UTF-16 unit. A set with characters beyond that range would be cut in half.
      const QString ch = chars.mid(Uniform(rng, 0, static_cast<int>(chars.size()) - 1), 1);
      const QRect cell(0, 0, cellW, cellH);
      if (style == 2) {
        QPainterPath path;
        const QFontMetrics metrics(font);
        // addText wants the baseline, not a box, so the glyph is centred by its advance and raised
        // by the descent to keep its tail inside the cell.
        path.addText((cellW - metrics.horizontalAdvance(ch)) / 2.0, cellH - metrics.descent() - 1.0, font, ch);
        painter.setPen(QPen(Grey(extra), 1));
        painter.setBrush(Grey(ink));
        painter.drawPath(path);
      } else {
        if (style == 3) {
          // The shadow goes first, one pixel right and down, so that the ink drawn next covers it
          // where they overlap.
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
      // `cellTiles` is in reading order, and this maps the i-th output tile to its place there. In
      // a 16x16 cell, i = 1 is the tile to the right of the first in row order and the one below
      // it in column order.
      const int col = columnOrder ? i / down : i % across, row = columnOrder ? i % down : i / across;
      out.push_back(cellTiles[static_cast<std::size_t>(row * across + col)]);
    }
  }
  out.resize(static_cast<std::size_t>(tiles));
  return out;
}

// A scene: gradients, shapes and a horizon, reduced to four shades.
std::vector<ByteVector> PictureTiles(int tiles, Rng& rng) {
  // The width is capped at `tiles`, and the height is rounded up. Ten tiles at width 8 give two
  // rows, 16 tiles in all, of which the first ten are returned.
  const int wt = std::min(tiles, Pick(rng, {8, 16, 20})), ht = (tiles + wt - 1) / wt;
  QImage image = GreyCanvas(wt * 8, ht * 8, 0);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, Chance(rng, 0.5));
  // An end point at x = 0 makes the gradient run straight down; otherwise it runs from corner to
  // corner.
  QLinearGradient sky(0, 0, Chance(rng, 0.5) ? image.width() : 0, image.height());
  sky.setColorAt(0, Grey(Uniform(rng, 0, 3)));
  sky.setColorAt(1, Grey(Uniform(rng, 0, 3)));
  painter.fillRect(image.rect(), sky);
  for (int s = Uniform(rng, 2, 8); s > 0; --s) {
    // Origins from -20 let shapes be cut off at the left and top, just as their sizes can carry
    // them past the right and bottom edges.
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
  // Plain thresholds leave the gradients as flat bands, while dithering breaks them into pixel
  // patterns with fewer equal bytes.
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
    // Only the arms and legs depend on `swing`, so the rest of the character repeats from frame to
    // frame. Frame 0 has no swing; in frame 1 it is about 2.9, moving the arm ends from x = 2 and
    // 14 to about 4.9 and 11.1.
    const double swing = std::sin(f * 1.3) * 3;
    painter.setPen(Grey(outline));
    painter.setBrush(Grey(body));
    painter.drawEllipse(QRectF(4, 1, 8, 8));                          // head
    painter.drawRect(QRectF(5, 8, 6, h / 2.0 - 2));                   // body
    painter.drawLine(QPointF(5, 10), QPointF(2 + swing, h / 2.0 + 2)); // arms
    painter.drawLine(QPointF(11, 10), QPointF(14 - swing, h / 2.0 + 2));
    // The legs start where the body ends: at y = 14 for a height of 16 (8 + 6) and at y = 22 for a
    // height of 32 (8 + 14).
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
  // A box has at least 3 x 2 tiles, so each round makes progress. The last box may be cut by the
  // resize below.
  while (static_cast<int>(out.size()) < tiles) {
    const int wt = Uniform(rng, 3, 20), ht = Uniform(rng, 2, 6);
    QImage image = GreyCanvas(wt * 8, ht * 8, paper * 85);
    QPainter painter(&image);
    painter.setPen(QPen(Grey(ink), Uniform(rng, 1, 2)));
    painter.setBrush(Chance(rng, 0.5) ? QBrush(Grey(mid)) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(1, 1, wt * 8 - 3, ht * 8 - 3), Uniform(rng, 0, 4), Uniform(rng, 0, 4));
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
    // `a` and `b` may be equal, which gives a tile of one solid shade.
    const int kind = Uniform(rng, 0, 3), a = Uniform(rng, 0, 3), b = Uniform(rng, 0, 3);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = false;
        switch (kind) {
          case 0: on = Chance(rng, 0.2); break;                                   // grass
          // Adding `k` shifts the waves, so water tiles at different places in the set can differ.
          case 1: on = (y + static_cast<int>(std::lround(std::sin(x * 0.8) * 1.5)) + k) % 4 == 0; break;  // water
          // Every fourth row is mortar. The upright joints sit at x = 0 in the upper half and,
          // moved by half a brick, at x = 4 in the lower: for y = 5, (4 + 4) % 8 is 0.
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
    // Each tile in `out` is a copy from `set`, so the search always finds one and the index stays
    // below 12. If the set holds equal tiles the first is taken, with the same bytes.
    if (above >= 0 && Chance(rng, 0.3)) pick = static_cast<int>(std::find(set.begin(), set.end(), out[static_cast<std::size_t>(above)]) - set.begin());
    out.push_back(set[static_cast<std::size_t>(pick % 12)]);
    previous = pick % 12;
  }
  return out;
}

}  // namespace

const char* ArtName(Art art) {
  // Indexed by the enum's value, so the names must stay in the order of Art, and a new kind needs
  // its name at the matching place.
  static const char* kNames[] = {"font", "picture", "sprites", "frames", "map"};
  return kNames[static_cast<int>(art)];
}

const char* StyleName(Style style) {
  // The order must follow Style. kStyleCount is a bound for loops and has no name here.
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

// The generator is local, so the result depends only on the arguments and on the fonts installed,
// not on earlier calls. `tiles` must be at least 1, because PictureTiles divides by a width taken
// from it. The result is `tiles` * 16 bytes long.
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

// ---------------------------------------------------------------------------
// Compressors of other styles.

namespace {

// A length of 0 means that no match was found, and the distance then has no use.
struct Match {
  int length = 0;
  int distance = 0;
};

// The longest match at `i` (at most 256, nothing before the output's
// start), nearest or farthest distance on a tie.
Match LongestMatch(const ByteVector& in, int i, int window, bool farthest) {
  Match best;
  const int n = static_cast<int>(in.size());
  // Distances are tried upwards and only a longer match replaces the best, so the nearest wins a
  // tie unless `farthest` lets equal lengths replace it too. A match may run on into the bytes it
  // produces itself: in 7 7 7 7 at i = 1, distance 1 matches three bytes.
  for (int d = 1; d <= std::min(window, i); ++d) {
    int len = 0;
    while (len < kLongestCount && i + len < n && in[static_cast<std::size_t>(i + len)] == in[static_cast<std::size_t>(i + len - d)]) ++len;
    if (len > best.length || (farthest && len == best.length && len > 0)) best = {len, d};
  }
  return best;
}

// Lays out the tokens as a flag byte followed by the bytes of up to kTokensPerFlagByte tokens,
// then the next flag byte. Literal and Reference call Flag before they write anything, because
// Flag may have to place a new flag byte in front of the token.
class FlagLZWriter {
 public:
  explicit FlagLZWriter(Mode mode) : mode_(mode) {}
  void Literal(std::uint8_t b) {
    Flag(false);
    out_.push_back(b);
  }
  // A reference in the short form when `longForm` is false and the count
  // fits it, else with the count byte.
  void Reference(int distance, int count, bool longForm) {
    Flag(true);
    WriteReference(out_, mode_, distance, count, !longForm);
  }
  // Moves the buffer out, so the writer is finished after this call.
  ByteVector Take() { return std::move(out_); }

 private:
  void Flag(bool reference) {
    if (tokens_ % kTokensPerFlagByte == 0) {
      // Kept as an index because `out_` may move when it grows. The byte starts at 0 and only
      // references set a bit, so literals and the places after the last token stay clear.
      flagAt_ = out_.size();
      out_.push_back(0);
    }
    if (reference) out_[flagAt_] |= FlagBit(tokens_ % kTokensPerFlagByte);
    ++tokens_;
  }
  Mode mode_;
  ByteVector out_;
  std::size_t flagAt_ = 0;
  int tokens_ = 0;
};

// Walks the input once, choosing a literal or a reference at each position. The styles differ only
// in window, tie-break, length limit, look-ahead and form. kGreedyNearest has no branch of its
// own: it is what remains when none of the others applies.
ByteVector CompressFlagLZ(const ByteVector& in, Mode mode, Style style) {
  const FlagLZForm& form = FormOf(mode);
  FlagLZWriter w(mode);
  const int n = static_cast<int>(in.size());
  const bool farthest = style == Style::kGreedyFarthest;
  const int window = style == Style::kNearWindow ? (mode == Mode::kLongLZ ? 64 : 8) : form.window;
  for (int i = 0; i < n;) {
    Match m = LongestMatch(in, i, window, farthest);
    // Cutting the length loses nothing: the loop moves on by the shortened length, and the rest of
    // the run is matched again as a new token.
    if (style == Style::kShortFormOnly) m.length = std::min(m.length, form.shortLast);
    if (style == Style::kShortCopies) m.length = std::min(m.length, form.shortFirst + 1);
    // Looks one byte ahead and gives up this match only for one at least two bytes longer. With a
    // match of 4 here, the next position must offer 6 or more, since the literal in between also
    // costs a byte.
    if (style == Style::kLazy && m.length >= form.shortFirst && i + 1 < n &&
        LongestMatch(in, i + 1, window, false).length > m.length + 1) {
      w.Literal(in[static_cast<std::size_t>(i)]);
      ++i;
      continue;
    }
    // A reference where it saves bytes against literals.
    const bool longForm = style == Style::kLongFormOnly;
    const int cost = longForm ? form.longBytes : ReferenceCost(mode, m.length);
    // The cost is compared with one byte for each literal the reference would replace, so a
    // reference that only breaks even is written as literals. Lengths below `shortFirst` are not
    // used at all.
    if (m.length >= form.shortFirst && cost < m.length) {
      w.Reference(m.distance, m.length, longForm);
      i += m.length;
    } else {
      w.Literal(in[static_cast<std::size_t>(i)]);
      ++i;
    }
  }
  return w.Take();
}

// Packs each 16-byte group as two mask bytes, the fill byte and then the bytes that differ from
// the fill. The styles differ in how they choose the fill. The length of `in` must be a multiple
// of 16, because whole groups are read without a check.
ByteVector CompressMaskGroups(const ByteVector& in, Style style) {
  std::array<int, 256> whole{};
  for (std::uint8_t b : in) ++whole[b];
  // The most common byte of the whole input, used by kFillPaper for every group. On a tie
  // max_element returns the first, so the lowest value wins.
  const auto paper = static_cast<std::uint8_t>(std::max_element(whole.begin(), whole.end()) - whole.begin());
  ByteVector out;
  for (std::size_t g = 0; g < in.size(); g += kTileBytes) {
    std::array<int, 256> counts{};
    for (int k = 0; k < kTileBytes; ++k) ++counts[in[g + static_cast<std::size_t>(k)]];
    std::uint8_t fill;
    if (style == Style::kFillPaper) {
      fill = paper;
    } else if (style == Style::kFillFirstByte) {
      fill = in[g];
    } else if (style == Style::kFillLastByte) {
      fill = in[g + kTileBytes - 1];
    } else if (style == Style::kFillZero || style == Style::kFillOnes) {
      fill = style == Style::kFillZero ? 0x00 : 0xFF;
    } else {
      // Also reached by styles that are not about fills, such as kOptimal, since Compress passes
      // on everything except kFillMostFrequent.
      fill = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      // Nothing is lost by storing such a group raw: 2 mask bytes, the fill and 15 literals make
      // 18 bytes, the same as 2 zero bytes and 16 raw ones.
      if (counts[fill] <= 1) {  // nothing repeats: a raw group
        out.insert(out.end(), {0, 0});
        out.insert(out.end(), in.begin() + static_cast<long>(g), in.begin() + static_cast<long>(g) + kTileBytes);
        continue;
      }
    }
    unsigned mask = 0;
    for (int k = 0; k < kTileBytes; ++k)
      if (in[g + static_cast<std::size_t>(k)] == fill) mask |= MaskBit(k);
    // Happens when the fill was chosen without looking at the group, as with paper, zero or ones.
    // The first and last byte styles always match at least one position.
    if (mask == 0) {  // no byte is the fill: the decoder would read a raw group
      out.insert(out.end(), {0, 0});
      out.insert(out.end(), in.begin() + static_cast<long>(g), in.begin() + static_cast<long>(g) + kTileBytes);
      continue;
    }
    out.push_back(FirstMaskByte(mask));
    out.push_back(SecondMaskByte(mask));
    out.push_back(fill);
    // Literals follow in tile order. A group with twelve fill bytes takes 2 + 1 + 4 = 7 bytes
    // instead of 16.
    for (int k = 0; k < kTileBytes; ++k)
      if (!IsFill(mask, k)) out.push_back(in[g + static_cast<std::size_t>(k)]);
  }
  return out;
}

}  // namespace

// The first style of each family is left to the engine's own Encode; the others use the
// compressors above. A fill style with an LZ mode is not refused but packs like kGreedyNearest.
ByteVector Compress(const ByteVector& tiles, Mode mode, Style style) {
  if (mode == Mode::kMaskGroups) {
    if (style == Style::kFillMostFrequent) return Encode(tiles, mode).stream;
    return CompressMaskGroups(tiles, style);
  }
  if (style == Style::kOptimal) return Encode(tiles, mode).stream;
  return CompressFlagLZ(tiles, mode, style);
}

// ---------------------------------------------------------------------------
// Filler: what else a Game Boy Color ROM holds.

namespace {

constexpr std::int32_t kBank = 0x4000;

void Put(ByteVector& out, std::uint8_t b) { out.push_back(b); }
// Low byte first: 0x4123 is written as 23 41.
void PutWord(ByteVector& out, int w) {
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
  out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
}

// SM83-like code: loads, arithmetic, calls and jumps into the banked area,
// register-to-register moves, returns.
void Code(ByteVector& out, int size, Rng& rng) {
  static const std::uint8_t kImm8[] = {0x3E, 0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0xE0, 0xF0, 0xFE, 0xE6, 0xF6, 0xC6, 0xD6, 0x18, 0x20, 0x28, 0x30, 0x38, 0xCB};
  static const std::uint8_t kImm16[] = {0xCD, 0xC3, 0xCA, 0xC2, 0xDA, 0xD2, 0x21, 0x11, 0x01, 0xEA, 0xFA, 0x31, 0xCC, 0xC4};
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    // Three in ten are a byte with a one-byte operand, two in ten have a two-byte operand, and the
    // rest are single bytes.
    const int kind = Uniform(rng, 0, 9);
    if (kind < 3) {
      Put(out, Pick(rng, kImm8));
      Put(out, static_cast<std::uint8_t>(Chance(rng, 0.5) ? Uniform(rng, 0, 16) : Uniform(rng, 0, 255)));
    } else if (kind < 5) {
      Put(out, Pick(rng, kImm16));
      PutWord(out, Chance(rng, 0.6) ? Uniform(rng, 0x4000, 0x7FFF) : Uniform(rng, 0xC000, 0xFFFF));
    } else if (kind < 8) {
      Put(out, static_cast<std::uint8_t>(Uniform(rng, 0x40, 0xBF)));  // ld r,r / alu r
    } else {
      Put(out, Pick(rng, {std::uint8_t{0xC9}, std::uint8_t{0xC5}, std::uint8_t{0xD5}, std::uint8_t{0xE5}, std::uint8_t{0xF5},
                          std::uint8_t{0xC1}, std::uint8_t{0xD1}, std::uint8_t{0xE1}, std::uint8_t{0xF1}, std::uint8_t{0x23},
                          std::uint8_t{0x13}, std::uint8_t{0x2A}, std::uint8_t{0x22}, std::uint8_t{0xAF}, std::uint8_t{0x00}}));
    }
  }
  // The last instruction may overshoot `size` by a byte or two, so it is cut here, even in the
  // middle of an operand.
  out.resize(end);
}

// Little-endian pointers into the banked area, mostly increasing.
void Pointers(ByteVector& out, int size, Rng& rng) {
  int at = Uniform(rng, 0x4000, 0x6000);
  for (int i = 0; i < size / 2; ++i) {
    PutWord(out, at);
    // Once the address reaches 0x7FFF it stays there, and a long table ends in equal pointers.
    at = std::min(0x7FFF, at + Uniform(rng, 2, 120));
  }
}

// Dialogue text ending in terminators: ASCII, or a one-byte table where
// letters start at 0x80.
void Text(ByteVector& out, int size, Rng& rng) {
  static const char* kWords[] = {"the ", "sword ", "of ", "Tarvassa ", "you ", "found ", "a ", "key", "! ", "HP ",
                                 "potion ", "LEVEL ", "Save? ", "Yes ", "No ", "shop ", "gold ", "king ", "castle "};
  const bool table = Chance(rng, 0.5);
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    for (int w = Uniform(rng, 3, 12); w > 0; --w)
      for (const char* c = Pick(rng, kWords); *c; ++c) {
        const char ch = *c;
        if (!table) Put(out, static_cast<std::uint8_t>(ch));
        else if (ch == ' ') Put(out, 0x7F);
        else if (ch >= 'A' && ch <= 'Z') Put(out, static_cast<std::uint8_t>(0x80 + ch - 'A'));
        else if (ch >= 'a' && ch <= 'z') Put(out, static_cast<std::uint8_t>(0xA0 + ch - 'a'));
        else Put(out, static_cast<std::uint8_t>(0xE0 + (ch & 0x0F)));
      }
    Put(out, table ? 0x50 : 0x00);
  }
  out.resize(end);
}

// Music and sound sequences: phrases of notes (a note and its length),
// rests and commands (a byte and its parameter), most repeated two to four
// times as unrolled loops, a few with a changed note between repeats.
void Music(ByteVector& out, int size, Rng& rng) {
  static const int kScale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  // At most 0x40 + 16 = 0x50, so a note can never be taken for the rest byte 0x60 or a command
  // from 0xE0 up.
  const int key = Uniform(rng, 0x10, 0x40);
  while (out.size() < end) {
    ByteVector phrase;
    for (int e = Uniform(rng, 2, 16); e > 0; --e) {
      const int kind = Uniform(rng, 0, 9);
      if (kind < 7) {
        Put(phrase, static_cast<std::uint8_t>(key + Pick(rng, kScale)));
        Put(phrase, static_cast<std::uint8_t>(Pick(rng, {1, 2, 3, 4, 6, 8, 12, 16, 24, 32})));
      } else if (kind < 8) {
        Put(phrase, 0x60);  // a rest
        Put(phrase, static_cast<std::uint8_t>(Pick(rng, {2, 4, 8, 16})));
      } else {
        Put(phrase, static_cast<std::uint8_t>(Uniform(rng, 0xE0, 0xFF)));
        Put(phrase, static_cast<std::uint8_t>(Uniform(rng, 0, 15)));
      }
    }
    const int repeats = Chance(rng, 0.6) ? Uniform(rng, 2, 4) : 1;
    for (int r = 0; r < repeats; ++r) {
      out.insert(out.end(), phrase.begin(), phrase.end());
      // Events are two bytes long, so the even index picks an event's first byte, never its length
      // or parameter. A phrase of 6 bytes gives 0, 2 or 4. The change stays in `phrase` and
      // carries over to later repeats.
      if (Chance(rng, 0.2)) phrase[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(phrase.size()) / 2 - 1)) * 2] ^= 1;
    }
  }
  out.resize(end);
}

// Event scripts: commands from a small set, each with its arguments (flags,
// text pointers, coordinates, waits), the same few idioms again and again.
void Script(ByteVector& out, int size, Rng& rng) {
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    switch (Uniform(rng, 0, 7)) {
      case 0:  // show text
        Put(out, 0x0F);
        PutWord(out, Uniform(rng, 0x4000, 0x7FFF));
        break;
      case 1:  // set or test a flag, then jump
        Put(out, static_cast<std::uint8_t>(Pick(rng, {0x10, 0x11, 0x12})));
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 0xFF)));
        if (Chance(rng, 0.5)) {
          Put(out, 0x05);
          PutWord(out, Uniform(rng, 0x4000, 0x7FFF));
        }
        break;
      case 2:  // move a character
        Put(out, 0x20);
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 15)));
        for (int steps = Uniform(rng, 1, 6); steps > 0; --steps) Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 3)));
        // Steps are 0 to 3, so FF cannot be mistaken for one and marks the end of the list.
        Put(out, 0xFF);
        break;
      case 3:  // wait
        Put(out, 0x03);
        Put(out, static_cast<std::uint8_t>(Pick(rng, {8, 16, 30, 60})));
        break;
      case 4:  // face the player, play a sound
        Put(out, 0x21);
        Put(out, 0x30);
        Put(out, static_cast<std::uint8_t>(Uniform(rng, 0, 40)));
        break;
      default:  // end
        Put(out, 0x00);
    }
  }
  out.resize(end);
}

// Tables of records of one size: an id that counts up, small numbers, a
// pointer, neighbouring records alike.
void Records(ByteVector& out, int size, Rng& rng) {
  const int record = Pick(rng, {4, 6, 8, 10, 12, 16});
  ByteVector row(static_cast<std::size_t>(record));
  for (auto& b : row) b = static_cast<std::uint8_t>(Uniform(rng, 0, 40));
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  for (int id = 0; out.size() < end; ++id) {
    // Only the low byte is kept, so the id starts again at 0 after 255 records.
    row[0] = static_cast<std::uint8_t>(id);
    for (std::size_t k = 1; k < row.size(); ++k)
      if (Chance(rng, 0.3)) row[k] = static_cast<std::uint8_t>(std::clamp(row[k] + Uniform(rng, -3, 3), 0, 255));
    if (record >= 8) {
      // The remainder is taken before the addition, which keeps the pointer in 0x4000..0x7FFE. For
      // id 3 and a draw of 20 it is 0x4000 + 60 = 0x403C, stored as 3C 40.
      const int pointer = 0x4000 + id * Uniform(rng, 8, 40) % 0x3FFF;
      row[row.size() - 2] = static_cast<std::uint8_t>(pointer & 0xFF);
      row[row.size() - 1] = static_cast<std::uint8_t>(pointer >> 8);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  out.resize(end);
}

// Tilemaps: rows of tile numbers, often runs and repeated rows.
void Tilemap(ByteVector& out, int size, Rng& rng) {
  const int width = Pick(rng, {20, 32});
  const int base = Uniform(rng, 0, 0x80);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  const std::size_t end = out.size() + static_cast<std::size_t>(size);
  while (out.size() < end) {
    // Three times in ten the row before is written again. Within a new row about half the cells
    // hold `base`, which makes the runs.
    if (!Chance(rng, 0.3))
      for (auto& b : row) b = static_cast<std::uint8_t>(Chance(rng, 0.5) ? base : base + Uniform(rng, 0, 40));
    out.insert(out.end(), row.begin(), row.end());
  }
  out.resize(end);
}

// Palettes: four colours of RGB555 each, little-endian.
void Palettes(ByteVector& out, int size, Rng& rng) {
  for (int i = 0; i < size / 2; ++i) {
    const int r = Uniform(rng, 0, 31), g = Uniform(rng, 0, 31), b = Uniform(rng, 0, 31);
    // Red takes the low five bits, then green, then blue, and the top bit stays clear: pure red is
    // 0x001F, white 0x7FFF.
    PutWord(out, r | (g << 5) | (b << 10));
  }
}

}  // namespace

// Streams are asked first and their `end` is the last byte, while a region's `end` is one past it.
// What lies in neither counts as padding.
const char* Rom::KindAt(std::int32_t at) const {
  for (const Stream& s : streams)
    if (at >= s.start && at <= s.end) return "stream";
  // Finds the first region that starts after `at`; the one before it is the only candidate. This
  // needs `regions` sorted by start, which holds because MakeRom records them as the image grows.
  // With regions 100..200 and 300..400, address 250 gets the first, which ends before it: padding.
  const auto after = std::upper_bound(regions.begin(), regions.end(), at,
                                      [](std::int32_t a, const Region& r) { return a < r.start; });
  if (after == regions.begin() || at >= std::prev(after)->end) return "padding";
  return std::prev(after)->kind;
}

// Builds the image one bank at a time, always appending to `rom.bytes`, so its size is also the
// current address. Every bank is padded to its full length, and a size that is not a multiple of
// kBank is rounded down.
Rom MakeRom(const RomRecipe& recipe) {
  Rng rng(recipe.seed);
  Rom rom;
  ByteVector& out = rom.bytes;
  const std::vector<Art> arts = recipe.arts.empty()
                                    ? std::vector<Art>{Art::kFont, Art::kPicture, Art::kSprites, Art::kFrames, Art::kMap}
                                    : recipe.arts;
  // Splits the wanted styles by family, as each works with its own modes. No styles in the recipe
  // means all of them. The test below relies on the fill styles coming last in the enum.
  std::vector<Style> lzStyles, fillStyles;
  for (int s = 0; s < static_cast<int>(Style::kStyleCount); ++s) {
    const auto style = static_cast<Style>(s);
    if (!recipe.styles.empty() && std::find(recipe.styles.begin(), recipe.styles.end(), style) == recipe.styles.end()) continue;
    (style >= Style::kFillMostFrequent ? fillStyles : lzStyles).push_back(style);
  }
  const int banks = recipe.size / kBank;
  // Streams per bank, on average, in the banks that are not empty.
  const double perBank = static_cast<double>(recipe.streams) / (banks * 0.85);
  // Streams due but not yet placed. Each bank that is not empty adds its share, each stream placed
  // takes one off, and what does not fit carries over to later banks. The number asked for is
  // therefore an aim, not a promise.
  double owed = 0;
  // Tries to append one stream at the current address. On false nothing has been written, but the
  // random draws are used up, so a second try makes a different stream.
  const auto addStream = [&](Placement placement) -> bool {
    const Art art = arts[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(arts.size()) - 1))];
    std::vector<Mode> modes;
    if (!lzStyles.empty()) modes.insert(modes.end(), {Mode::kShortLZ, Mode::kLongLZ});
    if (!fillStyles.empty()) modes.push_back(Mode::kMaskGroups);
    if (modes.empty()) return false;
    const Mode mode = modes[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(modes.size()) - 1))];
    const std::vector<Style>& styles = mode == Mode::kMaskGroups ? fillStyles : lzStyles;
    const Style style = styles[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(styles.size()) - 1))];
    // Sizes from 16 to 1,024 tiles, small ones as often as large ones.
    int tiles = static_cast<int>(std::lround(std::exp2(std::uniform_real_distribution<double>(4, 10)(rng))));
    // The mode sets the upper limit for one stream, so large draws can pile up at PassTiles.
    tiles = std::min(tiles, PassTiles(mode));
    ByteVector picture = MakeArt(art, tiles, rng());
    // Sheets often begin with a blank tile or end with a few, in the paper's
    // shade.
    const std::uint8_t paper = Chance(rng, 0.5) ? 0x00 : 0xFF;
    if (Chance(rng, 0.25)) std::fill_n(picture.begin(), kTileBytes, paper);
    // Blanks one to eight tiles at the end, but at most all except the first.
    if (Chance(rng, 0.25))
      std::fill(picture.end() - kTileBytes * std::min(tiles - 1, Uniform(rng, 1, 8)), picture.end(), paper);
    const ByteVector stream = Compress(picture, mode, style);
    const std::int32_t bankEnd = (static_cast<std::int32_t>(out.size()) / kBank + 1) * kBank;
    // A stream must lie within one bank with at least 16 bytes to spare after it. So the resize
    // that pads the bank only ever adds bytes and never cuts a stream.
    if (static_cast<std::int32_t>(out.size() + stream.size()) > bankEnd - 16) return false;
    // The end is the address of the last byte: 50 bytes from 100 end at 149.
    rom.streams.push_back({mode, static_cast<std::int32_t>(out.size()),
                           static_cast<std::int32_t>(out.size() + stream.size()) - 1, tiles, style, art, placement});
    out.insert(out.end(), stream.begin(), stream.end());
    return true;
  };
  for (int bank = 0; bank < banks; ++bank) {
    const std::int32_t bankStart = bank * kBank, bankEnd = bankStart + kBank;
    // The first bank is never empty. Skipping a bank also skips its share of `owed`.
    if (bank > 0 && Chance(rng, 0.06)) {  // an empty bank
      out.resize(static_cast<std::size_t>(bankEnd), Chance(rng, 0.7) ? 0xFF : 0x00);
      continue;
    }
    owed += perBank;
    // Must come before any filler, while the address is still exactly the start of the bank.
    if (bank > 0 && owed >= 1 && Chance(rng, 0.3) && addStream(Placement::kBankStart)) owed -= 1;
    // The bank's contents, with room left for padding at its end.
    const std::int32_t fillTo = bankEnd - Uniform(rng, 0, 2048);
    while (static_cast<std::int32_t>(out.size()) < fillTo - 64) {
      // If the stream does not fit, the loop simply draws again. Most rounds add filler instead,
      // so the bank fills up even when no stream can be placed.
      if (owed >= 1 && Chance(rng, 0.35)) {
        if (addStream(Placement::kInsideBank)) {
          // Further streams follow directly, without filler in between. They do not ask whether
          // one is due, so `owed` may fall below zero and later banks get fewer.
          owed -= 1;
          while (Chance(rng, 0.35) && addStream(Placement::kBackToBack)) owed -= 1;
        }
        continue;
      }
      if (owed >= 1 && Chance(rng, 0.15)) {
        // Padding that aligns the stream after it to 16 or 256 bytes.
        const std::int32_t align = Chance(rng, 0.7) ? 16 : 256;
        // Adds at least one byte, then rounds up to the alignment. From 1000 with a draw of 10 and
        // an alignment of 16: (1010 + 15) / 16 * 16 = 1024.
        const std::int32_t padded = (static_cast<std::int32_t>(out.size()) + Uniform(rng, 1, 64) + align - 1) / align * align;
        // When the padding would use up the space, nothing is written and this round adds filler
        // instead.
        if (padded < fillTo - 64) {
          out.resize(static_cast<std::size_t>(padded), Chance(rng, 0.7) ? 0xFF : 0x00);
          if (addStream(Placement::kAfterPadding)) owed -= 1;
          continue;
        }
      }
      // More than 64 bytes are left at this point, so a block is never shorter than 64.
      const int len = std::min(Uniform(rng, 64, 3000), fillTo - static_cast<int>(out.size()));
      // The position is the case number below, so both must change together. Music stands at 3 and
      // 7 and comes up twice as often as the others.
      static const char* kKinds[] = {"code", "pointers", "text", "music", "tilemap", "palettes", "tiles", "music", "script", "records"};
      const int kind = Uniform(rng, 0, 9);
      rom.regions.push_back({static_cast<std::int32_t>(out.size()), static_cast<std::int32_t>(out.size()) + len, kKinds[kind]});
      switch (kind) {
        case 0: Code(out, len, rng); break;
        case 1: Pointers(out, len, rng); break;
        case 2: Text(out, len, rng); break;
        case 3:
        case 7: Music(out, len, rng); break;
        case 4: Tilemap(out, len, rng); break;
        case 5: Palettes(out, len, rng); break;
        case 8: Script(out, len, rng); break;
        case 9: Records(out, len, rng); break;
        default: {  // uncompressed tiles
          // Draws from the same kinds of art as the streams, so raw and packed tiles in one image
          // look alike. The length is rounded down to whole tiles.
          const ByteVector raw = MakeArt(arts[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(arts.size()) - 1))],
                                         std::max(1, len / kTileBytes), rng());
          out.insert(out.end(), raw.begin(), raw.end());
        }
      }
      if (static_cast<std::int32_t>(out.size()) > fillTo) out.resize(static_cast<std::size_t>(fillTo));
    }
    // Padding to the bank's end.
    out.resize(static_cast<std::size_t>(bankEnd), Chance(rng, 0.7) ? 0xFF : 0x00);
  }
  return rom;
}

}  // namespace unpacking::truth
