# The Linux shell's windows, run on Qt's offscreen platform: no display needed.
# Qt6::Test: the planner window's keys and clicks (QTest).
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_qt PRIVATE horolune_qt Qt6::Test)

# The shell's X11 services against an X server that the test starts itself
# (Xvfb); the X-Resource extension counts what they leave on the server. A
# program of its own, since a process has one Qt platform.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOROLUNE_QT_TEST_XCB REQUIRED IMPORTED_TARGET xcb-res)
add_executable(test_qt_x11 ${CMAKE_CURRENT_LIST_DIR}/x11/x11_services_test.cpp)
target_link_libraries(test_qt_x11 PRIVATE horolune_qt horolune_test_support GTest::gtest_main
                      PkgConfig::HOROLUNE_QT_TEST_XCB horolune_warnings)
gtest_discover_tests(test_qt_x11 DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
