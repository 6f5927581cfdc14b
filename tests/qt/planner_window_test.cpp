// The Linux planner window and alarm editor on Qt's offscreen platform: the
// form's rows as the tables show them, the player's clicks and keys as the
// handlers they call, the window's sizes at the clock's zoom, and the
// editor's fields as the setting it returns.
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lang/catalog.h"
#include "offscreen_application.h"
#include "platform/qt/alarm_editor.h"
#include "platform/qt/planner_window.h"
#include "settings/alarm_settings.h"
#include "support/temp_dir.h"
#include "ui/planner_platform.h"

namespace horolune::testing {
namespace {

using qt::AlarmEditor;
using qt::PlannerWindow;

// Two world weeks as the form gives them, the third day in progress.
std::vector<PlannerDayRow> SixteenDays() {
  static const char* const kElements[] = {"火", "土", "水", "風", "氷", "雷", "光", "闇"};
  std::vector<PlannerDayRow> rows;
  for (int i = 0; i < 16; ++i) {
    PlannerDayRow row;
    row.element = kElements[i % 8];
    row.world_date = "天晶暦1年 2月 " + std::to_string(3 + i) + "日";
    row.local_start = "2027-01-03 " + std::to_string(10 + i / 2) + ":5" + std::to_string(i % 10);
    row.current = i == 2;
    rows.push_back(row);
  }
  return rows;
}

std::vector<PlannerAlarmRow> ThreeAlarms() {
  return {{"06:00", "毎日", "5分前", "朝市", true},
          {"12:30", "火", "0分前", "火の日の昼、長いメモの最後まで読めること", false},
          {"23:59", "闇", "60分前", "", true}};
}

// The same rows as the form writes them in English.
std::vector<PlannerDayRow> EnglishDays() {
  static const char* const kElements[] = {"Fire", "Earth",     "Water", "Wind",
                                          "Ice",  "Lightning", "Light", "Dark"};
  std::vector<PlannerDayRow> rows = SixteenDays();
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].element = kElements[i % 8];
    rows[i].world_date = "Year 1, Month 2, Day " + std::to_string(3 + i);
  }
  return rows;
}

std::vector<PlannerAlarmRow> EnglishAlarms() {
  return {{"06:00", "Every day", "5 min before", "Market", true},
          {"12:30", "Lightning", "None", "Lunch on the day of fire, read to its end", false},
          {"23:59", "Dark", "60 min before", "", true}};
}

class PlannerWindowTest : public OffscreenApplicationTest {
 protected:
  PlannerWindowTest() {
    PlannerWindow::Handlers handlers;
    handlers.add = [this] { calls_.push_back("add"); };
    handlers.change = [this](int32_t row) { calls_.push_back("change " + std::to_string(row)); };
    handlers.remove = [this](int32_t row) { calls_.push_back("remove " + std::to_string(row)); };
    handlers.switched = [this](int32_t row, bool on) {
      calls_.push_back("switched " + std::to_string(row) + (on ? " on" : " off"));
    };
    handlers.close = [this] { calls_.push_back("close"); };
    window_ = std::make_unique<PlannerWindow>(&owner_, std::move(handlers));
  }

  void ShowWithRows() {
    window_->SetDays(SixteenDays());
    window_->SetCountdown(QStringLiteral("あと 12分"));
    window_->SetAlarms(ThreeAlarms());
    window_->show();
    QApplication::processEvents();
  }

  std::vector<std::string> TakeCalls() {
    QApplication::processEvents();  // the switches come after the item's own signal
    return std::exchange(calls_, {});
  }

  static QString Cell(QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QStringLiteral("<none>");
  }

  static void SelectAlarm(PlannerWindow& window, int row) {
    window.alarms->selectRow(row);
    QApplication::processEvents();
  }

  QWidget owner_;
  std::unique_ptr<PlannerWindow> window_;
  std::vector<std::string> calls_;
};

