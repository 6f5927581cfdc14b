#include "platform/qt/alarm_editor.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "clock/world_time.h"
#include "platform/qt/fonts.h"
#include "platform/qt/planner_window.h"
#include "platform/qt/qt_string.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

constexpr int kElementCount = 8;

int Scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

// A minute as a clock shows it: "06".
class MinuteSpinBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QString textFromValue(int value) const override {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  }
};

// A label whose access key goes to field.
QLabel* LabelFor(const char* text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setBuddy(field);
  return label;
}

QSpinBox* MakeSpin(int low, int high, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(low, high);
  spin->setValue(std::clamp(value, low, high));
  spin->setAccelerated(true);
  return spin;
}

}  // namespace

AlarmEditor::AlarmEditor(QWidget* owner, const AlarmSetting& initial, bool adding, double factor)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8(adding ? kAlarmAddCaption : kAlarmChangeCaption));
  setModal(true);
  setFont(JapaneseUiFont(std::max(1, Scaled(PlannerWindow::kFontPixels, factor))));

  EditHour = MakeSpin(0, 23, initial.hour, this);
  EditMinute = new MinuteSpinBox(this);
  EditMinute->setRange(0, 59);
  EditMinute->setValue(std::clamp(initial.minute, 0, 59));
  EditMinute->setAccelerated(true);
  ComboDay = new QComboBox(this);
  ComboDay->addItem(QString::fromUtf8(kAlarmEveryDayText));
  for (int weekday = 0; weekday < kElementCount; ++weekday) {
    const std::string_view name = ElementName(weekday);
    ComboDay->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  ComboDay->setCurrentIndex(
      initial.weekday >= 0 && initial.weekday < kElementCount ? initial.weekday + 1 : 0);
  EditLead = MakeSpin(0, kMaxAlarmLead, initial.lead, this);
  EditText = new QLineEdit(this);
  // Both count UTF-16 code units.
  EditText->setMaxLength(kMaxAlarmTextLength);
  EditText->setText(Utf8(initial.text));
  CheckOn = new QCheckBox(QString::fromUtf8(kAlarmOnCaption), this);
  CheckOn->setChecked(initial.on);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(kAlarmOkCaption));
  Buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(kAlarmCancelCaption));
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  const int spacing = Scaled(6, factor);
  auto* time = new QHBoxLayout;
  time->setSpacing(spacing);
  time->addWidget(EditHour);
  time->addWidget(new QLabel(QStringLiteral(":"), this));
  time->addWidget(EditMinute);
  time->addStretch();
  auto* lead = new QHBoxLayout;
  lead->setSpacing(spacing);
  lead->addWidget(EditLead);
  lead->addWidget(new QLabel(QString::fromUtf8(kAlarmLeadUnit), this));
  lead->addStretch();
  auto* form = new QFormLayout;
  form->setHorizontalSpacing(Scaled(8, factor));
  form->setVerticalSpacing(spacing);
  form->addRow(LabelFor(kAlarmTimeLabel, EditHour, this), time);
  form->addRow(LabelFor(kAlarmDayLabel, ComboDay, this), ComboDay);
  form->addRow(LabelFor(kAlarmLeadLabel, EditLead, this), lead);
  form->addRow(LabelFor(kAlarmTextLabel, EditText, this), EditText);
  form->addRow(QString(), CheckOn);
  auto* outer = new QVBoxLayout(this);
  const int margin = Scaled(10, factor);
  outer->setContentsMargins(margin, margin, margin, margin);
  outer->setSpacing(Scaled(10, factor));
  outer->addLayout(form);
  outer->addWidget(Buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);
  EditText->setMinimumWidth(QFontMetrics(font()).averageCharWidth() * 28);
  EditHour->setFocus();
}

AlarmSetting AlarmEditor::Setting() const {
  AlarmSetting setting;
  setting.hour = EditHour->value();
  setting.minute = EditMinute->value();
  setting.weekday = ComboDay->currentIndex() > 0 ? ComboDay->currentIndex() - 1 : kAlarmEveryDay;
  setting.lead = EditLead->value();
  setting.on = CheckOn->isChecked();
  const QByteArray text = EditText->text().toUtf8();
  setting.text.assign(text.constData(), static_cast<size_t>(text.size()));
  return setting;
}

}  // namespace horolune::qt
