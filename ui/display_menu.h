// How the view and pictures show tiles, as submenus and an item of the tile
// menu: the arrangement (tiles a row, order), the palette (the four greys,
// one typed, or one of the eight of a palette block in the ROM) and raw
// tiles. Each choice goes to the session; the window redraws on changed()
// and runs a pass on passNeeded().
#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>
#include <vector>

#include "core/session.h"
#include "ui/controls.h"

namespace unpacking {

class DisplayMenu : public QObject {
  Q_OBJECT
 public:
  // Adds the submenus and the raw tiles item to `menu`; `title` is the
  // window title dialogs carry.
  DisplayMenu(QMenu* menu, Session& session, Dialogs& dialogs, std::function<QString()> title);

  void RetranslateUi();
  // After the session's settings changed elsewhere (a bookmark): the
  // checks and captions follow them.
  void SyncToSession();

  void AskColumns();
  void AskPalette();
  void ChooseRomPalette();

 signals:
  void changed();     // the arrangement or the palette: redraw
  void passNeeded();  // raw tiles on or off: the output changes

 private:
  void ShowError(const QString& text);

  Session& session_;
  Dialogs& dialogs_;
  std::function<QString()> title_;
  QMenu* arrangementMenu_;
  QAction* columnsAction_;
  std::vector<QAction*> orderActions_;
  QMenu* paletteMenu_;
  QAction* greyAction_;
  QAction* typedPaletteAction_;
  QAction* romPaletteAction_;
  QAction* rawAction_;
  QString lastPaletteAddress_;
};

}  // namespace unpacking
