/*
 * Pointer events from the canvas and commands from buttons and keys go to the PictureEditor, which
 * holds the pixels; a change that is complete ends in Changed(), which redraws, measures the
 * budget again and enables the buttons to match. A pencil stroke only redraws while it lasts, and
 * the budget waits for the release. Edit() has to load a picture before the pointer tools or
 * PutBack() do anything. PutBack() makes an edit of the tiles, lets the session try it and commits
 * it only when the try succeeds. The tiles last opened or put back are kept aside, and closing
 * asks first when the picture differs from them.
 */
#include "ui/editor_window.h"

#include "view/tile_renderer.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/tile_pixels.h"

namespace unpacking {
namespace {

// Colours of the shade buttons until Edit() replaces them with those of the session's view.
constexpr TileColours kColours = ArgbTileColours();
// The editor opens at this zoom: a 16-tile row is 512 pixels wide.
constexpr int kOpeningZoom = 4;
constexpr int kSwatchPixels = 18;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The black frame keeps a pale shade visible on a pale button.
QIcon Swatch(QRgb colour) {
  QPixmap pixmap(kSwatchPixels, kSwatchPixels);
  pixmap.fill(QColor::fromRgba(colour));
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  // A one-pixel pen covers one pixel more than the given width and height, so 17 frames the
  // 18-pixel swatch; with 18 the right and bottom edges would fall outside the pixmap.
  p.drawRect(0, 0, kSwatchPixels - 1, kSwatchPixels - 1);
  return QIcon(pixmap);
}

}  // namespace

// CreateControls() has to come first: RetranslateUi() writes to the controls through pointers that
// are not set before it.
EditorWindow::EditorWindow(Session& session, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs) {
  setObjectName("EditorWindow");
  CreateControls();
  RetranslateUi();
  resize(720, 640);
}

// Needs toolGroup_ to exist already. The group is exclusive, as Qt's button groups are by default,
// so checking one tool unchecks the last. Clicks and keys both go through SetTool(), which keeps
// tool_ and the checked button in step.
QToolButton* EditorWindow::ToolButton(const char* name, Tool tool) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setCheckable(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolGroup_->addButton(button);
  connect(button, &QToolButton::clicked, this, [this, tool] { SetTool(tool); });
  return button;
}

// Makes an action that works by its key even when no button shows it, as with the zoom, grid and
// put back commands. The window context lets the key work wherever the focus is in this window.
QAction* EditorWindow::Command(const char* name, QKeySequence key, void (EditorWindow::*handler)()) {
  auto* action = new QAction(this);
  action->setObjectName(name);
  if (!key.isEmpty()) action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  // Qt listens for an action's shortcut only once the action has been added to a widget.
  addAction(action);
  connect(action, &QAction::triggered, this, handler);
  return action;
}

// The order matters here: the button groups come before the buttons that join them, the actions
// before the buttons that show them, and the first tool and shade are set last.
void EditorWindow::CreateControls() {
  canvas_ = new PictureCanvas(editor_, this);
  canvas_->setObjectName("PictureCanvas");
  canvas_->SetZoom(kOpeningZoom);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(canvas_);
  // The canvas keeps its own size, so a large zoom brings scroll bars instead of being fitted to
  // the viewport.
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Dark);
  connect(canvas_, &PictureCanvas::pressed, this, &EditorWindow::Pressed);
  connect(canvas_, &PictureCanvas::dragged, this, &EditorWindow::Dragged);
  connect(canvas_, &PictureCanvas::released, this, &EditorWindow::Released);
  connect(canvas_, &PictureCanvas::hovered, this, &EditorWindow::Hovered);

