// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace veltrane::cli {

// What the program says of output that could not be written, for the errno of the failure:
// "write error: REASON".
std::string WriteError(int error);

// An output stream onto a file descriptor that keeps why its writing failed: the stream
// goes bad at the first write(2) that fails, and error() holds that write's errno. What the
// stream holds goes out when it is flushed or its buffer is full.
class DescriptorOutput final : public std::ostream {
 public:
  explicit DescriptorOutput(int descriptor);

  // The errno of the write that failed; 0 while every write went through.
  int error() const { return buffer_.error; }

 private:
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(int descriptor);
    int error = 0;

   protected:
    int_type overflow(int_type next) override;
    int sync() override;

   private:
    bool Drain();

    int descriptor_;
    std::array<char, 65536> space_;
  };

  Buffer buffer_;
};

}  // namespace veltrane::cli
