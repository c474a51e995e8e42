// The scanner's driver: readings of every start in every mode asked for, on
// every core, then one segmentation and the candidates it chose; whole, or
// in two parts that two processes run, handing the flag-bit modes' readings
// over as bytes.
#include "engine/scan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/scan/background.h"
#include "engine/scan/confidence.h"
#include "engine/scan/reading.h"
#include "engine/scan/refine.h"
#include "engine/scan/segment.h"
#include "engine/scan/tuning.h"
#include "engine/scan/vector_state.h"

namespace unpacking {
namespace {

using scan::Background;
using scan::FlagLZReader;
using scan::GroupTable;
using scan::Meetings;
using scan::Reading;

constexpr std::int32_t kChunk = 1 << 16;  // starts per unit of work
constexpr std::size_t kStrongChunk = 256;  // strong starts per unit of the second look
// A strong start (every 16 bytes at most) is judged by those up to this
// many bytes before it whose reading read bytes that are the same as its
// own: patterns repeated every 256 bytes or fewer, or whose period and 16
// have a common multiple no greater (a period of 11 bytes repeats at
// strong starts 176 bytes apart).
constexpr std::int32_t kRepeatedStrongStartBack = 256;
// A start is judged by one up to this many bytes before it whose reading
// read bytes that are the same as its own: patterns repeated every 32
// bytes or fewer (a mode 3 group of 18 bytes read as flag-bit tokens).
constexpr int kRepeatedStartBack = 32;
// Only up to this many bytes back, unless one of the last starts read
// kFarReadBytes or more: ordinary bytes end a reading at its first look
// (kEarlyBytes), and looking 32 back at every start costs a tenth of a
// scan of random bytes.
constexpr int kNearRepeatBack = 8;
constexpr std::int32_t kFarReadBytes = scan::kEarlyBytes + 8;
// A reading may run on past its chunk by at most one pass of literals and
// their flag bytes; meetings are remembered that far.
constexpr std::int32_t kLongestReading = kFlagLZPassBytes + kFlagLZPassBytes / kTokensPerFlagByte + 8;
// Positions past this reach are not recorded by Meetings, so a bound set too low would lose
// pruning but not change what a reading decodes.
constexpr std::int32_t kLongestGroupReading = kMaskGroupCount * kRawGroupBytes;

ScanCandidate ToCandidate(const Reading& reading, const scan::EndOption& end) {
  ScanCandidate c;
  c.mode = reading.mode;
  c.start = reading.start;
  c.tiles = end.tiles;
  c.end = end.end;
  c.evidence = end.evidence;
  return c;
}

// Starts where games put graphics, for a second look: a bank's first byte,
// an aligned address after padding (only an aligned address costs so
// little: StartBits), inside a long padding only where the data begins.
std::vector<std::int32_t> StrongStarts(const std::uint8_t* rom, std::int32_t size) {
  static_assert(scan::kAfterPaddingSegmentBits > scan::kSecondLookBits && scan::kAlignedSegmentBits > scan::kSecondLookBits);
  std::vector<std::int32_t> strong;
  for (std::int32_t p = 0; p < size; p += 16) {
    if (scan::StartBits(rom, p) > scan::kSecondLookBits) continue;
    std::int32_t run = 0;
    while (p % scan::kBankBytes != 0 && run < 16 && p + run < size && rom[p + run] == rom[p - 1]) ++run;
    if (run < 16) strong.push_back(p);
  }
  return strong;
}

// The readings of the starts from..to-1 in a flag-bit mode that show
// graphics. A start whose bytes repeat those of one a few bytes before, as
// far as that one's reading read, reads alike: it comes to nothing when
// that one did, and when that one came to something it adds nothing but a
// copy shifted by a few bytes. On a pattern repeated over megabytes,
// readings from its starts never meet (their outputs stand at different
// places in a tile), and each would read on alike.
std::vector<Reading> ReadFlagChunk(const std::uint8_t* rom, std::int32_t size, const Background& background, Mode mode,
                                   std::int32_t from, std::int32_t to) {
  FlagLZReader reader(rom, size, background);
  Meetings meetings(from, std::min<std::int64_t>(size, static_cast<std::int64_t>(to) + kLongestReading));
  std::vector<Reading> found;
  Reading reading;
  // Per start of the last few (a ring, by the start's low bits): the last
  // byte its reading read, as an offset from the start.
  constexpr std::int32_t kRing = 64;
  static_assert(kRing > kRepeatedStartBack && (kRing & (kRing - 1)) == 0);
  std::array<std::int32_t, kRing> read;
  read.fill(-1);
  // Per distance d: the first address, at or after the last one asked
  // about, where the ROM differs from itself d bytes before.
  std::array<std::int32_t, kRepeatedStartBack + 1> differs;
  differs.fill(-1);
  // The starts a reading may repeat are those a little before that hold
  // the same byte (any other differs at once): per byte value, the last
  // start that held it, and per start of the ring, the one before it that
  // held its byte.
  std::array<std::int32_t, 256> lastHolding;
  lastHolding.fill(-1);
  std::array<std::int32_t, kRing> holdingBefore;
  int farReadings = 0;  // starts in `read` that read kFarReadBytes or more
  for (std::int32_t start = from; start < to; ++start) {
    std::int32_t same = -1;  // how far the reading it repeats read
    const int back = farReadings > 0 ? kRepeatedStartBack : kNearRepeatBack;
    std::int32_t& lastOfMine = lastHolding[rom[start]];
    for (std::int32_t q = lastOfMine; q >= 0 && start - q <= back && same < 0;
         q = holdingBefore[static_cast<std::size_t>(q & (kRing - 1))]) {
      const int d = start - q;
      const std::int32_t earlier = read[static_cast<std::size_t>(q & (kRing - 1))];
      if (earlier < 0) continue;
      std::int32_t& until = differs[static_cast<std::size_t>(d)];
      if (until < start) {
        until = start;
        while (until < size && rom[until] == rom[until - d]) ++until;
      }
      if (until - start > earlier) same = earlier;
    }
    holdingBefore[static_cast<std::size_t>(start & (kRing - 1))] = lastOfMine;
    lastOfMine = start;
    std::int32_t& mine = read[static_cast<std::size_t>(start & (kRing - 1))];
    farReadings -= mine >= kFarReadBytes;
    if (same >= 0) {
      mine = same;  // its reading would read as far
    } else {
      if (reader.Read(mode, start, reading, &meetings)) found.push_back(reading);
      mine = static_cast<std::int32_t>(reader.LastByteRead() - start);
    }
    farReadings += mine >= kFarReadBytes;
  }
  return found;
}

// The scan's share of work done, over all its parts in this process.
class Progress {
 public:
  explicit Progress(const ScanOptions& options) : options_(options) {}
  // More units of work to come (or fewer, when negative).
  void Expect(int units) {
    std::lock_guard<std::mutex> guard(lock_);
    total_ += units;
  }
  void Done() {
    std::lock_guard<std::mutex> guard(lock_);
    ++done_;
    if (!options_.progress || total_ <= 0) return;
    shown_ = std::max(shown_, std::min(1.0, static_cast<double>(done_) / total_));
    options_.progress(shown_);
  }
  bool Cancelled() const { return options_.cancel && options_.cancel->load(std::memory_order_relaxed); }

