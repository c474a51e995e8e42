/*
 * Supplies the Qt side of the user's dialogs and builds the small controls that windows are made
 * of. RealDialogs() fills a Dialogs with functions that each run a modal Qt dialog and give back
 * its answer. FileDialog::Choose() calls through such a struct instead of opening anything itself,
 * so putting other functions there replaces the user. The Make functions hand back objects owned
 * by their Qt parent, which callers therefore don't delete.
 */
#include "ui/controls.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace unpacking {

FramedLabel::FramedLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // Without this the white Window colour set below would not be painted, as a plain label leaves
  // its background to the parent.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setFocusPolicy(Qt::NoFocus);
}

// The base handler isn't called and the event stays accepted, so a press does not travel on to the
// parent widget. Positions are in the label's own coordinates.
void FramedLabel::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->button(), event->position().toPoint());
}
// With Qt's default of no mouse tracking, moves arrive only while a button is held. The label then
// keeps the mouse, so a drag can report positions outside it, negative ones included.
void FramedLabel::mouseMoveEvent(QMouseEvent* event) { emit moved(event->position().toPoint()); }
void FramedLabel::mouseReleaseEvent(QMouseEvent* event) {
  emit released(event->button(), event->position().toPoint());
}

Dialogs RealDialogs() {
  Dialogs dialogs;
  dialogs.chooseFile = [](FileDialog& d) -> std::optional<QString> {
    QFileDialog dialog(d.parentWidget(), d.title());
    dialog.setNameFilter(d.filter());
    // AnyFile also lets the user type a name that does not exist, even when opening, so the caller
    // has to cope with a missing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(d.kind() == FileDialog::Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The window asks itself before it replaces a file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Starts from the name chosen last, if there is one.
    if (!d.fileName().isEmpty()) dialog.selectFile(d.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
  dialogs.showError = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
  };
  // No is the default button, and closing the box counts as No too, so only an explicit Yes gives
  // true.
  dialogs.ask = [](QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  dialogs.askText = [](QWidget* parent, const QString& title, const QString& label,
                      const QString& text) -> std::optional<QString> {
    // Tells a cancelled dialog from an accepted empty line: the first gives nothing, the second an
    // empty string.
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  };
  dialogs.chooseItem = [](QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                          const std::vector<QIcon>& icons) -> std::optional<int> {
    // Lives on the stack and owns the widgets below, which go with it when the function returns.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label, &dialog));
    auto* list = new QListWidget(&dialog);
    // Room for four 16-pixel swatches side by side, the size of the palette icons in the display
    // menu.
    list->setIconSize(QSize(64, 16));
    for (int i = 0; i < items.size(); ++i) {
      auto* item = new QListWidgetItem(items[i], list);
      // Icons may be fewer than items: with three items and two icons, the third shows text only.
      if (static_cast<std::size_t>(i) < icons.size()) item->setIcon(icons[static_cast<std::size_t>(i)]);
    }
    // Lets OK or Enter accept the first item straight away. An empty list keeps row -1, which
    // gives nothing even after OK.
    list->setCurrentRow(0);
    // Wide enough for the longest item, so that no text is cut.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double-click or Enter on an item works like OK.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return list->currentRow();
  };
  return dialogs;
}

// Only a reference to the Dialogs is kept, so that struct must outlive this object; functions
// replaced in it later are used by the next Choose().
FileDialog::FileDialog(QWidget* parent, const Dialogs& dialogs, Kind kind, QString title, QString filter)
    : QObject(parent), parentWidget_(parent), dialogs_(dialogs), kind_(kind), title_(std::move(title)),
      filter_(std::move(filter)) {}

// The callback gets this object and reads the kind, title, filter and previous name from it.
// Cancelling leaves the previous name untouched.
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
  // Keeps a surrounding QDialog from taking this button as the one Enter presses.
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

// The menu owns the action. The caption may be empty and be set later, as the display menu does.
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace unpacking
