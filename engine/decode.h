// The decode pass and the two decoders.
//
// Modes 1 and 2: flag-bit LZ. One flag byte per eight tokens, bit 7 first;
// a 0 flag is a literal byte, a 1 flag a back-reference into the output.
//   mode 1: [CCCDDDDD] (+ count byte when C = 0); count C+1, distance D+1 <= 32
//   mode 2: [LLLLLLLL][CCCCCHHH] (+ count byte when C = 0); count C+2,
//           distance H*256+L+1 <= 2048
//   A count byte of 0 means 256. Every pass produces exactly 16,384 bytes.
// Mode 3: mask groups. 1,000 groups of [M1][M2][F] + a literal per 0 bit of
//   M1 then M2 (a 1 bit stands for F), or, when M1 = M2 = 0, [00][00] and
//   sixteen raw bytes. Every pass produces exactly 16,000 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/io_status.h"
#include "engine/state.h"

namespace unpacking {

inline constexpr std::int32_t kFlagLZOutput = 0x4000;  // bytes of a mode 1 or 2 pass
inline constexpr std::int32_t kMaskGroupCount = 1000;
inline constexpr std::int32_t kMaskOutput = kMaskGroupCount * 16;  // bytes of a mode 3 pass

using Redraw = std::function<void()>;

// The mode lives in the mode button's caption: "3" is the mask-group
// decoder, "2" the long-reference LZ, anything else the short-reference LZ.
int ModeFromCaption(std::string_view caption);

// Sets the working fields a pass starts from.
void ResetWorkingFields(UnpackState& state);

// Decodes from state.InPos (modes 1 and 2) until 16,384 bytes are written,
// keeping SelEnd, then calls `redraw` and returns.
void DecodeFlagLZ(UnpackState& state, int mode, const Redraw& redraw);

// Decodes 1,000 groups from CurrentAddress, keeping SelEnd, then calls
// `redraw` and returns.
void DecodeMaskGroups(UnpackState& state, const Redraw& redraw);

// One decode pass: reads the ROM at `path` whole into the ROM area, resets
// the working fields and runs the decoder of `mode` from CurrentAddress; the
// decoder ends the pass with `redraw`. On a file error nothing is decoded
// and nothing redrawn.
IoStatus LoadAndDecode(UnpackState& state, const std::string& path, int mode,
                       const Redraw& redraw);

// Runs the decoder of `mode` on what the workspace holds, without loading.
void DecodeOnly(UnpackState& state, int mode, const Redraw& redraw = {});

}  // namespace unpacking
