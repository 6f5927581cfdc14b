#include "platform/qt/qt_platform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/qt/qt_string.h"
#include "skin/alpha_face.h"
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

}  // namespace

QtClockPlatform::QtClockPlatform()
    : x11_(X11Services::FromApplication()),
      clock_(*this, x11_ != nullptr, x11_ && x11_->HasArgbVisual()),
      about_owner_(&clock_),
      told_scale_(ScreenScale()) {
  // Qt's geometry of the window until it exists natively; on X11 the native
  // window then takes the physical one (ClockXid).
  const ScreenMapping mapping = Mapping();
  clock_.move(mapping.ToDipRounded(kDesignPosition));
  clock_.resize(
      QSizeF(kDesignClientSize.width / mapping.ratio, kDesignClientSize.height / mapping.ratio)
          .toSize());
  if (!x11_) {
    // Qt's limits are its own units; off X11 the ratio is 1.
    clock_.setMinimumSize(kMinWindowClientSize.width, kMinWindowClientSize.height);
    clock_.setMaximumSize(kMaxWindowClientSize.width, kMaxWindowClientSize.height);
  }
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  BuildMenu();
  // The marks that follow the world outside the clock are read as the menu
  // opens, from the mouse and the menu key alike.
  QObject::connect(&menu_, &QMenu::aboutToShow,
                   [this] { Guard([this] { form_->PopupMenuOpening(); }); });
  if (x11_) qApp->installNativeEventFilter(this);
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

QtClockPlatform::~QtClockPlatform() {
  about_.reset();
  if (x11_) qApp->removeNativeEventFilter(this);
}

void QtClockPlatform::Attach(TMainForm* form) {
  form_ = form;
  clock_.Attach(form);
}

void QtClockPlatform::ShowClock() {
  Guard([this] { form_->FormShow(); });
  if (quit_requested_) return;
  clock_.show();
  // Qt wrote its own size hints, from its scaled geometry, as it mapped the
  // window; the window manager must see the physical ones.
  if (x11_) WriteSizeHints();
}

ScreenMapping QtClockPlatform::Mapping() const { return ScreenMapping::Of(clock_.screen()); }

Point QtClockPlatform::ToPhysical(QPointF screen) const { return Mapping().ToPhysical(screen); }

Point QtClockPlatform::EventPoint(const QSinglePointEvent& event) const {
  return pointer_trail_.Find(event.timestamp(), event.globalPosition(), Mapping());
}

void QtClockPlatform::CheckScreenScale() {
  const int32_t scale = ScreenScale();
  if (scale == told_scale_) return;
  told_scale_ = scale;
  Guard([this] { form_->ScreenScaleChanged(); });
}

xcb_window_t QtClockPlatform::ClockXid() {
  const auto xid = static_cast<xcb_window_t>(clock_.winId());
  if (!native_made_) {
    native_made_ = true;
    x11_->ConfigureWindow(xid, position_.Position(), client_size_);
    WriteSizeHints();
    argb_window_ = x11_->Depth(xid) == 32;
    if (argb_window_) {
      if (const auto running = x11_->WatchCompositor(xid)) compositor_ = *running;
    }
    if (QWindow* window = clock_.windowHandle()) {
      QObject::connect(window, &QWindow::screenChanged, &clock_, [this] { CheckScreenScale(); });
    }
  }
  return xid;
}

void QtClockPlatform::WriteSizeHints() {
  const Point at = position_.Position();
  x11_->SetSizeHints(ClockXid(),
                     {at.x, at.y, at.x + client_size_.width, at.y + client_size_.height},
                     kMinWindowClientSize, kMaxWindowClientSize);
}

void QtClockPlatform::Guard(const std::function<void()>& action) {
  // Nothing may leave a handler into Qt's event loop: it would end the program.
  TMainForm::Guard(form_, action);
}

void QtClockPlatform::PaintThrough(QWidget& widget, const std::function<void()>& paint) {
  if (x11_) {
    paint_direct_ = true;
    Guard(paint);
    paint_direct_ = false;
    return;
  }
  QPainter painter(&widget);
  painter_ = &painter;
  Guard(paint);
  painter_ = nullptr;
}

void QtClockPlatform::BuildMenu() {
  for (const ClockMenuEntry& entry : kClockMenu) {
    if (entry.command == ClockMenuCommand::kSeparator) {
      menu_.addSeparator();
      continue;
    }
    if (entry.command == ClockMenuCommand::kSkinSubmenu) {
      skin_menu_ = menu_.addMenu(QString::fromUtf8(entry.caption));
      continue;
    }
    if (entry.command == ClockMenuCommand::kZoomSubmenu) {
      AddZoomMenu(QString::fromUtf8(entry.caption));
      continue;
    }
    if (entry.command == ClockMenuCommand::kOpacitySubmenu) {
      AddOpacityMenu(QString::fromUtf8(entry.caption));
      continue;
    }
    QAction* action = menu_.addAction(QString::fromUtf8(entry.caption));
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

void QtClockPlatform::AddZoomMenu(const QString& caption) {
  zoom_actions_ =
      AddValueItems(*menu_.addMenu(caption), kZoomMenu, [this](QAction& action, int32_t zoom) {
        // The form sets the marks: the click's own comes off.
        action.setChecked(!action.isChecked());
        OnMenuCommand(ClockMenuCommand::kZoomItem, zoom);
      });
}

void QtClockPlatform::AddOpacityMenu(const QString& caption) {
  QMenu* opacity_menu = menu_.addMenu(caption);
  // An exclusive group draws its items as radio items; the optional kind also
  // lets RestoreOpacityMarks take a click's own mark away again.
  auto* group = new QActionGroup(opacity_menu);
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const auto items = AddValueItems(*opacity_menu, kOpacityMenu, [this](QAction&, int32_t opacity) {
    RestoreOpacityMarks();
    OnMenuCommand(ClockMenuCommand::kOpacityItem, opacity);
  });
  for (const auto& [opacity, action] : items) {
    group->addAction(action);
    opacity_items_.push_back({opacity, action, false});
  }
}

void QtClockPlatform::RestoreOpacityMarks() {
  // Marks off first: checking an item of the group takes the others' away.
  for (const OpacityItem& item : opacity_items_) {
    if (!item.checked) item.action->setChecked(false);
  }
  for (const OpacityItem& item : opacity_items_) {
    if (item.checked) item.action->setChecked(true);
  }
}

QAction* QtClockPlatform::OpacityAction(int32_t opacity) const {
  for (const OpacityItem& item : opacity_items_) {
    if (item.opacity == opacity) return item.action;
  }
  return nullptr;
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
  if (x11_ && menu_.isVisible() && menu_.pos() == dip) {
    x11_->ConfigureWindow(static_cast<xcb_window_t>(menu_.winId()), screen, std::nullopt);
  }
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
  const auto ask = [this] {
    // Qt's QCursor::pos() rounds to its own units.
    if (x11_) {
      if (const auto at = x11_->PointerPosition()) return *at;
    }
    return ToPhysical(QCursor::pos());
  };
  if (!in_tick_) return ask();
  if (!tick_pointer_) tick_pointer_ = ask();
  return *tick_pointer_;
}

// --- The clock window ---

Point QtClockPlatform::WindowPosition() const {
  if (x11_) return position_.Position();
  return ToPhysical(clock_.pos());
}

void QtClockPlatform::MoveWindow(Point top_left) {
  if (!x11_) {
    clock_.move(Mapping().ToDipRounded(top_left));
    return;
  }
  position_.Requested(top_left);
  x11_->ConfigureWindow(ClockXid(), top_left, std::nullopt);
}

void QtClockPlatform::SetClientSize(Size size) {
  shown_.Forget();
  if (!x11_) {
    const double ratio = Mapping().ratio;
    clock_.resize(QSizeF(size.width / ratio, size.height / ratio).toSize());
    return;
  }
  client_size_ = size;
  x11_->ConfigureWindow(ClockXid(), std::nullopt, size);
  WriteSizeHints();
}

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
  const AlphaShowing showing = ShowingOf(frame_alpha_, ShowsAlpha());
  const std::span<const Rect> rects = showing.fallback_shape ? fallback_shape_ : mask_shape_;
  // No rectangles (a mask without white): no shape, the whole rectangle
  // shows; an empty shape would hide the window altogether.
  // On X11 the shape goes straight to the server (x11_services.h says why);
  // Qt then knows of no mask, and never sends one of its own.
  if (x11_ && x11_->SetShape(ClockXid(), X11Services::ShapeKind::kBounding, rects)) {
    // The input shape is cut from the bounding one: no input shape gives
    // input wherever the window shows.
    x11_->SetShape(
        ClockXid(), X11Services::ShapeKind::kInput,
        showing.fallback_input ? std::span<const Rect>(fallback_shape_) : std::span<const Rect>());
    return;
  }
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const Rect& r : rects)
    qrects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  QRegion shape;
  shape.setRects(qrects.data(), static_cast<int>(qrects.size()));
  if (shape.isEmpty()) {
    clock_.clearMask();
  } else {
    clock_.setMask(shape);
  }
}

void QtClockPlatform::CompositorChanged() {
  const bool running = x11_->HasCompositor();
  if (running == compositor_) return;
  compositor_ = running;
  if (frame_alpha_) ApplyShape();
  // Every pixel again, in the other way of putting them. Put here rather
  // than through update(): a window that paints on screen with no paint
  // engine gets a paint event from an expose only.
  shown_.Forget();
  if (clock_.isVisible() && !clock_.isMinimized()) {
    PaintThrough(clock_, [this] { form_->FormPaint(); });
  }
}

void QtClockPlatform::PutFrame(const Bitmap& frame, const Rect& rect) {
  const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (paint_direct_) {
    // A paint event of the window that paints on screen: all of it, 1:1.
    if (x11_->PutImage(ClockXid(), frame, rect,
                       ShowingOf(frame.HasAlpha(), ShowsAlpha()).keep_alpha))
      shown_.Painted(frame, rect);
    return;
  }
  if (painter_ != nullptr) {
    const QImage image(
        reinterpret_cast<const uchar*>(frame.Pixels().data()), frame.Width(), frame.Height(),
        frame.Width() * 4,
        frame.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // A frame with alpha over the backdrop the window shows without alpha.
    if (frame.HasAlpha()) painter_->fillRect(area, QColor::fromRgb(kAlphaFallbackBackdrop));
    painter_->drawImage(area, image, area);
    shown_.Painted(frame, rect);
    return;
  }
  if (!clock_.isVisible() || clock_.isMinimized()) return;
  if (x11_) {
    const Rect changed = shown_.Update(frame, rect);
    if (changed.IsEmpty()) return;
    if (x11_->PutImage(ClockXid(), frame, changed,
                       ShowingOf(frame.HasAlpha(), ShowsAlpha()).keep_alpha))
      return;
    shown_.Forget();
  }
  // Off X11 the ratio is 1 and Qt's units are pixels.
  clock_.update(area);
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

void QtClockPlatform::SetApplicationTitle(const std::string& title) {
  // Qt gives the window its title when it creates it; later titles go
  // straight to X11 (x11_services.h says why).
  if (x11_ && clock_.testAttribute(Qt::WA_WState_Created)) {
    // The minimized clock wakes when the world minute changes; a wake that
    // finds the same text (the local clock was set back) writes nothing.
    if (title == x11_title_) return;
    x11_title_ = title;
    x11_->SetTitle(static_cast<xcb_window_t>(clock_.winId()), title);
  } else {
    clock_.setWindowTitle(Utf8(title));
  }
}

void QtClockPlatform::MinimizeApplication() {
  clock_.showMinimized();
  if (!x11_) return;
  // Iconifying is the window manager's: without one nothing would happen, so
  // the clock withdraws its window itself (the state change has already told
  // the form). A window manager that ignores the request is treated alike.
  const auto withdraw_unless_iconified = [this] {
    if (clock_.isMinimized() && clock_.isVisible() &&
        !x11_->IsIconic(static_cast<xcb_window_t>(clock_.winId()))) {
      clock_.hide();
    }
  };
  if (!x11_->HasWindowManager()) {
    withdraw_unless_iconified();
  } else {
    QTimer::singleShot(1000, &clock_, withdraw_unless_iconified);
  }
}

void QtClockPlatform::RestoreApplication() {
  if (!clock_.isMinimized()) return;
  // Iconified or withdrawn alike: the state change tells the form, as the
  // taskbar's restore does.
  clock_.showNormal();
}

void QtClockPlatform::BringToFront() {
  if (!clock_.isVisible()) return;
  if (x11_) {
    // Qt's own activation asks the window manager with the program's last
    // input time, which a window manager that prevents focus stealing may
    // refuse to a program the user has not touched for a while.
    x11_->Activate(ClockXid());
    return;
  }
  clock_.raise();
  clock_.activateWindow();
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
  if (!x11_) return false;  // no global keys here; the clock runs without
  if (!x11_->GrabHotKey(modifiers, key)) return false;
  hot_key_id_ = id;
  return true;
}

void QtClockPlatform::UnregisterHotKey(int32_t id) {
  if (!x11_ || hot_key_id_ != id) return;
  x11_->UngrabHotKey();
  hot_key_id_.reset();
}

bool QtClockPlatform::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  if (const auto pointer = x11_->PointerEventOf(message)) {
    pointer_trail_.Add(pointer->time, pointer->root);
    return false;
  }
  if (native_made_) {
    // Qt goes on to handle it as well, and keeps its own units in step.
    const auto xid = static_cast<xcb_window_t>(clock_.winId());
    if (const auto geometry = X11Services::ConfiguredGeometry(message, xid, parent_is_root_)) {
      position_.Reported({geometry->left, geometry->top});
      return false;
    }
    if (const auto to_root = x11_->ReparentedToRoot(message, xid)) {
      parent_is_root_ = *to_root;
      return false;
    }
    if (x11_->IsCompositorChange(message)) {
      // Qt follows the compositing manager too, from the same events.
      CompositorChanged();
      return false;
    }
  }
  if (!hot_key_id_ || form_ == nullptr) return false;
  if (!x11_->IsHotKeyPress(message)) return false;
  bool handled = false;
  const AppMessage hot_key{AppMessage::Kind::kHotKey, *hot_key_id_};
  Guard([&] { form_->AppEventsMessage(hot_key, handled); });
  return handled;
}

void QtClockPlatform::Beep() {
  if (x11_) {
    x11_->Bell();
  } else {
    QApplication::beep();
  }
}

// --- The pointer and the screens ---

Point QtClockPlatform::PointerPosition() const { return Pointer(); }

bool QtClockPlatform::PointerOverClockWindow() const {
  // The window system's crossing events say it: they follow the window's
  // shape and whatever window lies on top of it.
  return clock_.isVisible() && !clock_.isMinimized() && clock_.PointerInside();
}

std::vector<Rect> QtClockPlatform::ScreenWorkAreas() const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  std::vector<Rect> areas;
  if (x11_ && screens.size() == 1) {
    // Exact from the server: Qt's sizes of a screen at a fractional ratio are
    // rounded in its own units.
    Rect area = x11_->RootRect();
    if (const auto work = x11_->WorkArea()) {
      area = {std::max(area.left, work->left), std::max(area.top, work->top),
              std::min(area.right, work->right), std::min(area.bottom, work->bottom)};
    }
    areas.push_back(area);
    return areas;
  }
  for (const QScreen* screen : screens) {
    areas.push_back(ScreenMapping::Of(screen).ToPhysical(screen->availableGeometry()));
  }
  return areas;
}

// --- The hint ---

void QtClockPlatform::SetHintText(const std::string& text) { hint_.SetText(Utf8(text)); }

void QtClockPlatform::MoveHint(Point top_left) {
  hint_position_ = top_left;
  hint_.move(Mapping().ToDipRounded(top_left));
  // Qt's units may miss the physical pixel by a fraction; the server gets it
  // exactly once the window is there (override-redirect: it takes it as is).
  if (x11_ && hint_.isVisible()) {
    x11_->ConfigureWindow(static_cast<xcb_window_t>(hint_.winId()), top_left, std::nullopt);
  }
}

void QtClockPlatform::ShowHint() {
  hint_.show();
  if (x11_) {
    x11_->ConfigureWindow(static_cast<xcb_window_t>(hint_.winId()), hint_position_, std::nullopt);
  }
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
  if (!about_) about_ = std::make_unique<AboutWindow>(about_owner_);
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
  if (!about_frame_) {
    FrameMargins frame;
    if (x11_) {
      frame = x11_->RequestFrameExtents(static_cast<xcb_window_t>(About().winId()), 500);
    }
    about_frame_ = frame;
  }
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
    if (x11_) {
      // Qt's units may miss the physical pixel; once the window is mapped
      // the window manager gets it exactly (Qt asks for static gravity: the
      // position is the client area's).
      QTimer::singleShot(0, &About(), [this, client] {
        x11_->ConfigureWindow(static_cast<xcb_window_t>(About().winId()), client, std::nullopt);
      });
    }
  }
  About().ButtonOK->setFocus();
  about_shown_ = true;
  About().exec();
}

