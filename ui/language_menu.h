// The menu of the program's languages, each named in itself; it ticks the
// one in use and says which one the user picked (already put in use).
#pragma once

#include <QMenu>

#include "view/translation.h"

namespace unpacking {

class LanguageMenu : public QMenu {
  Q_OBJECT
 public:
  explicit LanguageMenu(QWidget* parent = nullptr);

 signals:
  void languageChosen(unpacking::Language language);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Retranslate();
};

}  // namespace unpacking
