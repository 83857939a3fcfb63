#!/bin/sh
# SPDX-License-Identifier: MIT
# The provisioning service as systemd reads it: systemd-analyze verify finds nothing, it runs
# without root, keeps its files under StateDirectory= and reads its plan from /etc/veltrane/.
# Its ExecStart, as systemd splits it, then runs veltrane-cli provision for a round, as a user
# without privilege where this machine's root may switch to one.
#   check_provision_unit.sh VELTRANE-CLI UNITS-FOLDER
# Run inside scripts/isolated-net.
set -eu
cli=$1
units=$2
unit=$units/veltrane-provision.service
fail() {
  echo "check_provision_unit: $*" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
step() { sed -n "s/^$1=//p" "$unit"; }

[ "$(step DynamicUser)" = yes ] || fail "the service runs veltrane-cli as root"
[ -n "$(step StateDirectory)" ] || fail "the service keeps no state under StateDirectory="
[ "$(step CapabilityBoundingSet)" = "" ] || fail "the service keeps capabilities"
case $(step ExecStart) in
  "/usr/bin/veltrane-cli provision /etc/veltrane/"*" --state-dir \${STATE_DIRECTORY}"*) ;;
  *) fail "the service reads no plan from /etc/veltrane/ or keeps no state: $(step ExecStart)" ;;
esac

if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/units"
  sed "s|/usr/bin/veltrane-cli|$cli|" "$unit" >"$work/units/veltrane-provision.service"
  # The manual page the unit names comes with the package, which need not be installed here.
  systemd-analyze verify --man=no "$work/units/veltrane-provision.service" >"$work/verify" 2>&1 ||
    fail "systemd-analyze verify: $(cat "$work/verify")"
  [ ! -s "$work/verify" ] || fail "systemd-analyze verify says: $(cat "$work/verify")"
else
  echo "check_provision_unit: systemd-analyze is missing; the unit was not verified" >&2
fi

# ExecStart with the plan, the state folder and the options where the test keeps them.
mkdir "$work/etc" "$work/state"
printf 'mac,name,protocol,ip,mask,gateway,dns1,dns2\r\n' >"$work/etc/provision.csv"
command=$(step ExecStart | sed -e "s|/usr/bin/veltrane-cli|$cli|" -e "s|/etc/veltrane|$work/etc|" \
  -e "s|\${STATE_DIRECTORY}|$work/state|" -e 's|\$VELTRANE_PROVISION_OPTIONS|--interval 0.2 --timeout 0.1|')
unprivileged=""
if [ "$(id -u)" -eq 0 ] && [ "$(tr -s ' ' </proc/self/uid_map)" = " 0 0 4294967295" ]; then
  unprivileged="setpriv --reuid=61185 --regid=61185 --clear-groups --inh-caps=-all --bounding-set=-all"
  chown 61185:61185 "$work/state"
  chmod 755 "$work"
fi
# shellcheck disable=SC2086
$unprivileged $command >"$work/out" 2>&1 &
pid=$!
# SIGTERM once the program catches it (bit 15 of its caught signals), however slowly it starts:
# a sanitizer's build takes more than a second under load.
tries=0
until caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null) &&
  [ -n "$caught" ] && [ $((0x$caught >> 14 & 1)) -eq 1 ]; do
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || fail "veltrane-cli did not take SIGTERM within 30 s: $(cat "$work/out")"
  sleep 0.1
done
sleep 0.3
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the service's veltrane-cli ended with $status on SIGTERM: $(cat "$work/out")"
echo "check_provision_unit: the unit verifies${unprivileged:+; veltrane-cli ran without privilege}"
