#include "platform/qt/qt_only_backend.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "platform/qt/native_geometry.h"
#include "platform/qt/qt_string.h"
#include "skin/alpha_face.h"
#include "ui/clock_window_platform.h"

namespace horolune::qt {

QtOnlyBackend::QtOnlyBackend(ClockWidget& clock) : clock_(clock) {
  // Qt's limits are its own units; here the ratio is 1.
  clock_.setMinimumSize(kMinWindowClientSize.width, kMinWindowClientSize.height);
  clock_.setMaximumSize(kMaxWindowClientSize.width, kMaxWindowClientSize.height);
}

void QtOnlyBackend::MaskWindow(QWidget& window, std::span<const Rect> rects) {
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const Rect& r : rects)
    qrects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  QRegion shape;
  shape.setRects(qrects.data(), static_cast<int>(qrects.size()));
  if (shape.isEmpty()) {
    window.clearMask();
  } else {
    window.setMask(shape);
  }
}

std::vector<Rect> QtOnlyBackend::QtWorkAreas() {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(ScreenMapping::Of(screen).ToPhysical(screen->availableGeometry()));
  }
  return areas;
}

// --- The clock window ---

Point QtOnlyBackend::WindowPosition() const {
  return ScreenMapping::Of(clock_.screen()).ToPhysical(clock_.pos());
}

void QtOnlyBackend::MoveWindow(Point top_left) {
  clock_.move(ScreenMapping::Of(clock_.screen()).ToDipRounded(top_left));
}

void QtOnlyBackend::SetClientSize(Size size) {
  const double ratio = ScreenMapping::Of(clock_.screen()).ratio;
  clock_.resize(QSizeF(size.width / ratio, size.height / ratio).toSize());
}

Point QtOnlyBackend::EventPoint(const QSinglePointEvent& event) const {
  return ScreenMapping::Of(clock_.screen()).ToPhysical(event.globalPosition());
}

Point QtOnlyBackend::PointerPosition() const {
  return ScreenMapping::Of(clock_.screen()).ToPhysical(QCursor::pos());
}

// --- The frame ---

void QtOnlyBackend::Paint(QWidget& widget, const std::function<void()>& paint) {
  QPainter painter(&widget);
  painter_ = &painter;
  paint();
  painter_ = nullptr;
}

void QtOnlyBackend::PutFrame(const Bitmap& frame, const Rect& rect) {
  // The ratio is 1 and Qt's units are pixels.
  const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (painter_ != nullptr) {
    const QImage image(
        reinterpret_cast<const uchar*>(frame.Pixels().data()), frame.Width(), frame.Height(),
        frame.Width() * 4,
        frame.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A frame with alpha over the backdrop the window shows without alpha.
    if (frame.HasAlpha()) painter_->fillRect(area, QColor::fromRgb(kAlphaFallbackBackdrop));
    painter_->drawImage(area, image, area);
    return;
  }
  if (!clock_.isVisible() || clock_.isMinimized()) return;
  clock_.update(area);
}

void QtOnlyBackend::SetShape(std::span<const Rect> bounding, std::span<const Rect>) {
  // Qt's mask is where the window shows and takes the pointer alike.
  MaskWindow(clock_, bounding);
}

// --- The window as the window manager sees it ---

void QtOnlyBackend::SetTitle(const std::string& title) { clock_.setWindowTitle(Utf8(title)); }

void QtOnlyBackend::BringToFront() {
  clock_.raise();
  clock_.activateWindow();
}

void QtOnlyBackend::SetAlwaysOnTop(bool on) {
  if (!clock_.testAttribute(Qt::WA_WState_Created)) {
    // Not yet made: Qt sets the state as it maps the window.
    clock_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    return;
  }
  // QWidget::setWindowFlags would make the window anew; the widget's and
  // the native window's flags change in place instead, so that Qt sets the
  // same state when it maps the window again.
  Qt::WindowFlags flags = clock_.windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  clock_.overrideWindowFlags(flags);
  if (QWindow* window = clock_.windowHandle()) window->setFlags(flags);
}

void QtOnlyBackend::Beep() { QApplication::beep(); }

}  // namespace horolune::qt
