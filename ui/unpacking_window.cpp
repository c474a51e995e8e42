/*
 * Drives decoding of compressed tiles from the ROM chosen in the open dialog. Buttons, wheel,
 * label drags and candidate jumps change the address or mode in the shared window state, then run
 * a pass that loads the ROM, decodes at the address and redraws. Scrolling and clearing the mark
 * only redraw what the last pass left. Opening a ROM also starts a background scan, whose results
 * feed the gallery and the F3 keys. The mark set from the tile menu decides what is exported and
 * which old data a new picture replaces.
 */
#include "ui/unpacking_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cassert>

#include "engine/decode.h"
#include "engine/files.h"
#include "engine/output_batch.h"
#include "engine/gb_header.h"
#include "engine/insert.h"
#include "view/label.h"
#include "view/messages.h"
#include "view/raw_path.h"
#include "view/tile_import.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

// The window's geometry, as it has always been: a fixed client area that
// only the resize grip changes, in steps of one tile cell.
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 316;
constexpr QPoint kInitialPosition{192, 111};
constexpr int kStatusBarHeight = 21;
constexpr int kGripStep = TileView::kCellPixels;
// The grip shrinks the window only while its outer size is above these, and
// never below the minimum.
constexpr int kShrinkWidthAbove = 308;
constexpr int kShrinkHeightAbove = 167;
// Both tests must pass before a shrink. Width 320 is above 308, but 320 - 16 = 304 is under 307,
// so it is refused; 323 is the least width that can shrink. For the height the first test decides,
// since 168 - 16 = 152 still passes the second.
constexpr int kMinOuterWidth = 307;
constexpr int kMinOuterHeight = 150;
// The address steps of the buttons.
constexpr int kSmallStep = 1;
constexpr int kLargeStep = 0x100;
// A wheel notch in Qt's angle units, and the pause after which the wheel's
// address is decoded.
constexpr int kWheelNotch = 120;
constexpr int kWheelSettleMs = 50;
// Positions the scroll bar offers: rows scrolled from the first.
constexpr int kScrollRows = 100;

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

// Works on differences, not on final sizes: calling it with zeros changes nothing, and calling it
// twice with the same growth applies that growth twice.
void Offset(QWidget* w, int dx, int dy, int dw, int dh) {
  w->setGeometry(w->x() + dx, w->y() + dy, w->width() + dw, w->height() + dh);
}

QString ModeCaption(Mode mode) { return QString::number(ModeNumber(mode)); }

// Pictures saved from the window: 16 tiles a row; pictures read back: at
// most this large.
constexpr int kPictureColumns = 16;
constexpr std::size_t kPictureFileLimit = 64u << 20;

// Encodes in memory, so that the picture reaches the disk through the same SaveFileAtomically call
// as the other exports.
QByteArray PngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TUnPacking::TUnPacking(QWidget* parent) : QWidget(parent), state_(std::make_unique<WindowState>()) {
  setObjectName("UnPacking");
  setWindowTitle("Tarvassa LZ77 UnPacking (24.06.08)");
  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);
  setFixedSize(kClientWidth, kClientHeight);
  move(kInitialPosition);
  setAcceptDrops(true);
  // The controls must exist before they are connected, and ConnectControls also installs the event
  // filter, whose handler uses the wheel timer and the label.
  CreateControls();
  ConnectControls();
}

TUnPacking::~TUnPacking() {
  // Child objects are deleted by the base class destructor, after this class's own members are
  // gone. Stopping here joins the scan thread and outdates its queued results while the window is
  // still whole.
  scan_->Stop();
  qApp->removeEventFilter(this);
}

