// Qt's device-independent pixels against the X server's own, and the clock
// window's position while the server has not yet answered its moves.
#include "platform/qt/native_geometry.h"

#include <gtest/gtest.h>

namespace horolune::qt {
namespace {

TEST(ScreenMapping, PhysicalPointsSurviveTheRoundTripThroughQtsUnits) {
  const struct {
    const char* name;
    ScreenMapping mapping;
    Point physical;
  } cases[] = {
      {"ratio 1", {{0, 0}, 1.0}, {120, 64}},
      {"ratio 2", {{0, 0}, 2.0}, {121, 65}},
      {"ratio 1.5, between two of Qt's points", {{0, 0}, 1.5}, {121, 64}},
      {"ratio 1.5, negative", {{0, 0}, 1.5}, {-7, -1}},
      {"ratio 1.25", {{0, 0}, 1.25}, {1023, 767}},
      {"a screen to the right", {{1920, 0}, 1.5}, {1921, 10}},
      {"a screen to the left", {{-1280, 0}, 2.0}, {-1279, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.mapping.ToPhysical(c.mapping.ToDip(c.physical)), c.physical) << c.name;
  }
}

TEST(ScreenMapping, ScalesFromTheScreensOriginWhichBothUnitsShare) {
  const ScreenMapping right{{1920, 0}, 2.0};
  EXPECT_EQ(right.ToPhysical(QPointF(1920, 0)), (Point{1920, 0}));
  EXPECT_EQ(right.ToPhysical(QPointF(1930, 5)), (Point{1940, 10}));
  EXPECT_EQ(right.ToDipRounded({1940, 10}), QPoint(1930, 5));
  // The nearest of Qt's points: 121 / 1.5 = 80.67.
  EXPECT_EQ((ScreenMapping{{0, 0}, 1.5}).ToDipRounded({121, 64}), QPoint(81, 43));
}

TEST(ScreenMapping, RectanglesMapBothEdgesSoNeighboursStayNeighbours) {
  const ScreenMapping mapping{{0, 0}, 1.5};
  // 683 device-independent pixels of a 1024-pixel screen: 1024.5, the
  // nearest physical edge.
  EXPECT_EQ(mapping.ToPhysical(QRect(0, 0, 683, 512)), (Rect{0, 0, 1025, 768}));
  const Rect left = mapping.ToPhysical(QRect(0, 0, 33, 10));
  const Rect right = mapping.ToPhysical(QRect(33, 0, 33, 10));
  EXPECT_EQ(left.right, right.left);
  EXPECT_EQ(mapping.ToPhysical(QSize(232, 112)), (Size{348, 168}));
}

TEST(MoveTracker, AnswersToEarlierMovesDoNotPullTheWindowBack) {
  MoveTracker tracker({10, 10});
  // A drag step: the horizontal move, then the vertical one.
  tracker.Requested({20, 10});
  tracker.Requested({20, 15});
  EXPECT_EQ(tracker.Position(), (Point{20, 15}));
  tracker.Reported({20, 10});
  EXPECT_EQ(tracker.Position(), (Point{20, 15})) << "the first move's answer";
  tracker.Reported({20, 15});
  EXPECT_EQ(tracker.Position(), (Point{20, 15}));
}

TEST(MoveTracker, AMoveNobodyHereAskedForIsTaken) {
  MoveTracker tracker({10, 10});
  tracker.Reported({300, 200});  // the window manager moved it
  EXPECT_EQ(tracker.Position(), (Point{300, 200}));

  // The window manager put it elsewhere than asked (kept it on the screen):
  // its place wins, and the request is forgotten.
  tracker.Requested({-50, 0});
  tracker.Reported({0, 0});
  EXPECT_EQ(tracker.Position(), (Point{0, 0}));
  tracker.Reported({-50, 0});  // not pending any more: a move from outside
  EXPECT_EQ(tracker.Position(), (Point{-50, 0}));
}

TEST(MoveTracker, ASkippedAnswerStillCountsTheLaterOnes) {
  // The server may merge moves: only the last one's answer comes.
  MoveTracker tracker({0, 0});
  tracker.Requested({1, 0});
  tracker.Requested({2, 0});
  tracker.Requested({3, 0});
  tracker.Reported({2, 0});
  EXPECT_EQ(tracker.Position(), (Point{3, 0}));
  tracker.Reported({7, 7});
  EXPECT_EQ(tracker.Position(), (Point{7, 7})) << "a move from outside";
}

TEST(PointerTrail, FindsTheExactPixelOfTheEventQtRounded) {
  const ScreenMapping mapping{{0, 0}, 1.5};
  PointerTrail trail;
  trail.Add(100, {241, 139});  // Qt says (161, 93)
  trail.Add(100, {242, 140});  // the same millisecond: Qt says (161, 93) too
  trail.Add(130, {242, 142});  // Qt says (161, 95)
  trail.Add(160, {10, 10});    // another window's, later
  const struct {
    const char* name;
    uint64_t time;
    QPointF dip;
    Point expected;
  } cases[] = {
      {"by its time", 130, {161, 95}, {242, 142}},
      {"the latest of its millisecond near Qt's point", 100, {161, 93}, {242, 140}},
      {"no time (a crossing): the latest near Qt's point", 0, {161, 95}, {242, 142}},
      {"an event that is not here: converted", 400, {50, 50}, {75, 75}},
      {"its time, but far from Qt's point: converted", 160, {100, 100}, {150, 150}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trail.Find(c.time, c.dip, mapping), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace horolune::qt
