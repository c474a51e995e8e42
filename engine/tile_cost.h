// What each tile of a picture costs in its compressed stream, so that an
// editor can show where the bytes go: every token's stream bytes, with its
// share of the flag byte in modes 1 and 2, spread evenly over the output
// bytes it makes. The costs add up to the stream's size.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/encode.h"
#include "engine/format.h"

namespace unpacking {

// The cost of each of the first `tiles` tiles that `stream` (a stream of
// `mode`, as the compressor made it) decodes to. Bytes past the stream's
// end read as 0, so a short stream cannot make this read outside it.
std::vector<float> TileCosts(const ByteVector& stream, Mode mode, std::int32_t tiles);

}  // namespace unpacking
