/*
 * Wraps a borrowed xcb connection in small operations on the root window, single client windows
 * and their images. The constructor interns the atoms the other methods name, and the property
 * readers go through one helper that turns a reply into a list of 32-bit values. Changes are sent
 * without waiting for an answer and end in a flush, since xcb buffers requests; queries block for
 * a round trip to the server. Raw events are handed in from outside, and the event methods test
 * the type before they read any type-specific field. Hot key, title and drawing each keep state
 * between calls: the grabbed keycodes, the titled window's event mask, and the target window with
 * its graphics context.
 */
#include "platform/qt/x11_services.h"

#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "skin/alpha_face.h"
#include "ui/clock_window_platform.h"

namespace horolune::qt {
namespace {

// xcb replies are malloc'ed.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
// Takes over a reply or error from xcb. A null pointer, which is how xcb reports a failed request,
// gives an empty owner that tests false and frees nothing.
template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

constexpr uint32_t kIconicState = 3;  // ICCCM WM_STATE

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 CARD32 fields, flags first.
enum SizeHintFlag : uint32_t {
  kUSPosition = 1,
  kUSSize = 2,
  kPPosition = 4,
  kPSize = 8,
  kPMinSize = 16,
  kPMaxSize = 32,
  kPWinGravity = 512
};
constexpr uint32_t kNorthWestGravity = 1;
constexpr size_t kSizeHintsFields = 18;

// _NET_WM_STATE client message actions (EWMH).
constexpr uint32_t kNetWmStateRemove = 0;
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;
// A request on the user's own behalf (a pager's, in EWMH terms): window
// managers that keep programs from stealing the focus still grant it.
constexpr uint32_t kSourcePager = 2;

}  // namespace

// The old context has to go before connection_ and id_ are overwritten, because Reset frees it
// through those two. The id is made on the client's side, so creating a context waits for no
// reply.
void GraphicsContext::Create(xcb_connection_t* connection, xcb_drawable_t drawable,
                             uint32_t value_mask, const uint32_t* values) {
  Reset();
  connection_ = connection;
  id_ = xcb_generate_id(connection);
  xcb_create_gc(connection, id_, drawable, value_mask, values);
}

// An id of 0 means that no context is held, so a second Reset, or one before the first Create,
// sends nothing. The free request is only queued here and leaves with a later flush.
void GraphicsContext::Reset() {
  if (id_ != 0) xcb_free_gc(connection_, id_);
  id_ = 0;
}

// Without an application object, or with Qt on another platform, the native interface is null and
// so is the result. The connection stays Qt's: it is borrowed here and not closed by the services.
std::unique_ptr<X11Services> X11Services::FromApplication() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return nullptr;
  xcb_connection_t* connection = x11->connection();
  const xcb_setup_t* setup = xcb_get_setup(connection);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem == 0) return nullptr;
  return std::unique_ptr<X11Services>(new X11Services(connection, screens.data->root));
}

