#include "engine/insert.h"

#include <algorithm>
#include <cstring>

#include "engine/decode.h"
#include "engine/tokens.h"

namespace unpacking {
namespace {

struct StreamReader {
  const std::uint8_t* ws;
  std::uint8_t operator()(std::int64_t pos) const {
    return ws[static_cast<std::uint32_t>(pos) & kWorkspaceMask];
  }
};

// Invariant of both walks: `pos` is the next stream byte to read and
// `produced` the output bytes written so far.
std::int64_t FlagLZEnd(StreamReader at, int mode, std::int64_t pos, std::int32_t byteCount) {
  std::int32_t produced = 0;
  int flagsLeft = 0;
  std::uint8_t flags = 0;
  for (;;) {
    if (flagsLeft == 0) {
      flags = at(pos++);
      flagsLeft = 8;
    }
    const bool reference = flags & 0x80;
    flags = static_cast<std::uint8_t>(flags << 1);
    --flagsLeft;
    if (!reference) {
      if (++produced == byteCount) return pos;
      ++pos;
      continue;
    }
    const Reference ref = ReadReference(at, pos, mode);
    pos += ref.length;
    produced += ref.count;
    if (produced >= byteCount) return pos - 1;
  }
}

std::int64_t MaskGroupsEnd(StreamReader at, std::int64_t pos, std::int32_t byteCount) {
  std::int32_t produced = 0;
  for (;;) {
    const std::uint8_t m1 = at(pos++);
    const std::uint8_t m2 = at(pos++);
    if (m1 == 0 && m2 == 0) {  // sixteen raw bytes
      if (produced + 16 >= byteCount) return pos + (byteCount - produced) - 1;
      pos += 16;
      produced += 16;
      continue;
    }
    ++pos;  // the fill byte
    const unsigned mask = (static_cast<unsigned>(m1) << 8) | m2;
    for (int bit = 15; bit >= 0; --bit) {
      if (!((mask >> bit) & 1)) ++pos;  // a literal
      if (++produced == byteCount) return pos - 1;
    }
  }
}

}  // namespace

std::int64_t ExactStreamEnd(const Workspace& workspace, int mode, std::int32_t start,
                            std::int32_t byteCount) {
  const StreamReader at{workspace.data()};
  return mode == 3 ? MaskGroupsEnd(at, start, byteCount) : FlagLZEnd(at, mode, start, byteCount);
}

bool DecodesTo(UnpackState& state, int mode, std::int32_t address, const ByteVector& tiles) {
  state.CurrentAddress = address;
  state.SelTile = -1;
  DecodeOnly(state, mode);
  return std::equal(tiles.begin(), tiles.end(), state.Workspace.OutArea());
}

InsertPlan PlanInsert(const UnpackState& state, int mode, std::int32_t address, const ByteVector& tiles,
                      std::int32_t oldTiles) {
  InsertPlan plan;
  if (tiles.empty() || tiles.size() % 16 != 0) {
    plan.error = "Файл тайлов должен состоять из целых тайлов по 16 байт, а в нём " +
                 std::to_string(tiles.size()) + " байт";
    return plan;
  }
  if (std::string error = CheckEncodeInput(tiles.size(), mode); !error.empty()) {
    plan.error = error;
    return plan;
  }
  if (address < 0 || address >= state.RomSize) {
    plan.error = "Адрес вне рома";
    return plan;
  }
  const auto newTiles = static_cast<std::int32_t>(tiles.size() / 16);
  if (oldTiles == 0) oldTiles = newTiles;
  const std::int32_t passTiles = (mode == 3 ? kMaskOutput : kFlagLZOutput) / 16;
  if (oldTiles < newTiles || oldTiles > passTiles) {
    plan.error = oldTiles < newTiles
                     ? "Тайлов в новой картинке: " + std::to_string(newTiles) + ", больше, чем в старой (" +
                           std::to_string(oldTiles) + "): она затёрла бы данные за старой"
                     : "В старой картинке не может быть больше " + std::to_string(passTiles) + " тайлов";
    return plan;
  }
  const std::int64_t end = ExactStreamEnd(state.Workspace, mode, address, oldTiles * 16);
  // Data that a pass reads from beyond the ROM file is not the ROM's to give.
  plan.oldEnd = static_cast<std::int32_t>(std::min<std::int64_t>(end, state.RomSize - 1));
  plan.oldSize = plan.oldEnd - address + 1;

  EncodeResult encoded = Encode(tiles, mode);
  if (!encoded.ok()) {
    plan.error = encoded.error;
    return plan;
  }
  plan.newSize = static_cast<std::int32_t>(encoded.stream.size());
  if (plan.newSize > plan.oldSize) {
    plan.error = "Новый поток (" + std::to_string(plan.newSize) + " байт) не помещается на место старого (" +
                 std::to_string(plan.oldSize) + " байт)";
    return plan;
  }

  const std::uint8_t* rom = state.Workspace.RomArea();
  plan.rom.assign(rom, rom + state.RomSize);
  std::copy(encoded.stream.begin(), encoded.stream.end(), plan.rom.begin() + address);

  UnpackState check;
  std::memcpy(check.Workspace.RomArea(), plan.rom.data(), plan.rom.size());
  check.RomSize = state.RomSize;
  if (!DecodesTo(check, mode, address, tiles)) {
    plan.rom.clear();
    plan.error = "Новый ром не распаковывается обратно в те же тайлы";
  }
  return plan;
}

}  // namespace unpacking
