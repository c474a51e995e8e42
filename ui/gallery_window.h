// The gallery ("Найденная графика"): every candidate of the scan at a
// glance, as thumbnails in a grid. It shows the candidates the scanner
// stands by (all of them with "показать все"), best first or by address,
// of every mode or one; a progress bar while the scan runs. A click or
// Enter on a cell emits candidateChosen; the main window goes there.
#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/arrangement.h"
#include "core/candidate_steps.h"
#include "core/tile_pixels.h"
#include "engine/rom.h"
#include "engine/scan.h"
#include "ui/scan_controller.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;

namespace unpacking {

// The candidates shown, with thumbnails drawn when first asked for and kept.
class CandidateModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CandidateModel(QObject* parent = nullptr);
  // The ROM the thumbnails are decoded from, and its candidates to show.
  void Reset(std::shared_ptr<const std::vector<std::uint8_t>> rom, std::vector<ScanCandidate> shown);
  const ScanCandidate& At(int row) const { return shown_[static_cast<std::size_t>(row)]; }
  // How thumbnails lay out and colour their tiles (colours as 0xAARRGGBB):
  // every thumbnail is drawn again.
  void SetLook(const Arrangement& arrangement, const TileColours& colours);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<ScanCandidate> shown_;
  std::shared_ptr<const std::vector<std::uint8_t>> rom_;
  std::unique_ptr<Rom> thumbnailRom_;  // the ROM the thumbnails are decoded on
  mutable QCache<int, QImage> thumbnails_{512};
  Arrangement arrangement_;
  TileColours colours_ = ArgbTileColours();
};

// Draws a cell: the thumbnail in a box of its largest size at the top, the
// caption's three lines below it, in a cell that holds both whatever the
// thumbnail's size.
class GalleryDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Every cell's size, for a font.
  static QSize CellSize(const QFontMetrics& metrics);
  // Where a cell draws its thumbnail and its caption.
  static QRect ThumbnailRect(const QRect& cell);
  static QRect CaptionRect(const QRect& cell, const QFontMetrics& metrics);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class GalleryWindow : public QWidget {
  Q_OBJECT
 public:
  explicit GalleryWindow(QWidget* parent = nullptr);

  // A new ROM: nothing to show until its scan ends.
  void Clear();
  void SetProgress(double done);
  // The scan ended without candidates: stopped by the user, or failed. The
  // gallery says why and offers to scan again.
  void SetStopped(ScanStop why);
  // The scan ended with `candidates` of `rom`.
  void SetCandidates(std::shared_ptr<const std::vector<std::uint8_t>> rom, std::vector<ScanCandidate> candidates);

  QListView* List() const { return list_; }
  const CandidateModel& Model() const { return *model_; }
  // Thumbnails follow the view's arrangement and palette.
  void SetLook(const Arrangement& arrangement, const TileColours& colours) { model_->SetLook(arrangement, colours); }
  // "В закладки": a bookmark of the current cell's candidate.
  void BookmarkCurrent();
  // The user's steps over the current cell's candidate (its start, its
  // end, a split, a join): the thumbnail is drawn again and the view goes
  // there; a step that cannot go says why below the grid.
  void EditCurrent(CandidateEdit edit);
  // What the last step said ("" when it went).
  QString StepNote() const;

 signals:
  void candidateChosen(const unpacking::ScanCandidate& candidate);
  void bookmarkRequested(const unpacking::ScanCandidate& candidate);  // "В закладки" or Ctrl+D on a cell
  // After a step: every candidate as the user left them, best first.
  void candidatesEdited(const std::vector<unpacking::ScanCandidate>& candidates);
  void stopRequested();   // "Остановить поиск" while the scan runs
  void scanRequested();   // "Искать снова" after it stopped

 private:
  // The cells again; the current one is `keep` when it is shown, else the
  // first.
  void Refill();
  void RefillKeeping(const std::optional<ScanCandidate>& keep);
  void RetranslateUi();
  QString StopOrRestartText() const;
  QString StoppedText() const;
  void changeEvent(QEvent* event) override;

  QProgressBar* progress_;
  QLabel* status_;
  QPushButton* stopOrRestart_;
  QPushButton* bookmark_;
  std::vector<std::pair<QPushButton*, CandidateEdit>> steps_;
  QLabel* stepNote_;
  bool scanning_ = false;
  std::optional<ScanStop> stopped_;  // why the last scan ended without candidates
  QCheckBox* showAll_;
  QComboBox* order_;
  QComboBox* mode_;
  QListView* list_;
  CandidateModel* model_;
  std::shared_ptr<const std::vector<std::uint8_t>> rom_;
  std::vector<ScanCandidate> candidates_;
  std::unique_ptr<StartProbe> probe_;  // of rom_, made when a step first asks
};

}  // namespace unpacking