void TUnPacking::CreateControls() {
  // Created in this order: a later control lies above an earlier one.
  tileView_ = new TileView(this);
  tileView_->setObjectName("Image1");
  tileView_->setGeometry(10, 10, 256, 256);

  stepDown256_ = MakeButton(this, "Button4", "--", "Текущий адрес -=100", {170, 270, 21, 21});

  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName("ScrollBar1");
  scrollBar_->setGeometry(270, 10, 20, 221);
  scrollBar_->setRange(0, kScrollRows);
  scrollBar_->setSingleStep(1);
  scrollBar_->setPageStep(1);
  scrollBar_->setFocusPolicy(Qt::StrongFocus);

  addressLabel_ = new StaticText(this);
  addressLabel_->setObjectName("StaticText1");
  addressLabel_->setGeometry(40, 270, 121, 21);
  addressLabel_->setText("h000000");
  addressLabel_->setStatusTip("Текущий адрес");
  addressLabel_->setCursor(Qt::SplitVCursor);

  openButton_ = MakeButton(this, "Button5", "O", "Открыть ром/сжатый дамп", {10, 270, 21, 21});
  modeButton_ = MakeButton(this, "Button7", ModeCaption(mode_), "Режим (вид алгоритма)", {270, 240, 21, 21});
  stepDown1_ = MakeButton(this, "Button2", "-", "Текущий адрес -=1", {220, 270, 21, 21});
  stepUp256_ = MakeButton(this, "Button3", "++", "Текущий адрес +=100", {190, 270, 21, 21});
  stepUp1_ = MakeButton(this, "Button1", "+", "Текущий адрес +=1", {240, 270, 21, 21});

  resizeGrip_ = new StaticText(this);
  resizeGrip_->setObjectName("StaticText2");
  resizeGrip_->setGeometry(270, 270, 21, 21);
  resizeGrip_->setStatusTip("Изменение размеров окна");
  resizeGrip_->setCursor(Qt::SizeFDiagCursor);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  statusBar_->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);

  openDialog_ = new FileDialog(this, FileDialog::Kind::Open, "Открыть Rom Tarvassa", "Tarvassa Rom (*.gbc)");
  openDialog_->setObjectName("OpenDialog1");
  saveDialog_ = new FileDialog(this, FileDialog::Kind::Save, "Сохранить в файл", "Tarvassa Tiles (*.gbc)");
  saveDialog_->setObjectName("SaveDialog1");

  wheelTimer_ = new QTimer(this);
  wheelTimer_->setObjectName("Timer1");
  // The timer repeats by default, so WheelSettled has to stop it, or a pass would run every 50 ms.
  wheelTimer_->setInterval(kWheelSettleMs);

  tileMenu_ = new QMenu(this);
  tileMenu_->setObjectName("PopupMenu1");
  markAction_ = tileMenu_->addAction("Выделить всё до этого тайла");
  markAction_->setObjectName("N1");
  markAction_->setStatusTip("Выделить всё до этого файла");
  saveAction_ = tileMenu_->addAction("Сохранить в файл");
  saveAction_->setObjectName("N2");
  saveAction_->setStatusTip("Сохранить в файл");
  // TileMenuShown sets this again each time the menu opens, from whether a mark exists.
  saveAction_->setEnabled(false);
  tileMenu_->addSeparator();
  galleryAction_ = tileMenu_->addAction("Найденная графика");
  galleryAction_->setObjectName("GalleryAction");
  savePictureAction_ = tileMenu_->addAction("Сохранить картинку…");
  savePictureAction_->setObjectName("SavePictureAction");
  insertPictureAction_ = tileMenu_->addAction("Вставить картинку…");
  insertPictureAction_->setObjectName("InsertPictureAction");
  pictureSaveDialog_ = new FileDialog(this, FileDialog::Kind::Save, "Сохранить картинку", "PNG (*.png)");
  pictureSaveDialog_->setObjectName("PictureSaveDialog");
  pictureOpenDialog_ = new FileDialog(this, FileDialog::Kind::Open, "Открыть картинку", "PNG (*.png)");
  pictureOpenDialog_->setObjectName("PictureOpenDialog");
  newRomDialog_ = new FileDialog(this, FileDialog::Kind::Save, "Сохранить новый ром", "Tarvassa Rom (*.gbc)");
  newRomDialog_->setObjectName("NewRomDialog");

  scan_ = new ScanController(this);

  // Without this chain Tab would follow the order of creation, which was chosen for stacking. It
  // runs from the small steps through the large ones to the scroll bar, then to the open and mode
  // buttons.
  setTabOrder(stepUp1_, stepDown1_);
  setTabOrder(stepDown1_, stepUp256_);
  setTabOrder(stepUp256_, stepDown256_);
  setTabOrder(stepDown256_, scrollBar_);
  setTabOrder(scrollBar_, openButton_);
  setTabOrder(openButton_, modeButton_);
  stepUp1_->setFocus();
}

