// SPDX-License-Identifier: MIT
// veltrane-cli: the tool's device operations from a terminal.
#include <QCoreApplication>

#include <iostream>

#include "cli/run_command.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  return veltrane::cli::RunProgram(QCoreApplication::arguments(), std::cout, std::cerr);
}
