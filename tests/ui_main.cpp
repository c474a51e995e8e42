#include <gtest/gtest.h>

#include <QApplication>

#include "tests/test_support.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  unpacking::testing::UseNeutralLocale();
  // Bookmarks and other data go to a folder of the run's own.
  const unpacking::testing::TempDir data;
  qputenv("XDG_DATA_HOME", data.path().c_str());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
