// The Linux clock window on Qt's offscreen platform: whatever a handler run
// from Qt's event loop throws is shown in the standard error box, and the loop
// goes on ticking; the window's own pointer grab ends a drag whose release was
// lost.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lang/catalog.h"
#include "offscreen_application.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "platform/posix/xdg_autostart.h"
#include "platform/qt/about_window.h"
#include "platform/qt/clock_widget.h"
#include "platform/qt/qt_platform.h"
#include "support/temp_dir.h"
#include "ui/language_menu.h"
#include "ui/main_form.h"
#include "ui/window_texts.h"

// Qt's font and bus libraries keep blocks for the life of the process; they
// are not the clock's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace horolune::testing {
namespace {

// A clock that throws, once, what it was told to at its next reading: the
// tick handler's first call, so the failure leaves TimerTimer as any other
// handler's error would.
class ThrowingClock final : public LocalClock {
 public:
  LocalDateTime Now() const override {
    ++reads_;
    if (auto thrower = std::exchange(next_throw_, nullptr)) thrower();
    return WorldEpoch;
  }
  void ThrowOnce(std::function<void()> thrower) { next_throw_ = std::move(thrower); }
  int reads() const { return reads_; }

 private:
  mutable std::function<void()> next_throw_;
  mutable int reads_ = 0;
};

struct SeenBox {
  std::string caption;
  std::string text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Presses OK on every message box as soon as it shows, and keeps what it said.
class BoxCloser {
 public:
  BoxCloser() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { CloseShownBoxes(); });
    timer_.start();
  }
  std::vector<SeenBox> Take() { return std::exchange(seen_, {}); }
  size_t count() const { return seen_.size(); }

 private:
  void CloseShownBoxes() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      seen_.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon()});
      box->done(QMessageBox::Ok);
    }
  }

  QTimer timer_;
  std::vector<SeenBox> seen_;
};

struct NotAStdException {};

class QtShell : public OffscreenApplicationTest {
 protected:
  QtShell() {
    TMainFormServices services;
    services.platform = &platform_;
    services.clock = &clock_;
    services.files = &files_;
    services.codec = &codec_;
    services.program_path = dir_.File("horolune-lite");
    services.login_startup = &login_;
    form_ = std::make_unique<TMainForm>(services);
    platform_.Attach(form_.get());
  }
  ~QtShell() override {
    platform_.Attach(nullptr);
    form_.reset();
  }

  // Runs Qt's event loop until done says so (checked every 5 ms) or 10 s pass;
  // false on the time-out.
  static bool RunLoopUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (done()) loop.exit(0);
    });
    check.start(5);
    QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
  }

  // Creates the form and shows the clock window; the picture errors of a
  // folder without settings or pictures come and are closed.
  void Start() {
    platform_.Guard([this] { form_->FormCreate(); });
    platform_.ShowClock();
    ASSERT_TRUE(form_->Shown());
    boxes_.Take();
  }

  static qt::ClockWidget& Window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* clock = dynamic_cast<qt::ClockWidget*>(widget)) return *clock;
    }
    throw std::logic_error("no clock window");
  }

  TempDir dir_;
  PosixFileStore files_;
  IconvTextCodec codec_;
  ThrowingClock clock_;
  // The autostart entry inside the test's own folder.
  XdgAutostart login_{AutostartEntryPath(dir_.File("config"), ""), dir_.File("horolune-lite")};
  qt::QtClockPlatform platform_;
  std::unique_ptr<TMainForm> form_;
  BoxCloser boxes_;
};

