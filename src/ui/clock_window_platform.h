// What the clock window asks of the platform it runs on. Each shell (Win32,
// Qt) implements this one interface and forwards its events to TMainForm's
// handlers; every decision about order, timing and texts is made in TMainForm.
//
// Strings are UTF-8. Coordinates are the desktop's own pixels, as the
// platform's windows count them: physical screen pixels (Windows: a program
// aware of each monitor's DPI; X11: the root window's pixels), for windows, the
// pointer and the screens alike. Frame rectangles and the window shape are in
// client pixels of the clock window (it has no border, so its client origin is
// its screen position). The form draws at its zoom (skin/zoom.h); a shell never
// scales a coordinate or a picture, it only converts between the form's pixels
// and its toolkit's units where they differ.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/bitmap.h"
#include "images/geometry.h"
#include "lang/catalog.h"
#include "skin/skin_loader.h"
#include "skin/zoom.h"
#include "ui/window_texts.h"

namespace horolune {

// The clock window as the shell creates it, before the settings and the skin
// give it its position and size. The shell also limits the window's client
// size to kMinWindowClientSize .. kMaxWindowClientSize: the skin's limits
// (skin/skin_loader.h) at the largest zoom.
inline constexpr Point kDesignPosition{191, 114};
inline constexpr Size kDesignClientSize{256, 77};
inline constexpr Size kMinWindowClientSize{kMinClientWidth, kMinClientHeight};
inline constexpr Size kMaxWindowClientSize{ZoomedLength(kMaxClientWidth, kMaxZoom),
                                           ZoomedLength(kMaxClientHeight, kMaxZoom)};

// Ctrl+Alt+S: registered system-wide at start; it only beeps.
inline constexpr int32_t kHotKeyId = 123;
enum HotKeyModifier : uint32_t { kModAlt = 1, kModControl = 2, kModShift = 4 };
inline constexpr uint32_t kHotKeyModifiers = kModControl | kModAlt;
inline constexpr uint32_t kHotKeyKey = 'S';  // virtual key 83

enum class BoxIcon { kNone, kStop };

// How closely the tick must keep its time.
enum class TickAccuracy {
  // Only the rate matters: each tick may come a few percent early or late
  // (the shown face's tick, which redraws whatever the time is then).
  kCoarse,
  // Never early, late by the system's timer resolution at most: the
  // minimized clock sleeps until its title changes, and an early wake finds
  // nothing new (ui/tick_timer.h).
  kExact,
};

class ClockWindowPlatform {
 public:
  virtual ~ClockWindowPlatform() = default;

  // --- The clock window ---
  // Screen position of the window's top-left corner (its Left and Top).
  virtual Point WindowPosition() const = 0;
  virtual void MoveWindow(Point top_left) = 0;
  // The size is already within the limits; the window's position stays.
  virtual void SetClientSize(Size size) = 0;
  // Gives the window the shape made of rects: client pixels, right and bottom
  // exclusive, top row first and left to right within a row; they may reach
  // beyond the window, whose edge cuts them off. No rects: no shape, the whole
  // rectangle shows. Returns true when the window took the shape; false leaves
  // the window's previous shape.
  virtual bool SetWindowShape(std::span<const Rect> rects) = 0;
  // Whether the frames carry alpha from now on, and the shape to take while
  // the window cannot show alpha (SkinHost::SetFrameAlpha). A frame with
  // alpha (frame.HasAlpha()) holds premultiplied pixels. A window that shows
  // alpha keeps the shape SetWindowShape gave; one that cannot (an X server
  // without a compositing manager) takes fallback_shape and shows each pixel
  // flattened over kAlphaFallbackBackdrop (FlattenOver), and follows when
  // that ability comes or goes.
  virtual void SetFrameAlpha(bool alpha, std::span<const Rect> fallback_shape) = 0;
  // Copies rect of frame onto the same client rectangle of the window, pixel
  // for pixel (frame's top-left is the window's top-left). rect lies inside frame.
  virtual void PutFrame(const Bitmap& frame, const Rect& rect) = 0;

  // Keeps the clock window above ordinary windows (true) or lets it be covered
  // like any other (false, the default before the first call).
  virtual void SetAlwaysOnTop(bool on) = 0;
  // The whole clock window's opacity in percent: 100 opaque (the default
  // before the first call), or one of kOpacityMenu's lower values. Kept across
  // size and shape changes; the form calls it before the window first shows.
  virtual void SetWindowOpacity(int32_t percent) = 0;
  // The scale of the screen the clock window is on, in percent of 96 dpi:
  // 100 on an ordinary screen, 150 at 144 dpi, 200 at 192 dpi. Before the
  // window is shown, the screen at its current position. When it changes (the
  // window moved to another screen, the screen's setting changed) the shell
  // calls TMainForm::ScreenScaleChanged.
  virtual int32_t ScreenScale() const = 0;

