/*
 * Turns the window's buttons, keys, menus, wheel and file drops into calls on one Session, which
 * holds the address, mode, mark and edits, and draws what that session decodes. Most commands
 * change the session and then call LoadAndDecode, which runs a pass and repaints; scrolling or a
 * new look calls RenderTiles alone, on output already decoded. Opening a ROM loads its bookmarks,
 * lays out the controls, decodes and starts a background scan, whose candidates feed the gallery,
 * the F3 keys and the editor. The gallery, editor, edits and bookmarks windows are made on first
 * use, so their pointers may be null until then.
 */
#include "ui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QWheelEvent>

#include "core/insert_flow.h"
#include "core/candidates.h"
#include "core/file_names.h"
#include "core/label.h"
#include "core/messages.h"
#include "files/files.h"
#include "files/output_batch.h"
#include "view/raw_path.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

// The window's geometry, as it has always been: a fixed client area that
// only the resize grip changes, in steps of one tile cell.
constexpr int kClientWidth = 300;
// The bottom row of controls ends at 270 + 21 = 291 and the status bar starts at 316 - 21 = 295,
// which leaves four free pixels between them.
constexpr int kClientHeight = 316;
constexpr QPoint kInitialPosition{192, 111};
constexpr int kStatusBarHeight = 21;

// Works from the widget's present geometry, so calls add up: two calls with dx = 8 move it by 16.
// Callers pass the growth since the last layout, not the total.
void Offset(QWidget* w, int dx, int dy, int dw, int dh) {
  w->setGeometry(w->x() + dx, w->y() + dy, w->width() + dw, w->height() + dh);
}

QString ModeCaption(Mode mode) { return QString::number(ModeNumber(mode)); }
// Decodes the string as UTF-8. File paths go through PathBytes and PathFromBytes instead.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Shows one of the window's own windows in front, with the keys.
void BringUp(QWidget* window) {
  // show() alone does nothing visible for a window that is already open behind another, hence the
  // raise and the request for keyboard focus.
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("UnPacking");
  setWindowTitle("Tarvassa LZ77 UnPacking (24.06.08)");
  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);
  // Pins the minimum and the maximum size together, so dragging the frame cannot resize the
  // window; the grip changes the size by calling setFixedSize again.
  setFixedSize(kClientWidth, kClientHeight);
  move(kInitialPosition);
  setAcceptDrops(true);
  // The connections below take the addresses of these controls, so the controls have to exist
  // first.
  CreateControls();
  ConnectControls();
}

// The child objects are deleted later, by the QWidget base, so scan_ is still alive here. The
// filter sits on the whole application and comes off before this window's members go.
MainWindow::~MainWindow() {
  scan_->Stop();
  qApp->removeEventFilter(this);
}

