#!/bin/sh
# SPDX-License-Identifier: MIT
# One network reached over two links: the tool's namespace gets two veth links, lan-a and
# lan-b, both in 10.9.0.0/24, into a bridge in a further namespace where a simulator plays
# the devices. The default route goes over lan-a. Run inside scripts/isolated-net.
#
#   two_links.sh DEVSIM TEST
set -eu
devsim=$1 test=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../namespaces.sh"

# The links made here are the only ones besides loopback that the simulator and the test may
# see; anything else in their namespaces makes them refuse to run.
VELTRANE_OWN_LINKS="lan-a lan-b port-a port-b br0"
export VELTRANE_OWN_LINKS

new_namespace 120
lan=$holder
# Both devices' addresses on the bridge, so that each answers from its own.
nsenter -t "$lan" -n sh -c "ip link set lo up; ip link add br0 type bridge; ip addr add 10.9.0.10/24 dev br0; ip addr add 10.9.0.11/24 dev br0; ip link set br0 up"
address=1
for link in a b; do
  ip link add "lan-$link" type veth peer name "port-$link" netns "$lan"
  ip addr add "10.9.0.$address/24" dev "lan-$link"
  ip link set "lan-$link" up
  nsenter -t "$lan" -n sh -c "ip link set port-$link master br0; ip link set port-$link up"
  address=$((address + 1))
done
ip route del 255.255.255.255 dev lo
ip route add default via 10.9.0.254 dev lan-a

nsenter -t "$lan" -n "$devsim" --devices "$here/lan.json" --log "$work/lan.log" --seconds 100 &
pids="$pids $!"
started=""
for _ in $(seq 50); do
  nsenter -t "$lan" -n ss -Hlun 'sport = :1638' | grep -q . && started=yes && break
  sleep 0.1
done
if [ -z "$started" ]; then
  echo "two_links: the simulator did not start" >&2
  exit 1
fi

VELTRANE_LAN_LOG="$work/lan.log" "$test"
