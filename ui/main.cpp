// SPDX-License-Identifier: MIT
#include <iostream>

#include "ui/device_tool_app.h"
#include "ui/help_and_version.h"

int main(int argc, char* argv[]) {
  // Answered before Qt starts, which would need a display.
  if (const auto text = veltrane::ui::HelpOrVersionText(argc, argv)) {
    std::cout << *text << std::flush;
    return std::cout ? 0 : 1;
  }
  veltrane::ui::CDeviceToolApp app(argc, argv);
  return app.Run();
}
