#include "ui/unpacking_window.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cassert>

#include "engine/decode.h"
#include "engine/files.h"
#include "view/label.h"
#include "view/raw_path.h"
#include "view/tile_renderer.h"

namespace unpacking {
namespace {

constexpr int kClientWidth = 300;
constexpr int kClientHeight = 316;
constexpr int kMinOuterWidth = 307;
constexpr int kMinOuterHeight = 150;
constexpr int kGripStep = 16;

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

void Offset(QWidget* w, int dx, int dy, int dw, int dh) {
  w->setGeometry(w->x() + dx, w->y() + dy, w->width() + dw, w->height() + dh);
}

}  // namespace

TUnPacking::TUnPacking(QWidget* parent) : QWidget(parent), state_(std::make_unique<UnpackState>()) {
  setObjectName("UnPacking");
  setWindowTitle("Tarvassa LZ77 UnPacking (24.06.08)");
  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  setFont(font);
  setFixedSize(kClientWidth, kClientHeight);
  move(192, 111);
  setAcceptDrops(true);

  // Created in this order: a later control lies above an earlier one.
  Image1 = new TileImage(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(10, 10, 256, 256);

  Button4 = MakeButton(this, "Button4", "--", "Текущий адрес -=100", {170, 270, 21, 21});

  ScrollBar1 = new QScrollBar(Qt::Vertical, this);
  ScrollBar1->setObjectName("ScrollBar1");
  ScrollBar1->setGeometry(270, 10, 20, 221);
  ScrollBar1->setRange(0, 100);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(1);
  ScrollBar1->setFocusPolicy(Qt::StrongFocus);

  StaticText1 = new StaticText(this);
  StaticText1->setObjectName("StaticText1");
  StaticText1->setGeometry(40, 270, 121, 21);
  StaticText1->setText("h000000");
  StaticText1->setStatusTip("Текущий адрес");
  StaticText1->setCursor(Qt::SplitVCursor);

  Button5 = MakeButton(this, "Button5", "O", "Открыть ром/сжатый дамп", {10, 270, 21, 21});
  Button7 = MakeButton(this, "Button7", "1", "Режим (вид алгоритма)", {270, 240, 21, 21});
  Button2 = MakeButton(this, "Button2", "-", "Текущий адрес -=1", {220, 270, 21, 21});
  Button3 = MakeButton(this, "Button3", "++", "Текущий адрес +=100", {190, 270, 21, 21});
  Button1 = MakeButton(this, "Button1", "+", "Текущий адрес +=1", {240, 270, 21, 21});

  StaticText2 = new StaticText(this);
  StaticText2->setObjectName("StaticText2");
  StaticText2->setGeometry(270, 270, 21, 21);
  StaticText2->setStatusTip("Изменение размеров окна");
  StaticText2->setCursor(Qt::SizeFDiagCursor);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, kClientHeight - 21, kClientWidth, 21);

  OpenDialog1 = new FileDialog(this, FileDialog::Kind::Open, "Открыть Rom Tarvassa", "Tarvassa Rom (*.gbc)");
  OpenDialog1->setObjectName("OpenDialog1");
  SaveDialog1 = new FileDialog(this, FileDialog::Kind::Save, "Сохранить в файл", "Tarvassa Tiles (*.gbc)");
  SaveDialog1->setObjectName("SaveDialog1");

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(50);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  N1 = PopupMenu1->addAction("Выделить всё до этого тайла");
  N1->setObjectName("N1");
  N1->setStatusTip("Выделить всё до этого файла");
  N2 = PopupMenu1->addAction("Сохранить в файл");
  N2->setObjectName("N2");
  N2->setStatusTip("Сохранить в файл");
  N2->setEnabled(false);

  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Button4);
  setTabOrder(Button4, ScrollBar1);
  setTabOrder(ScrollBar1, Button5);
  setTabOrder(Button5, Button7);
  Button1->setFocus();

