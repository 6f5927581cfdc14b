#include "platform/qt/x11_backend.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "platform/qt/qt_only_backend.h"
#include "platform/qt/qt_string.h"
#include "skin/alpha_face.h"

namespace horolune::qt {

X11Backend::X11Backend(std::unique_ptr<X11Services> x11, ClockWidget& clock, Events& events)
    : x11_(std::move(x11)), clock_(clock), events_(events) {
  clock_.PaintOnScreen();
  // A window's visual cannot change once it exists: one with alpha (Qt picks
  // a 32-bit one) lets a compositing manager that runs now or later blend the
  // frame's alpha.
  if (x11_->HasArgbVisual()) clock_.setAttribute(Qt::WA_TranslucentBackground);
  qApp->installNativeEventFilter(this);
}

X11Backend::~X11Backend() { qApp->removeNativeEventFilter(this); }

xcb_window_t X11Backend::ClockXid() {
  const auto xid = static_cast<xcb_window_t>(clock_.winId());
  if (!native_made_) {
    native_made_ = true;
    x11_->ConfigureWindow(xid, position_.Position(), client_size_);
    WriteSizeHints();
    argb_window_ = x11_->Depth(xid) == 32;
    if (argb_window_) {
      if (const auto running = x11_->WatchCompositor(xid)) compositor_ = *running;
    }
    if (QWindow* window = clock_.windowHandle()) {
      QObject::connect(window, &QWindow::screenChanged, &clock_,
                       [this] { events_.ScreenMayHaveChanged(); });
    }
  }
  return xid;
}

void X11Backend::WriteSizeHints() {
  const Point at = position_.Position();
  x11_->SetSizeHints(ClockXid(),
                     {at.x, at.y, at.x + client_size_.width, at.y + client_size_.height},
                     kMinWindowClientSize, kMaxWindowClientSize);
}

// --- The clock window ---

void X11Backend::ClockShown() {
  // Qt wrote its own size hints, from its scaled geometry, as it mapped the
  // window; the window manager must see the physical ones.
  WriteSizeHints();
}

void X11Backend::MoveWindow(Point top_left) {
  position_.Requested(top_left);
  x11_->ConfigureWindow(ClockXid(), top_left, std::nullopt);
}

void X11Backend::SetClientSize(Size size) {
  shown_.Forget();
  client_size_ = size;
  x11_->ConfigureWindow(ClockXid(), std::nullopt, size);
  WriteSizeHints();
}

const QScreen* X11Backend::ClockScreen() const {
  // The screen under the window's centre as the server has it: Qt learns of
  // a move a moment later, and the form asks right after moving.
  const Point at = position_.Position();
  const Point centre{at.x + client_size_.width / 2, at.y + client_size_.height / 2};
  for (const QScreen* candidate : QGuiApplication::screens()) {
    const Rect r = ScreenMapping::Of(candidate).ToPhysical(candidate->geometry());
    if (centre.x >= r.left && centre.x < r.right && centre.y >= r.top && centre.y < r.bottom) {
      return candidate;
    }
  }
  return clock_.screen();
}

Point X11Backend::EventPoint(const QSinglePointEvent& event) const {
  return pointer_trail_.Find(event.timestamp(), event.globalPosition(),
                             ScreenMapping::Of(clock_.screen()));
}

Point X11Backend::PointerPosition() const {
  if (const auto at = x11_->PointerPosition()) return *at;
  // Qt's QCursor::pos() rounds to its own units.
  return ScreenMapping::Of(clock_.screen()).ToPhysical(QCursor::pos());
}

std::vector<Rect> X11Backend::ScreenWorkAreas() const {
  if (QGuiApplication::screens().size() != 1) return QtOnlyBackend::QtWorkAreas();
  // Exact from the server: Qt's sizes of a screen at a fractional ratio are
  // rounded in its own units.
  Rect area = x11_->RootRect();
  if (const auto work = x11_->WorkArea()) {
    area = {std::max(area.left, work->left), std::max(area.top, work->top),
            std::min(area.right, work->right), std::min(area.bottom, work->bottom)};
  }
  return {area};
}

// --- The frame ---

void X11Backend::Paint(QWidget&, const std::function<void()>& paint) {
  paint_direct_ = true;
  paint();
  paint_direct_ = false;
}

void X11Backend::PutFrame(const Bitmap& frame, const Rect& rect) {
  if (paint_direct_) {
    // A paint event of the window that paints on screen: all of it, 1:1.
    if (x11_->PutImage(ClockXid(), frame, rect, KeepsAlpha(frame))) shown_.Painted(frame, rect);
    return;
  }
  if (!clock_.isVisible() || clock_.isMinimized()) return;
  const Rect changed = shown_.Update(frame, rect);
  if (changed.IsEmpty()) return;
  if (x11_->PutImage(ClockXid(), frame, changed, KeepsAlpha(frame))) return;
  shown_.Forget();
  clock_.update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void X11Backend::SetShape(std::span<const Rect> bounding, std::span<const Rect> input) {
  // The shape goes straight to the server (x11_services.h says why); Qt then
  // knows of no mask, and never sends one of its own.
  if (!x11_->SetShape(ClockXid(), X11Services::ShapeKind::kBounding, bounding)) {
    QtOnlyBackend::MaskWindow(clock_, bounding);  // the server has no SHAPE
    return;
  }
  x11_->SetShape(ClockXid(), X11Services::ShapeKind::kInput, input);
}

void X11Backend::CompositorChanged() {
  const bool running = x11_->HasCompositor();
  if (running == compositor_) return;
  compositor_ = running;
  // Every pixel again, in the other way of putting them.
  shown_.Forget();
  events_.AlphaShowingChanged();
}

// --- The window as the window manager sees it ---

void X11Backend::SetTitle(const std::string& title) {
  // Qt gives the window its title when it creates it; later titles go
  // straight to X11 (x11_services.h says why).
  if (!clock_.testAttribute(Qt::WA_WState_Created)) {
    clock_.setWindowTitle(Utf8(title));
    return;
  }
  // The minimized clock wakes when the world minute changes; a wake that
  // finds the same text (the local clock was set back) writes nothing.
  if (title == title_) return;
  title_ = title;
  x11_->SetTitle(static_cast<xcb_window_t>(clock_.winId()), title);
}

void X11Backend::ClockMinimized() {
  // Iconifying is the window manager's: without one nothing would happen, so
  // the clock withdraws its window itself (the state change has already told
  // the form). A window manager that ignores the request is treated alike.
  const auto withdraw_unless_iconified = [this] {
    if (clock_.isMinimized() && clock_.isVisible() &&
        !x11_->IsIconic(static_cast<xcb_window_t>(clock_.winId()))) {
      clock_.hide();
    }
  };
  if (!x11_->HasWindowManager()) {
    withdraw_unless_iconified();
  } else {
    QTimer::singleShot(1000, &clock_, withdraw_unless_iconified);
  }
}

void X11Backend::BringToFront() {
  // Qt's own activation asks the window manager with the program's last
  // input time, which a window manager that prevents focus stealing may
  // refuse to a program the user has not touched for a while.
  x11_->Activate(ClockXid());
}

void X11Backend::SetAlwaysOnTop(bool on) {
  // The clock's own _NET_WM_STATE_ABOVE, never Qt's WindowStaysOnTopHint:
  // a change of that flag on a window that exists natively makes Qt destroy
  // it and make a new one at its next map (QXcbWindow::show), without the
  // position, size, shape and depth that were set on the first. A start with
  // the choice saved made the clock a blank 256 x 77 window that way.
  // Iconified, the window is still the window manager's: it takes the
  // request. Unmapped, the property waits for the map, and Qt's own map
  // adds to the states it finds there.
  x11_->SetAbove(ClockXid(), on, clock_.isVisible());
}

FrameMargins X11Backend::FrameExtents(QWidget& window) {
  return x11_->RequestFrameExtents(static_cast<xcb_window_t>(window.winId()), 500);
}

void X11Backend::PlaceExactly(QWidget& window, Point top_left) {
  x11_->ConfigureWindow(static_cast<xcb_window_t>(window.winId()), top_left, std::nullopt);
}

void X11Backend::PlaceOnceMapped(QWidget& window, Point top_left) {
  QTimer::singleShot(0, &window, [this, &window, top_left] { PlaceExactly(window, top_left); });
}

// --- Keys and sound ---

bool X11Backend::RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) {
  if (!x11_->GrabHotKey(modifiers, key)) return false;
  hot_key_id_ = id;
  return true;
}

void X11Backend::UnregisterHotKey(int32_t id) {
  if (hot_key_id_ != id) return;
  x11_->UngrabHotKey();
  hot_key_id_.reset();
}

bool X11Backend::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  if (const auto pointer = x11_->PointerEventOf(message)) {
    pointer_trail_.Add(pointer->time, pointer->root);
    return false;
  }
  if (native_made_) {
    // Qt goes on to handle it as well, and keeps its own units in step.
    const auto xid = static_cast<xcb_window_t>(clock_.winId());
    if (const auto geometry = X11Services::ConfiguredGeometry(message, xid, parent_is_root_)) {
      position_.Reported({geometry->left, geometry->top});
      return false;
    }
    if (const auto to_root = x11_->ReparentedToRoot(message, xid)) {
      parent_is_root_ = *to_root;
      return false;
    }
    if (x11_->IsCompositorChange(message)) {
      // Qt follows the compositing manager too, from the same events.
      CompositorChanged();
      return false;
    }
  }
  if (!hot_key_id_ || !x11_->IsHotKeyPress(message)) return false;
  return events_.HotKeyPressed(*hot_key_id_);
}

}  // namespace horolune::qt
