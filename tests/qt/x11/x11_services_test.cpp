// The Qt shell's X11 services on an X server of the test's own (Xvfb on a
// free display): the graphics context they draw with goes with them.
#include "platform/qt/x11_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/res.h>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

extern char** environ;

namespace horolune::qt {
namespace {

// The services hold server resources made on Qt's connection: a copy would
// free them twice, or leave them to a server that outlives the program.
static_assert(!std::is_copy_constructible_v<X11Services> &&
              !std::is_copy_assignable_v<X11Services>);
static_assert(!std::is_move_constructible_v<X11Services> &&
              !std::is_move_assignable_v<X11Services>);

class X11ServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string display_fd = std::to_string(pipe_fds[1]);
    const char* argv[] = {"Xvfb",      "-displayfd", display_fd.c_str(),
                          "-screen",   "0",          "64x64x24",
                          "-nolisten", "tcp",        nullptr};
    const int spawned =
        posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    ASSERT_EQ(spawned, 0) << "Xvfb is needed (tools/deps.sh installs it)";
    // Xvfb writes its display number once it accepts clients; an end of the
    // pipe without one means it failed.
    std::string display;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(pipe_fds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "test_qt";
    static char* args[] = {name, nullptr};
    app_ = new QGuiApplication(argc, args);
  }

  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  static xcb_connection_t* Connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  }

  // An unmapped window of the root's depth, 24 bits here.
  static xcb_window_t CreateWindow() {
    xcb_connection_t* c = Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    return window;
  }

  // The graphics contexts that the server holds for this program's connection
  // (named by one of its resources); -1 when it cannot tell.
  static int GraphicsContexts(xcb_window_t ours) {
    xcb_connection_t* c = Connection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 2, "GC"), nullptr), &std::free);
    std::unique_ptr<xcb_res_query_client_resources_reply_t, decltype(&std::free)> reply(
        xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, ours), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE || !reply) return -1;
    int count = 0;
    for (auto types = xcb_res_query_client_resources_types_iterator(reply.get()); types.rem;
         xcb_res_type_next(&types)) {
      if (types.data->resource_type == atom->atom) count += static_cast<int>(types.data->count);
    }
    return count;
  }

  static inline pid_t server_ = 0;
  static inline QGuiApplication* app_ = nullptr;
};

TEST_F(X11ServicesTest, TheirGraphicsContextGoesWithThem) {
  const xcb_window_t first = CreateWindow();
  const xcb_window_t second = CreateWindow();
  const Bitmap frame(8, 8, kWhite);
  const int before = GraphicsContexts(first);
  ASSERT_GE(before, 0) << "no X-Resource extension";
  {
    auto x11 = X11Services::FromApplication();
    ASSERT_TRUE(x11);
    ASSERT_TRUE(x11->PutImage(first, frame, {0, 0, 8, 8}));
    EXPECT_EQ(GraphicsContexts(first), before + 1) << "the first put makes one";
    // Drawing into another window: a context for it in place of the first.
    ASSERT_TRUE(x11->PutImage(second, frame, {0, 0, 8, 8}));
    EXPECT_EQ(GraphicsContexts(first), before + 1);
  }
  EXPECT_EQ(GraphicsContexts(first), before);
}

}  // namespace
}  // namespace horolune::qt
