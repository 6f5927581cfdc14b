#include "platform/qt/qt_platform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>

#include <cmath>
#include <functional>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "platform/qt/qt_only_backend.h"
#include "platform/qt/qt_string.h"
#include "platform/qt/x11_backend.h"
#include "skin/alpha_face.h"
#include "ui/language_menu.h"
#include "ui/main_form.h"
#include "ui/menu_shortcut.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

// A menu shortcut as Qt's key sequence. Letters, digits and F1..F24 occur.
QKeySequence KeySequenceOf(uint16_t shortcut) {
  const MenuShortcut keys = DecodeShortcut(shortcut);
  int key = 0;
  if ((keys.key >= '0' && keys.key <= '9') || (keys.key >= 'A' && keys.key <= 'Z')) {
    key = keys.key;  // Qt::Key_0.., Qt::Key_A.. share the ASCII codes
  } else if (const int f = FunctionKeyNumber(keys.key); f != 0) {
    key = Qt::Key_F1 + (f - 1);
  } else {
    return {};
  }
  int modifiers = 0;
  if (keys.shift) modifiers |= Qt::SHIFT;
  if (keys.ctrl) modifiers |= Qt::CTRL;
  if (keys.alt) modifiers |= Qt::ALT;
  return QKeySequence(modifiers | key);
}

// Fills a value submenu with one checkable item per entry, top to bottom,
// and returns them with their values. A click calls clicked(item, value).
std::vector<std::pair<int32_t, QAction*>> AddValueItems(
    QMenu& submenu, std::span<const ValueMenuEntry> entries,
    const std::function<void(QAction&, int32_t)>& clicked) {
  std::vector<std::pair<int32_t, QAction*>> items;
  for (const ValueMenuEntry& entry : entries) {
    QAction* action = submenu.addAction(QString::fromUtf8(entry.caption));
    action->setCheckable(true);
    const int32_t value = entry.value;
    QObject::connect(action, &QAction::triggered,
                     [clicked, action, value] { clicked(*action, value); });
    items.emplace_back(value, action);
  }
  return items;
}

// The X11 back-end whenever Qt runs on its xcb platform; on any other (the
// tests' offscreen one) Qt's own ways only.
std::unique_ptr<WindowBackend> MakeBackend(ClockWidget& clock, WindowBackend::Events& events) {
  if (auto x11 = X11Services::FromApplication()) {
    return std::make_unique<X11Backend>(std::move(x11), clock, events);
  }
  return std::make_unique<QtOnlyBackend>(clock);
}

}  // namespace

