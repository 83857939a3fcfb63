// SPDX-License-Identifier: MIT
// The tool's discovery, over the real POSIX socket layer, against simulated devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/devsim/tool_discovery.h"
#include "testing/devsim_process.h"

namespace veltrane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(ToolDiscovery, shouldListTheSampleDevicesInOrderOfArrivalWithBothForms) {
  DevsimProcess devsim({"--devices", SampleDevicesFile().string()});
  Discover();

  EXPECT_THAT(window.rows,
              ElementsAre("Office-NAS", "Media-Server-Box", "Backup", "Backup", "Studio-Archive"));
  EXPECT_THAT(window.messages, IsEmpty());
  ASSERT_EQ(devices.size(), 5u);
  // First form: the tag is kept and the scheme stays http.
  EXPECT_EQ(devices[0].deviceTag.text(), "0101");
  EXPECT_EQ(devices[0].webScheme, 0);
  EXPECT_EQ(devices[0].webPort, 80);
  EXPECT_EQ(devices[0].ipAddress.text(), "127.0.0.20");
  EXPECT_EQ(devices[0].mac, (MacAddress{0x02, 0x4E, 0x56, 0x00, 0x10, 0x01}));
  // Second form: the scheme comes from the reply, the tag is not kept.
  EXPECT_EQ(devices[1].deviceTag.text(), "");
  EXPECT_EQ(devices[1].webScheme, 1);
  EXPECT_EQ(devices[1].webPort, 443);
  EXPECT_EQ(devices[1].name.text(), "Media-Server-Box");
  EXPECT_EQ(devices[4].webPort, 5001);
  EXPECT_EQ(devices[4].ipAddress.text(), "127.0.0.8");
  // The two devices sharing a name are told apart by their MACs.
  EXPECT_EQ(devices[2].mac, (MacAddress{0x02, 0x4E, 0x56, 0x00, 0x10, 0x03}));
  EXPECT_EQ(devices[3].mac, (MacAddress{0x02, 0x4E, 0x56, 0x00, 0x10, 0x04}));
  ExpectOneBroadcastDiscovery(devsim);
}

TEST_F(ToolDiscovery, shouldListNothingAndSayNothingWhenNoDeviceAnswers) {
  DevsimProcess devsim(DevicesJson{R"({"devices": []})"});
  Discover();

  EXPECT_THAT(window.rows, IsEmpty());
  EXPECT_THAT(window.messages, IsEmpty());
  ExpectOneBroadcastDiscovery(devsim);
}

}  // namespace
}  // namespace veltrane::e2e
