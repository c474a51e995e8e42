/*
 * Lists the session's edits and writes them out as a whole ROM, a patch or a project. Refresh()
 * builds the list anew from the session, and a row's number is the index of its edit there, so the
 * list has to be refreshed whenever the edits change. The three saves take one path: offer a name,
 * let the user choose, make the bytes and hand them to Write(). Only when that succeeds do they
 * tell the session that its edits are saved.
 */
#include "ui/edits_window.h"

#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/file_names.h"
#include "core/messages.h"
#include "files/files.h"
#include "files/output_batch.h"
#include "view/raw_path.h"

namespace unpacking {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

EditsWindow::EditsWindow(Session& session, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs) {
  setObjectName("EditsWindow");
  list_ = new QListWidget(this);
  list_->setObjectName("EditsList");
  summary_ = new QLabel(this);
  summary_->setWordWrap(true);
  revert_ = new QPushButton(this);
  revert_->setObjectName("RevertButton");
  saveRom_ = new QPushButton(this);
  saveRom_->setObjectName("SaveRomButton");
  savePatch_ = new QPushButton(this);
  savePatch_->setObjectName("SavePatchButton");
  saveProject_ = new QPushButton(this);
  saveProject_->setObjectName("SaveProjectButton");
  romDialog_ = MakeDialog(this, dialogs_, "EditedRomDialog", FileDialog::Kind::Save, {}, "Tarvassa Rom (*.gbc)");
  patchDialog_ = MakeDialog(this, dialogs_, "PatchSaveDialog", FileDialog::Kind::Save, {}, "BPS (*.bps);;IPS (*.ips)");
  projectDialog_ = MakeDialog(this, dialogs_, "ProjectSaveDialog", FileDialog::Kind::Save, {}, "JSON (*.json)");
  connect(revert_, &QPushButton::clicked, this, &EditsWindow::RevertSelected);
  connect(saveRom_, &QPushButton::clicked, this, &EditsWindow::SaveRom);
  connect(savePatch_, &QPushButton::clicked, this, &EditsWindow::SavePatch);
  connect(saveProject_, &QPushButton::clicked, this, &EditsWindow::SaveProject);
  // The row is -1 when no item is current, as after the list is cleared.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { revert_->setEnabled(row >= 0); });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {revert_, saveRom_, savePatch_, saveProject_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(summary_);
  layout->addLayout(buttons);
  // Needs the controls and dialogs to exist, and fills the list too, since it ends in Refresh().
  RetranslateUi();
  resize(560, 300);
}

void EditsWindow::RetranslateUi() {
  setWindowTitle(tr("Правки"));
  revert_->setText(tr("Отменить правку"));
  saveRom_->setText(tr("Сохранить ром…"));
  savePatch_->setText(tr("Сохранить патч…"));
  saveProject_->setText(tr("Сохранить проект…"));
  romDialog_->setTitle(tr("Сохранить новый ром"));
  patchDialog_->setTitle(tr("Сохранить патч против чистого рома"));
  projectDialog_->setTitle(tr("Сохранить проект перевода"));
  // The summary and the edit lines are text in the current language, so they are built again.
  Refresh();
}

void EditsWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void EditsWindow::Refresh() {
  // Read before clear(), which leaves no current row.
  const int row = list_->currentRow();
  list_->clear();
  const int count = static_cast<int>(session_.Edits().size());
  for (int i = 0; i < count; ++i) list_->addItem(Text(session_.EditLine(i)));
  // Keeps the selection near where it was: with row 2 of three reverted, two are left and row 1
  // becomes current. A row of -1 becomes 0. The check for an empty list also keeps clamp() from
  // getting an upper bound of -1, below its lower one.
  if (count > 0) list_->setCurrentRow(std::clamp(row, 0, count - 1));
  summary_->setText(count == 0 ? tr("Правок нет: картинки вставляются из редактора (меню тайлов, «Редактировать…»).")
                               : session_.UnsavedEdits() ? tr("Есть несохранённые правки.")
                                                         : tr("Все правки сохранены."));
  revert_->setEnabled(count > 0 && list_->currentRow() >= 0);
  for (QPushButton* b : {saveRom_, savePatch_}) b->setEnabled(count > 0);
  // A project can hold bookmarks alone, while a ROM or a patch needs an edit.
  saveProject_->setEnabled(count > 0 || !session_.Bookmarks().empty());
}

void EditsWindow::RevertSelected() {
  if (!session_.RevertEdit(list_->currentRow())) return;
  // The list is rebuilt before the signal, so its rows match the session again when listeners run.
  Refresh();
  emit reverted();
}

bool EditsWindow::Write(FileDialog* dialog, const QString& suffix, const std::vector<std::uint8_t>& bytes) {
  QString name = dialog->fileName();
  // The suffix is settled before the checks below, so they look at the file that will really be
  // written. The comparison ignores case: "a.GBC" stays as it is, and "a" becomes "a.gbc".
  if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive)) name += suffix;
  // The clean ROM stays as it is: every patch is made against it.
  if (SameFile(PathBytes(name), session_.RomName())) {
    dialogs_.showError(this, Title(), Text(NewRomMustBeAnotherFile(ShownPath(PathFromBytes(session_.RomName())).toStdString())));
    return false;
  }
  // Asked here because the added suffix can turn a new name into that of an existing file. A
  // refusal returns false without a message.
  if (QFileInfo::exists(name) &&
      !dialogs_.ask(this, Title(), tr("Файл «%1» уже есть. Заменить его?").arg(ShownPath(name))))
    return false;
  if (Status status = SaveFileAtomically(PathBytes(name), bytes.data(), bytes.size()); !status.ok()) {
    dialogs_.showError(this, Title(), Text(Message(status)));
    return false;
  }
  return true;
}

