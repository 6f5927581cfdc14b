// The Qt shell's X11 services on an X server of the test's own (Xvfb on a
// free display): the graphics context they draw with goes with them.
#include "platform/qt/x11_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/res.h>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "images/alpha_blend.h"
#include "skin/alpha_face.h"
#include "ui/clock_window_platform.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// POSIX leaves this declaration to the program. The spawn below passes it on, so the X server
// starts with the test's own environment.
extern char** environ;

namespace horolune::qt {
namespace {

// The services hold server resources made on Qt's connection: a copy would
// free them twice, or leave them to a server that outlives the program.
static_assert(!std::is_copy_constructible_v<X11Services> &&
              !std::is_copy_assignable_v<X11Services>);
static_assert(!std::is_move_constructible_v<X11Services> &&
              !std::is_move_assignable_v<X11Services>);

// Qt's connection, the one the services use.
xcb_connection_t* Connection() {
  // nativeInterface gives null on any platform but xcb, so this works only once SetUpTestSuite has
  // made the application with QT_QPA_PLATFORM set to xcb. The connection belongs to Qt: tests send
  // requests on it but leave closing it to the application.
  return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// One server and one application serve the whole suite, so windows and grabs a test leaves behind
// are still there for the next one. The server must be up before the application connects to it,
// and must outlive it.
class X11ServicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps the write end only. pipe() leaves its descriptors open across exec, so the
    // server can use the number it is given in -displayfd.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string display_fd = std::to_string(pipe_fds[1]);
    // With -displayfd the server picks a free display itself and writes its number to the pipe, so
    // parallel runs do not collide. The 24-bit screen gives CreateWindow its depth.
    const char* argv[] = {"Xvfb",      "-displayfd", display_fd.c_str(),
                          "-screen",   "0",          "64x64x24",
                          "-nolisten", "tcp",        nullptr};
    // posix_spawnp returns the error number itself and leaves errno out of it; 0 means the child
    // was made, not yet that the server accepts clients.
    const int spawned =
        posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end. While it is open the pipe has no end, and
    // the read loop below would wait for good on a server that died early.
    close(pipe_fds[1]);
    ASSERT_EQ(spawned, 0) << "Xvfb is needed (tools/deps.sh installs it)";
    // Xvfb writes its display number once it accepts clients; an end of the
    // pipe without one means it failed.
    std::string display;
    // Read byte by byte up to the newline, because the server keeps the pipe open after it: "99\n"
    // gives display "99", and DISPLAY becomes ":99".
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(pipe_fds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QGuiApplication keeps references to argc and the argument array for its whole life, so they
    // are static and not locals of this function.
    static int argc = 1;
    static char name[] = "test_qt";
    static char* args[] = {name, nullptr};
    app_ = new QGuiApplication(argc, args);
  }

  static void TearDownTestSuite() {
    // The application goes first: it still holds a connection, and losing the server under it
    // would be a fatal error for the client.
    delete app_;
    app_ = nullptr;
    // Zero means that no server was spawned. The check matters, as kill with pid 0 would signal
    // the test's own process group.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      // Reaps the child, so no zombie is left and the server is really gone when the suite ends.
      waitpid(server_, nullptr, 0);
    }
  }

  // An unmapped window of the root's depth, 24 bits here.
  static xcb_window_t CreateWindow() {
    xcb_connection_t* c = Connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    // The request is neither checked nor waited for. The server handles one connection's requests
    // in order, so whatever is asked of the window next on Qt's connection finds it made.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    return window;
  }

  // The graphics contexts that the server holds for this program's connection
  // (named by one of its resources); -1 when it cannot tell.
  static int GraphicsContexts(xcb_window_t ours) {
    xcb_connection_t* c = Connection();
    // X-Resource names each type of resource by an atom, so the contexts are found by the atom of
    // "GC". Replies from xcb come from malloc, hence std::free as the deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 2, "GC"), nullptr), &std::free);
    std::unique_ptr<xcb_res_query_client_resources_reply_t, decltype(&std::free)> reply(
        xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, ours), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE || !reply) return -1;
    int count = 0;
    for (auto types = xcb_res_query_client_resources_types_iterator(reply.get()); types.rem;
         xcb_res_type_next(&types)) {
      // The reply has one entry for each type with its count; only the entry for graphics contexts
      // is added up. Being a round trip, the query also sees the effect of every request sent
      // before it on this connection.
      if (types.data->resource_type == atom->atom) count += static_cast<int>(types.data->count);
    }
    return count;
  }

