#include "platform/qt/planner_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/qt/fonts.h"
#include "platform/qt/qt_string.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

constexpr int kCountdownColumn = 3;
constexpr int kDayColumns = static_cast<int>(std::size(kPlannerDayColumns));
constexpr int kAlarmColumns = static_cast<int>(std::size(kPlannerAlarmColumns));
// The alarm list shows this many rows before it scrolls.
constexpr int kAlarmRowsShown = 5;
// The memo column's least width, in characters of the font.
constexpr int kMemoColumnChars = 16;
// The window grows with the longest memo up to this many; a longer one scrolls.
constexpr int kMemoColumnMaxChars = 48;

QTableWidget* MakeTable(const char* const* columns, int count, QWidget* parent) {
  auto* table = new QTableWidget(0, count, parent);
  QStringList captions;
  for (int i = 0; i < count; ++i) captions << QString::fromUtf8(columns[i]);
  table->setHorizontalHeaderLabels(captions);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideNone);
  table->setShowGrid(false);
  table->setCornerButtonEnabled(false);
  table->verticalHeader()->hide();
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setSectionsClickable(false);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return table;
}

// The item at row, column, made when missing; its text set.
QTableWidgetItem* SetCell(QTableWidget& table, int row, int column, const QString& text) {
  QTableWidgetItem* item = table.item(row, column);
  if (item == nullptr) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table.setItem(row, column, item);
  }
  if (item->text() != text) item->setText(text);
  return item;
}

int Scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

}  // namespace

PlannerWindow::PlannerWindow(QWidget* owner, Handlers handlers)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      handlers_(std::move(handlers)) {
  setWindowTitle(QString::fromUtf8(kPlannerCaption));
  setModal(false);
  // Opened and closed again and again: the form closes it, the shell keeps it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  days = MakeTable(kPlannerDayColumns, kDayColumns, this);
  days->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  days->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  group_alarms = new QGroupBox(QString::fromUtf8(kPlannerAlarmsCaption), this);
  alarms = MakeTable(kPlannerAlarmColumns, kAlarmColumns, group_alarms);
  indicator_style_ = new ScaledIndicatorStyle(this);  // outlives the table, made before it
  alarms->setStyle(indicator_style_);
  alarms->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The memo column as wide as its longest memo, and at least a few words
  // wide; a memo longer than the window scrolls.
  alarms->horizontalHeader()->setSectionResizeMode(kAlarmColumns - 1, QHeaderView::Interactive);
  alarms->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  button_add = new QPushButton(QString::fromUtf8(kPlannerAddCaption), group_alarms);
  button_change = new QPushButton(QString::fromUtf8(kPlannerChangeCaption), group_alarms);
  button_remove = new QPushButton(QString::fromUtf8(kPlannerRemoveCaption), group_alarms);
  button_close = new QPushButton(QString::fromUtf8(kPlannerCloseCaption), this);
  for (QPushButton* button : {button_add, button_change, button_remove, button_close}) {
    button->setAutoDefault(false);  // Enter in a list is no button's press
  }

  buttons_ = new QVBoxLayout;
  buttons_->addWidget(button_add);
  buttons_->addWidget(button_change);
  buttons_->addWidget(button_remove);
  buttons_->addStretch();
  group_ = new QHBoxLayout(group_alarms);
  group_->addWidget(alarms, 1);
  group_->addLayout(buttons_);
  bottom_ = new QHBoxLayout;
  bottom_->addStretch();
  bottom_->addWidget(button_close);
  outer_ = new QVBoxLayout(this);
  outer_->addWidget(days);
  outer_->addWidget(group_alarms);
  outer_->addLayout(bottom_);
  // The window is as large as its lists: nothing to gain from a larger one.
  outer_->setSizeConstraint(QLayout::SetFixedSize);

  connect(button_add, &QPushButton::clicked, this, [this] { handlers_.add(); });
  connect(button_change, &QPushButton::clicked, this, [this] {
    if (const int32_t row = SelectedAlarm(); row >= 0) handlers_.change(row);
  });
  connect(button_remove, &QPushButton::clicked, this, [this] {
    if (const int32_t row = SelectedAlarm(); row >= 0) handlers_.remove(row);
  });
  connect(button_close, &QPushButton::clicked, this, [this] { handlers_.close(); });
  connect(alarms, &QTableWidget::itemDoubleClicked, this,
          [this](QTableWidgetItem* item) { handlers_.change(item->row()); });
  connect(alarms, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { AlarmItemChanged(item); });
  connect(alarms->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateButtons(); });
  UpdateButtons();
  ApplyScale();
}

