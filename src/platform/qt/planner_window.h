// The planner window: the world days to come in a table (the day in progress
// in bold, with its countdown in the last column) and, below it, the alarms
// with their on/off boxes and the add, change and remove buttons. A modeless
// dialog transient for the clock window: the window manager keeps it above
// the clock and gives it no taskbar button of its own. It only shows the
// form's rows and passes the player's clicks on.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lang/catalog.h"
#include "ui/planner_platform.h"

namespace horolune::qt {

class PlannerWindow final : public QDialog {
 public:
  // What the window's controls ask for; each is called from Qt's event loop.
  struct Handlers {
    std::function<void()> add;
    std::function<void(int32_t row)> change;
    std::function<void(int32_t row)> remove;
    std::function<void(int32_t row, bool on)> switched;
    std::function<void()> close;  // Esc, the close box, the close button
  };

  // owner: the clock window.
  PlannerWindow(QWidget* owner, Handlers handlers);

  // scale: the texts' and spaces' size in percent of their size at 96 dpi;
  // Qt's own device pixel ratio is taken out of it.
  void SetScale(int32_t scale);
  int32_t Scale() const { return scale_; }
  // The size of one of the window's 96-dpi lengths in Qt's units.
  double Factor() const;
  // The window's fixed texts (caption, columns, group, buttons) in texts'
  // language, the window sized to them again.
  void SetLanguage(const Catalog& texts);
  void SetDays(std::span<const PlannerDayRow> rows);
  void SetCountdown(const QString& text);
  void SetAlarms(std::span<const PlannerAlarmRow> rows);
  // The alarm list's selected row, or -1.
  int32_t SelectedAlarm() const;

  QTableWidget* days;
  QGroupBox* group_alarms;
  QTableWidget* alarms;
  QPushButton* button_add;
  QPushButton* button_change;
  QPushButton* button_remove;
  QPushButton* button_close;

  // The window's font at 96 dpi, in pixels (Windows' 9-point UI font).
  static constexpr int kFontPixels = 12;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Esc
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyScale();
  // The tables as wide as their columns' texts and the days' table as tall
  // as its rows, then the window around them.
  void FitTables();
  // The day in progress in bold, in the window's font.
  void MarkCurrentDay();
  void AlarmItemChanged(QTableWidgetItem* item);
  void UpdateButtons();

  // The style's check boxes at the window's scale.
  class ScaledIndicatorStyle final : public QProxyStyle {
   public:
    explicit ScaledIndicatorStyle(QObject* owner) { setParent(owner); }
    void SetFactor(double factor) { factor_ = factor; }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;

   private:
    double factor_ = 1.0;
  };

  Handlers handlers_;
  ScaledIndicatorStyle* indicator_style_;
  QBoxLayout* outer_;
  QBoxLayout* group_;    // the alarm list and its buttons
  QBoxLayout* buttons_;  // add, change, remove
  QBoxLayout* bottom_;   // the close button
  int32_t scale_ = 100;
  int32_t current_day_ = -1;
  QString countdown_;
  // The on/off marks as the form last set them: a click's own change is
  // taken back, and the form's answer sets the box.
  std::vector<bool> alarm_on_;
  bool filling_ = false;
  bool watching_screen_ = false;  // the window itself is setting the items
};

}  // namespace horolune::qt
