#!/bin/sh
# SPDX-License-Identifier: MIT
# veltrane-cli list --format openmetrics read by the monitoring system's own checker, for the
# sample devices and for devices with hostile texts. Run inside scripts/isolated-net.
#
#   check_metrics.sh CLI DEVSIM SAMPLE_DEVICES
set -eu
cli=$1 devsim=$2 sample=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../namespaces.sh"
. "$here/../devsim.sh"
require promtool prometheus

fail() { printf "check_metrics: %s\n" "$*" >&2; exit 1; }

# The metrics of COUNT devices played from DEVICES, checked; left in $work/NAME.prom.
metrics_of() {  # NAME DEVICES COUNT [OPTION]
  start_devsim "$devsim" "$2" "$work/$1.log"
  # shellcheck disable=SC2086
  "$cli" list --format openmetrics --expect "$3" --timeout 10 ${4:-} >"$work/$1.prom" ||
    fail "$1: veltrane-cli list failed"
  promtool check metrics <"$work/$1.prom" || fail "$1: promtool finds fault with: $(cat "$work/$1.prom")"
  kill "${pids##* }"
  wait "${pids##* }" 2>/dev/null || true
}

# The series of the output NAME that match PATTERN, counted.
has() {  # NAME COUNT PATTERN
  found=$(grep -cF -- "$3" "$work/$1.prom" || true)
  [ "$found" -eq "$2" ] || fail "$1: $found lines hold $3, not $2: $(cat "$work/$1.prom")"
}

metrics_of sample "$sample" 5
has sample 5 'veltrane_device_info{'
has sample 1 'veltrane_device_info{mac="02:4e:56:00:10:01",name="Office-NAS",ip="127.0.0.20",web_url="http://127.0.0.20:80",interface="lo"} 1'
has sample 1 'veltrane_devices 5'
tail -n 1 "$work/sample.prom" | grep -qx '# EOF' || fail "sample: the last line is not # EOF"

# Nothing listens on the sample devices' web ports: every one is told unreachable, once, and
# refused at its own address.
metrics_of reach "$sample" 5 --check-web
has reach 5 'veltrane_device_web_reachable{'
has reach 1 'veltrane_device_web_reachable{mac="02:4e:56:00:10:01"} 0'
has reach 5 'veltrane_device_web_state{'
has reach 1 'veltrane_device_web_state{mac="02:4e:56:00:10:01",state="refused"} 1'
tail -n 1 "$work/reach.prom" | grep -qx '# EOF' || fail "reach: the last line is not # EOF"

metrics_of hostile "$here/hostile.json" 8
has hostile 1 'name="Say \"hi\""'
has hostile 1 'name="C:\\share\\"'
has hostile 1 'name="two�lines�"'
has hostile 1 'name="NASÿ�"'
has hostile 1 'name="BÃ"'
has hostile 1 'name="",ip="",web_url=""'
has hostile 1 'name="Echo"'
has hostile 1 'veltrane_devices 8'
# A reply that names another host than its own is told so; no address, and port 0, too.
metrics_of hostile_web "$here/hostile.json" 8 --check-web
has hostile_web 1 'veltrane_device_web_state{mac="02:4e:56:00:50:08",state="other host"} 1'
has hostile_web 1 'veltrane_device_web_state{mac="02:4e:56:00:50:06",state="no address"} 1'
has hostile_web 1 'veltrane_device_web_reachable{mac="02:4e:56:00:50:08"} 0'
echo "check_metrics: promtool accepts them all"