  // The server's process id, 0 until the spawn, which TearDownTestSuite reads as nothing to stop.
  static inline pid_t server_ = 0;
  static inline QGuiApplication* app_ = nullptr;
};

// Follows the server's own count through the life of one services object. If the count is 2 at
// first, it must read 3 after the first put, still 3 after a put to another window, and 2 again
// once the object is destroyed.
TEST_F(X11ServicesTest, TheirGraphicsContextGoesWithThem) {
  const xcb_window_t first = CreateWindow();
  const xcb_window_t second = CreateWindow();
  const Bitmap frame(8, 8, kWhite);
  // Qt may hold contexts of its own on the same connection, so later counts are compared with this
  // one and not with zero.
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
  // The block's end destroyed the services. Their request to free the context went out on this
  // same connection, ahead of the query.
  EXPECT_EQ(GraphicsContexts(first), before);
}

// The first half has the server move a real window and reads the result back; the second feeds
// hand-made events to the parsers, so those need no window manager to send them.
TEST_F(X11ServicesTest, AWindowGoesToItsPhysicalGeometryAndItsNotifiesSayWhere) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  xcb_connection_t* c = Connection();
  const xcb_window_t window = CreateWindow();
  x11->ConfigureWindow(window, Point{5, 7}, Size{21, 33});
  // Without a size only the position may change: the geometry read below has the second call's -3,
  // 9 and still the first call's 21 x 33.
  x11->ConfigureWindow(window, Point{-3, 9}, std::nullopt);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->x, -3);
  EXPECT_EQ(geometry->y, 9);
  EXPECT_EQ(geometry->width, 21);
  EXPECT_EQ(geometry->height, 33);

  xcb_configure_notify_event_t notify{};
  notify.x = 40;
  notify.y = 50;
  notify.width = 21;
  notify.height = 33;
  // Bit 0x80 marks an event that a client sent, as window managers do with root coordinates. The
  // server's own event counts from the parent, so it tells the place only when the parent is the
  // root. The expected Rect holds edges, not a size: 40 + 21 = 61 and 50 + 33 = 83.
  const struct {
    const char* name;
    uint8_t type;
    xcb_window_t window;
    bool parent_is_root;
    std::optional<Rect> expected;
  } cases[] = {
      {"the window manager's: root coordinates", XCB_CONFIGURE_NOTIFY | 0x80, window, false,
       Rect{40, 50, 61, 83}},
      {"the server's, a child of the root", XCB_CONFIGURE_NOTIFY, window, true,
       Rect{40, 50, 61, 83}},
      {"the server's, in a frame: not known", XCB_CONFIGURE_NOTIFY, window, false, std::nullopt},
      {"another window's", XCB_CONFIGURE_NOTIFY | 0x80, window + 1, true, std::nullopt},
      {"another event", XCB_MAP_NOTIFY, window, true, std::nullopt},
  };
  for (const auto& k : cases) {
    notify.response_type = k.type;
    notify.window = k.window;
    EXPECT_EQ(X11Services::ConfiguredGeometry(&notify, window, k.parent_is_root), k.expected)
        << k.name;
  }

  // Three answers are told apart: true for the root as the new parent, false for any other, and
  // nothing when the event is about another window. The parent window + 7 is just a number that is
  // not the root's.
  xcb_reparent_notify_event_t reparent{};
  reparent.response_type = XCB_REPARENT_NOTIFY;
  reparent.window = window;
  reparent.parent = window + 7;
  EXPECT_EQ(x11->ReparentedToRoot(&reparent, window), false);
  reparent.parent = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  EXPECT_EQ(x11->ReparentedToRoot(&reparent, window), true);
  EXPECT_EQ(x11->ReparentedToRoot(&reparent, window + 1), std::nullopt);
  xcb_destroy_window(c, window);
}

