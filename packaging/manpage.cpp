// Writes volarix.6 from the command line's own tables (the options, the controls and the
// commands --help lists), so the manual never drifts from --help. Usage: manpage VERSION OUT
#include <cstdio>
#include <fstream>

#include "app/AppOptions.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: manpage VERSION OUT\n");
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << vx::ManPage(argv[1]);
  out.close();
  if (!out) {
    std::fprintf(stderr, "manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
