/*
 * Plans the replacement of one compressed stream in a ROM by another, without touching the ROM it
 * is given. PlanInsert measures the old stream with ExactStreamEnd, adds the old picture's
 * remaining tiles, encodes the whole and writes it into a copy, which it then decodes again. The
 * padding it may use comes from the caller, who can get it from PaddingRoom; IsRun tests it again
 * here.
 */
#include "engine/insert.h"

#include <algorithm>
#include <memory>

#include "engine/decode.h"
#include "engine/gb_header.h"

namespace unpacking {

std::int64_t ExactStreamEnd(const Workspace& workspace, Mode mode, std::int32_t start, std::int32_t byteCount) {
  const std::uint8_t* ws = workspace.data();
  // The mask wraps positions, so a walk that runs off the end of the workspace goes on from its
  // start.
  const auto at = [ws](std::int64_t pos) { return ws[static_cast<std::uint32_t>(pos) & kWorkspaceMask]; };
  std::int64_t end = start;
  if (IsFlagLZ(mode)) {
    WalkFlagLZ(at, start, mode, [&](const FlagLZToken& token) {
      // Set before the stop test, so the token that reaches byteCount is counted too.
      end = token.last;
      return token.output + token.count < byteCount;
    });
  } else {
    std::int32_t produced = 0;
    WalkMaskGroups(at, start, [&](const MaskGroup& group) {
      // The group holding the last wanted byte ends the walk. For a byteCount of two tiles that is
      // the second group, asked for index kTileBytes - 1.
      if (produced + kTileBytes >= byteCount) {
        end = group.ByteEnd(byteCount - produced - 1);
        return false;
      }
      produced += kTileBytes;
      return true;
    });
  }
  return end;
}

// `tiles` must be no longer than the output area, since the comparison is bounded by its size
// alone.
bool DecodesTo(Workspace& workspace, Mode mode, std::int32_t address, const ByteVector& tiles) {
  Decode(workspace, mode, address);
  return std::equal(tiles.begin(), tiles.end(), workspace.OutArea());
}

std::int32_t PaddingRoom(const Rom& rom, std::int32_t oldEnd, std::optional<std::int32_t> nextStart) {
  const std::int32_t first = oldEnd + 1;
  if (oldEnd < 0 || first >= rom.size) return 0;
  // The bank is that of the first byte after the data: 0x3FF0 gives 0x4000, but 0x4000 itself
  // gives 0x8000. A short last bank ends with the ROM.
  const std::int32_t bankEnd = std::min((first / kRomBankBytes + 1) * kRomBankBytes, rom.size);
  const std::int32_t limit = nextStart && *nextStart > first ? std::min(*nextStart, bankEnd) : bankEnd;
  const std::uint8_t* bytes = rom.bytes();
  std::int32_t run = first;
  while (run < limit && bytes[run] == bytes[first]) ++run;
  // One differing byte before the limit makes the room 0, not a shorter run.
  return run == limit ? limit - first : 0;
}

bool IsRun(const Rom& rom, std::int32_t first, std::int32_t count) {
  // Comes before the range test, so a room of 0 passes even when the old data ends at the ROM's
  // last byte.
  if (count <= 0) return true;
  if (first < 0 || std::int64_t{first} + count > rom.size) return false;
  const std::uint8_t* bytes = rom.bytes() + first;
  return std::all_of(bytes, bytes + count, [value = bytes[0]](std::uint8_t b) { return b == value; });
}

InsertPlan PlanInsert(const Rom& rom, Mode mode, std::int32_t address, const ByteVector& tiles,
                      std::int32_t oldTiles, std::int32_t room) {
  InsertPlan plan;
  // Empties the new ROM, so a failed plan cannot be written out; sizes already worked out stay in
  // it.
  const auto fail = [&plan](Status status) {
    plan.rom.clear();
    plan.status = status;
    return plan;
  };
  if (tiles.empty() || tiles.size() % kTileBytes != 0)
    return fail(failed::TilesNotWhole{static_cast<std::int64_t>(tiles.size())});
  if (Status status = CheckEncodeInput(tiles.size(), mode); !status.ok()) return fail(status);
  if (address < 0 || address >= rom.size) return fail(failed::AddressOutsideRom{address, rom.size});
  const auto newTiles = static_cast<std::int32_t>(tiles.size() / kTileBytes);
  if (oldTiles == 0) oldTiles = newTiles;
  if (oldTiles < newTiles) return fail(failed::MoreTilesThanOld{newTiles, oldTiles});
  // Also keeps the byte count below within one pass, as ExactStreamEnd requires.
  if (oldTiles > PassTiles(mode)) return fail(failed::OldPictureTooLarge{PassTiles(mode)});
  const std::int64_t end = ExactStreamEnd(rom.workspace, mode, address, oldTiles * kTileBytes);
  // Data that a pass reads from beyond the ROM file is not the ROM's to give.
  plan.oldEnd = static_cast<std::int32_t>(std::min<std::int64_t>(end, rom.size - 1));
  plan.oldSize = plan.oldEnd - address + 1;

  // The old picture's tiles after the new ones go on as a pass shows them.
  plan.tiles = tiles;
  if (oldTiles > newTiles) {
    // Decode writes to the workspace it runs on and `rom` is const, so the pass runs on a copy.
    auto scratch = std::make_unique<Rom>();
    scratch->Assign(rom.bytes(), rom.size);
    Decode(scratch->workspace, mode, address);
    const std::uint8_t* old = scratch->workspace.OutArea();
    // With 5 old tiles and 3 new ones, the last 2 old tiles are appended.
    plan.tiles.insert(plan.tiles.end(), old + tiles.size(), old + std::size_t{static_cast<std::uint32_t>(oldTiles)} * kTileBytes);
  }

  EncodeResult encoded = Encode(plan.tiles, mode);
  if (!encoded.ok()) return fail(encoded.status);
  plan.newSize = static_cast<std::int32_t>(encoded.stream.size());
  // The room after the old data must be padding the ROM really has.
  if (room < 0 || !IsRun(rom, plan.oldEnd + 1, room)) return fail(failed::RoomNotPadding{room});
  plan.room = room;
  // With 100 old bytes and a room of 20, a stream of 120 still fits.
  if (plan.newSize > plan.oldSize + room)
    return fail(failed::StreamDoesNotFit{plan.newSize, plan.oldSize + room});

  const std::uint8_t* bytes = rom.bytes();
  plan.rom.assign(bytes, bytes + rom.size);
  // After a shorter stream, the leftover old bytes stay as they were.
  std::copy(encoded.stream.begin(), encoded.stream.end(), plan.rom.begin() + address);

  // The new stream read back from the new ROM, token by token.
  const auto at = [&plan](std::int64_t pos) -> std::uint8_t {
    // Positions past the ROM's end read as 0.
    return pos < static_cast<std::int64_t>(plan.rom.size()) ? plan.rom[static_cast<std::size_t>(pos)] : 0;
  };
  if (DecodeTokens(at, address, mode, static_cast<std::int32_t>(plan.tiles.size())) != plan.tiles)
    return fail({Failure::kDoesNotDecodeBack});
  return plan;
}

}  // namespace unpacking