  // Tools, then the shades, then the commands; one tool and one shade at a
  // time, each group on its own.
  toolGroup_ = new QButtonGroup(this);
  shadeGroup_ = new QButtonGroup(this);
  auto* toolsRow = new QHBoxLayout;
  // The order has to be that of the Tool enum: SetTool() uses the enum value as an index here, and
  // RetranslateUi() names the buttons by the same index.
  tools_ = {ToolButton("PencilTool", Tool::kPencil), ToolButton("FillTileTool", Tool::kFillTile),
            ToolButton("FillPictureTool", Tool::kFillPicture), ToolButton("PickTool", Tool::kPick),
            ToolButton("SelectTool", Tool::kSelect)};
  for (QToolButton* b : tools_) toolsRow->addWidget(b);
  toolsRow->addSpacing(12);
  shadeLabel_ = new QLabel(this);
  toolsRow->addWidget(shadeLabel_);
  for (int shade = 0; shade < 4; ++shade) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString("Shade%1").arg(shade));
    b->setCheckable(true);
    shadeGroup_->addButton(b);
    b->setIcon(Swatch(kColours[static_cast<std::size_t>(shade)]));
    // The button shows the key to press, which is one more than the shade: shade 0 reads 1 and
    // shade 3 reads 4.
    b->setText(QString::number(shade + 1));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(b, &QToolButton::clicked, this, [this, shade] { SetShade(shade); });
    shades_[static_cast<std::size_t>(shade)] = b;
    toolsRow->addWidget(b);
    // Keys 1 to 4 pick the shades.
    auto* key = new QShortcut(QKeySequence(Qt::Key_1 + shade), this);
    connect(key, &QShortcut::activated, this, [this, shade] { SetShade(shade); });
  }
  toolsRow->addStretch();
  const std::pair<QKeySequence, Tool> toolKeys[] = {{Qt::Key_B, Tool::kPencil}, {Qt::Key_F, Tool::kFillTile},
                                                    {Qt::SHIFT | Qt::Key_F, Tool::kFillPicture},
                                                    {Qt::Key_I, Tool::kPick}, {Qt::Key_S, Tool::kSelect}};
  for (const auto& [key, tool] : toolKeys) {
    auto* shortcut = new QShortcut(key, this);
    // The lambda outlives the loop, so it takes its own copy; the explicit initialiser is there
    // because `tool` is a structured binding, which C++17 does not let a lambda capture by its
    // bare name.
    connect(shortcut, &QShortcut::activated, this, [this, tool = tool] { SetTool(tool); });
  }

  auto* commandsRow = new QHBoxLayout;
  copy_ = Command("CopyAction", QKeySequence::Copy, &EditorWindow::Copy);
  paste_ = Command("PasteAction", QKeySequence::Paste, &EditorWindow::Paste);
  flipH_ = Command("FlipHorizontalAction", Qt::Key_H, &EditorWindow::FlipHorizontal);
  flipV_ = Command("FlipVerticalAction", Qt::Key_V, &EditorWindow::FlipVertical);
  clear_ = Command("ClearAction", Qt::Key_Delete, &EditorWindow::ClearTiles);
  undo_ = Command("UndoAction", QKeySequence(Qt::CTRL | Qt::Key_Z), &EditorWindow::Undo);
  redo_ = Command("RedoAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &EditorWindow::Redo);
  // setShortcuts() replaces the key given to Command(), so that key is listed again beside the
  // second one.
  redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  // The equals key zooms in as well, since many keyboards have plus on it and would need Shift.
  Command("ZoomInAction", Qt::Key_Plus, &EditorWindow::ZoomIn)->setShortcuts({Qt::Key_Plus, Qt::Key_Equal});
  Command("ZoomOutAction", Qt::Key_Minus, &EditorWindow::ZoomOut);
  Command("GridAction", Qt::Key_G, &EditorWindow::ToggleGrid);
  Command("PutBackAction", QKeySequence(Qt::CTRL | Qt::Key_Return), &EditorWindow::PutBackClicked);
  QToolButton** buttons[] = {&copyButton_, &pasteButton_, &flipHButton_, &flipVButton_, &clearButton_, &undoButton_,
                             &redoButton_};
  // Paired with `buttons` by index, so both arrays need the same order and length. A button takes
  // its text, tooltip and enabled state from its action, which is why Changed() and
  // RetranslateUi() touch only the actions.
  QAction* actions[] = {copy_, paste_, flipH_, flipV_, clear_, undo_, redo_};
  for (std::size_t i = 0; i < std::size(actions); ++i) {
    *buttons[i] = new QToolButton(this);
    (*buttons[i])->setDefaultAction(actions[i]);
    commandsRow->addWidget(*buttons[i]);
  }
  commandsRow->addSpacing(12);
  zoomLabel_ = new QLabel(this);
  zoom_ = new QSpinBox(this);
  zoom_->setObjectName("Zoom");
  zoom_->setRange(1, PictureCanvas::kLargestZoom);
  zoom_->setValue(kOpeningZoom);
  zoom_->setSuffix("×");
  zoomLabel_->setBuddy(zoom_);
  // Connected after the value is set, so the canvas is not told of the opening zoom again; it was
  // given the same constant above.
  connect(zoom_, &QSpinBox::valueChanged, canvas_, &PictureCanvas::SetZoom);
  grid_ = new QCheckBox(this);
  grid_->setObjectName("Grid");
  grid_->setChecked(true);
  connect(grid_, &QCheckBox::toggled, canvas_, &PictureCanvas::SetGridShown);
  costs_ = new QCheckBox(this);
  costs_->setObjectName("Costs");
  // Turning the costs on shows those of the last measurement at once, and turning them off hands
  // over an empty list. While the box stays checked, Changed() passes on the new costs.
  connect(costs_, &QCheckBox::toggled, this, [this](bool shown) {
    canvas_->SetCosts(shown ? budget_.tileCosts : std::vector<float>{});
  });
  for (QWidget* w : std::initializer_list<QWidget*>{zoomLabel_, zoom_, grid_, costs_}) commandsRow->addWidget(w);
  commandsRow->addStretch();

  budgetLabel_ = new QLabel(this);
  budgetLabel_->setObjectName("BudgetLabel");
  QFont bold = budgetLabel_->font();
  bold.setBold(true);
  budgetLabel_->setFont(bold);
  useRoom_ = new QCheckBox(this);
  useRoom_->setObjectName("UseRoom");
  // The room alters no pixel but does alter what fits, so the budget has to be measured again.
  connect(useRoom_, &QCheckBox::toggled, this, &EditorWindow::Changed);
  hintLabel_ = new QLabel(this);
  hintLabel_->setObjectName("HintLabel");
  hintLabel_->setWordWrap(true);
  putBackButton_ = new QPushButton(this);
  putBackButton_->setObjectName("PutBackButton");
  connect(putBackButton_, &QPushButton::clicked, this, &EditorWindow::PutBackClicked);
  closeButton_ = new QPushButton(this);
  closeButton_->setObjectName("CloseButton");
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
  auto* bottomRow = new QHBoxLayout;
  bottomRow->addWidget(budgetLabel_);
  bottomRow->addWidget(useRoom_);
  bottomRow->addStretch();
  bottomRow->addWidget(putBackButton_);
  bottomRow->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolsRow);
  layout->addLayout(commandsRow);
  // The stretch gives the spare height to the picture; the rows keep theirs.
  layout->addWidget(scroll_, 1);
  layout->addLayout(bottomRow);
  layout->addWidget(hintLabel_);
  // tools_ and shades_ are filled by now, and both setters index them.
  SetTool(Tool::kPencil);
  SetShade(3);
}

