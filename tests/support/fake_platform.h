// A ClockWindowPlatform for tests: records every call as a readable line, in
// order, and keeps the state a real window system would (window position and
// size, what the window shows, timer, title, hint, menu, About window), so
// tests can set the pointer and the screens and look at the result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "images/bitmap.h"
#include "ui/clock_window_platform.h"

namespace horolune {
class TMainForm;
}

namespace horolune::testing {

struct FakeMenuItem {
  int32_t index = 0;
  std::string caption;
  bool separator = false;
  bool checked = false;
};

class FakePlatform final : public ClockWindowPlatform {
 public:
  FakePlatform();

  // Events that the platform fires go to form (minimize, restore).
  void Attach(TMainForm* form) { form_ = form; }

  // --- The call log ---
  const std::vector<std::string>& Log() const { return log_; }
  // The log since the last call, then forgets it.
  std::vector<std::string> TakeLog();
  // Lines of the log that begin with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const;
  void ClearLog() { log_.clear(); }

  // --- What the user or the system does ---
  // The taskbar button's restore: AppEventsRestore when minimized.
  void Restore();
  void SetPointer(Point screen, bool over_window) {
    pointer_ = screen;
    over_window_ = over_window;
  }
  // Questions about the pointer asked so far (its position, whether it is over
  // the clock window): each is a round trip to the window system.
  int pointer_queries() const { return pointer_queries_; }
  void SetScreens(std::vector<Rect> screens) { screens_ = std::move(screens); }
  // The scale of the screen the window is on (percent); the form is not told.
  void SetScreenScale(int32_t percent) { screen_scale_ = percent; }
  // The user moves the About window while it is open.
  void MoveAboutWindow(Point p) { about_position_ = p; }
  // When set, refuses the window shapes offered.
  void RefuseShapes(bool refuse) { refuse_shapes_ = refuse; }
  // Runs action once, inside the next message box: the box's own message loop
  // keeps delivering other messages (a close request, a paint) while it is open.
  void WhileNextMessageBoxIsOpen(std::function<void()> action) { box_action_ = std::move(action); }

  // --- State ---
  Point window_position() const { return window_position_; }
  Size client_size() const { return client_size_; }
  // The rectangles of the shape the window took last; none: no shape.
  const std::vector<Rect>& shape() const { return shape_; }
  bool frame_alpha() const { return frame_alpha_; }
  const std::vector<Rect>& fallback_shape() const { return fallback_shape_; }
  // The window's pixels as the frame copies left them.
  const Bitmap& screen() const { return screen_; }
  bool timer_running() const { return timer_running_; }
  int32_t timer_interval() const { return timer_interval_; }
  // Incremented at every start, so a restarted period can be told apart.
  int64_t timer_generation() const { return timer_generation_; }
  const std::string& title() const { return title_; }
  bool minimized() const { return minimized_; }
  bool quit() const { return quit_; }
  bool hot_key_registered() const { return hot_key_registered_; }
  int beeps() const { return beeps_; }
  bool hint_visible() const { return hint_visible_; }
  const std::string& hint_text() const { return hint_text_; }
  Point hint_position() const { return hint_position_; }
  const std::vector<FakeMenuItem>& skin_menu() const { return skin_menu_; }
  std::optional<Point> about_position() const { return about_position_; }
  const std::string& about_version_text() const { return about_version_; }
  int about_showings() const { return about_showings_; }
  bool always_on_top() const { return always_on_top_; }
  // The zoom items' check marks by zoom value, the on-top and login items'.
  bool zoom_checked(int32_t zoom) const;
  bool on_top_checked() const { return on_top_checked_; }
  // The opacity items' check marks by opacity.
  bool opacity_checked(int32_t opacity) const;
  // The window's opacity as last set; 0 before the first call.
  int32_t window_opacity() const { return window_opacity_; }
  bool login_checked() const { return login_checked_; }
  // The language items' check marks by value (ui/language_menu.h).
  bool language_checked(int32_t value) const;
  // The code of the language the menu was last built in: "ja" until
  // SetLanguage.
  const std::string& language() const { return language_; }

  // --- ClockWindowPlatform ---
  Point WindowPosition() const override { return window_position_; }
  void MoveWindow(Point top_left) override;
  void SetClientSize(Size size) override;
  bool SetWindowShape(std::span<const Rect> rects) override;
  // Recorded when the frames gain alpha or lose it, not for each load
  // without alpha: "SetFrameAlpha N rects", "SetFrameAlpha off".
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
  Point PointerPosition() const override {
    ++pointer_queries_;
    return pointer_;
  }
  bool PointerOverClockWindow() const override {
    ++pointer_queries_;
    return over_window_;
  }
  std::vector<Rect> ScreenWorkAreas() const override { return screens_; }
  void SetHintText(const std::string& text) override;
  void MoveHint(Point top_left) override;
  void ShowHint() override;
  void HideHint() override;
  void AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) override;
  void SetSkinMenuChecked(int32_t index, bool checked) override;
  void RemoveSkinMenuItems() override;
  void SetAboutVersionText(const std::string& text) override;
  Size AboutWindowSize() const override { return about_size; }
  void ShowAboutModal(std::optional<Point> top_left) override;
  void SetAlwaysOnTop(bool on) override;
  void SetWindowOpacity(int32_t percent) override;
  int32_t ScreenScale() const override { return screen_scale_; }
  void SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) override;
  // As a shell's rebuilt menu: no skin items and no check marks left.
  // "SetLanguage en".
  void SetLanguage(const Catalog& texts) override;

  Size about_size{238, 141};

 private:
  void Record(std::string line) { log_.push_back(std::move(line)); }

  TMainForm* form_ = nullptr;
  std::vector<std::string> log_;

  Point window_position_ = kDesignPosition;
  Size client_size_ = kDesignClientSize;
  std::vector<Rect> shape_;
  bool frame_alpha_ = false;
  std::vector<Rect> fallback_shape_;
  bool refuse_shapes_ = false;
  std::function<void()> box_action_;
  Bitmap screen_;
  bool timer_running_ = false;
  int32_t timer_interval_ = 0;
  int64_t timer_generation_ = 0;
  std::string title_;
  bool minimized_ = false;
  bool quit_ = false;
  bool hot_key_registered_ = false;
  int beeps_ = 0;
  Point pointer_{-10000, -10000};
  bool over_window_ = false;
  mutable int pointer_queries_ = 0;
  std::vector<Rect> screens_{Rect{0, 0, 1920, 1080}};
  bool hint_visible_ = false;
  std::string hint_text_;
  Point hint_position_;
  std::vector<FakeMenuItem> skin_menu_;
  std::optional<Point> about_position_;
  std::string about_version_;
  int about_showings_ = 0;
  int32_t screen_scale_ = 100;
  bool always_on_top_ = false;
  std::vector<int32_t> zoom_checked_;
  bool on_top_checked_ = false;
  std::vector<int32_t> opacity_checked_;
  int32_t window_opacity_ = 0;
  bool login_checked_ = false;
  std::vector<int32_t> language_checked_;
  std::string language_ = "ja";
};

// "x,y" and "l,t,r,b", as the log writes them.
std::string ToText(Point p);
std::string ToText(const Rect& r);

}  // namespace horolune::testing
