// The few widget kinds the window needs beyond plain Qt ones: static texts
// that report their mouse events, and file dialogs with a file name that
// outlives the dialog.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace unpacking {

// A framed text that reports presses, moves and releases of any button.
class StaticText : public QLabel {
  Q_OBJECT
 public:
  explicit StaticText(QWidget* parent);

 signals:
  void MouseDown(Qt::MouseButton button, QPoint pos);
  void MouseMove(QPoint pos);
  void MouseUp(Qt::MouseButton button, QPoint pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// A file dialog as the window uses it: a title, a filter, and the file name
// chosen last, which stays after the dialog closes.
class FileDialog : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Open, Save };
  FileDialog(QWidget* parent, Kind kind, QString title, QString filter);

  // Shows the dialog; true when the user confirmed a name, which is then
  // FileName.
  bool Execute();

  Kind kind() const { return kind_; }
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  const QString& Filter() const { return filter_; }
  QString FileName;

  // How dialogs are shown: tests put a function here that answers instead
  // of a user. It gets the dialog and returns the chosen name, or nothing
  // when cancelled.
  using Executor = std::function<std::optional<QString>(FileDialog&)>;
  static Executor& executor();

 private:
  QWidget* parentWidget_;
  Kind kind_;
  QString title_;
  QString filter_;
};

// The window's controls, made with their object names (which tests find
// them by), hints (shown in the status bar) and places.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QRect geometry);
StaticText* MakeText(QWidget* parent, const char* name, const QString& hint, QRect geometry, Qt::CursorShape cursor);
FileDialog* MakeDialog(QWidget* parent, const char* name, FileDialog::Kind kind, const QString& title,
                       const QString& filter);
QAction* MakeAction(QMenu* menu, const char* name, const QString& caption);

}  // namespace unpacking
