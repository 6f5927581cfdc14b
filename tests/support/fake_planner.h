// The planner window, the alarm editor, the desktop's notifications and a
// zone's rules, as fakes: each records what the form asks of it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clock/local_clock.h"
#include "clock/zone_rules.h"
#include "ui/planner_platform.h"

namespace horolune::testing {

class FakePlanner final : public PlannerPlatform {
 public:
  void ShowPlanner(int32_t scale) override;
  void SetPlannerScale(int32_t scale) override;
  Size PlannerWindowSize(int32_t scale) override;
  void MovePlanner(Point top_left) override;
  void ClosePlanner() override;
  void SetPlannerDays(std::span<const PlannerDayRow> rows) override;
  void SetPlannerCountdown(const std::string& text) override;
  void SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) override;
  // The next scripted result (nullopt, the cancel, when none is left); while
  // it "runs", during_edit is called, as the editor's own loop would deliver
  // events.
  std::optional<AlarmSetting> EditAlarmModal(const AlarmSetting& initial, bool adding) override;
  // The window's fixed texts would follow: "SetPlannerLanguage en".
  void SetPlannerLanguage(const Catalog& texts) override;

  std::deque<std::optional<AlarmSetting>> edits;
  std::function<void()> during_edit;

  // What the form asked, one line per call: "ShowPlanner 100", "EditAlarm add 0:00"...
  std::vector<std::string> log;
  // The window as the form left it.
  bool open = false;
  int32_t scale = 0;
  Size outer_size{390, 546};      // what PlannerWindowSize answers
  std::optional<Point> position;  // where MovePlanner put it
  std::vector<PlannerDayRow> days;
  std::string countdown;
  int countdown_sets = 0;
  std::vector<PlannerAlarmRow> alarms;
  std::vector<AlarmSetting> edited_from;  // each editor's initial alarm
  std::string language = "ja";            // the code of the language told last
};

class FakeNotifier final : public DesktopNotifier {
 public:
  bool Notify(const std::string& summary, const std::string& body) override;
  bool refuse = false;  // as a desktop without a notification service
  struct Shown {
    std::string summary;
    std::string body;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  std::vector<Shown> shown;  // refused ones too
};

// UTC+1 h, and +2 h from forward_at until back_at (instants in ms), as a zone
// of central Europe changes.
class FakeZone final : public ZoneRules {
 public:
  static constexpr int64_t kHourMs = 3'600'000;
  FakeZone(int64_t forward_at, int64_t back_at) : forward_at_(forward_at), back_at_(back_at) {}
  LocalDateTime WallClockAt(int64_t utc_ms) const override {
    return AddMilliseconds(LocalDateTime{}, utc_ms + Offset(utc_ms));
  }
  // The standard offset, as a platform might guess for any reading.
  int64_t InstantNear(const LocalDateTime& t) const override {
    return WallClockMilliseconds(t) - kHourMs;
  }
  int64_t Offset(int64_t utc_ms) const {
    return utc_ms >= forward_at_ && utc_ms < back_at_ ? 2 * kHourMs : kHourMs;
  }

 private:
  int64_t forward_at_;
  int64_t back_at_;
};

}  // namespace horolune::testing
