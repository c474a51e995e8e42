/*
 * Builds the arrangement and palette submenus and the raw tiles switch, and keeps their checks and
 * the columns caption in step with the session. A choice is written to the session first and
 * signalled afterwards: changed() for arrangement and palette, passNeeded() for raw tiles.
 * Questions and errors go through Dialogs, and a cancelled or refused answer ends the action
 * without a signal. Apart from the columns action, captions stay empty until RetranslateUi() runs.
 */
#include "ui/display_menu.h"

#include <QActionGroup>
#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "core/label.h"
#include "core/palette.h"

namespace unpacking {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Four swatches side by side, as the chooser lists a palette.
QIcon PaletteIcon(const ImportPalette& palette) {
  // Four colours give a pixmap of 64 by 16. A new pixmap has undefined contents, but the swatches
  // cover all of it.
  constexpr int kSwatch = 16;
  QPixmap pixmap(kSwatch * static_cast<int>(palette.size()), kSwatch);
  QPainter painter(&pixmap);
  for (std::size_t i = 0; i < palette.size(); ++i)
    painter.fillRect(static_cast<int>(i) * kSwatch, 0, kSwatch, kSwatch, QColor::fromRgb(palette[i]));
  return QIcon(pixmap);
}

}  // namespace

// Being a child of the menu, this object is destroyed with it. The title is a function, called
// anew for each dialog, so it can follow a title that changes.
DisplayMenu::DisplayMenu(QMenu* menu, Session& session, Dialogs& dialogs, std::function<QString()> title)
    : QObject(menu), session_(session), dialogs_(dialogs), title_(std::move(title)) {
  arrangementMenu_ = new QMenu(menu);
  arrangementMenu_->setObjectName("ArrangementMenu");
  menu->addMenu(arrangementMenu_);
  columnsAction_ = MakeAction(arrangementMenu_, "ColumnsAction", {});
  arrangementMenu_->addSeparator();
  // The group is exclusive, so checking one order unchecks the others.
  auto* orders = new QActionGroup(arrangementMenu_);
  // The sequence matters: RetranslateUi() pairs these actions with its captions by position, and
  // SyncToSession() compares the position with the numeric value of the TileOrder.
  for (const TileOrder order : {TileOrder::kRows, TileOrder::kSprites8x16, TileOrder::kColumns}) {
    QAction* action = MakeAction(arrangementMenu_, TileOrderName(order), {});
    action->setCheckable(true);
    orders->addAction(action);
    orderActions_.push_back(action);
    connect(action, &QAction::triggered, this, [this, order] {
      // Changes a copy of the whole arrangement, so the number of columns survives a change of
      // order.
      Arrangement a = session_.arrangement();
      a.order = order;
      session_.SetArrangement(a);
      emit changed();
    });
  }
  connect(columnsAction_, &QAction::triggered, this, &DisplayMenu::AskColumns);

  paletteMenu_ = new QMenu(menu);
  paletteMenu_->setObjectName("PaletteMenu");
  menu->addMenu(paletteMenu_);
  greyAction_ = MakeAction(paletteMenu_, "GreyPaletteAction", {});
  greyAction_->setCheckable(true);
  typedPaletteAction_ = MakeAction(paletteMenu_, "TypedPaletteAction", {});
  romPaletteAction_ = MakeAction(paletteMenu_, "RomPaletteAction", {});
  // No palette in the session means the greys. Clicking this action while it is checked would
  // uncheck it, so SyncToSession() puts the check back.
  connect(greyAction_, &QAction::triggered, this, [this] {
    session_.SetPalette(std::nullopt);
    SyncToSession();
    emit changed();
  });
  connect(typedPaletteAction_, &QAction::triggered, this, &DisplayMenu::AskPalette);
  connect(romPaletteAction_, &QAction::triggered, this, &DisplayMenu::ChooseRomPalette);

  rawAction_ = MakeAction(menu, "RawTilesAction", {});
  rawAction_->setCheckable(true);
  // The action has already flipped its own check here, and `on` is the new state.
  connect(rawAction_, &QAction::triggered, this, [this](bool on) {
    session_.SetRaw(on);
    emit passNeeded();
  });
  SyncToSession();
}

