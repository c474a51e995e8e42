// The compressors: any input within the limits comes back byte for byte
// through the decoder, read to the stream's last byte and no further; any
// other input is refused with a message and no stream.
#include <algorithm>
#include <cstring>

#include "engine/decode.h"
#include "engine/encode.h"
#include "engine/insert.h"
#include "fuzz/targets.h"

namespace unpacking::fuzz {

int FuzzCompress(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Mode mode = kAllModes[data[0] % 3];
  const ByteVector input(data + 1, data + size);
  const EncodeResult encoded = Encode(input, mode);
  if (!CheckEncodeInput(input.size(), mode).ok()) {
    FUZZ_CHECK(!encoded.ok() && encoded.stream.empty());
    return 0;
  }
  FUZZ_CHECK(encoded.ok());

  // Stale bytes of earlier inputs lie before the stream, and the output of
  // the earlier pass before the output area's first byte.
  static auto* workspace = new Workspace;
  const auto room = static_cast<std::uint32_t>(kRomAreaSize - encoded.stream.size());
  std::uint32_t hash = 2166136261u;
  for (std::uint8_t b : input) hash = (hash ^ b) * 16777619u;
  const auto at = static_cast<std::int32_t>(hash % room);
  std::memcpy(workspace->RomArea() + at, encoded.stream.data(), encoded.stream.size());
  Decode(*workspace, mode, at);
  FUZZ_CHECK(std::equal(input.begin(), input.end(), workspace->OutArea()));
  FUZZ_CHECK(ExactStreamEnd(*workspace, mode, at, static_cast<std::int32_t>(input.size())) ==
             at + static_cast<std::int64_t>(encoded.stream.size()) - 1);
  return 0;
}

Seeds CompressSeeds() {
  Seeds seeds;
  for (int mode = 1; mode <= 3; ++mode) {
    const char m = static_cast<char>(mode - 1);
    std::string tiles(1, m);
    for (int i = 0; i < 512; ++i) tiles.push_back(static_cast<char>(i % 16 < 8 ? 0 : (i % 5) * 0x33));
    seeds.push_back(tiles);
    seeds.push_back(std::string(1, m) + std::string(16, 'A'));
    std::string periodic(1, m);
    for (int i = 0; i < 400; ++i) periodic.push_back(static_cast<char>("abc"[i % 3]));
    seeds.push_back(periodic);
  }
  seeds.push_back(std::string(1, 2) + std::string(17, 'x'));  // mode 3: not whole groups
  return seeds;
}

}  // namespace unpacking::fuzz
