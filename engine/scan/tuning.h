// Every tuning constant of the scanner, in one place, with where its value
// came from.
//
// "Fitted" values were measured on art and ROMs made by the ground-truth
// generator (groundtruth/ground_truth.h) with the tuning seeds 1 to 3 only; the
// figures reported for the scanner come from other seeds (bench/ and
// tools/scan_eval). "Chosen" values are priors set by reasoning about the
// formats, not fitted.
#pragma once

#include <cstdint>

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

// --- The picture model (tile_model.h) ---
// Its tables are in pixel_fit.h, fitted on the tuning art. This share of
// each byte's probability is spread evenly over the 256 values, so that art
// unlike the tuning art (anti-aliased text, noise) costs at most about 11
// bits a byte. Chosen.
inline constexpr double kPictureFloorShare = 0.1;
// Blank tiles and tiles of one repeated row, as shares of the tuning art's
// tiles (`scan-eval art 1 2 3`: blank 0.04 to 0.16, one row 0 to 0.23,
// about 0.1 each over the kinds). A blank tile is 00 or FF 0.88 of the time.
inline constexpr float kBlankTileBits = 3.3f;
inline constexpr float kPlainBlankValueBits = 1.2f;
inline constexpr float kOtherBlankValueBits = 11.0f;
inline constexpr float kOneRowTileBits = 3.5f;
// A tile that repeats one of the last kRecentTiles tiles of its picture: 0.03
// (fonts) to 0.53 (maps) of the tuning art's tiles, about 0.39 over the
// kinds, so -log2(0.39 / 4). Fitted.
inline constexpr int kRecentTiles = 4;
inline constexpr float kRecentTileBits = 3.4f;
// Mode 3: a group that repeats the previous group byte for byte (a run of
// one tile, as rows of blank tiles are), all its choices included. Chosen:
// within such runs nearly every next tile is the same again.
inline constexpr float kRepeatedGroupBits = 0.5f;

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
// copies by a compressor that never writes the count byte, a repeated
// pattern). Chosen: about as likely as the short form's commonest copy.
inline constexpr float kRepeatedReferenceBits = 2.0f;
// Of every distance's probability, this share is spread evenly over the
// window, so that no compressor's habits are ruled out. Chosen.
inline constexpr float kUniformDistanceShare = 0.1f;
// The short form where the count allows it: 0.78 and 0.76 of references on
// the same streams, which include the long-form-only style; where the count
// fits it. Fitted, rounded.
inline constexpr float kShortFormShare = 0.8f;
// Mode 3: the fill is the group's most frequent byte with this share, the
// tile's first byte with the next, any other byte of the tile with the rest
// (a compressor that fills with the picture's paper). No compressor of the
// generator writes a literal equal to the fill (it would have masked it),
// so each costs as much as a byte nearly never seen. Chosen.
inline constexpr float kFillIsMostFrequentShare = 0.55f;
inline constexpr float kFillIsFirstByteShare = 0.25f;
inline constexpr float kLiteralEqualToFillBits = 5.0f;
// A raw group whose bytes repeat: no compressor of the generator writes one
// (a fill saves bytes), so it is priced as nearly impossible, though not
// ruled out. Chosen.
inline constexpr float kRawGroupBits = 10.0f;
// Bits a stream byte must save over the background to count: a small margin
// so that a prefix of uncertain bytes does not join a stream. Chosen, then
// checked on the tuning ROMs (0 to 1 bit tried).
inline constexpr float kMarginBitsPerByte = 0.25f;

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
// Likewise right after at least kPaddingBeforeStart bytes of 00 or FF
// padding, and right after another stream (streams stored back to back).
// Chosen.
inline constexpr int kPaddingBeforeStart = 16;
inline constexpr float kAfterPaddingSegmentBits = 40.0f;
inline constexpr float kAdjacentSegmentBits = 24.0f;
inline constexpr std::int32_t kBankBytes = 0x4000;
// At most this many blank groups right before a mode 3 reading are taken as
// its picture's first tiles (scan.cpp): two rows of 16 tiles. A longer run
// is padding. Chosen.
inline constexpr int kLeadingBlankRun = 32;

// --- Readings (reading.h) ---
// A later reading that meets an earlier one in the same flag state is given
// up only when the earlier one has this much more evidence there: a start
// with a few bytes of padding or garbage before it must not silence the
// true start; the segmentation then picks between them. Chosen.
inline constexpr float kMeetMarginBits = 16.0f;
// A reading must have this much evidence to be a candidate at all. Fitted:
// the lowest evidence among real streams of 16 tiles on the tuning ROMs
// lies above it; garbage rarely reaches it.
inline constexpr float kMinEvidence = 24.0f;
// A reading is given up once its evidence falls this far below its best:
// garbage after a stream never wins back so much. Chosen.
inline constexpr float kDropBits = 96.0f;
// After this many stream bytes, a reading still below this evidence is
// given up: nearly every start is garbage, and garbage shows it quickly.
// Fitted: no real stream of the tuning ROMs falls below it at that point.
inline constexpr int kEarlyBytes = 32;
inline constexpr float kEarlyFloor = -16.0f;
// A new end of a reading must add this much evidence over the last one, so
// that bytes that explain nothing either way do not lengthen it. Chosen.
inline constexpr float kNewEndBits = 1.0f;
// The length score's bits a byte (reading.h, EndOption), by mode. In mode 3
// garbage past a stream loses about 3 bits a byte and hard art inside one
// up to about 1.5. In modes 1 and 2 garbage read on past the end is mostly
// copies of the picture's last tiles, which the evidence can hardly tell
// from hard art: the evidence alone decides there (0 and -0.25 to -0.5
// were tried; 0 gives the most exact tile counts on the tuning ROMs).
inline constexpr float kEndBitsPerByte[3] = {0.0f, 0.0f, 1.5f};

}  // namespace unpacking::scan

namespace unpacking::scan {

// --- Confidence (confidence.h) ---
// Logistic curves over log2(evidence), one per mode: fitted by
// `scan-eval fit 1 2 3` on the candidates of the tuning ROMs, whether each
// was a real stream at its exact start. In mode 2 nearly every candidate was
// real whatever its evidence (123 of 128; the fit's slope came out slightly
// negative), so its curve is flat at that share.
struct LogisticFit {
  double slope;
  double offset;
};
// Candidates below this confidence are not listed at all: on the tuning
// ROMs 97 % of them were false (mostly mode 3 readings of uncompressed
// tiles and text), and they crowd out the rest. Fitted.
inline constexpr double kListedConfidence = 0.03;
inline constexpr LogisticFit kConfidenceFit[3] = {{0.367, -1.413}, {0.0, 3.2}, {0.358, -3.802}};

}  // namespace unpacking::scan
