#include <QCoreApplication>
#include <QTextStream>
#include <unistd.h>

#include <cstdio>

#include "cli/cli.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  const int status = unpacking::RunCli(QCoreApplication::arguments(), out, err, isatty(STDERR_FILENO) == 1);
  out.flush();
  err.flush();
  return status;
}