TEST_F(X11ServicesTest, PointerEventsGiveTheirTimeAndRootPixel) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  xcb_connection_t* c = Connection();
  static const char kXInput[] = "XInputExtension";
  // The server assigns an extension's major opcode at run time, so the test has to ask for it
  // before it can build an event that the services will recognize. The length leaves out the
  // terminating null: 16 - 1 = 15.
  std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> xinput(
      xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kXInput - 1, kXInput), nullptr),
      &std::free);
  ASSERT_TRUE(xinput && xinput->present) << "Xvfb has XInput";

  // An XInput 2 motion as xcb hands it on: 32 bytes, xcb's full sequence
  // number, then the root position in 16.16 fixed point.
  alignas(4) uint8_t motion[80] = {};
  // All generic events share this one type. Which extension sent it stands in byte 1, and which of
  // that extension's events it is in bytes 8 and 9.
  motion[0] = XCB_GE_GENERIC;
  motion[1] = xinput->major_opcode;
  const uint16_t xi_motion = 6;
  const uint32_t time = 987654;
  const int32_t root_x = (301 << 16) | 0x8000;  // 301.5
  const int32_t root_y = -(5 << 16);
  // The offsets follow the wire layout: event type at 8, time at 12. The root position would be at
  // 32, but xcb inserts its 4-byte sequence number there, which moves it to 36 and 40.
  std::memcpy(motion + 8, &xi_motion, 2);
  std::memcpy(motion + 12, &time, 4);
  std::memcpy(motion + 36, &root_x, 4);
  std::memcpy(motion + 40, &root_y, 4);
  auto got = x11->PointerEventOf(motion);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->time, time);
  // The fraction is dropped: 301.5 comes back as 301, and -5 stays -5.
  EXPECT_EQ(got->root, (Point{301, -5}));

  const uint16_t xi_key_press = 2;  // not the pointer's
  std::memcpy(motion + 8, &xi_key_press, 2);
  EXPECT_FALSE(x11->PointerEventOf(motion));
  motion[1] = static_cast<uint8_t>(xinput->major_opcode + 1);  // another extension's
  // The motion type is put back, so the foreign opcode alone is the reason for the refusal.
  std::memcpy(motion + 8, &xi_motion, 2);
  EXPECT_FALSE(x11->PointerEventOf(motion));

  // A core event carries whole pixels in plain fields, so 7 and 9 come back without any
  // fixed-point step.
  xcb_button_press_event_t press{};  // a core event
  press.response_type = XCB_BUTTON_PRESS;
  press.time = 42;
  press.root_x = 7;
  press.root_y = 9;
  got = x11->PointerEventOf(&press);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->time, 42u);
  EXPECT_EQ(got->root, (Point{7, 9}));
}

// Until a window is mapped its client writes _NET_WM_STATE itself, so the test can read the
// property straight back with no window manager running.
TEST_F(X11ServicesTest, AboveComesAndGoesAloneInAnUnmappedWindowsState) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  const xcb_window_t window = CreateWindow();
  using Names = std::vector<std::string>;
  EXPECT_EQ(x11->NetWmState(window), Names{});
  x11->SetAbove(window, true, false);
  EXPECT_EQ(x11->NetWmState(window), Names{"_NET_WM_STATE_ABOVE"});
  x11->SetAbove(window, true, false);
  EXPECT_EQ(x11->NetWmState(window), Names{"_NET_WM_STATE_ABOVE"}) << "once only";

  // Another state Qt set stays.
  xcb_connection_t* c = Connection();
  const auto atom = [c](const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name),
                              nullptr),
        &std::free);
    return reply->atom;
  };
  // The two states stand in this order on purpose: taking ABOVE away must leave the first entry,
  // and adding it again puts it behind that one, as the ordered comparison at the end expects.
  const xcb_atom_t states[] = {atom("_NET_WM_STATE_SKIP_PAGER"), atom("_NET_WM_STATE_ABOVE")};
  // Replace mode discards what SetAbove wrote before; the property now holds exactly these two
  // 32-bit atoms.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2,
                      states);
  x11->SetAbove(window, false, false);
  EXPECT_EQ(x11->NetWmState(window), Names{"_NET_WM_STATE_SKIP_PAGER"});
  x11->SetAbove(window, true, false);
  EXPECT_EQ(x11->NetWmState(window), (Names{"_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"}));
  xcb_destroy_window(c, window);
}

