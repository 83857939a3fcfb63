#!/bin/sh
# SPDX-License-Identifier: MIT
# Two segments beside the tool: the tool's namespace gets a veth link to each of two further
# namespaces, each with a simulator playing one device. Run inside scripts/isolated-net.
#
#   two_segments.sh default|none DEVSIM TEST
#
# "default": the default route points at segment A; "none": no default route at all, not
# even the loopback route for the broadcast address, so only per-interface sends get out.
# The links made here are named in VELTRANE_OWN_LINKS, so that the simulators and the test,
# which run only in a private network, accept them beside loopback.
set -eu
mode=$1 devsim=$2 test=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../namespaces.sh"
VELTRANE_OWN_LINKS=""
export VELTRANE_OWN_LINKS

segment() {  # name subnet: a namespace with a simulator, linked to ours
  name=$1 subnet=$2
  new_namespace 120
  ip link add "seg-$name" type veth peer name "dev-$name" netns "$holder"
  VELTRANE_OWN_LINKS="$VELTRANE_OWN_LINKS seg-$name dev-$name"
  ip addr add "$subnet.1/24" dev "seg-$name"
  ip link set "seg-$name" up
  nsenter -t "$holder" -n sh -c "ip link set lo up; ip addr add $subnet.2/24 dev dev-$name; ip link set dev-$name up"
  nsenter -t "$holder" -n "$devsim" --devices "$here/segment-$name.json" --log "$work/$name.log" --seconds 100 &
  pids="$pids $!"
  for _ in $(seq 50); do
    nsenter -t "$holder" -n ss -Hlun 'sport = :1638' | grep -q . && return 0
    sleep 0.1
  done
  echo "two_segments: the simulator of segment $name did not start" >&2
  exit 1
}

segment a 10.1.0
segment b 10.2.0
ip route del 255.255.255.255 dev lo
[ "$mode" = default ] && ip route add default via 10.1.0.2 dev seg-a

VELTRANE_SEGMENT_LOGS="$work/a.log:$work/b.log" "$test"
