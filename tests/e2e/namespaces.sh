# SPDX-License-Identifier: MIT
# Sourced by the tests that build their own networks inside scripts/isolated-net, and by
# scripts/rehearsal-net: a scratch directory and the processes to end, both cleaned up on
# exit, and further namespaces.
PATH="$PATH:/usr/sbin:/sbin"
work=$(mktemp -d)
pids=""
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a process in a network namespace of its own that lives for SECONDS, and sets
# `holder` to its pid once the namespace exists; enter it with nsenter -t "$holder" -n.
new_namespace() {  # SECONDS
  unshare -n sleep "$1" &
  holder=$!
  pids="$pids $holder"
  for _ in $(seq 50); do
    [ "$(readlink /proc/$holder/ns/net)" != "$(readlink /proc/self/ns/net)" ] && return 0
    sleep 0.1
  done
  echo "$0: no namespace of its own for process $holder" >&2
  exit 1
}
