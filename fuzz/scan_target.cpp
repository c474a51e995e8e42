// The scanner on any ROM: its candidates lie in the ROM, come best first,
// name each start once per mode, and end exactly where insert measures the
// end of their tiles, and the scan in two parts finds the same; so do the
// user's steps over the first of them.
#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "core/candidate_steps.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "engine/scan.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {

int FuzzScan(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* rom = data + 1;
  const auto len = static_cast<std::int32_t>(std::min<std::size_t>(size - 1, kRomAreaSize));
  ScanOptions options;
  options.modes.clear();
  for (Mode mode : kAllModes)
    if (data[0] & (1 << (ModeNumber(mode) - 1))) options.modes.push_back(mode);
  if (options.modes.empty()) options.modes.assign(std::begin(kAllModes), std::end(kAllModes));
  options.top = 0;
  options.threads = 1 + (data[0] >> 7);
  const std::vector<ScanCandidate> found = Scan(rom, len, options);

  // The workspace as insert sees the ROM: the bytes past its end read as 0.
  static auto* workspace = new Workspace;
  std::memcpy(workspace->RomArea(), rom, static_cast<std::size_t>(len));
  std::memset(workspace->RomArea() + len, 0, 64);
  std::set<std::pair<Mode, std::int32_t>> starts;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScanCandidate& c = found[i];
    FUZZ_CHECK(std::find(options.modes.begin(), options.modes.end(), c.mode) != options.modes.end());
    FUZZ_CHECK(c.start >= 0 && c.start < len);
    FUZZ_CHECK(c.end >= c.start && c.end < len);
    FUZZ_CHECK(c.tiles >= 1 && c.tiles <= PassTiles(c.mode));
    FUZZ_CHECK(c.confidence >= 0 && c.confidence <= 1);
    FUZZ_CHECK(i == 0 || found[i - 1].confidence >= c.confidence);
    FUZZ_CHECK(starts.insert({c.mode, c.start}).second);
    FUZZ_CHECK(ExactStreamEnd(*workspace, c.mode, c.start, c.tiles * kTileBytes) == c.end);
  }
  // The scan in two parts that share only bytes (the background worked out
  // by one and handed to the other, the first readings shared between
  // them, as the page scans) finds the same.
  if (options.threads == 1) {
    // (A share of the flag-bit first readings left to the other part, from
    // the input's first byte.)
    const double share = static_cast<double>(data[0] & 0x70) / 0x70;
    FlagBitPart flagBit(rom, len, options);
    const std::vector<std::uint8_t> background = flagBit.BackgroundBytes();
    MaskGroupPart groups(rom, len, options);
    FUZZ_CHECK(groups.ReadStarts(&background, share) == (len > 0));
    const std::optional<std::vector<ScanCandidate>> parts = groups.Finish(flagBit.Read(share));
    FUZZ_CHECK(parts && parts->size() == found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
      FUZZ_CHECK((*parts)[i].mode == found[i].mode && (*parts)[i].start == found[i].start &&
                 (*parts)[i].tiles == found[i].tiles && (*parts)[i].end == found[i].end);
  }
  // Every step over the first few candidates, each on the list as found.
  const StartProbe probe(rom, len);
  for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), 3); ++i)
    for (CandidateEdit edit : {CandidateEdit::kStartBack, CandidateEdit::kStartOn, CandidateEdit::kEndBack,
                               CandidateEdit::kEndOn, CandidateEdit::kSplit, CandidateEdit::kJoin}) {
      std::vector<ScanCandidate> list = found;
      const CandidateEditResult r = EditCandidate(probe, rom, len, list, found[i], edit);
      FUZZ_CHECK(r.done == r.refusal.empty());
      for (const ScanCandidate& c : list) {
        FUZZ_CHECK(c.start >= 0 && c.start < len && c.end >= c.start && c.end < len);
        FUZZ_CHECK(c.tiles >= 1 && c.tiles <= PassTiles(c.mode));
        FUZZ_CHECK(ExactStreamEnd(*workspace, c.mode, c.start, c.tiles * kTileBytes) == c.end);
      }
    }
  return 0;
}

Seeds ScanSeeds() {
  Seeds seeds;
  ByteVector tiles(2048);
  for (std::size_t i = 0; i < tiles.size(); ++i)
    tiles[i] = static_cast<std::uint8_t>((i / 16) % 5 == 0 ? 0 : ((i % 16 < 8 ? 0x3C : 0x66) ^ (i / 256)));
  for (Mode mode : kAllModes) {
    std::string rom(1, static_cast<char>(1 << (ModeNumber(mode) - 1)));
    for (int i = 0; i < 300; ++i) rom.push_back(static_cast<char>(i * 31 + 7));
    const ByteVector stream = Encode(tiles, mode).stream;
    rom.append(stream.begin(), stream.end());
    rom.append(200, '\xFF');
    seeds.push_back(rom);
  }
  seeds.push_back(std::string(1, '\x87') + std::string(4000, '\0'));
  seeds.push_back(std::string(1, '\x07') + std::string(3000, '\xFF'));
  return seeds;
}

}  // namespace unpacking::fuzz
