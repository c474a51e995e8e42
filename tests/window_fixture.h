// A shown main window on the offscreen platform, with its dialogs and message
// boxes answered by the test instead of a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <optional>
#include <vector>

#include "tests/test_support.h"
#include "ui/main_window.h"

namespace unpacking {

class WindowTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::unique_ptr<MainWindow> window;
  // What the dialogs answer next: a name, or nothing for Cancel.
  std::optional<QString> openAnswer, saveAnswer, textAnswer;
  bool questionAnswer = true;
  int openDialogs = 0, saveDialogs = 0;
  std::vector<QString> errors, questions;
  QString lastErrorTitle;

  void SetUp() override {
    window = std::make_unique<MainWindow>();
    Dialogs& dialogs = window->dialogs();
    dialogs.chooseFile = [this](FileDialog& d) -> std::optional<QString> {
      if (d.kind() == FileDialog::Kind::Open) {
        ++openDialogs;
        return openAnswer;
      }
      ++saveDialogs;
      return saveAnswer;
    };
    dialogs.showError = [this](QWidget*, const QString& title, const QString& text) {
      lastErrorTitle = title;
      errors.push_back(text);
    };
    dialogs.ask = [this](QWidget*, const QString&, const QString& text) {
      questions.push_back(text);
      return questionAnswer;
    };
    dialogs.askText = [this](QWidget*, const QString&, const QString&, const QString&) { return textAnswer; };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Control<QPushButton>("Button1")->setFocus();
  }

  void TearDown() override { window.reset(); }

  Session& session() { return window->session(); }
  // A control of the window by its object name.
  template <class T>
  T* Control(const char* name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // A ROM file of `size` bytes of a repeating pattern.
  QString MakeRom(int size, const char* name = "rom.gbc") {
    testing::Bytes rom(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) rom[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 256);
    testing::WriteFile(dir.File(name), rom);
    return QString::fromStdString(dir.File(name));
  }

  // Opens a ROM through the "O" button.
  void Open(const QString& path) {
    openAnswer = path;
    QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
  }

  QPoint Global(QWidget* w, QPoint local) const { return w->mapToGlobal(local); }

  // Moves the pointer to `global` and reports the move to `w`, which holds
  // the mouse while a button is down on it.
  void MoveOn(QWidget* w, QPoint global, Qt::MouseButtons buttons = Qt::LeftButton) {
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }

  // Press on `w` at its centre with the pointer there; returns that point.
  QPoint PressOn(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint local = w->rect().center();
    const QPoint global = Global(w, local);
    QCursor::setPos(global);
    QTest::mousePress(w, button, {}, local);
    return global;
  }
};

}  // namespace unpacking
