/*
 * Runs the scanner behind a text progress bar and turns its candidates into JSON. The bar is
 * driven by a callback placed in a local copy of the options and is wiped once the scan returns,
 * so results can follow on a clean line.
 */
#include "cli/scanning.h"

#include <QJsonDocument>
#include <cmath>

#include "core/label.h"

namespace unpacking::cli {
namespace {

// A bar this many characters wide.
constexpr int kBarWidth = 30;

// A number rounded to `digits` decimals, as JSON shows it.
double Rounded(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}

}  // namespace

std::vector<ScanCandidate> ScanWithProgress(const Rom& rom, ScanOptions options, Context& ctx) {
  // -1 means that no bar has been drawn yet: it makes the first report draw even at 0 %, and it
  // tells the code after the scan whether there is anything to wipe.
  int shown = -1;
  if (ctx.showProgress) {
    options.progress = [&](double done) {
      const int percent = static_cast<int>(done * 100);
      // Redraws only when the whole percent changes. At 0.455 the percent is 45 and 45 * 30 / 100
      // gives 13 filled cells and 17 dots.
      if (percent == shown) return;
      shown = percent;
      const int filled = percent * kBarWidth / 100;
      ctx.err << "\r[" << QString(filled, '#') << QString(kBarWidth - filled, '.') << "] " << percent << " %";
      ctx.err.flush();
    };
  }
  std::vector<ScanCandidate> found = Scan(rom.bytes(), rom.size, options);
  if (shown >= 0) {
    // Ten extra blanks cover the brackets, spaces and "100 %" around the bar: 38 characters at the
    // longest, against 40 blanks.
    ctx.err << "\r" << QString(kBarWidth + 10, ' ') << "\r";
    ctx.err.flush();
  }
  return found;
}

QJsonObject CandidateJson(const ScanCandidate& c) {
  return {{"address", QString::fromStdString(AddressText(c.start))},
          {"mode", ModeNumber(c.mode)},
          {"tiles", c.tiles},
          {"end", QString::fromStdString(AddressText(c.end))},
          {"length", c.length()},
          {"confidence", Rounded(c.confidence, 3)},
          {"evidence", Rounded(c.evidence, 1)}};
}

QByteArray CandidatesJson(const std::vector<QJsonObject>& objects) {
  if (objects.empty()) return "[]\n";
  QByteArray json = "[";
  for (std::size_t i = 0; i < objects.size(); ++i)
    json += (i ? ",\n " : "\n ") + QJsonDocument(objects[i]).toJson(QJsonDocument::Compact);
  return json + "\n]\n";
}

}  // namespace unpacking::cli
