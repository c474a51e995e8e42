// One libFuzzer executable per target: FUZZ_TARGET names the function.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return unpacking::fuzz::FUZZ_TARGET(data, size);
}
