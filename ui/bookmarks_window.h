// The bookmarks of the open ROM (core/bookmarks.h): the list, and going to
// one (a double-click or Enter), adding one of what the view shows,
// renaming one with its note, and removing one (Delete). Every change is
// announced with changed(), after which the main window keeps the list.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/session.h"
#include "ui/controls.h"

namespace unpacking {

class BookmarksWindow : public QWidget {
  Q_OBJECT
 public:
  BookmarksWindow(Session& session, Dialogs& dialogs, QWidget* parent);

  // Shows the session's bookmarks as they are now.
  void Refresh();
  void GoToSelected();
  void RenameSelected();
  void RemoveSelected();
  QListWidget* List() const { return list_; }

 signals:
  void goTo(int index);
  void addRequested();
  void changed();
  void saveProjectRequested();  // "Сохранить проект…": the edits and the bookmarks

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();

  Session& session_;
  Dialogs& dialogs_;
  QListWidget* list_;
  QPushButton* goTo_;
  QPushButton* add_;
  QPushButton* rename_;
  QPushButton* remove_;
  QPushButton* saveProject_;
};

}  // namespace unpacking
