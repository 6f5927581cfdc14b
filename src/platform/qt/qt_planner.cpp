/*
 * Carries the form's planner calls to one PlannerWindow and the window's clicks back to the form,
 * each click inside the platform's Guard. The private Window() builds the window on first need;
 * scale and language are kept here too, so both can be set before it exists. Positions and sizes
 * are physical pixels outside and Qt's units inside, converted by the clock screen's mapping. The
 * handlers use form_ unchecked, so Attach must come before any click.
 */
#include "platform/qt/qt_planner.h"

#include "platform/qt/native_geometry.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_string.h"
#include "ui/main_form.h"

namespace horolune::qt {

QtPlanner::QtPlanner(QtClockPlatform& platform) : platform_(platform), texts_(&JapaneseCatalog()) {}

QtPlanner::~QtPlanner() = default;

PlannerWindow& QtPlanner::Window() {
  if (!window_) {
    PlannerWindow::Handlers handlers;
    handlers.add = [this] { platform_.Guard([this] { form_->PlannerAddClick(); }); };
    handlers.change = [this](int32_t row) {
      platform_.Guard([this, row] { form_->PlannerChangeClick(row); });
    };
    handlers.remove = [this](int32_t row) {
      platform_.Guard([this, row] { form_->PlannerRemoveClick(row); });
    };
    handlers.switched = [this](int32_t row, bool on) {
      platform_.Guard([this, row, on] { form_->PlannerAlarmSwitched(row, on); });
    };
    handlers.close = [this] { platform_.Guard([this] { form_->PlannerCloseClick(); }); };
    window_ = std::make_unique<PlannerWindow>(&platform_.ClockWindow(), std::move(handlers));
    window_->SetScale(scale_);
    // Built in Japanese, as the form's texts are until a language is chosen.
    if (texts_ != &JapaneseCatalog()) window_->SetLanguage(*texts_);
  }
  return *window_;
}

void QtPlanner::ShowPlanner(int32_t scale) {
  // Stored first, so that a window built by the next line already starts at this scale.
  scale_ = scale;
  PlannerWindow& window = Window();
  window.SetScale(scale);
  window.show();
  window.raise();
  window.activateWindow();
}

void QtPlanner::SetPlannerScale(int32_t scale) {
  scale_ = scale;
  if (window_) window_->SetScale(scale);
}

// Not a mere query: it builds the window if need be, rescales it and fits it to its contents
// before measuring.
Size QtPlanner::PlannerWindowSize(int32_t scale) {
  SetPlannerScale(scale);
  PlannerWindow& window = Window();
  window.adjustSize();
  // Before its first showing the window has no frame yet: its own size. The
  // frame's top-left is what MovePlanner places, so the title bar stays on
  // the screen; only the bottom may come out a frame's height lower.
  return ScreenMapping::Of(platform_.ClockWindow().screen())
      .ToPhysical(window.frameGeometry().size());
}

void QtPlanner::MovePlanner(Point top_left) {
  Window().move(ScreenMapping::Of(platform_.ClockWindow().screen()).ToDipRounded(top_left));
}

// Only hidden: the window keeps its contents for the next ShowPlanner.
void QtPlanner::ClosePlanner() {
  if (window_) window_->hide();
}

void QtPlanner::SetPlannerDays(std::span<const PlannerDayRow> rows) { Window().SetDays(rows); }

void QtPlanner::SetPlannerCountdown(const std::string& text) { Window().SetCountdown(Utf8(text)); }

void QtPlanner::SetPlannerAlarms(std::span<const PlannerAlarmRow> rows) {
  Window().SetAlarms(rows);
}

std::optional<AlarmSetting> QtPlanner::EditAlarmModal(const AlarmSetting& initial, bool adding) {
  PlannerWindow& window = Window();
  // A hidden planner cannot serve as the visible owner, so the clock window stands in.
  QWidget* owner = window.isVisible() ? static_cast<QWidget*>(&window) : &platform_.ClockWindow();
  AlarmEditor editor(owner, initial, adding, window.Factor(), *texts_);
  // The editor lives on this stack frame; the pointer is valid only while exec runs its nested
  // event loop.
  editor_ = &editor;
  const int result = editor.exec();
  editor_ = nullptr;
  if (result != QDialog::Accepted) return std::nullopt;
  return editor.Setting();
}

// Only the address is kept, so texts must outlive its use here; a window built later reads it in
// Window().
void QtPlanner::SetPlannerLanguage(const Catalog& texts) {
  texts_ = &texts;
  if (window_) window_->SetLanguage(texts);
}

}  // namespace horolune::qt