  // --- The clock tick ---
  // Starts (or restarts) the tick: the next TimerTimer comes interval_ms from
  // now, then one every interval_ms, also while the application is minimized,
  // each as accurate as asked. A late tick does not delay the ones after it
  // by more than the system's timer resolution: a timer left running keeps
  // its phase (TickTimer::NextPeriodicTickIn relies on it).
  virtual void StartTimer(int32_t interval_ms, TickAccuracy accuracy) = 0;
  // No TimerTimer until the next StartTimer.
  virtual void StopTimer() = 0;

  // --- The application ---
  // The taskbar text of the program; takes effect at once.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // Minimizes the whole application; the shell then calls AppEventsMinimize.
  virtual void MinimizeApplication() = 0;
  // Restores the minimized application as the taskbar button's restore does;
  // the shell then calls AppEventsRestore. Nothing when it is not minimized.
  virtual void RestoreApplication() = 0;
  // Raises the clock window above the other windows and activates it, as far
  // as the window system lets a program do that.
  virtual void BringToFront() = 0;
  // Ends the program after a close that TMainForm accepted; the shell then
  // calls FormDestroy.
  virtual void QuitApplication() = 0;
  // A modal box with an OK button only; returns when the user has closed it.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption,
                              BoxIcon icon) = 0;
  // System-wide hot key; the shell calls AppEventsMessage with a kHotKey message
  // carrying id when it is pressed. The result may be ignored.
  virtual bool RegisterHotKey(int32_t id, uint32_t modifiers, uint32_t key) = 0;
  virtual void UnregisterHotKey(int32_t id) = 0;
  // The system's default beep.
  virtual void Beep() = 0;

  // --- The pointer and the screens ---
  virtual Point PointerPosition() const = 0;
  // True when the window under the pointer is the clock window itself: false
  // when another window covers that spot, when the clock is hidden, and outside
  // the clock window's shape.
  virtual bool PointerOverClockWindow() const = 0;
  // The work area of every screen, in screen pixels.
  virtual std::vector<Rect> ScreenWorkAreas() const = 0;

  // --- The hover hint: a small always-on-top window without taskbar button ---
  // Sets the hint's one-line text; the hint window takes the text's width.
  virtual void SetHintText(const std::string& text) = 0;
  virtual void MoveHint(Point top_left) = 0;
  // Shows the hint without activating it: the keyboard focus stays where it is.
  virtual void ShowHint() = 0;
  virtual void HideHint() = 0;

  // --- The skin submenu (under "スキン(&S)" of the right-click menu) ---
  // Appends an item whose choice calls SkinMenuClick(index). "&" marks the
  // access key ("&&" shows "&"). A separator cannot be chosen.
  virtual void AddSkinMenuItem(int32_t index, const std::string& caption, bool separator) = 0;
  virtual void SetSkinMenuChecked(int32_t index, bool checked) = 0;
  virtual void RemoveSkinMenuItems() = 0;

  // --- The fixed menu's check marks ---
  // The shell builds the zoom submenu from kZoomMenu, the opacity submenu from
  // kOpacityMenu (radio-style items) and the always-on-top and start-at-login
  // items from kClockMenu; a choice calls TMainForm::ZoomMenuClick(entry.zoom),
  // OpacityMenuClick(entry.opacity), pmAlwaysOnTopClick or
  // pmStartAtLoginClick. Their check marks follow this call only, never a
  // click: command kZoomItem with value an entry's zoom, kOpacityItem with
  // value an entry's opacity, or kAlwaysOnTop or kStartAtLogin with value 0.
  // Just before the right-click menu opens, the shell calls
  // TMainForm::PopupMenuOpening, which may set marks.
  virtual void SetMenuItemChecked(ClockMenuCommand command, int32_t value, bool checked) = 0;

  // --- The About window ---
  // The shell sizes the About window and the hint's text for the screen's
  // scale, as the platform's own dialogs are; the form only places them.
  virtual void SetAboutVersionText(const std::string& text) = 0;
  // The About window's outer size, frame included.
  virtual Size AboutWindowSize() const = 0;
  // Shows the About window modally (the clock keeps ticking, the clock window
  // takes no input) and returns when it is closed. With a position, its outer
  // top-left goes there first; without, it opens where it was last.
  virtual void ShowAboutModal(std::optional<Point> top_left) = 0;

  // --- The language ---
  // The clock speaks texts' language from now on. A shell builds its windows
  // in Japanese; the form calls this before the window first shows when the
  // settings choose another language, and at each change of language. The
  // shell then builds its right-click menu again, empty of skins, from
  // kClockMenu (the zoom, opacity and language submenus from kZoomMenu,
  // kOpacityMenu and LanguageMenu(texts)), each caption
  // Translate(texts, caption), and shows the About window's fixed texts
  // (kAboutCaption, the OK button, the link label's menu) in it too. The
  // form then adds the skin items again and sets every check mark, the
  // language item's included (command kLanguageItem, value the item's).
  // Every other text a shell shows comes from the form already translated.
  virtual void SetLanguage(const Catalog& texts) = 0;
};

}  // namespace horolune
