// horolune: the world clock and the skin tools on the command line.
#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: horolune time|check|face ...\n", stderr);
    return 2;
  }
  std::fprintf(stderr, "horolune: unknown command \"%s\"\n", argv[1]);
  return 2;
}
