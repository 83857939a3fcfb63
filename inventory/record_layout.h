// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "inventory/device_record.h"
#include "protocol/byte_order.h"

namespace veltrane {

namespace record_layout_detail {

// How a record field of type T sits in a datagram.
template <typename T>
struct Wire;

template <std::size_t N>
struct Wire<TextField<N>> {
  static constexpr std::size_t width = N;
  static void Copy(std::span<const std::uint8_t> bytes, TextField<N>& field) {
    field.CopyFrom(bytes.template first<N>());
  }
};

template <>
struct Wire<std::uint8_t> {
  static constexpr std::size_t width = 1;
  static void Copy(std::span<const std::uint8_t> bytes, std::uint8_t& field) { field = bytes[0]; }
};

template <>
struct Wire<std::uint16_t> {
  static constexpr std::size_t width = 2;
  static void Copy(std::span<const std::uint8_t> bytes, std::uint16_t& field) {
    field = ReadU16Le(bytes, 0);
  }
};

template <>
struct Wire<MacAddress> {
  static constexpr std::size_t width = 6;
  static void Copy(std::span<const std::uint8_t> bytes, MacAddress& field) {
    std::copy_n(bytes.begin(), field.size(), field.begin());
  }
};

}  // namespace record_layout_detail

// One record field at an offset of a datagram; its width follows from the field's type.
template <auto Member>
struct At {
  using Field = std::remove_reference_t<decltype(std::declval<DeviceRecord&>().*Member)>;
  using Wire = record_layout_detail::Wire<Field>;

  std::size_t offset;

  constexpr std::size_t end() const { return offset + Wire::width; }
  void CopyInto(std::span<const std::uint8_t> datagram, DeviceRecord& record) const {
    Wire::Copy(datagram.subspan(offset, Wire::width), record.*Member);
  }
};

// Where a reply carries the record's fields: a table of (field, offset) pairs.
template <typename... Fields>
class RecordLayout {
 public:
  constexpr explicit RecordLayout(Fields... fields) : fields_(fields...) {}

  // The bytes a datagram must hold for every field to be read.
  constexpr std::size_t length() const {
    return std::apply([](auto... field) { return std::max({field.end()...}); }, fields_);
  }

  // Copies every field; the datagram must be at least length() bytes.
  void CopyInto(std::span<const std::uint8_t> datagram, DeviceRecord& record) const {
    std::apply([&](auto... field) { (field.CopyInto(datagram, record), ...); }, fields_);
  }

 private:
  std::tuple<Fields...> fields_;
};

}  // namespace veltrane
