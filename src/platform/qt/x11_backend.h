// The clock's windows on an X server (Qt's xcb platform). Qt counts
// device-independent pixels, integers that cannot hold every physical pixel
// at a fractional scale, so the clock window's position and size are the
// program's own (native_geometry.h) and go to the server directly; pointer
// events are matched to the XInput 2 events Qt got them from for their exact
// pixel. The window paints on screen: a tick puts its changed pixels straight
// onto it (x11_services.h).
#pragma once

#include <QAbstractNativeEventFilter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/clock_widget.h"
#include "platform/qt/native_geometry.h"
#include "platform/qt/window_backend.h"
#include "platform/qt/x11_services.h"
#include "skin/alpha_face.h"
#include "ui/clock_window_platform.h"
#include "ui/shown_frame.h"

namespace horolune::qt {

class X11Backend final : public WindowBackend, private QAbstractNativeEventFilter {
 public:
  // Before the clock window exists natively: it is made to paint on screen,
  // and with a visual with alpha when the screen has one.
  X11Backend(std::unique_ptr<X11Services> x11, ClockWidget& clock, Events& events);
  ~X11Backend() override;
  X11Backend(const X11Backend&) = delete;
  X11Backend& operator=(const X11Backend&) = delete;

  void ClockShown() override;
  Point WindowPosition() const override { return position_.Position(); }
  void MoveWindow(Point top_left) override;
  void SetClientSize(Size size) override;
  const QScreen* ClockScreen() const override;
  Point EventPoint(const QSinglePointEvent& event) const override;
  Point PointerPosition() const override;
  std::vector<Rect> ScreenWorkAreas() const override;

  void Paint(QWidget& widget, const std::function<void()>& paint) override;
  void PutFrame(const Bitmap& frame, const Rect& rect) override;
  // A 32-bit window and a compositing manager to blend it.
  bool ShowsAlpha() const override { return argb_window_ && compositor_; }
  void SetShape(std::span<const Rect> bounding, std::span<const Rect> input) override;

  void SetTitle(const std::string& title) override;
  void ClockMinimized() override;
  void BringToFront() override;
  void SetAlwaysOnTop(bool on) override;
  FrameMargins FrameExtents(QWidget& window) override;
  void PlaceExactly(QWidget& window, Point top_left) override;
  void PlaceOnceMapped(QWidget& window, Point top_left) override;

  bool RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) override;
  void UnregisterHotKey(int32_t id) override;
  void Beep() override { x11_->Bell(); }

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  // The clock window's X id; the first call makes the native window and puts
  // it at the position and size the form gave so far.
  xcb_window_t ClockXid();
  void WriteSizeHints();
  // Whether a put of frame keeps its alpha for the compositing manager.
  bool KeepsAlpha(const Bitmap& frame) const {
    return ShowingOf(frame.HasAlpha(), ShowsAlpha()).keep_alpha;
  }
  void CompositorChanged();

  // Const methods use it too: asking the window manager for a frame size
  // changes nothing seen.
  const std::unique_ptr<X11Services> x11_;
  ClockWidget& clock_;
  Events& events_;

  bool paint_direct_ = false;  // inside a paint event
  ShownFrame shown_;           // what the clock window shows of the frame
  std::optional<int32_t> hot_key_id_;
  std::string title_;  // the title last given to X11 directly

  // The clock window's geometry in physical pixels.
  MoveTracker position_{kDesignPosition};
  PointerTrail pointer_trail_;
  Size client_size_ = kDesignClientSize;
  bool native_made_ = false;
  bool parent_is_root_ = true;  // until the window manager puts it in a frame
  bool argb_window_ = false;    // the native window is 32-bit
  bool compositor_ = false;     // a compositing manager runs
};

}  // namespace horolune::qt