// --- Scale and stacking ---

void QtClockPlatform::SetAlwaysOnTop(bool on) {
  if (x11_) {
    // The clock's own _NET_WM_STATE_ABOVE, never Qt's WindowStaysOnTopHint:
    // a change of that flag on a window that exists natively makes Qt destroy
    // it and make a new one at its next map (QXcbWindow::show), without the
    // position, size, shape and depth that were set on the first. A start with
    // the choice saved made the clock a blank 256 x 77 window that way.
    // Iconified, the window is still the window manager's: it takes the
    // request. Unmapped, the property waits for the map, and Qt's own map
    // adds to the states it finds there.
    x11_->SetAbove(ClockXid(), on, clock_.isVisible());
    return;
  }
  if (!clock_.testAttribute(Qt::WA_WState_Created)) {
    // Not yet made: Qt sets the state as it maps the window.
    clock_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    return;
  }
  // QWidget::setWindowFlags would make the window anew; the widget's and
  // the native window's flags change in place instead, so that Qt sets the
  // same state when it maps the window again.
  Qt::WindowFlags flags = clock_.windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, on);
  clock_.overrideWindowFlags(flags);
  if (QWindow* window = clock_.windowHandle()) window->setFlags(flags);
}

void QtClockPlatform::SetWindowOpacity(int32_t percent) {
  // The whole window, by the compositing manager (_NET_WM_WINDOW_OPACITY on
  // X11): the frame puts keep writing opaque pixels to the window itself.
  // Without a compositing manager the window stays opaque. Set before the
  // native window exists, Qt applies it as it makes the window.
  clock_.setWindowOpacity(percent / 100.0);
}

