# SPDX-License-Identifier: MIT
# Settings every target of ours links, PRIVATE: the language level and the warnings.
add_library(veltrane_options INTERFACE)
add_library(veltrane::options ALIAS veltrane_options)
target_compile_features(veltrane_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(veltrane_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)

option(VELTRANE_WERROR "Treat compiler warnings as errors (CI builds with it on)" OFF)
if(VELTRANE_WERROR)
  target_compile_options(veltrane_options INTERFACE -Werror)
endif()

option(VELTRANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELTRANE_SANITIZE)
  target_compile_options(veltrane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(veltrane_options INTERFACE -fsanitize=address,undefined)
endif()

# The benchmarks (make bench) are built along with the tests unless told otherwise.
option(VELTRANE_BENCH "Build the benchmarks (make bench)" ${BUILD_TESTING})

option(VELTRANE_FUZZ "Build only the libFuzzer targets and what they need (clang)" OFF)
if(VELTRANE_FUZZ)
  # Coverage feedback for libFuzzer from every target of ours, not only the fuzz targets.
  target_compile_options(veltrane_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
