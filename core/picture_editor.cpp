/*
 * Edits a tile picture held as one shade per pixel, row after row, and packs it into tiles for
 * output and history. Load sets the grid that everything else works in. A change takes a snapshot
 * of all tiles into stroke_ (BeginStroke or Remember), writes to pixels_, and ends in Commit,
 * which files the snapshot in undo_ if anything differs. Undo and Redo exchange the current
 * picture with a stored one, and revision_ rises as the pixels or the history change. Copy, the
 * flips and Clear work on the selection, or on the whole picture when it is empty.
 */
#include "core/picture_editor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/tiles.h"

namespace unpacking {
namespace {

// Pixels of `tiles` laid out in a grid of `cols` x `rows` in `order` into
// `pixels` (width cols*8).
void Unpack(const ByteVector& tiles, int cols, int rows, TileOrder order, std::vector<std::uint8_t>& pixels) {
  // Only cells that hold a tile are written, so pixels must already have the full size of the
  // grid.
  const std::size_t width = static_cast<std::size_t>(cols) * kTileSide;
  const std::size_t count = tiles.size() / kTileBytes;
  for (std::size_t t = 0; t < count; ++t) {
    const TileCell cell = CellOfTile(static_cast<std::int64_t>(t), cols, rows, order);
    const std::size_t x0 = static_cast<std::size_t>(cell.col) * kTileSide;
    const std::size_t y0 = static_cast<std::size_t>(cell.row) * kTileSide;
    const std::uint8_t* tile = tiles.data() + t * kTileBytes;
    for (int y = 0; y < kTileSide; ++y)
      for (int x = 0; x < kTileSide; ++x)
        pixels[(y0 + static_cast<std::size_t>(y)) * width + x0 + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(RowPixel(tile[y * kRowBytes], tile[y * kRowBytes + 1], x));
  }
}

}  // namespace

void PictureEditor::Load(const ByteVector& tiles, const Arrangement& arrangement) {
  // An incomplete tile at the end is dropped: 40 bytes give 2 tiles, and 32 bytes are kept.
  tileCount_ = static_cast<int>(tiles.size() / kTileBytes);
  order_ = arrangement.order;
  const GridSize size = ArrangedSize(tileCount_, arrangement);
  columns_ = std::max(size.cols, 1);
  rows_ = size.rows;
  loaded_.assign(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(tileCount_) * kTileBytes);
  pixels_.assign(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()), 0);
  Unpack(loaded_, columns_, rows_, order_, pixels_);
  // Old snapshots belong to another grid and could not be unpacked into this one. The copied block
  // stays, so it can be pasted into the next picture.
  undo_.clear();
  redo_.clear();
  undoBytes_ = 0;
  stroke_.reset();
  selection_ = {};
  ++revision_;
}

int PictureEditor::TileAt(int x, int y) const {
  // Negative coordinates must go before the division: -1 / 8 is 0 and would land in the first
  // cell.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return -1;
  const auto tile = TileOfCell(x / kTileSide, y / kTileSide, columns_, rows_, order_);
  // The grid may have cells past the last tile; they count as outside the picture.
  return tile < tileCount_ ? static_cast<int>(tile) : -1;
}

bool PictureEditor::InPicture(int x, int y) const { return TileAt(x, y) >= 0; }

int PictureEditor::At(int x, int y) const { return InPicture(x, y) ? pixels_[Index(x, y)] : 0; }

ByteVector PictureEditor::Tiles() const {
  ByteVector tiles(static_cast<std::size_t>(tileCount_) * kTileBytes);
  for (int t = 0; t < tileCount_; ++t) {
    const TileCell cell = CellOfTile(t, columns_, rows_, order_);
    const int x0 = cell.col * kTileSide, y0 = cell.row * kTileSide;
    for (int y = 0; y < kTileSide; ++y) {
      const RowPlanes row = PackRow(&pixels_[Index(x0, y0 + y)]);
      // The high plane is the first byte of a row, the same order in which Unpack hands the bytes
      // to RowPixel.
      tiles[static_cast<std::size_t>(t) * kTileBytes + static_cast<std::size_t>(y) * kRowBytes] = row.high;
      tiles[static_cast<std::size_t>(t) * kTileBytes + static_cast<std::size_t>(y) * kRowBytes + 1] = row.low;
    }
  }
  return tiles;
}

// --- History -----------------------------------------------------------------

void PictureEditor::Remember() {
  // A stroke under way ends first: it is a step of its own.
  if (stroke_) Commit();
  // Taken before the caller touches a pixel, as Commit needs the earlier state.
  stroke_ = Tiles();
}

bool PictureEditor::Commit() {
  if (!stroke_) return false;
  ByteVector before = std::move(*stroke_);
  stroke_.reset();
  // A stroke that changed nothing leaves no step and keeps the redo steps.
  if (before == Tiles()) return false;
  undoBytes_ += before.size();
  undo_.push_back(std::move(before));
  // The undone steps started from a picture that this change replaces.
  redo_.clear();
  Trim();
  ++revision_;
  return true;
}

void PictureEditor::Trim() {
  // The oldest steps go first. undoBytes_ counts undo_ alone, and even a sole snapshot is dropped
  // if it exceeds the limit.
  while (undoBytes_ > kUndoBytes && !undo_.empty()) {
    undoBytes_ -= undo_.front().size();
    undo_.erase(undo_.begin());
  }
}

bool PictureEditor::Undo() {
  // An unfinished stroke becomes a step first, so it is what gets undone.
  if (stroke_) EndStroke();
  if (undo_.empty()) return false;
  redo_.push_back(Tiles());
  undoBytes_ -= undo_.back().size();
  Unpack(undo_.back(), columns_, rows_, order_, pixels_);
  undo_.pop_back();
  ++revision_;
  return true;
}

bool PictureEditor::Redo() {
  if (stroke_) EndStroke();
  // Tested after EndStroke, because a stroke that changed something has just emptied redo_.
  if (redo_.empty()) return false;
  ByteVector before = Tiles();
  Unpack(redo_.back(), columns_, rows_, order_, pixels_);
  redo_.pop_back();
  undoBytes_ += before.size();
  undo_.push_back(std::move(before));
  ++revision_;
  return true;
}

// --- Pencil, fill, eyedropper --------------------------------------------------

void PictureEditor::BeginStroke() {
  if (stroke_) EndStroke();
  stroke_ = Tiles();
}

void PictureEditor::Paint(int x, int y, int shade) {
  // Painting outside a stroke is ignored, so no change escapes the history.
  if (!stroke_ || !InPicture(x, y) || shade < 0 || shade > 3) return;
  std::uint8_t& pixel = pixels_[Index(x, y)];
  if (pixel == shade) return;
  pixel = static_cast<std::uint8_t>(shade);
  ++revision_;
}

void PictureEditor::Line(int x0, int y0, int x1, int y1, int shade) {
  // Bresenham's line, every pixel on it painted, so a fast drag leaves no gaps.
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // dy is negative, so error balances both axes. From (0,0) to (3,1) it starts at 2 and the line
  // paints (0,0), (1,0), (2,1), (3,1).
  int error = dx + dy;
  for (;;) {
    Paint(x0, y0, shade);
    if (x0 == x1 && y0 == y1) return;
    // Computed once so that both tests see the same error and a diagonal step can move x and y
    // together.
    const int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += sx;
    if (e2 <= dx) error += dx, y0 += sy;
  }
}

void PictureEditor::EndStroke() { Commit(); }

bool PictureEditor::Fill(int x, int y, int shade, FillScope scope) {
  if (!InPicture(x, y) || shade < 0 || shade > 3) return false;
  const std::uint8_t from = pixels_[Index(x, y)];
  // Without this the fill would not end, since painted pixels would still match the old shade.
  if (from == shade) return false;
  const int tile = TileAt(x, y);
  const auto inside = [&](int px, int py) {
    if (!InPicture(px, py)) return false;
    return scope == FillScope::kPicture || TileAt(px, py) == tile;
  };
  Remember();
  std::vector<std::pair<int, int>> todo{{x, y}};
  pixels_[Index(x, y)] = static_cast<std::uint8_t>(shade);
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
      if (!inside(nx, ny) || pixels_[Index(nx, ny)] != from) continue;
      // Painted when queued, not when taken out, so no pixel is queued twice.
      pixels_[Index(nx, ny)] = static_cast<std::uint8_t>(shade);
      todo.emplace_back(nx, ny);
    }
  }
  return Commit();
}

