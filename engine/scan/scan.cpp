// The scanner's driver: readings of every start in every mode asked for, on
// every core, then one segmentation and the candidates it chose.
#include "engine/scan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/scan/background.h"
#include "engine/scan/confidence.h"
#include "engine/scan/reading.h"
#include "engine/scan/refine.h"
#include "engine/scan/segment.h"
#include "engine/scan/tuning.h"

namespace unpacking {
namespace {

using scan::Background;
using scan::FlagLZReader;
using scan::GroupTable;
using scan::Meetings;
using scan::Reading;

constexpr std::int32_t kChunk = 1 << 16;  // starts per unit of work
constexpr std::size_t kStrongChunk = 256;  // strong starts per unit of the second look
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

// Runs `work(unit)` for units 0..count-1 on `threads` threads, reporting
// each finished unit; stops early when cancelled.
template <class Work>
void Parallel(int count, int threads, const ScanOptions& options, std::mutex& lock, int& done, int total,
              Work&& work) {
  std::atomic<int> next{0};
  const auto worker = [&] {
    for (;;) {
      if (options.cancel && options.cancel->load(std::memory_order_relaxed)) return;
      const int unit = next.fetch_add(1);
      if (unit >= count) return;
      work(unit);
      std::lock_guard<std::mutex> guard(lock);
      ++done;
      if (options.progress) options.progress(static_cast<double>(done) / total);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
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
  // Per start of the last few: the last byte its reading read, as an
  // offset from the start.
  std::array<std::int32_t, kRepeatedStartBack + 1> read;
  read.fill(-1);
  // Per distance d: the first address, at or after the last one asked
  // about, where the ROM differs from itself d bytes before.
  std::array<std::int32_t, kRepeatedStartBack + 1> differs;
  differs.fill(-1);
  int farReadings = 0;  // starts in `read` that read kFarReadBytes or more
  for (std::int32_t start = from; start < to; ++start) {
    std::int32_t same = -1;  // how far the reading it repeats read
    const int back = farReadings > 0 ? kRepeatedStartBack : kNearRepeatBack;
    for (int d = 1; d <= back && same < 0 && start - d >= from; ++d) {
      const std::int32_t earlier = read[static_cast<std::size_t>((start - d) % (kRepeatedStartBack + 1))];
      if (earlier < 0) continue;
      std::int32_t& until = differs[static_cast<std::size_t>(d)];
      if (until < start) {
        until = start;
        while (until < size && rom[until] == rom[until - d]) ++until;
      }
      if (until - start > earlier) same = earlier;
    }
    std::int32_t& mine = read[static_cast<std::size_t>(start % (kRepeatedStartBack + 1))];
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

}  // namespace

std::vector<ScanCandidate> Scan(const std::uint8_t* rom, std::int32_t size, const ScanOptions& options) {
  std::vector<Mode> modes;
  for (Mode mode : options.modes)
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
  if (size <= 0 || modes.empty()) return {};
  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, 64);

  const Background background(rom, size, threads);
  const int chunks = (size + kChunk - 1) / kChunk;
  const bool groups = std::find(modes.begin(), modes.end(), Mode::kMaskGroups) != modes.end();
  const int flagModes = static_cast<int>(modes.size()) - (groups ? 1 : 0);
  std::mutex lock;  // guards `readings`, `done` and the progress calls
  int done = 0;
  std::vector<Reading> readings;

  const std::vector<std::int32_t> strong = StrongStarts(rom, size);
  // (The second look's units, at most, until the first segmentation says.)
  const int mostStrongUnits = static_cast<int>((strong.size() + kStrongChunk - 1) / kStrongChunk);
  int total = chunks * (flagModes + (groups ? 2 : 0)) + mostStrongUnits * (flagModes + (groups ? 1 : 0));
  std::vector<Mode> flag;
  for (Mode mode : modes)
    if (IsFlagLZ(mode)) flag.push_back(mode);

  if (flagModes > 0) {
    Parallel(chunks * flagModes, threads, options, lock, done, total, [&](int unit) {
      const Mode mode = flag[static_cast<std::size_t>(unit / chunks)];
      const std::int32_t from = (unit % chunks) * kChunk, to = std::min(size, from + kChunk);
      std::vector<Reading> local = ReadFlagChunk(rom, size, background, mode, from, to);
      std::lock_guard<std::mutex> guard(lock);
      for (Reading& r : local) readings.push_back(std::move(r));
    });
  }
  // The groups' table lives on for the candidates' second looks.
  std::unique_ptr<GroupTable> groupTable;
  if (groups) {
    groupTable = std::make_unique<GroupTable>(rom, size, background);
    GroupTable& table = *groupTable;
    Parallel(chunks, threads, options, lock, done, total, [&](int unit) {
      const std::int32_t from = unit * kChunk;
      table.Judge(from, std::min(size, from + kChunk));
    });
    Parallel(chunks, threads, options, lock, done, total, [&](int unit) {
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
  }

  // Starts where games put graphics are looked at a second time with their
  // pictures' own models (reading.h), and the ROM is segmented again: art
  // unlike the fitted model's must not lose its stream there. In mode 3
  // only those a first segmentation left outside every segment (or a
  // bank's first byte): inside a stream, a run of FF or 00 literals before
  // an aligned address looks like padding, and a second reading from there
  // would outweigh the stream's own only by its model.
  {
    std::vector<std::int32_t> outside;
    if (groupTable) {
      std::vector<std::pair<std::int32_t, std::int32_t>> spans;
      for (const scan::Segment& segment : scan::Segmentation(rom, readings, size))
        spans.push_back({segment.reading->start, segment.end.end});
      std::size_t k = 0;
      for (std::int32_t p : strong) {
        while (k < spans.size() && spans[k].second < p) ++k;
        if (k == spans.size() || p < spans[k].first || p % scan::kBankBytes == 0) outside.push_back(p);
      }
    }
    const int strongUnits = static_cast<int>((strong.size() + kStrongChunk - 1) / kStrongChunk);
    const int outsideUnits = static_cast<int>((outside.size() + kStrongChunk - 1) / kStrongChunk);
    {
      std::lock_guard<std::mutex> guard(lock);
      total = done + strongUnits * flagModes + outsideUnits;
    }
    if (flagModes > 0) {
      Parallel(strongUnits * flagModes, threads, options, lock, done, total, [&](int unit) {
        const Mode mode = flag[static_cast<std::size_t>(unit / strongUnits)];
        const std::size_t from = static_cast<std::size_t>(unit % strongUnits) * kStrongChunk;
        FlagLZReader reader(rom, size, background);
        std::vector<Reading> local;
        Reading reading;
        for (std::size_t i = from; i < std::min(strong.size(), from + kStrongChunk); ++i)
          if (reader.Read(mode, strong[i], reading, nullptr, true)) local.push_back(reading);
        std::lock_guard<std::mutex> guard(lock);
        for (Reading& r : local) readings.push_back(std::move(r));
      });
    }
    if (groupTable) {
      GroupTable& table = *groupTable;
      Parallel(outsideUnits, threads, options, lock, done, total, [&](int unit) {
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
  }

  std::vector<ScanCandidate> chosen;
  for (const scan::Segment& segment : scan::Segmentation(rom, readings, size))
    chosen.push_back(ToCandidate(*segment.reading, segment.end));
  std::vector<Reading>().swap(readings);  // what the segments were cut from is no longer needed
  if (groups && !(options.cancel && options.cancel->load())) {
    scan::MoveGroupStartsBack(rom, size, background, chosen);
    scan::SplitGroupsAtRuleChange(rom, size, *groupTable, chosen);
  }
  if (!(options.cancel && options.cancel->load())) scan::ReadEndsAgain(rom, size, background, groupTable.get(), chosen);
  if (groups) scan::JoinGroupPieces(rom, size, chosen);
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

ScanCandidate ProbeStart(const std::uint8_t* rom, std::int32_t size, Mode mode, std::int32_t start) {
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
