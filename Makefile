# SPDX-License-Identifier: MIT
# The front door: `make test` and `make demo` work on a fresh Debian 12 machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Most tests spend their time in the tool's waits, not on a core: twice as many run at once.
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))
FUZZ_SECONDS ?= 60
# WERROR=ON makes every warning an error (CI builds so); unset, each build keeps its setting.
WERROR ?=
PRESET_OPTIONS = $(if $(WERROR),-DVELTRANE_WERROR=$(WERROR))

.PHONY: all deps configure build test test-asan fuzz build-bench-only clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake --preset default $(PRESET_OPTIONS)

build: configure
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(TEST_JOBS)

# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake --preset asan $(PRESET_OPTIONS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(TEST_JOBS)

# The benchmarks build without the tests too: what they share with the tests is test support
# (testing/), not the tests.
build-bench-only: deps
	cmake --preset bench-only $(PRESET_OPTIONS)
	cmake --build --preset bench-only -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS seconds (clang and libFuzzer, with both sanitizers).
fuzz: deps
	cmake --preset fuzz $(PRESET_OPTIONS)
	cmake --build --preset fuzz -j $(JOBS)
	tests/fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The Debian package (build-package/veltrane_VERSION_ARCH.deb), built with the programs alone
# (preset "package", no tests or benchmarks), and a check that lints it, installs it on this
# machine and starts the installed tool on simulated devices, in a private network.
.PHONY: package check-package
package: deps
	cmake --preset package $(PRESET_OPTIONS)
	cmake --build --preset package -j $(JOBS) --target package

check-package: package
	scripts/check-package

# The window on simulated devices, in a private network, on your display.
.PHONY: demo run
demo: build
	scripts/demo

# The benchmarks, one table, in a private network (see bench/README.md).
.PHONY: bench
BENCH_ARGS ?=
bench: build
	scripts/isolated-net build/bench/veltrane_bench $(BENCH_ARGS)

# The tool on your real network: it broadcasts there. Never used by the tests.
run: build
	build/ui/veltrane

clean:
	rm -rf build build-package build-bench-only build-asan build-fuzz