std::optional<int> PictureEditor::Pick(int x, int y) const {
  // Nothing, rather than the 0 At gives, tells outside from shade 0.
  if (!InPicture(x, y)) return std::nullopt;
  return pixels_[Index(x, y)];
}

// --- Tiles as blocks ---------------------------------------------------------

TileRect PictureEditor::Clipped(TileRect rect) const {
  // A negative size extends back from the starting cell and includes it: col 5 with cols -3
  // becomes col 3 with cols 3, cells 3 to 5.
  if (rect.cols < 0) rect.col += rect.cols + 1, rect.cols = -rect.cols;
  if (rect.rows < 0) rect.row += rect.rows + 1, rect.rows = -rect.rows;
  const int left = std::clamp(rect.col, 0, columns_), top = std::clamp(rect.row, 0, rows_);
  const int right = std::clamp(rect.col + rect.cols, 0, columns_), bottom = std::clamp(rect.row + rect.rows, 0, rows_);
  return {left, top, right - left, bottom - top};
}

void PictureEditor::Select(TileRect rect) { selection_ = Clipped(rect); }

TileRect PictureEditor::Target() const {
  return selection_.empty() ? TileRect{0, 0, columns_, rows_} : selection_;
}

void PictureEditor::Copy() {
  const TileRect r = Target();
  clipCols_ = r.cols;
  clipRows_ = r.rows;
  clip_.assign(static_cast<std::size_t>(r.cols * kTileSide) * static_cast<std::size_t>(r.rows * kTileSide), 0);
  for (int y = 0; y < r.rows * kTileSide; ++y)
    for (int x = 0; x < r.cols * kTileSide; ++x)
      clip_[static_cast<std::size_t>(y * r.cols * kTileSide + x)] =
          static_cast<std::uint8_t>(At(r.col * kTileSide + x, r.row * kTileSide + y));
}