QtClockPlatform::QtClockPlatform()
    : clock_(*this),
      about_owner_(&clock_),
      texts_(&JapaneseCatalog()),
      backend_(MakeBackend(clock_, *this)),
      told_scale_(ScreenScale()) {
  // Qt's geometry of the window until it exists natively; on X11 the native
  // window then takes the physical one.
  const ScreenMapping mapping = Mapping();
  clock_.move(mapping.ToDipRounded(kDesignPosition));
  clock_.resize(
      QSizeF(kDesignClientSize.width / mapping.ratio, kDesignClientSize.height / mapping.ratio)
          .toSize());
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  BuildMenu(*texts_);
  // The marks that follow the world outside the clock are read as the menu
  // opens, from the mouse and the menu key alike.
  QObject::connect(&menu_, &QMenu::aboutToShow,
                   [this] { Guard([this] { form_->PopupMenuOpening(); }); });
  // A screen's scale may change with its settings, or screens come and go.
  const auto watch = [this](QScreen* screen) {
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, &clock_,
                     [this] { CheckScreenScale(); });
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  QObject::connect(qApp, &QGuiApplication::screenAdded, &clock_, [this, watch](QScreen* screen) {
    watch(screen);
    CheckScreenScale();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, &clock_,
                   [this] { QTimer::singleShot(0, &clock_, [this] { CheckScreenScale(); }); });
}

QtClockPlatform::~QtClockPlatform() { about_.reset(); }

void QtClockPlatform::Attach(TMainForm* form) {
  form_ = form;
  clock_.Attach(form);
}

void QtClockPlatform::ShowClock() {
  Guard([this] { form_->FormShow(); });
  if (quit_requested_) return;
  clock_.show();
  backend_->ClockShown();
}

ScreenMapping QtClockPlatform::Mapping() const { return ScreenMapping::Of(clock_.screen()); }

Point QtClockPlatform::ToPhysical(QPointF screen) const { return Mapping().ToPhysical(screen); }

Point QtClockPlatform::EventPoint(const QSinglePointEvent& event) const {
  return backend_->EventPoint(event);
}

void QtClockPlatform::CheckScreenScale() {
  const int32_t scale = ScreenScale();
  if (scale == told_scale_) return;
  told_scale_ = scale;
  Guard([this] { form_->ScreenScaleChanged(); });
}

void QtClockPlatform::Guard(const std::function<void()>& action) {
  // Nothing may leave a handler into Qt's event loop: it would end the program.
  TMainForm::Guard(form_, action);
}

void QtClockPlatform::PaintThrough(QWidget& widget, const std::function<void()>& paint) {
  backend_->Paint(widget, [this, &paint] { Guard(paint); });
}

void QtClockPlatform::BuildMenu(const Catalog& texts) {
  const auto caption_of = [&texts](const char* caption) {
    return QString::fromUtf8(Translate(texts, caption));
  };
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      menu_.addSeparator();
      continue;
    }
    if (entry.command == ClockMenuCommand::kSkinSubmenu) {
      skin_menu_ = menu_.addMenu(caption_of(entry.caption));
      continue;
    }
    if (entry.command == ClockMenuCommand::kZoomSubmenu) {
      AddZoomMenu(caption_of(entry.caption), texts);
      continue;
    }
    if (entry.command == ClockMenuCommand::kOpacitySubmenu) {
      AddRadioMenu(caption_of(entry.caption), kOpacityMenu, ClockMenuCommand::kOpacityItem,
                   opacity_items_);
      continue;
    }
    if (entry.command == ClockMenuCommand::kLanguageSubmenu) {
      // Each language under its own name, already in the right words.
      const std::vector<ValueMenuEntry> languages = LanguageMenu(texts);
      AddRadioMenu(caption_of(entry.caption), languages, ClockMenuCommand::kLanguageItem,
                   language_items_);
      continue;
    }
    QAction* action = menu_.addAction(caption_of(entry.caption));
    if (entry.command == ClockMenuCommand::kAlwaysOnTop) {
      action->setCheckable(true);
      on_top_action_ = action;
    }
    if (entry.command == ClockMenuCommand::kStartAtLogin) {
      action->setCheckable(true);
      login_action_ = action;
    }
    if (entry.shortcut != 0) {
      action->setShortcut(KeySequenceOf(entry.shortcut));
      // Only while the clock window has the focus, as menu shortcuts of a
      // window act; the clock window carries the action for that.
      action->setShortcutContext(Qt::WindowShortcut);
      clock_.addAction(action);
    }
    const ClockMenuCommand command = entry.command;
    QObject::connect(action, &QAction::triggered, [this, command, action] {
      // A check mark follows the form's choice only, never the click itself.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      OnMenuCommand(command);
    });
  }
}

void QtClockPlatform::ClearMenu() {
  // A language item's click rebuilds the menu from inside that item's
  // triggered signal, and QMenu still touches the item after it: everything
  // goes later, from the event loop. The submenus take their items along.
  for (QAction* action : menu_.actions()) {
    menu_.removeAction(action);
    // Off the shortcuts' carrier at once, not when deleted: Qt triggers
    // neither of two actions with the same shortcut.
    clock_.removeAction(action);
    if (QMenu* submenu = action->menu()) {
      submenu->deleteLater();
    } else if (action->parent() == &menu_) {
      action->deleteLater();
    }
  }
  skin_menu_ = nullptr;
  skin_actions_.clear();
  zoom_actions_.clear();
  opacity_items_.clear();
  language_items_.clear();
  on_top_action_ = nullptr;
  login_action_ = nullptr;
}

void QtClockPlatform::SetLanguage(const Catalog& texts) {
  texts_ = &texts;
  if (menu_.isVisible()) menu_.close();
  ClearMenu();
  BuildMenu(texts);
  if (about_) about_->SetLanguage(texts);
}

void QtClockPlatform::AddZoomMenu(const QString& caption, const Catalog& texts) {
  std::vector<ValueMenuEntry> entries(std::begin(kZoomMenu), std::end(kZoomMenu));
  for (ValueMenuEntry& entry : entries) entry.caption = Translate(texts, entry.caption);
  zoom_actions_ =
      AddValueItems(*menu_.addMenu(caption), entries, [this](QAction& action, int32_t zoom) {
        // The form sets the marks: the click's own comes off.
        action.setChecked(!action.isChecked());
        OnMenuCommand(ClockMenuCommand::kZoomItem, zoom);
      });
}

