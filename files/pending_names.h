// Names that an interrupt, terminate or hang-up signal removes before the
// program ends as the signal would have: the temporary files and folders of
// a write that has not taken its place yet. There is no limit on how many
// are registered at once.
//
// The signals can also be held back for a while (SignalsHeld), so that a
// stretch of work that must be done whole, such as files taking their
// places together, is never cut in two: a signal that comes meanwhile takes
// effect once it is done.
#pragma once

#include <csignal>
#include <string>

namespace unpacking {

class PendingName {
 public:
  // While it lives, the signals remove `name` (a file, or an empty folder).
  PendingName(const std::string& name, bool folder);
  ~PendingName();
  PendingName(const PendingName&) = delete;
  PendingName& operator=(const PendingName&) = delete;

  struct Slot;  // where the signal handler finds the name

 private:
  Slot* slot_ = nullptr;
};

// While it lives, this thread takes the interrupt, terminate and hang-up
// signals only once it is gone, and a broken pipe is a failed write
// (EPIPE), not the end of the program.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
  bool pipeWasPending_ = false;
};

}  // namespace unpacking
