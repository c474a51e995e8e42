#include <gtest/gtest.h>

#include <QApplication>

#include "tests/test_support.h"

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  unpacking::testing::UseNeutralLocale();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