TEST_F(QtShell, AnErrorFromATickIsShownAndTheClockTicksOn) {
  Start();

  const struct {
    const char* name;
    std::function<void()> thrower;
    const char* text;
  } cases[] = {
      {"std::exception", [] { throw std::runtime_error("disk full"); }, "disk full."},
      {"text with its full stop", [] { throw std::runtime_error("disk full."); }, "disk full."},
      {"an exception of another kind", [] { throw NotAStdException{}; }, "unknown error."},
      {"not even a class", [] { throw 42; }, "unknown error."},
  };
  for (const auto& c : cases) {
    clock_.ThrowOnce(c.thrower);
    const int reads = clock_.reads();
    // The failing tick, its box, then a tick after the box: the loop went on.
    const bool went_on =
        RunLoopUntil([&] { return boxes_.count() >= 1 && clock_.reads() >= reads + 2; });
    EXPECT_TRUE(went_on) << c.name;
    const std::vector<SeenBox> seen = boxes_.Take();
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].caption, "Horolune Lite") << c.name;
    EXPECT_EQ(seen[0].text, c.text) << c.name;
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical) << c.name;
  }
}

void SendMouse(QWidget& window, QEvent::Type type, QPoint client, Qt::MouseButton button,
               Qt::MouseButtons held) {
  const QPointF global = window.pos() + client;
  QMouseEvent event(type, QPointF(client), global, button, held, Qt::NoModifier);
  QApplication::sendEvent(&window, &event);
}

