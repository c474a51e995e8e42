// The background scan for compressed graphics: one scan at a time on a
// thread of its own, over a copy of the ROM, so the window stays free. A new
// scan or Stop() cancels the one under way; the results of a cancelled or
// older scan never arrive. A scan that fails (out of memory) ends with
// failed(), and the window goes on without its candidates.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/candidates.h"
#include "engine/scan.h"

namespace unpacking {

class ScanController : public QObject {
  Q_OBJECT
 public:
  explicit ScanController(QObject* parent = nullptr);
  ~ScanController() override;

  // What a scan runs: Scan, unless a test puts something else here.
  using ScanFunction =
      std::function<std::vector<ScanCandidate>(const std::uint8_t*, std::int32_t, const ScanOptions&)>;
  void SetScanFunction(ScanFunction scan) { scan_ = std::move(scan); }

  // Starts scanning `rom` in every mode.
  void Start(std::shared_ptr<const std::vector<std::uint8_t>> rom);
  // Cancels the scan under way, if any, and forgets its results.
  void Stop();

  bool Running() const { return running_; }
  bool Finished() const { return finished_; }
  bool Failed() const { return failure_.has_value(); }
  ScanStop Failure() const { return failure_.value_or(ScanStop::kFailed); }  // why the last scan failed
  // Every candidate of the last finished scan, best first, and the ROM it
  // scanned.
  const std::vector<ScanCandidate>& Candidates() const { return candidates_; }
  const std::shared_ptr<const std::vector<std::uint8_t>>& Rom() const { return rom_; }
  // The user's changes to the candidates of a finished scan (the gallery's
  // steps): F3 and what bounds an edit's padding follow them.
  void ReplaceCandidates(std::vector<ScanCandidate> candidates) {
    if (finished_) candidates_ = std::move(candidates);
  }

 signals:
  void progressed(double done);  // 0..1, now and then, on the window's thread
  void finished();
  void failed(unpacking::ScanStop why);  // the scan could not end

 private:
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int generation_ = 0;  // results of an older scan are dropped
  bool running_ = false;
  bool finished_ = false;
  std::optional<ScanStop> failure_;
  ScanFunction scan_;
  std::vector<ScanCandidate> candidates_;
  std::shared_ptr<const std::vector<std::uint8_t>> rom_;
};

}  // namespace unpacking
