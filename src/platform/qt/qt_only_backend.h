// The clock's windows on a Qt platform other than xcb (the tests' offscreen
// one): everything through Qt, in Qt's own units, which are pixels there.
#pragma once

#include <QPainter>

#include "platform/qt/clock_widget.h"
#include "platform/qt/window_backend.h"

namespace horolune::qt {

class QtOnlyBackend final : public WindowBackend {
 public:
  explicit QtOnlyBackend(ClockWidget& clock);

  // Qt's own ways, which the X11 back-end falls back to where the server
  // offers nothing better.
  // The window's mask; an empty one would hide it, so no rectangles clear it.
  static void MaskWindow(QWidget& window, std::span<const Rect> rects);
  // Each screen's available geometry, as Qt rounds it in its units.
  static std::vector<Rect> QtWorkAreas();

  void ClockShown() override {}
  Point WindowPosition() const override;
  void MoveWindow(Point top_left) override;
  void SetClientSize(Size size) override;
  const QScreen* ClockScreen() const override { return clock_.screen(); }
  Point EventPoint(const QSinglePointEvent& event) const override;
  Point PointerPosition() const override;
  std::vector<Rect> ScreenWorkAreas() const override { return QtWorkAreas(); }

  void Paint(QWidget& widget, const std::function<void()>& paint) override;
  void PutFrame(const Bitmap& frame, const Rect& rect) override;
  bool ShowsAlpha() const override { return false; }
  void SetShape(std::span<const Rect> bounding, std::span<const Rect> input) override;

  void SetTitle(const std::string& title) override;
  void ClockMinimized() override {}
  void BringToFront() override;
  void SetAlwaysOnTop(bool on) override;
  FrameMargins FrameExtents(QWidget&) override { return {}; }
  void PlaceExactly(QWidget&, Point) override {}
  void PlaceOnceMapped(QWidget&, Point) override {}

  // No global keys here; the clock runs without.
  bool RegisterHotKey(int32_t, uint32_t, uint32_t) override { return false; }
  void UnregisterHotKey(int32_t) override {}
  void Beep() override;

 private:
  ClockWidget& clock_;
  QPainter* painter_ = nullptr;  // set inside a paint event
};

}  // namespace horolune::qt
