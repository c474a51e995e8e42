// unpacking-cli run in the test's own process: its exit status and what it
// wrote to standard output and error.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <string>

#include "cli/cli.h"

namespace unpacking {

struct CliRun {
  int status;
  std::string out, err;
};

inline CliRun Cli(const QStringList& args) {
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  const int status = RunCli(QStringList{"unpacking-cli"} + args, outStream, errStream);
  outStream.flush();
  errStream.flush();
  return {status, out.toStdString(), err.toStdString()};
}

}  // namespace unpacking