void TUnPacking::ConnectControls() {
  connect(stepUp1_, &QPushButton::clicked, this, &TUnPacking::StepUp1);
  connect(stepDown1_, &QPushButton::clicked, this, &TUnPacking::StepDown1);
  connect(stepUp256_, &QPushButton::clicked, this, &TUnPacking::StepUp256);
  connect(stepDown256_, &QPushButton::clicked, this, &TUnPacking::StepDown256);
  connect(openButton_, &QPushButton::clicked, this, &TUnPacking::OpenClicked);
  connect(modeButton_, &QPushButton::clicked, this, &TUnPacking::NextMode);
  // actionTriggered comes only from user actions and before the bar's value changes;
  // sliderPosition() already holds the new position then, while value() would still give the old
  // one.
  connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int) { Scrolled(scrollBar_->sliderPosition()); });
  connect(addressLabel_, &StaticText::MouseDown, this, &TUnPacking::LabelPressed);
  connect(addressLabel_, &StaticText::MouseMove, this, &TUnPacking::LabelDragged);
  connect(addressLabel_, &StaticText::MouseUp, this, &TUnPacking::LabelReleased);
  connect(resizeGrip_, &StaticText::MouseDown, this, &TUnPacking::GripPressed);
  connect(resizeGrip_, &StaticText::MouseMove, this, &TUnPacking::GripMoved);
  connect(resizeGrip_, &StaticText::MouseUp, this, &TUnPacking::GripReleased);
  connect(wheelTimer_, &QTimer::timeout, this, &TUnPacking::WheelSettled);
  connect(tileView_, &TileView::tileMenuRequested, this, &TUnPacking::TileMenuRequested);
  connect(tileView_, &TileView::tileClicked, this, &TUnPacking::ClearMark);
  connect(tileMenu_, &QMenu::aboutToShow, this, &TUnPacking::TileMenuShown);
  connect(tileMenu_, &QMenu::aboutToHide, statusBar_, &QStatusBar::clearMessage);
  connect(markAction_, &QAction::triggered, this, &TUnPacking::MarkToTile);
  connect(saveAction_, &QAction::triggered, this, &TUnPacking::SaveMarked);
  connect(galleryAction_, &QAction::triggered, this, &TUnPacking::ShowGallery);
  connect(savePictureAction_, &QAction::triggered, this, &TUnPacking::SavePicture);
  connect(insertPictureAction_, &QAction::triggered, this, &TUnPacking::InsertPicture);
  // The gallery is made on first use, so each scan handler has to allow for there being none. What
  // it misses until then is fetched from the controller in Gallery().
  connect(scan_, &ScanController::progressed, this, [this](double done) {
    if (gallery_) gallery_->SetProgress(done);
  });
  connect(scan_, &ScanController::finished, this, [this] {
    if (gallery_) gallery_->SetCandidates(scan_->Rom(), scan_->Candidates());
  });
  connect(scan_, &ScanController::failed, this, [this](const QString& why) {
    if (gallery_) gallery_->SetStopped(why);
  });

  // A wheel notch anywhere in the window drives the address.
  qApp->installEventFilter(this);
  auto* gallery = new QShortcut(QKeySequence(Qt::Key_F2), this);
  connect(gallery, &QShortcut::activated, this, &TUnPacking::ShowGallery);
  auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(next, &QShortcut::activated, this, &TUnPacking::NextCandidate);
  connect(previous, &QShortcut::activated, this, &TUnPacking::PreviousCandidate);
}

// Returns a reference to one shared handler, so assigning to it replaces the message box for every
// window of the class.
TUnPacking::ErrorBox& TUnPacking::errorBox() {
  static ErrorBox box = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
  };
  return box;
}

