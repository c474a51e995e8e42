/*
 * Keeps a copy of the edited picture as an image at one pixel per picture pixel, and enlarges it
 * only when painting. Refresh rebuilds that image from the editor and must run after each change
 * of the picture, while zoom, grid and costs need just a repaint. Painting lays cost shading, grid
 * and selection over the image in that order. Mouse events are turned into picture pixels and
 * emitted as signals, so nothing here changes the picture.
 */
#include "ui/picture_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/tile_pixels.h"

namespace unpacking {
namespace {

// Shades as the tile view draws unmarked tiles.
// Cells past the last tile: a grey that no shade has.
constexpr QRgb kNoTile = 0xFFE0E0F0;
// The grid between tiles, the selection's frame, and the cost shading at
// its strongest (the costliest tile).
constexpr QRgb kGridColour = 0x6040A0FF;
constexpr QRgb kSelectionColour = 0xFFFF4000;
constexpr int kStrongestCostAlpha = 150;

}  // namespace

// The editor is held by reference and must outlive the canvas. Mouse tracking delivers moves with
// no button down, which hovered needs.
PictureCanvas::PictureCanvas(const PictureEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
  Refresh();
}

void PictureCanvas::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 1, kLargestZoom);
  updateGeometry();
  resize(sizeHint());
  update();
}

void PictureCanvas::SetGridShown(bool shown) {
  grid_ = shown;
  update();
}

void PictureCanvas::SetCosts(std::vector<float> costs) {
  costs_ = std::move(costs);
  update();
}

QSize PictureCanvas::sizeHint() const {
  return {std::max(editor_.Width(), 8) * zoom_, std::max(editor_.Height(), 8) * zoom_};
}

void PictureCanvas::SetColours(const TileColours& colours) {
  colours_ = colours;
  Refresh();
}

void PictureCanvas::Refresh() {
  const int w = std::max(editor_.Width(), 1), h = std::max(editor_.Height(), 1);
  // The image is reallocated only when the picture's size changes; the floor of 1 keeps it valid
  // for an empty picture.
  if (pixels_.size() != QSize(w, h)) pixels_ = QImage(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = editor_.InPicture(x, y) ? colours_[static_cast<std::size_t>(editor_.At(x, y))] : kNoTile;
  }
  if (size() != sizeHint()) {
    updateGeometry();
    resize(sizeHint());
  }
  update();
}

QPoint PictureCanvas::PixelAt(QPointF pos) const {
  // Floor, not a bare cast, which rounds towards zero: at zoom 4, x = -1 gives -0.25 and so pixel
  // -1, outside the picture, instead of 0.
  return {static_cast<int>(std::floor(pos.x() / zoom_)), static_cast<int>(std::floor(pos.y() / zoom_))};
}

void PictureCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Qt does not erase an opaque widget first, so the whole area is filled here.
  p.fillRect(rect(), palette().window());
  p.drawImage(QRect(0, 0, pixels_.width() * zoom_, pixels_.height() * zoom_), pixels_);
  const int cell = 8 * zoom_;
  if (!costs_.empty()) {
    const float most = *std::max_element(costs_.begin(), costs_.end());
    // Costs run row by row. A maximum of 0 skips the loop and so the division; with a maximum of
    // 16, a cost of 4 gets alpha 37.
    for (std::size_t t = 0; t < costs_.size() && most > 0; ++t) {
      const int alpha = static_cast<int>(kStrongestCostAlpha * costs_[t] / most);
      const int col = static_cast<int>(t) % editor_.Columns(), row = static_cast<int>(t) / editor_.Columns();
      p.fillRect(col * cell, row * cell, cell, cell, QColor(255, 0, 0, alpha));
    }
  }
  if (grid_ && zoom_ >= 2) {
    p.setPen(QColor::fromRgba(kGridColour));
    for (int x = cell; x < editor_.Width() * zoom_; x += cell) p.drawLine(x, 0, x, editor_.Height() * zoom_ - 1);
    for (int y = cell; y < editor_.Height() * zoom_; y += cell) p.drawLine(0, y, editor_.Width() * zoom_ - 1, y);
  }
  const TileRect s = editor_.Selection();
  if (!s.empty()) {
    QPen pen(QColor::fromRgba(kSelectionColour));
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The inset of 1 keeps the two-pixel frame within the selected tiles.
    p.drawRect(s.col * cell + 1, s.row * cell + 1, s.cols * cell - 2, s.rows * cell - 2);
  }
}

QImage PictureCanvas::Drawn() {
  QImage image(size(), QImage::Format_ARGB32);
  render(&image);
  return image;
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  emit pressed(PixelAt(event->position()), event->button());
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pixel = PixelAt(event->position());
  if (pressed_) emit dragged(pixel);
  emit hovered(pixel);
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // The first release ends the drag, even if another button is still down.
  if (!pressed_) return;
  pressed_ = false;
  emit released(PixelAt(event->position()));
}

}  // namespace unpacking
