// SPDX-License-Identifier: MIT
// A discovery reply of either form, and the list row made from it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "inventory/device_list.h"
#include "inventory/discovery_reply.h"
#include "inventory/display_text.h"
#include "tests/fakes/fake_window.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/reply_fields.h"

namespace {

using namespace veltrane;
using fuzz::Require;
using fuzz::U16At;

// Which form a datagram is, by the rules: command 0, then "0101" at 12 makes the first form
// whatever else it holds, else 3 at 51 the second; each only when it is long enough.
const fuzz::ReplyFields* FormOf(std::span<const std::uint8_t> d) {
  if (d.size() < 12 || U16At(d, 0) != 0) return nullptr;
  constexpr std::string_view kTag = "0101";
  if (d.size() >= 16 && std::equal(kTag.begin(), kTag.end(), d.begin() + 12)) {
    return d.size() >= 50 ? &fuzz::kFirstFormReplyFields : nullptr;
  }
  return d.size() >= 53 && U16At(d, 51) == 3 ? &fuzz::kSecondFormReplyFields : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> datagram(data, size);
  const fuzz::ReplyFields* form = FormOf(datagram);
  auto record = ReadDiscoveryReply(datagram);
  Require((record != nullptr) == (form != nullptr));
  if (!record) return 0;

  // A record of every byte 0, then the form's fields byte for byte, and the port as a number.
  fuzz::RecordBytes expected = fuzz::WithFields({}, form->fields, datagram);
  const std::uint16_t port = U16At(datagram, fuzz::kWebPortOffset);
  std::memcpy(expected.data() + offsetof(DeviceRecord, webPort), &port, sizeof port);
  Require(fuzz::BytesOf(*record) == expected);
  Require(fuzz::AllTextFieldsTerminated(*record));

  fakes::FakeWindow window;
  DeviceList devices(window);
  const std::string shown = DisplayText(record->name);
  devices.AddDevice(std::move(record));
  Require(window.rows.size() == 1 && window.rows[0] == shown && window.repaints == 1);
  fuzz::RequireOnlyPlainTextShown(window);
  return 0;
}