void MainWindow::CreateControls() {
  // Created in this order: a later control lies above an earlier one.
  tileView_ = new TileView(this);
  tileView_->setObjectName("Image1");
  tileView_->setGeometry(10, 10, 256, 256);
  stepDown256_ = MakeButton(this, "Button4", "--", {}, {170, 270, 21, 21});
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName("ScrollBar1");
  scrollBar_->setGeometry(270, 10, 20, 221);
  // One unit is one row of tiles, as Scrolled reads it. The page step is 1 as well, so a click in
  // the trough also moves by a single row.
  scrollBar_->setRange(0, kScrollRows);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  scrollBar_->setFocusPolicy(Qt::StrongFocus);
  addressLabel_ = MakeText(this, "StaticText1", {}, {40, 270, 121, 21}, Qt::SplitVCursor);
  addressLabel_->setText("h000000");
  openButton_ = MakeButton(this, "Button5", "O", {}, {10, 270, 21, 21});
  modeButton_ = MakeButton(this, "Button7", ModeCaption(session_.mode()), {}, {270, 240, 21, 21});
  stepDown1_ = MakeButton(this, "Button2", "-", {}, {220, 270, 21, 21});
  stepUp256_ = MakeButton(this, "Button3", "++", {}, {190, 270, 21, 21});
  stepUp1_ = MakeButton(this, "Button1", "+", {}, {240, 270, 21, 21});
  resizeGrip_ = MakeText(this, "StaticText2", {}, {270, 270, 21, 21}, Qt::SizeFDiagCursor);
  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);

  // The dialogs get their titles in RetranslateUi, so that a language change reaches them too;
  // only the file filters are fixed here.
  openDialog_ = MakeDialog(this, dialogs_, "OpenDialog1", FileDialog::Kind::Open, {}, "Tarvassa Rom (*.gbc)");
  saveDialog_ = MakeDialog(this, dialogs_, "SaveDialog1", FileDialog::Kind::Save, {}, "Tarvassa Tiles (*.gbc)");
  pictureSaveDialog_ = MakeDialog(this, dialogs_, "PictureSaveDialog", FileDialog::Kind::Save, {}, "PNG (*.png)");
  pictureOpenDialog_ = MakeDialog(this, dialogs_, "PictureOpenDialog", FileDialog::Kind::Open, {}, "PNG (*.png)");
  newRomDialog_ = MakeDialog(this, dialogs_, "NewRomDialog", FileDialog::Kind::Save, {}, "Tarvassa Rom (*.gbc)");
  patchDialog_ = MakeDialog(this, dialogs_, "PatchSaveDialog", FileDialog::Kind::Save, {}, "BPS (*.bps);;IPS (*.ips)");

  tileMenu_ = new QMenu(this);
  tileMenu_->setObjectName("PopupMenu1");
  markAction_ = MakeAction(tileMenu_, "N1", {});
  saveAction_ = MakeAction(tileMenu_, "N2", {});
  // Nothing is marked at the start. The state is worked out again each time the menu is about to
  // open.
  saveAction_->setEnabled(false);
  tileMenu_->addSeparator();
  galleryAction_ = MakeAction(tileMenu_, "GalleryAction", {});
  savePictureAction_ = MakeAction(tileMenu_, "SavePictureAction", {});
  insertPictureAction_ = MakeAction(tileMenu_, "InsertPictureAction", {});
  editAction_ = MakeAction(tileMenu_, "EditPictureAction", {});
  editsAction_ = MakeAction(tileMenu_, "EditsAction", {});
  goToAction_ = MakeAction(tileMenu_, "GoToAddressAction", {});
  // How the view and pictures show tiles: arrangement, palette, raw tiles.
  display_ = new DisplayMenu(tileMenu_, session_, dialogs_, [] { return ApplicationTitle(); });
  tileMenu_->addSeparator();
  addBookmarkAction_ = MakeAction(tileMenu_, "AddBookmarkAction", {});
  bookmarksAction_ = MakeAction(tileMenu_, "BookmarksAction", {});
  // A popup menu's shortcuts do not fire while it is closed, so the three actions with keys are
  // added to the window as well; without addAction, Ctrl+D, Ctrl+B and Ctrl+G would do nothing.
  addBookmarkAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  addBookmarkAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(addBookmarkAction_);
  bookmarksAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  bookmarksAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(bookmarksAction_);
  goToAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  goToAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(goToAction_);
  tileMenu_->addSeparator();
  // The language, also offered on its own by a right-click before a ROM is open.
  languageMenu_ = new LanguageMenu(tileMenu_);
  tileMenu_->addMenu(languageMenu_);
  connect(languageMenu_, &LanguageMenu::languageChosen, this, &MainWindow::languageChosen);

  scan_ = new ScanController(this);

  // Reaches every button, dialog and action that carries a text, and display_, so it can only run
  // once all of them have been created.
  RetranslateUi();

  // Each call puts its second widget right after its first, so the calls must follow the chain: +,
  // -, ++, --, scroll bar, open, mode.
  setTabOrder(stepUp1_, stepDown1_);
  setTabOrder(stepDown1_, stepUp256_);
  setTabOrder(stepUp256_, stepDown256_);
  setTabOrder(stepDown256_, scrollBar_);
  setTabOrder(scrollBar_, openButton_);
  setTabOrder(openButton_, modeButton_);
  stepUp1_->setFocus();
}

