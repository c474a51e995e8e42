/*
 * Shows the candidates a scan found as a grid of captioned thumbnails, and lets the user filter,
 * choose, bookmark, step, split and join them. The full list stays in candidates_; RefillKeeping()
 * passes it through the filter controls into the model, whose rows the delegate paints. A scan
 * runs elsewhere and drives the window: Clear() at its start, SetProgress() during it, then
 * SetCandidates() or SetStopped(). The window answers with signals and starts no scan itself.
 * scanning_ and stopped_ hold that state, and the button and status texts are derived from them,
 * so both must be set before the texts are built.
 */
#include "ui/gallery_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "core/candidates.h"
#include "view/candidates.h"

namespace unpacking {
namespace {

constexpr int kProgressSteps = 1000;
// The thumbnail's largest size, and the space around and between the parts
// of a cell.
constexpr QSize kThumbnailBox{kThumbnailColumns * 8, kThumbnailTiles / kThumbnailColumns * 8};
constexpr int kMargin = 4;
// CellSize() and CaptionRect() both reserve room by this count, so a caption that grows by a line
// needs it raised as well.
constexpr int kCaptionLines = 3;
// The widest caption a candidate can have, in the current language.
QString WidestCaption() {
  // This candidate is measured and never shown. Its values are picked for the length of their
  // text: the last address of the ROM area, a four-digit tile count and a two-decimal confidence.
  ScanCandidate widest;
  widest.start = kRomAreaSize - 1;
  widest.tiles = 1000;
  widest.end = widest.start + 16383;
  widest.confidence = 0.99;
  return QString::fromStdString(CandidateCaption(widest));
}

}  // namespace

CandidateModel::CandidateModel(QObject* parent) : QAbstractListModel(parent) {}

// Thumbnails are cached by row number, so a new list must empty the cache, or row 0 would show the
// picture of the former row 0. The reset also makes the view forget its current index, which is
// why RefillKeeping() selects a row again.
void CandidateModel::Reset(std::shared_ptr<const std::vector<std::uint8_t>> rom, std::vector<ScanCandidate> shown) {
  beginResetModel();
  rom_ = std::move(rom);
  shown_ = std::move(shown);
  thumbnails_.clear();
  // One Rom object is made on first need and then refilled. With a null ROM it keeps its former
  // contents, which no cell reads as long as the list passed along is empty, as in Clear() and
  // SetStopped().
  if (rom_ && !thumbnailRom_) thumbnailRom_ = std::make_unique<Rom>();
  // The size is capped before the cast, so the 32-bit value is at most kRomAreaSize however large
  // the vector is.
  if (rom_) thumbnailRom_->Assign(rom_->data(), static_cast<std::int32_t>(std::min<std::size_t>(rom_->size(), kRomAreaSize)));
  endResetModel();
}

void CandidateModel::SetLook(const Arrangement& arrangement, const TileColours& colours) {
  // An unchanged look returns early and keeps the drawn thumbnails, which would otherwise be drawn
  // again.
  if (arrangement == arrangement_ && colours == colours_) return;
  arrangement_ = arrangement;
  colours_ = colours;
  thumbnails_.clear();
  // Captions do not depend on the look, so just the decoration role is announced. An empty list
  // has no last row: rowCount() - 1 would be -1 and give an invalid index.
  if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

int CandidateModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: a valid parent is a cell, and a cell has no children.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant CandidateModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ScanCandidate& c = shown_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) return QString::fromStdString(CandidateCaption(c));
  if (role == Qt::ToolTipRole) return QString::fromStdString(CandidateFileName(c));
  if (role == Qt::DecorationRole) {
    // Drawn when the view first shows the cell, then kept.
    if (QImage* cached = thumbnails_.object(index.row())) return *cached;
    if (!thumbnailRom_) return {};
    auto* image = new QImage(CandidateThumbnail(*thumbnailRom_, c, arrangement_, colours_));
    // The copy is taken before the insert because the cache then owns the pointer and may delete
    // the image to stay within its limit. QImage shares its pixels, so the copy is cheap.
    const QImage copy = *image;
    thumbnails_.insert(index.row(), image);
    return copy;
  }
  return {};
}

