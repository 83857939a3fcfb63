// SPDX-License-Identifier: MIT
// veltrane-cli: the tool's device operations from a terminal.
#include <QCoreApplication>

#include <unistd.h>

#include <iostream>

#include "cli/descriptor_output.h"
#include "cli/run_command.h"
#include "cli/standard_descriptors.h"

int main(int argc, char* argv[]) {
  veltrane::cli::HoldClosedStandardDescriptors();
  veltrane::cli::FailWritesWithoutReader();
  QCoreApplication app(argc, argv);
  veltrane::cli::DescriptorOutput out(STDOUT_FILENO);
  return veltrane::cli::RunProgram(QCoreApplication::arguments(), out, std::cerr);
}