// Reads the property as raw 32-bit words, so the test checks what a window manager would receive
// and not how the services built it.
TEST_F(X11ServicesTest, TheSizeHintsCarryThePhysicalLimits) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  xcb_connection_t* c = Connection();
  const xcb_window_t window = CreateWindow();
  x11->SetSizeHints(window, {10, 20, 310, 110}, {64, 32}, {1440, 1920});
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          c,
          xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
          nullptr),
      &std::free);
  ASSERT_TRUE(reply);
  // The property is asked for in units of 32 bits, while the length comes back in bytes: 18 words
  // are 72 bytes. A shorter property would make the words read below meaningless.
  ASSERT_EQ(xcb_get_property_value_length(reply.get()), 18 * 4);
  const auto* hints = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The flag bits for a minimum and a maximum size. A window manager ignores those fields unless
  // their bits are set, whatever they hold.
  constexpr uint32_t kMinMax = 16 | 32;
  EXPECT_EQ(hints[0] & kMinMax, kMinMax);
  // Word 0 holds the flags; words 1 to 8 are position, size, minimum and maximum. The Rect's edges
  // become a size on the way: 310 - 10 = 300 and 110 - 20 = 90.
  const std::vector<uint32_t> fields(hints + 1, hints + 9);
  EXPECT_EQ(fields, (std::vector<uint32_t>{10, 20, 300, 90, 64, 32, 1440, 1920}));
  xcb_destroy_window(c, window);
}

}  // namespace
}  // namespace horolune::qt

namespace horolune::qt {
namespace {

// A pixmap of depth, 8 x 8; PutImage puts to any drawable, and a pixmap's
// pixels can be read back without mapping a window.
xcb_pixmap_t CreatePixmap(xcb_connection_t* c, uint8_t depth) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  // The root only names the screen here; the pixmap's depth may differ from the root's, which is
  // how a 32-bit drawable is had on a 24-bit screen. The caller frees it.
  xcb_create_pixmap(c, depth, pixmap, screen->root, 8, 8);
  return pixmap;
}

// Reads one pixel back from the server. Without an image, or with fewer than four bytes, it gives
// 0xdeadbeef, so a failed read shows up in the comparison.
uint32_t PixelAt(xcb_connection_t* c, xcb_drawable_t drawable, int16_t x, int16_t y) {
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, 1, 1, ~0u),
                          nullptr),
      &std::free);
  if (!image || xcb_get_image_data_length(image.get()) < 4) return 0xdeadbeef;
  uint32_t pixel = 0;
  std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
  return pixel;
}

TEST_F(X11ServicesTest, PutsKeepAlphaOnlyWhereAsked) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  ASSERT_TRUE(x11->HasArgbVisual()) << "Xvfb offers one while Composite is on";
  xcb_connection_t* c = Connection();
  const Pixel half_blue = Premultiply(0x800000ff);  // alpha 128
  // The expected value comes from the same function and backdrop the product has, so the cases
  // check when a frame is flattened, not the arithmetic of it.
  const Pixel flattened = FlattenOver(half_blue, kAlphaFallbackBackdrop);
  Bitmap alpha_frame(8, 8, half_blue);
  alpha_frame.SetHasAlpha(true);
  // The top byte is 0, which on a 32-bit drawable would mean fully transparent. The cases below
  // therefore expect it to arrive as 0xff there.
  const Bitmap opaque_frame(8, 8, 0x00c8c83c);
  const struct {
    const char* name;
    uint8_t depth;
    const Bitmap& frame;
    bool keep_alpha;
    uint32_t expected;
  } cases[] = {
      {"32 bits, alpha kept: premultiplied as it is", 32, alpha_frame, true, half_blue},
      {"32 bits, alpha not kept: flattened and opaque", 32, alpha_frame, false,
       flattened | 0xff000000},
      {"32 bits, a frame without alpha: opaque", 32, opaque_frame, true, 0xffc8c83c},
      {"32 bits, a frame without alpha, not kept: opaque", 32, opaque_frame, false, 0xffc8c83c},
      {"24 bits: flattened whatever is asked", 24, alpha_frame, true, flattened},
      {"24 bits, a frame without alpha: as it is", 24, opaque_frame, false, 0x00c8c83c},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const xcb_pixmap_t pixmap = CreatePixmap(c, test.depth);
    EXPECT_EQ(x11->Depth(pixmap), test.depth);
    ASSERT_TRUE(x11->PutImage(pixmap, test.frame, {2, 3, 5, 6}, test.keep_alpha));
    // A 24-bit drawable's top byte means nothing.
    const uint32_t mask = test.depth == 32 ? 0xffffffffu : 0x00ffffffu;
    // The put covers x from 2 up to 5 and y from 3 up to 6, both ends excluded, so 4, 5 is the
    // last pixel inside it.
    EXPECT_EQ(PixelAt(c, pixmap, 4, 5) & mask, test.expected);
    xcb_free_pixmap(c, pixmap);
  }
}