// With a line spacing of 15 the height is 4 + 4 + 45 + 8 = 61 pixels more than the thumbnail box.
// The sums must agree with ThumbnailRect() and CaptionRect(): there the caption starts 8 below the
// box and is 49 high, which leaves 4 at the bottom. The width adds 16 and the caption gives up 8,
// so the widest line still has 8 to spare before it wraps.
QSize GalleryDelegate::CellSize(const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : WidestCaption().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  const int width = std::max(kThumbnailBox.width(), widest) + 4 * kMargin;
  const int height = kMargin + kThumbnailBox.height() + kMargin + kCaptionLines * metrics.lineSpacing() + 2 * kMargin;
  return {width, height};
}

QRect GalleryDelegate::ThumbnailRect(const QRect& cell) {
  return {cell.left() + (cell.width() - kThumbnailBox.width()) / 2, cell.top() + kMargin, kThumbnailBox.width(),
          kThumbnailBox.height()};
}

QRect GalleryDelegate::CaptionRect(const QRect& cell, const QFontMetrics& metrics) {
  // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the margin.
  const int top = ThumbnailRect(cell).bottom() + 1 + kMargin;
  return {cell.left() + kMargin, top, cell.width() - 2 * kMargin, kCaptionLines * metrics.lineSpacing() + kMargin};
}

void GalleryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The option passed in is const and lacks the index's own data; initStyleOption() fills the
  // copy. The base class's paint() is not called, so everything visible in the cell is drawn here.
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // The selection lies behind the whole cell (the style would highlight
  // only the text and icon it lays out itself).
  const bool selected = opt.state & QStyle::State_Selected;
  // A window without the focus gets the palette's inactive colours, for the highlight and the text
  // alike, so that the two stay readable together.
  const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  if (selected) painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
  const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
  const QRect box = ThumbnailRect(opt.rect);
  if (!thumbnail.isNull()) {
    // A thumbnail wider than the box (more tiles a row) is shown smaller.
    const QSize size = thumbnail.width() > box.width() || thumbnail.height() > box.height()
                           ? thumbnail.size().scaled(box.size(), Qt::KeepAspectRatio)
                           : thumbnail.size();
    // A small thumbnail keeps its size and is centred across the box but held to its top. One
    // twice as wide as the box and just as high is drawn at half size in both directions.
    painter->drawImage(QRect(box.left() + (box.width() - size.width()) / 2, box.top(), size.width(), size.height()),
                       thumbnail);
  }
  // The view paints many cells with one painter, so the pen and font set here must not carry over
  // to the next cell.
  painter->save();
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(opt.font);
  painter->drawText(CaptionRect(opt.rect, QFontMetrics(opt.font)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

QSize GalleryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return CellSize(QFontMetrics(option.font));
}

// Qt::Window makes this a window of its own although it has a parent, which still owns it.
GalleryWindow::GalleryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Gallery");

  progress_ = new QProgressBar(this);
  progress_->setObjectName("GalleryProgress");
  progress_->setRange(0, kProgressSteps);
  progress_->hide();
  status_ = new QLabel(this);
  status_->setObjectName("GalleryStatus");
  status_->hide();
  stopOrRestart_ = new QPushButton(this);
  stopOrRestart_->setObjectName("GalleryStopOrRestart");
  stopOrRestart_->hide();
  bookmark_ = new QPushButton(this);
  bookmark_->setObjectName("GalleryBookmark");
  // The order of these six pairs is a contract: stepKeys below and stepTexts in RetranslateUi()
  // are matched to steps_ by position, so a new step must be put at the same place in all three.
  for (const auto& [name, edit] : {std::pair{"GalleryStartBack", CandidateEdit::kStartBack},
                                   std::pair{"GalleryStartOn", CandidateEdit::kStartOn},
                                   std::pair{"GalleryEndBack", CandidateEdit::kEndBack},
                                   std::pair{"GalleryEndOn", CandidateEdit::kEndOn},
                                   std::pair{"GallerySplit", CandidateEdit::kSplit},
                                   std::pair{"GalleryJoin", CandidateEdit::kJoin}}) {
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    steps_.push_back({button, edit});
  }
  stepNote_ = new QLabel(this);
  stepNote_->setObjectName("GalleryStepNote");
  showAll_ = new QCheckBox(this);
  showAll_->setObjectName("GalleryShowAll");
  order_ = new QComboBox(this);
  order_->setObjectName("GalleryOrder");
  // Empty places to be named by RetranslateUi(), since setItemText() cannot create an item. The
  // positions carry the meaning: here 1 is by address, and in the mode box the position is the
  // mode number, with 0 for every mode.
  order_->addItems({QString(), QString()});
  mode_ = new QComboBox(this);
  mode_->setObjectName("GalleryMode");
  mode_->addItems({QString(), QString(), QString(), QString()});
  list_ = new QListView(this);
  list_->setObjectName("GalleryList");
  list_->setViewMode(QListView::IconMode);
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new GalleryDelegate(list_));
  list_->setGridSize(GalleryDelegate::CellSize(list_->fontMetrics()));
  list_->setIconSize(kThumbnailBox);
  list_->setWordWrap(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  model_ = new CandidateModel(this);
  list_->setModel(model_);
  // Must come after every control exists, since it writes to nearly all of them.
  RetranslateUi();

  auto* filters = new QHBoxLayout;
  filters->addWidget(showAll_);
  filters->addWidget(order_);
  filters->addWidget(mode_);
  filters->addStretch();
  filters->addWidget(bookmark_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  auto* scanRow = new QHBoxLayout;
  scanRow->addWidget(progress_, 1);
  scanRow->addWidget(status_, 1);
  scanRow->addWidget(stopOrRestart_);
  layout->addLayout(scanRow);
  layout->addWidget(list_);
  auto* stepRow = new QHBoxLayout;
  for (const auto& step : steps_) stepRow->addWidget(step.first);
  stepRow->addStretch();
  layout->addLayout(stepRow);
  layout->addWidget(stepNote_);
  const QSize cell = GalleryDelegate::CellSize(list_->fontMetrics());
  resize(cell.width() * 5 + 40, cell.height() * 3 + 80);

  connect(stopOrRestart_, &QPushButton::clicked, this, [this] {
    if (scanning_)
      emit stopRequested();
    else
      emit scanRequested();
  });
  // Connected after the boxes are filled: adding the first items changes the current index, which
  // would already call Refill().
  connect(showAll_, &QCheckBox::toggled, this, &GalleryWindow::Refill);
  connect(order_, &QComboBox::currentIndexChanged, this, &GalleryWindow::Refill);
  connect(mode_, &QComboBox::currentIndexChanged, this, &GalleryWindow::Refill);
  // A click, or Enter on the current cell.
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { emit candidateChosen(model_->At(index.row())); });
  connect(bookmark_, &QPushButton::clicked, this, &GalleryWindow::BookmarkCurrent);
  // Alt and the arrows step the start (Left, Right) or with Shift the end;
  // Alt+S splits, Alt+J joins.
  const QKeySequence stepKeys[] = {QKeySequence(Qt::ALT | Qt::Key_Left),
                                   QKeySequence(Qt::ALT | Qt::Key_Right),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left),
                                   QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
                                   QKeySequence(Qt::ALT | Qt::Key_S),
                                   QKeySequence(Qt::ALT | Qt::Key_J)};
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const CandidateEdit edit = steps_[i].second;
    // The edit is captured by value because the loop's variable is gone by the time the button is
    // clicked.
    connect(steps_[i].first, &QPushButton::clicked, this, [this, edit] { EditCurrent(edit); });
    auto* key = new QShortcut(stepKeys[i], this, nullptr, nullptr, Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this, edit] { EditCurrent(edit); });
  }
  auto* bookmarkKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this, nullptr, nullptr, Qt::WindowShortcut);
  connect(bookmarkKey, &QShortcut::activated, this, &GalleryWindow::BookmarkCurrent);
  // Qt counts the main Return key and the keypad's Enter as two keys. The shortcut belongs to the
  // list alone, so Enter pressed in another control does not choose a candidate.
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), list_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, [this] {
      if (list_->currentIndex().isValid()) emit candidateChosen(model_->At(list_->currentIndex().row()));
    });
  }
}

