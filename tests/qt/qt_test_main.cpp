// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/ui/qt/accessibility.h"
#include "orvelane/ui/qt/form_fonts.h"
#include "orvelane/ui/qt/guarded_application.h"

// Widget tests run on Qt's offscreen platform unless a display is chosen explicitly.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  orvelane::qt::GuardedApplication application(argc, argv);
  orvelane::qt::installFontSubstitutes();
  orvelane::qt::installAccessibleInterfaces();
  return RUN_ALL_TESTS();
}
