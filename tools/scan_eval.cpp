// scan-eval: measures the scanner on ground-truth ROMs and shows what it
// sees, for tuning it honestly (see engine/scan/tuning.h).
//
//   scan-eval profile ROM MODE ADDRESS   the evidence of one reading, tile by tile
//   scan-eval eval SEED...               recall and false candidates on ROMs of those seeds
//   scan-eval fit SEED|DIR...            the confidence curves from ROMs of those seeds, and from
//                                        ROMs an outside benchmark kept (DIR/rom.gbc, DIR/truth.json)
//   scan-eval art SEED...                how the picture model prices the art kinds
//   scan-eval fit-pixels SEED|DIR...     the pixel model's tables (pixel_fit.h) from the art of those
//                                        seeds and the streams of ROMs an outside benchmark kept
//   scan-eval fit-tokens SEED...         the token prior's shares from the styles' streams
//   scan-eval rom SEED FILE              writes the ROM of a seed, and lists its streams
//   scan-eval time ROM THREADS           seconds of a whole scan, the median of three
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/address.h"
#include "files/files.h"
#include "engine/tiles.h"
#include "engine/scan.h"
#include "engine/scan/background.h"
#include "engine/scan/confidence.h"
#include "engine/scan/reading.h"
#include "engine/scan/tile_model.h"
#include "groundtruth/ground_truth.h"
#include "groundtruth/scan_measure.h"

using namespace unpacking;