X11Services::X11Services(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {
  // The services work on the setup's first screen, number 0.
  static constexpr std::pair<std::string_view, xcb_atom_t Atoms::*> kAtoms[] = {
      {"_NET_WM_CM_S0", &Atoms::net_wm_cm_s0},
      {"_NET_WM_NAME", &Atoms::net_wm_name},
      {"UTF8_STRING", &Atoms::utf8_string},
      {"_NET_SUPPORTING_WM_CHECK", &Atoms::net_supporting_wm_check},
      {"_NET_FRAME_EXTENTS", &Atoms::net_frame_extents},
      {"_NET_REQUEST_FRAME_EXTENTS", &Atoms::net_request_frame_extents},
      {"WM_STATE", &Atoms::wm_state},
      {"_NET_WORKAREA", &Atoms::net_workarea},
      {"_NET_CURRENT_DESKTOP", &Atoms::net_current_desktop},
      {"_NET_WM_STATE", &Atoms::net_wm_state},
      {"_NET_WM_STATE_ABOVE", &Atoms::net_wm_state_above},
      {"_NET_ACTIVE_WINDOW", &Atoms::net_active_window},
  };
  // Every request first, then every reply: one round trip.
  static constexpr std::string_view kXInput = "XInputExtension";
  const xcb_query_extension_cookie_t xinput =
      xcb_query_extension(connection_, static_cast<uint16_t>(kXInput.size()), kXInput.data());
  // cookies[i] belongs to kAtoms[i]; the reply loop below relies on both running in the same
  // order.
  xcb_intern_atom_cookie_t cookies[std::size(kAtoms)];
  for (size_t i = 0; i < std::size(kAtoms); ++i) {
    const std::string_view name = kAtoms[i].first;
    // The 0 is only_if_exists: the server makes an atom that nobody has named yet, so an atom
    // stays XCB_ATOM_NONE only when the request itself fails.
    cookies[i] = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
  }
  if (auto reply = Own(xcb_query_extension_reply(connection_, xinput, nullptr));
      reply && reply->present) {
    // PointerEventOf compares this opcode with the one in each generic event; left at 0, it turns
    // all of those away.
    xinput_opcode_ = reply->major_opcode;
  }
  for (size_t i = 0; i < std::size(kAtoms); ++i) {
    if (auto reply = Own(xcb_intern_atom_reply(connection_, cookies[i], nullptr))) {
      // The table holds pointers to members, so each reply lands in the field paired with its
      // name. A new atom needs a field in Atoms and a row in the table.
      atoms_.*kAtoms[i].second = reply->atom;
    }
  }
}

// Reads a property of 32-bit items. A missing property, another format or a failed request, such
// as one on a window that has gone, gives nullopt. A property whose type differs from the one
// asked for comes back from the server without its data, so the result can also be an empty list:
// callers check the size as well.
std::optional<std::vector<uint32_t>> X11Services::Cardinals(xcb_window_t window,
                                                            xcb_atom_t property,
                                                            xcb_atom_t type) const {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  // The length of 64 counts 32-bit units, so at most 64 values are returned and a longer property
  // is cut there.
  auto reply = Own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, type, 0, 64), nullptr));
  if (!reply || reply->format != 32 || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The reply's length is in bytes: 16 bytes are 4 values.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<uint32_t>(values, values + std::max(count, 0));
}

