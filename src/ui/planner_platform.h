// What the planner window and the alarms ask of the platform. The form
// (TMainForm) decides every row, text and moment; a shell only shows the
// planner window, runs the alarm editor and passes notifications on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "images/geometry.h"
#include "lang/catalog.h"
#include "settings/alarm_settings.h"

namespace horolune {

// One world day of the planner's list, its texts ready to show.
struct PlannerDayRow {
  std::string element;      // the element's name as the clock shows it ("火" .. "闇")
  std::string world_date;   // the world date
  std::string local_start;  // the local reading at which the day begins
  bool current = false;     // the day in progress: marked, with the countdown
};

// One alarm of the planner's list, its texts ready to show.
struct PlannerAlarmRow {
  std::string time;  // the world time of day
  std::string day;   // the element's name, or the every-day text
  std::string lead;  // the lead time
  std::string text;  // the alarm's own text
  bool on = true;
};

// The planner window: modeless, above the clock window's owner, without a
// taskbar button of its own. The shell calls TMainForm's Planner* handlers
// for its buttons and for a close (Esc, its close box); the form then calls
// ClosePlanner. Row indexes count from 0, top to bottom; -1 is no row.
class PlannerPlatform {
 public:
  virtual ~PlannerPlatform() = default;
  // Opens the planner window, or brings it to the front when it is open.
  // scale: its texts and sizes in percent of their size at 96 dpi (the
  // clock's zoom), 100..300; it follows SetPlannerScale while open.
  virtual void ShowPlanner(int32_t scale) = 0;
  virtual void SetPlannerScale(int32_t scale) = 0;
  // The planner window's outer size, frame included, in the desktop's pixels
  // (ui/clock_window_platform.h), laid out at scale for the rows it has been
  // given; the window need not have been shown.
  virtual Size PlannerWindowSize(int32_t scale) = 0;
  // Puts the planner window's outer top-left corner there. The form calls it
  // before the first showing only; later the window opens where the player
  // left it.
  virtual void MovePlanner(Point top_left) = 0;
  virtual void ClosePlanner() = 0;
  // The rows replace the list's rows; the selection stays on the same index
  // where there still is one.
  virtual void SetPlannerDays(std::span<const PlannerDayRow> rows) = 0;
  // The countdown beside the current day ("あと 12分").
  virtual void SetPlannerCountdown(const std::string& text) = 0;
  virtual void SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) = 0;
  // The alarm editor, modal over the planner window, starting from initial:
  // what the player confirmed, or nullopt when cancelled. adding chooses the
  // caption. The editor's fields keep each value within AlarmSetting's ranges.
  virtual std::optional<AlarmSetting> EditAlarmModal(const AlarmSetting& initial, bool adding) = 0;
  // The planner window and the alarm editor show their fixed texts (the
  // captions, columns, buttons and labels of window_texts.h) in texts'
  // language: Translate(texts, caption), the editor's day list from
  // ElementName(weekday, texts). Called as ClockWindowPlatform::SetLanguage
  // is, the planner open or not (while it is open, the form then sends every
  // row again).
  virtual void SetPlannerLanguage(const Catalog& texts) = 0;
};

// The desktop's notifications: Linux's notification service, a Windows
// notification-area balloon.
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Shows summary and body (UTF-8) and returns at once; false when the
  // desktop has no notification service or refused it.
  virtual bool Notify(const std::string& summary, const std::string& body) = 0;
};

}  // namespace horolune