int PlannerWindow::ScaledIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                                     const QWidget* widget) const {
  const int size = QProxyStyle::pixelMetric(metric, option, widget);
  if (metric != PM_IndicatorWidth && metric != PM_IndicatorHeight) return size;
  return Scaled(size, factor_);
}

double PlannerWindow::Factor() const {
  // Until it first shows, the window goes to its owner's screen.
  const QWidget* placed = isVisible() || parentWidget() == nullptr ? this : parentWidget();
  const QScreen* shown_on = placed->screen();
  const double ratio = shown_on != nullptr ? shown_on->devicePixelRatio() : 1.0;
  // Qt already draws each of its units as ratio pixels.
  return scale_ / (100.0 * ratio);
}

void PlannerWindow::SetScale(int32_t scale) {
  if (scale == scale_) return;
  scale_ = scale;
  ApplyScale();
}

void PlannerWindow::ApplyScale() {
  const double factor = Factor();
  const QFont font = JapaneseUiFont(std::max(1, Scaled(kFontPixels, factor)));
  setFont(font);
  const int margin = Scaled(8, factor);
  const int spacing = Scaled(6, factor);
  for (QBoxLayout* layout : {outer_, group_, buttons_, bottom_}) layout->setSpacing(spacing);
  outer_->setContentsMargins(margin, margin, margin, margin);
  group_->setContentsMargins(margin, margin, margin, margin);
  buttons_->setContentsMargins(0, 0, 0, 0);
  bottom_->setContentsMargins(0, 0, 0, 0);
  const int row_height = QFontMetrics(font).height() + Scaled(6, factor);
  for (QTableWidget* table : {days, alarms}) {
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(row_height);
  }
  // The on/off boxes at the texts' size: the style's own are 96-dpi sized.
  // (A style sheet would do it too, but stops the font's propagation.)
  indicator_style_->SetFactor(factor);
  const int button_width = Scaled(88, factor);
  for (QPushButton* button : {button_add, button_change, button_remove, button_close}) {
    button->setMinimumWidth(button_width);
  }
  MarkCurrentDay();
  FitTables();
}

void PlannerWindow::MarkCurrentDay() {
  QFont bold = font();
  bold.setBold(true);
  for (int row = 0; row < days->rowCount(); ++row) {
    for (int column = 0; column < kDayColumns; ++column) {
      QTableWidgetItem* item = days->item(row, column);
      if (item == nullptr) continue;
      // Unset, an item's font is the window's at any scale.
      const QVariant marked = row == current_day_ ? QVariant(bold) : QVariant();
      if (item->data(Qt::FontRole) != marked) item->setData(Qt::FontRole, marked);
    }
  }
}

void PlannerWindow::FitTables() {
  for (QTableWidget* table : {days, alarms}) {
    // The bold row and the header's own font are measured too.
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
  }
  const int frame = days->frameWidth() * 2;
  days->setFixedHeight(days->horizontalHeader()->sizeHint().height() +
                       days->verticalHeader()->length() + frame);
  days->setMinimumWidth(days->horizontalHeader()->length() + frame);
  const int char_width = QFontMetrics(alarms->font()).averageCharWidth();
  const int memo_column = kAlarmColumns - 1;
  alarms->resizeColumnToContents(memo_column);
  const int memo = std::clamp(alarms->horizontalHeader()->sectionSize(memo_column),
                              char_width * kMemoColumnChars, char_width * kMemoColumnMaxChars);
  if (alarms->horizontalHeader()->sectionSize(memo_column) < memo) {
    alarms->horizontalHeader()->resizeSection(memo_column, memo);
  }
  int fixed_columns = 0;
  for (int column = 0; column + 1 < kAlarmColumns; ++column) {
    fixed_columns += alarms->horizontalHeader()->sectionSize(column);
  }
  const int scroll_bar = alarms->verticalScrollBar()->sizeHint().width();
  alarms->setMinimumWidth(fixed_columns + memo + scroll_bar + frame);
  alarms->setFixedHeight(alarms->horizontalHeader()->sizeHint().height() +
                         alarms->verticalHeader()->defaultSectionSize() * kAlarmRowsShown + frame);
}

