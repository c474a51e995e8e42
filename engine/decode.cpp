#include "engine/decode.h"

namespace unpacking {
namespace {

// The flag-bit LZ decoder. Its registers are locals of one pass, so that the
// token loop runs in machine registers.
struct FlagLZDecoder {
  std::uint8_t* ws;
  std::uint8_t* out;
  std::int64_t markLimit;  // L = (MarkTile + 1) * kTileBytes: output bytes 0..L update MarkEnd
  std::int32_t InPos, OutLen, ResumePos, RefDistance, MarkEnd;
  std::uint8_t FlagBitsLeft, FlagByte, RefCount;

  std::uint8_t Stream(std::int32_t pos) const {
    return ws[static_cast<std::uint32_t>(pos) & kWorkspaceMask];
  }

  // Writes one output byte: the stream byte at InPos for a literal
  // (ResumePos == 0), else OutArea[InPos], which for InPos < 0 is the end of
  // the ROM area. Output bytes 0..L store where their compressed data ends:
  // a literal the position before it, a copied byte the last byte of its
  // token. Returns false once the 16,384th byte is written.
  bool EmitByte() {
    const std::int32_t i = OutLen;
    if (ResumePos == 0) {
      out[i] = Stream(InPos);
      if (markLimit >= i) MarkEnd = InPos - 1;
    } else {
      out[i] = out[InPos];  // InPos >= -2048: still inside the workspace
      if (markLimit >= i) MarkEnd = ResumePos - 1;
    }
    ++InPos;
    ++OutLen;
    return OutLen != kFlagLZPassBytes;
  }

  template <Mode kMode>
  void Run() {
    for (;;) {
      if (--FlagBitsLeft == 0) {
        FlagBitsLeft = kTokensPerFlagByte;
        FlagByte = Stream(InPos++);
      }
      const bool reference = FlagByte & kFirstFlagBit;
      FlagByte = static_cast<std::uint8_t>(FlagByte << 1);
      if (!reference) {
        if (!EmitByte()) return;
        continue;
      }
      constexpr ReferenceFields kFields = FieldsOf(kMode);
      const std::uint8_t low = kFields.lowBytes ? Stream(InPos++) : 0;
      const std::uint8_t field = Stream(InPos);
      RefCount = CountByteFollows(kFields, field) ? Stream(++InPos)
                                                  : static_cast<std::uint8_t>(ShortFormCount(kFields, field));
      ResumePos = ++InPos;
      RefDistance = ReferenceDistance(kFields, low, field);
      InPos = OutLen - RefDistance;
      do {
        if (!EmitByte()) return;
      } while (--RefCount != 0);  // tested after the byte: 0 copies 256
      InPos = ResumePos;
      ResumePos = 0;
    }
  }
};

// A start outside the workspace (which the window never produces) is taken
// modulo its size, so positions can neither leave it nor overflow.
std::int32_t WrapStart(std::int32_t pos) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(pos) & kWorkspaceMask);
}

PassResult DecodeFlagLZ(Workspace& workspace, Mode mode, std::int32_t start, std::int32_t markTile,
                        std::int32_t markEnd) {
  // The registers a pass starts from; the others are set before use.
  FlagLZDecoder d{workspace.data(), workspace.OutArea(), (static_cast<std::int64_t>(markTile) + 1) * kTileBytes,
                  WrapStart(start), 0, 0, 0, markEnd, 1, 0, 0};
  if (mode == Mode::kLongLZ)
    d.Run<Mode::kLongLZ>();
  else
    d.Run<Mode::kShortLZ>();
  // Stopped inside a copy, the last stream byte read is the token's last.
  return {d.OutLen, static_cast<std::int64_t>(d.ResumePos != 0 ? d.ResumePos : d.InPos) - 1, d.MarkEnd};
}

struct MaskGroupDecoder {
  const std::uint8_t* ws;
  std::uint8_t* out;
  std::int64_t markLimit;  // L: output bytes 0..L-1 update MarkEnd
  std::int32_t InPos, OutLen, MarkEnd;
  std::uint8_t MaskByte, NextMaskByte, FillByte;

  std::uint8_t Stream(std::int32_t pos) const {
    return ws[static_cast<std::uint32_t>(pos) & kWorkspaceMask];
  }

  // After each output byte: the bytes of tiles 0..MarkTile store the position
  // of the last stream byte read so far.
  void Track() {
    if (markLimit >= OutLen) MarkEnd = InPos - 1;
  }

  // Eight output bytes from MaskByte, its top bit first: 1 is the fill byte,
  // 0 the next literal of the stream.
  void ExpandMaskByte() {
    for (int bit = 0; bit < 8; ++bit) {
      const bool fill = MaskByte & FirstMaskByte(MaskBit(0));
      MaskByte = static_cast<std::uint8_t>(MaskByte << 1);
      out[OutLen] = fill ? FillByte : Stream(InPos);
      InPos += !fill;
      ++OutLen;
      Track();
    }
  }

  void Run(std::int32_t start) {
    OutLen = 0;
    InPos = start;
    for (int group = 0; group < kMaskGroupCount; ++group) {
      MaskByte = Stream(InPos++);
      NextMaskByte = Stream(InPos++);
      if (MaskByte != 0 || NextMaskByte != 0) {
        FillByte = Stream(InPos++);
        ExpandMaskByte();
        MaskByte = NextMaskByte;
        ExpandMaskByte();
      } else {
        for (int k = 0; k < kTileBytes; ++k) {
          out[OutLen++] = Stream(InPos++);
          Track();
        }
      }
    }
  }
};

PassResult DecodeMaskGroups(Workspace& workspace, std::int32_t start, std::int32_t markTile, std::int32_t markEnd) {
  MaskGroupDecoder d{workspace.data(), workspace.OutArea(), (static_cast<std::int64_t>(markTile) + 1) * kTileBytes,
                     0, 0, markEnd, 0, 0, 0};
  d.Run(WrapStart(start));
  return {d.OutLen, static_cast<std::int64_t>(d.InPos) - 1, d.MarkEnd};
}

}  // namespace

PassResult Decode(Workspace& workspace, Mode mode, std::int32_t start, std::int32_t markTile, std::int32_t markEnd) {
  return mode == Mode::kMaskGroups ? DecodeMaskGroups(workspace, start, markTile, markEnd)
                                   : DecodeFlagLZ(workspace, mode, start, markTile, markEnd);
}

}  // namespace unpacking
