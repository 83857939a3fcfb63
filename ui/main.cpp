// SPDX-License-Identifier: MIT
#include "ui/device_tool_app.h"

int main(int argc, char* argv[]) {
  CDeviceToolApp app(argc, argv);
  return app.Run();
}
