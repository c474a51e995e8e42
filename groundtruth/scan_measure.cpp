/*
 * Runs the scanner over a ROM whose streams are known, pairs candidates with streams by mode and
 * first byte, and counts hits and misses. MeasureScan makes the figures of one ROM, Add sums them
 * over several, and Summary and ByKind print them. Only counts are stored and percentages are
 * worked out on printing, so summed figures weigh each ROM by its streams.
 */
#include "groundtruth/scan_measure.h"

#include <chrono>
#include <cstdio>

#include "engine/scan.h"

namespace unpacking::truth {
namespace {

std::string SizeClass(int tiles) {
  if (tiles < 64) return "tiles_16-63";
  if (tiles < 256) return "tiles_64-255";
  return "tiles_256-1024";
}

// A key that `into` lacks starts as a zero tally, so the two maps need not hold the same groups.
void Merge(std::map<std::string, Tally>& into, const std::map<std::string, Tally>& from) {
  for (const auto& [k, v] : from) {
    into[k].streams += v.streams;
    into[k].found += v.found;
  }
}

}  // namespace

void ScanFigures::Add(const ScanFigures& o) {
  streams += o.streams;
  exactInTop += o.exactInTop;
  exactAnyRank += o.exactAnyRank;
  falseInTop += o.falseInTop;
  tilesExact += o.tilesExact;
  confidentFalse += o.confidentFalse;
  confident += o.confident;
  seconds += o.seconds;
  Merge(byStyle, o.byStyle);
  Merge(byArt, o.byArt);
  Merge(bySize, o.bySize);
  Merge(byPlacement, o.byPlacement);
  Merge(byMode, o.byMode);
  for (const auto& [kind, n] : o.falseByKind) falseByKind[kind] += n;
}

std::string ScanFigures::Summary() const {
  char text[400];
  // The plain 0 for no streams becomes a double through the other branch, as %.1f requires.
  std::snprintf(text, sizeof text,
                "%d streams: %d (%.1f %%) exact in the top 2N, %d (%.1f %%) at any rank, %d false in the top 2N; "
                "%d found with their own tile count; %d confident, %d of them false; %.2f s",
                streams, exactInTop, streams ? 100.0 * exactInTop / streams : 0, exactAnyRank,
                streams ? 100.0 * exactAnyRank / streams : 0, falseInTop, tilesExact, confident, confidentFalse, seconds);
  return text;
}

std::string ScanFigures::ByKind() const {
  std::string text;
  for (const auto* group : {&byMode, &byStyle, &byArt, &bySize, &byPlacement}) {
    for (const auto& [k, v] : *group) {
      char line[120];
      std::snprintf(line, sizeof line, "  %-16s %4d/%4d  %5.1f %%\n", k.c_str(), v.found, v.streams, v.Percent());
      text += line;
    }
    text += "\n";
  }
  text += "  false in the top 2N by where they start:";
  for (const auto& [kind, n] : falseByKind) text += " " + kind + " " + std::to_string(n);
  return text + "\n";
}

ScanFigures MeasureScan(const truth::Rom& rom) {
  ScanFigures f;
  f.streams = static_cast<int>(rom.streams.size());
  ScanOptions options;
  options.top = 0;
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<ScanCandidate> found = Scan(rom.bytes.data(), static_cast<std::int32_t>(rom.bytes.size()), options);
  f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The cut depends on the ROM: 10 streams give ranks 0 to 19.
  const std::size_t top = 2 * rom.streams.size();
  // The mode is part of the key, so a candidate at the right byte in the wrong mode counts as
  // false.
  std::map<std::pair<int, std::int32_t>, const truth::Stream*> byStart;
  for (const truth::Stream& s : rom.streams) byStart[{ModeNumber(s.mode), s.start}] = &s;
  std::map<const truth::Stream*, std::size_t> rank;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const ScanCandidate& c = found[i];
    const auto it = byStart.find({ModeNumber(c.mode), c.start});
    const bool real = it != byStart.end();
    // Only a stream's first candidate sets its rank and tile check; a repeat is not false, but
    // still takes up a place in the top.
    if (real && !rank.count(it->second)) {
      rank[it->second] = i;
      f.tilesExact += c.tiles == it->second->tiles;
    }
    if (i < top && !real) {
      ++f.falseInTop;
      const char* kind = rom.KindAt(c.start);
      ++f.falseByKind[std::string(kind) == "stream" ? "inside a stream" : kind];
    }
    // Counted over the whole list, not just the top 2N.
    if (c.confidence >= kConfidentAbove) {
      ++f.confident;
      f.confidentFalse += !real;
    }
  }
  for (const truth::Stream& s : rom.streams) {
    // `rank` is keyed by the address of the stream in rom.streams, so `s` must stay a reference; a
    // copy would never be found.
    const auto it = rank.find(&s);
    const bool inTop = it != rank.end() && it->second < top;
    f.exactInTop += inTop;
    f.exactAnyRank += it != rank.end();
    f.byStyle[truth::StyleName(s.style)].Add(inTop);
    f.byArt[truth::ArtName(s.art)].Add(inTop);
    f.bySize[SizeClass(s.tiles)].Add(inTop);
    f.byPlacement[truth::PlacementName(s.placement)].Add(inTop);
    f.byMode["mode " + std::to_string(ModeNumber(s.mode))].Add(inTop);
  }
  return f;
}

}  // namespace unpacking::truth
