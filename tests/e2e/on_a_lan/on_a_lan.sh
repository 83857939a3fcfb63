#!/bin/sh
# SPDX-License-Identifier: MIT
# Every program that opens real sockets for tests and benches, started where a real network
# is: the namespace's default route leads over a veth link to a LAN, where a peer asks for
# devices on UDP port 1638 and listens. Each must refuse at once, naming scripts/isolated-net,
# with a non-zero status and no signal, and the LAN must hear nothing from it. Run inside
# scripts/isolated-net, whose fresh namespace this turns into such a network.
#
#   on_a_lan.sh PEER PROGRAMS DEVSIM
#
# PEER is lan_peer.py, PROGRAMS a file naming one program a line, DEVSIM the simulator.
set -eu
peer=$1 programs=$2 devsim=$3
run_limit=20  # seconds a program may take to refuse; one that does not is ended

# Links are only ever added to a namespace of our own, never to the machine's network.
if [ "$(ip -o link show | wc -l)" -ne 1 ]; then
  echo "on_a_lan: this namespace holds more than loopback; run me through scripts/isolated-net" >&2
  exit 1
fi

. "$(dirname "$0")/../namespaces.sh"

# The LAN: lan0 here, with the default route over it, as on a workstation; its peer lan1 in
# a further namespace, where the peer listens.
new_namespace 900
ip link add lan0 type veth peer name lan1 netns "$holder"
ip addr add 192.168.77.1/24 dev lan0
ip link set lan0 up
ip route del 255.255.255.255 dev lo
ip route add default via 192.168.77.2 dev lan0
nsenter -t "$holder" -n sh -c \
  "ip addr add 192.168.77.2/24 dev lan1; ip link set lan1 up; ip route add 255.255.255.255 dev lan1"

log=$work/heard.log
nsenter -t "$holder" -n python3 "$peer" listen "$log" 192.168.77.2 800 &
pids="$pids $!"
marks=0
# Waits until the peer has logged a mark sent now: all we sent before has reached it.
settle() {
  marks=$((marks + 1))
  python3 "$peer" send 192.168.77.2 "mark $marks"
  for _ in $(seq 100); do
    grep -qx "mark $marks" "$log" && return 0
    sleep 0.05
  done
  echo "on_a_lan: the peer did not log mark $marks" >&2
  exit 1
}
heard() { grep -c '^heard ' "$log" || true; }
for _ in $(seq 100); do
  grep -qx ready "$log" 2>/dev/null && break
  sleep 0.05
done
grep -qx ready "$log" || { echo "on_a_lan: the peer did not start" >&2; exit 1; }

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Runs CMD... and checks that it succeeded and the peer heard it.
expect_heard() {  # WHAT CMD...
  what=$1
  shift
  before=$(heard)
  status=0
  timeout "$run_limit" "$@" </dev/null >"$work/out" 2>&1 || status=$?
  settle
  [ "$status" -eq 0 ] || fail "control: $what ended with status $status"
  [ "$(heard)" -gt "$before" ] || fail "control: the peer did not hear $what"
}

# The LAN works: a broadcast from here reaches the peer, and devices played here on purpose
# answer its requests.
expect_heard "a broadcast from here" python3 "$peer" send 255.255.255.255 control
expect_heard "the simulator given --on-this-network" \
  env VELTRANE_OWN_LINKS= "$devsim" --on-this-network --count 1 --seconds 1
expect_heard "the simulator beside its own link lan0" \
  env VELTRANE_OWN_LINKS=lan0 "$devsim" --count 1 --seconds 1

# Runs CMD... with VELTRANE_OWN_LINKS=OWN_LINKS and checks that it refused.
expect_refusal() {  # OWN_LINKS CMD...
  ownLinks=$1
  shift
  before=$(heard)
  status=0
  VELTRANE_OWN_LINKS=$ownLinks timeout -k 5 "$run_limit" "$@" </dev/null >"$work/out" 2>&1 ||
    status=$?
  settle
  datagrams=$(($(heard) - before))
  name="$(basename "$1")$(shift; [ $# -eq 0 ] || echo " $*") (VELTRANE_OWN_LINKS=\"$ownLinks\")"
  problems=""
  [ "$status" -ne 0 ] || problems="$problems; it ran (status 0)"
  [ "$status" -lt 124 ] || problems="$problems; ended by a signal or its time limit (status $status)"
  grep -q "scripts/isolated-net" "$work/out" || problems="$problems; no word of scripts/isolated-net"
  [ "$datagrams" -eq 0 ] || problems="$problems; the LAN heard $datagrams datagrams"
  if [ -z "$problems" ]; then
    echo "refused: $name"
  else
    fail "$name${problems}"
    tail -n 5 "$work/out" | sed 's/^/    /'
  fi
}

# Each program refuses, also where the own links of some other test are named; and the
# simulator with a device to play, which would answer the peer.
for ownLinks in "" "seg-a dev-a seg-b dev-b"; do
  while read -r program; do
    expect_refusal "$ownLinks" "$program"
  done <"$programs"
  expect_refusal "$ownLinks" "$devsim" --count 1
done

[ "$failures" -eq 0 ] || { echo "on_a_lan: $failures failed" >&2; exit 1; }
