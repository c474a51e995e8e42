// Every tuning constant of the scanner, in one place, with where its value
// came from.
//
// "Fitted" values were measured on art and ROMs made by the ground-truth
// generator (groundtruth/ground_truth.h) with the tuning seeds 1 to 3 only; the
// figures reported for the scanner come from other seeds (bench/ and
// tools/scan_eval). "Chosen" values are priors set by reasoning about the
// formats, not fitted.
#pragma once

#include <array>
#include <cstdint>

#include "engine/gb_header.h"

namespace unpacking::scan {

// --- The background (background.h) ---
// Added to every pair count: the Krichevsky-Trofimov estimator's 1/2.
// Chosen.
inline constexpr double kBackgroundSmoothing = 0.5;
// Rounds of expectation-maximisation that fit the background's mixture to
// the ROM. Chosen: the weights settle within a few.
inline constexpr int kBackgroundRounds = 4;
// The order-1 model leaves out the pairs within this many bytes of the byte
// it prices, so that a stream (up to about 20 KiB, most much shorter) is
// not its own background, however often it repeats its byte pairs. Chosen:
// 4 KiB covers most streams of the tuning ROMs, and leaves the model most
// of any ROM.
inline constexpr std::int32_t kBackgroundWindow = 4096;
// The match component looks this far back for the last place of the bytes
// before a byte: music loops, scripts and records repeat within a few
// kilobytes. Chosen; it is also the most a stream's own repeats of a tile
// could make its bytes look ordinary.
inline constexpr std::int32_t kMatchWindow = 8192;

// --- The picture model (tile_model.h) ---
// Its tables are in pixel_fit.h, fitted on the tuning art. This share of
// each byte's probability is spread evenly over the 256 values, so that art
// unlike the tuning art (anti-aliased text, noise) costs at most about 11
// bits a byte. Chosen.
inline constexpr double kPictureFloorShare = 0.1;
// Blank tiles and tiles of one repeated row, as shares of the art's tiles,
// half the weight each from our tuning art (`scan-eval art 1 2 3`: blank
// 0.04 to 0.16, one row 0 to 0.23, about 0.1 each over the kinds) and from
// the streams of the outside benchmark's fitting seeds (as pixel_fit.h:
// blank 0.082, one row 0.052): about 0.095 and 0.072. A blank tile is 00 or
// FF 0.88 of the time in ours (0.96 in the benchmark's streams). Fitted.
inline constexpr float kBlankTileBits = 3.4f;
inline constexpr float kPlainBlankValueBits = 1.2f;
inline constexpr float kOtherBlankValueBits = 11.0f;
inline constexpr float kOneRowTileBits = 3.8f;
// A tile of two colours (one plane 00 or FF throughout, or both planes
// alike), as fonts and text boxes are stored: its drawn plane's pixels and
// this. 2, 4 and 7 bits found alike many mode 3 streams at their first byte
// on the outside benchmark's fitting seeds (697, 696 and 693 of 799,
// against 688 without), and false candidates fell from 252 to 223-227.
// Chosen in that range.
inline constexpr float kTwoColourTileBits = 4.0f;
// A tile that repeats one of the last kRecentTiles tiles of its picture: 0.03
// (fonts) to 0.53 (maps) of our tuning art's tiles, about 0.39 over the
// kinds, and 0.20 of the benchmark's streams' tiles: half each, about 0.30,
// so -log2(0.30 / 4). Fitted.
inline constexpr int kRecentTiles = 4;
inline constexpr float kRecentTileBits = 3.75f;
// Mode 3: a group that repeats the previous group byte for byte (a run of
// one tile, as rows of blank tiles are) is priced as a repeated reference
// is (kRepeatPrior), all its choices included.

// --- The token prior (stream_model.h) ---
// Broad on purpose: every compressor style the format allows lies inside it.
// The share of tokens that are references, for the flag bits: fitted on
// streams of all six styles of the tuning art (`scan-eval fit-tokens 1 2 3`:
// 0.32 in mode 1, 0.43 in mode 2).
inline constexpr float kReferenceShare[2] = {0.32f, 0.43f};
// Where references point: the share of distances 1, 2, 4, 8, 16 and 32,
// of other multiples of 16 (mode 2), other even and odd distances. Fitted
// on the same streams (`scan-eval fit-tokens 1 2 3`).
struct DistanceShares {
  float d1, d2, d4, d8, d16, d32, multiplesOf16, even, odd;
};
inline constexpr DistanceShares kDistanceShares[2] = {
    {0.213f, 0.283f, 0.056f, 0.077f, 0.129f, 0.053f, 0.0f, 0.163f, 0.026f},
    {0.070f, 0.073f, 0.014f, 0.036f, 0.079f, 0.012f, 0.421f, 0.269f, 0.027f},
};
// A reference equal to the one before it (a long run split into short
// copies, a blank area copied 256 bytes at a time): after n such in a row,
// likely (n + kRepeatPrior) / (n + 1 + kRepeatPrior), so that a run of them
// costs little more than its length's logarithm, as a run costs in the
// background. Chosen: the first repeat about a fifth of the time.
inline constexpr double kRepeatPrior = 0.25;
// The flag bits are learned along a reading, by whether the token before
// was a reference, starting from kReferenceShare with this weight in
// tokens. Chosen: a compressor's habits show within a few flag bytes.
inline constexpr float kFlagPriorWeight = 4.0f;
// Of every distance's probability, this share is spread evenly over the
// window, so that no compressor's habits are ruled out. Chosen.
inline constexpr float kUniformDistanceShare = 0.1f;
// The short form where the count allows it: 0.78 and 0.76 of references on
// the same streams, which include the long-form-only style; where the count
// fits it. Fitted, rounded.
inline constexpr float kShortFormShare = 0.8f;
// Mode 3: a stream follows one fill rule (reading.h, FillRule). A group
// that breaks the rule its stream is read under costs this much: not ruled
// out, as a compressor may have habits of its own. Two bytes' worth: on the
// outside benchmark's fitting seeds (21 to 24, 31 to 36, 51 to 60), 6, 8,
// 10, 12, 16 and 24 bits found 679, 684, 687, 688, 688 and 688 of 799 mode 3
// streams at their first byte, with 291, 267, 261, 258, 252 and 253 false
// candidates; our tuning seeds found the same at 8, 12 and 16 (8 was
// chosen as a byte's worth before).
inline constexpr float kGroupBreachBits = 16.0f;
// The constant fill's byte: 00 or FF far more often than any other, which
// is the picture's paper. Chosen.
inline constexpr float kConstantPlainBits = 2.0f;
inline constexpr float kConstantOtherBits = 9.0f;
// The flag bits left in a stream's last flag byte are zero this often:
// compressors pad with zeros, a few leave what was there. Chosen.
inline constexpr double kPaddedEndShare = 0.9;
// What a stream's tile (the tokens that finish it, or its mode 3 group)
// costs is a mixture: the stream's own model with this share, the
// background's price of the same bytes with the rest. Where the picture
// model prices a tile badly (hard art; frames written out again, which the
// background's matches foresee) the reading loses at most -log2(0.1) bits,
// and it never gains by the background's side. Chosen. Tried on the tuning
// ROMs: the mixture by token (more readings run on through filler), a
// share that grows along a run of such tiles (filler and padding then read
// as graphics at no cost: three times the false candidates), and pricing
// the other side by the background's match component alone (cheaper than
// the background, so that music and other repeated data gained evidence
// as graphics: most of the false candidates on the outside benchmark).
inline constexpr double kOwnModelShare = 0.9;
// Bits a stream byte must save over the background to count: a small margin
// so that a prefix of uncertain bytes does not join a stream. Chosen, then
// checked on the tuning ROMs (0 to 1 bit tried).
inline constexpr float kMarginBitsPerByte = 0.25f;
// Tiles that repeat tiles the picture drew before, in bytes the background
// foresees at no more than this many bits a byte (a copy of bytes before
// them), show nothing either way: a picture that repeats a run of its
// frames is written again by a compressor that cannot reach back to them,
// and the background sees those bytes come again as well as the stream
// sees its tiles come again. Once a reading has shown kMinEvidence, they
// cost it nothing, margin included, and gain it nothing (before that, a
// pattern repeated over megabytes would read on at every start). Chosen on
// the tuning ROMs (0.5 found fewer pictures whole, 2 the same as 1).
inline constexpr double kForeseenBitsPerByte = 1.0;

// --- The segmentation (segment.h) ---
// What it costs to say that a stream begins here: the bits of its address
// in a 4 MiB ROM, so that a stream is not cut in two around a stretch of
// tiles its model prices badly. Chosen (log2 of 4 MiB is 22).
inline constexpr float kSegmentBits = 64.0f;
// Games put graphics at the start of a 16 KiB bank far more often than at
// any other one address; such a start costs this much instead. Chosen
// (the bank's number is 8 bits of a 4 MiB ROM, with room for the choice),
// below the cost after padding, as the padding before a bank's start reads
// as a stream's first literals.
inline constexpr float kBankStartSegmentBits = 32.0f;
// A stream read past the end of the bank it begins in costs this much
// more: games read a stream through the switchable bank's window, and no
// stream of the tuning ROMs of either generator crosses a bank's end. Not
// ruled out (a stream in bank 0 may run on into bank 1, both mapped at
// once). Chosen: what a start at the next bank's first byte costs.
inline constexpr float kBankCrossBits = kBankStartSegmentBits;
// Likewise after at least kPaddingBeforeStart bytes of 00 or FF padding:
// at an address aligned to 16 or 256 bytes (as games align what follows
// padding), or else right after the padding; at an aligned address
// elsewhere; and right after another stream (streams stored back to back).
// Chosen: an aligned start after padding is as good as a bank start, an
// unaligned one after padding half as telling. The run must be longer than
// one raw mode 3 group of zeros (18 bytes), which is the blank first tile
// of a stream whose fill is not 00 (16 tried before; 20 and 40 found the
// same streams on the tuning ROMs, two more than 16).
inline constexpr int kPaddingBeforeStart = 20;
// Before an aligned start, padding to the alignment is as long as the
// alignment leaves: 0 to 15 bytes before a multiple of 16. This many tell.
// Chosen, then checked on the tuning ROMs and the outside benchmark's
// tuning seeds (4 and 8 tried).
inline constexpr int kPaddingBeforeAlignedStart = 4;
inline constexpr float kAlignedAfterPaddingSegmentBits[2] = {32.0f, 28.0f};  // 16, 256
inline constexpr float kAfterPaddingSegmentBits = 48.0f;
inline constexpr float kAlignedSegmentBits = 60.0f;
inline constexpr float kAdjacentSegmentBits = 24.0f;
inline constexpr std::int32_t kBankBytes = kRomBankBytes;

// --- Readings (reading.h) ---
// Starts that cost at most this to say (a bank's first byte, an aligned
// address after padding: StartBits) are read a second time with their
// pictures' own models and without being given up early. Chosen: where
// games put graphics, few enough to read them all.
inline constexpr float kSecondLookBits = 32.0f;
// A later reading that meets an earlier one in the same flag state is given
// up only when the earlier one has this much more evidence there: a start
// with a few bytes of padding or garbage before it must not silence the
// true start; the segmentation then picks between them. Chosen.
inline constexpr float kMeetMarginBits = 16.0f;
// How far before its start a reading about to be given up at a meeting
// looks for what an earlier reading earned there (Passage in reading.h):
// past the padding between two streams and the tail of a stream's last
// tiles. Chosen (128 and 1,024 found the same streams on the tuning ROMs).
inline constexpr int kMeetingLookBackBytes = 256;
// A reading must have this much evidence to be a candidate at all. Fitted:
// the lowest evidence among real streams of 16 tiles on the tuning ROMs
// lies above it; garbage rarely reaches it.
inline constexpr float kMinEvidence = 24.0f;
// A reading is given up once its evidence falls this far below its best:
// garbage after a stream never wins back so much. Chosen.
inline constexpr float kDropBits = 96.0f;
// A second look (a reading priced with its picture's own model) may fall
// by this share of its best as well: a long picture's reading that shows
// thousands of bits crosses a stretch of hard art that costs it a few
// hundred. Chosen on the tuning ROMs: 0.1 to 0.5 end the same streams but
// a few; kDropBits alone cut streams of hundreds of tiles at their first
// hard stretch, often halfway.
inline constexpr float kSecondLookDropShare = 0.2f;
// A reading that has not yet shown kMinEvidence is given up sooner: garbage
// that gained a few bits by chance and is losing them again. Chosen.
inline constexpr float kWeakDropBits = 32.0f;
// After this many stream bytes, a reading still below this evidence is
// given up: nearly every start is garbage, and garbage shows it quickly.
// Fitted: no real stream of the tuning ROMs falls below it at that point.
// A start where games put graphics (a bank's first byte, after padding;
// segment.h, StartAllowance) may fall as much further as its lower cost.
inline constexpr int kEarlyBytes = 32;
inline constexpr float kEarlyFloor = -16.0f;
// A reading that has shown less than this by then is judged so at every
// tile after, until it does: garbage often gains a few bits on its first
// tiles, and on runs every start would otherwise read on for a hundred
// bytes. Chosen.
inline constexpr float kEarlyShownBits = 8.0f;
// A mode 3 reading whose first group costs this much more than its bytes
// does not begin a stream: no real stream's first group on the tuning ROMs
// came near it. Chosen, then checked there.
inline constexpr float kFirstGroupFloor = -24.0f;
// A new end of a reading must add this much evidence over the last one, so
// that bytes that explain nothing either way do not lengthen it. Chosen.
inline constexpr float kNewEndBits = 1.0f;
// The length score's bits a byte in mode 3 (reading.h, EndOption): random
// bytes past a stream lose only about 0.5 to 1 bit a byte there (groups
// with many fills draw striped tiles the picture model finds plausible),
// and hard art inside one costs up to about 1.5. Fitted on the tuning ROMs
// (0 to 1.5 tried; 0.5 gives the most exact tile counts). FF FF FF groups,
// which FF padding reads as, earn none unless the picture's paper is of
// shade 3, nor do groups that break every rule (GroupTable::Follow).
inline constexpr float kMaskEndBitsPerByte = 0.5f;
// In modes 1 and 2 the length score is counted in the background's bits of
// the bytes read rather than in bytes, so that padding read on past a stream
// (FF read as long copies of its last tiles, which costs next to nothing
// either way) earns no length. A stream's last tiles often cost a little
// more than the ROM's bytes (the evidence peaks a few tiles early), while
// garbage read on past the end loses a bit a byte or more, mostly in long
// copies. Fitted on our tuning ROMs and the outside benchmark's tuning
// seeds 21 to 24: 0.05 is 0.3 a byte at a stream's usual 6 bits a byte;
// 0.03, 0.05 and 0.08 gave 334, 334 and 315 exact tile counts of 429 found
// (a length in bytes, 0 to 0.5 a byte, gave at most 289 of 409).
inline constexpr float kEndBitsPerBackgroundBit[2] = {0.05f, 0.05f};
// That score favours a later end where the evidence is about flat: in modes
// 1 and 2 a later end is kept only while its evidence is within this many
// bits of the most an end of the reading had, as garbage read on past a
// stream (palettes, other data read as long copies) may lose only a few
// tenths of a bit a byte, which the score makes up for. Chosen on the
// tuning ROMs of both generators: in mode 1, 8, 16 and 32 gave 332, 331
// and 330 exact tile counts of the outside benchmark's 367 found, 326 with
// no such limit; in mode 2, 32 gave 372 of 406 (8: 368; no limit: 373) and
// four more of ours (mode 3 keeps no limit: its hard art costs more).
inline constexpr float kEndFallBits[2] = {8.0f, 32.0f};

// --- Starts judged again (refine.h) ---
// How far back a mode 3 candidate's start may move over groups that chain
// into it, and how much more its total must be than at the start the
// segmentation chose. Chosen: most streams' blank or busy first tiles
// are within a few hundred bytes.
inline constexpr std::int32_t kMoveBackBytes = 4096;
inline constexpr float kMoveBackMarginBits = 0.0f;
// How many groups either side of the boundary between two mode 3
// candidates stored back to back MoveGroupBoundaries weighs moving it
// over, and by how many bits a new cut must explain them better. Chosen on
// the outside benchmark's fitting seeds (21 to 24, 31 to 36, 51 to 60): 8,
// 12, 16, 24, 32 and 64 groups found 677, 677, 680, 675, 676 and 675 of 799
// mode 3 streams at their first byte, against 675 without the step; at 16
// groups a margin of 4, 8 and 16 bits found 680, 680 and 678 (with 270 to
// 273 false candidates). Below kGroupBreachBits, so that one group
// breaking a candidate's fill rule is enough to hand it to the other.
inline constexpr int kBoundaryGroups = 16;
inline constexpr double kBoundaryMarginBits = 4.0;
// The share of the candidate's own models in the mixture with the
// background there (kOwnModelShare in a first reading): groups that write
// out again what the candidate drew before (sprite frames in mode 3) are
// the background's matches, and cost a bit each rather than three.
inline constexpr double kRefineOwnShare = 0.5;
// ... and a group the same as the one after it (a run of blank tiles) costs
// at most this: a run grows surer the longer it is. Chosen.
inline constexpr double kRunGroupBits = 0.1;
// A start moved back onto a solid tile (blank paper, mostly) prices it at
// this, whatever the tile model says of such a tile anywhere: tile 0 of a
// sheet is blank in about a quarter of sheets (2 bits).
inline constexpr float kBlankHeadTileBits = 2.0f;
// A mode 3 candidate is split where its fill rule changes when the two
// rules save this much over one (SplitGroupsAtRuleChange), each part at
// least kRuleSplitGroups groups, at most kMostRuleSplits times. Chosen on
// the tuning ROMs (64 bits and 8 groups found fewer; 32 and 96 bits the
// same streams as 48). Of cuts within kRuleSplitTieBits of the best, the
// last is taken.
inline constexpr double kRuleSplitBits = 48.0;
inline constexpr double kRuleSplitTieBits = 2.0;
inline constexpr std::size_t kRuleSplitGroups = 4;
inline constexpr int kMostRuleSplits = 3;
// Two mode 3 candidates join when the groups from the end of the one chain
// into the start of the other within this many (JoinGroupPieces). Chosen
// on the tuning ROMs: 0, 32 and 128 tried, each fewer false candidates than
// the last with the same streams found. A chain that meets the other's
// groups only a few groups after its start was tried too: a stream's tail
// read on into the next one falls in step with it that way, and joined
// true neighbours.
inline constexpr std::int32_t kJoinGapGroups = 128;
// The share of the fitted pixel tables' probabilities a candidate's own
// picture starts from, in pixels (own_picture.h). Chosen: a tile's worth
// of pixels lets the candidate's own tiles outweigh the fitted art.
inline constexpr float kOwnPicturePrior = 64.0f;

}  // namespace unpacking::scan

namespace unpacking::scan {

// --- Confidence (confidence.h) ---
// Logistic curves over ConfidenceFeatures (1, log2(evidence), evidence a
// byte, log2(tiles), the start's saving in bits, a start right after
// another candidate, mode 3's share of raw groups), one per mode, fitted by
// `scan-eval fit 1 2 3 DIR21 DIR22 DIR23 DIR24` on our tuning seeds and the
// outside benchmark's kept ROMs of its tuning seeds 21 to 24, whether each
// candidate was a real stream at its exact start. (Mode 2's candidates
// there are nearly all real, so its curve is steep.)
inline constexpr std::array<double, 7> kConfidenceFit[3] = {
    {-6.002, 0.879, 0.706, -0.337, 5.449, 1.711, 0},
    {9.959, -4.365, 7.729, 4.387, 6.463, 3.760, 0},
    {-4.734, 0.745, -1.337, 0.014, 0.714, 0.480, -1.260}};
// Candidates below this confidence are not listed at all: on the tuning
// ROMs nearly all of them were false, and they crowd out the rest. Fitted.
inline constexpr double kListedConfidence = 0.03;

}  // namespace unpacking::scan
