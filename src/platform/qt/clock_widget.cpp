#include "platform/qt/clock_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/qt_platform.h"
#include "ui/main_form.h"

namespace horolune::qt {
namespace {

std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::kLeft;
    case Qt::RightButton:
      return MouseButton::kRight;
    case Qt::MiddleButton:
      return MouseButton::kMiddle;
    default:
      return std::nullopt;
  }
}

}  // namespace

void ClockWidget::enterEvent(QEnterEvent* event) {
  pointer_inside_ = true;
  last_pointer_ = platform_.EventPoint(*event);
  QWidget::enterEvent(event);
  // A window that appears under a pointer at rest gets an enter but no
  // motion from X (Windows sends a move then), and the hint follows moves.
  if (form_ == nullptr) return;
  const Point at = ClientPoint(*event);
  platform_.Guard([&] { form_->FormMouseMove(at.x, at.y); });
}

void ClockWidget::leaveEvent(QEvent* event) {
  pointer_inside_ = false;
  QWidget::leaveEvent(event);
}

void ClockWidget::hideEvent(QHideEvent* event) {
  // An unmapped window has no pointer in it, whether or not a leave came.
  pointer_inside_ = false;
  QWidget::hideEvent(event);
}

Point ClockWidget::ClientPoint(const QSinglePointEvent& event) const {
  // X reports a motion relative to where the window was when the server
  // made the event; while dragging, the window's own move may not have
  // reached the server yet, so the position it is moving to counts instead.
  const Point screen = platform_.EventPoint(event);
  const Point window = platform_.WindowPosition();
  return {screen.x - window.x, screen.y - window.y};
}

ClockWidget::ClockWidget(QtClockPlatform& platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), platform_(platform) {
  // Every pixel comes from the frame buffer: no background fill, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ClockWidget::PaintOnScreen() {
  paint_on_screen_ = true;
  setAttribute(Qt::WA_PaintOnScreen);
}

QPaintEngine* ClockWidget::paintEngine() const {
  // No engine: Qt then neither makes a backing store for the window nor
  // flushes one over what the paint put there.
  return paint_on_screen_ ? nullptr : QWidget::paintEngine();
}

bool ClockWidget::event(QEvent* event) {
  const bool result = QWidget::event(event);
  // The window went to another screen, or its screen's scale changed.
  if (event->type() == QEvent::ScreenChangeInternal) platform_.CheckScreenScale();
  return result;
}

void ClockWidget::paintEvent(QPaintEvent*) {
  platform_.PaintThrough(*this, [this] {
    if (form_ != nullptr) form_->FormPaint();
  });
}

void ClockWidget::mousePressEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button || form_ == nullptr) return;
  const Point at = ClientPoint(*event);
  // Qt grabs the pointer for this window until the button comes up.
  if (*button == MouseButton::kLeft) left_grab_ = true;
  platform_.Guard([&] { form_->FormMouseDown(*button, at.x, at.y); });
}

void ClockWidget::mouseReleaseEvent(QMouseEvent* event) {
  const auto button = ButtonOf(event->button());
  if (!button || form_ == nullptr) return;
  const Point at = ClientPoint(*event);
  if (*button == MouseButton::kLeft) left_grab_ = false;
  platform_.Guard([&] { form_->FormMouseUp(*button, at.x, at.y); });
  // The menu opens on the right button's release, at the pointer.
  if (*button == MouseButton::kRight) platform_.PopupMenuAt(platform_.EventPoint(*event));
}

void ClockWidget::mouseMoveEvent(QMouseEvent* event) {
  last_pointer_ = platform_.EventPoint(*event);
  if (form_ == nullptr) return;
  const Point at = ClientPoint(*event);
  // A release that never arrived (the grab was broken by the window system)
  // ends the drag, so the window never follows a pointer whose button is up.
  if (left_grab_ && !(event->buttons() & Qt::LeftButton)) {
    left_grab_ = false;
    platform_.Guard([&] { form_->FormMouseUp(MouseButton::kLeft, at.x, at.y); });
  }
  platform_.Guard([&] { form_->FormMouseMove(at.x, at.y); });
}

void ClockWidget::keyPressEvent(QKeyEvent* event) {
  // The keyboard's menu key or Shift+F10: the menu at client (0, 0).
  const bool menu_key = event->key() == Qt::Key_Menu ||
                        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (menu_key) {
    platform_.PopupMenuAtWindowCorner();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ClockWidget::contextMenuEvent(QContextMenuEvent* event) {
  // X11 asks for the menu on the right button's press; the release opens it
  // instead (mouseReleaseEvent), and the menu key is handled in keyPressEvent.
  event->accept();
}

void ClockWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || form_ == nullptr) return;
  const bool minimized = isMinimized();
  if (minimized == minimized_) return;
  minimized_ = minimized;
  platform_.Guard([&] {
    if (minimized) {
      form_->AppEventsMinimize();
    } else {
      form_->AppEventsRestore();
    }
  });
}

void ClockWidget::closeEvent(QCloseEvent* event) {
  if (close_allowed_ || form_ == nullptr) {
    event->accept();
    return;
  }
  // The taskbar's close or the window manager's Alt+F4: TMainForm decides,
  // and ends the program through QuitApplication when it agrees.
  event->ignore();
  platform_.Guard([&] { form_->Close(); });
}

}  // namespace horolune::qt
