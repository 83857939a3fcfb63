// SPDX-License-Identifier: MIT
#include "protocol/datagram.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltrane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the byte layout of datagrams in both directions: a Request is flattened to plain bytes
// and compared, and raw bytes are given to ReadReply and compared field by field. The header is 12
// bytes, with command, status and length as little-endian 16-bit values and then the six bytes of
// the MAC; the payload follows.
Bytes Sent(const Request& request) { return {request.bytes().begin(), request.bytes().end()}; }

TEST(Request, discoveryIsTwelveZeroBytes) {
  EXPECT_EQ(Sent(Request(CMD_DISCOVER, MacAddress{})), Bytes(12, 0));
}

TEST(Request, systemInfoRequestNamesTheDeviceByMac) {
  const Bytes expected{0x10, 0x00,  // command 16
                       0x00, 0x00,  // status
                       0x00, 0x00,  // length
                       0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(Sent(Request(CMD_GET_SYSTEM_INFO, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})), expected);
}

TEST(Request, setNetworkInfoCarriesItsPayloadAfterTheHeader) {
  Bytes payload(76);
  // The bytes run from 1 to 76, all different and none zero, so a shifted, lost or zeroed payload
  // byte shows up.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i + 1);
  const Bytes sent = Sent(Request(CMD_SET_NETWORK_INFO, {1, 2, 3, 4, 5, 6}, payload));

  // 12 header bytes and 76 payload bytes make 88; the length field counts the payload alone, so
  // its low byte is 0x4C, which is 76.
  ASSERT_EQ(sent.size(), 88u);
  EXPECT_EQ(sent[0], 0x13);
  EXPECT_EQ(sent[1], 0x00);
  EXPECT_EQ(sent[2], 0x00);
  EXPECT_EQ(sent[3], 0x00);
  EXPECT_EQ(sent[4], 0x4C);
  EXPECT_EQ(sent[5], 0x00);
  EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 12), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Bytes(sent.begin() + 12, sent.end()), payload);
}

TEST(ReadReply, readsLittleEndianHeaderAndTheRestAsPayload) {
  const Bytes datagram{0x13, 0x00,  // command 19
                       0x01, 0x02,  // status 0x0201
                       0x34, 0x12,  // length 0x1234
                       0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                       0xEE, 0xFF};  // payload
  // The length field says 0x1234 but two bytes follow the header: the field is handed on as read,
  // and the payload is whatever the datagram really holds.
  const auto reply = ReadReply(datagram);

  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->header.command, 19);
  EXPECT_EQ(reply->header.status, 0x0201);
  EXPECT_EQ(reply->header.length, 0x1234);
  EXPECT_EQ(reply->header.mac, (MacAddress{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
  EXPECT_EQ(Bytes(reply->payload.begin(), reply->payload.end()), (Bytes{0xEE, 0xFF}));
}

// Tests both sides of the limit: 11 bytes are refused, and 12 are a complete reply with an empty
// payload.
TEST(ReadReply, refusesDatagramShorterThanHeader) {
  EXPECT_FALSE(ReadReply(Bytes(11, 0)));
  ASSERT_TRUE(ReadReply(Bytes(12, 0)));
  EXPECT_TRUE(ReadReply(Bytes(12, 0))->payload.empty());
}

}  // namespace
}  // namespace veltrane
