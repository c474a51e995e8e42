#include "engine/decode.h"

#include "engine/files.h"

namespace unpacking {

int ModeFromCaption(std::string_view caption) {
  if (caption == "3") return 3;
  if (caption == "2") return 2;
  return 1;
}

void ResetWorkingFields(UnpackState& s) {
  s.OutLen = 0;
  s.InPos = s.CurrentAddress;
  s.RefHigh = 0;
  s.RefLow = 0;
  s.FlagBitsLeft = 1;
  s.FlagByte = 0;
  s.ResumePos = 0;
}

namespace {

// The flag-bit LZ decoder with its fields held in locals, so that the token
// loop runs in registers; the fields go back to the state when the pass ends,
// exactly as they stood when the last byte was written.
struct FlagLZDecoder {
  std::uint8_t* ws;
  std::uint8_t* out;
  std::int64_t selLimit;  // L = (SelTile + 1) * 16: output bytes 0..L update SelEnd
  std::int32_t InPos, OutLen, ResumePos, RefDistance, SelEnd;
  std::uint8_t FlagBitsLeft, FlagByte, RefLow, RefHigh, RefCount;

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
      if (selLimit >= i) SelEnd = InPos - 1;
    } else {
      out[i] = out[InPos];  // InPos >= -2048: still inside the workspace
      if (selLimit >= i) SelEnd = ResumePos - 1;
    }
    ++InPos;
    ++OutLen;
    return OutLen != kFlagLZOutput;
  }

  template <int Mode>
  void Run() {
    for (;;) {
      if (--FlagBitsLeft == 0) {
        FlagBitsLeft = 8;
        FlagByte = Stream(InPos++);
      }
      const bool reference = FlagByte & 0x80;
      FlagByte = static_cast<std::uint8_t>(FlagByte << 1);
      if (!reference) {
        if (!EmitByte()) return;
        continue;
      }
      if constexpr (Mode == 2) {
        RefLow = Stream(InPos++);
        const std::uint8_t b = Stream(InPos);
        RefHigh = b & 0x07;
        RefCount = b <= 0x07 ? Stream(++InPos) : static_cast<std::uint8_t>((b >> 3) + 2);
      } else {
        const std::uint8_t b = Stream(InPos);
        RefLow = b & 0x1F;
        RefCount = b <= 0x1F ? Stream(++InPos) : static_cast<std::uint8_t>((b >> 5) + 1);
      }
      ResumePos = ++InPos;
      RefDistance = RefHigh * 256 + RefLow + 1;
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

}  // namespace

void DecodeFlagLZ(UnpackState& s, int mode, const Redraw& redraw) {
  FlagLZDecoder d{s.Workspace.data(), s.Workspace.OutArea(),
                  (static_cast<std::int64_t>(s.SelTile) + 1) * 16,
                  WrapStart(s.InPos), s.OutLen, s.ResumePos, s.RefDistance, s.SelEnd,
                  s.FlagBitsLeft, s.FlagByte, s.RefLow, s.RefHigh, s.RefCount};
  if (mode == 2)
    d.Run<2>();
  else
    d.Run<1>();
  s.InPos = d.InPos;
  s.OutLen = d.OutLen;
  s.ResumePos = d.ResumePos;
  s.RefDistance = d.RefDistance;
  s.SelEnd = d.SelEnd;
  s.FlagBitsLeft = d.FlagBitsLeft;
  s.FlagByte = d.FlagByte;
  s.RefLow = d.RefLow;
  s.RefHigh = d.RefHigh;
  s.RefCount = d.RefCount;
  if (redraw) redraw();
}

namespace {

struct MaskGroupDecoder {
  const std::uint8_t* ws;
  std::uint8_t* out;
  std::int64_t selLimit;  // L: output bytes 0..L-1 update SelEnd
  std::int32_t InPos, OutLen, SelEnd;
  std::uint8_t MaskByte, NextMaskByte, FillByte;

  std::uint8_t Stream(std::int32_t pos) const {
    return ws[static_cast<std::uint32_t>(pos) & kWorkspaceMask];
  }

  // After each output byte: the bytes of tiles 0..SelTile store the position
  // of the last stream byte read so far.
  void Track() {
    if (selLimit >= OutLen) SelEnd = InPos - 1;
  }

  // Eight output bytes from MaskByte, bit 7 first: 1 is the fill byte, 0 the
  // next literal of the stream.
  void ExpandMaskByte() {
    for (int bit = 0; bit < 8; ++bit) {
      const bool fill = MaskByte & 0x80;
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
        for (int k = 0; k < 16; ++k) {
          out[OutLen++] = Stream(InPos++);
          Track();
        }
      }
    }
  }
};

}  // namespace

void DecodeMaskGroups(UnpackState& s, const Redraw& redraw) {
  MaskGroupDecoder d{s.Workspace.data(), s.Workspace.OutArea(),
                     (static_cast<std::int64_t>(s.SelTile) + 1) * 16,
                     s.InPos, s.OutLen, s.SelEnd,
                     s.MaskByte, s.NextMaskByte, s.FillByte};
  d.Run(WrapStart(s.CurrentAddress));
  s.InPos = d.InPos;
  s.OutLen = d.OutLen;
  s.SelEnd = d.SelEnd;
  s.MaskByte = d.MaskByte;
  s.NextMaskByte = d.NextMaskByte;
  s.FillByte = d.FillByte;
  if (redraw) redraw();
}

void DecodeOnly(UnpackState& state, int mode, const Redraw& redraw) {
  ResetWorkingFields(state);
  if (mode == 3)
    DecodeMaskGroups(state, redraw);
  else
    DecodeFlagLZ(state, mode, redraw);
}

IoStatus LoadAndDecode(UnpackState& state, const std::string& path, int mode,
                       const Redraw& redraw) {
  if (IoStatus status = LoadRom(path, state); !status.ok()) return status;
  DecodeOnly(state, mode, redraw);
  return IoStatus::Ok();
}

}  // namespace unpacking
