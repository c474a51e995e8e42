/*
 * Builds an edited ROM from a base and a list of edits, and words the reason when that fails. It
 * first measures where the edits lie in the untouched base and refuses overlaps, then runs the
 * inserts in list order, each on the ROM the one before it produced. Only when all have succeeded
 * does it collect the bytes before and after. The first failure ends the build with no ROM and no
 * results.
 */
#include "core/edits.h"

#include <algorithm>
#include <memory>

#include "core/label.h"
#include "core/messages.h"
#include "core/text.h"
#include "engine/gb_header.h"
#include "engine/insert.h"
#include "engine/rom.h"

namespace unpacking {

BuildResult BuildEdits(const ByteVector& base, const std::vector<Edit>& edits) {
  BuildResult build;
  auto rom = std::make_unique<Rom>();
  // The size is capped so that Assign is not handed more than the ROM area; a base that was too
  // long is refused just below.
  rom->Assign(base.data(), static_cast<std::int32_t>(std::min<std::size_t>(base.size(), kRomAreaSize)));
  if (base.size() > static_cast<std::size_t>(kRomAreaSize)) {
    // No single edit is at fault, so edit 0 stands in. The -1 makes Message take its reason from
    // the outcome.
    build.failure = BuildFailure{0, {}, -1};
    build.failure->outcome.status = failed::RomTooLarge{kRomAreaSize};
    return build;
  }

  // Every edit's extent in the base first: no two may share a byte.
  struct Extent {
    std::int32_t first, last;
  };
  // Extents are inclusive at both ends and measured before any insert, while the base's old
  // streams are all still in place.
  std::vector<Extent> extents;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    Extent x{e.address, e.address};
    if (e.address >= 0 && e.address < rom->size && e.oldTiles > 0 && e.oldTiles <= PassTiles(e.mode)) {
      const std::int64_t end = ExactStreamEnd(rom->workspace, e.mode, e.address, e.oldTiles * kTileBytes);
      // Added in 64 bits and capped at the ROM's last byte, so a large room cannot overflow or
      // reach past the end.
      x.last = static_cast<std::int32_t>(std::min<std::int64_t>(end + std::max(e.room, 0), rom->size - 1));
    }
    // Each pair is compared once, the later edit against the earlier ones. Extents 100-150 and
    // 150-180 share byte 150 and are refused; 100-149 and 150-180 pass.
    for (std::size_t j = 0; j < i; ++j)
      if (x.first <= extents[j].last && extents[j].first <= x.last) {
        build.failure = BuildFailure{static_cast<int>(i), {}, static_cast<int>(j), x.first, x.last,
                                     extents[j].first, extents[j].last};
        return build;
      }
    extents.push_back(x);
  }

  ByteVector current = base;
  build.header = HasValidHeader(base) ? HeaderEffect::kChecksumFixed : HeaderEffect::kAbsent;
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Edit& e = edits[i];
    InsertRequest request{e.mode, e.address, e.tiles, e.oldTiles, std::nullopt};
    request.allowTileChanges = e.allowTileChanges;
    request.allowHeader = e.allowHeader;
    request.room = e.room;
    // For the first edit rom still holds the base. Each later one must see the inserts before it,
    // or its output would drop them.
    if (i > 0) rom->Assign(current.data(), static_cast<std::int32_t>(current.size()));
    InsertOutcome outcome = InsertTiles(*rom, request);
    if (!outcome.ok()) {
      build.failure = BuildFailure{static_cast<int>(i), std::move(outcome)};
      build.results.clear();
      return build;
    }
    // Once one insert has written into the header this stays set, whatever later inserts report.
    if (outcome.header == HeaderEffect::kChangedByInsert) build.header = HeaderEffect::kChangedByInsert;
    current = std::move(outcome.plan.rom);
    EditResult result;
    result.oldEnd = outcome.plan.oldEnd;
    result.oldSize = outcome.plan.oldSize;
    result.newSize = outcome.plan.newSize;
    result.room = outcome.plan.room;
    result.changedTiles = outcome.changedTiles;
    build.results.push_back(std::move(result));
  }
  // The bytes each edit covers, as the base had them and as they are now.
  for (std::size_t i = 0; i < edits.size(); ++i) {
    // Needs every insert done, since current is now the final ROM. oldEnd is inclusive, hence the
    // last + 1: address 100, oldEnd 149 and room 10 give 60 old bytes. The new bytes start at the
    // same address and run for newSize.
    EditResult& r = build.results[i];
    const auto first = static_cast<std::size_t>(edits[i].address);
    const auto last = static_cast<std::size_t>(r.oldEnd) + static_cast<std::size_t>(r.room);
    r.oldBytes.assign(base.begin() + static_cast<std::ptrdiff_t>(first), base.begin() + static_cast<std::ptrdiff_t>(last + 1));
    r.newBytes.assign(current.begin() + static_cast<std::ptrdiff_t>(first),
                      current.begin() + static_cast<std::ptrdiff_t>(first) + r.newSize);
  }
  build.rom = std::move(current);
  return build;
}

// Edits are counted from 0 inside and from 1 in the text. An index outside the list, as with a
// refused base and no edits, gets the short form without address and mode.
std::string Message(const BuildFailure& failure, const std::vector<Edit>& edits) {
  const auto edit = static_cast<std::size_t>(failure.edit);
  const std::string which =
      edit < edits.size()
          ? Fill(Tr("Edits", "Правка %1 (%2, режим %3)"),
                 {std::to_string(failure.edit + 1), AddressText(edits[edit].address),
                  std::to_string(ModeNumber(edits[edit].mode))})
          : Fill(Tr("Edits", "Правка %1"), {std::to_string(failure.edit + 1)});
  if (failure.overlaps >= 0)
    return Fill(Tr("Edits", "%1 ложится на те же байты, что и правка %2: %3-%4 и %5-%6. Каждый поток должен стоять на своём месте."),
                {which, std::to_string(failure.overlaps + 1), AddressText(failure.first), AddressText(failure.last),
                 AddressText(failure.otherFirst), AddressText(failure.otherLast)});
  return which + ": " + Message(failure.outcome);
}

}  // namespace unpacking
