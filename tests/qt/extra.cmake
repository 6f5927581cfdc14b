# The Qt shell's X11 services against an X server that the test starts itself
# (Xvfb); the X-Resource extension counts what they leave on the server.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HOROLUNE_QT_TEST_XCB REQUIRED IMPORTED_TARGET xcb xcb-shape xcb-res)
target_sources(test_qt PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/qt/x11_services.cpp)
target_link_libraries(test_qt PRIVATE Qt6::Gui PkgConfig::HOROLUNE_QT_TEST_XCB)