TEST_F(PlannerWindowTest, ShowsTheFormsRowsWithTheCurrentDayMarked) {
  ShowWithRows();
  const std::vector<PlannerDayRow> days = SixteenDays();
  QTableWidget& table = *window_->days;
  ASSERT_EQ(table.rowCount(), 16);
  for (int row = 0; row < 16; ++row) {
    const PlannerDayRow& day = days[static_cast<size_t>(row)];
    EXPECT_EQ(Cell(table, row, 0).toStdString(), day.element) << row;
    EXPECT_EQ(Cell(table, row, 1).toStdString(), day.world_date) << row;
    EXPECT_EQ(Cell(table, row, 2).toStdString(), day.local_start) << row;
    // The countdown and the bold face are the current day's only.
    EXPECT_EQ(Cell(table, row, 3), row == 2 ? QStringLiteral("あと 12分") : QString()) << row;
    EXPECT_EQ(table.item(row, 0)->font().bold(), row == 2) << row;
  }

  // The countdown follows; a new set of rows moves the mark and the countdown.
  window_->SetCountdown(QStringLiteral("あと 9分"));
  EXPECT_EQ(Cell(table, 2, 3), QStringLiteral("あと 9分"));
  std::vector<PlannerDayRow> next = days;
  next[2].current = false;
  next[3].current = true;
  window_->SetDays(next);
  EXPECT_EQ(Cell(table, 2, 3), QString());
  EXPECT_FALSE(table.item(2, 1)->font().bold());
  EXPECT_EQ(Cell(table, 3, 3), QStringLiteral("あと 9分"));
  EXPECT_TRUE(table.item(3, 1)->font().bold());

  QTableWidget& alarms = *window_->alarms;
  const std::vector<PlannerAlarmRow> rows = ThreeAlarms();
  ASSERT_EQ(alarms.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    const PlannerAlarmRow& alarm = rows[static_cast<size_t>(row)];
    EXPECT_EQ(Cell(alarms, row, 0).toStdString(), alarm.time) << row;
    EXPECT_EQ(Cell(alarms, row, 1).toStdString(), alarm.day) << row;
    EXPECT_EQ(Cell(alarms, row, 2).toStdString(), alarm.lead) << row;
    EXPECT_EQ(Cell(alarms, row, 3).toStdString(), alarm.text) << row;
    EXPECT_EQ(alarms.item(row, 0)->checkState(), alarm.on ? Qt::Checked : Qt::Unchecked) << row;
  }
  // Read-only: the player edits through the editor only.
  EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(alarms.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(PlannerWindowTest, TheButtonsAndTheListCallTheHandlersWithTheSelectedRow) {
  ShowWithRows();
  // Without a selection only adding makes sense.
  EXPECT_FALSE(window_->button_change->isEnabled());
  EXPECT_FALSE(window_->button_remove->isEnabled());
  window_->button_add->click();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"add"});

  SelectAlarm(*window_, 1);
  EXPECT_EQ(window_->SelectedAlarm(), 1);
  EXPECT_TRUE(window_->button_change->isEnabled());
  EXPECT_TRUE(window_->button_remove->isEnabled());
  window_->button_change->click();
  window_->button_remove->click();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"change 1", "remove 1"}));

  // A double click changes the row clicked.
  QTableWidget& alarms = *window_->alarms;
  const QRect cell = alarms.visualItemRect(alarms.item(2, 1));
  QTest::mouseClick(alarms.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(alarms.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"change 2"});

  // New rows keep the selection on its index while there is one.
  SelectAlarm(*window_, 2);
  window_->SetAlarms(ThreeAlarms());
  EXPECT_EQ(window_->SelectedAlarm(), 2);
  std::vector<PlannerAlarmRow> two = ThreeAlarms();
  two.pop_back();
  window_->SetAlarms(two);
  EXPECT_EQ(window_->SelectedAlarm(), -1);
  EXPECT_FALSE(window_->button_change->isEnabled());
  EXPECT_FALSE(window_->button_remove->isEnabled());
}

