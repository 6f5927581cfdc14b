/*
 * Builds the form for one alarm and turns its fields back into an AlarmSetting. The constructor
 * copies the initial setting into the fields, bringing numbers outside their range back into it,
 * and lays them out in lengths multiplied by factor. OK and Cancel only end the dialog with accept
 * or reject. Nothing is written back to the initial setting, so the caller has to read Setting()
 * for the result.
 */
#include "platform/qt/alarm_editor.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "clock/date_text.h"
#include "clock/world_time.h"
#include "platform/qt/fonts.h"
#include "platform/qt/planner_window.h"
#include "platform/qt/qt_string.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

constexpr int kElementCount = 8;

// Rounds to the nearest whole unit, halves away from zero: 6 at factor 1.25 is 7.5 and becomes 8.
int Scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

// A minute as a clock shows it: "06".
class MinuteSpinBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  // Only the shown text is padded. The value stays a plain number, and a typed "06" is still read
  // as 6.
  QString textFromValue(int value) const override {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  }
};

// A label whose access key goes to field.
QLabel* LabelFor(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}

// The range is set before the value because a new spin box holds 0 to 99 and would cut a larger
// value.
QSpinBox* MakeSpin(int low, int high, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setValue(std::clamp(value, low, high));
  spin->setAccelerated(true);
  return spin;
}

}  // namespace

AlarmEditor::AlarmEditor(QWidget* owner, const AlarmSetting& initial, bool adding, double factor,
                         const Catalog& texts)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  // Holds texts by reference, so it must not outlive the constructor.
  const auto text = [&texts](const char* caption) {
    return QString::fromUtf8(Translate(texts, caption));
  };
  setWindowTitle(text(adding ? kAlarmAddCaption : kAlarmChangeCaption));
  setModal(true);
  // The lower limit of 1 keeps a very small factor from rounding the font down to 0 pixels.
  setFont(JapaneseUiFont(std::max(1, Scaled(PlannerWindow::kFontPixels, factor))));

  edit_hour = MakeSpin(0, 23, initial.hour, this);
  edit_minute = new MinuteSpinBox(this);
  edit_minute->setRange(0, 59);
  edit_minute->setValue(std::clamp(initial.minute, 0, 59));
  edit_minute->setAccelerated(true);
  combo_day = new QComboBox(this);
  combo_day->addItem(text(kAlarmEveryDayText));
  for (int weekday = 0; weekday < kElementCount; ++weekday) {
    const std::string_view name = ElementName(weekday, texts);
    combo_day->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  // Entry 0 is "every day", so the elements sit one place further on: weekday 3 selects index 4. A
  // weekday outside 0..7 selects index 0, and Setting() then returns it as kAlarmEveryDay.
  combo_day->setCurrentIndex(
      initial.weekday >= 0 && initial.weekday < kElementCount ? initial.weekday + 1 : 0);
  edit_lead = MakeSpin(0, kMaxAlarmLead, initial.lead, this);
  edit_text = new QLineEdit(this);
  // Both count UTF-16 code units.
  edit_text->setMaxLength(kMaxAlarmTextLength);
  // Set after the maximum length, so a longer stored text is cut as it is loaded.
  edit_text->setText(Utf8(initial.text));
  check_on = new QCheckBox(text(kAlarmOnCaption), this);
  check_on->setChecked(initial.on);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(text(kAlarmOkCaption));
  buttons->button(QDialogButtonBox::Cancel)->setText(text(kAlarmCancelCaption));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const int spacing = Scaled(6, factor);
  auto* time = new QHBoxLayout;
  time->setSpacing(spacing);
  time->addWidget(edit_hour);
  time->addWidget(new QLabel(QStringLiteral(":"), this));
  time->addWidget(edit_minute);
  time->addStretch();
  auto* lead = new QHBoxLayout;
  lead->setSpacing(spacing);
  lead->addWidget(edit_lead);
  lead->addWidget(new QLabel(text(kAlarmLeadUnit), this));
  lead->addStretch();
  // The time and lead rows are made without a parent. The form takes them over in addRow, and the
  // outer layout takes over the form in addLayout.
  auto* form = new QFormLayout;
  form->setHorizontalSpacing(Scaled(8, factor));
  form->setVerticalSpacing(spacing);
  form->addRow(LabelFor(text(kAlarmTimeLabel), edit_hour, this), time);
  form->addRow(LabelFor(text(kAlarmDayLabel), combo_day, this), combo_day);
  form->addRow(LabelFor(text(kAlarmLeadLabel), edit_lead, this), lead);
  form->addRow(LabelFor(text(kAlarmTextLabel), edit_text, this), edit_text);
  form->addRow(QString(), check_on);
  auto* outer = new QVBoxLayout(this);
  const int margin = Scaled(10, factor);
  outer->setContentsMargins(margin, margin, margin, margin);
  outer->setSpacing(Scaled(10, factor));
  outer->addLayout(form);
  outer->addWidget(buttons);
  // The dialog keeps the size its contents ask for and cannot be resized by hand, so the minimum
  // width of the text field below, 28 average characters of the dialog's font, helps decide how
  // wide it is.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  edit_text->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 28);
  edit_hour->setFocus();
}

// Can be called at any time, since it reads the fields without changing them. The day undoes the
// constructor's shift: index 4 gives weekday 3, and index 0, or -1 for no selection, gives
// kAlarmEveryDay. The text's size is counted in UTF-8 bytes, which can exceed the field's limit in
// UTF-16 units: one kana is 1 unit but 3 bytes.
AlarmSetting AlarmEditor::Setting() const {
  AlarmSetting setting;
  setting.hour = edit_hour->value();
  setting.minute = edit_minute->value();
  setting.weekday = combo_day->currentIndex() > 0 ? combo_day->currentIndex() - 1 : kAlarmEveryDay;
  setting.lead = edit_lead->value();
  setting.on = check_on->isChecked();
  const QByteArray text = edit_text->text().toUtf8();
  setting.text.assign(text.constData(), static_cast<size_t>(text.size()));
  return setting;
}

}  // namespace horolune::qt
