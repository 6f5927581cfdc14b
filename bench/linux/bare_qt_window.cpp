// The baselines of the Linux bench: a bare Qt 6 frameless window of the
// clock's default size.
//
//   bare-qt-window           draws nothing (the memory baseline)
//   bare-qt-window --tick    also runs a 50 ms timer that does nothing: the
//                            floor of any Qt program woken that often
//   bare-qt-window --put     the same timer puts a 28 x 19 rectangle (two
//                            digit cells of the default skin) of a new colour
//                            onto the window at each tick, straight through
//                            xcb on Qt's connection: the floor of any X11
//                            program that shows a new second 20 times a second
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr uint16_t kPutWidth = 28;
constexpr uint16_t kPutHeight = 19;

// Puts the rectangle at (10, 10) of window, in a colour that changes at each
// call. Needs a 24-bit window with 32-bit pixels, as the clock's put does.
class RectanglePutter {
 public:
  RectanglePutter(xcb_connection_t* connection, xcb_window_t window)
      : connection_(connection), window_(window), gc_(xcb_generate_id(connection)) {
    const uint32_t no_exposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  }
  ~RectanglePutter() { xcb_free_gc(connection_, gc_); }
  RectanglePutter(const RectanglePutter&) = delete;
  RectanglePutter& operator=(const RectanglePutter&) = delete;

  void Put() {
    ++colour_;
    pixels_.assign(pixels_.size(), colour_ * 0x010305u & 0xFFFFFFu);
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, kPutWidth, kPutHeight, 10,
                  10, 0, 24, static_cast<uint32_t>(pixels_.size() * 4),
                  reinterpret_cast<const uint8_t*>(pixels_.data()));
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_;
  uint32_t colour_ = 0;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(size_t{kPutWidth} * kPutHeight);
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("bare Qt window"));
  window.resize(256, 80);
  window.move(600, 10);
  window.show();
  QTimer tick;
  std::unique_ptr<RectanglePutter> putter;
  if (mode == QStringLiteral("--put")) {
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return 2;
    putter = std::make_unique<RectanglePutter>(x11->connection(),
                                               static_cast<xcb_window_t>(window.winId()));
    QObject::connect(&tick, &QTimer::timeout, [&putter] { putter->Put(); });
  }
  if (mode == QStringLiteral("--tick") || putter) tick.start(50);
  return QApplication::exec();
}
