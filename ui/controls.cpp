#include "ui/controls.h"

#include <QFileDialog>
#include <QMouseEvent>

namespace unpacking {

StaticText::StaticText(QWidget* parent) : QLabel(parent) {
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

void StaticText::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->position().toPoint());
}
void StaticText::mouseMoveEvent(QMouseEvent* event) { emit MouseMove(event->position().toPoint()); }
void StaticText::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event->button(), event->position().toPoint());
}

FileDialog::FileDialog(QWidget* parent, Kind kind, QString title, QString filter)
    : QObject(parent), parentWidget_(parent), kind_(kind), title_(std::move(title)), filter_(std::move(filter)) {}

FileDialog::Executor& FileDialog::executor() {
  static Executor run = [](FileDialog& d) -> std::optional<QString> {
    QFileDialog dialog(d.parentWidget_, d.Title());
    dialog.setNameFilter(d.Filter());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(d.kind() == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The window asks itself before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!d.FileName.isEmpty()) dialog.selectFile(d.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
  return run;
}

bool FileDialog::Execute() {
  std::optional<QString> chosen = executor()(*this);
  if (!chosen) return false;
  FileName = *chosen;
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

StaticText* MakeText(QWidget* parent, const char* name, const QString& hint, QRect geometry, Qt::CursorShape cursor) {
  auto* text = new StaticText(parent);
  text->setObjectName(name);
  text->setGeometry(geometry);
  text->setStatusTip(hint);
  text->setCursor(cursor);
  return text;
}

FileDialog* MakeDialog(QWidget* parent, const char* name, FileDialog::Kind kind, const QString& title,
                       const QString& filter) {
  auto* dialog = new FileDialog(parent, kind, title, filter);
  dialog->setObjectName(name);
  return dialog;
}

QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace unpacking
