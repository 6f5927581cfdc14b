// Over many skin switches the clock window keeps its GDI and USER objects and
// its memory flat. The objects are counted by the shell's RAII owners, since
// Wine does not implement GetGuiResources; on Windows the system's counts are
// checked too. Needs a display (Wine on Xvfb in the test command).
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "alpha_skin_config.h"
#include "platform/win32/gdi_handles.h"
#include "running_clock.h"
#include "ui/main_form.h"

namespace horolune::win32 {
namespace {

struct Counts {
  std::array<int64_t, static_cast<size_t>(HandleKind::kCount)> owned{};
  DWORD gdi = 0;   // 0 under Wine
  DWORD user = 0;  // 0 under Wine
  size_t private_bytes = 0;
  size_t working_set = 0;

  static Counts Now() {
    Counts c;
    for (size_t k = 0; k < c.owned.size(); ++k)
      c.owned[k] = LiveHandles(static_cast<HandleKind>(k));
    c.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    c.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                         sizeof(memory));
    // Wine leaves PrivateUsage at 0; the committed bytes are the same figure.
    c.private_bytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    c.working_set = memory.WorkingSetSize;
    return c;
  }
};

// Switches between the settings' two skins times times, each with a paint
// and a tick, and checks what the process holds before and after.
void ExpectFlatOverSkinSwitches(const std::function<void(std::string&)>& edit_config, int times) {
  testing::RunningClock clock(edit_config);
  TMainForm& form = clock.form();
  ASSERT_EQ(form.SkinCount(), 2);

  auto switch_skins = [&](int count) {
    for (int i = 0; i < count; ++i) {
      form.SkinMenuClick(i % 2);
      form.FormPaint();
      form.TimerTimer();
      // As the program's loop would: a window's messages left in its queue
      // grow the process by themselves.
      testing::RunningClock::Pump();
    }
  };
  switch_skins(20);  // the frame's DIB section and the allocator settle
  const Counts before = Counts::Now();
  switch_skins(times);
  const Counts after = Counts::Now();

  const char* names[] = {"DC", "bitmap", "region", "font", "menu", "accel", "icon"};
  static_assert(std::size(names) == static_cast<size_t>(HandleKind::kCount));
  for (size_t k = 0; k < before.owned.size(); ++k) {
    EXPECT_EQ(after.owned[k], before.owned[k]) << names[k];
    std::printf("[ figures  ] %-6s handles: %lld -> %lld\n", names[k],
                static_cast<long long>(before.owned[k]), static_cast<long long>(after.owned[k]));
  }
  std::printf("[ figures  ] system GDI objects %lu -> %lu, USER objects %lu -> %lu\n", before.gdi,
              after.gdi, before.user, after.user);
  std::printf("[ figures  ] private bytes %zu -> %zu, working set %zu -> %zu\n",
              before.private_bytes, after.private_bytes, before.working_set, after.working_set);
  EXPECT_GT(before.private_bytes, 0u);
  EXPECT_LE(after.gdi, before.gdi);
  EXPECT_LE(after.user, before.user);
  // Flat within the allocator's slack; one leaked skin per switch would
  // grow by tens of megabytes.
  EXPECT_LT(after.private_bytes, before.private_bytes + (2u << 20));
}

// Two mask skins: each switch makes a new window region.
TEST(SkinSwitchTest, ThousandSwitchesKeepHandlesAndMemoryFlat) {
  ExpectFlatOverSkinSwitches(testing::UseMaskSkins, 1000);
}

// The day skin with alpha: every other switch makes the window layered with
// per-pixel alpha and back. Fewer switches, as Wine makes each change of the
// layered style cost a new X window surface; a leaked face per switch still
// grows the process by megabytes.
TEST(SkinSwitchTest, SwitchesBetweenAlphaAndMaskFacesKeepHandlesAndMemoryFlat) {
  ExpectFlatOverSkinSwitches(testing::UseDayAlphaSkin, 250);
}

}  // namespace
}  // namespace horolune::win32
