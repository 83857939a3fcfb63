// SPDX-License-Identifier: MIT
// Writes veltrane-cli's bash completion to the file named, at build time. It opens no socket.
#include <fstream>
#include <iostream>

#include "cli/bash_completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << veltrane::cli::BashCompletion();
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
