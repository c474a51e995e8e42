#include "ui/gestures.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QWheelEvent>
#include <QWidget>

#include "core/label.h"
#include "ui/tile_view.h"

namespace unpacking {
namespace {

// A wheel notch in Qt's angle units, and the pause after which the wheel's
// address is decoded.
constexpr int kWheelNotch = 120;
constexpr int kWheelSettleMs = 50;
// The grip grows and shrinks the window in steps of one tile cell, and
// shrinks it only while its outer size is above these, never below the
// minimum.
constexpr int kGripStep = TileView::kCellPixels;
constexpr int kShrinkWidthAbove = 308;
constexpr int kShrinkHeightAbove = 167;
constexpr int kMinOuterWidth = 307;
constexpr int kMinOuterHeight = 150;

}  // namespace

void PointerDrag::Begin() {
  active_ = true;
  origin_ = QCursor::pos();
}

void PointerDrag::PointerBack() const { QCursor::setPos(origin_); }

AddressGestures::AddressGestures(QWidget* window, FramedLabel* label, Session& session)
    : QObject(window), session_(session), wheelTimer_(new QTimer(window)) {
  wheelTimer_->setObjectName("Timer1");
  wheelTimer_->setInterval(kWheelSettleMs);
  connect(wheelTimer_, &QTimer::timeout, this, &AddressGestures::WheelSettled);
  connect(label, &FramedLabel::pressed, this, &AddressGestures::LabelPressed);
  connect(label, &FramedLabel::moved, this, &AddressGestures::LabelDragged);
  connect(label, &FramedLabel::released, this, &AddressGestures::LabelReleased);
}

void AddressGestures::LabelPressed() {
  if (session_.RomOpen()) drag_.Begin();
}

void AddressGestures::LabelDragged() {
  if (!drag_.Active() || !session_.RomOpen()) return;
  session_.DragBy(QCursor::pos().y() - drag_.Origin().y());
  emit moved();
  drag_.PointerBack();
}

void AddressGestures::LabelReleased() {
  if (!drag_.Active() || !session_.RomOpen()) return;
  drag_.End();
  emit settled();
}

bool AddressGestures::Wheel(QWheelEvent* event) {
  // Whole notches; finer movement adds up. While a button has the keyboard
  // focus every notch reaches the handler twice, once through the button
  // and once through the window, as the window has always behaved.
  wheelRemainder_ += event->angleDelta().y();
  const int calls = qobject_cast<QPushButton*>(QApplication::focusWidget()) ? 2 : 1;
  while (wheelRemainder_ >= kWheelNotch || wheelRemainder_ <= -kWheelNotch) {
    const bool down = wheelRemainder_ < 0;  // turned toward the user
    wheelRemainder_ += down ? kWheelNotch : -kWheelNotch;
    for (int k = 0; k < calls; ++k) Notch(down ? +1 : -1);
  }
  return true;
}

// Each notch moves the address by a step that grows while the wheel turns;
// the pass runs once the wheel rests.
void AddressGestures::Notch(int direction) {
  if (!session_.RomOpen()) return;
  wheelTimer_->stop();
  wheelTimer_->start();
  session_.WheelNotch(direction);
  emit moved();
}

void AddressGestures::WheelSettled() {
  session_.WheelRested();
  wheelTimer_->stop();
  emit settled();
}

ResizeGrip::ResizeGrip(QWidget* window, FramedLabel* grip, Session& session, std::function<bool(int, int)> gridFits)
    : QObject(window), window_(window), grip_(grip), session_(session), gridFits_(std::move(gridFits)) {
  connect(grip, &FramedLabel::pressed, this, &ResizeGrip::Pressed);
  connect(grip, &FramedLabel::moved, this, &ResizeGrip::Moved);
  connect(grip, &FramedLabel::released, this, &ResizeGrip::Released);
}

void ResizeGrip::Pressed() {
  if (!session_.RomOpen()) return;
  growWidth_ = 0;
  growHeight_ = 0;
  drag_.Begin();
}

void ResizeGrip::Moved() {
  if (!session_.RomOpen() || !drag_.Active()) return;
  const QPoint origin = drag_.Origin();
  const QPoint p = QCursor::pos();
  const QSize outer = window_->frameGeometry().size();
  const QSize frame = outer - window_->size();
  int w = outer.width(), h = outer.height();
  if (p.y() > origin.y() + 1 && gridFits_(growWidth_, growHeight_ + kGripStep)) {
    h += kGripStep;
    growHeight_ += kGripStep;
    grip_->move(grip_->x(), grip_->y() + kGripStep);
  }
  if (p.y() < origin.y() - 1 && h > kShrinkHeightAbove && h - kGripStep >= kMinOuterHeight) {
    h -= kGripStep;
    growHeight_ -= kGripStep;
    grip_->move(grip_->x(), grip_->y() - kGripStep);
  }
  if (p.x() > origin.x() + 1 && gridFits_(growWidth_ + kGripStep, growHeight_)) {
    w += kGripStep;
    growWidth_ += kGripStep;
    grip_->move(grip_->x() + kGripStep, grip_->y());
  }
  if (p.x() < origin.x() - 1 && w > kShrinkWidthAbove && w - kGripStep >= kMinOuterWidth) {
    w -= kGripStep;
    growWidth_ -= kGripStep;
    grip_->move(grip_->x() - kGripStep, grip_->y());
  }
  if (w != outer.width() || h != outer.height()) window_->setFixedSize(w - frame.width(), h - frame.height());
  drag_.PointerBack();
}

void ResizeGrip::Released() {
  if (!session_.RomOpen() || !drag_.Active()) return;
  drag_.End();
  emit released(growWidth_, growHeight_);
}

}  // namespace unpacking
