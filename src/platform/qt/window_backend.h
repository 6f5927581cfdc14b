// How the clock's windows meet the window system. The Linux shell runs in one
// of two ways, chosen once as it starts:
// - X11Backend (x11_backend.h), whenever Qt runs on its xcb platform (an X
//   server, Xvfb, XWayland): the clock window's geometry in the root window's
//   own pixels, sent to the server directly; the frame put onto the window
//   pixel for pixel; the shape, stacking, title and activation through
//   X11Services; the hot key, the bell and the compositing manager's watch.
// - QtOnlyBackend (qt_only_backend.h) on any other Qt platform (the tests'
//   offscreen one): Qt's own geometry, at ratio 1 there; paints through a
//   QPainter; the mask, flags and activation through Qt; no hot key.
// QtClockPlatform asks its back-end and never which one it has.
#pragma once

#include <QPointF>
#include <QSinglePointEvent>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/bitmap.h"
#include "images/geometry.h"
#include "platform/qt/x11_services.h"

class QScreen;

namespace horolune::qt {

class WindowBackend {
 public:
  // What the window system tells a back-end that the rest of the shell acts on.
  class Events {
   public:
    // The hot key registered as id was pressed; true when the form took it.
    virtual bool HotKeyPressed(int32_t id) = 0;
    // ShowsAlpha changed: the shape is to be chosen again and the whole frame
    // put again.
    virtual void AlphaShowingChanged() = 0;
    // The clock window may have gone to another screen.
    virtual void ScreenMayHaveChanged() = 0;

   protected:
    ~Events() = default;
  };

  virtual ~WindowBackend() = default;

  // --- The clock window, in physical pixels ---
  // Called once the clock window has been shown for the first time.
  virtual void ClockShown() = 0;
  virtual Point WindowPosition() const = 0;
  virtual void MoveWindow(Point top_left) = 0;
  virtual void SetClientSize(Size size) = 0;
  // The screen the clock window is on; null without one.
  virtual const QScreen* ClockScreen() const = 0;
  // The screen position of one of the clock window's pointer events.
  virtual Point EventPoint(const QSinglePointEvent& event) const = 0;
  // The pointer's screen position, asked now.
  virtual Point PointerPosition() const = 0;
  // The rectangles of the screens' work areas.
  virtual std::vector<Rect> ScreenWorkAreas() const = 0;

  // --- The frame ---
  // Runs paint (the form's FormPaint, already guarded) inside a paint event
  // of widget, with PutFrame drawing as a paint event must.
  virtual void Paint(QWidget& widget, const std::function<void()>& paint) = 0;
  virtual void PutFrame(const Bitmap& frame, const Rect& rect) = 0;
  // True when the clock window shows the frame's alpha.
  virtual bool ShowsAlpha() const = 0;
  // Where the window shows (bounding) and, within it, where it takes the
  // pointer (input; none: wherever it shows), in window pixels. No bounding
  // rectangles: no shape, the whole window shows.
  virtual void SetShape(std::span<const Rect> bounding, std::span<const Rect> input) = 0;

  // --- The window as the window manager sees it ---
  virtual void SetTitle(const std::string& title) = 0;
  // Called after Qt was asked to minimize the clock window.
  virtual void ClockMinimized() = 0;
  // The clock window is visible.
  virtual void BringToFront() = 0;
  virtual void SetAlwaysOnTop(bool on) = 0;
  // The frame the window manager puts around window, before it first shows.
  virtual FrameMargins FrameExtents(QWidget& window) = 0;
  // Puts a shown window's top-left exactly at a physical pixel, which Qt's
  // units may miss by a fraction. PlaceOnceMapped does it as soon as the
  // event loop runs, for a window that a modal loop maps.
  virtual void PlaceExactly(QWidget& window, Point top_left) = 0;
  virtual void PlaceOnceMapped(QWidget& window, Point top_left) = 0;

  // --- Keys and sound ---
  // False when the key cannot be had; Events::HotKeyPressed tells of a press.
  virtual bool RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) = 0;
  virtual void UnregisterHotKey(int32_t id) = 0;
  virtual void Beep() = 0;
};

}  // namespace horolune::qt