// Counts the compositing manager's selection changes Qt's connection brings.
class CompositorChanges final : public QAbstractNativeEventFilter {
 public:
  // The filter keeps a reference to the services and is registered with the application, so both
  // must outlive it; the test declares it after the services for that reason.
  explicit CompositorChanges(const X11Services& x11) : x11_(x11) {
    qApp->installNativeEventFilter(this);
  }
  ~CompositorChanges() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    // Only counts: returning false lets the event go on to Qt and its other filters.
    if (type == "xcb_generic_event_t" && x11_.IsCompositorChange(message)) ++count;
    return false;
  }
  // Waits up to a second for count to reach n.
  bool AwaitCount(int n) {
    // Events reach the filter only while Qt's loop runs, so the wait has to process events and not
    // just sleep. It ends early once the count is there.
    QElapsedTimer timer;
    timer.start();
    while (count < n && timer.elapsed() < 1000) QCoreApplication::processEvents();
    return count >= n;
  }
  int count = 0;

 private:
  const X11Services& x11_;
};

TEST_F(X11ServicesTest, ACompositingManagerIsSeenComingAndGoing) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  const xcb_window_t watcher = CreateWindow();
  // In place before the watch begins, so no notification can slip by uncounted.
  CompositorChanges changes(*x11);
  EXPECT_EQ(x11->WatchCompositor(watcher), std::optional<bool>(false));
  EXPECT_FALSE(x11->HasCompositor());

  // A stand-in compositing manager: another client that takes the selection,
  // then goes as a crashing one would, its connection closed.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(other), 0);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
  const xcb_window_t owner = xcb_generate_id(other);
  xcb_create_window(other, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // A compositing manager makes itself known by owning the selection _NET_WM_CM_Sn, n being the
  // screen's number, here 0. The name has 13 characters.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 13, "_NET_WM_CM_S0"), nullptr),
      &std::free);
  ASSERT_TRUE(atom);
  xcb_set_selection_owner(other, owner, atom->atom, XCB_CURRENT_TIME);
  // The reply itself is of no use. Waiting for it sends the buffered requests and proves that the
  // server has handled them, so the selection is taken before the wait below starts.
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  ASSERT_TRUE(changes.AwaitCount(1)) << "the new owner is told";
  EXPECT_TRUE(x11->HasCompositor());
  // A window watching from now on learns of the one already running.
  EXPECT_EQ(x11->WatchCompositor(CreateWindow()), std::optional<bool>(true));

  // Qt watches the selection too, on the same connection: its notifications
  // count as well, so the count starts again from what has come so far.
  // A round trip has every earlier event read from the server.
  std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 100) QCoreApplication::processEvents();
  changes.count = 0;
  // Closing the connection makes the server destroy the client's windows, and a selection whose
  // owner window is gone has no owner.
  xcb_disconnect(other);
  ASSERT_TRUE(changes.AwaitCount(1)) << "the owner's end is told";
  EXPECT_FALSE(x11->HasCompositor());
}

// Another client's grabs of Ctrl+Alt+code with each of the lock variants
// the services grab with (none, Caps Lock, Num Lock, both): whether each was
// refused because someone else holds it. What it grabs it lets go again.
std::vector<bool> RefusedTo(xcb_connection_t* other, xcb_keycode_t code) {
  constexpr uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
  constexpr uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                 XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  std::vector<bool> refused;
  for (const uint16_t lock : kLocks) {
    // The checked form returns the error here instead of leaving it among the events. The server
    // answers BadAccess only when a different client holds the same key and modifiers.
    xcb_generic_error_t* error =
        xcb_request_check(other, xcb_grab_key_checked(other, 1, root, kCtrlAlt | lock, code,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    refused.push_back(error != nullptr && error->error_code == XCB_ACCESS);
    std::free(error);
    // Runs after a refusal too: it releases only this client's own grab, so one held by the
    // services stays as it is.
    xcb_ungrab_key(other, code, root, kCtrlAlt | lock);
  }
  // Makes sure that the ungrabs are done before the caller goes on with another connection, which
  // could otherwise still run into them.
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  return refused;
}

// The first keycode whose first keysym is keysym; 0 when none is.
xcb_keycode_t KeycodeOf(xcb_connection_t* c, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count),
                                     nullptr),
      &std::free);
  if (!mapping) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  for (int i = 0; i < count; ++i) {
    // The reply is one flat table with keysyms_per_keycode entries for each keycode; the first
    // entry of a row is the key without Shift, so callers ask for 's' and not 'S'.
    if (syms[i * mapping->keysyms_per_keycode] == keysym) {
      return static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
  }
  // Zero cannot be mistaken for a key, since X keycodes start at 8.
  return 0;
}