namespace {

// A ground-truth ROM of the default kind and every candidate of its scan.
struct Scanned {
  // Holds the bytes scanned and the list of true streams against which the candidates are judged.
  truth::Rom rom;
  std::vector<ScanCandidate> found;
};
Scanned ScanSeed(std::uint32_t seed) {
  truth::RomRecipe recipe;
  recipe.seed = seed;
  Scanned s{truth::MakeRom(recipe), {}};
  ScanOptions options;
  // No cap on the count, and listAll on as well: Fit needs the wrong candidates as its negative
  // examples, and FalseOnes prints them.
  options.top = 0;
  options.listAll = true;
  s.found = Scan(s.rom.bytes.data(), static_cast<std::int32_t>(s.rom.bytes.size()), options);
  return s;
}

// The ROM at `path`, or null after saying it cannot be read.
std::unique_ptr<Rom> LoadOrSay(const char* path) {
  auto rom = std::make_unique<Rom>();
  if (LoadRom(path, *rom).ok()) return rom;
  std::fprintf(stderr, "cannot read %s\n", path);
  return nullptr;
}

int Profile(const char* path, int modeNumber, const char* address) {
  const std::unique_ptr<Rom> rom = LoadOrSay(path);
  if (!rom) return 1;
  const Mode mode = *ModeFromNumber(modeNumber);
  const std::optional<std::int32_t> parsed = ParseAddress(address);
  if (!parsed) {
    std::fprintf(stderr, "not an address: %s\n", address);
    return 1;
  }
  const std::int32_t start = *parsed;
  const scan::Background background(rom->bytes(), rom->size);
  scan::Reading reading;
  if (mode == Mode::kMaskGroups) {
    scan::GroupTable table(rom->bytes(), rom->size, background);
    reading = table.ReadFrom(start);
    if (std::getenv("SCAN_EVAL_OWN")) {
      auto history = std::make_unique<scan::TileHistory>();
      table.ReadOwn(start, reading, *history);
    }
  } else {
    scan::FlagLZReader reader(rom->bytes(), rom->size, background);
    // SCAN_EVAL_OWN: the second look, with the picture's own model.
    reader.Read(mode, start, reading, nullptr, std::getenv("SCAN_EVAL_OWN") != nullptr);
  }
  for (const scan::EndOption& e : reading.ends) std::printf("tiles %4d end %06X evidence %8.1f\n", e.tiles, e.end, e.evidence);
  return 0;
}

// Takes the arguments from index `from` to the end as decimal seeds; main passes 2 to skip the
// program and command names.
std::vector<std::uint32_t> Seeds(int argc, char** argv, int from) {
  std::vector<std::uint32_t> seeds;
  for (int i = from; i < argc; ++i) seeds.push_back(static_cast<std::uint32_t>(std::stoul(argv[i])));
  return seeds;
}

// The streams of a ROM that the scan does not list at their exact start,
// with the candidates of the same mode nearest to them.
void ShowMisses(const truth::Rom& rom) {
  ScanOptions options;
  options.top = 0;
  const std::vector<ScanCandidate> found = Scan(rom.bytes.data(), static_cast<std::int32_t>(rom.bytes.size()), options);
  for (const truth::Stream& s : rom.streams) {
    bool hit = false;
    for (const ScanCandidate& c : found)
      if (c.mode == s.mode && c.start == s.start) {
        hit = true;
        if (c.tiles != s.tiles)
          std::printf("extent m%d %06X-%06X %4d tiles %-15s %-8s: found %d tiles to %06X (then %s)\n", ModeNumber(s.mode),
                      s.start, s.end, s.tiles, truth::StyleName(s.style), truth::ArtName(s.art), c.tiles, c.end,
                      rom.KindAt(s.end + 1));
      }
    if (hit) continue;
    std::printf("miss m%d %06X-%06X %4d tiles %-15s %-8s %-12s:", ModeNumber(s.mode), s.start, s.end, s.tiles,
                truth::StyleName(s.style), truth::ArtName(s.art), truth::PlacementName(s.placement));
    for (const ScanCandidate& c : found)
      if (c.end >= s.start - 64 && c.start <= s.end + 64)
        std::printf(" [m%d %06X-%06X %d t %.0f]", ModeNumber(c.mode), c.start, c.end, c.tiles, c.evidence);
    std::printf("\n");
  }
}

int Eval(const std::vector<std::uint32_t>& seeds) {
  // Only the presence of the variable counts, so even an empty value turns the listing on.
  // ShowMisses runs a scan of its own, which makes each seed slower.
  const bool verbose = std::getenv("SCAN_EVAL_MISSES") != nullptr;
  truth::ScanFigures all;
  for (std::uint32_t seed : seeds) {
    truth::RomRecipe recipe;
    recipe.seed = seed;
    // SCAN_EVAL_SMALL=STYLE: the 1 MiB ROMs of one style that the tests use.
    if (const char* style = std::getenv("SCAN_EVAL_SMALL")) {
      recipe.size = 1 << 20;
      recipe.streams = 16;
      // The variable holds the number of the style, not its name; atoi turns text without leading
      // digits into 0.
      recipe.styles = {static_cast<truth::Style>(std::atoi(style))};
    }
    const truth::Rom rom = truth::MakeRom(recipe);
    const truth::ScanFigures f = truth::MeasureScan(rom);
    if (verbose) ShowMisses(rom);
    std::printf("seed %u: %s\n", seed, f.Summary().c_str());
    // The totals are gathered from the figures of each ROM, so the last line covers all seeds
    // together, with the breakdown by kind printed only there.
    all.Add(f);
  }
  std::printf("\nall seeds: %s\n%s", all.Summary().c_str(), all.ByKind().c_str());
  return 0;
}

// A stream of a ROM kept by an outside benchmark: DIR holds rom.gbc and
// truth.json ({"streams": [{"address", "mode", "tiles"}, ...]}).
struct KeptStream {
  int mode;
  std::int32_t start;
  std::int32_t tiles;
};
bool ReadKeptRom(const std::string& dir, ByteVector& rom, std::vector<KeptStream>& streams) {
  std::ifstream in(dir + "/rom.gbc", std::ios::binary);
  rom.assign(std::istreambuf_iterator<char>(in), {});
  QFile file(QString::fromStdString(dir + "/truth.json"));
  if (rom.empty() || !file.open(QIODevice::ReadOnly)) return false;
  for (const QJsonValue& s : QJsonDocument::fromJson(file.readAll()).object()["streams"].toArray())
    streams.push_back({s["mode"].toInt(), static_cast<std::int32_t>(s["address"].toDouble()), s["tiles"].toInt()});
  return true;
}

// An argument of fit and fit-pixels: a folder a benchmark kept (it has a
// slash), else a seed of ours.
bool IsKeptFolder(const char* arg) { return std::strchr(arg, '/') != nullptr; }

// Seeds of our generator, and folders of ROMs an outside benchmark kept.
int Fit(int argc, char** argv) {
  // Per mode: (features, real) pairs, then a logistic fit by Newton's
  // method over the features scan::ConfidenceFeatures gives.
  struct Point {
    std::array<double, scan::kConfidenceFeatures> x;
    int real;
  };
  std::vector<Point> points[3];
  const auto add = [&](const ByteVector& rom, const std::vector<std::pair<int, std::int32_t>>& starts) {
    ScanOptions options;
    options.top = 0;
    options.listAll = true;
    std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
    std::sort(found.begin(), found.end(), [](const ScanCandidate& a, const ScanCandidate& b) { return a.start < b.start; });
    const std::vector<scan::ConfidenceInput> inputs =
        scan::ConfidenceInputs(rom.data(), static_cast<std::int32_t>(rom.size()), found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      const ScanCandidate& c = found[i];
      const bool real = std::find(starts.begin(), starts.end(), std::pair{ModeNumber(c.mode), c.start}) != starts.end();
      points[ModeNumber(c.mode) - 1].push_back({scan::ConfidenceFeatures(inputs[i]), real});
    }
  };
  for (int i = 2; i < argc; ++i) {
    std::vector<std::pair<int, std::int32_t>> starts;
    if (IsKeptFolder(argv[i])) {
      ByteVector rom;
      std::vector<KeptStream> streams;
      if (!ReadKeptRom(argv[i], rom, streams)) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
      }
      for (const KeptStream& k : streams) starts.push_back({k.mode, k.start});
      add(rom, starts);
    } else {
      truth::RomRecipe recipe;
      recipe.seed = static_cast<std::uint32_t>(std::stoul(argv[i]));
      const truth::Rom rom = truth::MakeRom(recipe);
      for (const truth::Stream& s : rom.streams) starts.push_back({ModeNumber(s.mode), s.start});
      add(rom.bytes, starts);
    }
  }
  constexpr int n = scan::kConfidenceFeatures;
  for (int m = 0; m < 3; ++m) {
    std::array<double, n> w{};
    for (int iter = 0; iter < 200; ++iter) {
      // Gradient and Hessian, with a light ridge so that a nearly separable
      // set does not throw it off.
      std::array<double, n> g{};
      std::array<std::array<double, n>, n> h{};
      for (int a = 0; a < n; ++a) {
        g[static_cast<std::size_t>(a)] = -0.01 * w[static_cast<std::size_t>(a)];
        h[static_cast<std::size_t>(a)][static_cast<std::size_t>(a)] = 0.01;
      }
      for (const Point& pt : points[m]) {
        double z = 0;
        for (int a = 0; a < n; ++a) z += w[static_cast<std::size_t>(a)] * pt.x[static_cast<std::size_t>(a)];
        const double p = 1 / (1 + std::exp(-z)), q = p * (1 - p);
        for (int a = 0; a < n; ++a) {
          g[static_cast<std::size_t>(a)] += (pt.real - p) * pt.x[static_cast<std::size_t>(a)];
          for (int b = 0; b < n; ++b)
            h[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += q * pt.x[static_cast<std::size_t>(a)] * pt.x[static_cast<std::size_t>(b)];
        }
      }
      // Solve h d = g by Gaussian elimination, damped.
      std::array<std::array<double, n + 1>, n> e{};
      for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) e[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = h[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        e[static_cast<std::size_t>(a)][n] = g[static_cast<std::size_t>(a)];
      }
      for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b) {
          const double f = e[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] / e[static_cast<std::size_t>(a)][static_cast<std::size_t>(a)];
          for (int c = a; c <= n; ++c) e[static_cast<std::size_t>(b)][static_cast<std::size_t>(c)] -= f * e[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)];
        }
      std::array<double, n> d{};
      for (int a = n - 1; a >= 0; --a) {
        double v = e[static_cast<std::size_t>(a)][n];
        for (int b = a + 1; b < n; ++b) v -= e[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] * d[static_cast<std::size_t>(b)];
        d[static_cast<std::size_t>(a)] = v / e[static_cast<std::size_t>(a)][static_cast<std::size_t>(a)];
      }
      for (int a = 0; a < n; ++a) w[static_cast<std::size_t>(a)] += std::clamp(d[static_cast<std::size_t>(a)], -2.0, 2.0);
    }
    int real = 0;
    for (const Point& pt : points[m]) real += pt.real;
    std::printf("mode %d: %zu candidates, %d real: {", m + 1, points[m].size(), real);
    for (int a = 0; a < n; ++a) std::printf("%s%.3f", a ? ", " : "", w[static_cast<std::size_t>(a)]);
    std::printf("}\n");
  }
  return 0;
}