// Shared and replaceable like errorBox(). No is the default button and anything but Yes counts as
// a refusal, so an absent-minded Enter neither replaces a file nor writes a ROM.
TUnPacking::Question& TUnPacking::question() {
  static Question ask = [](QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  return ask;
}

// Takes the program's file name up to its first dot and changes the case: "myTOOL.v2.exe" gives
// "Mytool". A name that begins with a dot gives an empty title.
QString TUnPacking::ApplicationTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  name = name.section('.', 0, 0);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

void TUnPacking::ShowError(const QString& text) { errorBox()(this, ApplicationTitle(), text); }

bool TUnPacking::event(QEvent* event) {
  // Status tips climb from the hovered child to this window. Returning true ends their way here;
  // the empty tip that Qt sends when the pointer leaves clears the bar.
  if (event->type() == QEvent::StatusTip) {
    statusBar_->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  // No layout manages the bar, so it is put back along the bottom edge on every resize, including
  // those made by the grip.
  if (event->type() == QEvent::Resize)
    statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// The background scan and the keys that step through what it found

void TUnPacking::StartScan() {
  const Rom& rom = state_->Rom;
  // The scan thread gets its own copy because each later pass loads into state_->Rom again while
  // the scan may still be reading. Start() first cancels and joins an earlier scan, so this call
  // can wait for that one to notice.
  scan_->Start(std::make_shared<const std::vector<std::uint8_t>>(rom.bytes(), rom.bytes() + rom.size));
  if (gallery_) gallery_->Clear();
}

// Creates the gallery on the first call, with this window as its parent, and returns the same one
// afterwards.
GalleryWindow* TUnPacking::Gallery() {
  if (!gallery_) {
    gallery_ = new GalleryWindow(this);
    connect(gallery_, &GalleryWindow::candidateChosen, this, &TUnPacking::GoToCandidate);
    connect(gallery_, &GalleryWindow::stopRequested, this, [this] {
      // Stop() sends no signal of its own, so the gallery is told directly that the search has
      // ended.
      scan_->Stop();
      gallery_->SetStopped("Поиск графики остановлен.");
    });
    connect(gallery_, &GalleryWindow::scanRequested, this, [this] {
      if (RomOpen()) StartScan();
    });
    // A scan may have started or ended before the gallery existed, when its signals had nowhere to
    // go. The controller's state stands in for them.
    if (scan_->Finished()) gallery_->SetCandidates(scan_->Rom(), scan_->Candidates());
    else if (scan_->Running()) gallery_->Clear();
    else if (scan_->Failed()) gallery_->SetStopped(scan_->Failure());
  }
  return gallery_;
}

void TUnPacking::ShowGallery() {
  GalleryWindow* gallery = Gallery();
  gallery->show();
  gallery->raise();
  gallery->activateWindow();
}

// Takes over the candidate's mode, address and length. The mark is its last tile, counted from 0:
// 12 tiles give SelTile 11, which covers tiles 0 to 11.
void TUnPacking::GoToCandidate(const ScanCandidate& candidate) {
  if (!RomOpen()) return;
  mode_ = candidate.mode;
  modeButton_->setText(ModeCaption(mode_));
  state_->CurrentAddress = candidate.start;
  state_->SelTile = candidate.tiles - 1;
  // Forgets the end of the old mark, which belonged to another stream; the pass below supplies the
  // new one.
  state_->SelEnd = -1;
  LoadAndDecode();
}

void TUnPacking::NextCandidate() { JumpToCandidate(true); }
void TUnPacking::PreviousCandidate() { JumpToCandidate(false); }

// Sets the address to the nearest candidate of the mode that the scanner
// stands by, and runs a pass, as a step button does.
void TUnPacking::JumpToCandidate(bool forward) {
  if (!RomOpen() || !scan_->Finished()) return;
  const std::int32_t here = state_->CurrentAddress;
  std::optional<std::int32_t> target;
  // The list is ordered by quality, not by address, so all of it is searched for the nearest
  // start. From 0x100 with starts 0x300, 0x180 and 0x80, forward picks 0x180 and back picks 0x80.
  // The comparisons with the current address are strict, so a candidate at the address itself is
  // passed over.
  for (const ScanCandidate& c : scan_->Candidates()) {
    if (c.mode != mode_ || c.confidence < kConfidentAbove) continue;
    if (forward && c.start > here && (!target || c.start < *target)) target = c.start;
    if (!forward && c.start < here && (!target || c.start > *target)) target = c.start;
  }
  // Nothing lies further in that direction: the address stays and no pass runs, and the search
  // does not wrap round.
  if (!target) return;
  state_->CurrentAddress = *target;
  LoadAndDecode();
}

// ---------------------------------------------------------------------------
// Decode pass and drawing

void TUnPacking::LoadAndDecode() {
  ++passCount_;
  WindowState& s = *state_;
  // The path goes to LoadRom on every pass, not just on opening. After a failure the decode and
  // the redraw are skipped, so LastPass and the picture remain those of the pass before.
  if (Status status = LoadRom(PathBytes(openDialog_->FileName), s.Rom); !status.ok()) {
    ShowError(QString::fromStdString(Message(status)));
    return;
  }
  s.LastPass = Decode(s.Rom.workspace, mode_, s.CurrentAddress, s.SelTile, s.SelEnd);
  // The mark's end goes into the decode and comes back from it. A caller that moves the mark
  // therefore sets SelEnd to -1 first and finds the new end here after the pass.
  s.SelEnd = s.LastPass.markEnd;
  RenderTiles();
}

// Draws from the output area as the last pass left it and decodes nothing, which is enough when
// just the scroll position, the layout or the mark has changed.
void TUnPacking::RenderTiles() {
  const WindowState& s = *state_;
  addressLabel_->setText(QString::fromStdString(LabelText(s.CurrentAddress, s.SelTile, s.SelEnd)));
  tileView_->Show(s.Rom.workspace.OutArea(), kOutAreaSize, s.SelTile);
}

// ---------------------------------------------------------------------------
// Open command, layout and the resize grip

void TUnPacking::OpenClicked() {
  if (!openDialog_->Execute()) return;
  // Comes before the pass because it fits the grid: the view's columns and rows are 0 until then,
  // and 256 / 16 gives 16 of each at the initial size.
  ApplyLayout(0, 0);
  LoadAndDecode();
  // Must follow the pass, because the scan copies the ROM that the pass has just loaded.
  StartScan();
}

void TUnPacking::OpenRom(const QString& path) {
  // The dialog's FileName doubles as the path of the current ROM: each pass loads from it, and
  // InsertPicture compares its target with it.
  openDialog_->FileName = path;
  ApplyLayout(0, 0);
  LoadAndDecode();
  StartScan();
}

// Spreads a growth of the window over the controls: the tile view takes both directions, the bar
// and the label stretch along one, and the buttons just move. With dW = 32 the view goes from 256
// to 288 pixels, which is 18 columns. The grip and the status bar are left out, as GripMoved and
// event() place them.
void TUnPacking::ApplyLayout(int dW, int dH) {
  Offset(tileView_, 0, 0, dW, dH);
  Offset(scrollBar_, dW, 0, 0, dH);
  for (QWidget* w : {stepUp1_, stepDown1_, stepUp256_, stepDown256_, modeButton_}) Offset(w, dW, dH, 0, 0);
  Offset(openButton_, 0, dH, 0, 0);
  Offset(addressLabel_, 0, dH, dW, 0);
  tileView_->FitGridToSize();
  RenderTiles();
}

// The view keeps its old size until the grip is released, so the growth gathered during the drag
// is added here to judge the grid that would result.
bool TUnPacking::GridWouldFit(int growWidth, int growHeight) const {
  return GridFitsScrollRange((tileView_->width() + growWidth) / TileView::kCellPixels,
                             (tileView_->height() + growHeight) / TileView::kCellPixels);
}

void TUnPacking::GripPressed() {
  if (!RomOpen()) return;
  // ApplyLayout adds the growth to the current geometry, so what an earlier drag left here would
  // be applied a second time.
  state_->GrowWidth = 0;
  state_->GrowHeight = 0;
  state_->DragActive = 1;
  const QPoint p = QCursor::pos();
  state_->DragOrigin = {p.x(), p.y()};
}

// Each move event changes each axis by at most one 16-pixel step, then the pointer returns to the
// drag's origin. The window and the grip follow at once, while the other controls wait for
// GripReleased.
void TUnPacking::GripMoved() {
  WindowState& s = *state_;
  if (!RomOpen() || s.DragActive != 1) return;
  const QPoint p = QCursor::pos();
  const QSize outer = frameGeometry().size();
  // The shrink limits apply to the outer size, but setFixedSize takes the client size. With a
  // frame 8 pixels wide, a client width of 300 is 308 outside; one step makes 324, and 324 - 8
  // sets 316.
  const QSize frame = outer - size();
  int w = outer.width(), h = outer.height();
  // More than one pixel of movement is needed, so the move event caused by putting the pointer
  // back, at distance 0, does nothing.
  if (p.y() > s.DragOrigin.Y + 1 && GridWouldFit(s.GrowWidth, s.GrowHeight + kGripStep)) {
    h += kGripStep;
    s.GrowHeight += kGripStep;
    resizeGrip_->move(resizeGrip_->x(), resizeGrip_->y() + kGripStep);
  }
  if (p.y() < s.DragOrigin.Y - 1 && h > kShrinkHeightAbove && h - kGripStep >= kMinOuterHeight) {
    h -= kGripStep;
    s.GrowHeight -= kGripStep;
    resizeGrip_->move(resizeGrip_->x(), resizeGrip_->y() - kGripStep);
  }
  // GrowHeight already includes the step taken above, so a diagonal drag is checked against the
  // grid that both steps make together.
  if (p.x() > s.DragOrigin.X + 1 && GridWouldFit(s.GrowWidth + kGripStep, s.GrowHeight)) {
    w += kGripStep;
    s.GrowWidth += kGripStep;
    resizeGrip_->move(resizeGrip_->x() + kGripStep, resizeGrip_->y());
  }
  if (p.x() < s.DragOrigin.X - 1 && w > kShrinkWidthAbove && w - kGripStep >= kMinOuterWidth) {
    w -= kGripStep;
    s.GrowWidth -= kGripStep;
    resizeGrip_->move(resizeGrip_->x() - kGripStep, resizeGrip_->y());
  }
  if (w != outer.width() || h != outer.height()) setFixedSize(w - frame.width(), h - frame.height());
  QCursor::setPos(s.DragOrigin.X, s.DragOrigin.Y);
}

void TUnPacking::GripReleased() {
  if (!RomOpen() || state_->DragActive != 1) return;
  state_->DragActive = 0;
  ApplyLayout(state_->GrowWidth, state_->GrowHeight);
}

void TUnPacking::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  // Looks at the first dropped item alone, as dropEvent opens that one and ignores the rest.
  if (mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().first().isLocalFile())
    event->acceptProposedAction();
}

void TUnPacking::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  OpenRom(urls.first().toLocalFile());
}

// ---------------------------------------------------------------------------
// Address, scrolling and mode

void TUnPacking::StepUp1() {
  if (!RomOpen()) return;
  // The last address is size - 1. For an empty ROM that is -1, so address 0 does not move. The
  // pass runs even when the address is at its limit.
  if (state_->CurrentAddress < state_->Rom.size - 1) state_->CurrentAddress += kSmallStep;
  LoadAndDecode();
}

void TUnPacking::StepDown1() {
  if (!RomOpen()) return;
  if (state_->CurrentAddress > 0) state_->CurrentAddress -= kSmallStep;
  LoadAndDecode();
}

void TUnPacking::StepUp256() {
  if (!RomOpen()) return;
  WindowState& s = *state_;
  // An empty ROM has no last address; the address then stays at 0.
  s.CurrentAddress = std::min(s.CurrentAddress + kLargeStep, std::max(s.Rom.size - 1, 0));
  LoadAndDecode();
}

void TUnPacking::StepDown256() {
  if (!RomOpen()) return;
  // Stops at the first byte instead of refusing the step: 0x80 goes to 0.
  state_->CurrentAddress = std::max(state_->CurrentAddress - kLargeStep, 0);
  LoadAndDecode();
}

void TUnPacking::Scrolled(int scrollPos) {
  if (!RomOpen()) return;
  // The bar counts rows and the view wants bytes: position 3 with 16 columns skips 48 tiles. The
  // decoded output stays as it is, so drawing is enough.
  tileView_->SetScrollOffset(scrollPos * kTileBytes * tileView_->Cols());
  RenderTiles();
}

void TUnPacking::NextMode() {
  if (!RomOpen()) return;
  // The mode's number serves as the index of the mode after it, and the remainder wraps it round:
  // number 1 gives index 1, number 3 gives index 0.
  mode_ = kAllModes[ModeNumber(mode_) % 3];
  modeButton_->setText(ModeCaption(mode_));
  LoadAndDecode();
}

// Lower bound first, then the upper one, which for an empty ROM is 0 too.
void TUnPacking::BoundAddress(std::int64_t address) {
  // The address arrives in 64 bits and is narrowed only after both bounds, so a large drag can't
  // wrap round into a valid-looking address.
  address = std::max<std::int64_t>(address, 0);
  address = std::min<std::int64_t>(address, std::max(state_->Rom.size - 1, 0));
  state_->CurrentAddress = static_cast<std::int32_t>(address);
}

// Shares DragActive and DragOrigin with the grip. That works because one mouse press has one
// target at a time.
void TUnPacking::LabelPressed() {
  if (!RomOpen()) return;
  state_->DragActive = 1;
  const QPoint p = QCursor::pos();
  state_->DragOrigin = {p.x(), p.y()};
}

// The address moves by the cube of the drag distance, and the pointer goes
// back to where the drag began.
void TUnPacking::LabelDragged() {
  WindowState& s = *state_;
  if (s.DragActive != 1 || !RomOpen()) return;
  // Held in 64 bits for the cube: a distance of 1300 gives 2,197,000,000, more than 32 bits hold.
  // The cube keeps the sign, so 3 pixels down add 27 and 3 up subtract 27.
  const std::int64_t d = QCursor::pos().y() - s.DragOrigin.Y;
  BoundAddress(s.CurrentAddress + d * d * d);
  // Only the label follows the drag; decoding waits for LabelReleased.
  addressLabel_->setText(QString::fromStdString(AddressText(s.CurrentAddress)));
  QCursor::setPos(s.DragOrigin.X, s.DragOrigin.Y);
}

void TUnPacking::LabelReleased() {
  if (state_->DragActive != 1 || !RomOpen()) return;
  state_->DragActive = 0;
  LoadAndDecode();
}

// Each notch moves the address by a step that grows while the wheel turns;
// the pass runs once the wheel rests.
void TUnPacking::WheelNotch(int direction) {
  if (!RomOpen()) return;
  WindowState& s = *state_;
  // Restarts the 50 ms wait, so notches that come faster than that are gathered into one pass.
  wheelTimer_->stop();
  wheelTimer_->start();
  // The step is used before it changes. From rest, three notches toward the user add 0, 1 and 2,
  // so the first moves nothing and the total is 3. Turning back only lowers the step at first: it
  // is now 3, so the next notch away still adds 3 and leaves 2.
  BoundAddress(std::int64_t{s.CurrentAddress} + s.WheelStep);
  s.WheelStep += direction;
  addressLabel_->setText(QString::fromStdString(AddressText(s.CurrentAddress)));
}

void TUnPacking::WheelSettled() {
  // The next turn of the wheel starts from a step of 0 again.
  state_->WheelStep = 0;
  wheelTimer_->stop();
  LoadAndDecode();
}

bool TUnPacking::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees the events of the whole application, including objects that are not widgets.
  // Those and the widgets of other windows get their wheel events as usual.
  if (!widget || widget->window() != this) return false;
  // Whole notches; finer movement adds up. While a button has the keyboard
  // focus every notch reaches the handler twice, once through the button
  // and once through the window, as the window has always behaved.
  wheelRemainder_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
  const int calls = qobject_cast<QPushButton*>(QApplication::focusWidget()) ? 2 : 1;
  // A remainder of -250 makes two notches toward the user and leaves -10 for the next event. A
  // touchpad's small movements add up in the same way.
  while (wheelRemainder_ >= kWheelNotch || wheelRemainder_ <= -kWheelNotch) {
    const bool down = wheelRemainder_ < 0;  // turned toward the user
    wheelRemainder_ += down ? kWheelNotch : -kWheelNotch;
    for (int k = 0; k < calls; ++k) WheelNotch(down ? +1 : -1);
  }
  // Swallows the event even when no whole notch came of it, so the scroll bar under the pointer
  // does not move as well.
  return true;
}

