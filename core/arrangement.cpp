/*
 * Works out the grid that a number of tiles fills in each order, and maps orders to their
 * command-line names and back.
 */
#include "core/arrangement.h"

#include <algorithm>

namespace unpacking {

GridSize ArrangedSize(std::int64_t tiles, const Arrangement& a) {
  // At least one column, so the divisions below never divide by zero.
  const std::int64_t columns = std::max(a.columns, kFewestColumns);
  if (tiles <= 0) return {};
  if (a.order == TileOrder::kSprites8x16) {
    // An odd last tile still takes a whole pair: 5 tiles in 2 columns make 3 pairs, so 2 columns
    // by 4 rows.
    const std::int64_t pairs = (tiles + 1) / 2;
    const std::int64_t cols = std::min(pairs, columns);
    return {static_cast<int>(cols), static_cast<int>(2 * ((pairs + cols - 1) / cols))};
  }
  const std::int64_t cols = std::min(tiles, columns);
  const std::int64_t rows = (tiles + cols - 1) / cols;
  // The result can be narrower than asked: 9 tiles in 4 columns need 3 rows, which fill only 3
  // columns.
  if (a.order == TileOrder::kColumns) {
    // Columns of `rows` tiles: as many as that takes.
    return {static_cast<int>((tiles + rows - 1) / rows), static_cast<int>(rows)};
  }
  return {static_cast<int>(cols), static_cast<int>(rows)};
}

std::optional<TileOrder> TileOrderFromName(std::string_view name) {
  if (name == "rows") return TileOrder::kRows;
  if (name == "sprites8x16") return TileOrder::kSprites8x16;
  if (name == "columns") return TileOrder::kColumns;
  return std::nullopt;
}

const char* TileOrderName(TileOrder order) {
  switch (order) {
    case TileOrder::kSprites8x16: return "sprites8x16";
    case TileOrder::kColumns: return "columns";
    case TileOrder::kRows: break;
  }
  return "rows";
}

}  // namespace unpacking
