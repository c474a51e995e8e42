'use strict';
// The tile view: the core's picture of the grid drawn on the canvas at the
// zoom, the label, the mode and the buttons that depend on the mark.
class TileView {
  constructor(core) {
    this.core = core;
    this.$ = (id) => document.getElementById(id);
    // Screen pixels of one tile pixel, and the grid: 16 x 16 tiles.
    this.cols = 16;
    this.rows = 16;
    this.zoom = 2;
    this.firstRow = 0;
    this.canvas = this.$('tiles');
    this.tiles = document.createElement('canvas');  // one pixel a tile pixel
  }

  render() {
    this.$('label').textContent = this.core.label();
    if (!this.core.romOpen()) return;
    const picture = this.core.draw(this.shownCols(), this.rows, this.firstRow);
    this.tiles.width = picture.width;
    this.tiles.height = picture.height;
    this.tiles.getContext('2d').putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
    // The view widens for an arrangement of more tiles a row.
    this.canvas.width = this.shownCols() * 8 * this.zoom;
    this.canvas.height = this.rows * 8 * this.zoom;
    const context = this.canvas.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.fillStyle = '#fff';
    context.fillRect(0, 0, this.canvas.width, this.canvas.height);
    context.drawImage(this.tiles, 0, 0, picture.width * this.zoom, picture.height * this.zoom);
    this.$('mode').textContent = String(this.core.mode());
    this.$('clear-mark').disabled = this.core.markTile() < 0;
    this.$('save-tiles').disabled = false;
  }

  // The tile under a point of the canvas, or -1.
  tileAt(clientX, clientY) {
    const box = this.canvas.getBoundingClientRect();
    const cell = 8 * this.zoom * (box.width / this.canvas.width);
    const col = Math.floor((clientX - box.left) / cell), row = Math.floor((clientY - box.top) / cell);
    const cols = this.shownCols();
    if (col < 0 || row < 0 || col >= cols || row >= this.rows) return -1;
    return this.core.viewTileAt(col, row, cols, this.rows, this.firstRow);
  }

  // Cells a row: the view's 16, or more when the arrangement asks for more.
  shownCols() { return Math.max(this.cols, this.core.viewColumns(this.cols)); }
}