void EditorWindow::RetranslateUi() {
  const QString toolNames[] = {tr("Карандаш (B)"), tr("Заливка тайла (F)"), tr("Заливка картинки (Shift+F)"),
                               tr("Пипетка (I)"), tr("Выбор тайлов (S)")};
  for (std::size_t i = 0; i < tools_.size(); ++i) tools_[i]->setText(toolNames[i]);
  shadeLabel_->setText(tr("Цвет:"));
  for (int shade = 0; shade < 4; ++shade)
    shades_[static_cast<std::size_t>(shade)]->setToolTip(tr("Цвет %1 (клавиша %2)").arg(shade).arg(shade + 1));
  copy_->setText(tr("Копировать"));
  paste_->setText(tr("Вставить"));
  flipH_->setText(tr("Отразить ↔"));
  flipV_->setText(tr("Отразить ↕"));
  clear_->setText(tr("Очистить"));
  undo_->setText(tr("Отменить"));
  redo_->setText(tr("Повторить"));
  copy_->setToolTip(tr("Копировать выбранные тайлы (Ctrl+C)"));
  paste_->setToolTip(tr("Вставить скопированное в начало выбора (Ctrl+V)"));
  flipH_->setToolTip(tr("Отразить выбор слева направо (H)"));
  flipV_->setToolTip(tr("Отразить выбор сверху вниз (V)"));
  clear_->setToolTip(tr("Залить выбор текущим цветом (Delete)"));
  undo_->setToolTip(tr("Отменить (Ctrl+Z)"));
  redo_->setToolTip(tr("Повторить (Ctrl+Shift+Z, Ctrl+Y)"));
  zoomLabel_->setText(tr("Масштаб"));
  grid_->setText(tr("Сетка тайлов (G)"));
  costs_->setText(tr("Цена тайлов"));
  costs_->setToolTip(tr("Тайлы, которые стоят больше байт потока, окрашены сильнее"));
  putBackButton_->setText(tr("Вставить в ром"));
  putBackButton_->setToolTip(tr("Сжать картинку и поставить на место старой (Ctrl+Enter)"));
  closeButton_->setText(tr("Закрыть"));
  // The title and the budget text depend on the picture, so they are built again in the new
  // language; before the first Edit() there is nothing to measure.
  if (editor_.Loaded()) {
    setWindowTitle(Text(EditorTitle(target_.address, target_.mode, target_.TileCount())));
    Changed();
  } else {
    setWindowTitle(tr("Редактор картинки"));
  }
}

void EditorWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

// The question comes up only when there is unsaved work, and a refusal ignores the event, which
// keeps the window open.
void EditorWindow::closeEvent(QCloseEvent* event) {
  if (Unsaved() && !dialogs_.ask(this, windowTitle(), Text(DropEditedPictureQuestion()))) {
    event->ignore();
    return;
  }
  event->accept();
}

// Replaces the picture without asking, so a caller that cares about the old one checks Unsaved()
// beforehand.
void EditorWindow::Edit(const Session::EditTarget& target) {
  target_ = target;
  editor_.Load(target.tiles, session_.arrangement());
  // In the view's palette: the canvas and the shade buttons.
  const TileColours colours = ArgbColours(session_.ViewColours());
  for (int shade = 0; shade < 4; ++shade)
    shades_[static_cast<std::size_t>(shade)]->setIcon(Swatch(colours[static_cast<std::size_t>(shade)]));
  canvas_->SetColours(colours);
  // The opened tiles become what Unsaved() compares with.
  putBack_ = target.tiles;
  // Unchecking a checked box runs Changed() at once through its signal, so target_ and the editor
  // have to hold the new picture by here. A box that was already unchecked sends nothing, hence
  // the call at the end.
  useRoom_->setChecked(false);
  useRoom_->setVisible(target.room > 0);
  useRoom_->setText(Text(UseRoomText(target.room)));
  hintLabel_->clear();
  setWindowTitle(Text(EditorTitle(target.address, target.mode, target.TileCount())));
  Changed();
}

// Compares the tiles themselves, not the number of steps, so undoing back to the opened picture
// leaves nothing unsaved.
bool EditorWindow::Unsaved() const { return editor_.Loaded() && editor_.Tiles() != putBack_; }

// setChecked() does not emit clicked(), so the button's own handler does not call back into this.
void EditorWindow::SetTool(Tool tool) {
  tool_ = tool;
  tools_[static_cast<std::size_t>(tool)]->setChecked(true);
}

// The shade is an index into four buttons, so a value outside is brought to the nearest end: 7
// becomes 3 and -1 becomes 0.
void EditorWindow::SetShade(int shade) {
  shade_ = std::clamp(shade, 0, 3);
  shades_[static_cast<std::size_t>(shade_)]->setChecked(true);
}

// Also runs when the room box is toggled or the language changes. The budget is measured before
// the label, the costs and the buttons read it.
void EditorWindow::Changed() {
  canvas_->Refresh();
  budget_ = MeasureBudget(editor_.Tiles(), target_.mode, target_.slot, target_.room, useRoom_->isChecked());
  budgetLabel_->setText(Text(BudgetText(budget_)));
  QPalette pal = budgetLabel_->palette();
  pal.setColor(QPalette::WindowText, budget_.Fits() ? QColor(0, 110, 0) : QColor(190, 0, 0));
  budgetLabel_->setPalette(pal);
  if (costs_->isChecked()) canvas_->SetCosts(budget_.tileCosts);
  undo_->setEnabled(editor_.CanUndo());
  redo_->setEnabled(editor_.CanRedo());
  paste_->setEnabled(editor_.HasClipboard());
  // This guards only the button: Ctrl+Enter still reaches PutBack(), where the session's try
  // decides.
  putBackButton_->setEnabled(budget_.Fits());
}

// --- The pointer -------------------------------------------------------------

