// Every message the program shows for a failure, in one place, for the
// window's error box and the command line alike. A message ends in a full
// stop. The system's file errors keep the wording the program has always
// shown ("File not found."); the others are Russian.
#pragma once

#include <string>

#include "engine/status.h"

namespace unpacking {

std::string Message(const Status& status);

}  // namespace unpacking
