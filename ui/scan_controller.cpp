#include "ui/scan_controller.h"

#include <QPointer>

namespace unpacking {

ScanController::ScanController(QObject* parent) : QObject(parent), scan_(Scan) {}

ScanController::~ScanController() { Stop(); }

void ScanController::Stop() {
  if (cancel_) cancel_->store(true);
  if (thread_.joinable()) thread_.join();
  cancel_.reset();
  ++generation_;
  running_ = false;
  finished_ = false;
  failure_.reset();
  candidates_.clear();
}

void ScanController::Start(std::shared_ptr<const std::vector<std::uint8_t>> rom) {
  Stop();
  rom_ = rom;
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  cancel_ = cancel;
  running_ = true;
  const int generation = generation_;
  QPointer<ScanController> self(this);
  // Results and progress cross to the window's thread through its event
  // loop. The controller outlives the thread (its destructor joins it), and
  // Qt drops what is queued for it once it is gone; the generation drops
  // what a cancelled scan still sends.
  const auto deliver = [self, generation](auto&& what) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, generation, what = std::forward<decltype(what)>(what)]() mutable {
          if (self && self->generation_ == generation) what(*self);
        },
        Qt::QueuedConnection);
  };
  thread_ = std::thread([deliver, cancel, rom, scan = scan_] {
    ScanOptions options;
    options.top = 0;
    options.cancel = cancel.get();
    options.progress = [&](double done) {
      deliver([done](ScanController& c) { emit c.progressed(done); });
    };
    std::vector<ScanCandidate> found;
    std::optional<ScanStop> why;
    try {
      found = scan(rom->data(), static_cast<std::int32_t>(rom->size()), options);
    } catch (const std::bad_alloc&) {
      why = ScanStop::kOutOfMemory;
    } catch (const std::exception&) {
      why = ScanStop::kFailed;
    }
    if (cancel->load()) return;
    if (why) {
      deliver([why](ScanController& c) {
        c.running_ = false;
        c.failure_ = why;
        emit c.failed(*why);
      });
      return;
    }
    deliver([found = std::move(found)](ScanController& c) mutable {
      c.candidates_ = std::move(found);
      c.running_ = false;
      c.finished_ = true;
      emit c.finished();
    });
  });
}

}  // namespace unpacking
