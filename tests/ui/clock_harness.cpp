/*
 * Drives the clock window through virtual time and reads back what it drew. The form gets pointers
 * to the harness's own fakes and files, and a test writes the settings and pictures before the
 * form starts. Advance moves the virtual time from one due tick to the next, setting the local
 * clock before each call into the form. The pictures use a separate flat colour for each digit and
 * skin, so one pixel of the fake screen tells which glyph was drawn there.
 */
#include "ui/clock_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/image_fixtures.h"

namespace horolune::testing {
namespace {

constexpr Pixel kGlyphKey = MakePixel(255, 0, 255);
constexpr Pixel kMaskBlack = MakePixel(0, 0, 0);
const char* const kSkinNames[] = {"Standard", "Night", "Third", "Fourth"};

}  // namespace

// Red tells the digit and green the skin: digit 3 of skin 1 is (70, 90, 0). Skins 0 to 4 fit the
// byte, while skin 5 would wrap from 290 to 34.
Pixel GlyphColor(int digit, int skin) {
  return MakePixel(static_cast<uint8_t>(10 + digit * 20), static_cast<uint8_t>(40 + skin * 50), 0);
}
Pixel BackgroundColor(int skin) { return MakePixel(90, 90, static_cast<uint8_t>(90 + skin * 40)); }
Pixel GaugeColor(int skin) { return MakePixel(0, 200, static_cast<uint8_t>(skin * 60)); }

bool SwitchableFileStore::ReplaceAtomically(const std::string& path, std::string_view bytes,
                                            std::string* error) {
  // Counted before the refusal, so writes() gives the attempts, including those that failed.
  ++writes_;
  if (fail_writes_) {
    if (error != nullptr) *error = "write refused by the test";
    return false;
  }
  return inner_.ReplaceAtomically(path, bytes, error);
}

LocalDateTime ClockHarness::StartTime() {
  // World 07:05:09 is 25509 world seconds, 40 local ms each, after the epoch.
  return AddMilliseconds(WorldEpoch, int64_t{25'509} * 40);
}

ClockHarness::ClockHarness() { MakeForm(); }

void ClockHarness::MakeForm() {
  TMainFormServices services;
  services.platform = &platform;
  services.clock = &clock;
  services.files = &files;
  services.codec = &codec;
  services.program_path = dir.File("horolune");
  services.planner = with_planner ? &planner : nullptr;
  services.notifier = with_notifier ? &notifier : nullptr;
  services.zone = zone;
  services.desktop_locale = desktop_locale;
  // The new form is built before the assignment destroys the old one. The services are filled from
  // the public members at this moment, so later changes to them, such as another zone, wait for
  // the next form.
  form = std::make_unique<TMainForm>(services);
  platform.Attach(form.get());
}

void ClockHarness::RemakeForm() {
  platform.Attach(nullptr);
  MakeForm();
}

void ClockHarness::Restart() {
  // The old form's FormDestroy runs while the platform still has that form attached. Virtual time,
  // the tick count and the clock's shift carry on into the new run.
  form->FormDestroy();
  platform.Attach(nullptr);
  MakeForm();
  Start();
}

ClockHarness::~ClockHarness() {
  platform.Attach(nullptr);
  form.reset();
}

void ClockHarness::WriteConfig(const std::string& text) { dir.Write("config.txt", text); }

std::string ClockHarness::ReadConfig() const { return dir.Read("config.txt"); }

std::string ClockHarness::WriteSkin(int skin, Size mask_size) {
  const std::string folder = "skin" + std::to_string(skin) + "/";

  Bitmap strip(kGlyphWidth * 10, kGlyphHeight);
  for (int d = 0; d < 10; ++d) {
    for (int32_t y = 0; y < kGlyphHeight; ++y) {
      for (int32_t x = 0; x < kGlyphWidth; ++x) {
        // The bottom row carries the key colour, so the glyph's own colour is drawn.
        strip.Set(d * kGlyphWidth + x, y, y == kGlyphHeight - 1 ? kGlyphKey : GlyphColor(d, skin));
      }
    }
  }
  Bitmap mask(mask_size.width, mask_size.height, kWhite);
  for (int32_t y = 0; y < mask.Height(); ++y) {
    // A mask narrower than the black band is black all over.
    const int32_t black_from = std::max(0, mask_size.width - (kMaskSize.width - kMaskBlackFrom));
    // The black band keeps its 20 columns at the right edge whatever the width: a mask 120 wide is
    // black from column 100, one 600 wide from 580.
    for (int32_t x = black_from; x < mask.Width(); ++x) {
      mask.Set(x, y, kMaskBlack);
    }
  }
  dir.Write(folder + "number.bmp", EncodeBmp24(strip));
  dir.Write(folder + "region.bmp", EncodeBmp24(mask));
  dir.Write(folder + "gauge.bmp",
            EncodeBmp24(Bitmap(kGaugeSize.width, kGaugeSize.height, GaugeColor(skin))));
  dir.Write(folder + "back.bmp",
            EncodeBmp24(Bitmap(mask_size.width, mask_size.height, BackgroundColor(skin))));

  static constexpr const char* kCells[6] = {"HH", "HL", "MH", "ML", "SH", "SL"};
  std::string section = "[Skin" + std::to_string(skin) + "]\r\n";
  // The settings name the pictures with a backslash, while the files above were written under a
  // slash.
  section += "BackGroundImage=skin" + std::to_string(skin) + "\\back.bmp\r\n";
  section += "NumberImage=skin" + std::to_string(skin) + "\\number.bmp\r\n";
  section += "RegionImage=skin" + std::to_string(skin) + "\\region.bmp\r\n";
  section += "GaugeImage=skin" + std::to_string(skin) + "\\gauge.bmp\r\n";
  for (int c = 0; c < 6; ++c) {
    section += std::string(kCells[c]) + "PosX=" + std::to_string(kCellPos[c].x) + "\r\n";
    section += std::string(kCells[c]) + "PosY=" + std::to_string(kCellPos[c].y) + "\r\n";
  }
  section += "GaugePosX=" + std::to_string(kGaugePos.x) + "\r\n";
  section += "GaugePosY=" + std::to_string(kGaugePos.y) + "\r\n";
  return section;
}

void ClockHarness::WriteStandardConfig(int32_t x, int32_t y, int count, int current) {
  std::string text = "[Position]\r\nX=" + std::to_string(x) + "\r\nY=" + std::to_string(y) +
                     "\r\n\r\n[SkinList]\r\nSkinCount=" + std::to_string(count) +
                     "\r\nCurrentSkin=" + std::to_string(current) + "\r\n";
  for (int i = 0; i < count; ++i) {
    // The names repeat after four skins, so skin 4 is "Standard" again.
    text += "Skin" + std::to_string(i) + "=" + kSkinNames[i % 4] + "\r\n";
  }
  for (int i = 0; i < count; ++i) text += "\r\n" + WriteSkin(i);
  WriteConfig(text);
}

void ClockHarness::Start() {
  form->FormCreate();
  form->FormShow();
  SyncTimer();
}

void ClockHarness::StartMinimized() {
  form->FormCreate();
  platform.MinimizeApplication();
  SyncTimer();
}

// A start seen since the last look begins a new period now.
void ClockHarness::SyncTimer() {
  if (platform.timer_generation() != seen_generation_) {
    seen_generation_ = platform.timer_generation();
    next_due_ = now_ms_ + platform.timer_interval();
  }
}

void ClockHarness::Advance(int64_t ms) {
  const int64_t target = now_ms_ + ms;
  SyncTimer();
  while (platform.timer_running() && next_due_ <= target) {
    // Both clocks stand at the tick's own time before the form is called. With a 50 ms timer first
    // due at 50, Advance(120) ticks at 50 and 100 and then rests at 120.
    now_ms_ = next_due_;
    clock.Set(LocalAt(now_ms_));
    const int64_t generation = platform.timer_generation();
    form->TimerTimer();
    ++ticks_;
    // An untouched timer counts on from its last due time, so its period never drifts. One that
    // the handler started again counts from this tick instead.
    if (platform.timer_generation() == generation) {
      next_due_ += platform.timer_interval();
    } else {
      SyncTimer();
    }
  }
  now_ms_ = target;
  clock.Set(LocalAt(now_ms_));
}

LocalDateTime ClockHarness::LocalAt(int64_t ms) const {
  return AddMilliseconds(StartTime(), ms + shift_ms_);
}

void ClockHarness::ShiftLocalClock(int64_t ms) {
  // Shifts add up. The due times are kept in virtual time, so a shift alone brings no tick nearer.
  shift_ms_ += ms;
  clock.Set(LocalAt(now_ms_));
}

int ClockHarness::DigitShown(int cell, int skin) const {
  // One pixel in from the cell's corner lies clear of the glyph's bottom row, which holds the key
  // colour.
  const Pixel p = platform.screen().PixelOrInvalid(kCellPos[cell].x + 1, kCellPos[cell].y + 1);
  for (int d = 0; d < 10; ++d) {
    if (p == GlyphColor(d, skin)) return d;
  }
  return -1;
}

int32_t ClockHarness::GaugeShown(int skin) const {
  int32_t columns = 0;
  for (int32_t x = 0; x < kGaugeSize.width; ++x) {
    // Counts matching columns wherever they are, so a gap in the gauge lowers the result but is
    // not reported as one.
    if (platform.screen().PixelOrInvalid(kGaugePos.x + x, kGaugePos.y + 1) == GaugeColor(skin)) {
      ++columns;
    }
  }
  return columns;
}

}  // namespace horolune::testing
