// What the clock needs of X11 beyond Qt: the global hot key (a key grab on the
// root window), the X bell, the window manager's frame sizes, the window's
// shape, whether a compositing manager runs, and a direct put of the frame's
// changed rectangle onto the clock window.
//
// Qt draws a widget through its backing store, whose paint and flush cost
// several times a plain XPutImage of the same pixels; the clock redraws a
// small rectangle 20 times a second, so it puts that rectangle itself.
// Expose and paint events still go through Qt from the same frame buffer.
//
// Every call uses Qt's own xcb connection, so the requests keep their order
// with Qt's. Only usable while Qt runs on its xcb platform.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/bitmap.h"
#include "images/geometry.h"

namespace horolune::qt {

struct FrameMargins {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

// An X graphics context, freed when its owner goes or makes the next one.
class GraphicsContext {
 public:
  GraphicsContext() = default;
  ~GraphicsContext() { Reset(); }
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  // A new context for drawables of drawable's root and depth, with xcb_create_gc's
  // value_mask and values; the previous one is freed first.
  void Create(xcb_connection_t* connection, xcb_drawable_t drawable, uint32_t value_mask,
              const uint32_t* values);
  void Reset();
  xcb_gcontext_t id() const { return id_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_gcontext_t id_ = 0;
};

// Owns the drawing's graphics context on Qt's connection, so it is neither
// copied nor moved, and goes before the QGuiApplication does.
class X11Services {
 public:
  // Null when the application does not run on X11.
  static std::unique_ptr<X11Services> FromApplication();
  X11Services(const X11Services&) = delete;
  X11Services& operator=(const X11Services&) = delete;

  // --- The hot key ---
  // Grabs key (a Latin letter, 'S') with modifiers (kModControl | kModAlt ...)
  // on the root window, also with Caps Lock and Num Lock on. False when
  // another client holds it; nothing then stays grabbed.
  bool GrabHotKey(uint32_t modifiers, uint32_t key);
  void UngrabHotKey();
  // True for the key press of the grabbed hot key (an xcb_generic_event_t).
  bool IsHotKeyPress(const void* xcb_event) const;

  void Bell();

  // The window's title (_NET_WM_NAME, and WM_NAME for older window managers),
  // UTF-8 both. Qt's own title setting also converts the text to the
  // locale's compound text through Xlib, which a clock retitling itself every
  // world minute (2.4 s) while minimized pays for every time.
  //
  // Qt listens for property changes on its windows, so each title change
  // would come back as two PropertyNotify events: Qt's event thread wakes to
  // read them and wakes the main thread in turn, three wake-ups of the
  // process per title instead of one. The changes are made while this
  // client's event mask on the window leaves property changes out, inside a
  // server grab, so that no other client's change (a window manager's
  // _NET_WM_STATE) falls into that moment unheard. The mask is the one Qt
  // gave the window when it made it, read at the window's first title.
  void SetTitle(xcb_window_t window, const std::string& title);

  // --- The window manager ---
  // True while a window manager that follows the EWMH runs.
  bool HasWindowManager() const;
  // The frame the window manager will put around window (not yet mapped),
  // asked through _NET_REQUEST_FRAME_EXTENTS; zero margins without a window
  // manager or when it does not answer within timeout_ms.
  FrameMargins RequestFrameExtents(xcb_window_t window, int timeout_ms);
  // True when the window manager has iconified window (its WM_STATE).
  bool IsIconic(xcb_window_t window) const;

  // --- The window's geometry, in the root window's pixels ---
  // Moves and/or resizes window on the server, whatever Qt thinks its
  // geometry is; Qt learns the result from the ConfigureNotify that follows.
  void ConfigureWindow(xcb_window_t window, std::optional<Point> top_left,
                       std::optional<Size> size);
  // Tells the window manager window's client size limits and that its
  // position and size are the program's (WM_NORMAL_HINTS). Qt writes the
  // hints from its own scaled sizes when it maps a window, so this follows.
  void SetSizeHints(xcb_window_t window, const Rect& geometry, Size min, Size max);
  // The window's new geometry in root coordinates when xcb_event is a
  // ConfigureNotify of window that tells it: a synthetic one (the window
  // manager's, in root coordinates), or a real one while the window's parent
  // is the root. A real one of a window in a frame counts from the frame,
  // whose own moves the window manager reports synthetically; asking the
  // server for the window's place then would race the window manager's
  // placing of the frame.
  static std::optional<Rect> ConfiguredGeometry(const void* xcb_event, xcb_window_t window,
                                                bool parent_is_root);
  // When xcb_event is a ReparentNotify of window: whether its new parent is
  // the root window.
  std::optional<bool> ReparentedToRoot(const void* xcb_event, xcb_window_t window) const;
  // The server time and root position of a pointer event (button, motion,
  // crossing; core or XInput 2, which Qt asks for), whichever window it went to.
  struct PointerEvent {
    uint32_t time;
    Point root;
  };
  std::optional<PointerEvent> PointerEventOf(const void* xcb_event) const;
  // The pointer's position on the root window.
  std::optional<Point> PointerPosition() const;
  // The root window's rectangle, and the window manager's work area on the
  // current desktop (_NET_WORKAREA) when it gives one.
  Rect RootRect() const;
  std::optional<Rect> WorkArea() const;

  // --- Stacking ---
  // _NET_WM_STATE_ABOVE on or off: for a mapped window a request to the
  // window manager (EWMH client message to the root), for an unmapped one
  // the property the window manager reads when the window is mapped.
  void SetAbove(xcb_window_t window, bool above, bool mapped);
  // Brings window to the front: with a window manager the request to raise
  // and focus it (_NET_ACTIVE_WINDOW, which also deiconifies it), without
  // one a raise above its siblings.
  void Activate(xcb_window_t window);
  // The atoms' names in window's _NET_WM_STATE.
  std::vector<std::string> NetWmState(xcb_window_t window) const;

