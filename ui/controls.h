// The few widget kinds the window needs beyond plain Qt ones: static texts
// that report their mouse events, and file dialogs with a file name that
// outlives the dialog.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace unpacking {

// A framed text that reports presses, moves and releases of any button.
class FramedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FramedLabel(QWidget* parent);

 signals:
  void pressed(Qt::MouseButton button, QPoint pos);
  void moved(QPoint pos);
  void released(Qt::MouseButton button, QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class FileDialog;

// How a window meets the user outside itself: file dialogs, error boxes and
// yes/no questions. A window holds its own; tests answer instead of a user.
struct Dialogs {
  // The chosen file's name, or nothing when cancelled.
  std::function<std::optional<QString>(FileDialog&)> chooseFile;
  // The error text is shown as it comes (it already ends in a full stop).
  std::function<void(QWidget*, const QString& title, const QString& text)> showError;
  std::function<bool(QWidget*, const QString& title, const QString& text)> ask;
  // A line of text the user types (`text` to begin with), or nothing when
  // cancelled.
  std::function<std::optional<QString>(QWidget*, const QString& title, const QString& label, const QString& text)>
      askText;
  // One of `items` (each with its icon, when there are as many), or
  // nothing when cancelled.
  std::function<std::optional<int>(QWidget*, const QString& title, const QString& label, const QStringList& items,
                                   const std::vector<QIcon>& icons)>
      chooseItem;
};
// Qt's own file dialogs and message boxes.
Dialogs RealDialogs();

// A file dialog as the window uses it: a title, a filter, and the file name
// chosen last, which stays after the dialog closes.
class FileDialog : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Open, Save };
  FileDialog(QWidget* parent, const Dialogs& dialogs, Kind kind, QString title, QString filter);

  // Shows the dialog; true when the user confirmed a name, which is then
  // fileName().
  bool Choose();

  Kind kind() const { return kind_; }
  QWidget* parentWidget() const { return parentWidget_; }
  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  const QString& filter() const { return filter_; }
  const QString& fileName() const { return fileName_; }
  void setFileName(const QString& name) { fileName_ = name; }

 private:
  QWidget* parentWidget_;
  const Dialogs& dialogs_;
  Kind kind_;
  QString title_;
  QString filter_;
  QString fileName_;
};

// The window's controls, made with their object names (which tests find
// them by), hints (shown in the status bar) and places.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QRect geometry);
FramedLabel* MakeText(QWidget* parent, const char* name, const QString& hint, QRect geometry, Qt::CursorShape cursor);
FileDialog* MakeDialog(QWidget* parent, const Dialogs& dialogs, const char* name, FileDialog::Kind kind,
                       const QString& title, const QString& filter);
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption);

}  // namespace unpacking