void GalleryWindow::BookmarkCurrent() {
  if (list_->currentIndex().isValid()) emit bookmarkRequested(model_->At(list_->currentIndex().row()));
}

// Applies one step, split or join to the current candidate. The edit works on candidates_, the
// whole list, and not on the filtered rows of the model. On success the grid is refilled first,
// then the new list is announced, then the changed candidate, so a receiver of candidateChosen()
// can already have the list it belongs to.
void GalleryWindow::EditCurrent(CandidateEdit edit) {
  if (!rom_ || !list_->currentIndex().isValid()) return;
  const auto size = static_cast<std::int32_t>(std::min<std::size_t>(rom_->size(), kRomAreaSize));
  // Built at the first edit and kept for later ones on the same ROM; Clear() drops it, and
  // SetCandidates() does so when another ROM object arrives.
  if (!probe_) probe_ = std::make_unique<StartProbe>(rom_->data(), size);
  const ScanCandidate current = model_->At(list_->currentIndex().row());
  const CandidateEditResult r = EditCandidate(*probe_, rom_->data(), size, candidates_, current, edit);
  // Set before the result is checked, so the outcome of each attempt replaces the note of the one
  // before.
  stepNote_->setText(QString::fromStdString(r.refusal));
  if (!r.done) return;
  RefillKeeping(r.changed);
  emit candidatesEdited(candidates_);
  emit candidateChosen(r.changed);
}

QString GalleryWindow::StepNote() const { return stepNote_->text(); }

// Puts the window into its scanning state: empty list, progress at zero, and the button offering
// to stop.
void GalleryWindow::Clear() {
  stopped_.reset();
  probe_.reset();
  stepNote_->clear();
  rom_.reset();
  candidates_.clear();
  model_->Reset(nullptr, {});
  progress_->setValue(0);
  progress_->show();
  status_->hide();
  scanning_ = true;
  stopOrRestart_->setText(StopOrRestartText());
  stopOrRestart_->show();
}

// The share done, from 0 to 1, becomes whole steps, rounded down: 0.4567 gives 456 of 1000.
void GalleryWindow::SetProgress(double done) {
  progress_->show();
  progress_->setValue(static_cast<int>(done * kProgressSteps));
}

void GalleryWindow::SetStopped(ScanStop why) {
  // Kept beyond this call so that RetranslateUi() can write the reason again in another language.
  stopped_ = why;
  rom_.reset();
  candidates_.clear();
  model_->Reset(nullptr, {});
  progress_->hide();
  status_->setText(StoppedText());
  status_->show();
  scanning_ = false;
  stopOrRestart_->setText(StopOrRestartText());
  stopOrRestart_->show();
}

void GalleryWindow::SetCandidates(std::shared_ptr<const std::vector<std::uint8_t>> rom,
                                  std::vector<ScanCandidate> candidates) {
  stopped_.reset();
  // This compares the shared pointers, not the bytes, and must precede the move into rom_. After
  // Clear() or SetStopped() rom_ is null, so any real ROM counts as another one.
  if (rom != rom_) probe_.reset();
  stepNote_->clear();
  rom_ = std::move(rom);
  candidates_ = std::move(candidates);
  progress_->hide();
  status_->hide();
  stopOrRestart_->hide();
  scanning_ = false;
  Refill();
}