// ---------------------------------------------------------------------------
// Mark and export

void TUnPacking::TileMenuRequested(std::int32_t tile, QPoint global) {
  if (!RomOpen()) return;
  // Recorded before the menu opens, so a command always works on the tile of
  // the right-click that opened it, and a dismissed menu still records it.
  state_->PopupTile = tile;
  tileMenu_->popup(global);
}

// Saving needs a mark, and -1 stands for none; tile 0 is a valid mark.
void TUnPacking::TileMenuShown() { saveAction_->setEnabled(state_->SelTile >= 0); }

void TUnPacking::MarkToTile() {
  // The mark runs from the first tile to the one right-clicked: tile 5 marks six tiles. A
  // right-click where the grid has no tile recorded -1, which removes the mark.
  state_->SelTile = state_->PopupTile;
  state_->SelEnd = -1;
  // A full pass, not just a redraw, since the decode has to find where the marked tiles end in the
  // compressed data.
  LoadAndDecode();
}

// Whether `name` may be written: it does not exist yet, or the user agreed
// to replace it.
bool TUnPacking::MayReplace(const QString& name) {
  return !QFileInfo::exists(name) ||
         question()(this, ApplicationTitle(), QString("Файл «%1» уже есть. Заменить его?").arg(ShownPath(name)));
}

