#include "files/pending_names.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>

namespace unpacking {
namespace {

// The names sit in slots that the handler only reads: a slot is claimed,
// filled, then marked live, and a handler that finds it live may read its
// name, which stays where it is until the slot is claimed again. Slots come
// in chunks, linked one after another and never freed, so that the handler
// can walk them at any moment.
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSlotsPerChunk = 32;
constexpr std::size_t kNameMax = PATH_MAX;

enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };

}  // namespace

struct PendingName::Slot {
  std::atomic<int> state{kFree};
  bool folder = false;
  char name[kNameMax + 1];
};

namespace {

struct Chunk {
  PendingName::Slot slots[kSlotsPerChunk];
  std::atomic<Chunk*> next{nullptr};
};

Chunk gFirstChunk;
struct sigaction gPreviousActions[std::size(kCleanedSignals)];
bool gInstalled[std::size(kCleanedSignals)];
std::mutex gHandlerMutex;
int gLiveCount = 0;  // under gHandlerMutex: the handlers are installed while > 0

extern "C" void RemovePendingAndReraise(int sig) {
  for (bool folders : {false, true})
    for (Chunk* chunk = &gFirstChunk; chunk; chunk = chunk->next.load())
      for (PendingName::Slot& slot : chunk->slots)
        if (slot.state.load() == kLive && slot.folder == folders) folders ? rmdir(slot.name) : unlink(slot.name);
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
    if (kCleanedSignals[i] == sig) sigaction(sig, &gPreviousActions[i], nullptr);
  raise(sig);
}

void Install() {
  struct sigaction action {};
  action.sa_handler = RemovePendingAndReraise;
  sigemptyset(&action.sa_mask);
  for (int sig : kCleanedSignals) sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
    struct sigaction previous {};
    sigaction(kCleanedSignals[i], nullptr, &previous);
    // A signal the program ignores stays ignored.
    gInstalled[i] = previous.sa_handler != SIG_IGN;
    if (!gInstalled[i]) continue;
    gPreviousActions[i] = previous;
    sigaction(kCleanedSignals[i], &action, nullptr);
  }
}

void Uninstall() {
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
    if (gInstalled[i]) sigaction(kCleanedSignals[i], &gPreviousActions[i], nullptr);
}

// A free slot, claimed (kFilling); a new chunk when every slot is taken.
PendingName::Slot* ClaimSlot() {
  for (Chunk* chunk = &gFirstChunk;;) {
    for (PendingName::Slot& slot : chunk->slots) {
      int expected = kFree;
      if (slot.state.compare_exchange_strong(expected, kFilling)) return &slot;
    }
    Chunk* next = chunk->next.load();
    if (!next) {
      auto* fresh = new Chunk;  // lives as long as the program, reachable from gFirstChunk
      if (chunk->next.compare_exchange_strong(next, fresh)) {
        next = fresh;
      } else {
        delete fresh;  // another thread linked one first: `next` holds it
      }
    }
    chunk = next;
  }
}

}  // namespace

PendingName::PendingName(const std::string& name, bool folder) {
  if (name.size() > kNameMax) return;  // no such path can be made
  slot_ = ClaimSlot();
  slot_->folder = folder;
  std::memcpy(slot_->name, name.c_str(), name.size() + 1);
  std::lock_guard<std::mutex> lock(gHandlerMutex);
  if (gLiveCount++ == 0) Install();
  slot_->state.store(kLive);
}

PendingName::~PendingName() {
  if (!slot_) return;
  slot_->state.store(kFilling);
  {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    if (--gLiveCount == 0) Uninstall();
  }
  slot_->state.store(kFree);
}

namespace {

sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanedSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool PipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  const sigset_t held = HeldSignals();
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
  pipeWasPending_ = PipePending();
}

SignalsHeld::~SignalsHeld() {
  // A broken pipe met meanwhile was a failed write; its signal is taken
  // here so that it does not end the program once let through.
  if (!pipeWasPending_ && sigismember(&previous_, SIGPIPE) != 1) {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec now{0, 0};
    while (PipePending() && sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace unpacking