TEST_F(QtShell, AMoveWithoutTheLeftButtonEndsADragWhoseReleaseWasLost) {
  Start();
  qt::ClockWidget& window = Window();
  const QPoint start = window.pos();
  SendMouse(window, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton, Qt::LeftButton);
  ASSERT_TRUE(form_->Dragging());
  SendMouse(window, QEvent::MouseMove, {30, 14}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(window.pos(), start + QPoint(10, 4)) << "the held button drags";

  // The window system broke the grab: the next move comes with no button held.
  SendMouse(window, QEvent::MouseMove, {25, 12}, Qt::NoButton, Qt::NoButton);
  EXPECT_FALSE(form_->Dragging());
  EXPECT_EQ(window.pos(), start + QPoint(10, 4)) << "the window stays";

  // Other buttons neither start a drag nor end one.
  SendMouse(window, QEvent::MouseButtonPress, {20, 10}, Qt::MiddleButton, Qt::MiddleButton);
  EXPECT_FALSE(form_->Dragging());
  SendMouse(window, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(window, QEvent::MouseMove, {20, 10}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_TRUE(form_->Dragging());
  SendMouse(window, QEvent::MouseButtonRelease, {20, 10}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(form_->Dragging());
}

TEST_F(QtShell, TheZoomAndOnTopItemsAreCheckedByTheFormOnly) {
  Start();
  for (const ValueMenuEntry& entry : kZoomMenu) {
    QAction* action = platform_.ZoomAction(entry.value);
    ASSERT_NE(action, nullptr) << entry.caption;
    EXPECT_EQ(action->text().toStdString(), entry.caption);
    EXPECT_TRUE(action->isCheckable()) << entry.caption;
  }
  QAction* on_top = platform_.AlwaysOnTopAction();
  ASSERT_NE(on_top, nullptr);
  EXPECT_EQ(on_top->text().toStdString(), "常に手前に表示(&T)");
  EXPECT_TRUE(on_top->isCheckable());

  // The marks the form asks for, and nothing else.
  platform_.SetMenuItemChecked(ClockMenuCommand::kZoomItem, 150, true);
  EXPECT_TRUE(platform_.ZoomAction(150)->isChecked());
  EXPECT_FALSE(platform_.ZoomAction(200)->isChecked());
  platform_.SetMenuItemChecked(ClockMenuCommand::kZoomItem, 150, false);
  EXPECT_FALSE(platform_.ZoomAction(150)->isChecked());
  platform_.SetMenuItemChecked(ClockMenuCommand::kZoomItem, 175, true);  // no such item
  platform_.SetMenuItemChecked(ClockMenuCommand::kAlwaysOnTop, 0, true);
  EXPECT_TRUE(on_top->isChecked());
  platform_.SetMenuItemChecked(ClockMenuCommand::kAlwaysOnTop, 0, false);

  // A choice shows the form's answer, whatever the click toggled.
  for (const ValueMenuEntry& entry : kZoomMenu) {
    platform_.ZoomAction(entry.value)->trigger();
    for (const ValueMenuEntry& other : kZoomMenu) {
      EXPECT_EQ(platform_.ZoomAction(other.value)->isChecked(), form_->ZoomChoice() == other.value)
          << "after " << entry.caption << ": " << other.caption;
    }
  }
  on_top->trigger();
  EXPECT_EQ(on_top->isChecked(), form_->AlwaysOnTop());
  on_top->trigger();
  EXPECT_EQ(on_top->isChecked(), form_->AlwaysOnTop());
}

TEST_F(QtShell, TheOpacityItemsAreRadioItemsMarkedByTheFormAndAChoiceSetsTheWindowsOpacity) {
  // The settings' opacity is the window's before it first shows.
  dir_.Write("config.txt", "[Display]\r\nOpacity=60\r\n");
  qt::ClockWidget& window = Window();
  Start();
  EXPECT_NEAR(window.windowOpacity(), 0.6, 0.005);
  for (const ValueMenuEntry& entry : kOpacityMenu) {
    QAction* action = platform_.OpacityAction(entry.value);
    ASSERT_NE(action, nullptr) << entry.caption;
    EXPECT_EQ(action->text().toStdString(), entry.caption);
    EXPECT_TRUE(action->isCheckable()) << entry.caption;
    // An exclusive group is what makes Qt draw radio items.
    ASSERT_NE(action->actionGroup(), nullptr) << entry.caption;
    EXPECT_TRUE(action->actionGroup()->isExclusive()) << entry.caption;
    EXPECT_EQ(action->isChecked(), entry.value == 60) << entry.caption;
  }

  // Each choice, the checked one again included: the marks are the form's,
  // whatever the click did to them, and the window takes the opacity.
  for (const int32_t opacity : {80, 80, 100, 60, 60, 100}) {
    SCOPED_TRACE(opacity);
    platform_.OpacityAction(opacity)->trigger();
    EXPECT_EQ(form_->Opacity(), opacity);
    EXPECT_NEAR(window.windowOpacity(), opacity / 100.0, 0.005);
    for (const ValueMenuEntry& other : kOpacityMenu) {
      EXPECT_EQ(platform_.OpacityAction(other.value)->isChecked(), other.value == opacity)
          << other.caption;
    }
  }
  EXPECT_TRUE(window.isVisible());
}

TEST_F(QtShell, TheLoginItemShowsTheEntryAsTheMenuOpensAndAChoiceChangesIt) {
  Start();
  QAction* login = platform_.StartAtLoginAction();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->text().toStdString(), "ログイン時に起動(&L)");
  EXPECT_TRUE(login->isCheckable());

  // Written behind the clock's back: the mark follows as the menu opens.
  const std::string entry = AutostartEntryPath(dir_.File("config"), "");
  ASSERT_EQ(XdgAutostart(entry, dir_.File("horolune-lite")).Enable(), std::nullopt);
  EXPECT_FALSE(login->isChecked());
  platform_.PopupMenuAtWindowCorner();
  EXPECT_TRUE(login->isChecked());
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();

  // The choice removes it, and the mark shows the form's answer.
  login->trigger();
  EXPECT_FALSE(login->isChecked());
  EXPECT_EQ(login_.State().entry, LoginEntry::kNone);
  login->trigger();
  EXPECT_TRUE(login->isChecked());
  EXPECT_EQ(login_.State().entry, LoginEntry::kThisProgram);
}

// The menu's captions top to bottom, a submenu's items after its own caption
// ("> " before them), separators as "-".
std::vector<std::string> MenuCaptions(const QMenu& menu, const std::string& indent = "") {
  std::vector<std::string> captions;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      captions.push_back(indent + "-");
      continue;
    }
    captions.push_back(indent + action->text().toStdString());
    if (const QMenu* submenu = action->menu()) {
      for (std::string& caption : MenuCaptions(*submenu, indent + "> ")) {
        captions.push_back(std::move(caption));
      }
    }
  }
  return captions;
}

// What the menu shows in a language, as the core decides it: the fixed menu
// with every caption translated, the submenus' items from their tables.
std::vector<std::string> ExpectedCaptions(const Catalog& texts) {
  std::vector<std::string> captions;
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      captions.emplace_back("-");
      continue;
    }
    captions.emplace_back(Translate(texts, entry.caption));
    std::vector<ValueMenuEntry> items;
    if (entry.command == ClockMenuCommand::kZoomSubmenu)
      items.assign(std::begin(kZoomMenu), std::end(kZoomMenu));
    if (entry.command == ClockMenuCommand::kOpacitySubmenu) {
      items.assign(std::begin(kOpacityMenu), std::end(kOpacityMenu));
    }
    for (const ValueMenuEntry& item : items) {
      captions.push_back(std::string("> ") + Translate(texts, item.caption));
    }
    // Each language under its own name, never translated again: in English
    // "日本語" is the msgid of the name "English".
    if (entry.command == ClockMenuCommand::kLanguageSubmenu) {
      for (const ValueMenuEntry& item : LanguageMenu(texts)) {
        captions.push_back(std::string("> ") + item.caption);
      }
    }
  }
  return captions;
}

