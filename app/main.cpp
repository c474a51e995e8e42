// unpacking: the window program. `unpacking [--lang ru|en] [ROM]` opens ROM
// at start (--lang may stand anywhere). The language: --lang, else the one
// last picked in the window's menu, else the system's.
#include <QApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>

#include "files/fd.h"

#include "ui/main_window.h"
#include "view/raw_path.h"
#include "view/translation.h"

int main(int argc, char* argv[]) {
  // A file-size limit then fails a save ("Disk full.") instead of killing
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Before Qt opens anything: a closed standard output must stay closed to
  // writes, not become Qt's event descriptor.
  unpacking::TakeClosedStandardDescriptors();
  QApplication app(argc, argv);
  QSettings settings("Tarvassa", "UnPacking");
  // The ROM's name as the bytes the system gave, not decoded.
  QStringList args = unpacking::ArgumentsFromBytes(argc, argv);
  const unpacking::LanguageOption asked = unpacking::TakeLanguageOption(args);
  if (asked.wrong) std::fprintf(stderr, "unpacking: --lang takes ru or en\n");
  const std::optional<unpacking::Language> language =
      asked.language ? asked.language : unpacking::LanguageFromCode(settings.value("language").toString());
  unpacking::UseLanguage(language.value_or(unpacking::SystemLanguage()));
  unpacking::MainWindow window;
  QObject::connect(&window, &unpacking::MainWindow::languageChosen, [&settings](unpacking::Language chosen) {
    settings.setValue("language", unpacking::LanguageCode(chosen));
  });
  window.show();
  if (args.size() > 1) window.OpenRom(args[1]);
  return app.exec();
}