// X grabs keycodes, not letters, so the letter is first looked up in the server's keyboard mapping
// and then every keycode that gives it is grabbed. The previous hot key is released at the start,
// so a false return leaves neither the old nor the new one in force.
bool X11Services::GrabHotKey(uint32_t modifiers, uint32_t key) {
  UngrabHotKey();
  uint16_t mask = 0;
  if (modifiers & kModControl) mask |= XCB_MOD_MASK_CONTROL;
  // Alt is taken to be Mod1, the usual assignment on X servers.
  if (modifiers & kModAlt) mask |= XCB_MOD_MASK_1;
  if (modifiers & kModShift) mask |= XCB_MOD_MASK_SHIFT;

  // Every keycode that gives the letter, in either case.
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const uint8_t first = setup->min_keycode;
  // X keycodes lie between 8 and 255, so the count is at most 248 and fits in a byte.
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  auto mapping = Own(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr));
  if (!mapping) return false;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int per = mapping->keysyms_per_keycode;
  // The keysyms of Latin letters equal their ASCII codes: for 'S' (83) lower is 115 and upper 83.
  // For a key that is not a letter both stay equal to key.
  const uint32_t lower = (key >= 'A' && key <= 'Z') ? key + 32 : key;
  const uint32_t upper = (key >= 'a' && key <= 'z') ? key - 32 : key;
  std::vector<xcb_keycode_t> codes;
  for (int i = 0; i < count; ++i) {
    // The mapping is a table of per keysyms for each keycode. Only the first two columns count,
    // the plain and the shifted symbol of the first group; a letter found only in a later group
    // does not get its key grabbed.
    for (int j = 0; j < std::min(per, 2); ++j) {
      const xcb_keysym_t sym = syms[i * per + j];
      if (sym == lower || sym == upper) {
        codes.push_back(static_cast<xcb_keycode_t>(first + i));
        // One match is enough: going on would list a keycode twice when both of its columns fit,
        // as 's' and 'S' do.
        break;
      }
    }
  }
  if (codes.empty()) return false;

  // Caps Lock (Lock) and Num Lock (Mod2 on practically every layout) must not
  // stop the key from working.
  constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
  // Every grab first, then every check: the first check waits for the
  // server to have run them all, the others find their answer already there.
  std::vector<xcb_void_cookie_t> grabs;
  // Each keycode is grabbed once per lock state: two keycodes make 8 grabs.
  grabs.reserve(codes.size() * std::size(kLockVariants));
  for (xcb_keycode_t code : codes) {
    for (uint16_t lock : kLockVariants) {
      grabs.push_back(xcb_grab_key_checked(connection_, 1, root_, mask | lock, code,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
  }
  bool ok = true;
  for (const xcb_void_cookie_t grab : grabs) {
    // A null result means that the grab succeeded. The loop runs on after a failure, so that the
    // error of every checked request is fetched and freed.
    if (auto error = Own(xcb_request_check(connection_, grab))) ok = false;
  }
  // Stored before the result is judged, because UngrabHotKey works from these two fields. After a
  // partial failure it releases the grabs that did succeed; for the others the request does
  // nothing, since it releases only this client's own grabs.
  hot_keycodes_ = codes;
  hot_modifiers_ = mask;
  if (!ok) UngrabHotKey();
  return ok;
}

void X11Services::UngrabHotKey() {
  // Must list the same lock states as GrabHotKey, or some of its grabs would outlive the hot key.
  constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
  for (xcb_keycode_t code : hot_keycodes_) {
    for (uint16_t lock : kLockVariants) {
      xcb_ungrab_key(connection_, code, root_, hot_modifiers_ | lock);
    }
  }
  // With no keycodes nothing was sent, so a call without a grabbed hot key costs nothing. Emptying
  // the list is also what makes IsHotKeyPress answer false.
  if (!hot_keycodes_.empty()) xcb_flush(connection_);
  hot_keycodes_.clear();
}

bool X11Services::IsHotKeyPress(const void* xcb_event) const {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
  // The top bit of response_type marks an event sent by another client with SendEvent; masking it
  // off leaves the event's number.
  if ((event->response_type & 0x7f) != XCB_KEY_PRESS || hot_keycodes_.empty()) return false;
  const auto* press = static_cast<const xcb_key_press_event_t*>(xcb_event);
  // The grab is on the root window, so its key presses are reported there. A press reported to any
  // other window is ordinary typing.
  if (press->event != root_) return false;
  // The two lock bits are dropped, as the grab covers every state of them. With Ctrl+Alt (4 + 8 =
  // 12) and Num Lock on, the state is 28 and becomes 12 again. Other bits stay, so an extra Shift
  // or a held mouse button prevents a match.
  const uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
  return state == hot_modifiers_ && std::find(hot_keycodes_.begin(), hot_keycodes_.end(),
                                              press->detail) != hot_keycodes_.end();
}

void X11Services::Bell() {
  // The percentage is relative to the user's bell volume; 0 rings at exactly that volume.
  xcb_bell(connection_, 0);
  xcb_flush(connection_);
}

void X11Services::SetTitle(xcb_window_t window, const std::string& title) {
  // The mask costs a round trip, so it is read only when the window differs from the last one
  // titled. It is restored after each title from this saved copy, so a later change of the
  // window's mask elsewhere on this connection would be undone.
  if (window != titled_window_) {
    titled_window_ = window;
    // If the attributes cannot be read the mask stays 0, and the title is then set without the
    // grab and without touching the window's event mask.
    titled_event_mask_ = 0;
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window),
                                        nullptr),
        &std::free);
    if (attributes) titled_event_mask_ = attributes->your_event_mask;
  }
  const bool quiet = (titled_event_mask_ & XCB_EVENT_MASK_PROPERTY_CHANGE) != 0;
  if (quiet) {
    // Nothing between the grab and the ungrab waits for a reply, so the other clients are held up
    // only while the server works through these few requests.
    xcb_grab_server(connection_);
    const uint32_t without = titled_event_mask_ & ~uint32_t{XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &without);
  }
  const auto length = static_cast<uint32_t>(title.size());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atoms_.net_wm_name,
                      atoms_.utf8_string, 8, length, title.data());
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                      atoms_.utf8_string, 8, length, title.data());
  if (quiet) {
    // The mask goes back before the server is released. The other way round, another client could
    // change a property while this one is not yet listening again.
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &titled_event_mask_);
    xcb_ungrab_server(connection_);
  }
  // One write for all of them: the grab lasts no longer than the server
  // takes to run the requests.
  xcb_flush(connection_);
}

