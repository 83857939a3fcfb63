#!/bin/sh
# SPDX-License-Identifier: MIT
# The network of the README's troubleshooting, for troubleshooting.py: this namespace (the
# workstation) has 192.168.0.10/24 on enp1s0, a link to the devices' namespace, where one
# device answers from 192.168.0.20 and one from 192.168.1.20, an address in no subnet of the
# workstation; and 10.1.0.5/24 on wlan0, a link to a further network with 10.1.0.1 for a
# default route through another link. Run inside scripts/isolated-net: the test changes this
# namespace's firewall and kernel settings.
#
# ufw keeps its rules in /etc/ufw, so where it is installed it runs on a copy, mounted over
# /etc/ufw in a mount namespace of the test's own.
#
#   troubleshooting.sh README CLI DEVSIM
set -eu
readme=$1 cli=$2 devsim=$3
here=$(cd "$(dirname "$0")" && pwd)
if command -v ufw >/dev/null 2>&1 && [ -z "${TROUBLESHOOTING_OWN_MOUNTS:-}" ]; then
  TROUBLESHOOTING_OWN_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi
if [ "$(ip -o link show | wc -l)" -ne 1 ]; then
  echo "troubleshooting: this namespace has interfaces besides loopback; run it in scripts/isolated-net" >&2
  exit 1
fi
. "$here/../namespaces.sh"
. "$here/../devsim.sh"
require nft nftables
ufw_as_installed=""
if [ -n "${TROUBLESHOOTING_OWN_MOUNTS:-}" ]; then
  cp -a /etc/ufw "$work/ufw"
  cp -a /etc/ufw "$work/ufw-as-installed"
  mount --bind "$work/ufw" /etc/ufw
  ufw_as_installed=$work/ufw-as-installed
fi
VELTRANE_OWN_LINKS="enp1s0 devices0 wlan0 wlan-ap"
export VELTRANE_OWN_LINKS

new_namespace 300
devices=$holder
ip link add enp1s0 type veth peer name devices0 netns "$devices"
ip address add 192.168.0.10/24 dev enp1s0
ip link set enp1s0 up
nsenter -t "$devices" -n sh -c "ip link set lo up; ip link set devices0 up
  ip address add 192.168.0.20/32 dev devices0; ip address add 192.168.1.20/32 dev devices0
  ip route add default dev devices0"
new_namespace 300
ip link add wlan0 type veth peer name wlan-ap netns "$holder"
ip address add 10.1.0.5/24 dev wlan0
ip link set wlan0 up
nsenter -t "$holder" -n sh -c "ip link set lo up; ip address add 10.1.0.1/24 dev wlan-ap; ip link set wlan-ap up"
ip route del 255.255.255.255 dev lo

nsenter -t "$devices" -n "$devsim" --devices "$here/troubleshooting.json" --seconds 300 \
  >"$work/devsim.out" &
pids="$pids $!"
for _ in $(seq 100); do
  grep -q "devices on UDP port" "$work/devsim.out" 2>/dev/null && break
  sleep 0.1
done
grep -q "devices on UDP port" "$work/devsim.out" || { echo "troubleshooting: the simulator did not start" >&2; exit 1; }

"$here/troubleshooting.py" "$readme" "$cli" $ufw_as_installed
