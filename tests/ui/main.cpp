// The window tests run under the program's own application object, so exceptions escaping
// handlers take the same road as in the program.

#include <gtest/gtest.h>

#include <QtGlobal>

#include "ui/qt/ErrorBox.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  zeltrak::ui::qt::GuardedApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
