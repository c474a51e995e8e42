// The 8 MiB workspace: the ROM image directly followed by the decoded output.
//
// ROM address a is workspace byte a; output position k is workspace byte
// kRomAreaSize + k. The decoders rely on the two halves being addressed as
// one: a stream that runs past the ROM area reads the output area as it
// stands, and a back-reference before output position 0 reads the end of the
// ROM area. Nothing ever clears the workspace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace unpacking {

inline constexpr std::int32_t kRomAreaSize = 0x400000;
inline constexpr std::int32_t kOutAreaSize = 0x400000;
inline constexpr std::int32_t kWorkspaceSize = kRomAreaSize + kOutAreaSize;
// Stream positions are taken modulo the workspace size, so that no start
// address, however wild, can make a pass read outside it.
inline constexpr std::uint32_t kWorkspaceMask = kWorkspaceSize - 1;
static_assert((kWorkspaceSize & (kWorkspaceSize - 1)) == 0);

class Workspace {
 public:
  Workspace() : bytes_(new std::uint8_t[kWorkspaceSize]()) {}

  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }

  std::uint8_t* RomArea() { return bytes_.get(); }
  const std::uint8_t* RomArea() const { return bytes_.get(); }
  std::uint8_t* OutArea() { return bytes_.get() + kRomAreaSize; }
  const std::uint8_t* OutArea() const { return bytes_.get() + kRomAreaSize; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace unpacking
