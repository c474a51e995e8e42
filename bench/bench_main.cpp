// unpacking-bench: where users feel the speed. Not run in CI.
#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/budget.h"
#include "core/picture_editor.h"
#include "engine/decode.h"
#include "engine/encode.h"
#include "files/files.h"
#include "engine/scan.h"
#include "engine/tiles.h"
#include "ui/gallery_window.h"
#include "groundtruth/crafted_input.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/scan_measure.h"
#include "groundtruth/ground_truth.h"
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

// The floor for a decode pass: copying one pass's bytes, which no decoder
// can beat. BM_Decode is read as a ratio to it, measured in the same run.
void BM_CopyPass(benchmark::State& st) {
  auto workspace = std::make_unique<Workspace>();
  for (auto _ : st) {
    std::memcpy(workspace->OutArea(), workspace->RomArea() + 0x1000, kFlagLZPassBytes);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * kFlagLZPassBytes);
}
BENCHMARK(BM_CopyPass);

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

// The floor of the view's drawing: the row-by-row loop the view drew with
// before arrangements and palettes (tile by tile, no cell lookup), kept
// here to read BM_RenderView against in the same run.
void DrawRowsAsBefore(const std::uint8_t* area, const TileGrid& g, const TileColours& colours, std::uint32_t* pixels,
                      std::int64_t stride) {
  const std::uint8_t* src = area + g.scrollOffset;
  for (std::int64_t n = 0; n < std::int64_t{g.cols} * g.rows; ++n, src += kTileBytes) {
    const int r = static_cast<int>(n / g.cols), c = static_cast<int>(n % g.cols);
    const std::int64_t t = g.scrollOffset / kTileBytes + n;
    const std::uint32_t* palette = &colours[static_cast<std::size_t>(4 * (t < g.markTile ? 1 : t == g.markTile ? 2 : 0))];
    for (int y = 0; y < kTileSide; ++y) {
      const std::uint8_t high = src[kRowBytes * y], low = src[kRowBytes * y + 1];
      std::uint32_t* line = pixels + (std::int64_t{r} * kTileSide + y) * stride + c * kTileSide;
      for (int x = 0; x < kTileSide; ++x) line[x] = palette[RowPixel(high, low, x)];
    }
  }
}

void BM_RenderViewFloor(benchmark::State& st) {
  const Bytes area = TileLikeData(kOutAreaSize, 9);
  QImage tiles(16 * kTileSide, 16 * kTileSide, QImage::Format_ARGB32), zoom;
  const TileColours colours = ArgbTileColours();
  for (auto _ : st) {
    DrawRowsAsBefore(area.data(), {16, 16, 0, 40}, colours, reinterpret_cast<std::uint32_t*>(tiles.bits()),
                     tiles.bytesPerLine() / 4);
    Enlarge(tiles, 2, zoom);
    benchmark::DoNotOptimize(zoom.constBits());
  }
}
BENCHMARK(BM_RenderViewFloor)->Unit(benchmark::kMicrosecond);