// Goes over the same art twice for each kind: first for the model's price and the class of each
// byte, then for whole tiles that are blank, striped or repeated.
int Art(const std::vector<std::uint32_t>& seeds) {
  const scan::TileModel& model = scan::TileModel::Get();
  for (int a = 0; a < static_cast<int>(truth::Art::kArtCount); ++a) {
    double bits = 0;
    long bytes = 0;
    std::map<std::string, long> hits;
    for (std::uint32_t seed : seeds) {
      const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), 256, seed);
      for (std::size_t t = 0; t + kTileBytes <= art.size(); t += kTileBytes) {
        const std::uint8_t* tile = art.data() + t;
        // The sum is divided by the bytes at the end, so a tile priced at 32 bits counts as 2.00
        // bits a byte.
        bits += model.TileBits(tile);
        bytes += 16;
        for (int k = 0; k < 16; ++k) {
          const std::uint8_t b = tile[k];
          // The first match wins, so the order decides the class. The byte two back is the same
          // plane one row up, and the byte before an odd one is its partner in the row. A tile of
          // zeros counts one "zero", one "partner" and fourteen "above".
          if (k >= 2 && b == tile[k - 2]) ++hits["above"];
          else if ((k & 1) && b == tile[k - 1]) ++hits["partner"];
          else if (k >= 4 && b == tile[k - 4]) ++hits["two-up"];
          else if (b == 0) ++hits["zero"];
          else if (b == 0xFF) ++hits["ones"];
          else ++hits["other"];
        }
      }
    }
    long blank = 0, oneRow = 0, tilesSeen = 0, repeated = 0;
    for (std::uint32_t seed : seeds) {
      const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), 256, seed);
      for (std::size_t t = 0; t + 16 <= art.size(); t += 16, ++tilesSeen) {
        bool same = true, rows = true;
        // Blank means sixteen equal bytes of whatever value, so a tile of 55 counts as well as one
        // of 00.
        for (int k = 1; k < 16; ++k) same &= art[t + k] == art[t];
        // True when every row repeats the two bytes of the first; k % 2 picks the one to compare
        // with. Blank tiles pass as well, so they are taken out when counting.
        for (int k = 2; k < 16; ++k) rows &= art[t + k] == art[t + static_cast<std::size_t>(k % 2)];
        blank += same;
        oneRow += rows && !same;
        bool recent = false;
        // Looks at up to four tiles before this one. The second condition stops at the start of
        // the art: the second tile has one to compare with, the first has none.
        for (std::size_t back = 1; back <= 4 && back * kTileBytes <= t; ++back)
          recent |= std::equal(art.begin() + static_cast<long>(t), art.begin() + static_cast<long>(t + kTileBytes),
                               art.begin() + static_cast<long>(t - back * kTileBytes));
        repeated += recent && !same;
      }
    }
    std::printf("%-8s %.2f bits a byte; blank tiles %.3f, one-row tiles %.3f, repeats of the last 4 %.3f;",
                truth::ArtName(static_cast<truth::Art>(a)), bits / bytes, static_cast<double>(blank) / tilesSeen,
                static_cast<double>(oneRow) / tilesSeen, static_cast<double>(repeated) / tilesSeen);
    // A class that never occurred has no entry in the map and is not printed. The shares that are
    // printed add up to 1.
    for (const auto& [k, v] : hits) std::printf(" %s %.3f", k.c_str(), static_cast<double>(v) / bytes);
    std::printf("\n");
  }
  return 0;
}

