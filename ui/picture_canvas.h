// The editor's picture: the pixels of a PictureEditor at a zoom that keeps
// them square, with the tile grid, the selected tiles and each tile's cost
// shaded on request. It says which pixel the pointer pressed, dragged over,
// released on or hovers; what that does is the editor window's part.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "core/picture_editor.h"
#include "core/tile_pixels.h"

namespace unpacking {

class PictureCanvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLargestZoom = 16;

  PictureCanvas(const PictureEditor& editor, QWidget* parent);

  int Zoom() const { return zoom_; }
  void SetZoom(int zoom);
  bool GridShown() const { return grid_; }
  void SetGridShown(bool shown);
  // Each tile's stream bytes, shaded from none to the costliest; empty to
  // shade nothing.
  void SetCosts(std::vector<float> costs);
  // The colours of the values 0..3 (0xAARRGGBB): the view's palette.
  void SetColours(const TileColours& colours);
  // The picture changed: draw it again.
  void Refresh();
  // The picture's pixel under a point of the canvas (may lie outside it).
  QPoint PixelAt(QPointF pos) const;
  // The canvas as it is drawn now, for tests and screenshots.
  QImage Drawn();

  QSize sizeHint() const override;

 signals:
  void pressed(QPoint pixel, Qt::MouseButton button);
  void dragged(QPoint pixel);
  void released(QPoint pixel);
  void hovered(QPoint pixel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TileColours colours_ = ArgbTileColours();
  const PictureEditor& editor_;
  QImage pixels_;  // one pixel a picture pixel
  std::vector<float> costs_;
  int zoom_ = 4;
  bool grid_ = true;
  bool pressed_ = false;
};

}  // namespace unpacking
