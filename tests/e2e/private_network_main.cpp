// SPDX-License-Identifier: MIT
// The main of every GoogleTest program that opens real sockets: outside a private network it
// refuses before any test opens one.
#include <gtest/gtest.h>

#include "testing/private_network.h"

int main(int argc, char* argv[]) {
  if (!veltrane::InPrivateNetwork(argv[0])) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
