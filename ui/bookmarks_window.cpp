/*
 * Lists the session's bookmarks so that a row number is also a bookmark index, and turns clicks,
 * activations and the Delete key into session edits or signals. Renaming and removing change the
 * session first, then rebuild the list with Refresh(), then emit changed(), so a listener finds
 * both already up to date. Going to a bookmark, adding one and saving the project are only
 * signalled and left to whoever is connected.
 */
#include "ui/bookmarks_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>


namespace unpacking {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

BookmarksWindow::BookmarksWindow(Session& session, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), dialogs_(dialogs) {
  setObjectName("BookmarksWindow");
  list_ = new QListWidget(this);
  list_->setObjectName("BookmarksList");
  goTo_ = new QPushButton(this);
  goTo_->setObjectName("GoToBookmarkButton");
  add_ = new QPushButton(this);
  add_->setObjectName("AddBookmarkButton");
  rename_ = new QPushButton(this);
  rename_->setObjectName("RenameBookmarkButton");
  remove_ = new QPushButton(this);
  remove_->setObjectName("RemoveBookmarkButton");
  saveProject_ = new QPushButton(this);
  saveProject_->setObjectName("SaveBookmarksProjectButton");
  connect(saveProject_, &QPushButton::clicked, this, &BookmarksWindow::saveProjectRequested);
  connect(goTo_, &QPushButton::clicked, this, &BookmarksWindow::GoToSelected);
  connect(add_, &QPushButton::clicked, this, &BookmarksWindow::addRequested);
  connect(rename_, &QPushButton::clicked, this, &BookmarksWindow::RenameSelected);
  connect(remove_, &QPushButton::clicked, this, &BookmarksWindow::RemoveSelected);
  connect(list_, &QListWidget::itemActivated, this, &BookmarksWindow::GoToSelected);
  // Tied to the list with WidgetShortcut, so Delete removes a bookmark only while the list itself
  // has the focus.
  auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), list_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(del, &QShortcut::activated, this, &BookmarksWindow::RemoveSelected);
  // The row is -1 when nothing is current, which turns off the three buttons that need a bookmark.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    for (QPushButton* b : {goTo_, rename_, remove_}) b->setEnabled(row >= 0);
  });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {goTo_, add_, rename_, remove_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(saveProject_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  // Must follow the creation of every widget, since it sets their captions and fills the list
  // through Refresh().
  RetranslateUi();
  resize(520, 300);
}

void BookmarksWindow::RetranslateUi() {
  setWindowTitle(tr("Закладки"));
  goTo_->setText(tr("Перейти"));
  add_->setText(tr("Добавить…"));
  rename_->setText(tr("Изменить…"));
  remove_->setText(tr("Удалить"));
  saveProject_->setText(tr("Сохранить проект…"));
  Refresh();
}

void BookmarksWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void BookmarksWindow::Refresh() {
  // Read before clear(), which loses the current row.
  const int row = list_->currentRow();
  list_->clear();
  const int count = static_cast<int>(session_.Bookmarks().size());
  for (int i = 0; i < count; ++i) list_->addItem(Text(session_.BookmarkText(i)));
  // Keeps the selection in place: after removing row 4 of five, clamp(4, 0, 3) picks row 3, the
  // new last one, and a row of -1 becomes 0. An empty list is skipped because clamp needs its low
  // bound not above its high one.
  if (count > 0) list_->setCurrentRow(std::clamp(row, 0, count - 1));
  // Set here as well because a list that starts empty never changes its current row, so the
  // handler in the constructor would not run.
  for (QPushButton* b : {goTo_, rename_, remove_}) b->setEnabled(count > 0);
}

void BookmarksWindow::GoToSelected() {
  if (list_->currentRow() >= 0) emit goTo(list_->currentRow());
}

void BookmarksWindow::RenameSelected() {
  const int row = list_->currentRow();
  // Checked against the session rather than the list, which is only as fresh as the last
  // Refresh().
  if (row < 0 || row >= static_cast<int>(session_.Bookmarks().size())) return;
  const Bookmark& b = session_.Bookmarks()[static_cast<std::size_t>(row)];
  const std::optional<QString> name = dialogs_.askText(this, windowTitle(), tr("Имя закладки"), Text(b.name));
  if (!name) return;
  const std::optional<QString> note = dialogs_.askText(this, windowTitle(), tr("Заметка"), Text(b.note));
  // Nothing is written until both questions are answered, so cancelling the second one also drops
  // the new name.
  if (!note) return;
  session_.RenameBookmark(row, name->toStdString(), note->toStdString());
  Refresh();
  emit changed();
}

void BookmarksWindow::RemoveSelected() {
  // The row goes in unchecked, -1 included when nothing is selected; a false result ends here,
  // with no rebuild and no changed().
  if (!session_.RemoveBookmark(list_->currentRow())) return;
  Refresh();
  emit changed();
}

}  // namespace unpacking