// Counts a tile's pixels in the pixel model's contexts, with either plane
// first: ROMs store tiles both ways.
void CountPixelContexts(const std::uint8_t* bytes, double (&hi)[15][2], double (&lo)[50][2]) {
  for (const bool swapped : {false, true}) {
    std::array<std::uint8_t, kTileBytes> tile;
    for (int k = 0; k < kTileBytes; ++k) tile[static_cast<std::size_t>(k)] = bytes[swapped ? k ^ 1 : k];
    for (int r = 0; r < kTileSide; ++r) {
      const std::uint8_t H = tile[kRowBytes * r], L = tile[kRowBytes * r + 1];
      for (int x = 0; x < kTileSide; ++x) {
        const int above = r == 0 ? 4 : RowPixel(tile[kRowBytes * r - 2], tile[kRowBytes * r - 1], x);
        const int value = RowPixel(H, L, x), h = value >> 1, l = value & 1;
        const int leftHi = x == 0 ? 2 : RowPixel(H, L, x - 1) >> 1;
        const int leftVal = x == 0 ? 4 : RowPixel(H, L, x - 1);
        ++hi[above * 3 + leftHi][h];
        ++lo[(h * 5 + above) * 5 + leftVal][l];
      }
    }
  }
}

// The pixel model's tables: how often each bit is set in each context, on
// the art of the given seeds (all kinds, several sizes) and on the decoded
// streams of the folders a benchmark kept, each source half the weight,
// printed as the source of engine/scan/pixel_fit.h.
int FitPixels(int argc, char** argv) {
  double hi[15][2] = {}, lo[50][2] = {}, keptHi[15][2] = {}, keptLo[50][2] = {};
  std::vector<std::uint32_t> seeds;
  for (int i = 2; i < argc; ++i) {
    if (!IsKeptFolder(argv[i])) {
      seeds.push_back(static_cast<std::uint32_t>(std::stoul(argv[i])));
      continue;
    }
    ByteVector rom;
    std::vector<KeptStream> streams;
    if (!ReadKeptRom(argv[i], rom, streams)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    const auto at = [&](std::int64_t p) -> std::uint8_t { return p < static_cast<std::int64_t>(rom.size()) ? rom[static_cast<std::size_t>(p)] : 0; };
    for (const KeptStream& k : streams) {
      const std::optional<Mode> mode = ModeFromNumber(k.mode);
      if (!mode) continue;
      const ByteVector tiles = DecodeTokens(at, k.start, *mode, k.tiles * kTileBytes);
      for (std::size_t t = 0; t + kTileBytes <= tiles.size(); t += kTileBytes) CountPixelContexts(tiles.data() + t, keptHi, keptLo);
    }
  }
  for (std::uint32_t seed : seeds)
    for (int a = 0; a < static_cast<int>(truth::Art::kArtCount); ++a)
      for (int tiles : {16, 100, 400}) {
        const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), tiles, seed * 7 + static_cast<std::uint32_t>(tiles));
        for (std::size_t t = 0; t + kTileBytes <= art.size(); t += kTileBytes) CountPixelContexts(art.data() + t, hi, lo);
      }
  // The kept ROMs' counts scaled to as many pixels as the art's (all of
  // them when no seed is given).
  double ours = 0, kept = 0;
  for (int c = 0; c < 15; ++c) ours += hi[c][0] + hi[c][1], kept += keptHi[c][0] + keptHi[c][1];
  const double scale = kept == 0 ? 0 : ours == 0 ? 1 : ours / kept;
  for (int c = 0; c < 15; ++c)
    for (int v = 0; v < 2; ++v) hi[c][v] += scale * keptHi[c][v];
  for (int c = 0; c < 50; ++c)
    for (int v = 0; v < 2; ++v) lo[c][v] += scale * keptLo[c][v];
  const auto bits = [](const double (&c)[2], int v) { return -std::log2((c[v] + 0.5) / (c[0] + c[1] + 1.0)); };
  std::printf("// high plane: context above * 3 + leftHigh; {bits of 0, bits of 1}\ninline constexpr float kHighBits[15][2] = {\n");
  for (auto& c : hi) std::printf("    {%.3ff, %.3ff},\n", bits(c, 0), bits(c, 1));
  std::printf("};\n// low plane: context (high * 5 + above) * 5 + left; {bits of 0, bits of 1}\ninline constexpr float kLowBits[50][2] = {\n");
  for (auto& c : lo) std::printf("    {%.3ff, %.3ff},\n", bits(c, 0), bits(c, 1));
  std::printf("};\n");
  return 0;
}