void EditorWindow::Pressed(QPoint pixel, Qt::MouseButton button) {
  if (button != Qt::LeftButton || !editor_.Loaded()) return;
  switch (tool_) {
    case Tool::kPencil:
      // The stroke stays open until Released(), and Dragged() knows by it that the pencil is down.
      editor_.BeginStroke();
      editor_.Paint(pixel.x(), pixel.y(), shade_);
      last_ = pixel;
      canvas_->Refresh();
      break;
    case Tool::kFillTile:
    case Tool::kFillPicture:
      if (editor_.Fill(pixel.x(), pixel.y(), shade_, tool_ == Tool::kFillTile ? FillScope::kTile : FillScope::kPicture))
        Changed();
      break;
    case Tool::kPick:
      // Without a shade at that pixel the current one stays.
      if (const std::optional<int> shade = editor_.Pick(pixel.x(), pixel.y())) SetShade(*shade);
      break;
    case Tool::kSelect:
      selecting_ = true;
      // The selection counts in tiles of 8 by 8 pixels: pixel (19, 9) lies in tile (2, 1). It
      // starts as that single tile.
      anchor_ = {pixel.x() / 8, pixel.y() / 8};
      editor_.Select({anchor_.x(), anchor_.y(), 1, 1});
      canvas_->update();
      break;
  }
}

void EditorWindow::Dragged(QPoint pixel) {
  if (editor_.InStroke()) {
    // Mouse moves can arrive several pixels apart, so the last pixel is joined to this one by a
    // line; single dots would leave gaps.
    editor_.Line(last_.x(), last_.y(), pixel.x(), pixel.y(), shade_);
    last_ = pixel;
    canvas_->Refresh();
  } else if (selecting_) {
    const QPoint tile{pixel.x() / 8, pixel.y() / 8};
    const int left = std::min(anchor_.x(), tile.x()), top = std::min(anchor_.y(), tile.y());
    // The drag may go any way from the anchor, so the corner is the smaller of both coordinates,
    // and the added 1 counts both end tiles. From anchor (5, 2) to tile (3, 4) the selection
    // starts at (3, 2) and is 3 by 3.
    editor_.Select({left, top, std::abs(tile.x() - anchor_.x()) + 1, std::abs(tile.y() - anchor_.y()) + 1});
    canvas_->update();
  }
}

void EditorWindow::Released(QPoint) {
  selecting_ = false;
  // Only a stroke has changed pixels, so a finished selection needs no new budget.
  if (editor_.InStroke()) {
    editor_.EndStroke();
    Changed();
  }
}

void EditorWindow::Hovered(QPoint pixel) {
  const int tile = editor_.TileAt(pixel.x(), pixel.y());
  // There may be no tile under the pointer, or no cost measured for it; the hint then keeps its
  // last text.
  if (tile < 0 || static_cast<std::size_t>(tile) >= budget_.tileCosts.size()) return;
  hintLabel_->setText(Text(TileCostText(tile, budget_.tileCosts[static_cast<std::size_t>(tile)])));
}

void EditorWindow::Paste() {
  const TileRect at = editor_.Selection();
  // The selection's top left tile is where the pasted tiles go; without a selection they go to the
  // picture's first tile.
  if (editor_.Paste(at.empty() ? 0 : at.col, at.empty() ? 0 : at.row)) Changed();
}

// --- Putting back --------------------------------------------------------------

bool EditorWindow::PutBack() {
  if (!editor_.Loaded()) return false;
  // The namespace is spelled out because plain Edit would find the member function of that name.
  unpacking::Edit edit;
  edit.mode = target_.mode;
  edit.address = target_.address;
  edit.oldTiles = target_.TileCount();
  edit.tiles = editor_.Tiles();
  // The same condition Changed() measures with, so the session judges the edit by the room the
  // budget label showed.
  edit.room = useRoom_->isChecked() ? target_.room : 0;
  Session::EditTry tried = session_.TryEdit(std::move(edit));
  // A refusal leaves the editor and putBack_ as they were, so the work still counts as unsaved.
  if (!tried.ok()) {
    dialogs_.showError(this, windowTitle(), Text(session_.EditMessage(tried)));
    return false;
  }
  session_.CommitEdit(std::move(tried));
  // Moves the mark for Unsaved() to what was just committed; undoing from here makes the picture
  // unsaved again.
  putBack_ = editor_.Tiles();
  hintLabel_->setText(Text(PutBackDone(target_.address, static_cast<std::int32_t>(session_.Edits().size()))));
  // Emitted last, so a listener finds the edit committed and Unsaved() false.
  emit putBack();
  return true;
}

}  // namespace unpacking
