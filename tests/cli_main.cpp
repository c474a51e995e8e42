/*
 * Runs the linked tests under a Qt core application, with the locale set first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/test_support.h"

int main(int argc, char* argv[]) {
  unpacking::testing::UseNeutralLocale();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
