// unpacking: the window program. `unpacking [ROM]` opens ROM at start.
#include <QApplication>

#include <csignal>

#include "engine/fd.h"

#include "ui/unpacking_window.h"
#include "view/raw_path.h"

int main(int argc, char* argv[]) {
  // A file-size limit then fails a save ("Disk full.") instead of killing
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Before Qt opens anything: a closed standard output must stay closed to
  // writes, not become Qt's event descriptor.
  unpacking::TakeClosedStandardDescriptors();
  QApplication app(argc, argv);
  unpacking::TUnPacking window;
  window.show();
  // The ROM's name as the bytes the system gave, not decoded.
  const QStringList args = unpacking::ArgumentsFromBytes(argc, argv);
  if (args.size() > 1) window.OpenRom(args[1]);
  return app.exec();
}
