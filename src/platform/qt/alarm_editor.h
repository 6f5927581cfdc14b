// The alarm editor: a modal dialog over the planner window with the world
// hour and minute, the day (every day or one element's), the lead time in
// Earth minutes, the text and the on/off box. Each field keeps its value
// within AlarmSetting's ranges.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cstdint>

#include "lang/catalog.h"
#include "settings/alarm_settings.h"

namespace horolune::qt {

class AlarmEditor final : public QDialog {
 public:
  // owner: the planner window. factor: the size of one 96-dpi length in
  // Qt's units (PlannerWindow::Factor). texts: the language of its texts.
  AlarmEditor(QWidget* owner, const AlarmSetting& initial, bool adding, double factor,
              const Catalog& texts);

  // What the fields hold now.
  AlarmSetting Setting() const;

  QSpinBox* edit_hour;
  QSpinBox* edit_minute;
  QComboBox* combo_day;  // index 0: every day; 1..8: the elements 0..7
  QSpinBox* edit_lead;
  QLineEdit* edit_text;
  QCheckBox* check_on;
  QDialogButtonBox* buttons;
};

}  // namespace horolune::qt
