// ClockWindowPlatform on Qt 6 Widgets: the clock window, the hint, the menu,
// the About window, message boxes, the tick. What differs between X11 and
// Qt's other platforms is its window back-end's (window_backend.h).
#pragma once

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lang/catalog.h"
#include "platform/qt/about_window.h"
#include "platform/qt/clock_widget.h"
#include "platform/qt/hint_window.h"
#include "platform/qt/native_geometry.h"
#include "platform/qt/window_backend.h"
#include "ui/clock_window_platform.h"
#include "ui/window_texts.h"

namespace horolune {
class TMainForm;
}

namespace horolune::qt {

class QtClockPlatform final : public ClockWindowPlatform, private WindowBackend::Events {
 public:
  // Needs the QApplication to exist.
  QtClockPlatform();
  ~QtClockPlatform() override;
  QtClockPlatform(const QtClockPlatform&) = delete;
  QtClockPlatform& operator=(const QtClockPlatform&) = delete;

  void Attach(TMainForm* form);
  // FormShow, then the clock window appears.
  void ShowClock();

  // Runs action, a call into the attached form (nothing without one); whatever
  // it throws goes to the form's HandlerFailed and the program goes on.
  void Guard(const std::function<void()>& action);
  // Runs paint (TMainForm::FormPaint) with PutFrame drawing through a
  // painter on widget, as a paint event must.
  void PaintThrough(QWidget& widget, const std::function<void()>& paint);
  // The menu at a screen point (physical pixels), or at the window's top-left.
  void PopupMenuAt(Point screen);
  void PopupMenuAtWindowCorner();
  // A screen point of Qt's units in physical pixels, by the clock window's screen.
  Point ToPhysical(QPointF screen) const;
  // The screen position of one of the clock window's pointer events, in
  // physical pixels.
  Point EventPoint(const QSinglePointEvent& event) const;
  // Tells the form when the clock window's screen scale differs from the last
  // one it was told of.
  void CheckScreenScale();
  // The menu's actions, for the tests: the zoom items by their zoom, the
  // opacity items by their opacity, the always-on-top and start-at-login items.
  QAction* ZoomAction(int32_t zoom) const;
  QAction* OpacityAction(int32_t opacity) const;
  // The language items by their value (LanguageMenu()).
  QAction* LanguageAction(int32_t value) const;
  QAction* AlwaysOnTopAction() const { return on_top_action_; }
  // The right-click menu itself, for the tests.
  QMenu& Menu() { return menu_; }
  QAction* StartAtLoginAction() const { return login_action_; }
  // The clock window, which owns the program's other windows.
  QWidget& ClockWindow() { return clock_; }
  // True once the program is ending: no more boxes, no main loop to start.
  bool QuitRequested() const { return quit_requested_; }

  // --- ClockWindowPlatform ---
  Point WindowPosition() const override;
  void MoveWindow(Point top_left) override;
  void SetClientSize(Size size) override;
  bool SetWindowShape(std::span<const Rect> rects) override;
  void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) override;
  void PutFrame(const Bitmap& frame, const Rect& rect) override;
  void StartTimer(int32_t interval_ms, TickAccuracy accuracy) override;
  void StopTimer() override;
  void SetApplicationTitle(const std::string& title) override;
  void MinimizeApplication() override;
  void RestoreApplication() override;
  void BringToFront() override;
  void QuitApplication() override;
  void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) override;
  bool RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) override;
  void UnregisterHotKey(int32_t id) override;
  void Beep() override;
  Point PointerPosition() const override;
  bool PointerOverClockWindow() const override;
  std::vector<Rect> ScreenWorkAreas() const override;
  void SetHintText(const std::string& text) override;
  void MoveHint(Point top_left) override;
  void ShowHint() override;
  void HideHint() override;
  void AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) override;
  void SetSkinMenuChecked(int32_t index, bool checked) override;
  void RemoveSkinMenuItems() override;
  void SetAboutVersionText(const std::string& text) override;
  Size AboutWindowSize() const override;
  void ShowAboutModal(std::optional<Point> top_left) override;
  void SetAlwaysOnTop(bool on) override;
  void SetWindowOpacity(int32_t percent) override;
  int32_t ScreenScale() const override;
  void SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) override;
  void SetLanguage(const Catalog& texts) override;

 private:
  // --- WindowBackend::Events ---
  bool HotKeyPressed(int32_t id) override;
  void AlphaShowingChanged() override;
  void ScreenMayHaveChanged() override { CheckScreenScale(); }

  // The menu in texts' language, its skin submenu empty and no item checked.
  void BuildMenu(const Catalog& texts);
  // Takes the menu down to nothing; what a click is running on still lives
  // until the event loop takes it.
  void ClearMenu();
  void AddZoomMenu(const QString& caption, const Catalog& texts);
  // A submenu of radio items (the opacity and language ones).
  struct RadioItem {
    int32_t value;
    QAction* action;
    bool checked;  // as the form set it
  };
  void AddRadioMenu(const QString& caption, std::span<const ValueMenuEntry> entries,
                    ClockMenuCommand item_command, std::vector<RadioItem>& items);
  // Puts the radio items' marks back to the form's, after a click's own change.
  static void RestoreRadioMarks(const std::vector<RadioItem>& items);
  static QAction* RadioAction(const std::vector<RadioItem>& items, int32_t value);
  static void SetRadioChecked(std::vector<RadioItem>& items, int32_t value, bool checked);
  // A chosen item of the fixed menu or a submenu, for TMainForm::MenuClick.
  void OnMenuCommand(ClockMenuCommand command, int32_t value = 0);
  void Tick();
  Point Pointer() const;
  ScreenMapping Mapping() const;
  // The shape for the current skin and compositing: the mask's, or for a face
  // with alpha that cannot show it, the fallback.
  void ApplyShape();

  TMainForm* form_ = nullptr;

  ClockWidget clock_;
  HintWindow hint_;
  // Made when first needed: its widgets and fonts would otherwise take their
  // memory for the whole run of a clock whose About window is rarely opened.
  AboutWindow& About() const;
  mutable std::unique_ptr<AboutWindow> about_;
  QWidget* about_owner_;  // the clock window
  const Catalog* texts_;  // the language the windows speak
  QMenu menu_;
  QMenu* skin_menu_ = nullptr;
  std::vector<QAction*> skin_actions_;                      // by skin index; null for a separator
  std::vector<std::pair<int32_t, QAction*>> zoom_actions_;  // kZoomMenu's zooms
  std::vector<RadioItem> opacity_items_;                    // kOpacityMenu's opacities
  std::vector<RadioItem> language_items_;                   // LanguageMenu()'s choices
  QAction* on_top_action_ = nullptr;
  QAction* login_action_ = nullptr;
  QTimer timer_;

  // The pointer read once per tick: the hover step asks for it twice.
  mutable std::optional<Point> tick_pointer_;
  bool in_tick_ = false;
  mutable std::optional<FrameMargins> about_frame_;  // the window manager's, once asked
  bool about_shown_ = false;
  bool quit_requested_ = false;

  // The skin's shapes (window pixels), kept to switch between them when a
  // compositing manager starts or stops.
  std::vector<Rect> mask_shape_;
  std::vector<Rect> fallback_shape_;
  bool frame_alpha_ = false;  // the skin's face has alpha
  Point hint_position_;       // physical

  // X11's or Qt's alone, chosen as the platform starts; after the windows it
  // works on, which it needs from its start.
  const std::unique_ptr<WindowBackend> backend_;
  int32_t told_scale_;  // the screen scale the form last heard of
};

}  // namespace horolune::qt