QString GalleryWindow::StoppedText() const {
  // Both callers make sure a reason is set, so the fallback just keeps an empty optional from
  // being read.
  return QString::fromStdString(ScanStoppedText(stopped_.value_or(ScanStop::kFailed)));
}

QString GalleryWindow::StopOrRestartText() const { return QString::fromStdString(ScanButtonText(scanning_)); }

void GalleryWindow::RetranslateUi() {
  setWindowTitle(tr("Найденная графика"));
  showAll_->setText(tr("показать все"));
  bookmark_->setText(tr("В закладки"));
  bookmark_->setToolTip(tr("Закладка на выбранную картинку (Ctrl+D)"));
  const QString stepTexts[][2] = {
      {tr("◀ Начало"), tr("Начало к прежнему правдоподобному (Alt+←)")},
      {tr("Начало ▶"), tr("Начало к следующему правдоподобному (Alt+→)")},
      {tr("◀ Конец"), tr("Конец на тайл раньше (Alt+Shift+←)")},
      {tr("Конец ▶"), tr("Конец на тайл дальше (Alt+Shift+→)")},
      {tr("Разделить"), tr("Что после конца, — отдельная картинка (Alt+S)")},
      {tr("Соединить"), tr("Соединить со следующей картинкой того же режима (Alt+J)")},
  };
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    steps_[i].first->setText(stepTexts[i][0]);
    steps_[i].first->setToolTip(stepTexts[i][1]);
  }
  order_->setItemText(0, tr("лучшие первыми"));
  order_->setItemText(1, tr("по адресу"));
  mode_->setItemText(0, tr("все режимы"));
  // Positions 1 to 3 are the mode numbers themselves. Changing an item's text leaves the current
  // index alone, so the filter and the selection survive a change of language.
  for (int mode = 1; mode <= 3; ++mode) mode_->setItemText(mode, tr("режим %1").arg(mode));
  stopOrRestart_->setText(StopOrRestartText());
  if (stopped_) status_->setText(StoppedText());
  // The captions change their words, and the cells their width.
  list_->setGridSize(GalleryDelegate::CellSize(list_->fontMetrics()));
  list_->doItemsLayout();
  list_->viewport()->update();
}

void GalleryWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

// The filter controls land here. With nothing to keep, the selection returns to the first row,
// even if the former candidate is still shown.
void GalleryWindow::Refill() { RefillKeeping(std::nullopt); }

void GalleryWindow::RefillKeeping(const std::optional<ScanCandidate>& keep) {
  const CandidateFilter filter{mode_->currentIndex(),  // 0: every mode
                               showAll_->isChecked(),
                               order_->currentIndex() == 1 ? CandidateOrder::kByAddress : CandidateOrder::kBestFirst};
  // The model gets a filtered list of its own while candidates_ stays whole, so loosening a filter
  // brings hidden candidates back without a new scan.
  model_->Reset(rom_, ShownCandidates(candidates_, filter));
  // Stays 0 when there is nothing to keep or the filter hides it.
  int row = 0;
  if (keep)
    for (int r = 0; r < model_->rowCount(); ++r) {
      const ScanCandidate& c = model_->At(r);
      // Row numbers mean nothing after the reset, so the candidate is found again by its mode,
      // start and tile count. If several rows match, the last one wins.
      if (c.mode == keep->mode && c.start == keep->start && c.tiles == keep->tiles) row = r;
    }
  // Making a row current does not emit clicked(), so refilling alone never sends
  // candidateChosen(). An empty list is left without a current index, which the bookmark, edit and
  // Enter handlers check for.
  if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(row));
}

}  // namespace unpacking
