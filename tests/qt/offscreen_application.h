// A fixture whose suite runs on one QApplication on Qt's offscreen platform:
// no display is needed, nor wanted, so a test never depends on one.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace horolune::testing {

class OffscreenApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  static inline QApplication* app_ = nullptr;
};

}  // namespace horolune::testing