void MainWindow::ConnectControls() {
  connect(stepUp1_, &QPushButton::clicked, this, [this] { Step(&Session::StepUp1); });
  connect(stepDown1_, &QPushButton::clicked, this, [this] { Step(&Session::StepDown1); });
  connect(stepUp256_, &QPushButton::clicked, this, [this] { Step(&Session::StepUp256); });
  connect(stepDown256_, &QPushButton::clicked, this, [this] { Step(&Session::StepDown256); });
  connect(openButton_, &QPushButton::clicked, this, &MainWindow::OpenClicked);
  connect(modeButton_, &QPushButton::clicked, this, &MainWindow::NextMode);
  // actionTriggered comes from the user's actions and not from setValue. It fires before value()
  // is updated, so the new position has to be read from sliderPosition().
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int) { Scrolled(scrollBar_->sliderPosition()); });
  addressGestures_ = new AddressGestures(this, addressLabel_, session_);
  connect(addressGestures_, &AddressGestures::moved, this, &MainWindow::ShowAddress);
  connect(addressGestures_, &AddressGestures::settled, this, &MainWindow::LoadAndDecode);
  grip_ = new ResizeGrip(this, resizeGrip_, session_, [this](int growWidth, int growHeight) {
    // The grip passes the whole growth since its drag began. The tile view keeps its old size
    // until the drag is released, so its size plus that growth is the size being asked about.
    return GridFitsScrollRange((tileView_->width() + growWidth) / TileView::kCellPixels,
                               (tileView_->height() + growHeight) / TileView::kCellPixels);
  });
  connect(grip_, &ResizeGrip::released, this, &MainWindow::ApplyLayout);
  connect(tileView_, &TileView::tileMenuRequested, this, &MainWindow::TileMenuRequested);
  connect(tileView_, &TileView::tileClicked, this, &MainWindow::ClearMark);
  connect(tileMenu_, &QMenu::aboutToShow, this, [this] { saveAction_->setEnabled(session_.MarkTile() >= 0); });
  // Moving over the menu's entries leaves their tips in the status bar; closing the menu takes the
  // last one away.
  connect(tileMenu_, &QMenu::aboutToHide, statusBar_, &QStatusBar::clearMessage);
  connect(markAction_, &QAction::triggered, this, &MainWindow::MarkToTile);
  connect(saveAction_, &QAction::triggered, this, &MainWindow::SaveMarked);
  connect(galleryAction_, &QAction::triggered, this, &MainWindow::ShowGallery);
  connect(savePictureAction_, &QAction::triggered, this, &MainWindow::SavePicture);
  connect(insertPictureAction_, &QAction::triggered, this, &MainWindow::InsertPicture);
  connect(editAction_, &QAction::triggered, this, &MainWindow::EditPicture);
  connect(editsAction_, &QAction::triggered, this, &MainWindow::ShowEdits);
  connect(goToAction_, &QAction::triggered, this, &MainWindow::GoToAddress);
  connect(display_, &DisplayMenu::changed, this, &MainWindow::LookChanged);
  // Kept apart from `changed`, which only redraws: this signal is for settings that alter the
  // decoded output itself, and there is nothing to decode before a ROM is open.
  connect(display_, &DisplayMenu::passNeeded, this, [this] {
    if (RomOpen()) LoadAndDecode();
  });
  connect(addBookmarkAction_, &QAction::triggered, this, &MainWindow::AddBookmark);
  connect(bookmarksAction_, &QAction::triggered, this, &MainWindow::ShowBookmarks);
  connect(tileView_, &TileView::tileDoubleClicked, this, &MainWindow::TileDoubleClicked);
  // The scan may run with no gallery made yet. What is dropped here is not lost, because Gallery()
  // gives a new gallery the scan's state at that moment.
  connect(scan_, &ScanController::progressed, this, [this](double done) {
    if (gallery_) gallery_->SetProgress(done);
  });
  connect(scan_, &ScanController::finished, this, [this] {
    statusBar_->showMessage(Text(ScanFoundText(scan_->Candidates())));
    if (gallery_) gallery_->SetCandidates(scan_->Rom(), scan_->Candidates());
  });
  connect(scan_, &ScanController::failed, this, [this](ScanStop why) {
    if (gallery_) gallery_->SetStopped(why);
  });

  // A wheel notch anywhere in the window drives the address.
  qApp->installEventFilter(this);
  const std::pair<QKeySequence, void (MainWindow::*)()> keys[] = {
      {QKeySequence(Qt::Key_F2), &MainWindow::ShowGallery},
      {QKeySequence(Qt::Key_F3), &MainWindow::NextCandidate},
      {QKeySequence(Qt::SHIFT | Qt::Key_F3), &MainWindow::PreviousCandidate},
  };
  for (const auto& [key, handler] : keys) connect(new QShortcut(key, this), &QShortcut::activated, this, handler);
  // The address keys the page has: the arrows and Page Up/Down step as the
  // buttons do, Escape clears the mark.
  const std::pair<QKeySequence, void (Session::*)()> steps[] = {
      {QKeySequence(Qt::Key_Down), &Session::StepUp1},
      {QKeySequence(Qt::Key_Up), &Session::StepDown1},
      {QKeySequence(Qt::Key_PageDown), &Session::StepUp256},
      {QKeySequence(Qt::Key_PageUp), &Session::StepDown256},
  };
  // The lambdas below copy `step` by name because C++17 does not let a lambda capture a structured
  // binding directly. The copy also outlives the local array.
  for (const auto& [key, step] : steps)
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this, step = step] { Step(step); });
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &MainWindow::ClearMark);
  // Shift and the arrows mark, as in the page: a tile, or a row of the view.
  const std::pair<QKeySequence, std::pair<int, int>> marks[] = {  // {tiles, rows}
      {QKeySequence(Qt::SHIFT | Qt::Key_Right), {1, 0}},
      {QKeySequence(Qt::SHIFT | Qt::Key_Left), {-1, 0}},
      {QKeySequence(Qt::SHIFT | Qt::Key_Down), {0, 1}},
      {QKeySequence(Qt::SHIFT | Qt::Key_Up), {0, -1}},
  };
  for (const auto& [key, by] : marks)
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this, by = by] {
      if (!RomOpen()) return;
      // Turns rows into tiles: in a view of 16 columns Shift+Down gives 0 + 1 * 16 = 16 tiles on,
      // Shift+Left gives -1 + 0 * 16 = -1.
      session_.MarkBy(by.first + by.second * session_.ViewColumns(tileView_->Cols()));
      LoadAndDecode();
    });
  // Alt and the arrows step what the view shows to the next plausible
  // start (Left, Right) or its mark's end to the next tile end (with Shift).
  const std::pair<QKeySequence, CandidateEdit> extents[] = {
      {QKeySequence(Qt::ALT | Qt::Key_Left), CandidateEdit::kStartBack},
      {QKeySequence(Qt::ALT | Qt::Key_Right), CandidateEdit::kStartOn},
      {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left), CandidateEdit::kEndBack},
      {QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right), CandidateEdit::kEndOn},
  };
  for (const auto& [key, edit] : extents)
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this, edit = edit] {
      if (!RomOpen()) return;
      // An empty string means the step was made. Otherwise the text says why it was not, and no
      // pass is run.
      if (const std::string refusal = session_.StepExtent(edit); !refusal.empty()) {
        statusBar_->showMessage(Text(refusal));
        return;
      }
      LoadAndDecode();
    });
}