 private:
  const ScanOptions& options_;
  std::mutex lock_;
  int done_ = 0, total_ = 0;
  double shown_ = 0;  // the share last reported: it never goes back
};

// Runs `work(unit)` for units 0..count-1 on `threads` threads, reporting
// each finished unit; stops early when cancelled.
template <class Work>
void Parallel(int count, int threads, Progress& progress, Work&& work) {
  std::atomic<int> next{0};
  const auto worker = [&] {
    scan::ClearUpperVectorHalves();
    for (;;) {
      if (progress.Cancelled()) return;
      const int unit = next.fetch_add(1);
      if (unit >= count) return;
      work(unit);
      progress.Done();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

std::vector<Mode> Modes(const ScanOptions& options) {
  std::vector<Mode> modes;
  for (Mode mode : options.modes)
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
  return modes;
}

int Threads(const ScanOptions& options) {
  const int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(threads, 1, 64);
}

int Units(std::size_t items, std::size_t perUnit) { return static_cast<int>((items + perUnit - 1) / perUnit); }

bool HasGroups(const std::vector<Mode>& modes) {
  return std::find(modes.begin(), modes.end(), Mode::kMaskGroups) != modes.end();
}

// The units of work of each part, given the ROM's `strong` starts: the
// flag-bit modes' chunks and strong starts; the groups' chunks, judged then
// read, and the strong starts of the mode 3 second looks, at most (a first
// segmentation says how many).
int FlagModes(const std::vector<Mode>& modes) { return static_cast<int>(std::count_if(modes.begin(), modes.end(), IsFlagLZ)); }
int FlagBitUnits(std::int32_t size, const std::vector<Mode>& modes, const std::vector<std::int32_t>& strong) {
  return FlagModes(modes) * (Units(static_cast<std::size_t>(size), kChunk) + Units(strong.size(), kStrongChunk));
}
// Of a ROM's chunks of first readings, how many the flag-bit part reads
// when it reads `share` of them (the first ones); the mask groups' part
// reads the rest.
int FlagBitChunks(std::int32_t size, double share) {
  const int chunks = Units(static_cast<std::size_t>(std::max<std::int32_t>(size, 0)), kChunk);
  if (!(share >= 0)) share = 0;  // (NaN too)
  return static_cast<int>(std::lround(std::min(share, 1.0) * chunks));
}
int GroupUnits(std::int32_t size, const std::vector<Mode>& modes, const std::vector<std::int32_t>& strong) {
  return HasGroups(modes) ? 2 * Units(static_cast<std::size_t>(size), kChunk) + Units(strong.size(), kStrongChunk) : 0;
}

// The readings of the flag-bit modes: every start's first reading, and the
// second looks at starts where games put graphics (kept apart, as the
// first segmentation weighs only the first readings).
struct FlagBitReadings {
  std::vector<Reading> first, second;
  int chunks = 0;  // the chunks of first readings read, from the first on
};

// The flag-bit modes' first readings of the chunks of kChunk starts from
// `firstChunk` on, before `endChunk`, and, with `secondLooks`, the second
// looks at strong starts.
FlagBitReadings ReadFlagBitStarts(const std::uint8_t* rom, std::int32_t size, const Background& background,
                                  const std::vector<Mode>& modes, const std::vector<std::int32_t>& strong, int threads,
                                  Progress& progress, int firstChunk, int endChunk, bool secondLooks) {
  std::vector<Mode> flag;
  for (Mode mode : modes)
    if (IsFlagLZ(mode)) flag.push_back(mode);
  FlagBitReadings out;
  if (flag.empty()) return out;
  const int flagModes = static_cast<int>(flag.size());
  const int chunks = std::max(0, endChunk - firstChunk);
  const int strongUnits = secondLooks ? Units(strong.size(), kStrongChunk) : 0;
  std::mutex lock;  // guards `out`
  Parallel(chunks * flagModes, threads, progress, [&](int unit) {
    const Mode mode = flag[static_cast<std::size_t>(unit / chunks)];
    const std::int32_t from = (firstChunk + unit % chunks) * kChunk, to = std::min(size, from + kChunk);
    std::vector<Reading> local = ReadFlagChunk(rom, size, background, mode, from, to);
    std::lock_guard<std::mutex> guard(lock);
    for (Reading& r : local) out.first.push_back(std::move(r));
  });
  // Starts where games put graphics are looked at a second time with their
  // pictures' own models (reading.h): art unlike the fitted model's must
  // not lose its stream there.
  Parallel(strongUnits * flagModes, threads, progress, [&](int unit) {
    const Mode mode = flag[static_cast<std::size_t>(unit / strongUnits)];
    const std::size_t from = static_cast<std::size_t>(unit % strongUnits) * kStrongChunk;
    const std::size_t to = std::min(strong.size(), from + kStrongChunk);
    FlagLZReader reader(rom, size, background);
    std::vector<Reading> local;
    Reading reading;
    // Per strong start of the unit: the last byte its reading read, as an
    // offset from it.
    std::array<std::int32_t, kStrongChunk> read;
    for (std::size_t i = from; i < to; ++i) {
      const std::int32_t p = strong[i];
      // A strong start whose bytes repeat those of one a little before, as
      // far as that one's reading read, reads alike (as in ReadFlagChunk):
      // a pattern repeated over the ROM has a strong start every few
      // periods, and each would read on as far.
      std::int32_t& mine = read[i - from];
      mine = -1;
      for (std::size_t j = i; j-- > from && p - strong[j] <= kRepeatedStrongStartBack;) {
        const std::int32_t earlier = read[j - from];
        if (earlier >= 0 && p + static_cast<std::int64_t>(earlier) < size &&
            std::equal(rom + p, rom + p + earlier + 1, rom + strong[j])) {
          mine = earlier;
          break;
        }
      }
      if (mine >= 0) continue;
      if (reader.Read(mode, p, reading, nullptr, true)) local.push_back(reading);
      mine = static_cast<std::int32_t>(reader.LastByteRead() - p);
    }
    std::lock_guard<std::mutex> guard(lock);
    for (Reading& r : local) out.second.push_back(std::move(r));
  });
  return out;
}

// The mask groups judged (the table lives on for the candidates' second
// looks): with their places in the background, or (`places` false) only
// what their bytes alone tell, before the background is known.
void JudgeGroupStarts(std::int32_t size, GroupTable& table, bool places, int threads, Progress& progress) {
  Parallel(Units(static_cast<std::size_t>(size), kChunk), threads, progress, [&](int unit) {
    const std::int32_t from = unit * kChunk, to = std::min(size, from + kChunk);
    if (places)
      table.Judge(from, to);
    else
      table.JudgeGroups(from, to);
  });
}

// Every start's reading, over groups judged.
std::vector<Reading> ReadGroupStarts(std::int32_t size, const GroupTable& table, int threads, Progress& progress) {
  const int chunks = Units(static_cast<std::size_t>(size), kChunk);
  std::mutex lock;  // guards `readings`
  std::vector<Reading> readings;
  Parallel(chunks, threads, progress, [&](int unit) {
    const std::int32_t from = unit * kChunk, to = std::min(size, from + kChunk);
    Meetings meetings(from, std::min<std::int64_t>(size, static_cast<std::int64_t>(to) + kLongestGroupReading));
    std::vector<Reading> local;
    Reading reading;
    auto history = std::make_unique<scan::TileHistory>();
    for (std::int32_t start = from; start < to; ++start)
      if (table.Read(start, reading, &meetings, *history)) local.push_back(reading);
    std::lock_guard<std::mutex> guard(lock);
    for (Reading& r : local) readings.push_back(std::move(r));
  });
  return readings;
}

// The rest of the scan, from every first reading: the second looks in mode
// 3, one segmentation, the candidates judged again, their confidence.
std::vector<ScanCandidate> FinishScan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options,
                                      const Background& background, GroupTable* groupTable,
                                      const std::vector<std::int32_t>& strong, std::vector<Reading> readings,
                                      std::vector<Reading> flagSecondLooks, int threads, Progress& progress) {
  // In mode 3 only starts that a first segmentation left outside every
  // segment (or a bank's first byte) are looked at again: inside a stream,
  // a run of FF or 00 literals before an aligned address looks like
  // padding, and a second reading from there would outweigh the stream's
  // own only by its model.
  std::vector<std::pair<std::int32_t, std::int32_t>> spans;
  if (groupTable)
    for (const scan::Segment& segment : scan::Segmentation(rom, readings, size))
      spans.push_back({segment.reading->start, segment.end.end});
  for (Reading& r : flagSecondLooks) readings.push_back(std::move(r));
  if (groupTable) {
    std::vector<std::int32_t> outside;
    std::size_t k = 0;
    for (std::int32_t p : strong) {
      while (k < spans.size() && spans[k].second < p) ++k;
      if (k == spans.size() || p < spans[k].first || p % scan::kBankBytes == 0) outside.push_back(p);
    }
    const int outsideUnits = Units(outside.size(), kStrongChunk);
    progress.Expect(outsideUnits - Units(strong.size(), kStrongChunk));
    GroupTable& table = *groupTable;
    std::mutex lock;  // guards `readings`
    Parallel(outsideUnits, threads, progress, [&](int unit) {
      const std::size_t from = static_cast<std::size_t>(unit) * kStrongChunk;
      std::vector<Reading> local;
      Reading reading;
      auto history = std::make_unique<scan::TileHistory>();
      for (std::size_t i = from; i < std::min(outside.size(), from + kStrongChunk); ++i)
        if (table.ReadOwn(outside[i], reading, *history)) local.push_back(reading);
      std::lock_guard<std::mutex> guard(lock);
      for (Reading& r : local) readings.push_back(std::move(r));
    });
  }

  std::vector<ScanCandidate> chosen;
  for (const scan::Segment& segment : scan::Segmentation(rom, readings, size))
    chosen.push_back(ToCandidate(*segment.reading, segment.end));
  std::vector<Reading>().swap(readings);  // what the segments were cut from is no longer needed
  if (groupTable && !progress.Cancelled()) {
    scan::MoveGroupStartsBack(rom, size, background, chosen);
    scan::SplitGroupsAtRuleChange(rom, size, *groupTable, chosen);
  }
  if (!progress.Cancelled()) scan::ReadEndsAgain(rom, size, background, groupTable, chosen);
  if (groupTable) scan::JoinGroupPieces(rom, size, chosen);
  if (groupTable) scan::MoveGroupBoundaries(rom, size, background, chosen);
  if (groupTable) scan::SkipPaddingHeads(rom, size, chosen);
  scan::DropUncompressedTiles(rom, size, background, chosen);
  scan::SetConfidence(rom, size, chosen);
  std::vector<ScanCandidate> candidates;
  for (const ScanCandidate& c : chosen)
    if (options.listAll || c.confidence >= std::max(options.minConfidence, scan::kListedConfidence)) candidates.push_back(c);
  std::stable_sort(candidates.begin(), candidates.end(), [](const ScanCandidate& a, const ScanCandidate& b) {
    return a.confidence != b.confidence ? a.confidence > b.confidence : a.evidence > b.evidence;
  });
  if (options.top && candidates.size() > options.top) candidates.resize(options.top);
  return candidates;
}

// The flag-bit part's bytes: a tag, the ROM's size, how many chunks of
// first readings it read (FlagBitChunks), then each reading as its mode,
// whether it is a second look, its start, its ends and each end as tiles,
// end, evidence and score, all little-endian; a 32-bit count before each
// list.
constexpr std::uint8_t kFlagBitPartTag[4] = {'U', 'P', 'F', '2'};

class PartWriter {
 public:
  void U8(std::uint8_t v) { bytes.push_back(v); }
  template <class T>
  void Word(T v) {
    static_assert(sizeof(T) == 4);
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
  }
  std::vector<std::uint8_t> bytes;
};

class PartReader {
 public:
  explicit PartReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool U8(std::uint8_t& v) {
    if (at_ + 1 > bytes_.size()) return false;
    v = bytes_[at_++];
    return true;
  }
  template <class T>
  bool Word(T& v) {
    static_assert(sizeof(T) == 4);
    if (at_ + 4 > bytes_.size()) return false;
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(bytes_[at_ + static_cast<std::size_t>(k)]) << (8 * k);
    at_ += 4;
    std::memcpy(&v, &u, 4);
    return true;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

// Reads a flag-bit part's bytes back; false when they are not those of a
// flag-bit part of a ROM of `size` bytes.
bool ReadFlagBitPart(const std::vector<std::uint8_t>& bytes, std::int32_t size, FlagBitReadings& out) {
  PartReader in(bytes);
  std::uint8_t tag[4];
  for (std::uint8_t& t : tag)
    if (!in.U8(t)) return false;
  std::int32_t romSize = 0, chunks = 0;
  std::uint32_t count = 0;
  if (!std::equal(tag, tag + 4, kFlagBitPartTag) || !in.Word(romSize) || romSize != size || !in.Word(chunks) ||
      chunks < 0 || chunks > FlagBitChunks(size, 1.0) || !in.Word(count))
    return false;
  out.chunks = chunks;
  // A reading takes its mode, its kind, its start and its count of ends,
  // and one end at least: no count may promise more than the bytes hold.
  constexpr std::size_t kEndBytes = 16, kLeastReadingBytes = 1 + 1 + 4 + 4 + kEndBytes;
  if (count > in.Left() / kLeastReadingBytes) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    Reading r;
    std::uint8_t mode = 0, second = 0;
    std::uint32_t ends = 0;
    if (!in.U8(mode) || !in.U8(second) || !in.Word(r.start) || !in.Word(ends)) return false;
    const std::optional<Mode> m = ModeFromNumber(mode);
    if (!m || !IsFlagLZ(*m) || second > 1 || r.start < 0 || r.start >= size || ends == 0 || ends > in.Left() / kEndBytes)
      return false;
    r.mode = *m;
    r.ends.resize(ends);
    for (scan::EndOption& e : r.ends)
      if (!in.Word(e.tiles) || !in.Word(e.end) || !in.Word(e.evidence) || !in.Word(e.score) || e.tiles < 0 ||
          e.tiles > kFlagLZPassBytes / kTileBytes || e.end < r.start || e.end >= size || !std::isfinite(e.evidence) ||
          !std::isfinite(e.score))
        return false;
    (second ? out.second : out.first).push_back(std::move(r));
  }
  return in.Left() == 0;
}

}  // namespace

std::vector<ScanCandidate> Scan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options) {
  scan::ClearUpperVectorHalves();
  const std::vector<Mode> modes = Modes(options);
  if (size <= 0 || modes.empty()) return {};
  const int threads = Threads(options);
  const std::vector<std::int32_t> strong = StrongStarts(rom, size);
  Progress progress(options);
  progress.Expect(FlagBitUnits(size, modes, strong) + GroupUnits(size, modes, strong));
  const Background background(rom, size, threads);
  FlagBitReadings flag = ReadFlagBitStarts(rom, size, background, modes, strong, threads, progress, 0,
                                           Units(static_cast<std::size_t>(size), kChunk), true);
  std::unique_ptr<GroupTable> table;
  if (HasGroups(modes)) {
    table = std::make_unique<GroupTable>(rom, size, background);
    JudgeGroupStarts(size, *table, true, threads, progress);
    std::vector<Reading> groups = ReadGroupStarts(size, *table, threads, progress);
    for (Reading& r : groups) flag.first.push_back(std::move(r));
  }
  return FinishScan(rom, size, options, background, table.get(), strong, std::move(flag.first), std::move(flag.second),
                    threads, progress);
}

namespace {

// What either part of the scan is given, and what it works out of that.
struct PartInput {
  const std::uint8_t* rom;
  std::int32_t size;
  ScanOptions options;
  std::vector<Mode> modes;
  int threads;
  PartInput(const std::uint8_t* r, std::int32_t s, const ScanOptions& o)
      : rom(r), size(s), options(o), modes(Modes(o)), threads(Threads(o)) {}
};

}  // namespace

struct FlagBitPart::State : PartInput {
  scan::Background background;
  State(const std::uint8_t* r, std::int32_t s, const ScanOptions& o)
      : PartInput(r, std::max<std::int32_t>(s, 0), o), background(r, size, threads) {}
};

FlagBitPart::FlagBitPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options) {
  scan::ClearUpperVectorHalves();
  state_ = std::make_unique<State>(rom, size, options);
}

FlagBitPart::~FlagBitPart() = default;

std::vector<std::uint8_t> FlagBitPart::BackgroundBytes() const { return state_->background.ToBytes(); }

std::vector<std::uint8_t> FlagBitPart::Read(double share) {
  scan::ClearUpperVectorHalves();
  const State& s = *state_;
  const std::int32_t size = s.size;
  const int chunks = FlagBitChunks(size, share);
  PartWriter out;
  for (std::uint8_t t : kFlagBitPartTag) out.U8(t);
  out.Word(size);
  out.Word(chunks);
  FlagBitReadings flag;
  if (size > 0 && FlagModes(s.modes) > 0) {
    const std::vector<std::int32_t> strong = StrongStarts(s.rom, size);
    Progress progress(s.options);
    progress.Expect(FlagModes(s.modes) * (chunks + Units(strong.size(), kStrongChunk)));
    flag = ReadFlagBitStarts(s.rom, size, s.background, s.modes, strong, s.threads, progress, 0, chunks, true);
  }
  out.Word(static_cast<std::uint32_t>(flag.first.size() + flag.second.size()));
  for (const std::vector<Reading>* list : {&flag.first, &flag.second})
    for (const Reading& r : *list) {
      out.U8(static_cast<std::uint8_t>(ModeNumber(r.mode)));
      out.U8(list == &flag.second);
      out.Word(r.start);
      out.Word(static_cast<std::uint32_t>(r.ends.size()));
      for (const scan::EndOption& e : r.ends) {
        out.Word(e.tiles);
        out.Word(e.end);
        out.Word(e.evidence);
        out.Word(e.score);
      }
    }
  return std::move(out.bytes);
}

std::vector<std::uint8_t> ScanFlagBitPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options) {
  return FlagBitPart(rom, size, options).Read();
}

struct MaskGroupPart::State : PartInput {
  Progress progress;
  std::vector<std::int32_t> strong;  // StrongStarts
  std::optional<Background> background;  // once the starts are read
  std::unique_ptr<GroupTable> table;
  std::vector<Reading> readings;
  // The flag-bit modes' first readings of the chunks from `flagFrom` on,
  // which the flag-bit part left to this one.
  std::vector<Reading> flagReadings;
  int flagFrom = 0;
  State(const std::uint8_t* r, std::int32_t s, const ScanOptions& o) : PartInput(r, s, o), progress(options) {
    flagFrom = FlagBitChunks(s, 1.0);
  }
  // Reads the flag-bit modes' first readings of chunks from..to-1.
  void ReadFlagChunks(int from, int to) {
    FlagBitReadings more = ReadFlagBitStarts(rom, size, *background, modes, strong, threads, progress, from, to, false);
    for (Reading& r : more.first) flagReadings.push_back(std::move(r));
  }
};

MaskGroupPart::MaskGroupPart(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options)
    : state_(std::make_unique<State>(rom, size, options)) {
  scan::ClearUpperVectorHalves();
  State& s = *state_;
  if (size <= 0 || s.modes.empty()) return;
  s.strong = StrongStarts(rom, size);
  s.progress.Expect(GroupUnits(size, s.modes, s.strong));
  if (HasGroups(s.modes)) {
    s.table = std::make_unique<GroupTable>(rom, size);
    JudgeGroupStarts(size, *s.table, false, s.threads, s.progress);
  }
}

MaskGroupPart::~MaskGroupPart() = default;

bool MaskGroupPart::ReadStarts(const std::vector<std::uint8_t>* backgroundPart, double flagBitShare) {
  scan::ClearUpperVectorHalves();
  State& s = *state_;
  if (s.background || s.size <= 0 || s.modes.empty()) return false;
  if (backgroundPart) s.background = Background::FromBytes(*backgroundPart, s.size);
  const bool taken = s.background.has_value();
  if (!taken) s.background.emplace(s.rom, s.size, s.threads);
  const int all = FlagBitChunks(s.size, 1.0), from = FlagBitChunks(s.size, flagBitShare);
  s.progress.Expect(FlagModes(s.modes) * (all - from));
  if (s.table) {
    s.table->UseBackground(*s.background);
    s.table->JudgePlaces(0, s.size);
    s.readings = ReadGroupStarts(s.size, *s.table, s.threads, s.progress);
  }
  s.ReadFlagChunks(from, all);
  s.flagFrom = from;
  return taken;
}

std::optional<std::vector<ScanCandidate>> MaskGroupPart::Finish(const std::vector<std::uint8_t>& flagBitPart) {
  scan::ClearUpperVectorHalves();
  State& s = *state_;
  FlagBitReadings flag;
  if (!ReadFlagBitPart(flagBitPart, std::max<std::int32_t>(s.size, 0), flag)) return std::nullopt;
  ReadStarts(nullptr, 1.0);
  if (!s.background) return std::vector<ScanCandidate>{};
  // The flag-bit part read the chunks before flag.chunks, this one those
  // from flagFrom on: what neither read is read now, what both read is
  // taken once.
  if (s.flagFrom > flag.chunks) {
    s.progress.Expect(FlagModes(s.modes) * (s.flagFrom - flag.chunks));
    s.ReadFlagChunks(flag.chunks, s.flagFrom);
  }
  const std::int64_t readBefore = static_cast<std::int64_t>(flag.chunks) * kChunk;
  for (Reading& r : s.flagReadings)
    if (r.start >= readBefore) flag.first.push_back(std::move(r));
  std::vector<Reading>().swap(s.flagReadings);
  for (Reading& r : s.readings) flag.first.push_back(std::move(r));
  std::vector<Reading>().swap(s.readings);
  return FinishScan(s.rom, s.size, s.options, *s.background, s.table.get(), s.strong, std::move(flag.first),
                    std::move(flag.second), s.threads, s.progress);
}

ScanCandidate ProbeStart(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start) {
  scan::ClearUpperVectorHalves();
  ScanCandidate none;
  none.mode = mode;
  none.start = start;
  if (start < 0 || start >= size) return none;
  const Background background(rom, size);
  Reading reading;
  if (mode == Mode::kMaskGroups) {
    GroupTable table(rom, size, background);
    reading = table.ReadFrom(start);
  } else {
    FlagLZReader reader(rom, size, background);
    reader.Read(mode, start, reading, nullptr);
  }
  if (reading.ends.empty()) return none;
  return ToCandidate(reading, reading.Best());
}

}  // namespace unpacking
