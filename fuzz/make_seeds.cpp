// make-fuzz-seeds DIR: writes each target's seed corpus to DIR/<target>/.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/targets.h"

// Goes through kTargets twice: first to list each name and maxLen in targets.txt, then to fill one
// folder per target from its seeds function. Wrong usage returns 2, and a detected write failure
// stops the run with 1, leaving earlier files in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds DIR\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::create_directories(argv[1]);
  // The targets and the longest input each is worth, for scripts/fuzz.
  std::ofstream list(fs::path(argv[1]) / "targets.txt");
  for (const auto& target : unpacking::fuzz::kTargets) list << target.name << " " << target.maxLen << "\n";
  // Flushing pushes the buffered lines out, so a failed open or write shows here.
  if (!list.flush()) {
    std::fprintf(stderr, "cannot write %s\n", (fs::path(argv[1]) / "targets.txt").c_str());
    return 1;
  }
  for (const auto& target : unpacking::fuzz::kTargets) {
    const fs::path dir = fs::path(argv[1]) / target.name;
    fs::create_directories(dir);
    // Numbering restarts per target, so a rerun overwrites seed-0, seed-1 and so on.
    int n = 0;
    for (const std::string& seed : target.seeds()) {
      // Binary mode and the explicit size keep zero and newline bytes in seeds intact.
      std::ofstream out(dir / ("seed-" + std::to_string(n++)), std::ios::binary);
      out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
      if (!out) {
        std::fprintf(stderr, "cannot write %s\n", (dir / "seed").c_str());
        return 1;
      }
    }
  }
  return 0;
}
