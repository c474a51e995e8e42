// The window's gestures, which do their costly work once, at their end:
// dragging the address label and turning the wheel change only the label
// while they last and ask for a pass when they end; dragging the resize grip
// changes only the window's size and asks for a layout when it ends. Both
// drags read the pointer in screen coordinates and put it back where the
// drag began after every move, so only the mouse's motion counts.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>

#include "core/session.h"
#include "ui/controls.h"

class QWheelEvent;
class QWidget;

namespace unpacking {

// A drag that puts the pointer back where it began after every move, so
// that only the mouse's motion counts.
class PointerDrag {
 public:
  void Begin();                // at the pointer's screen position now
  void End() { active_ = false; }
  bool Active() const { return active_; }
  QPoint Origin() const { return origin_; }
  void PointerBack() const;

 private:
  bool active_ = false;
  QPoint origin_;
};

class AddressGestures : public QObject {
  Q_OBJECT
 public:
  AddressGestures(QWidget* window, FramedLabel* label, Session& session);
  bool Dragging() const { return drag_.Active(); }

  // A wheel event anywhere in the window; true when it was taken.
  bool Wheel(QWheelEvent* event);

 signals:
  void moved();    // the address changed; the label shows it
  void settled();  // the gesture ended: a pass is due

 private:
  void LabelPressed();
  void LabelDragged();
  void LabelReleased();
  void Notch(int direction);
  void WheelSettled();

  Session& session_;
  PointerDrag drag_;
  QTimer* wheelTimer_;
  int wheelRemainder_ = 0;  // wheel movement short of a whole notch
};

class ResizeGrip : public QObject {
  Q_OBJECT
 public:
  // `gridFits(growWidth, growHeight)`: whether the tile grid may grow so.
  ResizeGrip(QWidget* window, FramedLabel* grip, Session& session, std::function<bool(int, int)> gridFits);
  bool Dragging() const { return drag_.Active(); }

 signals:
  void released(int growWidth, int growHeight);  // lay the window out for this growth

 private:
  void Pressed();
  void Moved();
  void Released();

  QWidget* window_;
  FramedLabel* grip_;
  Session& session_;
  std::function<bool(int, int)> gridFits_;
  PointerDrag drag_;
  int growWidth_ = 0, growHeight_ = 0;  // the window's growth so far
};

}  // namespace unpacking
