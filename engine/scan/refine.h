// After the segmentation: the candidates' starts judged again with what the
// candidates themselves show. A reading prices its tiles under a picture
// model fitted on other art, so a picture whose first tiles are busy or
// unlike that art loses its reading there, and a later start wins. Once a
// candidate is known, its own tiles and its own fill rule say far better
// whether the groups before it belong to it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scan.h"
#include "engine/scan/background.h"
#include "engine/scan/reading.h"

namespace unpacking::scan {

// Mode 3: moves each candidate's start back over groups that chain into it
// exactly, when its own picture and fill rule explain them better than the
// ROM's ordinary bytes do, by more than what the earlier start costs to say
// (StartBits). `candidates` in address order; a start never moves into the
// candidate before it.
void MoveGroupStartsBack(const std::uint8_t* rom, std::int32_t size, const Background& background,
                         std::vector<ScanCandidate>& candidates);

// Mode 3: joins two candidates stored back to back into one where one fill
// rule explains both about as well as two do (SplitGroupsAtRuleChange would
// not split them): a stream whose reading gave up over a stretch of tiles
// its model prices badly comes out of the segmentation in pieces, each
// begun anew where the last one stopped. Never into a bank's first byte, nor
// across a group that reads like padding (00 or FF over and over) unless it
// is the paper of the candidate before. `candidates` in address order.
void JoinGroupPieces(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates);

// Mode 3: splits a candidate in two where its groups change their fill
// rule, when the two parts' rules explain their groups better than one rule
// explains the whole by more than kRuleSplitBits: a stream stored right
// after another of its mode reads on into it group for group, and only the
// next one's compressor's rule tells them apart. `candidates` in address
// order; `table` the judged groups.
void SplitGroupsAtRuleChange(const std::uint8_t* rom, std::int32_t size, const GroupTable& table,
                             std::vector<ScanCandidate>& candidates);

// Each candidate read again from its start with its picture's own model
// (FlagLZReader::Read and GroupTable::ReadOwn with their second look):
// where the fitted model gave up on hard art, its own reads on, and the
// candidate takes the end it scores best at, short of the next candidate.
// A flag-bit candidate whose second look reads on through the candidates
// of its mode after it takes them in where it explains their bytes better
// than they and their own second looks do, less what their starts cost to
// say: a stream whose first reading gave up over hard tiles, and the rest
// of it read from a start past them. `candidates` in address order;
// `groups` the judged groups, when mode 3 was scanned.
void ReadEndsAgain(const std::uint8_t* rom, std::int32_t size, const Background& background, const GroupTable* groups,
                   std::vector<ScanCandidate>& candidates);

// Drops the candidates whose bytes explain more read as tiles stored
// uncompressed, one after another, than as the stream they were read as:
// uncompressed tiles read as mode 3 raw groups, or as flag-bit literals,
// draw tiles of their rows shifted and mixed, which the picture model
// still prefers to the ROM's ordinary bytes, but less than the tiles
// themselves. `candidates` in any order.
void DropUncompressedTiles(const std::uint8_t* rom, std::int32_t size, const Background& background,
                           std::vector<ScanCandidate>& candidates);

// Mode 3: moves the boundary between two candidates stored back to back
// where each one's own picture and fill rule, learned from its groups away
// from the boundary, explain the groups about it better cut elsewhere, by
// more than kBoundaryMarginBits: a stream read on into the next one group
// for group takes that one's first tiles (or leaves its own last ones to
// it) wherever the readings' evidence is about flat, and only the two
// pictures tell where the content changes. At most kBoundaryGroups groups
// either way; never at a bank's first byte. `candidates` in address order.
void MoveGroupBoundaries(const std::uint8_t* rom, std::int32_t size, const Background& background,
                         std::vector<ScanCandidate>& candidates);

// Mode 3: a candidate's first groups that are FF FF FF (solid tiles of
// shade 3, which FF padding reads as) are left out of it where they are
// padding up to an aligned address: the run of FF goes on before it, or
// the candidate before ends right there, and the address after them is
// aligned better (to a bank, 256 or 16 bytes) than the candidate's start.
// A picture may begin with such tiles; one that comes right after padding
// or another stream seldom ends them exactly at a better alignment.
// `candidates` in address order.
void SkipPaddingHeads(const std::uint8_t* rom, std::int32_t size, std::vector<ScanCandidate>& candidates);

}  // namespace unpacking::scan
