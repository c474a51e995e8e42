/*
 * Builds one checkable action per language and keeps the tick on the language in use: picking an
 * action switches the language before languageChosen goes out, and each LanguageChange event sets
 * the title and ticks again from CurrentLanguage().
 */
#include "ui/language_menu.h"

#include <QActionGroup>
#include <QEvent>

namespace unpacking {

LanguageMenu::LanguageMenu(QWidget* parent) : QMenu(parent) {
  setObjectName("LanguageMenu");
  auto* group = new QActionGroup(this);
  for (Language language : {Language::kRussian, Language::kEnglish}) {
    QAction* action = addAction(LanguageName(language));
    action->setObjectName("Language_" + LanguageCode(language));
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, language] {
      UseLanguage(language);
      emit languageChosen(language);
    });
  }
  Retranslate();
}

void LanguageMenu::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QMenu::changeEvent(event);
}

void LanguageMenu::Retranslate() {
  setTitle(tr("Язык"));
  // Actions are matched by the object name the constructor gave them, so both places must build it
  // alike.
  for (QAction* action : actions())
    action->setChecked(action->objectName() == "Language_" + LanguageCode(CurrentLanguage()));
}

}  // namespace unpacking