void TUnPacking::SaveMarked() {
  if (!RomOpen()) return;
  if (!saveDialog_->Execute()) return;
  QString name = saveDialog_->FileName;
  // The ending is added before the question about replacing, so the user is asked about the name
  // that will be written. Case counts here: "a.GBC" becomes "a.GBC.gbc".
  if (!name.endsWith(".gbc", Qt::CaseSensitive)) name += ".gbc";
  if (!MayReplace(name)) return;
  WindowState& s = *state_;
  // SelTile is the index of the last tile, hence the 1: mark 15 saves 16 tiles. It is widened
  // before the addition, so neither step can overflow 32 bits.
  const std::int64_t size = (std::int64_t{s.SelTile} + 1) * kTileBytes;
  // The grip's grid bound keeps every mark that the view can reach inside the
  // output area.
  assert(size > 0 && size <= kOutAreaSize);
  // The assertion is gone where NDEBUG is defined; this test remains and keeps the write within
  // the output area.
  if (size <= 0 || size > kOutAreaSize) return;
  const Status status =
      SaveFileAtomically(PathBytes(name), s.Rom.workspace.OutArea(), static_cast<std::size_t>(size));
  if (!status.ok()) {
    ShowError(QString::fromStdString(Message(status)));
    return;
  }
  // The mark goes only after a successful save; after a failure it stays, so the user can try
  // another name at once.
  s.SelTile = -1;
  RenderTiles();
}