TEST_F(PlannerWindowTest, TheOnOffBoxAsksTheFormAndShowsOnlyItsAnswer) {
  ShowWithRows();
  QTableWidget& alarms = *window_->alarms;
  const struct {
    int row;
    const char* call;
  } cases[] = {{0, "switched 0 off"}, {1, "switched 1 on"}};
  for (const auto& c : cases) {
    QTableWidgetItem* box = alarms.item(c.row, 0);
    const Qt::CheckState before = box->checkState();
    box->setCheckState(before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{c.call}) << c.row;
    // Until the form sets the rows again, the box shows what it said.
    EXPECT_EQ(box->checkState(), before) << c.row;
  }
  // The form's rows set the boxes without calling back.
  std::vector<PlannerAlarmRow> answered = ThreeAlarms();
  answered[0].on = false;
  window_->SetAlarms(answered);
  EXPECT_EQ(alarms.item(0, 0)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(PlannerWindowTest, EscAndTheCloseBoxAskTheFormToClose) {
  ShowWithRows();
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"close"});
  // The form closes it; until then it stays.
  EXPECT_TRUE(window_->isVisible());
  window_->close();  // as the close box asks
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"close"});
  EXPECT_TRUE(window_->isVisible());
  window_->button_close->click();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"close"});
}

// Every cell's text fits its column, every day's row shows without
// scrolling, and the window holds its tables.
void ExpectNothingClipped(PlannerWindow& window, const char* name) {
  for (QTableWidget* table : {window.days, window.alarms}) {
    for (int column = 0; column < table->columnCount(); ++column) {
      const int width = table->horizontalHeader()->sectionSize(column);
      const QString caption = table->horizontalHeaderItem(column)->text();
      EXPECT_LE(QFontMetrics(table->horizontalHeader()->font()).horizontalAdvance(caption), width)
          << name << ": caption " << caption.toStdString();
      for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        const QFont font = item->data(Qt::FontRole).isNull() ? table->font() : item->font();
        int needed = QFontMetrics(font).horizontalAdvance(item->text());
        if ((item->flags() & Qt::ItemIsUserCheckable) != 0) needed += table->iconSize().width();
        EXPECT_LE(needed, width) << name << ": " << item->text().toStdString();
      }
    }
  }
  // The days fit their window; a memo longer than its column may scroll.
  EXPECT_LE(window.days->horizontalHeader()->length(), window.days->viewport()->width()) << name;
  QTableWidget& days = *window.days;
  EXPECT_LE(days.verticalHeader()->length(), days.viewport()->height()) << name;
  EXPECT_EQ(days.verticalScrollBar()->maximum(), 0) << name;
  EXPECT_GE(days.verticalHeader()->defaultSectionSize(), QFontMetrics(days.font()).height())
      << name;
  for (QPushButton* button :
       {window.button_add, window.button_change, window.button_remove, window.button_close}) {
    EXPECT_GE(button->width(), button->sizeHint().width()) << name;
  }
}

// The English texts are mostly longer than the Japanese: the columns and
// buttons grow to them at each zoom, and Japanese comes back as it was.
TEST_F(PlannerWindowTest, SpeaksEnglishWithNothingClippedAtEachZoom) {
  ShowWithRows();
  const QSize japanese = window_->size();
  const Catalog& english = *CatalogFor("en");
  window_->SetLanguage(english);
  window_->SetDays(EnglishDays());
  window_->SetCountdown(QStringLiteral("in 12 min"));
  window_->SetAlarms(EnglishAlarms());
  QApplication::processEvents();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Planner"));
  EXPECT_EQ(window_->group_alarms->title(), QStringLiteral("Alarm"));
  EXPECT_EQ(window_->days->horizontalHeaderItem(0)->text(), QStringLiteral("Element"));
  EXPECT_EQ(window_->alarms->horizontalHeaderItem(3)->text(), QStringLiteral("Note"));
  EXPECT_EQ(window_->button_add->text(), QStringLiteral("&Add..."));
  EXPECT_EQ(window_->button_close->text(), QStringLiteral("Close"));
  for (const int32_t scale : {100, 200, 100}) {
    window_->SetScale(scale);
    QApplication::processEvents();
    ExpectNothingClipped(*window_, scale == 100 ? "English, 100 %" : "English, 200 %");
  }

  window_->SetLanguage(JapaneseCatalog());
  window_->SetDays(SixteenDays());
  window_->SetCountdown(QStringLiteral("あと 12分"));
  window_->SetAlarms(ThreeAlarms());
  QApplication::processEvents();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("予定表"));
  EXPECT_EQ(window_->days->horizontalHeaderItem(0)->text(), QStringLiteral("属性"));
  EXPECT_EQ(window_->button_add->text(), QStringLiteral("追加(&A)..."));
  ExpectNothingClipped(*window_, "Japanese again");
  EXPECT_NEAR(window_->width(), japanese.width(), 2);
}

