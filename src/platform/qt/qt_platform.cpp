#include "platform/qt/qt_platform.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "ui/main_form.h"
#include "ui/menu_shortcut.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

}  // namespace

QtClockPlatform::QtClockPlatform()
    : x11_(X11Services::FromApplication()), clock_(*this), about_owner_(&clock_) {
  clock_.resize(kDesignClientSize.width, kDesignClientSize.height);
  clock_.move(kDesignPosition.x, kDesignPosition.y);
  timer_.setTimerType(Qt::CoarseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  BuildMenu();
  if (x11_) qApp->installNativeEventFilter(this);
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
  if (!quit_requested_) clock_.show();
}

void QtClockPlatform::Guard(const std::function<void()>& action) {
  if (form_ == nullptr) return;
  // Nothing may leave a handler into Qt's event loop: it would end the program.
  try {
    action();
  } catch (...) {
    form_->HandlerFailed(std::current_exception());
  }
}

void QtClockPlatform::PaintThrough(QWidget& widget, const std::function<void()>& paint) {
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
    QAction* action = menu_.addAction(QString::fromUtf8(entry.caption));
    if (entry.shortcut != 0) {
      action->setShortcut(KeySequenceOf(entry.shortcut));
      // Only while the clock window has the focus, as menu shortcuts of a
      // window act; the clock window carries the action for that.
      action->setShortcutContext(Qt::WindowShortcut);
      clock_.addAction(action);
    }
    const ClockMenuCommand command = entry.command;
    QObject::connect(action, &QAction::triggered, [this, command] {
      if (form_ == nullptr) return;
      Guard([this, command] {
        switch (command) {
          case ClockMenuCommand::kAbout:
            form_->pmAboutClick();
            break;
          case ClockMenuCommand::kMinimize:
            form_->pmMinimizeClick();
            break;
          case ClockMenuCommand::kExit:
            form_->pmExitClick();
            break;
          default:
            break;
        }
      });
    });
  }
}

void QtClockPlatform::PopupMenuAt(const QPoint& screen) {
  if (form_ == nullptr || form_->Closed()) return;
  menu_.popup(screen);
}

void QtClockPlatform::Tick() {
  if (form_ == nullptr) return;
  in_tick_ = true;
  Guard([this] { form_->TimerTimer(); });
  in_tick_ = false;
  tick_pointer_.reset();
}

QPoint QtClockPlatform::Pointer() const {
  // Asking the server is a round trip; 20 ticks a second only ask while the
  // pointer is over the clock, where the hover test needs the exact spot.
  if (!clock_.PointerInside() || !clock_.isVisible() || clock_.isMinimized()) {
    return clock_.LastPointer();
  }
  if (!in_tick_) return QCursor::pos();
  if (!tick_pointer_) tick_pointer_ = QCursor::pos();
  return *tick_pointer_;
}

// --- The clock window ---

Point QtClockPlatform::WindowPosition() const { return {clock_.x(), clock_.y()}; }

void QtClockPlatform::MoveWindow(Point top_left) { clock_.move(top_left.x, top_left.y); }

void QtClockPlatform::SetClientSize(Size size) {
  clock_.resize(size.width, size.height);
  shown_.Forget();
}

bool QtClockPlatform::SetWindowShape(std::span<const Rect> rects) {
  // No rectangles (a mask without white): no shape, the whole rectangle
  // shows; an empty shape would hide the window altogether.
  // On X11 the shape goes straight to the server (x11_services.h says why);
  // Qt then knows of no mask, and never sends one of its own.
  if (x11_ && x11_->SetShape(static_cast<xcb_window_t>(clock_.winId()), rects)) return true;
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
  return true;
}

void QtClockPlatform::PutFrame(const Bitmap& frame, const Rect& rect) {
  const QRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (painter_ != nullptr) {
    const QImage image(reinterpret_cast<const uchar*>(frame.Pixels().data()), frame.Width(),
                       frame.Height(), frame.Width() * 4, QImage::Format_RGB32);
    painter_->drawImage(area, image, area);
    shown_.Painted(frame, rect);
    return;
  }
  if (!clock_.isVisible() || clock_.isMinimized()) return;
  if (x11_) {
    const Rect changed = shown_.Update(frame, rect);
    if (changed.IsEmpty()) return;
    if (x11_->PutImage(static_cast<xcb_window_t>(clock_.winId()), frame, changed)) return;
    shown_.Forget();
  }
  clock_.update(area);
}

// --- The tick ---

void QtClockPlatform::StartTimer(int32_t interval_ms) { timer_.start(interval_ms); }

void QtClockPlatform::StopTimer() { timer_.stop(); }

// --- The application ---

void QtClockPlatform::SetApplicationTitle(const std::string& title) {
  // Qt gives the window its title when it creates it; later titles go
  // straight to X11 (x11_services.h says why).
  if (x11_ && clock_.testAttribute(Qt::WA_WState_Created)) {
    // The minimized clock retitles itself every second; the text changes
    // with the world minute only, every 2.4 s.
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
  if (type != "xcb_generic_event_t" || !hot_key_id_ || form_ == nullptr) return false;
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

Point QtClockPlatform::PointerPosition() const {
  const QPoint p = Pointer();
  return {p.x(), p.y()};
}

bool QtClockPlatform::PointerOverClockWindow() const {
  // The window system's crossing events say it: they follow the window's
  // shape and whatever window lies on top of it.
  return clock_.isVisible() && !clock_.isMinimized() && clock_.PointerInside();
}

std::vector<Rect> QtClockPlatform::ScreenWorkAreas() const {
  std::vector<Rect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    areas.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  }
  return areas;
}

// --- The hint ---

void QtClockPlatform::SetHintText(const std::string& text) { hint_.SetText(Utf8(text)); }

void QtClockPlatform::MoveHint(Point top_left) { hint_.move(top_left.x, top_left.y); }

void QtClockPlatform::ShowHint() {
  hint_.show();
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
    if (form_ != nullptr) Guard([this, index] { form_->SkinMenuClick(index); });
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
  if (about_shown_) {
    const QSize outer = About().frameGeometry().size();
    return {outer.width(), outer.height()};
  }
  if (!about_size_) {
    FrameMargins frame;
    if (x11_) {
      frame = x11_->RequestFrameExtents(static_cast<xcb_window_t>(About().winId()), 500);
    }
    about_frame_ = frame;
    about_size_ = Size{AboutWindow::kClientWidth + frame.left + frame.right,
                       AboutWindow::kClientHeight + frame.top + frame.bottom};
  }
  return *about_size_;
}

void QtClockPlatform::ShowAboutModal(std::optional<Point> top_left) {
  if (top_left) {
    // The window exists natively once its size was asked, so Qt places its
    // client area: the frame's corner goes to top_left.
    const FrameMargins frame = about_frame_.value_or(FrameMargins{});
    About().move(top_left->x + frame.left, top_left->y + frame.top);
  }
  About().ButtonOK->setFocus();
  about_shown_ = true;
  About().exec();
}

// --- Scale and stacking (being built) ---

void QtClockPlatform::SetAlwaysOnTop(bool) {}

int32_t QtClockPlatform::ScreenScale() const { return 100; }

void QtClockPlatform::SetMenuItemChecked(ClockMenuCommand, int32_t, bool) {}

}  // namespace horolune::qt