// Under the EWMH the root names a check window, and that window carries the same property naming
// itself. Both reads must agree; each is a round trip, so a full check costs two.
bool X11Services::HasWindowManager() const {
  const auto check = Cardinals(root_, atoms_.net_supporting_wm_check, XCB_ATOM_WINDOW);
  if (!check || check->empty()) return false;
  // A stale property from a window manager that has gone names a dead window.
  const auto child = Cardinals((*check)[0], atoms_.net_supporting_wm_check, XCB_ATOM_WINDOW);
  return child && !child->empty() && (*child)[0] == (*check)[0];
}

FrameMargins X11Services::RequestFrameExtents(xcb_window_t window, int timeout_ms) {
  // With nobody to answer, the polling below would use up the whole timeout for nothing.
  if (!HasWindowManager()) return {};
  const xcb_atom_t extents = atoms_.net_frame_extents;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atoms_.net_request_frame_extents;
  // Requests to the window manager are sent to the root with the two substructure masks, which are
  // what a window manager selects there. SetAbove and Activate send theirs the same way.
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
  // The answer is a property change; polling it keeps Qt's event queue out of
  // this, and it comes within a few milliseconds when it comes at all.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The property is read at least once, even with a timeout of 0, and one that is already there is
  // taken at once. The deadline is tested after the sleep, so the call can last slightly longer
  // than timeout_ms.
  do {
    if (auto values = Cardinals(window, extents, XCB_ATOM_CARDINAL);
        values && values->size() >= 4) {
      // The property's order is left, right, top, bottom, the same as the fields of FrameMargins.
      return {static_cast<int32_t>((*values)[0]), static_cast<int32_t>((*values)[1]),
              static_cast<int32_t>((*values)[2]), static_cast<int32_t>((*values)[3])};
    }
    QThread::msleep(5);
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

bool X11Services::IsIconic(xcb_window_t window) const {
  const xcb_atom_t wm_state = atoms_.wm_state;
  // The property WM_STATE has itself as its type, hence the same atom twice. The state is its
  // first value.
  const auto values = Cardinals(window, wm_state, wm_state);
  return values && !values->empty() && (*values)[0] == kIconicState;
}

void X11Services::ConfigureWindow(xcb_window_t window, std::optional<Point> top_left,
                                  std::optional<Size> size) {
  uint16_t mask = 0;
  // Packed without gaps, as the server expects: with a size alone, the width is values[0] and the
  // height values[1].
  uint32_t values[4];
  size_t n = 0;
  // Values go in the order of their mask bits: x, y, width, height.
  if (top_left) {
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[n++] = static_cast<uint32_t>(top_left->x);  // INT16 on the wire, sign kept
    values[n++] = static_cast<uint32_t>(top_left->y);
  }
  if (size) {
    mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    // The server refuses a width or height of 0 with an error, so the smallest size is one pixel.
    values[n++] = static_cast<uint32_t>(std::max(size->width, 1));
    values[n++] = static_cast<uint32_t>(std::max(size->height, 1));
  }
  if (mask == 0) return;
  xcb_configure_window(connection_, window, mask, values);
  xcb_flush(connection_);
}

void X11Services::SetSizeHints(xcb_window_t window, const Rect& geometry, Size min, Size max) {
  uint32_t hints[kSizeHintsFields] = {};
  // Claims the position and size as the user's as well as the program's, since a window manager
  // may place a window itself when only the program's position is given.
  hints[0] = kUSPosition | kPPosition | kUSSize | kPSize | kPMinSize | kPMaxSize | kPWinGravity;
  hints[1] = static_cast<uint32_t>(geometry.left);
  hints[2] = static_cast<uint32_t>(geometry.top);
  hints[3] = static_cast<uint32_t>(geometry.Width());
  hints[4] = static_cast<uint32_t>(geometry.Height());
  hints[5] = static_cast<uint32_t>(min.width);
  hints[6] = static_cast<uint32_t>(min.height);
  hints[7] = static_cast<uint32_t>(max.width);
  hints[8] = static_cast<uint32_t>(max.height);
  // Fields 9 to 16 (resize steps, aspect ratios, base size) stay 0 and are not read, as their
  // flags are not set. With north-west gravity the position refers to the top left corner of the
  // frame, when there is one.
  hints[17] = kNorthWestGravity;
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, kSizeHintsFields, hints);
  xcb_flush(connection_);
}

std::optional<Rect> X11Services::ConfiguredGeometry(const void* xcb_event, xcb_window_t window,
                                                    bool parent_is_root) {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
  if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY) return std::nullopt;
  const auto* configure = static_cast<const xcb_configure_notify_event_t*>(xcb_event);
  if (configure->window != window) return std::nullopt;
  // Window managers deliver their own ConfigureNotify with SendEvent, which sets the top bit.
  const bool synthetic = (event->response_type & 0x80) != 0;
  if (!synthetic && !parent_is_root) return std::nullopt;
  // The right and bottom edges lie just past the window: x 100 and width 480 give a right edge of
  // 580.
  return Rect{configure->x, configure->y, configure->x + configure->width,
              configure->y + configure->height};
}

