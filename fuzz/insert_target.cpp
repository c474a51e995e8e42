// Insertion on any ROM, address and tiles: a plan that succeeds changes only
// the bytes of the new stream, fits in the old data of the old picture, and
// decodes back to the tiles and the old picture's rest; one that fails gives
// no ROM.
#include <algorithm>
#include <cstring>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {
namespace {

// [mode][address: 2][old tiles][tile bytes: 2][ROM bytes...][tile bytes...]
constexpr std::size_t kHeader = 6;

}  // namespace

int FuzzInsert(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const Mode mode = kAllModes[data[0] % 3];
  const std::int32_t address = data[1] | (data[2] << 8);
  const std::int32_t oldTiles = data[3];  // 0: as many as the new picture
  const std::size_t tileBytes = std::min<std::size_t>((data[4] | (data[5] << 8)) & ~15u, size - kHeader);
  const std::size_t romBytes = size - kHeader - tileBytes;
  static auto* state = new Rom;
  state->Assign(data + kHeader, static_cast<std::int32_t>(romBytes));
  const ByteVector tiles(data + kHeader + romBytes, data + size);

  const InsertPlan plan = PlanInsert(*state, mode, address, tiles, oldTiles);
  if (!plan.ok()) {
    FUZZ_CHECK(plan.rom.empty());
    return 0;
  }
  FUZZ_CHECK(!tiles.empty() && tiles.size() % kTileBytes == 0);
  FUZZ_CHECK(oldTiles == 0 || static_cast<std::size_t>(oldTiles) * kTileBytes >= tiles.size());
  FUZZ_CHECK(plan.rom.size() == romBytes);
  FUZZ_CHECK(plan.newSize >= 1 && plan.newSize <= plan.oldSize);
  FUZZ_CHECK(plan.oldEnd == address + plan.oldSize - 1 && plan.oldEnd < state->size);
  const std::uint8_t* rom = state->bytes();
  FUZZ_CHECK(std::equal(rom, rom + address, plan.rom.begin()));
  FUZZ_CHECK(std::equal(rom + address + plan.newSize, rom + romBytes, plan.rom.begin() + address + plan.newSize));
  // The new tiles first, then the old picture's rest, carried over.
  FUZZ_CHECK(plan.tiles.size() == std::max(tiles.size(), std::size_t{static_cast<std::uint32_t>(oldTiles)} * kTileBytes));
  FUZZ_CHECK(std::equal(tiles.begin(), tiles.end(), plan.tiles.begin()));
  FUZZ_CHECK(std::equal(plan.rom.begin() + address, plan.rom.begin() + address + plan.newSize,
                        Encode(plan.tiles, mode).stream.begin()));
  // Decoded again by the decode pass, on a workspace of its own.
  static auto* check = new Rom;
  check->Assign(plan.rom.data(), static_cast<std::int32_t>(plan.rom.size()));
  FUZZ_CHECK(DecodesTo(check->workspace, mode, address, plan.tiles));
  return 0;
}

Seeds InsertSeeds() {
  Seeds seeds;
  ByteVector oldTiles(1024), newTiles(1024, 0);
  for (std::size_t i = 0; i < oldTiles.size(); ++i) oldTiles[i] = static_cast<std::uint8_t>(i * 13 ^ (i >> 4));
  for (std::size_t i = 0; i < newTiles.size(); i += 3) newTiles[i] = 0x3C;
  for (Mode mode : kAllModes) {
    for (std::uint8_t old : {0, 64, 80}) {
      std::string seed{static_cast<char>(ModeNumber(mode) - 1), 16, 0, static_cast<char>(old), 0, 4};
      seed.append(16, '\xEE');
      const ByteVector stream = Encode(oldTiles, mode).stream;
      seed.append(stream.begin(), stream.end());
      seed.append(40, '\x55');
      seed.append(newTiles.begin(), newTiles.end());
      seeds.push_back(seed);
    }
  }
  return seeds;
}

}  // namespace unpacking::fuzz
