// horolune face: one skin's clock face drawn into a PNG picture.
#include "cli/args.h"
#include "cli/commands.h"

namespace horolune::cli {

int RunFace(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
  static constexpr OptionSpec kOptions[] = {{"--skin", true}, {"--at", true}, {"-o", true}};
  const ParsedArgs parsed = ParseArgs(args, kOptions, 1);
  if (parsed.help) {
    PrintUsage(out);
    return 0;
  }
  std::fputs("horolune: face is not available in this build yet\n", err);
  return 1;
}

}  // namespace horolune::cli
