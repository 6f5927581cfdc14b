// The clock window: a frameless top-level widget shaped by its mask. It is the
// program's one taskbar entry, so the taskbar's minimize, restore and close
// act on it. Each Qt event goes to TMainForm's handler of the same meaning.
//
// On X11 (x11_backend.h) it paints on screen: Qt keeps no backing store for
// it, whose picture Qt would scale by the screen's device pixel ratio, and
// every paint puts the frame straight onto the window, pixel for pixel
// (x11_services.h).
#pragma once

#include <QMouseEvent>
#include <QWidget>

#include "images/geometry.h"

namespace horolune {
class TMainForm;
}

namespace horolune::qt {

class QtClockPlatform;

class ClockWidget final : public QWidget {
 public:
  explicit ClockWidget(QtClockPlatform& platform);

  void Attach(TMainForm* form) { form_ = form; }
  // Before the window exists natively: no backing store, every paint puts
  // the frame onto the window itself (the X11 back-end).
  void PaintOnScreen();
  // True between the window system's enter and leave of the pointer: the
  // pointer is over the window's shape with no other window on top there.
  bool PointerInside() const { return pointer_inside_; }
  // The pointer's screen position at the last pointer event of this window,
  // in physical pixels.
  Point LastPointer() const { return last_pointer_; }
  // Lets the close that TMainForm accepted through (QuitApplication).
  void AllowClose() { close_allowed_ = true; }

 protected:
  QPaintEngine* paintEngine() const override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The pointer in client pixels of the window's current position.
  Point ClientPoint(const QSinglePointEvent& event) const;

  QtClockPlatform& platform_;
  TMainForm* form_ = nullptr;
  bool paint_on_screen_ = false;
  bool close_allowed_ = false;
  bool minimized_ = false;  // as last told to the form
  bool left_grab_ = false;  // the left button went down here and has not come up
  bool pointer_inside_ = false;
  Point last_pointer_;
};

}  // namespace horolune::qt
