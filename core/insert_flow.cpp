#include "core/insert_flow.h"

#include <algorithm>
#include <memory>

#include "engine/decode.h"
#include "engine/gb_header.h"
#include "engine/scan.h"

namespace unpacking {

namespace {

// The tiles of `rom` that a pass at `address` shows: the first `tiles`.
ByteVector PassTilesOf(const ByteVector& rom, Mode mode, std::int32_t address, std::int32_t tiles) {
  auto scratch = std::make_unique<Rom>();
  scratch->Assign(rom.data(), static_cast<std::int32_t>(rom.size()));
  Decode(scratch->workspace, mode, address);
  const std::uint8_t* out = scratch->workspace.OutArea();
  return {out, out + std::size_t{static_cast<std::uint32_t>(tiles)} * kTileBytes};
}

// The tiles from `from` on that differ between `before` and `after`.
TileRange ChangedTiles(const ByteVector& before, const ByteVector& after, std::int32_t from) {
  TileRange range{0, -1};
  const auto tiles = static_cast<std::int32_t>(std::min(before.size(), after.size()) / kTileBytes);
  for (std::int32_t t = from; t < tiles; ++t) {
    const auto at = static_cast<std::ptrdiff_t>(t) * kTileBytes;
    if (std::equal(before.begin() + at, before.begin() + at + kTileBytes, after.begin() + at)) continue;
    if (range.empty()) range.first = t;
    range.last = t;
  }
  return range;
}

}  // namespace

InsertOutcome InsertTiles(const Rom& rom, const InsertRequest& request) {
  InsertOutcome outcome;
  const auto failed = [&outcome](Status status) {
    outcome.status = status;
    outcome.plan.rom.clear();
    outcome.patch.clear();
    return outcome;
  };
  const auto refuse = [&outcome](InsertRefusal why) {
    outcome.refusal = why;
    outcome.plan.rom.clear();
    outcome.patch.clear();
    return outcome;
  };
  const Mode mode = request.mode;
  if (request.address < 0 || request.address >= rom.size)
    return failed(failed::AddressOutsideRom{request.address, rom.size});
  const auto newTiles = static_cast<std::int32_t>(request.tiles.size() / kTileBytes);
  const bool wholeTiles = request.tiles.size() % kTileBytes == 0 && !request.tiles.empty();
  // What the scanner reads at the address: how large the old picture can be
  // when its size is not stated, and the tiles whose data follows it.
  const ScanCandidate found = ProbeStart(rom.bytes(), rom.size, mode, request.address);
  if (request.oldTiles == 0 && wholeTiles && newTiles > found.tiles)
    return refuse(refused::MoreTilesThanFound{newTiles, found.tiles, request.address, mode});
  outcome.plan = PlanInsert(rom, mode, request.address, request.tiles, request.oldTiles, request.room);
  if (!outcome.plan.ok()) return failed(outcome.plan.status);
  ByteVector& newRom = outcome.plan.rom;
  const ByteVector oldRom(rom.bytes(), rom.bytes() + rom.size);

  const std::int64_t streamLast = std::int64_t{request.address} + outcome.plan.newSize - 1;
  if (HasValidHeader(oldRom)) {
    if (request.address <= kHeaderLast && streamLast >= kHeaderFirst) {
      if (!request.allowHeader) return refuse(refused::StreamOverlapsHeader{request.address, streamLast});
      outcome.header = HeaderEffect::kChangedByInsert;
    } else {
      FixGlobalChecksum(newRom);
      outcome.header = HeaderEffect::kChecksumFixed;
    }
  }

  // The new ROM decoded from scratch: the new picture, then whatever the
  // scanner read after the old one, unchanged unless leave was given.
  const auto pictureTiles = static_cast<std::int32_t>(outcome.plan.tiles.size() / kTileBytes);
  const std::int32_t checked = std::max(pictureTiles, std::min(found.tiles, PassTiles(mode)));
  const ByteVector shown = PassTilesOf(newRom, mode, request.address, checked);
  if (!std::equal(outcome.plan.tiles.begin(), outcome.plan.tiles.end(), shown.begin()))
    return failed({Failure::kDoesNotDecodeBack});
  if (checked > pictureTiles) {
    outcome.changedTiles = ChangedTiles(PassTilesOf(oldRom, mode, request.address, checked), shown, pictureTiles);
    if (!outcome.changedTiles.empty() && !request.allowTileChanges)
      return refuse(refused::TilesAfterWouldChange{outcome.changedTiles.first, outcome.changedTiles.last, found.tiles});
  }

  if (request.patch) {
    PatchResult made = MakePatch(*request.patch, oldRom, newRom);
    if (!made.ok()) return failed(made.status);
    // The patch applied to the ROM gives the new ROM, byte for byte.
    const ApplyResult back = ApplyPatch(oldRom, made.patch);
    if (!back.ok() || back.target != newRom) return refuse(refused::PatchDoesNotApply{});
    outcome.patch = std::move(made.patch);
  }
  return outcome;
}

}  // namespace unpacking
