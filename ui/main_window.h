// The main window: the tile view, the address label, the step, open and
// mode buttons, the scroll bar, the resize grip and the tile menu. Its
// handlers forward to the session (core/session.h), which holds the ROM,
// the address, the mode and the mark, and redraw what the session holds.
#pragma once

#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/session.h"
#include "engine/scan.h"
#include "ui/bookmarks_window.h"
#include "ui/controls.h"
#include "ui/display_menu.h"
#include "ui/editor_window.h"
#include "ui/edits_window.h"
#include "ui/gallery_window.h"
#include "ui/gestures.h"
#include "ui/language_menu.h"
#include "ui/scan_controller.h"
#include "ui/tile_view.h"
#include "view/translation.h"

namespace unpacking {

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  Session& session() { return session_; }
  // The tile the tile menu was last opened on.
  std::int32_t MenuTile() const { return menuTile_; }
  // Whether the label or the grip is being dragged.
  bool Dragging() const { return addressGestures_->Dragging() || grip_->Dragging(); }
  Mode CurrentMode() const { return session_.mode(); }
  TileView& View() { return *tileView_; }

  // Opens `path` as a confirmed open dialog would: the ROM's name, the
  // layout step, then a decode pass. Used for a ROM named on the command
  // line or dropped onto the window.
  void OpenRom(const QString& path);

  // How the window chooses files, shows an error and asks a yes/no
  // question: Qt's dialogs, which tests replace with answers of their own.
  Dialogs& dialogs() { return dialogs_; }
  // The title of message boxes: the program file's name up to its first
  // ".", the first letter as it is and the rest in lower case.
  static QString ApplicationTitle();

  // Counts decode passes, so that tests see when one ran.
  int PassCount() const { return passCount_; }

  // Reads the ROM again and runs a decode pass from the current address in
  // the current mode, then redraws.
  void LoadAndDecode();
  bool RomOpen() const { return session_.RomOpen(); }

  // The scan for compressed graphics that runs in the background once a ROM
  // is opened, and the keys that jump between its candidates of the current
  // mode at or above kConfidentAbove: F3 to the next start after the
  // address, Shift+F3 to the one before.
  bool ScanFinished() const { return scan_->Finished(); }
  const std::vector<ScanCandidate>& ScanCandidates() const { return scan_->Candidates(); }
  void NextCandidate() { JumpToCandidate(true); }
  void PreviousCandidate() { JumpToCandidate(false); }

  // The gallery of the scan's candidates (F2, or the tile menu), one per
  // window, made when first opened; and going to a candidate as it does:
  // its mode, its address, a pass, and the mark on its last tile.
  GalleryWindow* Gallery();
  void ShowGallery();
  void GoToCandidate(const ScanCandidate& candidate);

  // Pictures in and out of the window (the tile menu): the marked tiles (or
  // all of the pass) as a PNG at one pixel per tile pixel, and a PNG in
  // place of the marked tiles' data, written to a new ROM.
  void SavePicture();
  void InsertPicture();

  // The translator's loop: the picture at the address (the marked tiles,
  // or what the scanner reads there) in the editor window, and the edits
  // window with the list of pictures put back and the saving of the edited
  // ROM, its patch and the project. One of each per window, made when
  // first opened.
  void EditPicture();
  EditorWindow* Editor();
  EditsWindow* EditsList();
  void ShowEdits();
  // "Перейти к адресу…" (Ctrl+G): an address typed as the command line
  // takes it.
  void GoToAddress();
  // Bookmarks (Ctrl+D adds one of what the view shows, Ctrl+B lists them;
  // the gallery's "В закладки" adds a candidate's), kept per ROM in the
  // user's data folder.
  void AddBookmark();
  void ShowBookmarks();
  void GoToBookmark(int index);
  void BookmarkCandidate(const ScanCandidate& candidate);
  BookmarksWindow* BookmarksList();
  // The bookmarks of the ROM just opened, from the data folder; and the
  // list written back after a change.
  void LoadBookmarks();
  void StoreBookmarks();
  // After the arrangement, palette or raw tiles changed: the menu, the
  // gallery's thumbnails and the view follow.
  void LookChanged();

 signals:
  // The user picked a language in the menu (it is already in use).
  void languageChosen(Language language);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BookmarkAdded(bool added);
  void CreateControls();
  void RetranslateUi();
  void ConnectControls();
  void ShowError(const QString& text);
  void RenderTiles();
  void ShowAddress();
  void ApplyLayout(int dW, int dH);
  void OpenClicked();
  void Step(void (Session::*step)());
  void Scrolled(int scrollPos);
  void NextMode();
  void TileMenuRequested(std::int32_t tile, QPoint global);
  void MarkToTile();
  void SaveMarked();
  bool MayReplace(const QString& name);
  void ClearMark();
  void StartScan();
  void JumpToCandidate(bool forward);
  // Whether what is not saved may go: the editor's picture, the edits.
  bool MayDropUnsaved();
  void TileDoubleClicked(std::int32_t tile);
  void EditsChanged();
  std::optional<std::int32_t> NextStreamAfter(std::int32_t address) const;

  Dialogs dialogs_ = RealDialogs();
  Session session_;
  std::int32_t menuTile_ = 0;
  int passCount_ = 0;

  TileView* tileView_;
  QPushButton* stepDown256_;
  QScrollBar* scrollBar_;
  FramedLabel* addressLabel_;
  QPushButton* openButton_;
  QPushButton* modeButton_;
  QPushButton* stepDown1_;
  QPushButton* stepUp256_;
  QPushButton* stepUp1_;
  FramedLabel* resizeGrip_;
  QStatusBar* statusBar_;
  FileDialog* openDialog_;
  FileDialog* saveDialog_;
  QMenu* tileMenu_;
  QAction* markAction_;
  QAction* saveAction_;
  QAction* galleryAction_;
  QAction* savePictureAction_;
  QAction* insertPictureAction_;
  QAction* editAction_;
  QAction* editsAction_;
  QAction* goToAction_;
  DisplayMenu* display_;
  QAction* addBookmarkAction_;
  QAction* bookmarksAction_;
  FileDialog* patchDialog_;
  EditorWindow* editor_ = nullptr;
  EditsWindow* edits_ = nullptr;
  BookmarksWindow* bookmarks_ = nullptr;
  std::int32_t markBeforeClick_ = -1;  // the mark a click just cleared
  LanguageMenu* languageMenu_;
  FileDialog* pictureSaveDialog_;
  FileDialog* pictureOpenDialog_;
  FileDialog* newRomDialog_;
  AddressGestures* addressGestures_;
  ResizeGrip* grip_;
  ScanController* scan_;
  GalleryWindow* gallery_ = nullptr;
};

}  // namespace unpacking