// A dialog's first name: beside the ROM, named after it.
static void Suggest(FileDialog* dialog, const std::string& romName, const std::string& name) {
  // A name chosen earlier is kept, so the next save offers it again.
  if (!dialog->fileName().isEmpty()) return;
  dialog->setFileName(QFileInfo(PathFromBytes(romName)).dir().filePath(QString::fromStdString(name)));
}

void EditsWindow::SaveRom() {
  if (session_.Edits().empty()) return;
  Suggest(romDialog_, session_.RomName(), NewRomFileName(session_.RomName()));
  if (!romDialog_->Choose()) return;
  // A cancelled or failed write returns before EditsSaved(), so the edits still count as unsaved.
  if (!Write(romDialog_, ".gbc", session_.EditedBytes())) return;
  session_.EditsSaved();
  Refresh();
}

void EditsWindow::SavePatch() {
  if (session_.Edits().empty()) return;
  Suggest(patchDialog_, session_.RomName(), PatchFileName(session_.RomName(), PatchFormat::kBps));
  if (!patchDialog_->Choose()) return;
  // The name's ending says the format; BPS when it names none.
  const std::optional<PatchFormat> named = PatchFormatOfName(PathBytes(patchDialog_->fileName()));
  const Session::EditsPatchResult patch = session_.EditsPatch(named.value_or(PatchFormat::kBps));
  // The patch is made before any file is touched, so a failure here leaves the disk as it was.
  if (!patch.ok()) {
    dialogs_.showError(this, Title(), Text(patch.error));
    return;
  }
  // A name that told its format needs no suffix; otherwise .bps is added to match the format used
  // above. "a.ips" gives an IPS patch under that name, and "a" gives a BPS patch in "a.bps".
  if (!Write(patchDialog_, named ? QString() : QString(".bps"), patch.patch)) return;
  session_.EditsSaved();
  Refresh();
}

void EditsWindow::SaveProject() {
  // A project keeps the bookmarks too: it is worth saving with either.
  if (session_.Edits().empty() && session_.Bookmarks().empty()) return;
  Suggest(projectDialog_, session_.RomName(), ProjectFileName(session_.RomName()));
  if (!projectDialog_->Choose()) return;
  const std::string project = session_.EditsProject();
  // Write() takes bytes, so the project's text is copied into a vector of them.
  if (!Write(projectDialog_, ".json", std::vector<std::uint8_t>(project.begin(), project.end()))) return;
  session_.EditsSaved();
  Refresh();
}

}  // namespace unpacking