  connect(Button1, &QPushButton::clicked, this, &TUnPacking::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TUnPacking::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TUnPacking::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TUnPacking::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TUnPacking::Button5Click);
  connect(Button7, &QPushButton::clicked, this, &TUnPacking::Button7Click);
  connect(ScrollBar1, &QScrollBar::actionTriggered, this,
          [this](int) { ScrollBar1Scroll(ScrollBar1->sliderPosition()); });
  connect(StaticText1, &StaticText::MouseDown, this, &TUnPacking::StaticText1MouseDown);
  connect(StaticText1, &StaticText::MouseMove, this, &TUnPacking::StaticText1MouseMove);
  connect(StaticText1, &StaticText::MouseUp, this, &TUnPacking::StaticText1MouseUp);
  connect(StaticText2, &StaticText::MouseDown, this, &TUnPacking::StaticText2MouseDown);
  connect(StaticText2, &StaticText::MouseMove, this, &TUnPacking::StaticText2MouseMove);
  connect(StaticText2, &StaticText::MouseUp, this, &TUnPacking::StaticText2MouseUp);
  connect(Timer1, &QTimer::timeout, this, &TUnPacking::Timer1Timer);
  connect(Image1, &TileImage::MouseUp, this, &TUnPacking::Image1MouseUp);
  connect(Image1, &TileImage::Click, this, &TUnPacking::Image1Click);
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TUnPacking::PopupMenu1Popup);
  connect(PopupMenu1, &QMenu::aboutToHide, StatusBar1, &QStatusBar::clearMessage);
  connect(N1, &QAction::triggered, this, &TUnPacking::N1Click);
  connect(N2, &QAction::triggered, this, &TUnPacking::N2Click);

  // A wheel notch anywhere in the window drives the address.
  qApp->installEventFilter(this);
  auto* next = new QShortcut(QKeySequence(Qt::Key_F3), this);
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
  connect(next, &QShortcut::activated, this, &TUnPacking::NextCandidate);
  connect(previous, &QShortcut::activated, this, &TUnPacking::PreviousCandidate);
  FormCreate();
}

TUnPacking::~TUnPacking() {
  StopScan();
  qApp->removeEventFilter(this);
  FormDestroy();
}

void TUnPacking::StopScan() {
  if (scanCancel_) scanCancel_->store(true);
  if (scanThread_.joinable()) scanThread_.join();
  scanCancel_.reset();
  ++scanGeneration_;
  scanFinished_ = false;
  candidates_.clear();
}

// Scans a copy of the ROM as it was opened, on another thread; the window
// stays free meanwhile, and the result arrives through the event loop.
void TUnPacking::StartScan() {
  StopScan();
  std::vector<std::uint8_t> rom(state_->Workspace.RomArea(), state_->Workspace.RomArea() + state_->RomSize);
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  scanCancel_ = cancel;
  const int generation = scanGeneration_;
  QPointer<TUnPacking> self(this);
  scanThread_ = std::thread([self, cancel, generation, rom = std::move(rom)] {
    ScanOptions options;
    options.top = 0;
    options.cancel = cancel.get();
    std::vector<ScanCandidate> found = Scan(rom.data(), static_cast<std::int32_t>(rom.size()), options);
    if (cancel->load()) return;
    // Nearest first for the keys.
    std::sort(found.begin(), found.end(),
              [](const ScanCandidate& a, const ScanCandidate& b) { return a.start < b.start; });
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, found = std::move(found)]() mutable {
          if (!self || self->scanGeneration_ != generation) return;
          self->candidates_ = std::move(found);
          self->scanFinished_ = true;
        },
        Qt::QueuedConnection);
  });
}

void TUnPacking::NextCandidate() { JumpToCandidate(true); }
void TUnPacking::PreviousCandidate() { JumpToCandidate(false); }

// Sets the address and runs a pass, as a step button does.
void TUnPacking::JumpToCandidate(bool forward) {
  if (!RomOpen() || !scanFinished_) return;
  const int mode = ModeFromCaption(Button7->text().toStdString());
  const std::int32_t here = state_->CurrentAddress;
  const ScanCandidate* target = nullptr;
  for (const ScanCandidate& c : candidates_) {
    if (c.mode != mode) continue;
    if (forward && c.start > here) {
      target = &c;
      break;
    }
    if (!forward && c.start < here) target = &c;
  }
  if (!target) return;
  state_->CurrentAddress = target->start;
  LoadAndDecode();
}