// Runs on every left click in the view, whichever tile was hit, and removes just the mark; address
// and decoded bytes stay.
void TUnPacking::ClearMark() {
  state_->SelTile = -1;
  RenderTiles();
}

// ---------------------------------------------------------------------------
// Pictures in and out

void TUnPacking::SavePicture() {
  if (!RomOpen()) return;
  const WindowState& s = *state_;
  // A mark takes precedence; without one, everything the last pass wrote is saved. The division
  // drops a tile that was only partly written.
  const std::int32_t tiles = s.SelTile >= 0 ? s.SelTile + 1 : s.LastPass.written / kTileBytes;
  if (tiles <= 0 || tiles > PassTiles(mode_)) return;
  if (!pictureSaveDialog_->Execute()) return;
  QString name = pictureSaveDialog_->FileName;
  if (!name.endsWith(".png", Qt::CaseInsensitive)) name += ".png";
  if (!MayReplace(name)) return;
  // The layout import reads: whole tiles, 16 a row, one pixel per tile pixel.
  const int cols = std::min<int>(tiles, kPictureColumns);
  // The row count rounds up: 40 tiles make 16 columns and (40 + 15) / 16 = 3 rows, the last
  // holding 8. Fewer than 16 tiles narrow the picture instead, so 5 tiles make one row of 5.
  const TileGrid grid{cols, (tiles + cols - 1) / cols, 0, -1, tiles};
  const QByteArray png = PngBytes(RenderTilePicture(s.Rom.workspace.OutArea(), kOutAreaSize, grid, 1));
  if (Status status = SaveFileAtomically(PathBytes(name), png.constData(), static_cast<std::size_t>(png.size()));
      !status.ok())
    ShowError(QString::fromStdString(Message(status)));
}

