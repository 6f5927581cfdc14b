// x11-probe: what the end-to-end tests read from the X server that xwininfo,
// xprop and xdotool do not show.
//
//   x11-probe shape WINDOW          the window's bounding shape, one "x y w h"
//                                   line per rectangle (window coordinates)
//   x11-probe input-shape WINDOW    the window's input shape, the same way
//   x11-probe pixels X Y [X Y ...]  the root window's colour at each screen
//                                   point, one "RRGGBB" line each
//   x11-probe bells SECONDS         counts XKB bell notifications for that
//                                   long, then prints the count
//   x11-probe keep-root             makes what the root window shows now its
//                                   background pixmap and names it in
//                                   _XROOTPMAP_ID, where a compositing
//                                   manager looks for the desktop's picture
//                                   (xsetroot and `display -window root` set
//                                   none it can use); run it before
//                                   any window covers the root
//
// WINDOW is a decimal or 0x-hex window id. Exit status 2 for bad arguments,
// 1 when the display or an extension is missing.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <sys/select.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage() {
  std::fputs(
      "usage: x11-probe shape|input-shape WINDOW | pixels X Y [X Y ...] | bells SECONDS | "
      "keep-root\n",
      stderr);
  return 2;
}

bool ParseLong(const char* text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 0);
  return end != text && *end == '\0';
}

int Shape(Display* display, Window window, int kind) {
  int event_base = 0, error_base = 0;
  if (!XShapeQueryExtension(display, &event_base, &error_base)) {
    std::fputs("x11-probe: no SHAPE extension\n", stderr);
    return 1;
  }
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
  for (int i = 0; i < count; ++i) {
    std::printf("%d %d %u %u\n", rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  }
  if (rects != nullptr) XFree(rects);
  return 0;
}

int Pixels(Display* display, int argc, char** argv) {
  const Window root = DefaultRootWindow(display);
  for (int i = 0; i + 1 < argc; i += 2) {
    long x = 0, y = 0;
    if (!ParseLong(argv[i], &x) || !ParseLong(argv[i + 1], &y)) return Usage();
    XImage* image = XGetImage(display, root, static_cast<int>(x), static_cast<int>(y), 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
      std::printf("outside\n");
      continue;
    }
    std::printf("%06lX\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  return 0;
}

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

int Bells(Display* display, double seconds) {
  int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) {
    std::fputs("x11-probe: no XKB extension\n", stderr);
    return 1;
  }
  XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XFlush(display);
  // Tells the caller that the watch is on.
  std::fputs("watching\n", stderr);
  int count = 0;
  const double end = Now() + seconds;
  const int fd = ConnectionNumber(display);
  while (true) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == event_base) {
        const auto* xkb = reinterpret_cast<const XkbAnyEvent*>(&event);
        if (xkb->xkb_type == XkbBellNotify) ++count;
      }
    }
    const double left = end - Now();
    if (left <= 0) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{static_cast<time_t>(left),
               static_cast<suseconds_t>((left - static_cast<long>(left)) * 1e6)};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
  std::printf("%d\n", count);
  return 0;
}

int KeepRoot(Display* display) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const unsigned width = static_cast<unsigned>(DisplayWidth(display, screen));
  const unsigned height = static_cast<unsigned>(DisplayHeight(display, screen));
  const Pixmap pixmap = XCreatePixmap(display, root, width, height,
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  XGCValues values{};
  values.subwindow_mode = ClipByChildren;
  GC gc = XCreateGC(display, pixmap, GCSubwindowMode, &values);
  XCopyArea(display, root, pixmap, gc, 0, 0, width, height, 0, 0);
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, root, pixmap);
  const Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
  XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XClearWindow(display, root);
  // The pixmap outlives this client.
  XSetCloseDownMode(display, RetainPermanent);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x11-probe: cannot open the display\n", stderr);
    return 1;
  }
  int status = 0;
  long value = 0;
  if ((command == "shape" || command == "input-shape") && argc == 3 && ParseLong(argv[2], &value)) {
    status =
        Shape(display, static_cast<Window>(value), command == "shape" ? ShapeBounding : ShapeInput);
  } else if (command == "pixels" && argc >= 4 && argc % 2 == 0) {
    status = Pixels(display, argc - 2, argv + 2);
  } else if (command == "bells" && argc == 3 && ParseLong(argv[2], &value) && value > 0) {
    status = Bells(display, static_cast<double>(value));
  } else if (command == "keep-root" && argc == 2) {
    status = KeepRoot(display);
  } else {
    status = Usage();
  }
  XCloseDisplay(display);
  return status;
}
