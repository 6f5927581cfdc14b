// The Windows program's entry: the services, the clock window and TMainForm,
// wired in the order the clock expects, then the message loop.
#include <windows.h>

#include <exception>
#include <string>

#include "platform/win32/clock_window.h"
#include "platform/win32/planner_window.h"
#include "platform/win32/run_key_startup.h"
#include "platform/win32/single_clock.h"
#include "platform/win32/tray_notifier.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win_services.h"
#include "platform/win32/win_zone_rules.h"
#include "settings/clock_instance.h"
#include "ui/main_form.h"

namespace {

// The program file's own path (GetModuleFileNameW grows its buffer as needed).
std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return horolune::win32::Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

// The user's UI language as a locale name ("ja-JP"), which the automatic
// language choice follows; "" when the system gives none. Wine derives it
// from the LANG or LC_ALL its process starts with.
std::string DesktopLocale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                       LOCALE_NAME_MAX_LENGTH, 0) == 0) {
    return {};
  }
  return horolune::win32::Narrow(name);
}

// How long a second start looks for the window of a clock that has just started.
constexpr DWORD kActivationTimeoutMs = 5000;

int Run(HINSTANCE instance, int show_command) {
  using namespace horolune;
  const std::string program_path = ProgramPath();
  // One clock per settings file: a second one would save over the first's
  // position and skin. config.txt is the one in the program's folder.
  const std::string folder = program_path.substr(0, program_path.find_last_of("\\/") + 1);
  win32::SingleClock single(
      ClockInstanceName(win32::ResolvedSettingsPath(folder), PathRules::kWindows));
  if (single.RunsElsewhere()) {
    single.ActivateRunningClock(kActivationTimeoutMs);
    return 0;
  }

  win32::WinFileStore files;
  win32::WinTextCodec codec;
  win32::WinLocalClock clock;
  win32::ClockWindow window(instance);

  TMainFormServices services;
  services.platform = &window;
  services.clock = &clock;
  services.files = &files;
  services.codec = &codec;
  services.program_path = program_path;
  services.desktop_locale = DesktopLocale();
  win32::RunKeyStartup login_startup(win32::Widen(services.program_path));
  services.login_startup = &login_startup;
  // The planner window belongs to the clock window and goes with it.
  win32::FormPlannerEvents planner_events;
  win32::PlannerWindow planner(instance, window.Handle(), planner_events);
  services.planner = &planner;
  // Its icon leaves the notification area when the program ends.
  win32::TrayNotifier notifier(instance);
  services.notifier = &notifier;
  const win32::WinZoneRules zone;
  services.zone = &zone;
  TMainForm form(services);
  window.Attach(&form);
  planner_events.Attach(&form);
  window.MarkInstance(single.PropertyName(), win32::SingleClock::ActivationMessage());

  window.Guarded([&form] { form.FormCreate(); });
  window.ShowFirst(show_command);
  const int code =
      window.RunMessageLoop([&planner](MSG& msg) { return planner.PreTranslate(msg); });
  window.Guarded([&form] { form.FormDestroy(); });
  planner_events.Attach(nullptr);
  window.Attach(nullptr);
  return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
  try {
    return Run(instance, show_command);
  } catch (const std::exception& e) {
    // Only a window that cannot be made at all ends up here.
    MessageBoxW(nullptr, horolune::win32::Widen(e.what()).c_str(), L"Horolune Lite",
                MB_OK | MB_ICONSTOP);
    return 1;
  }
}