bool PictureEditor::Paste(int col, int row) {
  if (clip_.empty()) return false;
  const TileRect r = Clipped({col, row, clipCols_, clipRows_});
  // A block may be cut at the right or bottom, but not at the left or top, where its first pixel
  // would no longer match the target.
  if (r.empty() || r.col != col || r.row != row) return false;
  Remember();
  for (int y = 0; y < r.rows * kTileSide; ++y)
    for (int x = 0; x < r.cols * kTileSide; ++x) {
      const int px = col * kTileSide + x, py = row * kTileSide + y;
      // Rows in clip_ keep the copied width even when the paste is cut, hence clipCols_ and not
      // r.cols.
      if (InPicture(px, py)) pixels_[Index(px, py)] = clip_[static_cast<std::size_t>(y * clipCols_ * kTileSide + x)];
    }
  selection_ = r;
  return Commit();
}

bool PictureEditor::FlipHorizontal() {
  const TileRect r = Target();
  Remember();
  const int left = r.col * kTileSide, width = r.cols * kTileSide;
  for (int y = r.row * kTileSide; y < (r.row + r.rows) * kTileSide; ++y)
    for (int x = 0; x < width / 2; ++x) {
      // Mirrored about the middle: with left 8 and width 16, pixel 8 trades with 23. Going only
      // halfway keeps pairs from being swapped back.
      const int a = left + x, b = left + width - 1 - x;
      // A cell past the last tile stays out of the picture: only pixels of
      // tiles trade places.
      if (InPicture(a, y) && InPicture(b, y)) std::swap(pixels_[Index(a, y)], pixels_[Index(b, y)]);
    }
  return Commit();
}

bool PictureEditor::FlipVertical() {
  const TileRect r = Target();
  Remember();
  const int top = r.row * kTileSide, height = r.rows * kTileSide;
  for (int y = 0; y < height / 2; ++y)
    for (int x = r.col * kTileSide; x < (r.col + r.cols) * kTileSide; ++x) {
      // The same exchange between rows, counted from the top and bottom edges.
      const int a = top + y, b = top + height - 1 - y;
      if (InPicture(x, a) && InPicture(x, b)) std::swap(pixels_[Index(x, a)], pixels_[Index(x, b)]);
    }
  return Commit();
}

bool PictureEditor::Clear(int shade) {
  if (shade < 0 || shade > 3) return false;
  const TileRect r = Target();
  Remember();
  for (int y = r.row * kTileSide; y < (r.row + r.rows) * kTileSide; ++y)
    for (int x = r.col * kTileSide; x < (r.col + r.cols) * kTileSide; ++x)
      if (InPicture(x, y)) pixels_[Index(x, y)] = static_cast<std::uint8_t>(shade);
  // False when the area already had this shade throughout.
  return Commit();
}

}  // namespace unpacking
