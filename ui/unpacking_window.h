// The main window: the tile view, the address label, the step, open and
// mode buttons, the scroll bar, the resize grip and the tile menu. Handlers
// change the program state and call the engine and the view; the state lives
// in one UnpackState that the window owns.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/scan.h"
#include "engine/state.h"
#include "ui/controls.h"

namespace unpacking {

class TUnPacking : public QWidget {
  Q_OBJECT
 public:
  explicit TUnPacking(QWidget* parent = nullptr);
  ~TUnPacking() override;

  UnpackState& state() { return *state_; }

  // Opens `path` as a confirmed open dialog would: the dialog's file name,
  // the layout step, then a decode pass. Used for a ROM named on the command
  // line or dropped onto the window.
  void OpenRom(const QString& path);

  // How the window shows an error and asks a yes/no question; tests replace
  // these. The error text is shown as it comes (it already ends in a full stop).
  using ErrorBox = std::function<void(QWidget*, const QString& title, const QString& text)>;
  using Question = std::function<bool(QWidget*, const QString& title, const QString& text)>;
  static ErrorBox& errorBox();
  static Question& question();
  // The title of message boxes: the program file's name up to its first
  // ".", the first letter as it is and the rest in lower case.
  static QString ApplicationTitle();

  // Counts decode passes, so that tests see when one ran.
  int PassCount() const { return passCount_; }

  // Commands, public so that tests can reach what a user reaches.
  void LoadAndDecode();
  void RenderTiles();
  void ApplyLayout(int dW, int dH);
  bool RomOpen() const { return !OpenDialog1->FileName.isEmpty(); }

  // The scan for compressed graphics that runs in the background once a ROM
  // is opened, and the keys that jump between its candidates of the current
  // mode: F3 to the next start after the address, Shift+F3 to the one before.
  bool ScanFinished() const { return scanFinished_; }
  const std::vector<ScanCandidate>& ScanCandidates() const { return candidates_; }
  void NextCandidate();
  void PreviousCandidate();

  // The controls, named as everywhere in the program.
  TileImage* Image1;
  QPushButton* Button4;
  QScrollBar* ScrollBar1;
  StaticText* StaticText1;
  QPushButton* Button5;
  QPushButton* Button7;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button1;
  StaticText* StaticText2;
  QStatusBar* StatusBar1;
  FileDialog* OpenDialog1;
  FileDialog* SaveDialog1;
  QTimer* Timer1;
  QMenu* PopupMenu1;
  QAction* N1;
  QAction* N2;
  // Off-screen pictures of the tile view: one pixel per tile pixel, and
  // twice that in each direction.
  QImage TileBitmap;
  QImage ZoomBitmap;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void ShowError(const QString& text);

  // Open command and resize grip.
  void Button5Click();
  void StaticText2MouseDown();
  void StaticText2MouseMove();
  void StaticText2MouseUp();
  bool GridWouldFit(int growWidth, int growHeight) const;

  // Address, scrolling and mode.
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void ScrollBar1Scroll(int scrollPos);
  void Button7Click();
  void StaticText1MouseDown();
  void StaticText1MouseMove();
  void StaticText1MouseUp();
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  void WheelNotch(int direction);
  void Timer1Timer();
  void BoundAddress(std::int64_t address);

  // Mark and export.
  void Image1MouseUp(Qt::MouseButton button, QPoint pos);
  void PopupMenu1Popup();
  void N1Click();
  void N2Click();
  void Image1Click();

  void StartScan();
  void StopScan();
  void JumpToCandidate(bool forward);

  std::unique_ptr<UnpackState> state_;
  int passCount_ = 0;
  // The background scan: its thread, its stop flag, and what it found.
  std::thread scanThread_;
  std::shared_ptr<std::atomic<bool>> scanCancel_;
  int scanGeneration_ = 0;  // results of an older scan are dropped
  bool scanFinished_ = false;
  std::vector<ScanCandidate> candidates_;
  int wheelRemainder_ = 0;  // wheel movement short of a whole notch
};

}  // namespace unpacking