  // --- The window's shape ---
  // The bounding shape is where the window shows; the input shape, within
  // it, where the pointer's events go to the window rather than to what is
  // behind (SHAPE 1.1).
  enum class ShapeKind { kBounding, kInput };
  // Sets window's shape of that kind to rects (window coordinates); no rects:
  // no shape (the whole window shows; input goes wherever it shows). False,
  // with nothing done, when the server has no SHAPE extension.
  //
  // Qt sends a widget's mask as one SHAPE request. Longer than the core limit
  // (256 KB, 32,765 rectangles) it goes as a BIG-REQUESTS request, and the X
  // server (Xvfb 21 here) then gives the window an empty shape, without an
  // error: the clock would vanish behind a mask of fine detail, such as a
  // checkerboard of single pixels (153,600 rectangles at 480 x 640). So the
  // rectangles go in requests within the core limit, the first setting the
  // shape and the others adding to it.
  bool SetShape(xcb_window_t window, ShapeKind kind, std::span<const Rect> rects);

  // --- The compositing manager ---
  // True while a compositing manager runs on the screen: it owns the
  // selection _NET_WM_CM_S0 (EWMH, "Compositing Managers"). Only then does a
  // window of a visual with alpha show its alpha; without one the server
  // shows the colour channels alone.
  bool HasCompositor() const;
  // Has the server tell window (XFixes SelectionNotify) whenever that
  // selection gets a new owner or loses one, by the owner's window going or
  // its client closing: a compositing manager that starts, quits or dies.
  // Returns HasCompositor as the server answers it right after the watch
  // begins, so that no change falls between the two (one round trip for
  // both); nullopt, with nothing watched, when the server has no XFixes.
  std::optional<bool> WatchCompositor(xcb_window_t window);
  // True when xcb_event is one of those notifications.
  bool IsCompositorChange(const void* xcb_event) const;
  // True when the screen offers a 32-bit TrueColor visual whose colour masks
  // leave the top byte to alpha (Xvfb does while its Composite extension is
  // on, which is its default).
  bool HasArgbVisual() const;

  // --- Drawing ---
  // Copies rect of frame onto the same place of window (of depth 24 or 32).
  // Frame pixels are 0x00RRGGBB, or premultiplied 0xAARRGGBB for a frame
  // with alpha. With keep_alpha, a frame with alpha goes to a 32-bit window
  // as it is, for a compositing manager to blend; otherwise it is flattened
  // over the fallback backdrop (skin/alpha_face.h), and a 32-bit window gets
  // alpha 255, which shows the same with or without a compositing manager.
  // False when this server's pixel layout is not the 32-bit one the frame
  // uses; the caller then paints through Qt.
  bool PutImage(xcb_window_t window, const Bitmap& frame, const Rect& rect,
                bool keep_alpha = false);
  // The depth of window's pixels; 0 when it cannot be told.
  uint8_t Depth(xcb_window_t window) const;

 private:
  X11Services(xcb_connection_t* connection, xcb_window_t root);
  std::optional<std::vector<uint32_t>> Cardinals(xcb_window_t window, xcb_atom_t property,
                                                 xcb_atom_t type) const;

  // Every atom the services name, interned together as they start: one
  // round trip for all, where interning each when first needed cost one
  // each, a dozen of them in the clock's start. XCB_ATOM_NONE for one the
  // server would not intern.
  struct Atoms {
    xcb_atom_t net_wm_cm_s0 = XCB_ATOM_NONE;  // the compositing manager's selection, screen 0
    xcb_atom_t net_wm_name = XCB_ATOM_NONE;
    xcb_atom_t utf8_string = XCB_ATOM_NONE;
    xcb_atom_t net_supporting_wm_check = XCB_ATOM_NONE;
    xcb_atom_t net_frame_extents = XCB_ATOM_NONE;
    xcb_atom_t net_request_frame_extents = XCB_ATOM_NONE;
    xcb_atom_t wm_state = XCB_ATOM_NONE;
    xcb_atom_t net_workarea = XCB_ATOM_NONE;
    xcb_atom_t net_current_desktop = XCB_ATOM_NONE;
    xcb_atom_t net_wm_state = XCB_ATOM_NONE;
    xcb_atom_t net_wm_state_above = XCB_ATOM_NONE;
    xcb_atom_t net_active_window = XCB_ATOM_NONE;
  };

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  Atoms atoms_;
  std::vector<xcb_keycode_t> hot_keycodes_;
  uint16_t hot_modifiers_ = 0;
  xcb_window_t titled_window_ = 0;  // SetTitle's window so far
  uint32_t titled_event_mask_ = 0;  // this client's event mask on it
  uint8_t xinput_opcode_ = 0;       // 0: the server has no XInput
  uint8_t xfixes_first_event_ = 0;  // 0: no XFixes, or not asked yet
  // The last window Depth was told, and its depth: a window keeps the depth
  // it was made with, and the clock window's is asked when it is made and
  // again at its first put.
  mutable xcb_window_t depth_window_ = 0;
  mutable uint8_t depth_of_window_ = 0;

  // The drawing target, set up at the first put.
  xcb_window_t drawn_window_ = 0;
  GraphicsContext gc_;
  uint8_t depth_ = 0;
  bool can_put_ = false;
  uint32_t max_request_bytes_ = 0;
  std::vector<uint32_t> scratch_;  // the rectangle's rows, packed
};

}  // namespace horolune::qt