int32_t QtClockPlatform::ScreenScale() const {
  // On X11 the screen under the window's centre as the server has it: Qt
  // learns of a move a moment later, and the form asks right after moving.
  const QScreen* screen = clock_.screen();
  if (x11_) {
    const Point at = position_.Position();
    const Point centre{at.x + client_size_.width / 2, at.y + client_size_.height / 2};
    for (const QScreen* candidate : QGuiApplication::screens()) {
      const Rect r = ScreenMapping::Of(candidate).ToPhysical(candidate->geometry());
      if (centre.x >= r.left && centre.x < r.right && centre.y >= r.top && centre.y < r.bottom) {
        screen = candidate;
        break;
      }
    }
  }
  if (screen == nullptr) return 100;
  return static_cast<int32_t>(std::lround(screen->devicePixelRatio() * 100));
}

void QtClockPlatform::SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) {
  QAction* action = nullptr;
  if (command == ClockMenuCommand::kZoomItem) action = ZoomAction(value);
  if (command == ClockMenuCommand::kAlwaysOnTop) action = on_top_action_;
  if (command == ClockMenuCommand::kStartAtLogin) action = login_action_;
  if (command == ClockMenuCommand::kOpacityItem) {
    for (OpacityItem& item : opacity_items_) {
      if (item.opacity == value) item.checked = checked;
    }
    RestoreOpacityMarks();
    return;
  }
  if (action != nullptr) action->setChecked(checked);
}

}  // namespace horolune::qt