// Three answers: nullopt for an event that is not about this window's parent, otherwise true or
// false. The answer is what ConfiguredGeometry needs as parent_is_root.
std::optional<bool> X11Services::ReparentedToRoot(const void* xcb_event,
                                                  xcb_window_t window) const {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
  if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY) return std::nullopt;
  const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(xcb_event);
  if (reparent->window != window) return std::nullopt;
  return reparent->parent == root_;
}

std::optional<X11Services::PointerEvent> X11Services::PointerEventOf(const void* xcb_event) const {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
  const uint8_t type = event->response_type & 0x7f;
  if (type == XCB_GE_GENERIC) {
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(xcb_event);
    // Extensions share the generic event type and are told apart by their major opcode, which the
    // server assigns at run time.
    if (xinput_opcode_ == 0 || generic->extension != xinput_opcode_) return std::nullopt;
    // XInput 2's device and crossing events share their first fields: the
    // time at byte 12, then after the 32 bytes of every event (and the 4 of
    // the full sequence number xcb puts there) the root position in 16.16
    // fixed point.
    constexpr uint16_t kButtonPress = 4, kLeave = 8;  // press, release, motion, enter, leave
    // The range takes in the five consecutive types 4 to 8; key, focus and raw events fall outside
    // it.
    if (generic->event_type < kButtonPress || generic->event_type > kLeave) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(xcb_event);
    uint32_t time = 0;
    // Signed, so that a position left of or above the root's origin keeps its sign. For example
    // 6586368 is 100.5 in 16.16 and gives 100, while -32768 is -0.5 and gives -1.
    int32_t root_x = 0, root_y = 0;
    std::memcpy(&time, bytes + 12, 4);
    std::memcpy(&root_x, bytes + 36, 4);
    std::memcpy(&root_y, bytes + 40, 4);
    // Whole pixels: the fraction of a sub-pixel pointer counts from the left.
    return PointerEvent{time, {root_x >> 16, root_y >> 16}};
  }
  switch (type) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
      // The three share their layout.
      const auto* pointer = static_cast<const xcb_button_press_event_t*>(xcb_event);
      return PointerEvent{pointer->time, {pointer->root_x, pointer->root_y}};
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto* crossing = static_cast<const xcb_enter_notify_event_t*>(xcb_event);
      return PointerEvent{crossing->time, {crossing->root_x, crossing->root_y}};
    }
    default:
      return std::nullopt;
  }
}

