#include "ui/controls.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>

namespace unpacking {

FramedLabel::FramedLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setFocusPolicy(Qt::NoFocus);
}

void FramedLabel::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->button(), event->position().toPoint());
}
void FramedLabel::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position().toPoint()); }
void FramedLabel::mouseReleaseEvent(QMouseEvent* event) {
  emit released(event->button(), event->position().toPoint());
}

Dialogs RealDialogs() {
  Dialogs dialogs;
  dialogs.chooseFile = [](FileDialog& d) -> std::optional<QString> {
    QFileDialog dialog(d.parentWidget(), d.title());
    dialog.setNameFilter(d.filter());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(d.kind() == FileDialog::Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The window asks itself before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!d.fileName().isEmpty()) dialog.selectFile(d.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
  dialogs.showError = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
  };
  dialogs.ask = [](QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  dialogs.askText = [](QWidget* parent, const QString& title, const QString& label,
                      const QString& text) -> std::optional<QString> {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  };
  return dialogs;
}

FileDialog::FileDialog(QWidget* parent, const Dialogs& dialogs, Kind kind, QString title, QString filter)
    : QObject(parent), parentWidget_(parent), dialogs_(dialogs), kind_(kind), title_(std::move(title)),
      filter_(std::move(filter)) {}

bool FileDialog::Choose() {
  std::optional<QString> chosen = dialogs_.chooseFile(*this);
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setStatusTip(hint);
  button->setGeometry(geometry);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setAutoDefault(false);
  return button;
}

FramedLabel* MakeText(QWidget* parent, const char* name, const QString& hint, QRect geometry, Qt::CursorShape cursor) {
  auto* text = new FramedLabel(parent);
  text->setObjectName(name);
  text->setGeometry(geometry);
  text->setStatusTip(hint);
  text->setCursor(cursor);
  return text;
}

FileDialog* MakeDialog(QWidget* parent, const Dialogs& dialogs, const char* name, FileDialog::Kind kind,
                       const QString& title, const QString& filter) {
  auto* dialog = new FileDialog(parent, dialogs, kind, title, filter);
  dialog->setObjectName(name);
  return dialog;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace unpacking
