#include "core/insert_flow.h"

#include <algorithm>
#include <memory>

#include "engine/decode.h"
#include "engine/gb_header.h"
#include "engine/scan.h"

namespace unpacking {

InsertOutcome InsertTiles(const Rom& rom, const InsertRequest& request) {
  InsertOutcome outcome;
  const auto failed = [&outcome](Status status) {
    outcome.status = status;
    outcome.plan.rom.clear();
    outcome.patch.clear();
    return outcome;
  };
  const Mode mode = request.mode;
  if (request.address < 0 || request.address >= rom.size)
    return failed({Failure::kAddressOutsideRom, request.address, rom.size});
  const auto newTiles = static_cast<std::int32_t>(request.tiles.size() / kTileBytes);
  if (request.oldTiles == 0 && request.tiles.size() % kTileBytes == 0 && !request.tiles.empty()) {
    // Without a stated size, the old picture is as large as the new one; the
    // scanner's reading of the address says whether it can be that large.
    const ScanCandidate found = ProbeStart(rom.bytes(), rom.size, mode, request.address);
    if (newTiles > found.tiles)
      return failed({Failure::kMoreTilesThanFound, newTiles, found.tiles, request.address, ModeNumber(mode)});
  }
  outcome.plan = PlanInsert(rom, mode, request.address, request.tiles, request.oldTiles);
  if (!outcome.plan.ok()) return failed(outcome.plan.status);
  ByteVector& newRom = outcome.plan.rom;
  outcome.checksummed = FixGlobalChecksum(newRom, request.address, request.address + outcome.plan.newSize - 1);

  // The new ROM decoded from scratch, on a workspace of its own.
  auto check = std::make_unique<Rom>();
  std::copy(newRom.begin(), newRom.end(), check->workspace.RomArea());
  check->size = static_cast<std::int32_t>(newRom.size());
  if (!DecodesTo(check->workspace, mode, request.address, request.tiles)) return failed({Failure::kDoesNotDecodeBack});

  if (request.patch) {
    const ByteVector original(rom.bytes(), rom.bytes() + rom.size);
    PatchResult made = MakePatch(*request.patch, original, newRom);
    if (!made.ok()) return failed(made.status);
    // The patch applied to the ROM gives the new ROM, byte for byte.
    const ApplyResult back = ApplyPatch(original, made.patch);
    if (!back.ok() || back.target != newRom) return failed({Failure::kPatchDoesNotApply});
    outcome.patch = std::move(made.patch);
  }
  return outcome;
}

}  // namespace unpacking
