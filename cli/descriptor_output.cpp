// SPDX-License-Identifier: MIT
#include "cli/descriptor_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veltrane::cli {

std::string WriteError(int error) { return "write error: " + std::string(std::strerror(error)); }

DescriptorOutput::Buffer::Buffer(int descriptor) : descriptor_(descriptor) {
  setp(space_.data(), space_.data() + space_.size());
}

DescriptorOutput::Buffer::int_type DescriptorOutput::Buffer::overflow(int_type next) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(next, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(next);
    pbump(1);
  }
  return traits_type::not_eof(next);
}

int DescriptorOutput::Buffer::sync() { return Drain() ? 0 : -1; }

bool DescriptorOutput::Buffer::Drain() {
  const char* from = pbase();
  // Each turn writes some bytes, or waits for a non-blocking descriptor to take more, or
  // ends with the failure.
  while (error == 0 && from < pptr()) {
    const ssize_t written = ::write(descriptor_, from, static_cast<std::size_t>(pptr() - from));
    if (written > 0) {
      from += written;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd writable{descriptor_, POLLOUT, 0};
      ::poll(&writable, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      error = written == 0 ? EIO : errno;
    }
  }
  // What could not be written is dropped: the stream is bad from here on.
  setp(space_.data(), space_.data() + space_.size());
  return error == 0;
}

DescriptorOutput::DescriptorOutput(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
  rdbuf(&buffer_);
}

}  // namespace veltrane::cli