// The token statistics of the styles' streams on the art of the given seeds:
// the share of references and where their distances fall.
int FitTokens(const std::vector<std::uint32_t>& seeds) {
  for (Mode mode : {Mode::kShortLZ, Mode::kLongLZ}) {
    long literals = 0, refs = 0, shortForm = 0;
    std::map<std::string, long> distances;
    for (std::uint32_t seed : seeds)
      for (int a = 0; a < static_cast<int>(truth::Art::kArtCount); ++a)
        for (int s = 0; s < static_cast<int>(truth::Style::kFillMostFrequent); ++s) {
          // The art depends on the seed and the kind but not on the style, so all styles compress
          // the same picture and their token counts can be added up fairly.
          const ByteVector art = truth::MakeArt(static_cast<truth::Art>(a), 200, seed * 13 + static_cast<std::uint32_t>(a));
          const ByteVector stream = truth::Compress(art, mode, static_cast<truth::Style>(s));
          // Positions beyond the stream read as 0, so a token at the very end cannot reach outside
          // the vector.
          const auto at = [&](std::int64_t p) -> std::uint8_t { return p < static_cast<std::int64_t>(stream.size()) ? stream[static_cast<std::size_t>(p)] : 0; };
          // The walk goes on while the callback returns true. It ends with the token that
          // completes the art, here 200 tiles of 16 bytes, or 3200 bytes.
          WalkFlagLZ(at, 0, mode, [&](const FlagLZToken& t) {
            if (t.reference) {
              ++refs;
              // The reference is read again from its position in the stream to learn how many
              // bytes it takes; that length tells the short form from the longer one.
              const Reference r = ReadReference(at, t.first, mode);
              shortForm += r.length == FormOf(mode).shortBytes;
              const int d = t.distance;
              // Distances of 1, 2, 4, 8, 16 and 32 keep their own entry, and the order of the
              // tests sorts the rest: 48 falls under "x16", 6 under "even" and 7 under "odd". A
              // distance of 2 is one row back and 16 one tile.
              std::string key = d <= 2 || d == 4 || d == 8 || d == 16 || d == 32 ? std::to_string(d)
                                : d % 16 == 0 ? "x16" : d % 2 == 0 ? "even" : "odd";
              ++distances[key];
            } else {
              ++literals;
            }
            return t.output + t.count < static_cast<std::int32_t>(art.size());
          });
        }
    // The reference share is taken over all tokens, the short form and the distances over
    // references alone.
    std::printf("mode %d: reference share %.3f, short form %.3f; distances:", ModeNumber(mode),
                static_cast<double>(refs) / (refs + literals), static_cast<double>(shortForm) / refs);
    for (const auto& [k, v] : distances) std::printf(" %s %.3f", k.c_str(), static_cast<double>(v) / refs);
    std::printf("\n");
  }
  return 0;
}

