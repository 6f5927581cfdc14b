/*
 * Scripted doubles for the planner window and the desktop notifier. Each planner call adds one
 * line to a shared log, and the setters also keep the last values given, so a test can check both
 * the order of requests and the final state. The alarm editor takes its answers from a queue the
 * test fills beforehand, while notifications are kept as pairs outside the log.
 */
#include "support/fake_planner.h"

namespace horolune::testing {

void FakePlanner::SetPlannerLanguage(const Catalog& texts) {
  language = texts.code;
  log.push_back("SetPlannerLanguage " + language);
}

void FakePlanner::ShowPlanner(int32_t s) {
  open = true;
  scale = s;
  log.push_back("ShowPlanner " + std::to_string(s));
}

Size FakePlanner::PlannerWindowSize(int32_t s) {
  log.push_back("PlannerWindowSize " + std::to_string(s));
  return outer_size;
}

void FakePlanner::MovePlanner(Point top_left) {
  log.push_back("MovePlanner " + std::to_string(top_left.x) + " " + std::to_string(top_left.y));
  position = top_left;
}

void FakePlanner::SetPlannerScale(int32_t s) {
  scale = s;
  log.push_back("SetPlannerScale " + std::to_string(s));
}

void FakePlanner::ClosePlanner() {
  open = false;
  log.push_back("ClosePlanner");
}

void FakePlanner::SetPlannerDays(std::span<const PlannerDayRow> rows) {
  days.assign(rows.begin(), rows.end());
  log.push_back("SetPlannerDays " + std::to_string(rows.size()));
}

void FakePlanner::SetPlannerCountdown(const std::string& text) {
  countdown = text;
  // Counts repeats of the same text too, which the stored string alone could not show.
  ++countdown_sets;
  log.push_back("SetPlannerCountdown " + text);
}

void FakePlanner::SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) {
  alarms.assign(rows.begin(), rows.end());
  log.push_back("SetPlannerAlarms " + std::to_string(rows.size()));
}

std::optional<AlarmSetting> FakePlanner::EditAlarmModal(const AlarmSetting& initial, bool adding) {
  edited_from.push_back(initial);
  log.push_back(std::string("EditAlarm ") + (adding ? "add" : "change"));
  // Runs before the queue is looked at, so the callback can still add the result that this very
  // call returns.
  if (during_edit) during_edit();
  if (edits.empty()) return std::nullopt;
  std::optional<AlarmSetting> result = edits.front();
  edits.pop_front();
  return result;
}

bool FakeNotifier::Notify(const std::string& summary, const std::string& body) {
  shown.push_back({summary, body});
  return !refuse;
}

}  // namespace horolune::testing
