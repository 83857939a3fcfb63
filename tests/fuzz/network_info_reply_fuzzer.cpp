// SPDX-License-Identifier: MIT
// The network-information reply, read by a details query from whatever arrives while it waits.
#include <cstddef>
#include <cstdint>

#include "protocol/constants.h"
#include "tests/fuzz/details_query_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veltrane::fuzz::FuzzDetailsQuery(veltrane::CMD_GET_NETWORK_INFO, {data, size});
  return 0;
}
