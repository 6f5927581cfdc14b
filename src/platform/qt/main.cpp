// horolune-lite: the clock window on Linux desktops (Qt 6 Widgets).
#include <stdio.h>
#include <stdlib.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "horolune_version.h"

#include "lang/language_choice.h"
#include "platform/posix/iconv_codec.h"
#include "platform/posix/posix_file_store.h"
#include "platform/posix/posix_zone_rules.h"
#include "platform/posix/settings_location.h"
#include "platform/posix/single_clock.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/xdg_autostart.h"
#include "platform/qt/built_in_picture.h"
#include "platform/qt/dbus_notifier.h"
#include "platform/qt/qt_planner.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/session_end.h"
#include "settings/clock_instance.h"
#include "ui/clock_command_line.h"
#include "ui/main_form.h"

namespace {

// An environment variable's value, "" when it is not set.
std::string_view EnvironmentValue(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool IsSet(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && *value != '\0';
}

// Wayland gives a client neither a window shape, nor global keys, nor its own
// position, so the clock runs through XWayland unless the user chose a
// platform. Returns false, having said why, when there is no display at all.
bool ChoosePlatform() {
  if (IsSet("QT_QPA_PLATFORM")) return true;
  if (!IsSet("DISPLAY")) {
    fputs("horolune-lite: no X display (DISPLAY is not set); the clock window needs one\n", stderr);
    return false;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  return true;
}

// Answers --help and --version, or refuses an argument, before a display is
// looked for. Returns the exit status, or nothing for a start.
std::optional<int> AnswerCommandLine(int argc, char** argv) {
  using horolune::ClockCommand;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const horolune::ClockCommandLine line = horolune::ParseClockCommandLine(args);
  switch (line.command) {
    case ClockCommand::kRun:
      return std::nullopt;
    case ClockCommand::kHelp: {
      const std::string_view usage = horolune::ClockUsage();
      const bool written = fwrite(usage.data(), 1, usage.size(), stdout) == usage.size();
      return fflush(stdout) == 0 && written ? 0 : 1;
    }
    case ClockCommand::kVersion:
      return printf("horolune-lite %s\n", HOROLUNE_VERSION) > 0 && fflush(stdout) == 0 ? 0 : 1;
    case ClockCommand::kRefused:
      fprintf(stderr, "%s\n", line.error.c_str());
      return 2;
  }
  return 2;
}

// How long a second start waits for a clock that has just started to listen.
constexpr int kActivationTimeoutMs = 3000;

int Run(int argc, char** argv) {
  if (const auto status = AnswerCommandLine(argc, argv)) return *status;
  if (!ChoosePlatform()) return 1;
  using namespace horolune;
  PosixFileStore files;
  const SettingsEnvironment environment = CurrentSettingsEnvironment(argv[0]);
  const SettingsPlace place = LocateSettings(files, environment);

  // One clock per settings file: a second one would save over the first's
  // position and skin. Decided before the display is opened, so a second
  // start ends at once.
  std::string folder_error;
  const char* runtime_dir = getenv("XDG_RUNTIME_DIR");
  const std::string lock_folder =
      SingleClockFolder(runtime_dir != nullptr ? runtime_dir : "", &folder_error);
  std::optional<SingleClock> single;
  if (!lock_folder.empty()) {
    single.emplace(lock_folder, ClockInstanceName(CanonicalSettingsPath(place.settings_path),
                                                  PathRules::kPosix));
    if (single->role() == SingleClock::Role::kRunning &&
        !single->RequestActivation(kActivationTimeoutMs)) {
      fprintf(stderr, "horolune-lite: the clock of %s runs already but does not answer\n",
              place.settings_path.c_str());
    }
    if (single->role() == SingleClock::Role::kRunning) return 0;
    if (!single->error().empty()) fprintf(stderr, "horolune-lite: %s\n", single->error().c_str());
  } else {
    fprintf(stderr, "horolune-lite: %s\n", folder_error.c_str());
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("horolune-lite"));
  QGuiApplication::setDesktopFileName(QStringLiteral(HOROLUNE_APP_ID));
  QApplication::setQuitOnLastWindowClosed(false);
  QIcon icon;
  // Not 256: Qt sends every size to the X server (_NET_WM_ICON) before the
  // window shows, 2 ms more of start-up; desktops take it from the icon theme.
  for (const auto* path :
       {":/icon/horolune-16.png", ":/icon/horolune-32.png", ":/icon/horolune-48.png",
        ":/icon/horolune-64.png", ":/icon/horolune-128.png"}) {
    icon.addPixmap(QPixmap::fromImage(horolune::qt::ReadBuiltInPicture(
        QString::fromLatin1(path), horolune::qt::BuiltInFormat::kPng)));
  }
  QApplication::setWindowIcon(icon);

  if (const auto error = PrepareUserSettings(files, place)) {
    // The clock still runs, on the defaults; the save at the end reports again.
    fprintf(stderr, "horolune-lite: %s\n", error->c_str());
  }
  IconvTextCodec codec;
  SystemLocalClock clock;
  qt::QtClockPlatform platform;
  qt::QtPlanner planner(platform);
  qt::DBusNotifier notifier(QStringLiteral(HOROLUNE_ICON_NAME), QStringLiteral(HOROLUNE_APP_ID));
  const PosixZoneRules zone;
  XdgAutostart login_startup(AutostartEntryPath(environment.xdg_config_home, environment.home),
                             environment.program_path);

  TMainFormServices services;
  services.platform = &platform;
  services.clock = &clock;
  services.files = &files;
  services.codec = &codec;
  services.program_path = environment.program_path;
  services.login_startup = &login_startup;
  services.planner = &planner;
  services.notifier = &notifier;
  services.zone = &zone;
  if (!place.beside_program) services.settings_path = place.settings_path;
  services.defaults_folder = place.defaults_folder;
  // The automatic language choice follows the messages' locale.
  services.desktop_locale = std::string(MessagesLocale(
      EnvironmentValue("LC_ALL"), EnvironmentValue("LC_MESSAGES"), EnvironmentValue("LANG")));
  TMainForm form(services);
  platform.Attach(&form);
  planner.Attach(&form);

  qt::SessionEnd session_end(
      [&] {
        platform.Guard([&] { form.SessionEnding(); });
        platform.QuitApplication();
      },
      [&] { platform.Guard([&] { form.SessionEnding(); }); });

  // A later start with the same settings file asks this clock to come to the front.
  std::optional<QSocketNotifier> activation;
  if (single && single->listen_fd() >= 0) {
    activation.emplace(single->listen_fd(), QSocketNotifier::Read);
    QObject::connect(&*activation, &QSocketNotifier::activated, [&] {
      if (single->TakeRequests() > 0) platform.Guard([&] { form.ActivationRequested(); });
    });
  }

  platform.Guard([&] { form.FormCreate(); });
  platform.ShowClock();
  // A signal may have ended the program inside a box shown while starting.
  const int status = platform.QuitRequested() ? 0 : QApplication::exec();
  platform.Guard([&] { form.FormDestroy(); });
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    // Only a start that cannot make its application or windows ends up here.
    fprintf(stderr, "horolune-lite: %s\n", error.what());
    return 1;
  } catch (...) {
    fputs("horolune-lite: unknown error\n", stderr);
    return 1;
  }
}