std::optional<Point> X11Services::PointerPosition() const {
  auto reply =
      Own(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
  if (!reply) return std::nullopt;
  return Point{reply->root_x, reply->root_y};
}

Rect X11Services::RootRect() const {
  // Taken from the setup data xcb already holds, so it needs no request.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
}

std::optional<Rect> X11Services::WorkArea() const {
  if (!HasWindowManager()) return std::nullopt;
  const auto areas = Cardinals(root_, atoms_.net_workarea, XCB_ATOM_CARDINAL);
  if (!areas || areas->size() < 4) return std::nullopt;
  const auto desktop = Cardinals(root_, atoms_.net_current_desktop, XCB_ATOM_CARDINAL);
  // The property holds four values for each desktop: desktop 2 starts at index 8. Without a
  // current desktop the first area is used.
  size_t index = desktop && !desktop->empty() ? size_t{(*desktop)[0]} * 4 : 0;
  // Falls back to the first area when the list has none for this desktop: desktop 1 with only 4
  // values would need index 4 to 7.
  if (index + 4 > areas->size()) index = 0;
  const auto at = [&](size_t i) { return static_cast<int32_t>((*areas)[index + i]); };
  // Turns position and size into edges: 0, 27, 1920, 1053 becomes left 0, top 27, right 1920,
  // bottom 1080.
  return Rect{at(0), at(1), at(0) + at(2), at(1) + at(3)};
}

void X11Services::SetAbove(xcb_window_t window, bool above, bool mapped) {
  const xcb_atom_t state = atoms_.net_wm_state;
  const xcb_atom_t above_atom = atoms_.net_wm_state_above;
  if (state == XCB_ATOM_NONE || above_atom == XCB_ATOM_NONE) return;
  if (mapped) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    // The message carries the action, then up to two states to change, then who asks; the 0 below
    // says that there is no second state.
    message.data.data32[0] = above ? kNetWmStateAdd : kNetWmStateRemove;
    message.data.data32[1] = above_atom;
    message.data.data32[2] = 0;
    message.data.data32[3] = kSourceApplication;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
  } else {
    // Read, changed and written back whole, so that other states already set on the window
    // survive.
    std::vector<uint32_t> atoms =
        Cardinals(window, state, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{});
    // Removed first in both cases, so that switching it on twice still lists the atom once.
    std::erase(atoms, above_atom);
    if (above) atoms.push_back(above_atom);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
  }
  xcb_flush(connection_);
}

void X11Services::Activate(xcb_window_t window) {
  if (HasWindowManager() && atoms_.net_active_window != XCB_ATOM_NONE) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms_.net_active_window;
    message.data.data32[0] = kSourcePager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0;  // no window of this program is active now
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
  } else {
    // Nobody else stacks the windows: the clock goes on top itself.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    // Only the stacking order changes; the keyboard focus stays where it was.
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  xcb_flush(connection_);
}

std::vector<std::string> X11Services::NetWmState(xcb_window_t window) const {
  std::vector<std::string> names;
  const auto atoms = Cardinals(window, atoms_.net_wm_state, XCB_ATOM_ATOM);
  if (!atoms) return names;
  for (const uint32_t atom : *atoms) {
    // One round trip per atom, and an atom whose name cannot be fetched is left out, so the result
    // can be shorter than the property.
    auto reply =
        Own(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply) continue;
    // The name in the reply has no terminating zero, so its length must be passed along.
    names.emplace_back(xcb_get_atom_name_name(reply.get()),
                       static_cast<size_t>(xcb_get_atom_name_name_length(reply.get())));
  }
  return names;
}

bool X11Services::HasCompositor() const {
  if (atoms_.net_wm_cm_s0 == XCB_ATOM_NONE) return false;
  auto reply = Own(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, atoms_.net_wm_cm_s0), nullptr));
  return reply && reply->owner != XCB_NONE;
}

