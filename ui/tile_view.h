// The tile view: decoded bytes as a grid of 8x8 tiles at twice their size,
// scrolled by whole rows. It owns the grid (as many 16-pixel cells as its
// size holds), the scroll offset and the pictures, and says which tile the
// user clicked or asked the menu for; what that means is the window's part.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "core/tile_pixels.h"

namespace unpacking {

class TileView : public QWidget {
  Q_OBJECT
 public:
  // Screen pixels of one tile: 8 pixels at twice their size.
  static constexpr int kCellPixels = 16;
  static constexpr int kZoom = 2;

  explicit TileView(QWidget* parent);

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // Output-area position of the first tile shown; a multiple of 16.
  std::int32_t ScrollOffset() const { return scrollOffset_; }
  void SetScrollOffset(std::int32_t offset) { scrollOffset_ = offset; }
  // Takes the grid from the view's size now, keeping what the picture shows
  // where it still fits.
  void FitGridToSize();
  // Draws `grid` of `area` (the output area, `areaSize` bytes) in
  // `colours` (0xAARRGGBB): the session's view grid of this view's cells
  // and scroll offset (Session::ViewGrid). A grid of the view's own columns
  // draws over what was there, as the view always has; another is drawn on
  // white.
  void Show(const std::uint8_t* area, std::int64_t areaSize, const TileGrid& grid, const TileColours& colours);

  // The tile under a point of the view, counted from output byte 0; -1
  // where the last grid drawn has none.
  std::int32_t TileAt(QPoint pos) const;

  bool HasPicture() const { return picture_.has_value(); }
  // What the view shows; white until the first drawing.
  const QImage& Picture() const { return *picture_; }
  // The last drawing at one pixel per tile pixel.
  const QImage& Tiles() const { return tiles_; }
  // And at twice that.
  const QImage& Zoomed() const { return zoomed_; }

 signals:
  void tileClicked(std::int32_t tile);                        // a left press and release on the view
  void tileMenuRequested(std::int32_t tile, QPoint global);  // a right button released on the view
  void tileDoubleClicked(std::int32_t tile);                 // a left double-click on the view

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QImage& Canvas();

  int cols_ = 0;
  int rows_ = 0;
  std::int32_t scrollOffset_ = 0;
  TileGrid grid_;                  // the last one drawn
  std::optional<QImage> picture_;  // none until something draws
  QImage tiles_{128, 128, QImage::Format_ARGB32};
  QImage zoomed_{128, 128, QImage::Format_ARGB32};
  bool leftPressed_ = false;
};

}  // namespace unpacking
