// Start-up time from outside: starts a program and waits, on the X server, for
// its first frame on screen: a top-level window with the given name mapped and
// at least a quarter of its rectangle no longer the root's colour. Treats
// every program the same, whatever its toolkit (Qt, Wine, Xt).
//
//   first-frame NAME COMMAND [ARG...]
//
// Prints "MAP_MS FRAME_MS" (milliseconds from the start to the window's map
// and to its first frame) and ends the program and its children with SIGKILL. The root must be
// one solid colour (xsetroot -solid) and the program's window must stand off
// the screen's bottom-right pixel, which gives that colour. Exits 1 when no
// frame shows within 30 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
struct ImageDestroyer {
  void operator()(XImage* i) const { XDestroyImage(i); }
};
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;
using UniqueImage = std::unique_ptr<XImage, ImageDestroyer>;

// The child program in a process group of its own, the group killed when this
// goes: `wine` is a script whose Windows program is its child.
class Child {
 public:
  explicit Child(char** argv) : pid_(fork()) {
    if (pid_ == 0) {
      setpgid(0, 0);
      execvp(argv[0], argv);
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);  // either side may come first
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_;
};

std::string WindowName(Display* d, Window w) {
  // _NET_WM_NAME first (Qt sets both, Wine both), then WM_NAME.
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (type == utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (!name.empty()) return name;
  char* plain = nullptr;
  if (XFetchName(d, w, &plain) != 0 && plain != nullptr) {
    name = plain;
    XFree(plain);
  }
  return name;
}

// Whether a quarter of the window's rectangle on screen differs from the root.
bool ShowsFrame(Display* d, Window w, unsigned long background) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable) return false;
  const int screen_w = DisplayWidth(d, DefaultScreen(d));
  const int screen_h = DisplayHeight(d, DefaultScreen(d));
  const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
  const int x1 = std::min(a.x + a.width, screen_w), y1 = std::min(a.y + a.height, screen_h);
  if (x1 <= x0 || y1 <= y0) return false;
  UniqueImage image(XGetImage(d, DefaultRootWindow(d), x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap));
  if (!image) return false;
  long differ = 0;
  for (int y = 0; y < y1 - y0; ++y) {
    for (int x = 0; x < x1 - x0; ++x) differ += XGetPixel(image.get(), x, y) != background;
  }
  return differ * 4 >= static_cast<long>(x1 - x0) * (y1 - y0);
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A window that goes away between the map and a query is no error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first-frame NAME COMMAND [ARG...]\n");
    return 2;
  }
  const std::string wanted = argv[1];
  UniqueDisplay display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "first-frame: cannot open the display\n");
    return 2;
  }
  Display* d = display.get();
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(d);
  unsigned long background = 0;
  {
    UniqueImage corner(XGetImage(d, root, DisplayWidth(d, DefaultScreen(d)) - 1,
                                 DisplayHeight(d, DefaultScreen(d)) - 1, 1, 1, AllPlanes, ZPixmap));
    if (!corner) return 2;
    background = XGetPixel(corner.get(), 0, 0);
  }
  XSelectInput(d, root, SubstructureNotifyMask);
  // The server reports every drawing on the screen (DAMAGE on the root, as
  // screen sharers watch it), so the frame is looked for as soon as anything
  // is drawn rather than on a timer's step; without the extension, every 2 ms.
  int damage_event = 0, damage_error = 0;
  const bool damage = XDamageQueryExtension(d, &damage_event, &damage_error) != 0;
  if (damage) XDamageCreate(d, root, XDamageReportRawRectangles);
  XSync(d, False);

  const auto start = Clock::now();
  Child child(argv + 2);
  if (!child.started()) return 2;
  std::vector<Window> mapped;
  Window found = None;
  double map_ms = 0;
  bool drawn = true;  // something may be new to look at
  while (MsSince(start) < 30'000) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && e.xmap.event == root) mapped.push_back(e.xmap.window);
      if (damage && e.type == damage_event + XDamageNotify) drawn = true;
    }
    if (found == None) {
      for (Window w : mapped) {
        if (WindowName(d, w) == wanted) {
          found = w;
          map_ms = MsSince(start);
          drawn = true;
          break;
        }
      }
    }
    if (found != None && (drawn || !damage)) {
      drawn = false;
      if (ShowsFrame(d, found, background)) {
        std::printf("%.1f %.1f\n", map_ms, MsSince(start));
        return 0;
      }
    }
    // Until the next event; a window's name may come after its map with no
    // event here, so the names are looked at again every 2 ms.
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    if (XPending(d) == 0) poll(&connection, 1, 2);
  }
  std::fprintf(stderr, "first-frame: no frame of \"%s\" within 30 s\n", wanted.c_str());
  return 1;
}