// Builds the new ROM in memory in stages: read the picture, turn it into tiles, plan the
// insertion, correct the checksum. An error at any stage leaves the disk untouched, and the file
// is written only after the user has seen the sizes and chosen a name.
void TUnPacking::InsertPicture() {
  if (!RomOpen()) return;
  const WindowState& s = *state_;
  // The mark tells how much old data may be replaced: its tile count goes to PlanInsert below.
  if (s.SelTile < 0) {
    ShowError("Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных.");
    return;
  }
  if (!pictureOpenDialog_->Execute()) return;
  std::string file;
  if (Status status = ReadWholeFile(PathBytes(pictureOpenDialog_->FileName), file, kPictureFileLimit); !status.ok()) {
    // The reader's general failure is turned into one about pictures, carrying the same limit, so
    // that the message speaks of the picture.
    if (status.failure == Failure::kFileTooLarge) status = {Failure::kPictureTooLarge, kPictureFileLimit};
    ShowError(QString::fromStdString(Message(status)));
    return;
  }
  QImage image;
  // Naming the format keeps Qt from guessing it: a JPEG renamed to .png is refused.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "PNG")) {
    ShowError("Файл не прочитан как картинка PNG.");
    return;
  }
  const ImportResult imported = ImportTilePicture(image, 1);
  // A picture can be read without error and still yield no tiles; both cases end here, each with
  // its own text.
  if (!imported.ok() || imported.bytes.empty()) {
    ShowError(QString::fromStdString(imported.ok() ? "В картинке нет ни одного тайла." : imported.error + "."));
    return;
  }
  // The old data is that of the marked tiles.
  InsertPlan plan = PlanInsert(s.Rom, mode_, s.CurrentAddress, imported.bytes, s.SelTile + 1);
  if (!plan.ok()) {
    ShowError(QString::fromStdString(Message(plan.status)));
    return;
  }
  // The range is inclusive: a stream of 0x20 bytes at 0x100 ends at 0x11F. This has to come after
  // the new data is in plan.rom and before the file is written.
  FixGlobalChecksum(plan.rom, s.CurrentAddress, s.CurrentAddress + plan.newSize - 1);
  // Each arg() call fills the lowest number still open, so the order of the calls matters; the
  // call with two strings fills %2 and %3 together.
  const QString sizes = QString("старые данные %1 байт (%2-%3), новый поток %4 байт, свободно %5 байт")
                            .arg(plan.oldSize)
                            .arg(QString::fromStdString(AddressText(s.CurrentAddress)),
                                 QString::fromStdString(AddressText(plan.oldEnd)))
                            .arg(plan.newSize)
                            .arg(plan.freeBytes());
  if (!question()(this, ApplicationTitle(), sizes + ". Записать новый ром?")) return;
  if (!newRomDialog_->Execute()) return;
  const QString name = newRomDialog_->FileName;
  // Compared as files and before anything is written, so the open ROM keeps its old contents even
  // if the user picks it under another spelling of its path.
  if (SameFile(PathBytes(name), PathBytes(openDialog_->FileName))) {
    ShowError("Новый ром должен быть другим файлом, не " + ShownPath(openDialog_->FileName) + ".");
    return;
  }
  if (Status status = SaveFileAtomically(PathBytes(name), plan.rom.data(), plan.rom.size()); !status.ok()) {
    ShowError(QString::fromStdString(Message(status)));
    return;
  }
  // Saying no keeps the old ROM open with its mark. Saying yes goes through OpenRom, which also
  // starts a scan of the new file.
  if (question()(this, ApplicationTitle(), QString("Новый ром записан в «%1». Открыть его?").arg(ShownPath(name))))
    OpenRom(name);
}

}  // namespace unpacking
