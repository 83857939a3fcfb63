// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <streambuf>
#include <string_view>

namespace veltrane::ui {

// A std::ostream's target that hands every write on as it comes, so that a text written row
// by row, as the list's texts are, goes where it belongs without being held whole first.
class ChunkStreamBuffer final : public std::streambuf {
 public:
  explicit ChunkStreamBuffer(std::function<void(std::string_view)> take) : take_(std::move(take)) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    take_(std::string_view(bytes, static_cast<std::size_t>(count)));
    return count;
  }
  int_type overflow(int_type byte) override {
    if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
    const char one = traits_type::to_char_type(byte);
    take_(std::string_view(&one, 1));
    return byte;
  }

 private:
  std::function<void(std::string_view)> take_;
};

}  // namespace veltrane::ui
