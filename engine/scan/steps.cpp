// The user's steps between a candidate's plausible starts and ends.
#include <algorithm>
#include <memory>

#include "engine/scan.h"
#include "engine/scan/background.h"
#include "engine/scan/reading.h"

namespace unpacking {

// Walks the stream once from `start` and notes an end wherever the output so far is a whole number
// of tiles; a start outside the ROM gives an empty list.
std::vector<TileEnd> TileEnds(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start) {
  std::vector<TileEnd> ends;
  if (start < 0 || start >= size) return ends;
  const std::int64_t limit = size;
  // Bytes past the ROM read as 0, so the walkers may look beyond its end; the checks against
  // `limit` below then stop at the first group or token that does so.
  const auto at = [rom, limit](std::int64_t p) -> std::uint8_t { return p < limit ? rom[p] : 0; };
  if (mode == Mode::kMaskGroups) {
    std::int32_t tiles = 0;
    WalkMaskGroups(at, start, [&](const MaskGroup& group) {
      if (group.last >= limit) return false;
      ends.push_back({++tiles, static_cast<std::int32_t>(group.last)});
      return tiles < kMaskGroupCount;
    });
    return ends;
  }
  WalkFlagLZ(at, start, mode, [&](const FlagLZToken& token) {
    if (UnreadableToken(token, limit)) return false;
    // The last token may run past the pass, so its output is clamped. A token at output 28 with
    // count 4 reaches 32 and gives an end at 2 tiles; with count 6 it reaches 34 and gives none,
    // as a stream cannot stop inside a token.
    const std::int32_t produced = std::min(token.output + token.count, kFlagLZPassBytes);
    if (produced % kTileBytes == 0) ends.push_back({produced / kTileBytes, static_cast<std::int32_t>(token.last)});
    return produced < kFlagLZPassBytes;
  });
  return ends;
}

StartProbe::StartProbe(const std::uint8_t* rom, std::int32_t size)
    : rom_(rom), size_(std::max(size, 0)), background_(std::make_unique<scan::Background>(rom, std::max(size, 0))) {}

StartProbe::~StartProbe() = default;

namespace {

ScanCandidate FromReading(Mode mode, std::int32_t start, const scan::Reading& reading) {
  ScanCandidate c;
  c.mode = mode;
  c.start = start;
  // With no ends there is nothing for Best() to pick, so the candidate carries only its mode and
  // start.
  if (reading.ends.empty()) return c;
  const scan::EndOption& best = reading.Best();
  c.tiles = best.tiles;
  c.end = best.end;
  c.evidence = best.evidence;
  return c;
}

}  // namespace

ScanCandidate StartProbe::Probe(Mode mode, std::int32_t start) const {
  scan::Reading reading;
  if (start >= 0 && start < size_) {
    if (mode == Mode::kMaskGroups) {
      // Built at the first mask-group probe and kept for the later ones.
      if (!groups_) groups_ = std::make_unique<scan::GroupTable>(rom_, size_, *background_);
      reading = groups_->ReadFrom(start);
    } else {
      scan::FlagLZReader reader(rom_, size_, *background_);
      // The result is ignored here, so a weak start still yields a candidate; NextStart uses it as
      // its filter.
      reader.Read(mode, start, reading, nullptr);
    }
  }
  return FromReading(mode, start, reading);
}

std::optional<ScanCandidate> StartProbe::NextStart(Mode mode, std::int32_t start, bool forward) const {
  if (mode == Mode::kMaskGroups) {
    std::int32_t next = -1;
    if (forward) {
      const std::int32_t length = scan::GroupLengthAt(rom_, size_, start);
      if (length > 0 && start + length < size_) next = start + length;
    } else {
      // Of the groups that end right before `start`, the one whose reading
      // shows the most.
      double most = -1;
      // Groups vary in length, so several may end right before `start`. On equal evidence the
      // lowest address stays, as only a strictly greater one replaces it.
      for (std::int32_t p = std::max(0, start - kRawGroupBytes); p < start; ++p)
        if (p + scan::GroupLengthAt(rom_, size_, p) == start) {
          const ScanCandidate c = Probe(mode, p);
          if (next < 0 || c.evidence > most) {
            next = p;
            most = c.evidence;
          }
        }
    }
    if (next < 0) return std::nullopt;
    return Probe(mode, next);
  }
  scan::FlagLZReader reader(rom_, size_, *background_);
  scan::Reading reading;
  for (std::int32_t step = 1; step <= kStepSearchBytes; ++step) {
    // Nearest addresses come first; 64 bits keep the sum from overflowing.
    const std::int64_t p = forward ? static_cast<std::int64_t>(start) + step : static_cast<std::int64_t>(start) - step;
    if (p < 0 || p >= size_) break;
    // A start whose reading shows as much as a scan asks of a candidate.
    if (reader.Read(mode, static_cast<std::int32_t>(p), reading, nullptr))
      return FromReading(mode, static_cast<std::int32_t>(p), reading);
  }
  return std::nullopt;
}

}  // namespace unpacking