std::optional<bool> X11Services::WatchCompositor(xcb_window_t window) {
  // This data belongs to xcb's own cache for the connection and must not be freed, so it is not
  // put in an owner.
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
  if (xfixes == nullptr || !xfixes->present || atoms_.net_wm_cm_s0 == XCB_ATOM_NONE) {
    return std::nullopt;
  }
  // A client must tell XFixes the version it speaks before its first
  // request (the server runs them in order, so the reply need not come
  // first); selection events came with version 1, the first there is.
  const xcb_xfixes_query_version_cookie_t version =
      xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, 0);
  xcb_xfixes_select_selection_input(connection_, window, atoms_.net_wm_cm_s0,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  const xcb_get_selection_owner_cookie_t owner =
      xcb_get_selection_owner(connection_, atoms_.net_wm_cm_s0);
  auto version_reply = Own(xcb_xfixes_query_version_reply(connection_, version, nullptr));
  auto owner_reply = Own(xcb_get_selection_owner_reply(connection_, owner, nullptr));
  // Both replies are fetched before this test, so that neither is left waiting in xcb when the
  // call gives up.
  if (!version_reply) return std::nullopt;
  // Set only once the version reply has arrived; while it is 0, IsCompositorChange answers false
  // to everything.
  xfixes_first_event_ = xfixes->first_event;
  return owner_reply && owner_reply->owner != XCB_NONE;
}

bool X11Services::IsCompositorChange(const void* xcb_event) const {
  if (xfixes_first_event_ == 0) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(xcb_event);
  // An extension's event numbers start at a base the server assigns, so the notification's number
  // is that base plus its own offset.
  if ((event->response_type & 0x7f) != xfixes_first_event_ + XCB_XFIXES_SELECTION_NOTIFY) {
    return false;
  }
  const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(xcb_event);
  // The connection is shared with Qt, so a notification may concern another selection, such as the
  // clipboard.
  return notify->selection == atoms_.net_wm_cm_s0;
}

bool X11Services::HasArgbVisual() const {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != 32) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t& v = *visuals.data;
      // Eight bits each for red, green and blue fill the lower 24 bits, which leaves the top byte
      // free.
      if (v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.red_mask == 0xff0000 &&
          v.green_mask == 0xff00 && v.blue_mask == 0xff) {
        return true;
      }
    }
  }
  return false;
}

uint8_t X11Services::Depth(xcb_window_t window) const {
  // The cache starts out with window 0, so without the first test a call for window 0 would match
  // it and return a depth nobody asked the server for.
  if (window != 0 && window == depth_window_) return depth_of_window_;
  auto geometry =
      Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
  // A failure is not remembered, so the next call asks again.
  if (!geometry) return 0;
  depth_window_ = window;
  depth_of_window_ = geometry->depth;
  return depth_of_window_;
}

