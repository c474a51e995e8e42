// unpacking: the window program. `unpacking [ROM]` opens ROM at start.
#include <QApplication>

#include "ui/unpacking_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  unpacking::TUnPacking window;
  window.show();
  const QStringList args = QApplication::arguments();
  if (args.size() > 1) window.OpenRom(args[1]);
  return app.exec();
}