// A 16x16 view as the window draws it now, in a palette, in each order
// (0 rows, 1 8x16 sprites, 2 columns over a picture of 1,024 tiles),
// scrolled by a row so that the sprites start with lower halves.
void BM_RenderView(benchmark::State& st) {
  const Bytes area = TileLikeData(kOutAreaSize, 9);
  const TileOrder orders[] = {TileOrder::kRows, TileOrder::kSprites8x16, TileOrder::kColumns};
  TileGrid grid{16, 16, 16 * kTileBytes, 40};
  grid.order = orders[st.range(0)];
  grid.arrangedRows = 64;
  const TileColours colours = ArgbColours(WithNormalPalette({0xE0F8D0, 0x88C070, 0x346856, 0x081820}));
  QImage tiles, zoom;
  for (auto _ : st) {
    DrawTiles(area.data(), kOutAreaSize, grid, colours, tiles);
    Enlarge(tiles, 2, zoom);
    benchmark::DoNotOptimize(zoom.constBits());
  }
}
BENCHMARK(BM_RenderView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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

// The demo ROM's picture of `mode` (256 tiles, at h0N0000 for mode N + 1);
// empty, and the benchmark skipped, without the demo ROM.
Bytes DemoPicture(benchmark::State& st, Mode mode) {
  auto rom = std::make_unique<unpacking::Rom>();
  if (!LoadRom(UNPACKING_DEMO_ROM, *rom).ok()) {
    st.SkipWithError("no demo ROM");
    return {};
  }
  Decode(rom->workspace, mode, (ModeNumber(mode) - 1) * 0x010000);
  return Bytes(rom->workspace.OutArea(), rom->workspace.OutArea() + 256 * kTileBytes);
}

// The demo ROM's pictures (256 tiles each): the optimal stream against the
// greedy parse, as counters. The time is the optimal parse's.
void BM_DemoArtwork(benchmark::State& st) {
  const Mode mode = *ModeFromNumber(static_cast<int>(st.range(0)));
  const Bytes tiles = DemoPicture(st, mode);
  if (tiles.empty()) return;
  std::size_t size = 0;
  for (auto _ : st) size = Encode(tiles, mode).stream.size();
  st.counters["optimal_bytes"] = static_cast<double>(size);
  if (IsFlagLZ(mode)) st.counters["greedy_bytes"] = static_cast<double>(truth::Compress(tiles, mode, truth::Style::kGreedyNearest).size());
}
BENCHMARK(BM_DemoArtwork)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The editor's budget after a stroke: one pixel of a demo picture (256
// tiles) changed, the picture compressed by its mode's optimal compressor
// and each tile's cost worked out, as every change in the editor does. The
// frame it must fit is 16 ms; BM_Decode (a pass, which every step button
// runs) is the floor to read it against.
void BM_Budget(benchmark::State& st) {
  const Mode mode = *ModeFromNumber(static_cast<int>(st.range(0)));
  const Bytes tiles = DemoPicture(st, mode);
  if (tiles.empty()) return;
  PictureEditor editor;
  editor.Load(tiles);
  int x = 0;
  for (auto _ : st) {
    editor.BeginStroke();
    editor.Paint(x % 128, (x / 128) % 128, (editor.At(x % 128, (x / 128) % 128) + 1) % 4);
    editor.EndStroke();
    ++x;
    const Budget budget = MeasureBudget(editor.Tiles(), mode, 1580, 0, false);
    benchmark::DoNotOptimize(budget.newSize);
  }
}
BENCHMARK(BM_Budget)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The scanner on a 4 MiB ground-truth ROM that no constant was tuned on
// (seed 101; the tuning used seeds 1 to 3), all modes, every core.
// Counters: the streams found at their exact start among the top 2N
// (N embedded), at any rank, the false candidates among the top 2N, the
// found ones with their own tile count, and the recall in the top 2N by
// compressor style, art kind, size and placement.
void BM_Scan(benchmark::State& st) {
  static const truth::Rom rom = [] {
    truth::RomRecipe recipe;
    recipe.seed = 101;
    return truth::MakeRom(recipe);
  }();
  truth::ScanFigures figures;
  for (auto _ : st) figures = truth::MeasureScan(rom);
  st.counters["streams"] = figures.streams;
  st.counters["exact_top2N_pct"] = 100.0 * figures.exactInTop / figures.streams;
  st.counters["exact_any_rank_pct"] = 100.0 * figures.exactAnyRank / figures.streams;
  st.counters["false_in_top2N"] = figures.falseInTop;
  st.counters["own_tile_count_pct"] = 100.0 * figures.tilesExact / std::max(1, figures.exactAnyRank);
  for (const auto* group : {&figures.byStyle, &figures.byArt, &figures.bySize, &figures.byPlacement})
    for (const auto& [kind, tally] : *group) st.counters["pct_" + kind] = tally.Percent();
}
BENCHMARK(BM_Scan)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Inputs that could make the scanner slow (groundtruth/crafted_input.h), each
// 4 MiB, timed against random bytes scanned in the same run: counter
// vs_random is the time over random bytes' time.
void BM_ScanInput(benchmark::State& st) {
  static double randomSeconds = 0;
  const auto kind = static_cast<truth::Crafted>(st.range(0));
  const Bytes rom = truth::CraftedInput(kind, 4u << 20);
  st.SetLabel(truth::CraftedName(kind));
  double seconds = 0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    ScanOptions options;
    benchmark::DoNotOptimize(Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (st.range(0) == 0) randomSeconds = seconds;
  if (randomSeconds > 0) st.counters["vs_random"] = seconds / randomSeconds;
}
// Random bytes (the floor) first.
BENCHMARK(BM_ScanInput)
    ->DenseRange(0, static_cast<int>(truth::Crafted::kCraftedCount) - 1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

// The gallery showing 1,000 candidates: from the candidates' arrival to the
// first screen drawn, and to every cell scrolled through once (thumbnails
// are drawn when first shown).
void BM_Gallery(benchmark::State& st) {
  static const truth::Rom rom = [] {
    truth::RomRecipe recipe;
    recipe.seed = 102;
    return truth::MakeRom(recipe);
  }();
  ScanOptions options;
  options.top = 0;
  std::vector<ScanCandidate> found = Scan(rom.bytes.data(), static_cast<std::int32_t>(rom.bytes.size()), options);
  while (found.size() < 1000) found.insert(found.end(), found.begin(), found.end());
  found.resize(1000);
  for (ScanCandidate& c : found) c.confidence = 1;  // all shown
  const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(rom.bytes);
  double firstScreen = 0, everyCell = 0;
  for (auto _ : st) {
    GalleryWindow gallery;
    gallery.resize(800, 600);
    gallery.show();
    QApplication::processEvents();
    const auto t0 = std::chrono::steady_clock::now();
    gallery.SetCandidates(bytes, found);
    gallery.List()->viewport()->repaint();
    firstScreen = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (int row = 0; row < 1000; row += 10) {
      gallery.List()->scrollTo(gallery.List()->model()->index(row, 0));
      gallery.List()->viewport()->repaint();
    }
    everyCell = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  st.counters["first_screen_ms"] = firstScreen * 1000;
  st.counters["all_1000_scrolled_ms"] = everyCell * 1000;
}
BENCHMARK(BM_Gallery)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  // The ground truth draws its pictures with Qt; the gallery is a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