bool X11Services::PutImage(xcb_window_t window, const Bitmap& frame, const Rect& rect,
                           bool keep_alpha) {
  // The checks and the graphics context are made once per window. A window that fails them is
  // remembered too, and later puts on it return false at once.
  if (window != drawn_window_) {
    gc_.Reset();
    drawn_window_ = window;
    can_put_ = false;
    depth_ = Depth(window);
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Pixels are sent just as they lie in memory, so the server must take them low byte first.
    if (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && (depth_ == 24 || depth_ == 32)) {
      for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
           xcb_format_next(&formats)) {
        // The depth alone does not settle the layout: a server may pack pixels of depth 24 into 3
        // bytes.
        if (formats.data->depth == depth_ && formats.data->bits_per_pixel == 32) can_put_ = true;
      }
    }
    if (can_put_) {
      // A context serves drawables of its drawable's depth only.
      const uint32_t no_exposures = 0;
      gc_.Create(connection_, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
      // xcb gives the limit in units of 4 bytes: 65535 units are 262140 bytes.
      max_request_bytes_ = xcb_get_maximum_request_length(connection_) * 4;
    }
  }
  if (!can_put_) return false;
  const int32_t left = std::max(rect.left, 0);
  const int32_t top = std::max(rect.top, 0);
  const int32_t right = std::min(rect.right, frame.Width());
  const int32_t bottom = std::min(rect.bottom, frame.Height());
  // A rectangle wholly outside the frame counts as done, so the caller does not fall back to
  // painting through Qt.
  if (left >= right || top >= bottom) return true;
  const auto width = static_cast<size_t>(right - left);
  // A request holds at most max_request_bytes_; a full frame of the largest
  // window is larger than the smallest limit a server may have.
  constexpr uint32_t kHeaderBytes = 24;
  // The number of whole rows that fit in one request. With a width of 480 and a limit of 262140
  // bytes, 262116 / 1920 gives 136 rows, so a frame 640 high goes in four bands of 136 and one of
  // 96. The minimum of 1 keeps the loop below moving.
  const int32_t band =
      static_cast<int32_t>(std::max<size_t>(1, (max_request_bytes_ - kHeaderBytes) / (width * 4)));
  // Holds one band and is kept between puts, so redrawing a rectangle of the same size allocates
  // nothing.
  scratch_.resize(width * static_cast<size_t>(std::min(band, bottom - top)));
  const bool as_is = keep_alpha && depth_ == 32 && frame.HasAlpha();
  // A 32-bit window's top byte is its alpha; a 24-bit one ignores it.
  const Pixel opaque = depth_ == 32 ? 0xff000000u : 0u;
  for (int32_t y0 = top; y0 < bottom; y0 += band) {
    const int32_t rows = std::min(band, bottom - y0);
    for (int32_t y = 0; y < rows; ++y) {
      Pixel* out = scratch_.data() + static_cast<size_t>(y) * width;
      if (as_is) {
        std::copy_n(frame.Row(y0 + y).data() + left, width, out);
        continue;
      }
      CopyOpaqueRow(frame, y0 + y, left, right, out, opaque);
    }
    // xcb has copied or written out the pixels by the time this returns, so the next band can
    // reuse the buffer.
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_.id(),
                  static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                  static_cast<int16_t>(left), static_cast<int16_t>(y0), 0, depth_,
                  static_cast<uint32_t>(width * static_cast<size_t>(rows) * 4),
                  reinterpret_cast<const uint8_t*>(scratch_.data()));
  }
  xcb_flush(connection_);
  return true;
}

bool X11Services::SetShape(xcb_window_t window, ShapeKind kind, std::span<const Rect> rects) {
  const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection_, &xcb_shape_id);
  if (shape == nullptr || !shape->present) return false;
  const xcb_shape_kind_t shape_kind =
      kind == ShapeKind::kInput ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING;
  if (rects.empty()) {
    // Setting the mask to None removes the shape. An empty list of rectangles would instead leave
    // an empty region, and the window would not show at all.
    xcb_shape_mask(connection_, XCB_SHAPE_SO_SET, shape_kind, window, 0, 0, XCB_NONE);
    xcb_flush(connection_);
    return true;
  }
  constexpr size_t kHeaderBytes = 16;  // the ShapeRectangles request before its list
  // Read from the setup, because xcb_get_maximum_request_length would also count the longer
  // requests of BIG-REQUESTS.
  const size_t core_bytes = size_t{xcb_get_setup(connection_)->maximum_request_length} * 4;
  // A rectangle takes 8 bytes: with a limit of 262140 bytes, 262124 / 8 gives 32765 rectangles, so
  // 153600 of them need five requests.
  const size_t per_request = (core_bytes - kHeaderBytes) / sizeof(xcb_rectangle_t);
  std::vector<xcb_rectangle_t> list;
  list.reserve(std::min(per_request, rects.size()));
  for (size_t first = 0; first < rects.size(); first += per_request) {
    const size_t count = std::min(per_request, rects.size() - first);
    list.clear();
    // Window coordinates: within the largest window (1440 x 1920), so they fit.
    for (size_t i = first; i < first + count; ++i) {
      const Rect& r = rects[i];
      list.push_back({static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                      static_cast<uint16_t>(r.right - r.left),
                      static_cast<uint16_t>(r.bottom - r.top)});
    }
    // The first request must replace the shape, or parts of the old one would remain; the later
    // ones must add, or only the last group would. Unsorted promises the server nothing about the
    // order of the rectangles, so callers may pass them in any order.
    xcb_shape_rectangles(connection_, first == 0 ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION,
                         shape_kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<uint32_t>(count), list.data());
  }
  xcb_flush(connection_);
  return true;
}

}  // namespace horolune::qt
