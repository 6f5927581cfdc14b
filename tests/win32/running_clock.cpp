/*
 * Runs a real clock form and window for tests on a private copy of the default configuration and
 * skins. The constructor fills the folder before the form starts, since the form is given a path
 * inside it. The destructor closes the form, then the window, and removes the folder last.
 */
#include "running_clock.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/wide_text.h"
#include "settings/settings.h"

namespace horolune::win32::testing {
namespace {

namespace fs = std::filesystem;

// The source tree; a Linux path is reached through Wine's Z: drive.
fs::path SourceDir() {
  const std::string dir = HOROLUNE_SOURCE_DIR;
  // "/src/x" becomes "Z:/src/x"; the empty check must come first because front() needs a
  // character.
  return fs::path(Widen(!dir.empty() && dir.front() == '/' ? "Z:" + dir : dir));
}

}  // namespace

RunningClock::RunningClock(const std::function<void(std::string&)>& edit_config) {
  static int serial = 0;
  // Process id plus serial keeps folders apart, both between processes and between clocks in one:
  // process 1234 gets "1234-1", then "1234-2".
  folder_ =
      fs::temp_directory_path() / (L"horolune-clock-" + std::to_wstring(GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(++serial));
  fs::create_directories(folder_);
  fs::copy_file(SourceDir() / "resources" / "config.txt", folder_ / "config.txt",
                fs::copy_options::overwrite_existing);
  fs::copy(SourceDir() / "resources" / "skins", folder_ / "skins",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (edit_config) {
    std::string bytes;
    {
      // The inner scope closes the reader before the same file is truncated below.
      std::ifstream in(folder_ / "config.txt", std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    edit_config(bytes);
    std::ofstream(folder_ / "config.txt", std::ios::binary | std::ios::trunc) << bytes;
  }
  window_ = std::make_unique<ClockWindow>(GetModuleHandleW(nullptr));
  TMainFormServices services{window_.get(), &clock_, &files_, &codec_,
                             Narrow((folder_ / "horolune-lite.exe").wstring())};
  form_ = std::make_unique<TMainForm>(services);
  window_->Attach(form_.get());
  form_->FormCreate();
  form_->FormShow();
  ShowWindow(window_->Handle(), SW_SHOWNOACTIVATE);
  Pump();
}

RunningClock::~RunningClock() {
  form_->Close();
  form_->FormDestroy();
  // The form is destroyed next, so the window must not keep its pointer.
  window_->Attach(nullptr);
  form_.reset();
  window_.reset();
  Pump();
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

Point RunningClock::SavedPosition() const {
  const StartSettings saved =
      ReadStartSettings(LoadProfile(files_, codec_, Narrow((folder_ / "config.txt").wstring())));
  return {saved.left, saved.top};
}

void RunningClock::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Drops a quit message so draining continues and no later loop sees it.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace horolune::win32::testing
