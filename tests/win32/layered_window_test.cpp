// A face with alpha makes the clock a layered window drawn with per-pixel
// alpha (UpdateLayeredWindow); a mask face makes it an ordinary window again,
// or one with a constant alpha below 100 %. What the screen shows of it is
// seen by the end-to-end scenarios.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>

#include "alpha_skin_config.h"
#include "running_clock.h"
#include "ui/main_form.h"

namespace horolune::win32 {
namespace {

using testing::RunningClock;

bool Layered(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

// The constant alpha of SetLayeredWindowAttributes; none for a window drawn
// by UpdateLayeredWindow (or not layered at all).
std::optional<BYTE> ConstantAlpha(HWND hwnd) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags)) return std::nullopt;
  if ((flags & LWA_ALPHA) == 0) return std::nullopt;
  return alpha;
}

// The window region's type (SIMPLEREGION, COMPLEXREGION, ERROR for none) and
// its bounding box.
int RegionOf(HWND hwnd, RECT& box) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const int type = GetWindowRgn(hwnd, region);
  box = {};
  if (type != ERROR) GetRgnBox(region, &box);
  DeleteObject(region);
  return type;
}

TEST(LayeredWindowTest, FacesWithAndWithoutAlphaSwitchTheWindowsMode) {
  RunningClock clock(testing::UseDayAlphaSkin);
  const HWND hwnd = clock.hwnd();
  TMainForm& form = clock.form();
  ASSERT_EQ(form.SkinCount(), 2);

  enum class Mode { kOrdinary, kConstantAlpha, kPerPixel };
  const struct {
    int skin;  // 0: day with alpha, 1: night with its mask
    int32_t opacity;
    Mode mode;
    BYTE constant_alpha;  // kConstantAlpha's
  } steps[] = {
      {0, 100, Mode::kPerPixel, 0},       {0, 80, Mode::kPerPixel, 0},
      {1, 80, Mode::kConstantAlpha, 204}, {1, 100, Mode::kOrdinary, 0},
      {0, 100, Mode::kPerPixel, 0},       {0, 60, Mode::kPerPixel, 0},
      {1, 60, Mode::kConstantAlpha, 153}, {0, 60, Mode::kPerPixel, 0},
      {1, 100, Mode::kOrdinary, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& step = steps[i];
    SCOPED_TRACE(::testing::Message()
                 << "step " << i << ": skin " << step.skin << " at " << step.opacity << " %");
    if (form.Opacity() != step.opacity) form.OpacityMenuClick(step.opacity);
    form.SkinMenuClick(step.skin);
    form.TimerTimer();
    RunningClock::Pump();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(Layered(hwnd), step.mode != Mode::kOrdinary);
    const std::optional<BYTE> alpha = ConstantAlpha(hwnd);
    if (step.mode == Mode::kConstantAlpha) {
      ASSERT_TRUE(alpha.has_value());
      EXPECT_EQ(*alpha, step.constant_alpha);
    } else {
      EXPECT_FALSE(alpha.has_value()) << int{alpha.value_or(0)};
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT box{};
    const int region = RegionOf(hwnd, box);
    if (step.skin == 0) {
      // No mask: the whole rectangle, not the shape cut from the alpha that
      // an opaque window would take.
      EXPECT_EQ(region, SIMPLEREGION);
      EXPECT_EQ(box.right - box.left, window.right - window.left);
      EXPECT_EQ(box.bottom - box.top, window.bottom - window.top);
    } else {
      EXPECT_EQ(region, COMPLEXREGION) << "the night skin's mask";
    }
  }
}

// A mask given beside a background with alpha still cuts the layered window.
TEST(LayeredWindowTest, AMaskStillClipsAFaceWithAlpha) {
  RunningClock clock(testing::UseDayAlphaSkinWithMask);
  const HWND hwnd = clock.hwnd();
  EXPECT_TRUE(Layered(hwnd));
  EXPECT_FALSE(ConstantAlpha(hwnd).has_value()) << "per-pixel alpha";
  RECT box{};
  EXPECT_EQ(RegionOf(hwnd, box), COMPLEXREGION) << "the day skin's mask";
}

}  // namespace
}  // namespace horolune::win32
