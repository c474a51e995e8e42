// unpacking-cli: the decoder, the compressors and the scanner without a window.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace unpacking {

// Runs the command line `args` (args[0] is the program name). Returns the exit
// status: 0 success, 1 a failed operation (the error on `err`), 2 wrong usage.
// `--lang ru|en` anywhere among the arguments picks the language of every
// text; without it the system's.
// `progress`: draw a progress bar on `err` during long work (when a terminal
// shows standard error).
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, bool progress = false);

}  // namespace unpacking