// Every text of the window in the current language: at start and whenever
// the language changes.
void MainWindow::RetranslateUi() {
  // The 100 in these tips is hexadecimal, 0x100 = 256, which is why the button calls StepDown256.
  stepDown256_->setStatusTip(tr("Текущий адрес -=100"));
  addressLabel_->setStatusTip(tr("Текущий адрес"));
  openButton_->setStatusTip(tr("Открыть ром/сжатый дамп"));
  modeButton_->setStatusTip(tr("Режим (вид алгоритма)"));
  stepDown1_->setStatusTip(tr("Текущий адрес -=1"));
  stepUp256_->setStatusTip(tr("Текущий адрес +=100"));
  stepUp1_->setStatusTip(tr("Текущий адрес +=1"));
  resizeGrip_->setStatusTip(tr("Изменение размеров окна"));
  openDialog_->setTitle(tr("Открыть Rom Tarvassa"));
  saveDialog_->setTitle(tr("Сохранить в файл"));
  pictureSaveDialog_->setTitle(tr("Сохранить картинку"));
  pictureOpenDialog_->setTitle(tr("Открыть картинку"));
  newRomDialog_->setTitle(tr("Сохранить новый ром"));
  markAction_->setText(tr("Выделить всё до этого тайла"));
  markAction_->setStatusTip(tr("Выделить всё до этого файла"));
  saveAction_->setText(tr("Сохранить в файл"));
  saveAction_->setStatusTip(tr("Сохранить в файл"));
  galleryAction_->setText(tr("Найденная графика"));
  savePictureAction_->setText(tr("Сохранить картинку…"));
  insertPictureAction_->setText(tr("Вставить картинку…"));
  editAction_->setText(tr("Редактировать…"));
  editsAction_->setText(tr("Правки…"));
  goToAction_->setText(tr("Перейти к адресу…"));
  display_->RetranslateUi();
  addBookmarkAction_->setText(tr("Добавить закладку…"));
  bookmarksAction_->setText(tr("Закладки…"));
  patchDialog_->setTitle(tr("Сохранить патч против чистого рома"));
}

