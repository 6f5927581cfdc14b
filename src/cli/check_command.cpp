// horolune check: a settings file as the clock reads it.
#include "cli/args.h"
#include "cli/commands.h"

namespace horolune::cli {

int RunCheck(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionSpec kOptions[] = {{"--json", false}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 1);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  std::fputs("horolune: check is not available in this build yet\n", err);
  return 1;
}

}  // namespace horolune::cli