TEST_F(PlannerWindowTest, FollowsTheZoomWithNothingClipped) {
  // The offscreen screen draws one of Qt's units as one pixel: the zoom alone
  // scales the window.
  ShowWithRows();
  ExpectNothingClipped(*window_, "100 %");
  const QSize at_100 = window_->size();
  EXPECT_EQ(window_->font().pixelSize(), 12);

  window_->SetScale(200);
  QApplication::processEvents();
  EXPECT_EQ(window_->font().pixelSize(), 24);
  EXPECT_EQ(window_->days->font().pixelSize(), 24);
  EXPECT_EQ(window_->alarms->font().pixelSize(), 24);
  EXPECT_EQ(window_->button_add->font().pixelSize(), 24);
  EXPECT_EQ(window_->days->item(2, 1)->font().pixelSize(), 24);  // the bold row too
  EXPECT_TRUE(window_->days->item(2, 1)->font().bold());
  ExpectNothingClipped(*window_, "200 %");
  const QSize at_200 = window_->size();
  // Twice the texts, twice the window, but for the style's own few pixels
  // (scroll bars, frames).
  EXPECT_NEAR(at_200.width(), 2 * at_100.width(), at_100.width() / 8);
  EXPECT_NEAR(at_200.height(), 2 * at_100.height(), at_100.height() / 8);

  window_->SetScale(100);
  QApplication::processEvents();
  EXPECT_NEAR(window_->width(), at_100.width(), 2);
  EXPECT_NEAR(window_->height(), at_100.height(), 2);
}

// A screen of 200 %: Qt draws each of its units as two pixels.
class PlannerOn200Screen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static TempDir dir;
    config_ = dir.File("screens.json");
    std::ofstream(config_) << R"({"screens": [{"name": "hidpi", "x": 0, "y": 0, "width": 2560,
                               "height": 1600, "logicalDpi": 96, "dpr": 2}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config_.c_str());
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }

  static QApplication* app_;
  static std::string config_;
};

QApplication* PlannerOn200Screen::app_ = nullptr;
std::string PlannerOn200Screen::config_;

TEST_F(PlannerOn200Screen, TheClocksZoomIsNeitherDoubledNorLeftSmall) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
  QWidget owner;
  PlannerWindow window(&owner,
                       {[] {}, [](int32_t) {}, [](int32_t) {}, [](int32_t, bool) {}, [] {}});
  window.SetDays(SixteenDays());
  window.SetAlarms(ThreeAlarms());
  const struct {
    int32_t scale;    // the clock's zoom: 200 is the screen's own, automatic
    int font_pixels;  // in Qt's units
  } cases[] = {{200, 12}, {100, 6}, {300, 18}};
  for (const auto& c : cases) {
    window.SetScale(c.scale);
    window.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(window.Factor(), c.scale / 200.0) << c.scale;
    EXPECT_EQ(window.font().pixelSize(), c.font_pixels) << c.scale;
    EXPECT_EQ(window.alarms->font().pixelSize(), c.font_pixels) << c.scale;
    ExpectNothingClipped(window, "on a 200 % screen");
  }
}

// The editor, run as the planner runs it, closed by fill once it shows:
// what it returned.
std::optional<AlarmSetting> RunEditor(const AlarmSetting& initial,
                                      const std::function<void(AlarmEditor&)>& fill,
                                      const Catalog& texts = JapaneseCatalog(),
                                      double factor = 1.0) {
  QWidget owner;
  AlarmEditor editor(&owner, initial, true, factor, texts);
  QTimer::singleShot(0, &editor, [&] { fill(editor); });
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.Setting();
}