void QtClockPlatform::AddRadioMenu(const QString& caption, std::span<const ValueMenuEntry> entries,
                                   ClockMenuCommand item_command, std::vector<RadioItem>& items) {
  QMenu* submenu = menu_.addMenu(caption);
  // An exclusive group draws its items as radio items; the optional kind also
  // lets RestoreRadioMarks take a click's own mark away again.
  auto* group = new QActionGroup(submenu);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto added =
      AddValueItems(*submenu, entries, [this, item_command, &items](QAction&, int32_t value) {
        RestoreRadioMarks(items);
        OnMenuCommand(item_command, value);
      });
  for (const auto& [value, action] : added) {
    group->addAction(action);
    items.push_back({value, action, false});
  }
}

void QtClockPlatform::RestoreRadioMarks(const std::vector<RadioItem>& items) {
  // Marks off first: checking an item of the group takes the others' away.
  for (const RadioItem& item : items) {
    if (!item.checked) item.action->setChecked(false);
  }
  for (const RadioItem& item : items) {
    if (item.checked) item.action->setChecked(true);
  }
}

QAction* QtClockPlatform::RadioAction(const std::vector<RadioItem>& items, int32_t value) {
  for (const RadioItem& item : items) {
    if (item.value == value) return item.action;
  }
  return nullptr;
}

void QtClockPlatform::SetRadioChecked(std::vector<RadioItem>& items, int32_t value, bool checked) {
  for (RadioItem& item : items) {
    if (item.value == value) item.checked = checked;
  }
  RestoreRadioMarks(items);
}

QAction* QtClockPlatform::OpacityAction(int32_t opacity) const {
  return RadioAction(opacity_items_, opacity);
}

QAction* QtClockPlatform::LanguageAction(int32_t value) const {
  return RadioAction(language_items_, value);
}

void QtClockPlatform::OnMenuCommand(ClockMenuCommand command, int32_t value) {
  Guard([this, command, value] { form_->MenuClick(command, value); });
}

QAction* QtClockPlatform::ZoomAction(int32_t zoom) const {
  for (const auto& [value, action] : zoom_actions_) {
    if (value == zoom) return action;
  }
  return nullptr;
}

void QtClockPlatform::PopupMenuAt(Point screen) {
  if (form_ == nullptr || form_->Closed()) return;
  const QPoint dip = Mapping().ToDipRounded(screen);
  menu_.popup(dip);
  // Qt's units may miss the physical pixel; unless Qt moved the menu to
  // keep it on the screen, it goes exactly there.
  if (menu_.isVisible() && menu_.pos() == dip) backend_->PlaceExactly(menu_, screen);
}

void QtClockPlatform::PopupMenuAtWindowCorner() { PopupMenuAt(WindowPosition()); }

void QtClockPlatform::Tick() {
  if (form_ == nullptr) return;
  in_tick_ = true;
  Guard([this] { form_->TimerTimer(); });
  in_tick_ = false;
  tick_pointer_.reset();
}

Point QtClockPlatform::Pointer() const {
  // Asking the server is a round trip; 20 ticks a second only ask while the
  // pointer is over the clock, where the hover test needs the exact spot.
  if (!clock_.PointerInside() || !clock_.isVisible() || clock_.isMinimized()) {
    return clock_.LastPointer();
  }
  if (!in_tick_) return backend_->PointerPosition();
  if (!tick_pointer_) tick_pointer_ = backend_->PointerPosition();
  return *tick_pointer_;
}

// --- The clock window ---

Point QtClockPlatform::WindowPosition() const { return backend_->WindowPosition(); }

void QtClockPlatform::MoveWindow(Point top_left) { backend_->MoveWindow(top_left); }

void QtClockPlatform::SetClientSize(Size size) { backend_->SetClientSize(size); }

bool QtClockPlatform::SetWindowShape(std::span<const Rect> rects) {
  mask_shape_.assign(rects.begin(), rects.end());
  // A skin load tells of alpha after its shape; until then the face is opaque.
  frame_alpha_ = false;
  fallback_shape_.clear();
  ApplyShape();
  return true;
}

void QtClockPlatform::SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) {
  frame_alpha_ = alpha;
  fallback_shape_.assign(fallback_shape.begin(), fallback_shape.end());
  if (alpha) ApplyShape();
}

