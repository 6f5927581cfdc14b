/*
 * An in-memory window system: calls from the form change plain fields and append log lines, which
 * tests read back. Minimizing and restoring also call into the attached form before they return,
 * so whatever the form asks for in response is logged after the line that caused it. SetClientSize
 * sizes the screen bitmap that PutFrame then copies into. Some calls check their arguments with
 * EXPECT macros, which fail the test but let the call carry on.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "ui/main_form.h"

namespace horolune::testing {

std::string ToText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string ToText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Gives the screen bitmap the initial client size, so a PutFrame that comes before any
// SetClientSize has pixels to land on.
FakePlatform::FakePlatform() { screen_.Reset(client_size_.width, client_size_.height); }

std::vector<std::string> FakePlatform::TakeLog() {
  std::vector<std::string> out;
  // The swap leaves log_ empty, so the next call returns only lines recorded after this one.
  out.swap(log_);
  return out;
}

std::vector<std::string> FakePlatform::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& line : log_) {
    // rfind from position 0 can match only at the start of the line. The prefix "SetWindowShape"
    // also finds "SetWindowShape none" and "SetWindowShape refused", and an empty prefix finds
    // every line.
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

void FakePlatform::Restore() {
  if (!minimized_) return;
  // Cleared before the form is called, so a restore requested from inside the form's handler stops
  // at the check above instead of recursing.
  minimized_ = false;
  Record("event Restore");
  if (form_ != nullptr) form_->AppEventsRestore();
}

void FakePlatform::MoveWindow(Point top_left) {
  window_position_ = top_left;
  Record("MoveWindow " + ToText(top_left));
}

void FakePlatform::SetClientSize(Size size) {
  // The window's own limits, which hold every skin size at every zoom.
  EXPECT_GE(size.width, kMinWindowClientSize.width);
  EXPECT_LE(size.width, kMaxWindowClientSize.width);
  EXPECT_GE(size.height, kMinWindowClientSize.height);
  EXPECT_LE(size.height, kMaxWindowClientSize.height);
  client_size_ = size;
  // A resized window shows white until something is drawn on it.
  screen_.Reset(size.width, size.height);
  Record("SetClientSize " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

bool FakePlatform::SetWindowShape(std::span<const Rect> rects) {
  // A refusal keeps the earlier shape_, so shape() still reports the last one accepted.
  if (refuse_shapes_) {
    Record("SetWindowShape refused");
    return false;
  }
  shape_.assign(rects.begin(), rects.end());
  Record(rects.empty() ? std::string("SetWindowShape none")
                       : "SetWindowShape " + std::to_string(rects.size()) + " rects");
  return true;
}

void FakePlatform::SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) {
  if (alpha) {
    Record("SetFrameAlpha " + std::to_string(fallback_shape.size()) + " rects");
  } else if (frame_alpha_) {
    Record("SetFrameAlpha off");
  }
  frame_alpha_ = alpha;
  fallback_shape_.assign(fallback_shape.begin(), fallback_shape.end());
}

void FakePlatform::PutFrame(const Bitmap& frame, const Rect& rect) {
  EXPECT_FALSE(rect.IsEmpty()) << ToText(rect);
  EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= frame.Width() &&
              rect.bottom <= frame.Height())
      << "frame rectangle " << ToText(rect) << " outside the frame";
  // The checks above do not stop the copy, so the loops clip to the screen and the inner test
  // clips to the frame. With a frame 100 wide, a rectangle reaching to 120 fails the test but
  // reads no column past 99. Pixels keep their frame coordinates on the screen.
  for (int32_t y = std::max(rect.top, 0); y < rect.bottom && y < screen_.Height(); ++y) {
    for (int32_t x = std::max(rect.left, 0); x < rect.right && x < screen_.Width(); ++x) {
      if (x < frame.Width() && y < frame.Height()) screen_.Set(x, y, frame.At(x, y));
    }
  }
  Record("PutFrame " + ToText(rect));
}

void FakePlatform::StartTimer(int32_t interval_ms, TickAccuracy accuracy) {
  timer_running_ = true;
  timer_interval_ = interval_ms;
  // Counts a start even when the timer is already running; StopTimer leaves the count and the
  // interval as they were.
  ++timer_generation_;
  Record("StartTimer " + std::to_string(interval_ms) +
         (accuracy == TickAccuracy::kExact ? " exact" : ""));
}

void FakePlatform::StopTimer() {
  timer_running_ = false;
  Record("StopTimer");
}

void FakePlatform::SetApplicationTitle(const std::string& title) {
  title_ = title;
  Record("SetApplicationTitle " + title);
}

void FakePlatform::MinimizeApplication() {
  Record("MinimizeApplication");
  // The request is logged even when the window is already minimized, but the form hears only of a
  // real change.
  if (minimized_) return;
  minimized_ = true;
  if (form_ != nullptr) form_->AppEventsMinimize();
}

void FakePlatform::RestoreApplication() {
  Record("RestoreApplication");
  // When minimized, the log gets "RestoreApplication" and then "event Restore"; otherwise only the
  // first line.
  Restore();
}

void FakePlatform::BringToFront() { Record("BringToFront"); }

void FakePlatform::QuitApplication() {
  quit_ = true;
  Record("QuitApplication");
}

void FakePlatform::ShowMessageBox(const std::string& text, const std::string& caption,
                                  BoxIcon icon) {
  Record("ShowMessageBox " + text + " | " + caption + (icon == BoxIcon::kStop ? " | stop" : ""));
  // The exchange empties box_action_ before the action runs, so a second message box opened by the
  // action does not run it again, and the action may set a new one for the next box.
  if (box_action_) std::exchange(box_action_, nullptr)();
}

bool FakePlatform::RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) {
  // One flag serves all ids, so unregistering any id clears it.
  hot_key_registered_ = true;
  Record("RegisterHotKey " + std::to_string(id) + " " + std::to_string(modifiers) + " " +
         std::to_string(key));
  return true;
}

void FakePlatform::UnregisterHotKey(int32_t id) {
  hot_key_registered_ = false;
  Record("UnregisterHotKey " + std::to_string(id));
}

void FakePlatform::Beep() {
  ++beeps_;
  Record("Beep");
}

void FakePlatform::SetHintText(const std::string& text) {
  hint_text_ = text;
  Record("SetHintText " + text);
}

void FakePlatform::MoveHint(Point top_left) {
  hint_position_ = top_left;
  Record("MoveHint " + ToText(top_left));
}

void FakePlatform::ShowHint() {
  hint_visible_ = true;
  Record("ShowHint");
}

void FakePlatform::HideHint() {
  hint_visible_ = false;
  Record("HideHint");
}

void FakePlatform::AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) {
  skin_menu_.push_back({index, caption, separator, false});
  Record("AddSkinMenuItem " + std::to_string(index) + " " + caption +
         (separator ? " (separator)" : ""));
}

void FakePlatform::SetSkinMenuChecked(int32_t index, bool checked) {
  bool found = false;
  // Goes through the whole list, so items sharing an index are all marked. An index that no item
  // has fails the test below.
  for (auto& item : skin_menu_) {
    if (item.index == index) {
      item.checked = checked;
      found = true;
    }
  }
  EXPECT_TRUE(found) << "no skin menu item " << index;
  Record("SetSkinMenuChecked " + std::to_string(index) + (checked ? " on" : " off"));
}

void FakePlatform::SetAlwaysOnTop(bool on) {
  always_on_top_ = on;
  Record(std::string("SetAlwaysOnTop ") + (on ? "on" : "off"));
}

void FakePlatform::SetWindowOpacity(int32_t percent) {
  window_opacity_ = percent;
  Record("SetWindowOpacity " + std::to_string(percent));
}

bool FakePlatform::language_checked(int32_t value) const {
  return std::find(language_checked_.begin(), language_checked_.end(), value) !=
         language_checked_.end();
}

void FakePlatform::SetLanguage(const Catalog& texts) {
  language_ = texts.code;
  // The form has to add the skin items and set the marks again after this; SetSkinMenuChecked
  // fails the test until then. Only menu state is dropped: the window's opacity and always_on_top_
  // stay.
  skin_menu_.clear();
  zoom_checked_.clear();
  opacity_checked_.clear();
  language_checked_.clear();
  on_top_checked_ = false;
  login_checked_ = false;
  Record("SetLanguage " + language_);
}

bool FakePlatform::opacity_checked(int32_t opacity) const {
  return std::find(opacity_checked_.begin(), opacity_checked_.end(), opacity) !=
         opacity_checked_.end();
}

bool FakePlatform::zoom_checked(int32_t zoom) const {
  return std::find(zoom_checked_.begin(), zoom_checked_.end(), zoom) != zoom_checked_.end();
}

// Changes only the mark shown in the menu. The window's own state moves through SetAlwaysOnTop and
// SetWindowOpacity, so a test can catch the two disagreeing.
void FakePlatform::SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) {
  if (command == ClockMenuCommand::kAlwaysOnTop) {
    on_top_checked_ = checked;
    Record(std::string("SetMenuItemChecked on-top") + (checked ? " on" : " off"));
    return;
  }
  if (command == ClockMenuCommand::kStartAtLogin) {
    login_checked_ = checked;
    Record(std::string("SetMenuItemChecked login") + (checked ? " on" : " off"));
    return;
  }
  if (command == ClockMenuCommand::kOpacityItem) {
    // Erasing first keeps each value in the list at most once: marking 80 twice leaves a single
    // 80, and unmarking a value that was not marked does nothing.
    std::erase(opacity_checked_, value);
    if (checked) opacity_checked_.push_back(value);
    Record("SetMenuItemChecked opacity " + std::to_string(value) + (checked ? " on" : " off"));
    return;
  }
  if (command == ClockMenuCommand::kLanguageItem) {
    std::erase(language_checked_, value);
    if (checked) language_checked_.push_back(value);
    Record("SetMenuItemChecked language " + std::to_string(value) + (checked ? " on" : " off"));
    return;
  }
  // A command not handled above fails the test here, then is still treated as a zoom mark.
  EXPECT_EQ(command, ClockMenuCommand::kZoomItem);
  std::erase(zoom_checked_, value);
  if (checked) zoom_checked_.push_back(value);
  Record("SetMenuItemChecked zoom " + std::to_string(value) + (checked ? " on" : " off"));
}

void FakePlatform::RemoveSkinMenuItems() {
  skin_menu_.clear();
  Record("RemoveSkinMenuItems");
}

void FakePlatform::SetAboutVersionText(const std::string& text) {
  about_version_ = text;
  Record("SetAboutVersionText " + text);
}

void FakePlatform::ShowAboutModal(std::optional<Point> top_left) {
  ++about_showings_;
  // Without a position the last one stays, including one set through MoveAboutWindow. The call
  // returns at once instead of waiting for the window to close.
  if (top_left) about_position_ = *top_left;
  Record("ShowAboutModal " + (top_left ? ToText(*top_left) : std::string("where it was")));
}

}  // namespace horolune::testing
