// ROM patches, as translations travel: BPS and IPS, made from a ROM and its
// new version, and applied back.
//
// BPS: "BPS1", the source, target and metadata sizes as its variable-length
// numbers, the metadata, actions (source read, target read, source copy,
// target copy), then the CRC32 of source, target and patch. Made here with
// source reads for every unchanged stretch and target reads for the rest,
// so a patch of an inserted picture is about the size of the new stream.
// IPS: "PATCH", records of a 3-byte offset, a 2-byte size and the bytes (or
// a size of 0, a 2-byte run length and one byte), "EOF". Offsets stay under
// 16 MiB; a record may not begin at 0x454F46, which reads as "EOF".
#pragma once

#include <cstdint>
#include <string>

#include "engine/encode.h"
#include "engine/status.h"

namespace unpacking {

enum class PatchFormat { kBps, kIps };

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

// Appends `n` as a BPS number: seven bits a byte, lowest first, the last
// byte's top bit set, each further byte standing for one more.
void AppendBpsNumber(ByteVector& out, std::uint64_t n);

// The patch that turns `source` into `target`. IPS keeps the source's size
// and cannot say a target is shorter: a target of another size, or a change
// at or past 16 MiB, is refused (kPatchCannotSay).
struct PatchResult {
  ByteVector patch;
  Status status;
  bool ok() const { return status.ok(); }
};
PatchResult MakePatch(PatchFormat format, const ByteVector& source, const ByteVector& target);

// `patch` (either format, told by its header) applied to `source`. A BPS
// patch is checked whole: its own CRC, then that it was made for this
// source (size and CRC), then the target's size and CRC. A target larger
// than the largest cartridge ROM (8 MiB) is refused.
struct ApplyResult {
  ByteVector target;
  Status status;
  bool ok() const { return status.ok(); }
};
ApplyResult ApplyPatch(const ByteVector& source, const ByteVector& patch);

}  // namespace unpacking
