/*
 * Reports a failed property, then kills the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

namespace unpacking::fuzz {

void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  // No flush is needed first: stderr is unbuffered.
  std::abort();
}

}  // namespace unpacking::fuzz