void PlannerWindow::SetLanguage(const Catalog& texts) {
  const auto text = [&texts](const char* caption) {
    return QString::fromUtf8(Translate(texts, caption));
  };
  setWindowTitle(text(kPlannerCaption));
  const auto set_columns = [&text](QTableWidget& table, const char* const* columns, int count) {
    QStringList captions;
    for (int i = 0; i < count; ++i) captions << text(columns[i]);
    table.setHorizontalHeaderLabels(captions);
  };
  set_columns(*days, kPlannerDayColumns, kDayColumns);
  set_columns(*alarms, kPlannerAlarmColumns, kAlarmColumns);
  group_alarms->setTitle(text(kPlannerAlarmsCaption));
  button_add->setText(text(kPlannerAddCaption));
  button_change->setText(text(kPlannerChangeCaption));
  button_remove->setText(text(kPlannerRemoveCaption));
  button_close->setText(text(kPlannerCloseCaption));
  FitTables();
}

void PlannerWindow::SetDays(std::span<const PlannerDayRow> rows) {
  days->setRowCount(static_cast<int>(rows.size()));
  current_day_ = -1;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const PlannerDayRow& day = rows[static_cast<size_t>(row)];
    if (day.current && current_day_ < 0) current_day_ = row;
    const QString texts[kDayColumns] = {Utf8(day.element), Utf8(day.world_date),
                                        Utf8(day.local_start),
                                        row == current_day_ ? countdown_ : QString()};
    for (int column = 0; column < kDayColumns; ++column) {
      SetCell(*days, row, column, texts[column]);
    }
  }
  MarkCurrentDay();
  FitTables();
}

void PlannerWindow::SetCountdown(const QString& text) {
  countdown_ = text;
  if (current_day_ < 0 || current_day_ >= days->rowCount()) return;
  const int before = days->horizontalHeader()->sectionSize(kCountdownColumn);
  SetCell(*days, current_day_, kCountdownColumn, text);
  // Only a longer text can need a wider column, and with it a wider window.
  days->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
  if (days->horizontalHeader()->sectionSize(kCountdownColumn) != before) FitTables();
}

void PlannerWindow::SetAlarms(std::span<const PlannerAlarmRow> rows) {
  filling_ = true;
  // A selection past the new rows goes, rather than moving to another alarm.
  if (SelectedAlarm() >= static_cast<int32_t>(rows.size())) {
    alarms->clearSelection();
    alarms->setCurrentItem(nullptr);
  }
  alarms->setRowCount(static_cast<int>(rows.size()));
  alarm_on_.assign(rows.size(), false);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const PlannerAlarmRow& alarm = rows[static_cast<size_t>(row)];
    alarm_on_[static_cast<size_t>(row)] = alarm.on;
    QTableWidgetItem* first = SetCell(*alarms, row, 0, Utf8(alarm.time));
    first->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    first->setCheckState(alarm.on ? Qt::Checked : Qt::Unchecked);
    SetCell(*alarms, row, 1, Utf8(alarm.day));
    SetCell(*alarms, row, 2, Utf8(alarm.lead));
    SetCell(*alarms, row, 3, Utf8(alarm.text));
  }
  filling_ = false;
  UpdateButtons();
  FitTables();
}

void PlannerWindow::AlarmItemChanged(QTableWidgetItem* item) {
  if (filling_ || item->column() != 0) return;
  const int row = item->row();
  if (row < 0 || static_cast<size_t>(row) >= alarm_on_.size()) return;
  const bool was_on = alarm_on_[static_cast<size_t>(row)];
  const bool on = item->checkState() == Qt::Checked;
  if (on == was_on) return;  // a change of the text, not of the box
  // The box shows the form's choice only: the click's own change comes off,
  // and the form's rows set it again.
  filling_ = true;
  item->setCheckState(was_on ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
  // After the item's own signal: the form's answer may replace the rows.
  QTimer::singleShot(0, this, [this, row, on] { handlers_.switched(row, on); });
}

int32_t PlannerWindow::SelectedAlarm() const {
  const QModelIndexList rows = alarms->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void PlannerWindow::UpdateButtons() {
  const bool selected = SelectedAlarm() >= 0;
  button_change->setEnabled(selected);
  button_remove->setEnabled(selected);
}

void PlannerWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // On a screen of another ratio the same zoom needs other sizes in Qt's units.
  if (QWindow* native = windowHandle(); native != nullptr && !watching_screen_) {
    watching_screen_ = true;
    connect(native, &QWindow::screenChanged, this, [this] { ApplyScale(); });
  }
}

void PlannerWindow::reject() { handlers_.close(); }

void PlannerWindow::closeEvent(QCloseEvent* event) {
  // The form decides; it closes the window through ClosePlanner.
  event->ignore();
  handlers_.close();
}

}  // namespace horolune::qt
