// unpacking-bench: where users feel the speed. Not run in CI.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/files.h"
#include "engine/scan.h"
#include "tests/synthetic_rom.h"
#include "view/tile_renderer.h"

namespace {

using namespace unpacking;
using Bytes = std::vector<std::uint8_t>;

// Tile-like data: runs, repeated rows and a few shades, as real graphics have.
Bytes TileLikeData(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes data;
  while (data.size() < size) {
    const std::uint8_t a = static_cast<std::uint8_t>(rng() & 0xF0);
    const std::uint8_t b = static_cast<std::uint8_t>(rng() | 0x81);
    for (int row = 0; row < 8 && data.size() < size; ++row) {
      const bool change = rng() % 4 == 0;
      data.push_back(change ? static_cast<std::uint8_t>(rng()) : a);
      if (data.size() < size) data.push_back(row % 2 ? b : a);
    }
  }
  return data;
}

// A realistic mode 1 or 2 stream: literals mixed with short copies.
Bytes FlagLZStream(int mode, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes stream;
  for (int group = 0; group < 4000; ++group) {
    const std::uint8_t flags = static_cast<std::uint8_t>(rng() & rng());
    stream.push_back(flags);
    for (int bit = 7; bit >= 0; --bit) {
      if (!(flags >> bit & 1)) {
        stream.push_back(static_cast<std::uint8_t>(rng()));
      } else if (mode == 1) {
        stream.push_back(static_cast<std::uint8_t>(0x20 + rng() % 0xE0));  // count 2..8, dist 1..32
      } else {
        stream.push_back(static_cast<std::uint8_t>(rng()));
        stream.push_back(static_cast<std::uint8_t>(0x08 + rng() % 0x38));  // count 3..9
      }
    }
  }
  return stream;
}

Bytes MaskStream(std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes stream;
  for (int g = 0; g < 1000; ++g) {
    const std::uint16_t mask = static_cast<std::uint16_t>(rng() & rng() & 0xFFFF) | 1;
    stream.push_back(static_cast<std::uint8_t>(mask >> 8));
    stream.push_back(static_cast<std::uint8_t>(mask));
    stream.push_back(static_cast<std::uint8_t>(rng()));
    for (int k = 0; k < 16; ++k)
      if (!(mask & (0x8000 >> k))) stream.push_back(static_cast<std::uint8_t>(rng()));
  }
  return stream;
}

// A 4 MiB ROM file with realistic streams at its start, removed at exit.
class RomFile {
 public:
  RomFile() {
    char name[] = "/tmp/unpacking-bench-XXXXXX";
    const int fd = mkstemp(name);
    path_ = name;
    Bytes rom = TileLikeData(kRomAreaSize, 7);
    const Bytes streams[] = {FlagLZStream(1, 1), FlagLZStream(2, 2), MaskStream(3)};
    for (int m = 0; m < 3; ++m) std::copy(streams[m].begin(), streams[m].end(), rom.begin() + m * 0x20000);
    if (write(fd, rom.data(), rom.size()) != static_cast<ssize_t>(rom.size())) std::abort();
    close(fd);
  }
  ~RomFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const RomFile& Rom() {
  static RomFile rom;
  return rom;
}

void BM_ReadRom(benchmark::State& st) {
  auto buffer = std::make_unique<std::uint8_t[]>(kRomAreaSize);
  for (auto _ : st) {
    const int fd = open(Rom().path().c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(fd, buffer.get(), kRomAreaSize));
    close(fd);
  }
}
BENCHMARK(BM_ReadRom);

void BM_LoadAndDecode(benchmark::State& st) {
  auto rom = std::make_unique<unpacking::Rom>();
  const Mode mode = *ModeFromNumber(static_cast<int>(st.range(0)));
  const std::int32_t start = (ModeNumber(mode) - 1) * 0x20000;
  for (auto _ : st) {
    if (!LoadRom(Rom().path(), *rom).ok()) st.SkipWithError("load failed");
    benchmark::DoNotOptimize(Decode(rom->workspace, mode, start).markEnd);
  }
}
BENCHMARK(BM_LoadAndDecode)->Arg(1)->Arg(2)->Arg(3);

void BM_Decode(benchmark::State& st) {
  auto workspace = std::make_unique<Workspace>();
  const int number = static_cast<int>(st.range(0));
  const Mode mode = *ModeFromNumber(number);
  const Bytes stream = number == 3 ? MaskStream(3) : FlagLZStream(number, static_cast<std::uint32_t>(number));
  std::copy(stream.begin(), stream.end(), workspace->RomArea() + 0x1000);
  for (auto _ : st) benchmark::DoNotOptimize(Decode(*workspace, mode, 0x1000, 500).markEnd);
  st.SetBytesProcessed(st.iterations() * PassBytes(mode));
}
BENCHMARK(BM_Decode)->Arg(1)->Arg(2)->Arg(3);

void BM_RenderTiles(benchmark::State& st) {
  const int cols = static_cast<int>(st.range(0));
  const int rows = static_cast<int>(st.range(1));
  const Bytes area = TileLikeData(kOutAreaSize, 9);
  QImage tiles, zoom;
  for (auto _ : st) {
    DrawTiles(area.data(), kOutAreaSize, {cols, rows, 0, 40}, tiles);
    Enlarge(tiles, 2, zoom);
    benchmark::DoNotOptimize(zoom.constBits());
  }
}
BENCHMARK(BM_RenderTiles)->Args({16, 16})->Args({64, 48})->Unit(benchmark::kMicrosecond);

void BM_Pack(benchmark::State& st) {
  const Mode mode = *ModeFromNumber(static_cast<int>(st.range(0)));
  const Bytes data = TileLikeData(static_cast<std::size_t>(PassBytes(mode)), 10);
  std::size_t size = 0;
  for (auto _ : st) {
    const EncodeResult encoded = Encode(data, mode);
    size = encoded.stream.size();
    benchmark::DoNotOptimize(encoded.stream.data());
  }
  st.counters["stream_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Pack)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The demo ROM's pictures (256 tiles each): the optimal stream against the
// greedy parse, as counters. The time is the optimal parse's.
void BM_DemoArtwork(benchmark::State& st) {
  const Mode mode = *ModeFromNumber(static_cast<int>(st.range(0)));
  auto rom = std::make_unique<unpacking::Rom>();
  if (!LoadRom(UNPACKING_DEMO_ROM, *rom).ok()) {
    st.SkipWithError("no demo ROM");
    return;
  }
  Decode(rom->workspace, mode, (ModeNumber(mode) - 1) * 0x010000);
  const Bytes tiles(rom->workspace.OutArea(), rom->workspace.OutArea() + 256 * 16);
  std::size_t size = 0;
  for (auto _ : st) size = Encode(tiles, mode).stream.size();
  st.counters["optimal_bytes"] = static_cast<double>(size);
  if (IsFlagLZ(mode)) st.counters["greedy_bytes"] = static_cast<double>(testing::GreedyEncodeFlagLZ(tiles, mode).size());
}
BENCHMARK(BM_DemoArtwork)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// A 4 MiB ROM with known streams in all three modes amid realistic filler,
// scanned in all modes on every core. Counters: the streams found at their
// exact start among the top 2 x (number embedded), and the false candidates
// there.
void BM_Scan(benchmark::State& st) {
  static const testing::SyntheticRom rom = testing::MakeSyntheticRom(4 << 20, 32768, 17);
  std::vector<ScanCandidate> found;
  for (auto _ : st) {
    ScanOptions options;
    options.top = 2 * rom.streams.size();
    found = Scan(rom.bytes.data(), static_cast<std::int32_t>(rom.bytes.size()), options);
  }
  int exact = 0;
  for (const ScanCandidate& c : found)
    for (const testing::EmbeddedStream& s : rom.streams)
      if (s.mode == c.mode && s.start == c.start) ++exact;
  st.counters["streams"] = static_cast<double>(rom.streams.size());
  st.counters["found_exact"] = exact;
  st.counters["recall_pct"] = 100.0 * exact / static_cast<double>(rom.streams.size());
  st.counters["false_in_top"] = static_cast<double>(found.size() - static_cast<std::size_t>(exact));
}
BENCHMARK(BM_Scan)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
