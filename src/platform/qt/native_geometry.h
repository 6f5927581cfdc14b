// Qt counts a window's geometry in device-independent pixels; the X server,
// and with it the clock's form, in the root window's own pixels. These turn
// one into the other for a screen, and keep the clock window's position as the
// program last asked for it while the server catches up.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <deque>

#include "images/geometry.h"

class QScreen;

namespace horolune::qt {

// One screen's scaling. Qt keeps a screen's top-left corner the same in both
// units and scales everything from there by the screen's device pixel ratio.
struct ScreenMapping {
  QPoint origin;       // the screen's top-left, in either unit
  double ratio = 1.0;  // physical pixels per device-independent pixel, > 0

  static ScreenMapping Of(const QScreen* screen);  // ratio 1 at (0, 0) without a screen

  // To physical pixels, to the nearest: a fractional ratio puts most
  // device-independent points between two physical ones.
  Point ToPhysical(QPointF dip) const;
  Size ToPhysical(QSize dip) const;
  Rect ToPhysical(const QRect& dip) const;
  // To device-independent pixels: exact as a QPointF, to the nearest as a QPoint.
  QPointF ToDip(Point physical) const;
  QPoint ToDipRounded(Point physical) const;
};

// The clock window's position as the program knows it: the last position it
// asked for, until the server reports one that none of the pending requests
// explains (the window manager, or the user through it, moved the window).
// A drag sends several moves before the server has answered the first; the
// answers to the earlier ones must not pull the window's idea back.
class MoveTracker {
 public:
  explicit MoveTracker(Point position = {}) : position_(position) {}

  Point Position() const { return position_; }
  // The program asked the server to move the window there.
  void Requested(Point position);
  // The server says the window is there now.
  void Reported(Point position);

 private:
  static constexpr size_t kMaxPending = 32;  // older requests are taken as answered
  Point position_;
  std::deque<Point> pending_;  // oldest first
};

// The pointer's physical positions of the latest X pointer events. Qt hands
// its pointer events on with the position in its own units, rounded at a
// fractional ratio; the event it reports is found here again by its server
// time and its position, and gives the exact pixel.
class PointerTrail {
 public:
  void Add(uint32_t server_time, Point physical);
  // The physical position of the event Qt reports at dip (its units) with
  // server_time (0 when Qt gives none); without a match, dip converted.
  Point Find(uint64_t server_time, QPointF dip, const ScreenMapping& mapping) const;

 private:
  struct Entry {
    uint32_t time;
    Point physical;
  };
  static constexpr size_t kKept = 16;  // more than Qt handles in one pass
  std::deque<Entry> entries_;          // oldest first
};

}  // namespace horolune::qt