void QtClockPlatform::ApplyShape() {
  // Drawn opaque, a face with alpha keeps the pixels its alpha keeps.
  const AlphaShowing showing = ShowingOf(frame_alpha_, backend_->ShowsAlpha());
  const std::span<const Rect> rects = showing.fallback_shape ? fallback_shape_ : mask_shape_;
  // No rectangles (a mask without white): no shape, the whole rectangle
  // shows; an empty shape would hide the window altogether.
  // The input shape is cut from the bounding one: no input shape gives
  // input wherever the window shows.
  backend_->SetShape(rects, showing.fallback_input ? std::span<const Rect>(fallback_shape_)
                                                   : std::span<const Rect>());
}

void QtClockPlatform::AlphaShowingChanged() {
  if (frame_alpha_) ApplyShape();
  // Put here rather than through update(): a window that paints on screen
  // with no paint engine gets a paint event from an expose only.
  if (clock_.isVisible() && !clock_.isMinimized()) {
    PaintThrough(clock_, [this] { form_->FormPaint(); });
  }
}

void QtClockPlatform::PutFrame(const Bitmap& frame, const Rect& rect) {
  backend_->PutFrame(frame, rect);
}

// --- The tick ---

void QtClockPlatform::StartTimer(int32_t interval_ms, TickAccuracy accuracy) {
  // A coarse timer may fire up to 5 % early, which an exact wake must not. A
  // precise one costs the 50 ms shown tick about 3 % more CPU, so that tick
  // stays coarse. The type takes effect at the start.
  timer_.setTimerType(accuracy == TickAccuracy::kExact ? Qt::PreciseTimer : Qt::CoarseTimer);
  timer_.start(interval_ms);
}

void QtClockPlatform::StopTimer() { timer_.stop(); }

// --- The application ---

void QtClockPlatform::SetApplicationTitle(const std::string& title) { backend_->SetTitle(title); }

void QtClockPlatform::MinimizeApplication() {
  clock_.showMinimized();
  backend_->ClockMinimized();
}

void QtClockPlatform::RestoreApplication() {
  if (!clock_.isMinimized()) return;
  // Iconified or withdrawn alike: the state change tells the form, as the
  // taskbar's restore does.
  clock_.showNormal();
}

void QtClockPlatform::BringToFront() {
  if (!clock_.isVisible()) return;
  backend_->BringToFront();
}

void QtClockPlatform::QuitApplication() {
  quit_requested_ = true;
  clock_.AllowClose();
  timer_.stop();
  // exit, not quit: it also ends a box's own loop, and works before the main
  // loop has started.
  QCoreApplication::exit(0);
}

void QtClockPlatform::ShowMessageBox(const std::string& text, const std::string& caption,
                                     BoxIcon icon) {
  if (quit_requested_) return;  // the session is ending; nobody would answer
  QMessageBox box(icon == BoxIcon::kStop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  Utf8(caption), Utf8(text), QMessageBox::Ok, &clock_,
                  Qt::Dialog | Qt::WindowStaysOnTopHint);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool QtClockPlatform::RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) {
  return backend_->RegisterHotKey(id, modifiers, key);
}

void QtClockPlatform::UnregisterHotKey(int32_t id) { backend_->UnregisterHotKey(id); }

bool QtClockPlatform::HotKeyPressed(int32_t id) {
  if (form_ == nullptr) return false;
  bool handled = false;
  const AppMessage hot_key{AppMessage::Kind::kHotKey, id};
  Guard([&] { form_->AppEventsMessage(hot_key, handled); });
  return handled;
}

void QtClockPlatform::Beep() { backend_->Beep(); }

// --- The pointer and the screens ---

Point QtClockPlatform::PointerPosition() const { return Pointer(); }

bool QtClockPlatform::PointerOverClockWindow() const {
  // The window system's crossing events say it: they follow the window's
  // shape and whatever window lies on top of it.
  return clock_.isVisible() && !clock_.isMinimized() && clock_.PointerInside();
}

std::vector<Rect> QtClockPlatform::ScreenWorkAreas() const { return backend_->ScreenWorkAreas(); }

// --- The hint ---

void QtClockPlatform::SetHintText(const std::string& text) { hint_.SetText(Utf8(text)); }

void QtClockPlatform::MoveHint(Point top_left) {
  hint_position_ = top_left;
  hint_.move(Mapping().ToDipRounded(top_left));
  // Qt's units may miss the physical pixel by a fraction; the server gets it
  // exactly once the window is there (override-redirect: it takes it as is).
  if (hint_.isVisible()) backend_->PlaceExactly(hint_, top_left);
}

void QtClockPlatform::ShowHint() {
  hint_.show();
  backend_->PlaceExactly(hint_, hint_position_);
  hint_.raise();
}

void QtClockPlatform::HideHint() { hint_.hide(); }

