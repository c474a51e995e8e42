// The picture editor's window: the picture at hand (the marked tiles or a
// gallery candidate) in a PictureCanvas, the tools, the shade picker, undo
// and redo, and the budget after every change. "Вставить в ром" puts the
// picture back as an edit of the session (core/session.h: Edits), which
// the main window then shows; the ROM is saved from the edits window.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "core/budget.h"
#include "core/picture_editor.h"
#include "core/session.h"
#include "ui/controls.h"
#include "ui/picture_canvas.h"

namespace unpacking {

class EditorWindow : public QWidget {
  Q_OBJECT
 public:
  enum class Tool { kPencil, kFillTile, kFillPicture, kPick, kSelect };

  EditorWindow(Session& session, Dialogs& dialogs, QWidget* parent);

  // Opens the picture of `target` (its whole history starts afresh).
  void Edit(const Session::EditTarget& target);
  // Whether the picture differs from the one last opened or put back.
  bool Unsaved() const;

  PictureEditor& Editor() { return editor_; }
  PictureCanvas& Canvas() { return *canvas_; }
  const Budget& CurrentBudget() const { return budget_; }
  const Session::EditTarget& Target() const { return target_; }
  Tool CurrentTool() const { return tool_; }
  int Shade() const { return shade_; }
  void SetTool(Tool tool);
  void SetShade(int shade);
  // The picture back into the session's edited ROM; false when the session
  // refused it (the reason shown).
  bool PutBack();

 signals:
  // A picture was put back: the session's ROM changed.
  void putBack();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void RetranslateUi();
  // After every change of the picture: the canvas, the budget, the buttons.
  void Changed();
  void Pressed(QPoint pixel, Qt::MouseButton button);
  void Dragged(QPoint pixel);
  void Released(QPoint pixel);
  void Hovered(QPoint pixel);
  QToolButton* ToolButton(const char* name, Tool tool);
  QAction* Command(const char* name, QKeySequence key, void (EditorWindow::*handler)());
  void Copy() { editor_.Copy(); }
  void Paste();
  void FlipHorizontal() { if (editor_.FlipHorizontal()) Changed(); }
  void FlipVertical() { if (editor_.FlipVertical()) Changed(); }
  void ClearTiles() { if (editor_.Clear(shade_)) Changed(); }
  void Undo() { if (editor_.Undo()) Changed(); }
  void Redo() { if (editor_.Redo()) Changed(); }
  void ZoomIn() { zoom_->setValue(zoom_->value() + 1); }
  void ZoomOut() { zoom_->setValue(zoom_->value() - 1); }
  void ToggleGrid() { grid_->toggle(); }
  void PutBackClicked() { PutBack(); }

  Session& session_;
  Dialogs& dialogs_;
  PictureEditor editor_;
  Session::EditTarget target_;
  ByteVector putBack_;  // the picture as last opened or put back
  Budget budget_;
  Tool tool_ = Tool::kPencil;
  int shade_ = 3;
  QPoint last_;          // the pencil's last pixel
  QPoint anchor_;        // the selection's first tile
  bool selecting_ = false;

  PictureCanvas* canvas_;
  QScrollArea* scroll_;
  QButtonGroup* toolGroup_;
  QButtonGroup* shadeGroup_;
  std::array<QToolButton*, 5> tools_{};
  std::array<QToolButton*, 4> shades_{};
  QLabel* shadeLabel_;
  QSpinBox* zoom_;
  QLabel* zoomLabel_;
  QCheckBox* grid_;
  QCheckBox* costs_;
  QCheckBox* useRoom_;
  QLabel* budgetLabel_;
  QLabel* hintLabel_;
  QPushButton* putBackButton_;
  QPushButton* closeButton_;
  QAction *copy_, *paste_, *flipH_, *flipV_, *clear_, *undo_, *redo_;
  QToolButton *copyButton_, *pasteButton_, *flipHButton_, *flipVButton_, *clearButton_, *undoButton_, *redoButton_;
};

}  // namespace unpacking
