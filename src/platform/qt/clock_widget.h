// The clock window: a frameless, always-on-top top-level widget shaped by its
// mask. It is the program's one taskbar entry, so the taskbar's minimize,
// restore and close act on it. Each Qt event goes to TMainForm's handler of
// the same meaning.
#pragma once

#include <QWidget>

namespace horolune {
class TMainForm;
}

namespace horolune::qt {

class QtClockPlatform;

class ClockWidget final : public QWidget {
 public:
  explicit ClockWidget(QtClockPlatform& platform);

  void Attach(TMainForm* form) { form_ = form; }
  // True between the window system's enter and leave of the pointer: the
  // pointer is over the window's shape with no other window on top there.
  bool PointerInside() const { return pointer_inside_; }
  // The pointer's screen position at the last pointer event of this window.
  QPoint LastPointer() const { return last_pointer_; }
  // Lets the close that TMainForm accepted through (QuitApplication).
  void AllowClose() { close_allowed_ = true; }

 protected:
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
  // The pointer in client coordinates of the window's current position.
  QPoint ClientPoint(const QMouseEvent& event) const;

  QtClockPlatform& platform_;
  TMainForm* form_ = nullptr;
  bool close_allowed_ = false;
  bool minimized_ = false;  // as last told to the form
  bool left_grab_ = false;  // the left button went down here and has not come up
  bool pointer_inside_ = false;
  QPoint last_pointer_;
};

}  // namespace horolune::qt
