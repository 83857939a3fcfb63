# SPDX-License-Identifier: MIT
# Sourced after namespaces.sh by the shell tests that play devices in their own namespace:
# start_devsim DEVSIM DEVICES LOG starts the simulator and returns once it listens.
start_devsim() {  # DEVSIM DEVICES LOG
  "$1" --devices "$2" --log "$3" --seconds 300 >"$work/devsim.out" &
  pids="$pids $!"
  for _ in $(seq 100); do
    grep -q "devices on UDP port" "$work/devsim.out" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$0: the simulator did not start: $(cat "$work/devsim.out")" >&2
  exit 1
}

# Skips the test (ctest's SKIP_RETURN_CODE 77) where a program it needs is missing.
require() {  # PROGRAM PACKAGE
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "SKIPPED: $1 is missing; install Debian's $2 package (scripts/install-deps)" >&2
  exit 77
}