// --- The skin submenu ---

void QtClockPlatform::AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) {
  if (index < 0) return;
  if (skin_actions_.size() <= static_cast<size_t>(index)) {
    skin_actions_.resize(static_cast<size_t>(index) + 1, nullptr);
  }
  if (separator) {
    skin_menu_->addSeparator();
    return;
  }
  QAction* action = skin_menu_->addAction(Utf8(caption));
  action->setCheckable(true);
  QObject::connect(action, &QAction::triggered, [this, index, action] {
    // A check mark follows the form's choice only, never the click itself.
    action->setChecked(!action->isChecked());
    OnMenuCommand(ClockMenuCommand::kSkinSubmenu, index);
  });
  skin_actions_[static_cast<size_t>(index)] = action;
}

void QtClockPlatform::SetSkinMenuChecked(int32_t index, bool checked) {
  if (index < 0 || static_cast<size_t>(index) >= skin_actions_.size()) return;
  if (QAction* action = skin_actions_[static_cast<size_t>(index)]) action->setChecked(checked);
}

void QtClockPlatform::RemoveSkinMenuItems() {
  skin_menu_->clear();
  skin_actions_.clear();
}

// --- The About window ---

AboutWindow& QtClockPlatform::About() const {
  if (!about_) {
    about_ = std::make_unique<AboutWindow>(about_owner_);
    if (texts_ != &JapaneseCatalog()) about_->SetLanguage(*texts_);
  }
  return *about_;
}

void QtClockPlatform::SetAboutVersionText(const std::string& text) {
  About().SetVersionText(Utf8(text));
}

Size QtClockPlatform::AboutWindowSize() const {
  // The window is laid out in Qt's units, its text at the screen's scale; the
  // window manager's frame is in physical pixels.
  const ScreenMapping mapping = Mapping();
  if (about_shown_) return mapping.ToPhysical(About().frameGeometry().size());
  const Size client =
      mapping.ToPhysical(QSize(AboutWindow::kClientWidth, AboutWindow::kClientHeight));
  if (!about_frame_) about_frame_ = backend_->FrameExtents(About());
  return {client.width + about_frame_->left + about_frame_->right,
          client.height + about_frame_->top + about_frame_->bottom};
}

void QtClockPlatform::ShowAboutModal(std::optional<Point> top_left) {
  const ScreenMapping mapping = Mapping();
  About().SetPictureScale(mapping.ratio);
  if (top_left) {
    // The window exists natively once its size was asked, so Qt places its
    // client area: the frame's corner goes to top_left.
    const FrameMargins frame = about_frame_.value_or(FrameMargins{});
    const Point client{top_left->x + frame.left, top_left->y + frame.top};
    About().move(mapping.ToDipRounded(client));
    // Qt's units may miss the physical pixel; once the window is mapped
    // the window manager gets it exactly (Qt asks for static gravity: the
    // position is the client area's).
    backend_->PlaceOnceMapped(About(), client);
  }
  About().ButtonOK->setFocus();
  about_shown_ = true;
  About().exec();
}

// --- Scale and stacking ---

void QtClockPlatform::SetAlwaysOnTop(bool on) { backend_->SetAlwaysOnTop(on); }

void QtClockPlatform::SetWindowOpacity(int32_t percent) {
  // The whole window, by the compositing manager (_NET_WM_WINDOW_OPACITY on
  // X11): the frame puts keep writing opaque pixels to the window itself.
  // Without a compositing manager the window stays opaque. Set before the
  // native window exists, Qt applies it as it makes the window.
  clock_.setWindowOpacity(percent / 100.0);
}

int32_t QtClockPlatform::ScreenScale() const {
  const QScreen* screen = backend_->ClockScreen();
  if (screen == nullptr) return 100;
  return static_cast<int32_t>(std::lround(screen->devicePixelRatio() * 100));
}

void QtClockPlatform::SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) {
  QAction* action = nullptr;
  if (command == ClockMenuCommand::kZoomItem) action = ZoomAction(value);
  if (command == ClockMenuCommand::kAlwaysOnTop) action = on_top_action_;
  if (command == ClockMenuCommand::kStartAtLogin) action = login_action_;
  if (command == ClockMenuCommand::kOpacityItem) {
    SetRadioChecked(opacity_items_, value, checked);
    return;
  }
  if (command == ClockMenuCommand::kLanguageItem) {
    SetRadioChecked(language_items_, value, checked);
    return;
  }
  if (action != nullptr) action->setChecked(checked);
}

}  // namespace horolune::qt
