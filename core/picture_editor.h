// The pixel editor of a tile picture, as the window's editor and the page's
// panel use it: a picture of whole tiles laid out `columns` a row, each
// pixel one of the four shades (0..3, as the tiles hold them), and the
// tools that change it. Every change is one step that undo takes back
// whole: a pencil stroke from press to release, a fill, a paste, a flip, a
// clear. The picture is only ever read back by the caller (Tiles()); the
// ROM does not change until the caller puts it back.
//
// Cells of the grid that hold no tile (when the tiles do not fill it) are
// no part of the picture: tools leave them alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/arrangement.h"
#include "engine/encode.h"

namespace unpacking {

// A rectangle of whole tiles: the first tile's column and row, and how many
// of each.
struct TileRect {
  int col = 0, row = 0, cols = 0, rows = 0;
  bool empty() const { return cols <= 0 || rows <= 0; }
  bool operator==(const TileRect&) const = default;
};

enum class FillScope : std::uint8_t {
  kTile,     // within the tile under the pixel
  kPicture,  // across tile borders
};

class PictureEditor {
 public:
  // The tiles edited here before undo starts forgetting the oldest steps:
  // far more than any session makes (a step of a 1,024-tile picture keeps
  // 16 KiB).
  static constexpr std::size_t kUndoBytes = std::size_t{256} << 20;
  static constexpr int kDefaultColumns = 16;

  // A picture of `tiles` (whole tiles; a partial one at the end is dropped)
  // laid out in `arrangement` (core/arrangement.h); history and selection
  // start afresh.
  void Load(const ByteVector& tiles, const Arrangement& arrangement = {});
  bool Loaded() const { return tileCount_ > 0; }

  int TileCount() const { return tileCount_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Width() const { return columns_ * 8; }   // pixels
  int Height() const { return rows_ * 8; }
  // The shade at a pixel; 0 outside the picture.
  int At(int x, int y) const;
  // Whether (x, y) is a pixel of one of the tiles.
  bool InPicture(int x, int y) const;
  // The tile under a pixel, or -1.
  int TileAt(int x, int y) const;
  // The picture's tiles as the ROM holds them, in reading order.
  ByteVector Tiles() const;
  // Whether the picture differs from the one loaded.
  bool Changed() const { return Tiles() != loaded_; }
  // Counts every change, undo and redo too: a caller can tell whether what
  // it worked out from the picture is still current.
  std::uint64_t Revision() const { return revision_; }

  // --- Tools -------------------------------------------------------------
  // A pencil stroke: Begin, then Paint or Line for each point the pointer
  // passes, then End. The whole stroke is one step; a stroke that changed
  // nothing leaves no step.
  void BeginStroke();
  void Paint(int x, int y, int shade);
  void Line(int x0, int y0, int x1, int y1, int shade);
  void EndStroke();
  bool InStroke() const { return stroke_.has_value(); }
  // Fills the area of one shade around (x, y) with `shade`.
  bool Fill(int x, int y, int shade, FillScope scope);
  // The shade at a pixel of the picture.
  std::optional<int> Pick(int x, int y) const;

  // The selected tiles (clipped to the picture); an empty one selects none.
  void Select(TileRect rect);
  TileRect Selection() const { return selection_; }
  // The tiles the next flip or clear works on: the selection, or the whole
  // picture without one.
  TileRect Target() const;
  // Copies the selection (the whole picture without one).
  void Copy();
  bool HasClipboard() const { return !clip_.empty(); }
  TileRect ClipboardSize() const { return {0, 0, clipCols_, clipRows_}; }
  // Pastes what was copied with its first tile at (col, row), cut at the
  // picture's edge; the pasted tiles become the selection.
  bool Paste(int col, int row);
  bool FlipHorizontal();
  bool FlipVertical();
  bool Clear(int shade = 0);

  // --- History -------------------------------------------------------------
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(x);
  }
  TileRect Clipped(TileRect rect) const;
  // Records the picture as it is before a change; Commit drops the record
  // again when nothing changed.
  void Remember();
  bool Commit();
  void Trim();

  int columns_ = kDefaultColumns, rows_ = 0, tileCount_ = 0;
  TileOrder order_ = TileOrder::kRows;
  std::vector<std::uint8_t> pixels_;  // a shade a pixel, rows top first
  ByteVector loaded_;
  std::vector<ByteVector> undo_, redo_;  // tiles before (and after) each step
  std::size_t undoBytes_ = 0;
  std::optional<ByteVector> stroke_;  // the tiles before the stroke under way
  TileRect selection_;
  std::vector<std::uint8_t> clip_;
  int clipCols_ = 0, clipRows_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace unpacking