void MainWindow::changeEvent(QEvent* event) {
  // Qt sends this event when a translator is installed or removed. The base class still gets every
  // event, since it handles other changes as well.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

QString MainWindow::ApplicationTitle() {
  // Keeps what stands before the first dot and evens out its case: "unPacking.v2.exe" gives
  // "unPacking" and then "Unpacking". A name that starts with a dot gives an empty title, which is
  // returned before any letter is touched.
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  name = name.section('.', 0, 0);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

void MainWindow::ShowError(const QString& text) { dialogs_.showError(this, ApplicationTitle(), text); }

bool MainWindow::event(QEvent* event) {
  // Tips travel from the widget under the pointer up through its parents. This window is a plain
  // QWidget with its own status bar, so it has to catch them itself; an empty tip clears the
  // message.
  if (event->type() == QEvent::StatusTip) {
    statusBar_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // No layout manager places the status bar, so it is put back at the bottom edge on every resize:
  // at 295 for a height of 316. The event then goes on to the base class.
  if (event->type() == QEvent::Resize)
    statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  return QWidget::event(event);
}

// Sees the events of the whole application, so the cheap test of the type comes first. Widgets of
// another top-level window keep their own wheel handling; in this window Wheel returns true, which
// stops the event before the widget, the scroll bar included, can act on it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  return addressGestures_->Wheel(static_cast<QWheelEvent*>(event));
}

// ---------------------------------------------------------------------------
// The background scan, the gallery and the keys that step through what it
// found

void MainWindow::StartScan() {
  // The scan gets its own shared copy of the bytes, so it does not depend on the session's buffer
  // while it runs in the background and the user edits or opens another ROM.
  const Rom& rom = session_.rom();
  scan_->Start(std::make_shared<const std::vector<std::uint8_t>>(rom.bytes(), rom.bytes() + rom.size));
  // Empties the gallery, so that cells from the previous scan cannot be chosen against the new
  // ROM.
  if (gallery_) gallery_->Clear();
}

GalleryWindow* MainWindow::Gallery() {
  if (!gallery_) {
    gallery_ = new GalleryWindow(this);
    connect(gallery_, &GalleryWindow::candidateChosen, this, &MainWindow::GoToCandidate);
    connect(gallery_, &GalleryWindow::bookmarkRequested, this, &MainWindow::BookmarkCandidate);
    // Puts the user's corrections back into the scan's list, so the F3 keys and NextStreamAfter
    // work with the corrected starts and ends.
    connect(gallery_, &GalleryWindow::candidatesEdited, this,
            [this](const std::vector<ScanCandidate>& candidates) { scan_->ReplaceCandidates(candidates); });
    // LookChanged skips a gallery that does not exist yet, so a new one has to be given the
    // present look here.
    gallery_->SetLook(session_.arrangement(), ArgbColours(session_.ViewColours()));
    connect(gallery_, &GalleryWindow::stopRequested, this, [this] {
      scan_->Stop();
      gallery_->SetStopped(ScanStop::kByUser);
    });
    connect(gallery_, &GalleryWindow::scanRequested, this, [this] {
      if (RomOpen()) StartScan();
    });
    // The scan may have moved on or ended before the gallery was made, and its signals are not
    // repeated. If no scan was ever started, none of the branches applies and the gallery stays as
    // built.
    if (scan_->Finished())
      gallery_->SetCandidates(scan_->Rom(), scan_->Candidates());
    else if (scan_->Running())
      gallery_->Clear();
    else if (scan_->Failed())
      gallery_->SetStopped(scan_->Failure());
  }
  return gallery_;
}

void MainWindow::ShowGallery() {
  GalleryWindow* gallery = Gallery();
  BringUp(gallery);
}

void MainWindow::GoToCandidate(const ScanCandidate& candidate) {
  if (!RomOpen()) return;
  session_.GoTo(candidate);
  // The gallery lists candidates of every mode, so going to one can change the mode, and the
  // button has to show it.
  modeButton_->setText(ModeCaption(session_.mode()));
  LoadAndDecode();
}

// Sets the address to the nearest candidate of the mode that the scanner
// stands by, and runs a pass, as a step button does.
void MainWindow::JumpToCandidate(bool forward) {
  // Until the scan ends the keys do nothing, without a message.
  if (!RomOpen() || !scan_->Finished()) return;
  const std::optional<std::int32_t> target = session_.NearestConfident(scan_->Candidates(), forward);
  // No candidate lies further in that direction: the address stays where it is and the status bar
  // says so.
  if (!target) {
    statusBar_->showMessage(Text(NoFurtherCandidate(forward, session_.mode())));
    return;
  }
  session_.SetAddress(*target);
  LoadAndDecode();
}

// ---------------------------------------------------------------------------
// Decode pass and drawing

void MainWindow::LoadAndDecode() {
  // Counted before the pass runs, so passes that fail are included.
  ++passCount_;
  // On failure the user gets the message and nothing is redrawn, so the label and the tiles still
  // show the last pass that worked.
  if (Status status = session_.Pass(); !status.ok()) {
    ShowError(Text(Message(status)));
    return;
  }
  RenderTiles();
}

// Draws the output of the last pass without decoding, which makes it cheap enough for each scroll
// step. The grid depends on the view's columns, rows and scroll offset, so these must be up to
// date before the call.
void MainWindow::RenderTiles() {
  addressLabel_->setText(Text(session_.Label()));
  tileView_->Show(session_.Output(), kOutAreaSize,
                  session_.ViewGrid(tileView_->Cols(), tileView_->Rows(), tileView_->ScrollOffset()),
                  ArgbColours(session_.ViewColours()));
}

// While a gesture moves it: the address alone.
void MainWindow::ShowAddress() { addressLabel_->setText(Text(AddressText(session_.address()))); }

// ---------------------------------------------------------------------------
// Open command, layout, drops

void MainWindow::OpenClicked() {
  if (!openDialog_->Choose()) return;
  OpenRom(openDialog_->fileName());
}

void MainWindow::OpenRom(const QString& path) {
  // Asked before anything changes, so that a No leaves the open ROM, its edits and the editor as
  // they were.
  if (!MayDropUnsaved()) return;
  if (editor_) editor_->hide();
  // A ROM can also arrive by a drop or straight from InsertPicture; this keeps the open dialog on
  // the file in use.
  openDialog_->setFileName(path);
  // Must come before the next steps: the name of the bookmarks file, the pass and the bytes given
  // to the scan are all taken from the session.
  session_.Open(PathBytes(path), RomFileReader(PathBytes(path)));
  LoadBookmarks();
  // Zero growth moves nothing, but it still fits the grid to the view's size.
  ApplyLayout(0, 0);
  LoadAndDecode();
  StartScan();
}

// With dW = 32 and dH = 0 the view gets 32 pixels wider, the scroll bar and the buttons at the
// right move 32 to the right, and the address label widens with its left edge fixed. The grip is
// not in the list because ResizeGrip has moved it during the drag, and moving it here would count
// the growth twice. The status bar follows the resize event.
void MainWindow::ApplyLayout(int dW, int dH) {
  Offset(tileView_, 0, 0, dW, dH);
  Offset(scrollBar_, dW, 0, 0, dH);
  for (QWidget* w : {stepUp1_, stepDown1_, stepUp256_, stepDown256_, modeButton_}) Offset(w, dW, dH, 0, 0);
  Offset(openButton_, 0, dH, 0, 0);
  Offset(addressLabel_, 0, dH, dW, 0);
  // Comes before the drawing, which reads the number of columns and rows set here.
  tileView_->FitGridToSize();
  RenderTiles();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  // Only the first item counts, and it has to be a local file. Without accepting here, Qt would
  // not deliver the drop.
  if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  OpenRom(urls.first().toLocalFile());
}

// ---------------------------------------------------------------------------
// Address, scrolling and mode

void MainWindow::Step(void (Session::*step)()) {
  // Shared by the buttons and the address keys: the caller picks the Session method, and the check
  // for a ROM and the pass stay in one place.
  if (!RomOpen()) return;
  (session_.*step)();
  LoadAndDecode();
}

void MainWindow::Scrolled(int scrollPos) {
  if (!RomOpen()) return;
  // Turns rows into a byte offset: with 16 columns, position 3 skips 3 * 16 = 48 tiles, times the
  // bytes of a tile. Only the view moves; the address and the decoded output stay.
  tileView_->SetScrollOffset(scrollPos * kTileBytes * session_.ViewColumns(tileView_->Cols()));
  RenderTiles();
}

void MainWindow::NextMode() {
  if (!RomOpen()) return;
  session_.NextMode();
  modeButton_->setText(ModeCaption(session_.mode()));
  LoadAndDecode();
}

// ---------------------------------------------------------------------------
// Mark and export

void MainWindow::TileMenuRequested(std::int32_t tile, QPoint global) {
  // Every command of the full menu works on a ROM, so before one is open a right-click offers the
  // languages alone.
  if (!RomOpen()) {
    languageMenu_->popup(global);
    return;
  }
  // Recorded before the menu opens, so a command always works on the tile of
  // the right-click that opened it, and a dismissed menu still records it.
  menuTile_ = tile;
  tileMenu_->popup(global);
}

void MainWindow::MarkToTile() {
  if (menuTile_ < 0) return;  // a cell the arrangement leaves empty
  session_.MarkTo(menuTile_);
  LoadAndDecode();
}

// Whether `name` may be written: it does not exist yet, or the user agreed
// to replace it.
bool MainWindow::MayReplace(const QString& name) {
  // The question is asked only when the name exists; otherwise the test ends at its first half and
  // the user sees nothing.
  return !QFileInfo::exists(name) ||
         dialogs_.ask(this, ApplicationTitle(), tr("Файл «%1» уже есть. Заменить его?").arg(ShownPath(name)));
}

void MainWindow::SaveMarked() {
  if (!RomOpen() || !saveDialog_->Choose()) return;
  QString name = saveDialog_->fileName();
  // Added before the check below, so the question is about the name that will really be written.
  // Case counts: "a" becomes "a.gbc", and "a.GBC" becomes "a.GBC.gbc".
  if (!name.endsWith(".gbc", Qt::CaseSensitive)) name += ".gbc";
  if (!MayReplace(name)) return;
  const std::vector<std::uint8_t> marked = session_.MarkedBytes();
  if (!marked.empty()) {
    if (Status status = SaveFileAtomically(PathBytes(name), marked.data(), marked.size()); !status.ok()) {
      ShowError(Text(Message(status)));
      return;
    }
    // Reached only after the write succeeded; a failed one returns above and the session is not
    // told that the bytes were saved.
    session_.MarkedSaved();
  }
  RenderTiles();
}

void MainWindow::ClearMark() {
  // The first click of a double-click lands here too, so TileDoubleClicked needs the mark as it
  // was before. It has to be read before ClearMark wipes it.
  markBeforeClick_ = session_.MarkTile();
  session_.ClearMark();
  RenderTiles();
}

// ---------------------------------------------------------------------------
// Pictures in and out

void MainWindow::SavePicture() {
  // The conditions are tried from left to right, so the dialog opens only when there is a ROM with
  // at least one tile to draw.
  if (!RomOpen() || session_.PictureTileCount() == 0 || !pictureSaveDialog_->Choose()) return;
  QString name = pictureSaveDialog_->fileName();
  if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
  if (!MayReplace(name)) return;
  // The layout import reads: whole tiles in the arrangement, one pixel per
  // tile pixel; with a palette chosen, an indexed picture in it.
  const QImage picture =
      session_.palette()
          ? RenderIndexedPicture(session_.Output(), kOutAreaSize, session_.PictureGrid(), 1, *session_.palette())
          : RenderTilePicture(session_.Output(), kOutAreaSize, session_.PictureGrid(), 1);
  const QByteArray png = PngBytes(picture);
  if (Status status = SaveFileAtomically(PathBytes(name), png.constData(), static_cast<std::size_t>(png.size()));
      !status.ok())
    ShowError(Text(Message(status)));
}

void MainWindow::InsertPicture() {
  if (!RomOpen()) return;
  // Here, as in EditPicture, an empty string means the edit may go on; otherwise it is the reason
  // to show.
  if (const std::string refused = session_.RawRefusal(); !refused.empty()) {
    ShowError(Text(refused));
    return;
  }
  // The mark says which old data the picture replaces, so it is required before the user is made
  // to pick a file.
  if (session_.MarkTile() < 0) {
    ShowError(Text(MarkFirst()));
    return;
  }
  if (!pictureOpenDialog_->Choose()) return;
  const PictureFileTiles picture =
      ReadPictureTiles(PathBytes(pictureOpenDialog_->fileName()), 1, {}, session_.arrangement().order);
  if (!picture.ok()) {
    ShowError(Text(picture.message()));
    return;
  }
  // The old data is that of the marked tiles; the picture goes into the
  // edited ROM, which is then written whole.
  Session::EditTry tried = session_.TryInsertOverMark(picture.import.bytes);
  if (!tried.ok()) {
    ShowError(Text(session_.EditMessage(tried)));
    return;
  }
  // The edit has only been tried so far. A No ends here, before CommitEdit is called.
  if (!dialogs_.ask(this, ApplicationTitle(), Text(session_.EditQuestion(tried)))) return;
  // `tried` is moved away and must not be read after this line.
  session_.CommitEdit(std::move(tried));
  EditsChanged();
  // Cancel does not undo the edit: it stays in the session as unsaved, and MayDropUnsaved will ask
  // about it before another ROM is opened or the window closes.
  if (!newRomDialog_->Choose()) return;
  const QString name = newRomDialog_->fileName();
  // The ROM that is open is never the target, whatever way its path was typed or picked.
  if (SameFile(PathBytes(name), session_.RomName())) {
    ShowError(Text(NewRomMustBeAnotherFile(ShownPath(PathFromBytes(session_.RomName())).toStdString())));
    return;
  }
  const ByteVector rom = session_.EditedBytes();
  if (Status status = SaveFileAtomically(PathBytes(name), rom.data(), rom.size()); !status.ok()) {
    ShowError(Text(Message(status)));
    return;
  }
  // The patch against the clean ROM, offered as the page offers it: its
  // name says the format, and Cancel makes none.
  if (patchDialog_->Choose()) {
    // An extension that names no format gives no value: the patch is then made as BPS and "mine"
    // is saved as "mine.bps".
    const std::optional<PatchFormat> named = PatchFormatOfName(PathBytes(patchDialog_->fileName()));
    const Session::EditsPatchResult patch = session_.EditsPatch(named.value_or(PatchFormat::kBps));
    QString patchName = patchDialog_->fileName();
    if (!named) patchName += ".bps";
    if (!patch.ok()) {
      ShowError(Text(patch.error));
      return;
    }
    if (Status status = SaveFileAtomically(PathBytes(patchName), patch.patch.data(), patch.patch.size());
        !status.ok()) {
      ShowError(Text(Message(status)));
      return;
    }
  }
  // Reached only when the ROM is on disk and the patch was written or declined. If the patch
  // failed, the return above leaves the edits counted as unsaved.
  session_.EditsSaved();
  EditsChanged();
  // The edits were marked as saved just above, so OpenRom does not ask about them again.
  if (dialogs_.ask(this, ApplicationTitle(), Text(OpenNewRomQuestion(ShownPath(name).toStdString()))))
    OpenRom(name);
}

// ---------------------------------------------------------------------------
// The editor, the edits, going to an address

EditorWindow* MainWindow::Editor() {
  if (!editor_) {
    editor_ = new EditorWindow(session_, dialogs_, this);
    // Edited bytes went back into the ROM, so the output is decoded again and an open list of
    // edits is brought up to date.
    connect(editor_, &EditorWindow::putBack, this, [this] {
      LoadAndDecode();
      EditsChanged();
    });
  }
  return editor_;
}

EditsWindow* MainWindow::EditsList() {
  if (!edits_) {
    edits_ = new EditsWindow(session_, dialogs_, this);
    connect(edits_, &EditsWindow::reverted, this, &MainWindow::LoadAndDecode);
  }
  return edits_;
}

void MainWindow::EditsChanged() {
  // A list not made yet needs nothing, as ShowEdits refreshes it before showing it.
  if (edits_) edits_->Refresh();
}

void MainWindow::EditPicture() {
  if (!RomOpen()) return;
  if (const std::string refused = session_.RawRefusal(); !refused.empty()) {
    ShowError(Text(refused));
    return;
  }
  EditorWindow* editor = Editor();
  // Asks only about unsaved drawing in an editor the user can see; Edit below replaces its picture
  // with the new target.
  if (editor->isVisible() && editor->Unsaved() &&
      !dialogs_.ask(this, ApplicationTitle(), Text(DropEditedPictureQuestion())))
    return;
  const std::optional<std::int32_t> next = NextStreamAfter(session_.address());
  Session::EditTarget target = session_.MarkTarget(next);
  if (!target.status.ok()) {
    ShowError(Text(Message(target.status)));
    return;
  }
  // A mark shorter than the picture the scanner reads there: the user says
  // which to edit before the first stroke.
  if (target.ShorterThanFound() &&
      dialogs_.ask(this, ApplicationTitle(), Text(ShorterPictureQuestion(target.TileCount(), target.found))))
    target = session_.TargetAt(session_.mode(), session_.address(), target.found, next);
  editor->Edit(target);
  BringUp(editor);
}

// The start of the next picture the scan found after `address`, which
// bounds the padding an edit may take.
std::optional<std::int32_t> MainWindow::NextStreamAfter(std::int32_t address) const {
  // While the scan runs, or after it failed, no next picture is known, and the edit gets no bound
  // from one.
  if (!scan_->Finished()) return std::nullopt;
  return NextStreamStart(scan_->Candidates(), address);
}

void MainWindow::TileDoubleClicked(std::int32_t) {
  if (!RomOpen()) return;
  // The click before the double-click cleared the mark: it is the picture.
  if (markBeforeClick_ >= 0 && session_.MarkTile() < 0) {
    // Example: tile 40 was the end of the mark, the first click cleared it, and the double-click
    // marks up to 40 again and decodes, so the editor opens on the whole picture and not on the
    // tile under the pointer.
    session_.MarkTo(markBeforeClick_);
    LoadAndDecode();
  }
  EditPicture();
}

void MainWindow::ShowEdits() {
  EditsWindow* edits = EditsList();
  edits->Refresh();
  BringUp(edits);
}

void MainWindow::GoToAddress() {
  if (!RomOpen()) return;
  // The field starts with the present address. No value back means the dialog was dismissed, which
  // is not the same as an empty text.
  const std::optional<QString> typed = dialogs_.askText(this, ApplicationTitle(), tr("Адрес: десятичный, 0x… или h00002B"),
                                                        Text(AddressText(session_.address())));
  if (!typed) return;
  if (const std::string failed = session_.SetTypedAddress(PathBytes(*typed)); !failed.empty()) {
    ShowError(Text(failed));
    return;
  }
  LoadAndDecode();
}

// ---------------------------------------------------------------------------
// Bookmarks

namespace {

// Where bookmarks are kept between runs: a file a ROM in the user's data
// folder.
QString BookmarksFolder() {
  // A folder of the current user, chosen by Qt for the platform. It may not exist yet: loading
  // then finds no file, and StoreBookmarks creates it.
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/bookmarks";
}

// Bookmarks files are small; a larger one is not read.
constexpr std::size_t kLargestBookmarksFile = 16 << 20;

}  // namespace

void MainWindow::LoadBookmarks() {
  // The name comes from the session, so the ROM must be open in it by now.
  const QString path = BookmarksFolder() + "/" + Text(session_.BookmarksFileName());
  std::string text;
  if (QFileInfo::exists(path)) {
    // The limit is 16 << 20 = 16,777,216 bytes. After a failed read the text is emptied, so that
    // no partly read content is parsed.
    if (Status read = ReadWholeFile(PathBytes(path), text, kLargestBookmarksFile); !read.ok()) {
      ShowError(Text(Message(read)));
      text.clear();
    }
  }
  // Called even with an empty text, when the ROM has no bookmarks file, so that the session
  // handles both cases in the same way.
  if (const std::string failed = session_.LoadBookmarks(text); !failed.empty()) {
    // Kept aside, so that the next change does not write over what the user
    // may want back.
    const QString aside = path + ".unread";
    // QFile::rename does not replace an existing file, so one put aside earlier has to go first or
    // the rename would fail.
    QFile::remove(aside);
    QFile::rename(path, aside);
    ShowError(tr("%1 Файл отложен как %2.").arg(Text(failed), aside));
  }
  if (bookmarks_) bookmarks_->Refresh();
}

void MainWindow::StoreBookmarks() {
  const QString folder = BookmarksFolder();
  const std::string file = session_.BookmarksFile();
  // Creates missing parent folders too, and also succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) {
    ShowError(tr("Закладки не сохранены: не удалось создать папку %1.").arg(folder));
    return;
  }
  if (Status saved = SaveFileAtomically(PathBytes(folder + "/" + Text(session_.BookmarksFileName())), file.data(),
                                        file.size());
      !saved.ok())
    ShowError(Text(Message(saved)));
  if (bookmarks_) bookmarks_->Refresh();
  EditsChanged();
}

void MainWindow::AddBookmark() {
  if (!RomOpen()) return;
  const std::optional<QString> name =
      dialogs_.askText(this, ApplicationTitle(), tr("Имя закладки на %1").arg(Text(session_.Label())), {});
  // Dismissing the dialog adds nothing, while an empty name is still passed on to the session.
  if (name) BookmarkAdded(session_.AddBookmark(name->toStdString(), {}));
}

void MainWindow::BookmarkCandidate(const ScanCandidate& candidate) {
  if (RomOpen()) BookmarkAdded(session_.AddCandidateBookmark(candidate));
}

// After a bookmark was added (or not, the list being full): kept and said.
void MainWindow::BookmarkAdded(bool added) {
  // Nothing was added, so nothing is stored and the file keeps its content.
  if (!added) {
    ShowError(tr("Закладок уже %1, больше не добавить.").arg(kMostBookmarks));
    return;
  }
  StoreBookmarks();
  // The new bookmark is the last of the list: with five of them its index is 5 - 1 = 4.
  statusBar_->showMessage(tr("Закладка добавлена: %1").arg(Text(session_.BookmarkText(
                              static_cast<int>(session_.Bookmarks().size()) - 1))));
}

BookmarksWindow* MainWindow::BookmarksList() {
  if (!bookmarks_) {
    bookmarks_ = new BookmarksWindow(session_, dialogs_, this);
    connect(bookmarks_, &BookmarksWindow::goTo, this, &MainWindow::GoToBookmark);
    connect(bookmarks_, &BookmarksWindow::addRequested, this, &MainWindow::AddBookmark);
    // StoreBookmarks calls Refresh on this same window, so Refresh must not emit `changed`, or the
    // two would call each other without end.
    connect(bookmarks_, &BookmarksWindow::changed, this, &MainWindow::StoreBookmarks);
    // Makes the edits window if needed but does not show it; only its SaveProject is wanted here.
    connect(bookmarks_, &BookmarksWindow::saveProjectRequested, this, [this] { EditsList()->SaveProject(); });
  }
  return bookmarks_;
}

void MainWindow::ShowBookmarks() {
  BookmarksWindow* list = BookmarksList();
  list->Refresh();
  BringUp(list);
}

void MainWindow::GoToBookmark(int index) {
  // When the session cannot go to that bookmark, the view, the button and the menu stay as they
  // are.
  if (!RomOpen() || !session_.GoToBookmark(index)) return;
  modeButton_->setText(ModeCaption(session_.mode()));
  // Going to a bookmark can change the look as well as the place, so the display menu and the
  // gallery are set from the session before the pass.
  display_->SyncToSession();
  if (gallery_) gallery_->SetLook(session_.arrangement(), ArgbColours(session_.ViewColours()));
  LoadAndDecode();
}

void MainWindow::LookChanged() {
  display_->SyncToSession();
  if (gallery_) gallery_->SetLook(session_.arrangement(), ArgbColours(session_.ViewColours()));
  // A new look does not change the decoded bytes, so drawing them again is enough.
  if (RomOpen()) RenderTiles();
}

bool MainWindow::MayDropUnsaved() {
  // Two separate questions: first the drawing still in the editor, then the edits already in the
  // session but not saved. A No to the first answers for both, and with nothing unsaved the user
  // is not asked at all.
  if (editor_ && editor_->isVisible() && editor_->Unsaved() &&
      !dialogs_.ask(this, ApplicationTitle(), Text(DropEditedPictureQuestion())))
    return false;
  return !session_.UnsavedEdits() || dialogs_.ask(this, ApplicationTitle(), Text(session_.UnsavedEditsQuestion()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MayDropUnsaved()) {
    // Ignoring the event is what keeps the window open.
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace unpacking
