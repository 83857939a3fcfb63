// SPDX-License-Identifier: MIT
#include "tests/fuzz/fuzz_checks.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace veltrane::fuzz {

namespace {

// Supplies the checks the fuzz targets share, none of which keeps state between calls. A target
// builds the memory it expects of a record with WithFields and compares it whole with what BytesOf
// copies out. The two checks over a window's log or the sent datagrams go through the whole run
// afterwards and trap at the first entry that breaks a rule, judging text and requests by the two
// tables here.
template <std::size_t N>
bool Terminated(const TextField<N>& field) {
  return field.bytes()[N] == '\0';
}

// Which second bytes a lead byte takes and how many continuation bytes follow it
// (well-formed UTF-8 by lead byte). U+0080 to U+009F, the C1 controls, are left out.
struct LeadByte {
  std::uint8_t first, last;
  std::uint8_t secondLow, secondHigh;
  std::size_t continuations;
};
// The narrowed second bytes shut out overlong forms (E0, F0), surrogates (ED) and code points
// above U+10FFFF (F4). Leads 80 to C1 and F5 to FF are in no row, so they are refused.
constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xC2, 0xA0, 0xBF, 1}, {0xC3, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2},
    {0xE1, 0xEC, 0x80, 0xBF, 2}, {0xED, 0xED, 0x80, 0x9F, 2}, {0xEE, 0xEF, 0x80, 0xBF, 2},
    {0xF0, 0xF0, 0x90, 0xBF, 3}, {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
};

// The requests the tool sends: command, payload length, and whether they name the device.
struct RequestShape {
  std::uint16_t command;
  std::size_t payload;
  bool toDevice;
};
constexpr RequestShape kRequestShapes[] = {{0, 0, false}, {16, 0, true}, {18, 0, true}, {19, 76, true}};

bool IsRequest(const fakes::Bytes& bytes, const RequestShape& shape, const MacAddress& mac) {
  const MacAddress named = shape.toDevice ? mac : MacAddress{};
  return bytes.size() == 12 + shape.payload && U16At(bytes, 0) == shape.command &&
         U16At(bytes, 2) == 0 && U16At(bytes, 4) == shape.payload &&
         std::equal(named.begin(), named.end(), bytes.begin() + 6);
}

}  // namespace

RecordBytes BytesOf(const DeviceRecord& record) {
  RecordBytes bytes;
  // Any padding is copied too, so a stray write between fields also shows up as a change.
  std::memcpy(bytes.data(), &record, bytes.size());
  return bytes;
}

RecordBytes WithFields(RecordBytes record, std::span<const FieldAt> fields,
                       std::span<const std::uint8_t> datagram) {
  for (const FieldAt& field : fields) {
    // Nothing is bounds-checked here, so the caller must first know the datagram is long enough:
    // the system information fields end at 115 + 1 = 116, that reply's length.
    std::copy_n(datagram.begin() + static_cast<std::ptrdiff_t>(field.inDatagram), field.width, record.begin() + field.inRecord);
  }
  return record;
}

bool AllTextFieldsTerminated(const DeviceRecord& r) {
  return Terminated(r.name) && Terminated(r.description) && Terminated(r.deviceTag) &&
         Terminated(r.firmwareVersion) && Terminated(r.ipAddress) && Terminated(r.subnetMask) &&
         Terminated(r.gateway) && Terminated(r.primaryDns) && Terminated(r.secondaryDns) &&
         Terminated(r.deviceDate) && Terminated(r.deviceTime);
}

bool IsPlainShownText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // Where char is signed, a lead byte such as C3 would be negative and pass for ASCII without
    // this cast.
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
      continue;
    }
    const auto rule = std::find_if(std::begin(kLeadBytes), std::end(kLeadBytes),
                                   [&](const LeadByte& r) { return lead >= r.first && lead <= r.last; });
    // A sequence cut short by the end fails before its bytes are read: E2 82 alone gives 0 + 2 >=
    // 2.
    if (rule == std::end(kLeadBytes) || i + rule->continuations >= text.size()) return false;
    for (std::size_t k = 1; k <= rule->continuations; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      const std::uint8_t low = k == 1 ? rule->secondLow : 0x80;
      const std::uint8_t high = k == 1 ? rule->secondHigh : 0xBF;
      if (next < low || next > high) return false;
    }
    i += rule->continuations + 1;
  }
  return true;
}

void RequireOnlyPlainTextShown(const fakes::FakeWindow& window) {
  for (const std::string& call : window.log) {
    if (call.starts_with("append ")) Require(IsPlainShownText(std::string_view(call).substr(7)));
    if (call.starts_with("text ")) Require(IsPlainShownText(std::string_view(call).substr(call.find('=') + 1)));
  }
}

void RequireOnlyRequestsTo(const fakes::FakeSocketLayer& sockets, const MacAddress& mac) {
  for (const auto& sent : sockets.sent()) {
    Require(sent.destination.address == 0xFFFFFFFFu && sent.destination.port == 1638);
    Require(std::any_of(std::begin(kRequestShapes), std::end(kRequestShapes),
                        [&](const RequestShape& shape) { return IsRequest(sent.bytes, shape, mac); }));
  }
}

}  // namespace veltrane::fuzz
