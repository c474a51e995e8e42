// The window in each language: the menu switches every text at once, the
// gallery and the messages follow, and the choice is reported for keeping.
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

#include "tests/window_fixture.h"
#include "view/translation.h"

namespace unpacking {
namespace {

class LanguageTest : public WindowTest {
 protected:
  void TearDown() override {
    UseLanguage(Language::kRussian);
    WindowTest::TearDown();
  }
  // Picks a language in the menu; the widgets hear of it by a posted event.
  void Pick(const char* code) {
    Control<QAction>(("Language_" + std::string(code)).c_str())->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }
  // The texts the window shows, in the order of the table below.
  std::vector<QString> Texts() {
    return {Control<QPushButton>("Button1")->statusTip(), Control<QPushButton>("Button5")->statusTip(),
            Control<FramedLabel>("StaticText2")->statusTip(), Control<QAction>("N1")->text(),
            Control<QAction>("N1")->statusTip(), Control<QAction>("GalleryAction")->text(),
            Control<QMenu>("LanguageMenu")->title(), Control<FileDialog>("OpenDialog1")->title()};
  }
};

TEST_F(LanguageTest, TheMenuSwitchesEveryTextAtOnce) {
  UseLanguage(Language::kRussian);
  const std::vector<QString> russian = {"Текущий адрес +=1", "Открыть ром/сжатый дамп", "Изменение размеров окна",
                                        "Выделить всё до этого тайла", "Выделить всё до этого файла",
                                        "Найденная графика", "Язык", "Открыть Rom Tarvassa"};
  const std::vector<QString> english = {"Current address +=1", "Open a ROM/compressed dump", "Resize the window",
                                        "Mark everything up to this tile", "Mark everything up to this file",
                                        "Graphics found", "Language", "Open a Tarvassa ROM"};
  EXPECT_EQ(Texts(), russian);
  QSignalSpy chosen(window.get(), &MainWindow::languageChosen);
  window->ShowGallery();
  window->Gallery()->SetStopped(ScanStop::kByUser);
  Pick("en");
  EXPECT_EQ(Texts(), english);
  EXPECT_TRUE(Control<QAction>("Language_en")->isChecked());
  EXPECT_FALSE(Control<QAction>("Language_ru")->isChecked());
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).value<Language>(), Language::kEnglish);
  // The gallery, already open, follows.
  EXPECT_EQ(window->Gallery()->windowTitle(), "Graphics found");
  EXPECT_EQ(window->Gallery()->findChild<QCheckBox*>("GalleryShowAll")->text(), "show all");
  EXPECT_EQ(window->Gallery()->findChild<QComboBox*>("GalleryMode")->itemText(2), "mode 2");
  EXPECT_EQ(window->Gallery()->findChild<QLabel*>("GalleryStatus")->text(), "The search for graphics stopped.");
  EXPECT_EQ(window->Gallery()->findChild<QPushButton*>("GalleryStopOrRestart")->text(), "Search again");
  // The core's messages too.
  window->OpenRom(UNPACKING_DEMO_ROM);
  Control<QAction>("InsertPictureAction")->trigger();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "First mark the tiles of the old picture: the new one takes the place of their compressed data.");

  Pick("ru");
  EXPECT_EQ(Texts(), russian);
  EXPECT_EQ(window->Gallery()->windowTitle(), "Найденная графика");
  Control<QAction>("InsertPictureAction")->trigger();
  EXPECT_EQ(errors.back(), "Сначала выделите тайлы старой картинки: новая встаёт на место их сжатых данных.");
  window->Gallery()->close();
}

// A window made while English is in use starts in English, its menu ticked.
TEST_F(LanguageTest, AWindowStartsInTheLanguageInUse) {
  UseLanguage(Language::kEnglish);
  MainWindow second;
  EXPECT_EQ(second.findChild<QAction*>("N2")->text(), "Save to file");
  EXPECT_TRUE(second.findChild<QAction*>("Language_en")->isChecked());
}

}  // namespace
}  // namespace unpacking