// The false candidates of the highest evidence, with the bytes they begin with.
int FalseOnes(const std::vector<std::uint32_t>& seeds) {
  for (std::uint32_t seed : seeds) {
    const Scanned scanned = ScanSeed(seed);
    const truth::Rom& rom = scanned.rom;
    int shown = 0;
    for (const ScanCandidate& c : scanned.found) {
      const truth::Stream* inside = nullptr;
      for (const truth::Stream& s : rom.streams)
        if (c.start >= s.start && c.start <= s.end) inside = &s;
      // Only the right mode at the exact start is skipped. Another mode at that same start, or a
      // start further in, stays on the list as "inside a stream".
      if (inside && inside->start == c.start && inside->mode == c.mode) continue;
      std::printf("m%d %06X-%06X %4d tiles %7.1f bits %.2f %s:", ModeNumber(c.mode), c.start, c.end, c.tiles, c.evidence,
                  c.confidence, inside ? "inside a stream" : rom.KindAt(c.start));
      for (int k = 0; k < 24; ++k) std::printf(" %02X", rom.bytes[static_cast<std::size_t>(c.start + k)]);
      std::printf("\n");
      // Stops at 40 for each seed, not for the whole run. Nothing is sorted here, so the list
      // follows the order in which Scan returned the candidates.
      if (++shown == 40) break;
    }
  }
  return 0;
}

