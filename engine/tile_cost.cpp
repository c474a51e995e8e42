/*
 * Walks a compressed stream token by token and charges its bytes to the tiles they produce: a flag
 * LZ token is split by output byte, since it may cross tile borders, while a mask group goes whole
 * to one tile.
 */
#include "engine/tile_cost.h"

#include <algorithm>

namespace unpacking {

std::vector<float> TileCosts(const ByteVector& stream, Mode mode, std::int32_t tiles) {
  tiles = std::clamp<std::int32_t>(tiles, 0, PassTiles(mode));
  std::vector<float> costs(static_cast<std::size_t>(tiles), 0.0f);
  // The mask walk writes costs[tile] before it tests the count, so zero tiles must leave here.
  if (tiles == 0) return costs;
  const auto size = static_cast<std::int64_t>(stream.size());
  const auto at = [&stream, size](std::int64_t pos) -> std::uint8_t {
    return pos < size ? stream[static_cast<std::size_t>(pos)] : 0;
  };
  const std::int32_t outputBytes = tiles * kTileBytes;
  if (IsFlagLZ(mode)) {
    constexpr float kFlagShare = 1.0f / kTokensPerFlagByte;
    WalkFlagLZ(at, 0, mode, [&](const FlagLZToken& token) {
      const float perByte = (static_cast<float>(token.length) + kFlagShare) / static_cast<float>(token.count);
      const std::int32_t last = std::min(token.output + token.count, outputBytes);
      // A token making output bytes 10..25 adds six shares to tile 0 and ten to tile 1.
      for (std::int32_t out = token.output; out < last;) {
        const std::int32_t tile = out / kTileBytes;
        const std::int32_t tileEnd = std::min((tile + 1) * kTileBytes, last);
        costs[static_cast<std::size_t>(tile)] += perByte * static_cast<float>(tileEnd - out);
        out = tileEnd;
      }
      // Reads past the end give zeros, so the stream's end has to be tested here.
      return last < outputBytes && token.last + 1 < size;
    });
  } else {
    std::int32_t tile = 0;
    WalkMaskGroups(at, 0, [&](const MaskGroup& group) {
      costs[static_cast<std::size_t>(tile)] = static_cast<float>(group.last - group.first + 1);
      return ++tile < tiles && group.last + 1 < size;
    });
  }
  return costs;
}

}  // namespace unpacking
