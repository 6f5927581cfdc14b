// horolune time: the world time for a local instant, once or every world second.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/skin_session.h"
#include "clock/date_text.h"
#include "clock/world_time.h"
#include "platform/posix/system_clock.h"

namespace horolune::cli {
namespace {

volatile std::sig_atomic_t g_stop_requested = 0;

extern "C" void RequestStop(int) { g_stop_requested = 1; }

struct TimeOptions {
  std::optional<LocalDateTime> at;
  std::optional<int32_t> gauge_width;
  bool json = false;
  bool watch = false;
  const Catalog* texts = &JapaneseCatalog();  // the element's, the hint's and the title's
};

std::string Printf(const char* format, auto... values) {
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string WorldText(const WorldTime& w) {
  return Printf("%d-%02d-%02d %02d:%02d:%02d", w.Year, w.Month, w.Day, w.Hour, w.Minute, w.Second);
}

std::string LocalText(const LocalDateTime& t) {
  return Printf("%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
}

std::string JsonReport(const WorldTime& w, const TimeOptions& options) {
  JsonWriter json;
  json.BeginObject();
  json.IntField("year", w.Year).IntField("month", w.Month).IntField("day", w.Day);
  json.IntField("hour", w.Hour).IntField("minute", w.Minute).IntField("second", w.Second);
  const Catalog& texts = *options.texts;
  json.IntField("weekday", w.Weekday).StringField("element", ElementName(w.Weekday, texts));
  json.StringField("hint", HintText(w, texts)).StringField("title", TitleText(w, texts));
  if (options.gauge_width) json.IntField("gauge_fill", GaugeFill(w, *options.gauge_width));
  json.EndObject();
  return json.Text();
}

std::string TextReport(const LocalDateTime& local, const WorldTime& w, const TimeOptions& options) {
  const Catalog& texts = *options.texts;
  std::string text;
  text += "local    " + LocalText(local) + "\n";
  text += "world    " + WorldText(w) + "\n";
  text += "weekday  " + std::to_string(w.Weekday) + " " +
          std::string(ElementName(w.Weekday, texts)) + "\n";
  text += "hint     " + HintText(w, texts) + "\n";
  text += "title    " + TitleText(w, texts) + "\n";
  if (options.gauge_width) {
    text += "gauge    " + std::to_string(GaugeFill(w, *options.gauge_width)) + " of " +
            std::to_string(*options.gauge_width) + "\n";
  }
  return text;
}

std::string WatchLine(const WorldTime& w, const TimeOptions& options) {
  if (options.json) return JsonReport(w, options);
  std::string line = WorldText(w) + "  " + std::string(ElementName(w.Weekday, *options.texts)) +
                     " " + std::to_string(w.Weekday);
  if (options.gauge_width) {
    line += "  gauge " + std::to_string(GaugeFill(w, *options.gauge_width)) + "/" +
            std::to_string(*options.gauge_width);
  }
  return line;
}

int WriteFailed(std::FILE* err) {
  // A reader that went away (a closed pipe) is not worth a message.
  if (errno != EPIPE)
    std::fprintf(err, "horolune: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

// Milliseconds from t to the next world-second boundary (1..40). The epoch lies
// on a boundary and boundaries repeat every 40 local ms on both sides of it.
int64_t MillisecondsToNextWorldSecond(const LocalDateTime& t) {
  const int64_t ms = WallClockMilliseconds(t);
  const int64_t into =
      ((ms % kLocalMsPerWorldSecond) + kLocalMsPerWorldSecond) % kLocalMsPerWorldSecond;
  return kLocalMsPerWorldSecond - into;
}

int Watch(const TimeOptions& options, std::FILE* out, std::FILE* err) {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // On a terminal one line is rewritten in place; elsewhere each world second
  // gets a line of its own, so logs and pipes see whole lines.
  const bool rewrite = !options.json && isatty(fileno(out));
  const SystemLocalClock clock;
  std::optional<WorldTime> shown;
  while (!g_stop_requested) {
    const LocalDateTime now = clock.Now();
    const WorldTime world = WorldTimeAt(now);
    if (!shown || world != *shown) {
      const std::string line = WatchLine(world, options);
      if (!WriteAll(out, rewrite ? "\r" + line + "\x1b[K" : line + "\n")) {
        // The reader has gone ("horolune time --watch | head -3"): following
        // the clock is over, as after Ctrl+C.
        if (errno == EPIPE) return 0;
        return WriteFailed(err);
      }
      shown = world;
    }
    const int64_t wait_ms = MillisecondsToNextWorldSecond(now);
    timespec wait{0, static_cast<long>(wait_ms * 1'000'000)};
    // A signal cuts the sleep short (no SA_RESTART); the loop then sees the flag.
    nanosleep(&wait, nullptr);
  }
  if (rewrite && !WriteAll(out, "\n")) return WriteFailed(err);
  return 0;
}

}  // namespace

int RunTime(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionDef kOptions[] = {{"--at", true},
                                           {"--gauge-width", true},
                                           {"--json", false},
                                           {"--watch", false},
                                           {"--language", true}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 0);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  TimeOptions options;
  if (const std::string* at = parsed.Value("--at")) options.at = ParseAtOption(*at);
  if (const std::string* width = parsed.Value("--gauge-width")) {
    options.gauge_width = ParseNonNegativeInt("--gauge-width", *width);
  }
  options.json = parsed.Has("--json");
  options.watch = parsed.Has("--watch");
  if (options.watch && options.at) throw UsageError("--watch follows the clock; it takes no --at");
  const Catalog* language = ParseLanguageOption(parsed.Value("--language"));
  if (language == nullptr) {
    // The clock's own settings file decides, as the clock would show it; a
    // file that is missing or unreadable chooses Japanese.
    const SettingsChoice choice = ChooseSettingsFile({});
    const SettingsSession session(choice.path, choice.defaults_folder);
    options.texts = &CommandLanguage(nullptr, session.Document());
  } else {
    options.texts = language;
  }

  if (options.watch) return Watch(options, out, err);

  const LocalDateTime local = options.at ? *options.at : SystemLocalClock().Now();
  const WorldTime world = WorldTimeAt(local);
  const std::string report =
      options.json ? JsonReport(world, options) + "\n" : TextReport(local, world, options);
  return WriteAll(out, report) ? 0 : WriteFailed(err);
}

}  // namespace horolune::cli