// The values of the checked language items.
std::vector<int32_t> CheckedLanguages(const qt::QtClockPlatform& platform) {
  std::vector<int32_t> checked;
  for (const ValueMenuEntry& item : LanguageMenu(JapaneseCatalog())) {
    const QAction* action = platform.LanguageAction(item.value);
    if (action != nullptr && action->isChecked()) checked.push_back(item.value);
  }
  return checked;
}

// The clock window's actions with a shortcut, as "shortcut=caption".
std::vector<std::string> WindowShortcuts(QWidget& window) {
  std::vector<std::string> shortcuts;
  for (const QAction* action : window.actions()) {
    if (action->shortcut().isEmpty()) continue;
    shortcuts.push_back(action->shortcut().toString().toStdString() + "=" +
                        action->text().toStdString());
  }
  return shortcuts;
}

TEST_F(QtShell, TheLanguageItemsRebuildTheMenuInTheirLanguageAndBack) {
  Start();
  const Catalog& english = *CatalogFor("en");
  const int32_t japanese_item = static_cast<int32_t>(CatalogIndex(JapaneseCatalog()));
  const int32_t english_item = static_cast<int32_t>(CatalogIndex(english));
  // The first build, before any language is chosen: Japanese, and the skin
  // submenu's items as the form added them.
  const std::vector<std::string> japanese = MenuCaptions(platform_.Menu());
  EXPECT_EQ(japanese.front(), "スキン(&S)");
  std::vector<std::string> without_skins = japanese;
  const size_t skin_items = platform_.Menu().actions()[0]->menu()->actions().size();
  ASSERT_GT(skin_items, 0u);
  without_skins.erase(without_skins.begin() + 1,
                      without_skins.begin() + 1 + static_cast<long>(skin_items));
  EXPECT_EQ(without_skins, ExpectedCaptions(JapaneseCatalog()));
  EXPECT_EQ(CheckedLanguages(platform_), std::vector<int32_t>{japanese_item});
  EXPECT_EQ(WindowShortcuts(Window()),
            (std::vector<std::string>{"Ctrl+Alt+N=最小化(&N)", "Alt+F4=終了(&C)"}));
  // The About window, made before the change, follows it too.
  platform_.SetAboutVersionText("Version 1.00");

  const struct {
    const char* name;
    int32_t item;
    const Catalog& texts;
    const char* about_caption;
    const char* link_open;
    std::vector<std::string> shortcuts;
  } cases[] = {
      {"English",
       english_item,
       english,
       "About",
       "&Open",
       {"Ctrl+Alt+N=Mi&nimize", "Alt+F4=E&xit"}},
      // The test's desktop locale is none: automatic is English.
      {"automatic",
       kLanguageAutomatic,
       english,
       "About",
       "&Open",
       {"Ctrl+Alt+N=Mi&nimize", "Alt+F4=E&xit"}},
      {"Japanese again",
       japanese_item,
       JapaneseCatalog(),
       "バージョン情報",
       "開く(&O)",
       {"Ctrl+Alt+N=最小化(&N)", "Alt+F4=終了(&C)"}},
  };
  for (const auto& c : cases) {
    QAction* item = platform_.LanguageAction(c.item);
    ASSERT_NE(item, nullptr) << c.name;
    item->trigger();
    QApplication::processEvents();  // the old menu's items go
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> shown = MenuCaptions(platform_.Menu());
    const size_t skins = platform_.Menu().actions()[0]->menu()->actions().size();
    EXPECT_EQ(skins, skin_items) << c.name << ": the skin items added again";
    shown.erase(shown.begin() + 1,
                shown.begin() + 1 + static_cast<long>(std::min(skins, shown.size() - 1)));
    EXPECT_EQ(shown, ExpectedCaptions(c.texts)) << c.name;
    EXPECT_EQ(CheckedLanguages(platform_), std::vector<int32_t>{c.item}) << c.name;
    EXPECT_EQ(WindowShortcuts(Window()), c.shortcuts) << c.name << ": one action per shortcut";
    // The other marks came back with the new items.
    ASSERT_NE(platform_.ZoomAction(kZoomAutomatic), nullptr);
    EXPECT_TRUE(platform_.ZoomAction(kZoomAutomatic)->isChecked()) << c.name;
    EXPECT_TRUE(platform_.OpacityAction(kOpaque)->isChecked()) << c.name;
    EXPECT_EQ(form_->LanguageChoice(), LanguageSettingOf(c.item)) << c.name;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* about = dynamic_cast<qt::AboutWindow*>(widget);
      if (about == nullptr) continue;
      EXPECT_EQ(about->windowTitle().toStdString(), c.about_caption) << c.name;
      EXPECT_EQ(about->LabelLink->Menu().actions()[0]->text().toStdString(), c.link_open) << c.name;
    }
  }
}