TEST_F(PlannerWindowTest, TheEditorStartsFromTheAlarmAndReturnsItsFields) {
  const AlarmSetting initial{7, 5, 3, 15, false, "風の日"};
  // Unchanged, OK gives the alarm back; its fields showed it.
  std::optional<AlarmSetting> same = RunEditor(initial, [](AlarmEditor& e) {
    EXPECT_EQ(e.edit_hour->value(), 7);
    EXPECT_EQ(e.edit_minute->text(), QStringLiteral("05"));
    EXPECT_EQ(e.combo_day->currentText(), QStringLiteral("風"));
    EXPECT_EQ(e.edit_lead->value(), 15);
    EXPECT_EQ(e.edit_text->text(), QStringLiteral("風の日"));
    EXPECT_FALSE(e.check_on->isChecked());
    e.buttons->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(same, initial);

  // Typed by keys: every day, the fields' ends.
  std::optional<AlarmSetting> typed = RunEditor(initial, [](AlarmEditor& e) {
    QTest::keyClicks(e.edit_hour, QStringLiteral("\b\b99"));  // beyond 23: the spin box refuses
    e.edit_hour->setValue(23);
    e.edit_minute->setValue(59);
    e.combo_day->setCurrentIndex(0);
    e.edit_lead->setValue(1000);  // kept at 60
    e.edit_text->setText(QStringLiteral("閉店"));
    e.check_on->setChecked(true);
    QTest::keyClick(e.edit_text, Qt::Key_Return);
  });
  EXPECT_EQ(typed, (AlarmSetting{23, 59, kAlarmEveryDay, kMaxAlarmLead, true, "閉店"}));

  // The day list: every day, then the elements in their order.
  std::optional<AlarmSetting> dark = RunEditor({}, [](AlarmEditor& e) {
    ASSERT_EQ(e.combo_day->count(), 9);
    EXPECT_EQ(e.combo_day->itemText(0), QStringLiteral("毎日"));
    EXPECT_EQ(e.combo_day->itemText(1), QStringLiteral("火"));
    e.combo_day->setCurrentIndex(8);
    e.buttons->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->weekday, 7);

  // Cancel and Esc give nothing.
  EXPECT_EQ(RunEditor(initial,
                      [](AlarmEditor& e) {
                        e.edit_hour->setValue(1);
                        e.buttons->button(QDialogButtonBox::Cancel)->click();
                      }),
            std::nullopt);
  EXPECT_EQ(RunEditor(initial, [](AlarmEditor& e) { QTest::keyClick(&e, Qt::Key_Escape); }),
            std::nullopt);
}

// Every text of the editor that a label or a button shows, with its widget.
std::vector<std::pair<QString, QWidget*>> EditorTexts(AlarmEditor& editor) {
  std::vector<std::pair<QString, QWidget*>> texts;
  for (QLabel* label : editor.findChildren<QLabel*>()) texts.emplace_back(label->text(), label);
  for (QAbstractButton* button : editor.findChildren<QAbstractButton*>()) {
    texts.emplace_back(button->text(), button);
  }
  return texts;
}

TEST_F(PlannerWindowTest, TheEditorSpeaksEnglishWithNothingClipped) {
  const Catalog& english = *CatalogFor("en");
  for (const double factor : {1.0, 2.0}) {
    std::optional<AlarmSetting> chosen = RunEditor(
        {},
        [factor](AlarmEditor& e) {
          EXPECT_EQ(e.windowTitle(), QStringLiteral("Add Alarm"));
          ASSERT_EQ(e.combo_day->count(), 9);
          EXPECT_EQ(e.combo_day->itemText(0), QStringLiteral("Every day"));
          EXPECT_EQ(e.combo_day->itemText(1), QStringLiteral("Fire"));
          EXPECT_EQ(e.combo_day->itemText(6), QStringLiteral("Lightning"));
          EXPECT_EQ(e.buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
          QStringList shown;
          for (const auto& [text, widget] : EditorTexts(e)) {
            shown << text;
            EXPECT_GE(widget->width(), widget->sizeHint().width())
                << factor << ": " << text.toStdString();
          }
          for (const char* expected :
               {"&Time:", "&Day:", "&Lead:", "min before", "&Note:", "&Enabled"}) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(expected)))
                << expected << " in " << shown.join(QStringLiteral("|")).toStdString();
          }
          // The longest element's name fits the day list.
          EXPECT_GE(e.combo_day->width(), e.combo_day->sizeHint().width()) << factor;
          e.combo_day->setCurrentIndex(6);
          e.buttons->button(QDialogButtonBox::Ok)->click();
        },
        english, factor);
    ASSERT_TRUE(chosen) << factor;
    EXPECT_EQ(chosen->weekday, 5) << factor;
  }
}

}  // namespace
}  // namespace horolune::testing
