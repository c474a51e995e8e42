// How a picture's tiles are laid out, as games lay them out: so many tiles
// a row, and the order they fill the grid in. Row by row is how the tile
// view and a plain tile editor show them; 8x16 sprites put each second tile
// below the first; column by column fills each column top to bottom first.
// The view, saved pictures, decode --png, extract, the gallery, the editor
// and import all place tile n where CellOfTile says, so a picture saved in
// an arrangement is read back in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace unpacking {

enum class TileOrder : std::uint8_t {
  kRows,         // row by row
  kSprites8x16,  // pairs of tiles one above the other, the pairs row by row
  kColumns,      // column by column
};

// The tiles a row the window and the page offer (decode --columns takes
// more).
inline constexpr int kFewestColumns = 1;
inline constexpr int kMostColumns = 32;

struct Arrangement {
  int columns = 16;
  TileOrder order = TileOrder::kRows;
  bool operator==(const Arrangement&) const = default;
};

struct TileCell {
  int col = 0, row = 0;
};

// The columns and rows of a picture of `tiles` tiles in `arrangement`: as
// many columns as it fills (never more than asked), whole sprite pairs.
struct GridSize {
  int cols = 0, rows = 0;
};
GridSize ArrangedSize(std::int64_t tiles, const Arrangement& arrangement);

// Where tile `index` goes in a grid of `cols` x `rows` filled in `order`.
// A cell past the grid (the second tile of a pair below an odd last row)
// has row >= rows.
constexpr TileCell CellOfTile(std::int64_t index, int cols, int rows, TileOrder order) {
  switch (order) {
    case TileOrder::kSprites8x16: {
      const std::int64_t pair = index / 2;
      return {static_cast<int>(pair % cols), static_cast<int>((pair / cols) * 2 + index % 2)};
    }
    case TileOrder::kColumns:
      return {static_cast<int>(index / rows), static_cast<int>(index % rows)};
    case TileOrder::kRows: break;
  }
  return {static_cast<int>(index % cols), static_cast<int>(index / cols)};
}

// The tile in cell (col, row) of such a grid: the inverse of CellOfTile.
constexpr std::int64_t TileOfCell(int col, int row, int cols, int rows, TileOrder order) {
  switch (order) {
    case TileOrder::kSprites8x16: return (std::int64_t{row / 2} * cols + col) * 2 + row % 2;
    case TileOrder::kColumns: return std::int64_t{col} * rows + row;
    case TileOrder::kRows: break;
  }
  return std::int64_t{row} * cols + col;
}

// "rows", "sprites8x16", "columns", as the command line takes them.
std::optional<TileOrder> TileOrderFromName(std::string_view name);
const char* TileOrderName(TileOrder order);

}  // namespace unpacking
