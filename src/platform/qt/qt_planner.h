// PlannerPlatform on Qt 6 Widgets: the planner window (planner_window.h),
// made when first opened and kept, and the alarm editor (alarm_editor.h).
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "lang/catalog.h"
#include "platform/qt/alarm_editor.h"
#include "platform/qt/planner_window.h"
#include "ui/planner_platform.h"

namespace horolune {
class TMainForm;
}

namespace horolune::qt {

class QtClockPlatform;

class QtPlanner final : public PlannerPlatform {
 public:
  // platform: the clock's, whose window owns the planner's and whose guard
  // runs every call into the form.
  explicit QtPlanner(QtClockPlatform& platform);
  ~QtPlanner() override;
  QtPlanner(const QtPlanner&) = delete;
  QtPlanner& operator=(const QtPlanner&) = delete;

  void Attach(TMainForm* form) { form_ = form; }
  // The window, for the tests; null until first shown.
  PlannerWindow* Window() const { return window_.get(); }
  // The editor while EditAlarmModal runs, else null; for the tests.
  AlarmEditor* Editor() const { return editor_; }

  // --- PlannerPlatform ---
  void ShowPlanner(int32_t scale) override;
  void SetPlannerScale(int32_t scale) override;
  Size PlannerWindowSize(int32_t scale) override;
  void MovePlanner(Point top_left) override;
  void ClosePlanner() override;
  void SetPlannerDays(std::span<const PlannerDayRow> rows) override;
  void SetPlannerCountdown(const std::string& text) override;
  void SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) override;
  std::optional<AlarmSetting> EditAlarmModal(const AlarmSetting& initial, bool adding) override;
  void SetPlannerLanguage(const Catalog& texts) override;

 private:
  PlannerWindow& Window();

  QtClockPlatform& platform_;
  TMainForm* form_ = nullptr;
  // Made when first opened: its widgets and fonts would otherwise take their
  // memory for the whole run of a clock whose planner is rarely opened.
  std::unique_ptr<PlannerWindow> window_;
  AlarmEditor* editor_ = nullptr;
  int32_t scale_ = 100;
  const Catalog* texts_;  // the language the windows speak
};

}  // namespace horolune::qt
