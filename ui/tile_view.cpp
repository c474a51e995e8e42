/*
 * Keeps one canvas image of the widget's size, draws enlarged tiles onto its top left corner and
 * repaints from it, so a paint event needs no decoded bytes. A resize refits the columns and rows
 * and carries the old picture over; the next drawing replaces the grid. Mouse positions are turned
 * into tile numbers through that last drawn grid and leave as signals.
 */
#include "ui/tile_view.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "engine/format.h"
#include "view/tile_renderer.h"

namespace unpacking {

TileView::TileView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

QImage& TileView::Canvas() {
  if (!picture_) {
    picture_ = QImage(size(), QImage::Format_ARGB32);
    picture_->fill(Qt::white);
  }
  return *picture_;
}

void TileView::FitGridToSize() {
  cols_ = width() / kCellPixels;
  rows_ = height() / kCellPixels;
  // Drawn at the origin, the old picture is cropped where the view shrank and gets white margins
  // where it grew.
  QImage resized(size(), QImage::Format_ARGB32);
  resized.fill(Qt::white);
  if (picture_) {
    QPainter p(&resized);
    p.drawImage(0, 0, *picture_);
  }
  picture_ = std::move(resized);
  update();
}

void TileView::Show(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid,
                    const TileColours& colours) {
  grid_ = grid;
  DrawTiles(area, areaSize, grid, colours, tiles_);
  Enlarge(tiles_, kZoom, zoomed_);
  QImage& canvas = Canvas();
  if (grid.cols != cols_ || grid.order != TileOrder::kRows) canvas.fill(Qt::white);
  if (!zoomed_.isNull()) {
    QPainter painter(&canvas);
    painter.drawImage(0, 0, zoomed_);
  }
  update();
}

std::int32_t TileView::TileAt(QPoint pos) const {
  // Division rounds toward zero, so x = -5 would land in column 0 without this test.
  if (pos.x() < 0 || pos.y() < 0) return -1;
  return ShownTile(grid_, pos.x() / kCellPixels, pos.y() / kCellPixels);
}

void TileView::paintEvent(QPaintEvent*) {
  if (!picture_) return;
  QPainter p(this);
  p.drawImage(0, 0, *picture_);
}

void TileView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void TileView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    const bool click = leftPressed_ && rect().contains(pos);
    // Cleared even when the release is off the view, so a later release can't pair with this
    // press.
    leftPressed_ = false;
    if (click) emit tileClicked(TileAt(pos));
  } else if (event->button() == Qt::RightButton) {
    emit tileMenuRequested(TileAt(pos), QCursor::pos());
  }
}

void TileView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit tileDoubleClicked(TileAt(event->position().toPoint()));
}

}  // namespace unpacking
