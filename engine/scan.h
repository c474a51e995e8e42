// Finding compressed graphics without looking: every start address of a ROM
// is tried in each mode asked for, and the readings that explain their bytes
// better as a stream of tile graphics than as the ROM's ordinary bytes are
// returned, most confident first.
//
// The model, in engine/scan/:
// - A reading is the stream a decode pass would read from a start. Hard
//   facts end it: a back-reference before output byte 0, the end of the ROM,
//   the end of one pass.
// - Its evidence, in bits, is what its bytes cost as the ROM's ordinary bytes
//   (an order-1 model of this ROM's own bytes, background.h) less what they
//   cost as a stream of graphics: the tokens under a broad prior over how
//   compressors write (any parse, both reference forms, any fill choice;
//   stream_model.h) and the tiles under a model of 2bpp pictures
//   (tile_model.h).
// - A reading ends where its evidence is highest: past that, its bytes stop
//   being a stream of graphics.
// - One segmentation of the whole ROM (segment.h) picks the readings: each
//   byte belongs to at most one stream, and the chosen readings explain the
//   most. A start inside padding, a reading that runs into the next stream,
//   a suffix of a stream: each loses to the true reading there.
// - Second looks (refine.h, own_picture.h): starts where games put graphics
//   are read again with a model learned from the picture's own tiles, so
//   does every candidate, whose end may move on; a mode 3 candidate's start
//   moves back over the groups that chain into it and keep its fill rule.
// - A candidate's confidence is the share of candidates like it that are
//   real streams, on ground truth (confidence.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engine/format.h"

namespace unpacking {

struct ScanCandidate {
  Mode mode = Mode::kShortLZ;
  std::int32_t start = 0;
  std::int32_t tiles = 0;    // tiles of the graphic
  std::int32_t end = 0;      // last stream byte those tiles need, as insert measures it
  double evidence = 0;       // bits: how much better a stream of graphics explains the bytes
  double confidence = 0;     // 0..1: the share of candidates this sure that are real

  std::int32_t length() const { return end - start + 1; }
};

// Candidates at or above this confidence are the ones the scanner stands by:
// F3 steps through them and the gallery shows them.
inline constexpr double kConfidentAbove = 0.5;

struct ScanOptions {
  std::vector<Mode> modes{std::begin(kAllModes), std::end(kAllModes)};
  std::size_t top = 100;       // 0: every candidate
  double minConfidence = 0;    // candidates below it are left out
  int threads = 0;             // 0: one per core
  // Called now and then with the share of the work done (0..1), from one
  // thread at a time, though not always the same one.
  std::function<void(double)> progress;
  // When set and true, the scan stops early and returns what it has.
  const std::atomic<bool>* cancel = nullptr;
  // Also the candidates so unlikely that they are never listed (for fitting
  // the confidence).
  bool listAll = false;
};

// The candidates, most confident first (then by address).
std::vector<ScanCandidate> Scan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options = {});

// The scan in two parts that share nothing but bytes, for two workers
// without shared memory (the page's). The flag-bit part works out the
// ROM's background, which it hands to the other as bytes
// (BackgroundBytes), and reads the starts in the flag-bit modes, giving
// its readings as bytes (Read). The mask groups' part judges the mask
// groups meanwhile (what their bytes alone tell), reads their starts over
// that background (ReadStarts) and, given the flag-bit readings, finishes
// the scan (Finish). The flag-bit part may leave the first readings of
// the ROM's last chunks to the other (a share of them), so that the two
// have about as much to do. With the same options the two find what Scan
// does. Each part reports its own share of work done through `progress`.
class FlagBitPart {
 public:
  // Works out the background of `rom`, which must outlive the part.
  FlagBitPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options = {});
  ~FlagBitPart();
  FlagBitPart(const FlagBitPart&) = delete;
  FlagBitPart& operator=(const FlagBitPart&) = delete;
  // The background as bytes.
  std::vector<std::uint8_t> BackgroundBytes() const;
  // The readings as bytes: the flag-bit modes' second looks, and their
  // first readings of the first `share` (0..1) of the ROM's chunks.
  std::vector<std::uint8_t> Read(double share = 1.0);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// The whole flag-bit part's readings.
std::vector<std::uint8_t> ScanFlagBitPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options = {});

class MaskGroupPart {
 public:
  // Judges the mask groups of `rom` (what their bytes alone tell); `rom`
  // must outlive the part.
  MaskGroupPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options = {});
  ~MaskGroupPart();
  MaskGroupPart(const MaskGroupPart&) = delete;
  MaskGroupPart& operator=(const MaskGroupPart&) = delete;
  // Reads every start, over `background` (FlagBitPart::BackgroundBytes of
  // this ROM) or, when it is null or not such bytes, a background worked
  // out here, and the flag-bit first readings past the share that the
  // flag-bit part reads (`flagBitShare`, as given to FlagBitPart::Read);
  // once only (Finish reads them when this was not called). Whether
  // `background` was taken.
  bool ReadStarts(const std::vector<std::uint8_t>* background = nullptr, double flagBitShare = 1.0);
  // The candidates, as Scan gives them; none when `flagBitPart` is not
  // what FlagBitPart::Read gave for a ROM of this size. First readings
  // that neither part read (the shares differed) are read here.
  std::optional<std::vector<ScanCandidate>> Finish(const std::vector<std::uint8_t>& flagBitPart);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The reading of one start alone, with no other reading competing for its
// bytes: its tiles are those that look like graphics from `start` in `mode`
// (0 when the reading shows no evidence of graphics).
ScanCandidate ProbeStart(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start);

// Where the stream from `start` could end, for the user to choose: after
// each whole tile whose last byte a token ends on (modes 1 and 2; a
// reference that runs across a tile's end rules that end out) or after
// each group (mode 3), with the last stream byte read by then, as insert
// measures it. In order, within one pass; it stops where a decode pass
// would read past the ROM or before its own output.
struct TileEnd {
  std::int32_t tiles;
  std::int32_t end;
};
std::vector<TileEnd> TileEnds(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start);

namespace scan {
class Background;
class GroupTable;
}

// Readings of single starts of one ROM, with its background made once: what
// the user's steps between plausible starts ask, many times over.
class StartProbe {
 public:
  StartProbe(const std::uint8_t* rom, std::int32_t size);
  ~StartProbe();
  StartProbe(const StartProbe&) = delete;
  StartProbe& operator=(const StartProbe&) = delete;

  // As ProbeStart.
  ScanCandidate Probe(Mode mode, std::int32_t start) const;
  // The nearest plausible start before or after `start`: in mode 3 one
  // group away (the group that ends at `start`, or the first group), in
  // modes 1 and 2 the nearest address within kStepSearchBytes whose reading
  // alone shows graphics. Its tiles and end are its reading's; none when
  // there is no such start.
  std::optional<ScanCandidate> NextStart(Mode mode, std::int32_t start, bool forward) const;

 private:
  const std::uint8_t* rom_;
  std::int32_t size_;
  std::unique_ptr<scan::Background> background_;
  // Mode 3's groups, judged along each probe's reading and kept: a group's
  // judgement is a property of its address, so later probes reuse it, and
  // the table is made once rather than for every probe.
  mutable std::unique_ptr<scan::GroupTable> groups_;
};

// How far NextStart looks in modes 1 and 2.
inline constexpr std::int32_t kStepSearchBytes = 4096;

}  // namespace unpacking
