// The clock window on the fake platform, with a real settings file and real
// skin pictures in a temporary folder, a settable local clock and virtual time
// that fires the timer's ticks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clock/local_clock.h"
#include "images/bitmap.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "support/fake_planner.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "ui/main_form.h"

namespace horolune::testing {

// Passes everything to the real files, counts the reads of each name and
// fails writes on request.
class SwitchableFileStore final : public FileStore {
 public:
  explicit SwitchableFileStore(FileStore& inner) : inner_(inner) {}
  void FailWrites(bool fail) { fail_writes_ = fail; }
  int writes() const { return writes_; }
  // Reads of files whose path ends in name.
  int ReadsOf(std::string_view name) const {
    return static_cast<int>(std::count_if(reads_.begin(), reads_.end(), [name](const auto& path) {
      return std::string_view(path).ends_with(name);
    }));
  }

  FileReadResult ReadAll(const std::string& path, size_t max_bytes) const override {
    reads_.push_back(path);
    return inner_.ReadAll(path, max_bytes);
  }
  bool IsFile(const std::string& path) const override { return inner_.IsFile(path); }
  bool ReplaceAtomically(const std::string& path, std::string_view bytes,
                         std::string* error) override;
  std::string Absolute(const std::string& path) const override { return inner_.Absolute(path); }
  std::string FolderOf(const std::string& path) const override { return inner_.FolderOf(path); }
  bool IsAbsolute(const std::string& path) const override { return inner_.IsAbsolute(path); }
  std::string Join(const std::string& folder, const std::string& name) const override {
    return inner_.Join(folder, name);
  }

 private:
  FileStore& inner_;
  mutable std::vector<std::string> reads_;
  bool fail_writes_ = false;
  int writes_ = 0;
};

// The test skin's geometry: glyphs 8 x 12 on a 80 x 12 strip, a 40 x 4 gauge,
// a 120 x 40 mask white everywhere except its right 20 columns.
inline constexpr int32_t kGlyphWidth = 8;
inline constexpr int32_t kGlyphHeight = 12;
inline constexpr Point kCellPos[6] = {{4, 4}, {14, 4}, {28, 4}, {38, 4}, {52, 4}, {62, 4}};
inline constexpr Point kGaugePos{4, 24};
inline constexpr Size kGaugeSize{40, 4};
inline constexpr Size kMaskSize{120, 40};
inline constexpr int32_t kMaskBlackFrom = 100;  // mask columns from here on are black

// Colours of the test skin's pictures.
Pixel GlyphColor(int digit, int skin);
Pixel BackgroundColor(int skin);
Pixel GaugeColor(int skin);

class ClockHarness {
 public:
  ClockHarness();
  ~ClockHarness();

  // Writes config.txt with the given text (code page 932 bytes or ASCII).
  void WriteConfig(const std::string& text);
  // A complete [SkinN] section naming the test skin's pictures, written into
  // the folder "skinN" as BMP files.
  std::string WriteSkin(int skin, Size mask_size = kMaskSize);
  // config.txt with a position, skins 0..count-1 and the current skin.
  void WriteStandardConfig(int32_t x, int32_t y, int count, int current);
  std::string ReadConfig() const;

  // The program starts with its window shown: FormCreate then FormShow.
  void Start();
  // The program starts minimized: FormCreate, then the platform's minimize.
  void StartMinimized();
  // The program ends after its close and starts again, shown, on the same
  // files, screens and platform.
  void Restart();
  // A new form in place of the one not yet started, with the services as
  // with_planner, with_notifier and zone now say.
  void RemakeForm();

  // Moves virtual time on, firing every tick that falls due (at its own time).
  void Advance(int64_t ms);
  int64_t now_ms() const { return now_ms_; }
  // Sets the local clock forward by ms without any tick, as if the system's
  // clock had been changed.
  void ShiftLocalClock(int64_t ms);
  int ticks() const { return ticks_; }

  // The digit glyph the window shows in a cell (-1 when none matches).
  int DigitShown(int cell, int skin) const;
  // How many gauge columns the window shows in the gauge colour.
  int32_t GaugeShown(int skin) const;

  // The local time at virtual time 0: world 881-01-01 07:05:09.
  static LocalDateTime StartTime();

  TempDir dir;
  PosixFileStore posix_files;
  SwitchableFileStore files{posix_files};
  IconvTextCodec codec;
  FixedClock clock{StartTime()};
  FakePlatform platform;
  FakePlanner planner;
  FakeNotifier notifier;
  // Set before the form is made (or Restart): no planner, no notifier, the
  // platform's zone rules. A null zone is the wall clock alone.
  bool with_planner = true;
  bool with_notifier = true;
  const ZoneRules* zone = nullptr;
  // The desktop's language, as a shell would tell it ("" for none).
  std::string desktop_locale;
  std::unique_ptr<TMainForm> form;

 private:
  void MakeForm();
  void SyncTimer();

  LocalDateTime LocalAt(int64_t ms) const;

  int64_t now_ms_ = 0;
  int64_t shift_ms_ = 0;
  int64_t next_due_ = -1;
  int64_t seen_generation_ = 0;
  int ticks_ = 0;
};

}  // namespace horolune::testing