TEST_F(QtShell, StaysOnTopOnlyWhenToldAndKeepsItsWindow) {
  qt::ClockWidget& window = Window();
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "off by default";
  platform_.SetAlwaysOnTop(true);  // before the window exists
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  Start();
  const WId shown = window.winId();
  for (const bool on : {false, true, false}) {
    platform_.SetAlwaysOnTop(on);
    EXPECT_EQ(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
    EXPECT_EQ(window.winId(), shown) << "the same window, not a new one";
    EXPECT_TRUE(window.isVisible());
  }
}

TEST_F(QtShell, AtRatioOneTheFormsPixelsAreQtsOwn) {
  Start();
  qt::ClockWidget& window = Window();
  EXPECT_EQ(platform_.ScreenScale(), 100);
  platform_.MoveWindow({37, 21});
  EXPECT_EQ(window.pos(), QPoint(37, 21));
  EXPECT_EQ(platform_.WindowPosition(), (Point{37, 21}));
  platform_.SetClientSize({300, 90});
  EXPECT_EQ(window.size(), QSize(300, 90));
  // The window's limits: the skin's at the largest zoom.
  EXPECT_EQ(window.minimumSize(), QSize(kMinWindowClientSize.width, kMinWindowClientSize.height));
  EXPECT_EQ(window.maximumSize(), QSize(kMaxWindowClientSize.width, kMaxWindowClientSize.height));
}

}  // namespace
}  // namespace horolune::testing
