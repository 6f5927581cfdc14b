/*
 * Converts between device-independent and physical pixels around a screen's top-left corner, and
 * reconciles positions the program asked for with those the server reports. MoveTracker matches
 * each report against a queue of its own requests. PointerTrail keeps recent exact pointer
 * positions and uses a ScreenMapping to recognise the one behind a rounded Qt position.
 */
#include "platform/qt/native_geometry.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace horolune::qt {
namespace {

int32_t Nearest(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

ScreenMapping ScreenMapping::Of(const QScreen* screen) {
  if (screen == nullptr) return {};
  const double ratio = screen->devicePixelRatio();
  // ToDip divides by the ratio, so it must stay above zero.
  return {screen->geometry().topLeft(), ratio > 0 ? ratio : 1.0};
}

Point ScreenMapping::ToPhysical(QPointF dip) const {
  // With origin 100 and ratio 1.5, 103 becomes 100 + Nearest(4.5) = 105; halves round away from
  // zero.
  return {origin.x() + Nearest((dip.x() - origin.x()) * ratio),
          origin.y() + Nearest((dip.y() - origin.y()) * ratio)};
}

Size ScreenMapping::ToPhysical(QSize dip) const {
  return {Nearest(dip.width() * ratio), Nearest(dip.height() * ratio)};
}

Rect ScreenMapping::ToPhysical(const QRect& dip) const {
  // Both edges mapped, so that neighbouring rectangles stay neighbours.
  const Point top_left = ToPhysical(QPointF(dip.topLeft()));
  // Left plus width, because QRect::right() lies one short of the edge. At ratio 1.5 from origin
  // 0, spans 0..1 and 1..2 become 0..2 and 2..3, without a gap.
  const Point bottom_right =
      ToPhysical(QPointF(dip.left() + dip.width(), dip.top() + dip.height()));
  return {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

QPointF ScreenMapping::ToDip(Point physical) const {
  return {origin.x() + (physical.x - origin.x()) / ratio,
          origin.y() + (physical.y - origin.y()) / ratio};
}

QPoint ScreenMapping::ToDipRounded(Point physical) const { return ToDip(physical).toPoint(); }

void MoveTracker::Requested(Point position) {
  position_ = position;
  pending_.push_back(position);
  if (pending_.size() > kMaxPending) pending_.pop_front();
}

void MoveTracker::Reported(Point position) {
  const auto answered = std::find(pending_.begin(), pending_.end(), position);
  if (answered == pending_.end()) {
    // Nobody here asked for it: the window was moved from outside.
    pending_.clear();
    position_ = position;
    return;
  }
  // Earlier requests count as answered too. With A, B, C pending, a report of B leaves C, and the
  // position stays at C.
  pending_.erase(pending_.begin(), answered + 1);
  if (pending_.empty()) position_ = position;
}

void PointerTrail::Add(uint32_t server_time, Point physical) {
  entries_.push_back({server_time, physical});
  if (entries_.size() > kKept) entries_.pop_front();
}

Point PointerTrail::Find(uint64_t server_time, QPointF dip, const ScreenMapping& mapping) const {
  // Qt's position is within one of its units of the exact one's.
  const auto near = [&](const Entry& entry) {
    const QPointF exact = mapping.ToDip(entry.physical);
    return std::abs(exact.x() - dip.x()) < 1.0 && std::abs(exact.y() - dip.y()) < 1.0;
  };
  const Entry* by_position = nullptr;
  // Newest first, so the latest of several near positions is taken.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (!near(*it)) continue;
    if (server_time != 0 && it->time == server_time) return it->physical;
    if (by_position == nullptr) by_position = &*it;
  }
  // Position alone decides only when Qt gave no time; otherwise the near entry belongs to another
  // event, and dip is converted instead.
  if (server_time == 0 && by_position != nullptr) return by_position->physical;
  return mapping.ToPhysical(dip);
}

}  // namespace horolune::qt