void TUnPacking::FormCreate() {
  TileBitmap = QImage(128, 128, QImage::Format_ARGB32);
  ZoomBitmap = QImage(128, 128, QImage::Format_ARGB32);
}

void TUnPacking::FormDestroy() {
  ZoomBitmap = QImage();
  TileBitmap = QImage();
}

TUnPacking::ErrorBox& TUnPacking::errorBox() {
  static ErrorBox box = [](QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
  };
  return box;
}

TUnPacking::Question& TUnPacking::question() {
  static Question ask = [](QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  return ask;
}

QString TUnPacking::ApplicationTitle() {
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  name = name.section('.', 0, 0);
  if (name.isEmpty()) return name;
  return name.left(1).toUpper() + name.mid(1).toLower();
}

void TUnPacking::ShowError(const QString& text) { errorBox()(this, ApplicationTitle(), text); }

bool TUnPacking::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  if (event->type() == QEvent::Resize) StatusBar1->setGeometry(0, height() - 21, width(), 21);
  return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// Decode pass and drawing

void TUnPacking::LoadAndDecode() {
  ++passCount_;
  const IoStatus status = unpacking::LoadAndDecode(*state_, PathBytes(OpenDialog1->FileName),
                                                   ModeFromCaption(Button7->text().toStdString()),
                                                   [this] { RenderTiles(); });
  if (!status.ok()) ShowError(QString::fromStdString(status.Message()));
}

void TUnPacking::RenderTiles() {
  UnpackState& s = *state_;
  StaticText1->setText(QString::fromStdString(LabelText(s.CurrentAddress, s.SelTile, s.SelEnd)));
  TileGrid grid{s.GridCols, s.GridRows, s.ScrollOffset, s.SelTile};
  if (!GridFitsArea(grid, kOutAreaSize)) {
    // The grip keeps the grid inside the output area; a scroll offset left
    // from a wider grid may still reach past it, so draw only what is there.
    grid.tileCount = static_cast<int>(std::max<std::int64_t>(0, (kOutAreaSize - s.ScrollOffset) / 16));
  }
  DrawTiles(state_->Workspace.OutArea(), kOutAreaSize, grid, TileBitmap);
  Enlarge(TileBitmap, 2, ZoomBitmap);
  QImage& canvas = Image1->Canvas();
  if (!ZoomBitmap.isNull()) {
    QPainter painter(&canvas);
    painter.drawImage(0, 0, ZoomBitmap);
  }
  Image1->update();
}

// ---------------------------------------------------------------------------
// Open command, layout and the resize grip

void TUnPacking::Button5Click() {
  if (!OpenDialog1->Execute()) return;
  ApplyLayout(0, 0);
  LoadAndDecode();
  StartScan();
}

void TUnPacking::OpenRom(const QString& path) {
  OpenDialog1->FileName = path;
  ApplyLayout(0, 0);
  LoadAndDecode();
  StartScan();
}

void TUnPacking::ApplyLayout(int dW, int dH) {
  Offset(Image1, 0, 0, dW, dH);
  Offset(ScrollBar1, dW, 0, 0, dH);
  for (QWidget* w : {Button1, Button2, Button3, Button4, Button7}) Offset(w, dW, dH, 0, 0);
  Offset(Button5, 0, dH, 0, 0);
  Offset(StaticText1, 0, dH, dW, 0);
  state_->GridCols = Image1->width() / 16;
  state_->GridRows = Image1->height() / 16;
  Image1->ResizePicture(Image1->size());
  RenderTiles();
}

bool TUnPacking::GridWouldFit(int growWidth, int growHeight) const {
  return GridFitsScrollRange((Image1->width() + growWidth) / 16, (Image1->height() + growHeight) / 16);
}

void TUnPacking::StaticText2MouseDown() {
  if (!RomOpen()) return;
  state_->GrowWidth = 0;
  state_->GrowHeight = 0;
  state_->DragActive = 1;
  const QPoint p = QCursor::pos();
  state_->DragOrigin = {p.x(), p.y()};
}

void TUnPacking::StaticText2MouseMove() {
  UnpackState& s = *state_;
  if (!RomOpen() || s.DragActive != 1) return;
  const QPoint p = QCursor::pos();
  const QSize outer = frameGeometry().size();
  const QSize frame = outer - size();
  int w = outer.width(), h = outer.height();
  if (p.y() > s.DragOrigin.Y + 1 && GridWouldFit(s.GrowWidth, s.GrowHeight + kGripStep)) {
    h += kGripStep;
    s.GrowHeight += kGripStep;
    StaticText2->move(StaticText2->x(), StaticText2->y() + kGripStep);
  }
  if (p.y() < s.DragOrigin.Y - 1 && h > 167 && h - kGripStep >= kMinOuterHeight) {
    h -= kGripStep;
    s.GrowHeight -= kGripStep;
    StaticText2->move(StaticText2->x(), StaticText2->y() - kGripStep);
  }
  if (p.x() > s.DragOrigin.X + 1 && GridWouldFit(s.GrowWidth + kGripStep, s.GrowHeight)) {
    w += kGripStep;
    s.GrowWidth += kGripStep;
    StaticText2->move(StaticText2->x() + kGripStep, StaticText2->y());
  }
  if (p.x() < s.DragOrigin.X - 1 && w > 308 && w - kGripStep >= kMinOuterWidth) {
    w -= kGripStep;
    s.GrowWidth -= kGripStep;
    StaticText2->move(StaticText2->x() - kGripStep, StaticText2->y());
  }
  if (w != outer.width() || h != outer.height()) setFixedSize(w - frame.width(), h - frame.height());
  QCursor::setPos(s.DragOrigin.X, s.DragOrigin.Y);
}

void TUnPacking::StaticText2MouseUp() {
  if (!RomOpen() || state_->DragActive != 1) return;
  state_->DragActive = 0;
  ApplyLayout(state_->GrowWidth, state_->GrowHeight);
}

void TUnPacking::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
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

void TUnPacking::Button1Click() {
  if (!RomOpen()) return;
  if (state_->CurrentAddress < state_->RomSize - 1) ++state_->CurrentAddress;
  LoadAndDecode();
}

void TUnPacking::Button2Click() {
  if (!RomOpen()) return;
  if (state_->CurrentAddress > 0) --state_->CurrentAddress;
  LoadAndDecode();
}

void TUnPacking::Button3Click() {
  if (!RomOpen()) return;
  UnpackState& s = *state_;
  // An empty ROM has no last address; the address then stays at 0.
  s.CurrentAddress = std::min(s.CurrentAddress + 0x100, std::max(s.RomSize - 1, 0));
  LoadAndDecode();
}

void TUnPacking::Button4Click() {
  if (!RomOpen()) return;
  state_->CurrentAddress = std::max(state_->CurrentAddress - 0x100, 0);
  LoadAndDecode();
}

void TUnPacking::ScrollBar1Scroll(int scrollPos) {
  if (!RomOpen()) return;
  state_->ScrollOffset = scrollPos * 16 * state_->GridCols;
  RenderTiles();
}

void TUnPacking::Button7Click() {
  if (!RomOpen()) return;
  int mode = Button7->text().toInt() + 1;
  if (mode == 4) mode = 1;
  Button7->setText(QString::number(mode));
  LoadAndDecode();
}

// Lower bound first, then the upper one, which for an empty ROM is 0 too.
void TUnPacking::BoundAddress(std::int64_t address) {
  address = std::max<std::int64_t>(address, 0);
  address = std::min<std::int64_t>(address, std::max(state_->RomSize - 1, 0));
  state_->CurrentAddress = static_cast<std::int32_t>(address);
}

void TUnPacking::StaticText1MouseDown() {
  if (!RomOpen()) return;
  state_->DragActive = 1;
  const QPoint p = QCursor::pos();
  state_->DragOrigin = {p.x(), p.y()};
}

void TUnPacking::StaticText1MouseMove() {
  UnpackState& s = *state_;
  if (s.DragActive != 1 || !RomOpen()) return;
  const std::int64_t d = QCursor::pos().y() - s.DragOrigin.Y;
  BoundAddress(s.CurrentAddress + d * d * d);
  StaticText1->setText(QString::fromStdString(AddressText(s.CurrentAddress)));
  QCursor::setPos(s.DragOrigin.X, s.DragOrigin.Y);
}

void TUnPacking::StaticText1MouseUp() {
  if (state_->DragActive != 1 || !RomOpen()) return;
  state_->DragActive = 0;
  LoadAndDecode();
}

void TUnPacking::WheelNotch(int direction) {
  if (!RomOpen()) return;
  UnpackState& s = *state_;
  Timer1->stop();
  Timer1->start();
  BoundAddress(std::int64_t{s.CurrentAddress} + s.WheelStep);
  s.WheelStep += direction;
  StaticText1->setText(QString::fromStdString(AddressText(s.CurrentAddress)));
}

void TUnPacking::FormMouseWheelDown() { WheelNotch(+1); }
void TUnPacking::FormMouseWheelUp() { WheelNotch(-1); }

void TUnPacking::Timer1Timer() {
  state_->WheelStep = 0;
  Timer1->stop();
  LoadAndDecode();
}

bool TUnPacking::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // Whole notches of 120; finer movement adds up. While a button has the
  // keyboard focus every notch reaches the handler twice, once through the
  // button and once through the window, as the window has always behaved.
  wheelRemainder_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
  const int calls = qobject_cast<QPushButton*>(QApplication::focusWidget()) ? 2 : 1;
  while (wheelRemainder_ >= 120 || wheelRemainder_ <= -120) {
    const bool down = wheelRemainder_ < 0;  // turned toward the user
    wheelRemainder_ += down ? 120 : -120;
    for (int k = 0; k < calls; ++k) down ? FormMouseWheelDown() : FormMouseWheelUp();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Mark and export

void TUnPacking::Image1MouseUp(Qt::MouseButton button, QPoint pos) {
  if (!RomOpen() || button != Qt::RightButton) return;
  // Recorded before the menu opens, so a command always works on the tile of
  // the right-click that opened it, and a dismissed menu still records it.
  state_->PopupCol = pos.x() / 16;
  state_->PopupRow = pos.y() / 16;
  PopupMenu1->popup(QCursor::pos());
}

void TUnPacking::PopupMenu1Popup() { N2->setEnabled(state_->SelTile >= 0); }

void TUnPacking::N1Click() {
  UnpackState& s = *state_;
  s.SelTile = s.PopupRow * s.GridCols + s.PopupCol + s.ScrollOffset / 16;
  s.SelEnd = -1;
  LoadAndDecode();
}

void TUnPacking::N2Click() {
  if (!RomOpen()) return;
  if (!SaveDialog1->Execute()) return;
  QString name = SaveDialog1->FileName;
  if (!name.endsWith(".gbc", Qt::CaseSensitive)) name += ".gbc";
  if (QFileInfo::exists(name) &&
      !question()(this, ApplicationTitle(), QString("Файл «%1» уже есть. Заменить его?").arg(name)))
    return;
  UnpackState& s = *state_;
  const std::int64_t size = (std::int64_t{s.SelTile} + 1) * 16;
  // The grip's grid bound keeps every mark that the view can reach inside the
  // output area.
  assert(size > 0 && size <= kOutAreaSize);
  if (size <= 0 || size > kOutAreaSize) return;
  const IoStatus status =
      SaveFileAtomically(PathBytes(name), s.Workspace.OutArea(), static_cast<std::size_t>(size));
  if (!status.ok()) {
    ShowError(QString::fromStdString(status.Message()));
    return;
  }
  s.SelTile = -1;
  RenderTiles();
}

void TUnPacking::Image1Click() {
  state_->SelTile = -1;
  RenderTiles();
}

}  // namespace unpacking
