// The edits of the session (core/session.h: Edits): the list of pictures
// put back, each with its address, mode, tiles and the old and new sizes,
// which can be reverted one by one; and the saving of the edited ROM, of
// one patch against the clean ROM and of the translation project.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/session.h"
#include "ui/controls.h"

namespace unpacking {

class EditsWindow : public QWidget {
  Q_OBJECT
 public:
  EditsWindow(Session& session, Dialogs& dialogs, QWidget* parent);

  // Shows the session's edits as they are now.
  void Refresh();
  void RevertSelected();
  void SaveRom();
  void SavePatch();
  void SaveProject();

 signals:
  // An edit was reverted: the session's ROM changed.
  void reverted();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  // Writes `bytes` to the file a dialog chose: false when cancelled or
  // failed (the failure shown).
  bool Write(FileDialog* dialog, const QString& suffix, const std::vector<std::uint8_t>& bytes);
  QString Title() const { return windowTitle(); }

  Session& session_;
  Dialogs& dialogs_;
  QListWidget* list_;
  QLabel* summary_;
  QPushButton* revert_;
  QPushButton* saveRom_;
  QPushButton* savePatch_;
  QPushButton* saveProject_;
  FileDialog* romDialog_;
  FileDialog* patchDialog_;
  FileDialog* projectDialog_;
};

}  // namespace unpacking