void DisplayMenu::RetranslateUi() {
  arrangementMenu_->setTitle(tr("Раскладка картинок"));
  const QString orderNames[] = {tr("Строками"), tr("Спрайты 8×16 (второй тайл под первым)"), tr("Столбцами")};
  for (std::size_t i = 0; i < orderActions_.size(); ++i) orderActions_[i]->setText(orderNames[i]);
  paletteMenu_->setTitle(tr("Палитра"));
  greyAction_->setText(tr("Четыре серых"));
  typedPaletteAction_->setText(tr("Ввести палитру…"));
  romPaletteAction_->setText(tr("Палитра из рома…"));
  rawAction_->setText(tr("Сырые тайлы (без распаковки)"));
  // The columns caption contains the current number, so it is translated there rather than here.
  SyncToSession();
}

// Safe to call from the handlers: setChecked() does not emit triggered(), so nothing is written
// back to the session.
void DisplayMenu::SyncToSession() {
  columnsAction_->setText(tr("Тайлов в строке: %1…").arg(session_.arrangement().columns));
  for (std::size_t i = 0; i < orderActions_.size(); ++i)
    orderActions_[i]->setChecked(static_cast<std::size_t>(session_.arrangement().order) == i);
  greyAction_->setChecked(!session_.palette());
  rawAction_->setChecked(session_.raw());
}

void DisplayMenu::ShowError(const QString& text) { dialogs_.showError(nullptr, title_(), text); }

void DisplayMenu::AskColumns() {
  const std::optional<QString> typed = dialogs_.askText(
      nullptr, title_(), tr("Тайлов в строке картинок (от %1 до %2)").arg(kFewestColumns).arg(kMostColumns),
      QString::number(session_.arrangement().columns));
  if (!typed) return;
  bool ok = false;
  // Spaces around the number are accepted. Empty text, letters or a number too big for an int
  // clear `ok` and get the same error as a value out of range.
  const int columns = typed->trimmed().toInt(&ok);
  if (!ok || columns < kFewestColumns || columns > kMostColumns) {
    ShowError(tr("Тайлов в строке может быть от %1 до %2.").arg(kFewestColumns).arg(kMostColumns));
    return;
  }
  // Starts from the current arrangement so that the tile order is kept.
  Arrangement a = session_.arrangement();
  a.columns = columns;
  session_.SetArrangement(a);
  SyncToSession();
  emit changed();
}

void DisplayMenu::AskPalette() {
  // Offers the current palette for editing, or an empty line when the greys are in use.
  const QString now = session_.palette() ? Text(PaletteText(*session_.palette())) : QString();
  const std::optional<QString> typed = dialogs_.askText(
      nullptr, title_(), tr("Четыре цвета значений 0–3: #RRGGBB,… или BGR555, как в роме: 7FFF,56B5,294A,0000"), now);
  if (!typed) return;
  // An empty string means the palette was accepted; anything else is the text to show, and the
  // menu stays as it was.
  if (const std::string failed = session_.SetTypedPalette(typed->trimmed().toStdString()); !failed.empty()) {
    ShowError(Text(failed));
    return;
  }
  SyncToSession();
  emit changed();
}

void DisplayMenu::ChooseRomPalette() {
  // Without an open ROM there is nothing to read, so the action does nothing, not even show an
  // error.
  if (!session_.RomOpen()) return;
  const std::optional<QString> typed = dialogs_.askText(
      nullptr, title_(), tr("Адрес блока палитр (восемь палитр по 8 байт)"),
      lastPaletteAddress_.isEmpty() ? Text(AddressText(session_.address())) : lastPaletteAddress_);
  if (!typed) return;
  const Session::PaletteBlockRead block = session_.ReadPaletteBlock(typed->trimmed().toStdString());
  if (!block.error.empty()) {
    ShowError(Text(block.error));
    return;
  }
  // Remembered only after a successful read, so a mistyped address isn't offered next time, yet
  // before the chooser, so cancelling there still keeps it.
  lastPaletteAddress_ = typed->trimmed();
  QStringList items;
  std::vector<QIcon> icons;
  // Items and icons are added in step with the block, so the chosen row is directly the palette's
  // index, counted from 0 as in the captions.
  for (std::size_t i = 0; i < block.palettes.size(); ++i) {
    items.push_back(tr("Палитра %1: %2").arg(i).arg(Text(PaletteText(block.palettes[i]))));
    icons.push_back(PaletteIcon(block.palettes[i]));
  }
  const std::optional<int> chosen = dialogs_.chooseItem(nullptr, title_(), tr("Палитра для тайлов"), items, icons);
  // The range is checked because the answer comes from a replaceable function and is used as an
  // index.
  if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(block.palettes.size())) return;
  session_.SetPalette(block.palettes[static_cast<std::size_t>(*chosen)]);
  // Unchecks the greys now that the session has a palette.
  SyncToSession();
  emit changed();
}

}  // namespace unpacking
