#!/bin/sh
# SPDX-License-Identifier: MIT
# The timer's writer of the metrics file: the file is replaced whole or kept, nothing of its
# own is left beside it, a missing directory is said; and the units pass systemd-analyze verify. Run inside
# scripts/isolated-net.
#
#   check_metrics_file.sh CLI DEVSIM SAMPLE_DEVICES
set -eu
cli=$1 devsim=$2 sample=$3
here=$(cd "$(dirname "$0")" && pwd)
units=$here/../../../packaging/systemd
. "$here/../namespaces.sh"
. "$here/../devsim.sh"

fail() { printf "check_metrics_file: %s\n" "$*" >&2; exit 1; }

mkdir "$work/bin" "$work/textfile"
ln -s "$cli" "$work/bin/veltrane-cli"
PATH=$work/bin:$PATH
start_devsim "$devsim" "$sample" "$work/devsim.log"
file=$work/textfile/veltrane.prom
write="$units/veltrane-write-metrics $file"

# Only the file, nothing beside it.
alone() {
  [ "$(ls -A "$work/textfile")" = "veltrane.prom" ] || fail "$1: the directory holds: $(ls -A "$work/textfile")"
}

$write --expect 5 || fail "the first write failed"
alone "written"
grep -qx 'veltrane_devices 5' "$file" || fail "the file holds: $(cat "$file")"
[ "$(stat -c %a "$file")" = 644 ] || fail "the file's mode is $(stat -c %a "$file"), not 644"
cp "$file" "$work/before"

status=0
$write --timeout 0 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a refused list ends the writer with $status, not veltrane-cli's 2"
cmp -s "$file" "$work/before" || fail "a failed list changed the file"
alone "after a failed list"

# A directory that is not there: an error said, and nothing listened for.
if "$units/veltrane-write-metrics" "$work/missing/veltrane.prom" --expect 5 2>"$work/error"; then
  fail "it succeeded without its directory"
fi
[ -s "$work/error" ] || fail "it failed without a word"
[ ! -e "$work/missing" ] || fail "it made the missing directory"

# The units as systemd reads them, with the writer where the package puts it.
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/units"
  sed "s|/usr/libexec/veltrane/veltrane-write-metrics|$units/veltrane-write-metrics|" \
    "$units/veltrane-metrics.service" >"$work/units/veltrane-metrics.service"
  cp "$units/veltrane-metrics.timer" "$work/units/"
  # The manual page the units name comes with the package, which need not be installed here.
  systemd-analyze verify --man=no "$work/units/veltrane-metrics.service" "$work/units/veltrane-metrics.timer" \
    >"$work/verify" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify")"
  [ ! -s "$work/verify" ] || fail "systemd-analyze verify says: $(cat "$work/verify")"
else
  echo "check_metrics_file: systemd-analyze is missing; the units were not verified" >&2
fi
echo "check_metrics_file: the file is replaced whole or kept"
