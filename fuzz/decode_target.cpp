// The decode pass on any ROM, address, mark and mode, on one workspace that
// lives across inputs, so stale bytes of longer ROMs and earlier passes are
// always there, as in the window.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "fuzz/targets.h"
#include "core/label.h"

namespace unpacking::fuzz {
namespace {

constexpr std::size_t kHeader = 9;
constexpr std::uint8_t kFullRom = 0x80;     // a 4 MiB ROM, the bytes at its end
constexpr std::uint8_t kSecondPass = 0x40;  // then a pass in the next mode

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Workspace& Shared() {
  static auto* workspace = new Workspace;
  return *workspace;
}

struct Window {
  std::int32_t CurrentAddress = 0;
  std::int32_t MarkTile = -1;
  std::int32_t MarkEnd = -1;
};

void Pass(Workspace& ws, Window& w, Mode mode) {
  w.MarkEnd = -1;
  const PassResult pass = Decode(ws, mode, w.CurrentAddress, w.MarkTile, w.MarkEnd);
  w.MarkEnd = pass.markEnd;
  FUZZ_CHECK(pass.written == PassBytes(mode));
  FUZZ_CHECK(!LabelText(w.CurrentAddress, w.MarkTile, w.MarkEnd).empty());
  // The mark's end in mode 3 is where the marked tiles' data ends exactly,
  // as long as that data lies in the ROM area: a stream that runs on into
  // the output area reads bytes that the pass itself then overwrites.
  if (mode == Mode::kMaskGroups && w.MarkTile >= 0 && (w.MarkTile + 1) * kTileBytes <= kMaskPassBytes &&
      w.MarkEnd < kRomAreaSize)
    FUZZ_CHECK(ExactStreamEnd(ws, mode, w.CurrentAddress, (w.MarkTile + 1) * kTileBytes) == w.MarkEnd);
  const std::int64_t end = ExactStreamEnd(ws, mode, w.CurrentAddress, PassBytes(mode));
  FUZZ_CHECK(end >= w.CurrentAddress);
  // The hot decoder and the token walker agree wherever the stream alone
  // decides the output: inside the ROM area, with no reference before it.
  if (end < kRomAreaSize) {
    FUZZ_CHECK(end == pass.streamEnd);
    const std::uint8_t* bytes = ws.data();
    const auto at = [bytes](std::int64_t p) { return bytes[static_cast<std::uint32_t>(p) & kWorkspaceMask]; };
    const std::vector<std::uint8_t> tokens = DecodeTokens(at, w.CurrentAddress, mode, PassBytes(mode));
    if (!tokens.empty()) FUZZ_CHECK(std::equal(tokens.begin(), tokens.end(), ws.OutArea()));
  }
}

}  // namespace

int FuzzDecode(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader || size - kHeader > static_cast<std::size_t>(kRomAreaSize)) return 0;
  const std::uint8_t flags = data[0];
  const std::uint32_t address = Le32(data + 1);
  const std::uint32_t mark = Le32(data + 5);
  const std::uint8_t* rom = data + kHeader;
  const auto len = static_cast<std::int32_t>(size - kHeader);

  Workspace& ws = Shared();
  Window w;
  const Mode mode = kAllModes[flags % 3];
  if (flags & kFullRom) {
    // A full ROM read near its end: the stream runs on into the output area.
    std::memcpy(ws.RomArea() + kRomAreaSize - len, rom, static_cast<std::size_t>(len));
    w.CurrentAddress = kRomAreaSize - 1 - static_cast<std::int32_t>(address % static_cast<std::uint32_t>(std::max(len, 1)));
  } else {
    std::memcpy(ws.RomArea(), rom, static_cast<std::size_t>(len));  // the rest stays stale
    w.CurrentAddress = len == 0 ? 0 : static_cast<std::int32_t>(address % static_cast<std::uint32_t>(len));
  }
  // -1 up to the largest tile the window can mark.
  w.MarkTile = static_cast<std::int32_t>(mark % static_cast<std::uint32_t>(kOutAreaSize / kTileBytes + 1)) - 1;
  Pass(ws, w, mode);
  if (flags & kSecondPass) Pass(ws, w, kAllModes[(flags + 1) % 3]);
  return 0;
}

Seeds DecodeSeeds() {
  Seeds seeds;
  const auto seed = [&](std::uint8_t flags, std::uint32_t address, std::int32_t mark, const ByteVector& rom) {
    std::string s(kHeader, '\0');
    s[0] = static_cast<char>(flags);
    for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<char>(address >> (8 * i));
    const auto rawMark = static_cast<std::uint32_t>(mark + 1);
    for (int i = 0; i < 4; ++i) s[5 + i] = static_cast<char>(rawMark >> (8 * i));
    s.append(rom.begin(), rom.end());
    seeds.push_back(s);
  };
  ByteVector tiles(1024);
  for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<std::uint8_t>(i % 16 < 8 ? 0x3C : (i * 7) & 0xFF);
  for (int mode = 1; mode <= 3; ++mode) {
    ByteVector rom(32, 0xEE);
    const ByteVector stream = Encode(tiles, *ModeFromNumber(mode)).stream;
    rom.insert(rom.end(), stream.begin(), stream.end());
    rom.resize(rom.size() + 32, 0xFF);
    const auto flags = static_cast<std::uint8_t>(mode - 1);
    seed(flags, 32, 10, rom);
    seed(flags | kSecondPass, 32, 63, rom);
    seed(flags | kFullRom, static_cast<std::uint32_t>(rom.size() - 32), 0, rom);
    seed(flags, 0, -1, {});
  }
  // A long ROM with a stream near its end, so that the fuzzer tries ROMs of
  // every length up to the ROM area's.
  ByteVector longRom(1 << 20);
  for (std::size_t i = 0; i < longRom.size(); ++i) longRom[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
  const ByteVector tail = Encode(tiles, Mode::kLongLZ).stream;
  std::copy(tail.begin(), tail.end(), longRom.end() - static_cast<long>(tail.size()) - 100);
  seed(1, static_cast<std::uint32_t>(longRom.size() - tail.size() - 100), 5, longRom);
  seed(0, 0, 262143, ByteVector(64, 0x00));
  seed(2, 5, 999, ByteVector(300, 0xFF));
  return seeds;
}

}  // namespace unpacking::fuzz