TEST_F(X11ServicesTest, TheHotKeyIsGrabbedWithEveryLockOrNotAtAll) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(other), 0);
  const xcb_keycode_t s = KeycodeOf(other, 's');
  ASSERT_NE(s, 0) << "the server's keymap has no s";
  const std::vector<bool> all(4, true), none(4, false);

  ASSERT_TRUE(x11->GrabHotKey(kModControl | kModAlt, 'S'));
  EXPECT_EQ(RefusedTo(other, s), all) << "held with and without Caps Lock and Num Lock";
  x11->UngrabHotKey();
  // Requests of two connections keep no order between them: a round trip on
  // Qt's has the server done with the ungrab before the other client asks.
  std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
  EXPECT_EQ(RefusedTo(other, s), none);

  // Another client holds one of the four: the services keep none of them.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  constexpr uint16_t kCtrlAltNumLock = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2;
  xcb_grab_key(other, 1, root, kCtrlAltNumLock, s, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  // The rival's grab must be in the server before the services ask on their own connection, or
  // they might win all four.
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  EXPECT_FALSE(x11->GrabHotKey(kModControl | kModAlt, 'S'));
  std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
  xcb_ungrab_key(other, s, root, kCtrlAltNumLock);
  // The rival has let go of its own grab, so a true in this list could only be a variant that the
  // services took and kept after their failure.
  EXPECT_EQ(RefusedTo(other, s), none);
  xcb_disconnect(other);
}

// Counts the PropertyNotify events of one window that reach Qt's connection.
class PropertyNotifies final : public QAbstractNativeEventFilter {
 public:
  explicit PropertyNotifies(xcb_window_t window) : window_(window) {
    qApp->installNativeEventFilter(this);
  }
  ~PropertyNotifies() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask strips the bit that marks events sent by a client, so both kinds are counted.
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == window_) {
      ++count;
    }
    return false;
  }
  // Lets every event sent so far reach the filter: a round trip has the
  // server's earlier events read, then Qt delivers them.
  void Settle() const {
    // Unlike AwaitCount this waits a fixed time, since a test that expects no event has no count
    // to wait for.
    std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents();
  }
  int count = 0;

 private:
  xcb_window_t window_;
};

// Accepts a property of any type and up to 256 words, that is 1024 bytes. A property that is not
// set gives an empty string; "(none)" means that the request itself failed.
std::string TextProperty(xcb_window_t window, xcb_atom_t property) {
  xcb_connection_t* c = Connection();
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 256),
                             nullptr),
      &std::free);
  if (!reply) return "(none)";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

TEST_F(X11ServicesTest, ATitleIsSetWithoutPropertyNotifiesBackAndOthersChangesAreStillHeard) {
  auto x11 = X11Services::FromApplication();
  ASSERT_TRUE(x11);
  xcb_connection_t* c = Connection();
  const xcb_window_t window = CreateWindow();
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Event masks are kept for each client apart, so this one is Qt's connection's. Without the
  // property bit the count of 0 below would prove nothing.
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  PropertyNotifies notifies(window);

  // The second title is shorter than the first, so a write that left part of the old text behind
  // would show.
  for (const std::string title : {"天晶1519年 1月 19日(水) 12:34", "1519年 12:35"}) {
    x11->SetTitle(window, title);
    notifies.Settle();
    EXPECT_EQ(TextProperty(window, XCB_ATOM_WM_NAME), title);
  }
  EXPECT_EQ(notifies.count, 0) << "the title's own changes do not come back";
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr),
      &std::free);
  ASSERT_TRUE(attributes);
  // SetTitle must leave the mask as it found it, both bits included, or later changes to the
  // window would go unheard.
  EXPECT_EQ(attributes->your_event_mask, mask) << "the window's event mask as it was";

  // Another client's change (a window manager's state) still comes.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(other), 0);
  xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING,
                      8, 4, "icon");
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  xcb_disconnect(other);
  notifies.Settle();
  // Exactly the other client's one change. It also shows that the filter does hear this window,
  // which gives the earlier count of 0 its meaning.
  EXPECT_EQ(notifies.count, 1);
}

}  // namespace
}  // namespace horolune::qt