// The median of three whole scans of the ROM in `path` on `threads`
// threads, in seconds.
int Time(const char* path, int threads) {
  const std::unique_ptr<Rom> rom = LoadOrSay(path);
  if (!rom) return 1;
  ScanOptions options;
  options.top = 0;
  options.threads = threads;
  std::vector<double> seconds;
  for (int run = 0; run < 3; ++run) {
    const auto begin = std::chrono::steady_clock::now();
    Scan(rom->bytes(), rom->size, options);
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.3f\n", seconds[1]);
  return 0;
}

// Every candidate the scan chose, listed or not, with its evidence in
// full: two builds that print the same find the same.
int Dump(const char* path) {
  const std::unique_ptr<Rom> rom = LoadOrSay(path);
  if (!rom) return 1;
  ScanOptions options;
  options.top = 0;
  options.listAll = true;
  for (const ScanCandidate& c : Scan(rom->bytes(), rom->size, options))
    std::printf("m%d %06X %4d %06X %.9g %.9g\n", ModeNumber(c.mode), c.start, c.tiles, c.end, c.evidence, c.confidence);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc >= 5 && !std::strcmp(argv[1], "profile")) return Profile(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc >= 3 && !std::strcmp(argv[1], "eval")) return Eval(Seeds(argc, argv, 2));
  if (argc >= 3 && !std::strcmp(argv[1], "fit")) return Fit(argc, argv);
  if (argc >= 3 && !std::strcmp(argv[1], "art")) return Art(Seeds(argc, argv, 2));
  if (argc >= 3 && !std::strcmp(argv[1], "false")) return FalseOnes(Seeds(argc, argv, 2));
  if (argc == 4 && !std::strcmp(argv[1], "rom")) {
    truth::RomRecipe recipe;
    recipe.seed = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const truth::Rom rom = truth::MakeRom(recipe);
    std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(rom.bytes.data()),
                                                  static_cast<std::streamsize>(rom.bytes.size()));
    for (const truth::Stream& s : rom.streams)
      std::printf("m%d %06X-%06X %4d %s %s %s\n", ModeNumber(s.mode), s.start, s.end, s.tiles, truth::StyleName(s.style),
                  truth::ArtName(s.art), truth::PlacementName(s.placement));
    return 0;
  }
  if (argc == 4 && !std::strcmp(argv[1], "time")) return Time(argv[2], std::atoi(argv[3]));
  if (argc == 3 && !std::strcmp(argv[1], "dump")) return Dump(argv[2]);
  if (argc >= 3 && !std::strcmp(argv[1], "fit-pixels")) return FitPixels(argc, argv);
  if (argc >= 3 && !std::strcmp(argv[1], "fit-tokens")) return FitTokens(Seeds(argc, argv, 2));
  std::fprintf(stderr,
               "usage: scan-eval profile ROM MODE ADDRESS | eval SEED... | fit SEED... | art SEED... | "
               "fit-pixels SEED|DIR... | fit-tokens SEED... | "
               "rom SEED FILE | time ROM THREADS | dump ROM\n");
  return 2;
}
