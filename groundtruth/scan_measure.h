// The scanner's figures on a ground-truth ROM: how many embedded streams it
// lists at their exact first byte among the top 2N candidates (N streams
// embedded) and at any rank, the false candidates among the top 2N, and the
// recall by compressor style, art kind, size and placement.
#pragma once

#include <map>
#include <string>

#include "groundtruth/ground_truth.h"

namespace unpacking::truth {

struct Tally {
  int streams = 0;
  int found = 0;  // at the exact start among the top 2N
  void Add(bool hit) {
    ++streams;
    found += hit;
  }
  double Percent() const { return streams ? 100.0 * found / streams : 0; }
};

struct ScanFigures {
  int streams = 0;
  int exactInTop = 0;    // at the exact start among the top 2N
  int exactAnyRank = 0;  // at the exact start anywhere in the list
  int falseInTop = 0;    // candidates among the top 2N that start no stream
  int tilesExact = 0;    // of those found, with the stream's own tile count
  int confidentFalse = 0, confident = 0;  // candidates at or above kConfidentAbove
  double seconds = 0;
  std::map<std::string, Tally> byStyle, byArt, bySize, byPlacement, byMode;
  std::map<std::string, int> falseByKind;  // false candidates in the top 2N, by where they start

  void Add(const ScanFigures& other);
  std::string Summary() const;
  std::string ByKind() const;
};

ScanFigures MeasureScan(const truth::Rom& rom);

}  // namespace unpacking::truth
