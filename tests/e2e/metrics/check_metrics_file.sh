#!/bin/sh
# SPDX-License-Identifier: MIT
# The metrics file, whole or kept. The writer: the file is replaced whole or kept, nothing of
# its own is left beside it, a missing folder is said, whatever is not a regular file in the
# file's place is refused, the new files of killed runs go with the next run and a run under
# way keeps its own. The timer's unit: its steps, taken as systemd takes them, replace the
# file whole or keep it, veltrane-cli needs no privilege in them, and the units pass
# systemd-analyze verify. Run inside scripts/isolated-net.
#
#   check_metrics_file.sh CLI DEVSIM SAMPLE_DEVICES
set -eu
cli=$1 devsim=$2 sample=$3
here=$(cd "$(dirname "$0")" && pwd)
units=$here/../../../packaging/systemd
writer=$units/veltrane-write-metrics
. "$here/../namespaces.sh"
. "$here/../devsim.sh"

fail() { printf "check_metrics_file: %s\n" "$*" >&2; exit 1; }

mkdir "$work/bin" "$work/textfile"
ln -s "$cli" "$work/bin/veltrane-cli"
PATH=$work/bin:$PATH
start_devsim "$devsim" "$sample" "$work/devsim.log"
file=$work/textfile/veltrane.prom
write="$writer $file"

# What FOLDER holds, its hidden files too, on one line.
holds() { LC_ALL=C ls -A "$1" | tr '\n' ' '; }

# Only the file, nothing beside it.
alone() {
  [ "$(holds "$work/textfile")" = "veltrane.prom " ] || fail "$1: the directory holds: $(holds "$work/textfile")"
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
if "$writer" "$work/missing/veltrane.prom" --expect 5 2>"$work/error"; then
  fail "it succeeded without its directory"
fi
[ -s "$work/error" ] || fail "it failed without a word"
[ ! -e "$work/missing" ] || fail "it made the missing directory"

# Whatever is in the file's place and is not a regular file is refused with a reason, before
# anything is listened for: nothing is written into a folder, nothing replaces what is there,
# and nothing new lies beside it.
mkdir "$work/places" "$work/places/folder.prom"
mkfifo "$work/places/fifo.prom"
ln -s "$work/before" "$work/places/link.prom"
ln -s "$work/places/folder.prom" "$work/places/folder-link.prom"
for place in "$work/places/" "$work/places/folder.prom" "$work/places/folder.prom/" \
             "$work/places/fifo.prom" "$work/places/link.prom" "$work/places/folder-link.prom"; do
  status=0
  "$writer" "$place" --expect 5 2>"$work/error" || status=$?
  [ "$status" -eq 2 ] || fail "$place: the writer ended with $status, not 2"
  grep -q "is not a regular file\|names a folder\|is a folder" "$work/error" ||
    fail "$place: refused with: $(cat "$work/error")"
done
[ "$(holds "$work/places")" = "fifo.prom folder-link.prom folder.prom link.prom " ] ||
  fail "the refused places became: $(holds "$work/places")"
if [ ! -p "$work/places/fifo.prom" ] || [ ! -L "$work/places/link.prom" ]; then
  fail "a refused place was replaced"
fi
[ -z "$(holds "$work/places/folder.prom")" ] || fail "a folder was written into: $(holds "$work/places/folder.prom")"

# The new files killed runs left behind (.veltrane.prom. and six letters or digits, as mktemp
# names them), regular and this user's, are removed by the next run; what else lies there,
# however like them, stays.
mkdir "$work/leftovers"
leftovers=$work/leftovers
: >"$leftovers/.veltrane.prom.Ab3xYz"
: >"$leftovers/.veltrane.prom.q9R2kL"
: >"$leftovers/.veltrane.prom.Ab3xY"
: >"$leftovers/.veltrane.prom.Ab3xYz7"
: >"$leftovers/.veltrane.prom.Ab-xYz"
: >"$leftovers/.other.prom.Ab3xYz"
mkdir "$leftovers/.veltrane.prom.Dir123"
ln -s "$work/before" "$leftovers/.veltrane.prom.Lnk123"
kept=".other.prom.Ab3xYz .veltrane.prom.Ab-xYz .veltrane.prom.Ab3xY .veltrane.prom.Ab3xYz7 .veltrane.prom.Dir123 .veltrane.prom.Lnk123"
# Another user's, where this machine's root may give it one.
: >"$leftovers/.veltrane.prom.Oth123"
if chown 4242 "$leftovers/.veltrane.prom.Oth123" 2>/dev/null; then
  kept="$kept .veltrane.prom.Oth123"
else
  rm "$leftovers/.veltrane.prom.Oth123"
fi
"$writer" "$leftovers/veltrane.prom" --expect 5 || fail "the write beside the leftovers failed"
[ "$(holds "$leftovers")" = "$kept veltrane.prom " ] || fail "beside the file after a run: $(holds "$leftovers")"

# Two runs at once: the second, which starts while the first listens, leaves the first's new
# file alone, and both replace the file.
mkdir "$work/concurrent"
"$writer" "$work/concurrent/veltrane.prom" --timeout 2 &
first=$!
for _ in $(seq 50); do
  [ -n "$(holds "$work/concurrent")" ] && break
  sleep 0.1
done
[ -n "$(holds "$work/concurrent")" ] || fail "the first of two runs made no new file"
"$writer" "$work/concurrent/veltrane.prom" --timeout 0.2 || fail "the second of two runs failed"
wait "$first" || fail "the first of two runs failed: the second took its new file"
[ "$(holds "$work/concurrent")" = "veltrane.prom " ] || fail "after two runs: $(holds "$work/concurrent")"

# The unit's steps, as systemd takes them, in a textfile directory of the test's own: systemd
# opens the file that StandardOutput names, appending, for each of them; ExecStart runs as a
# user without privilege where this machine's root may switch to one (the unit's user is
# made for each run); ExecStartPost only when ExecStart succeeded. "+" marks the steps that
# run as root, here as the test.
sed -e "s|/var/lib/prometheus/node-exporter|$work/unit|g" -e "s|/usr/bin/veltrane-cli|$cli|" \
  "$units/veltrane-metrics.service" >"$work/unit.service"
step() { sed -n "s/^$1=+\{0,1\}//p" "$work/unit.service"; }
output=$(step StandardOutput)
case $output in
  append:*.prom) fail "the exporter reads the unit's new file $output" ;;
  append:"$work"/unit/*) output=${output#append:} ;;
  *) fail "the unit gives veltrane-cli no new file beside the metrics for its output: ${output:-none}" ;;
esac
[ "$(step DynamicUser)" = yes ] || fail "the unit runs veltrane-cli as root"
unprivileged=""
if [ "$(id -u)" -eq 0 ] && [ "$(tr -s ' ' </proc/self/uid_map)" = " 0 0 4294967295" ]; then
  # A user no file here belongs to, with no capability, as the unit's CapabilityBoundingSet= leaves it.
  unprivileged="setpriv --reuid=61184 --regid=61184 --clear-groups --inh-caps=-all --bounding-set=-all"
fi
# systemd makes the file with the unit's UMask.
umask "$(step UMask)"
# Each step's command line, split at its blanks as systemd splits it, is run.
# shellcheck disable=SC2046,SC2091
run_unit() {  # LIST OPTIONS...
  $(step ExecStartPre) >>"$output"
  $unprivileged $(step ExecStart) "$@" >>"$output" || return
  $(step ExecStartPost) >>"$output"
}
mkdir "$work/unit"
unit_file=$work/unit/veltrane.prom
printf 'half a list of a killed run\n' >"$output"
run_unit --expect 5 || fail "the unit's steps failed"
[ "$(holds "$work/unit")" = "veltrane.prom " ] || fail "the unit's steps left: $(holds "$work/unit")"
if ! grep -qx 'veltrane_devices 5' "$unit_file" || [ "$(tail -n 1 "$unit_file")" != "# EOF" ] ||
   grep -q 'a killed run' "$unit_file"; then
  fail "the unit wrote: $(cat "$unit_file")"
fi
[ "$(stat -c %a "$unit_file")" = 644 ] || fail "the unit's file has the mode $(stat -c %a "$unit_file")"
cp "$unit_file" "$work/unit-before"
if run_unit --timeout 0 2>/dev/null; then fail "a refused list passed in the unit's steps"; fi
cmp -s "$unit_file" "$work/unit-before" || fail "a failed list in the unit's steps changed the file"
rm "$unit_file"
mkdir "$unit_file"
if run_unit --expect 5 2>/dev/null; then fail "the unit's steps took a folder for the file"; fi
[ -z "$(holds "$unit_file")" ] || fail "the unit's steps wrote into a folder: $(holds "$unit_file")"

# The units as systemd reads them, with veltrane-cli where the package puts it.
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/units"
  sed "s|/usr/bin/veltrane-cli|$cli|" "$units/veltrane-metrics.service" >"$work/units/veltrane-metrics.service"
  cp "$units/veltrane-metrics.timer" "$work/units/"
  # The manual page the units name comes with the package, which need not be installed here.
  systemd-analyze verify --man=no "$work/units/veltrane-metrics.service" "$work/units/veltrane-metrics.timer" \
    >"$work/verify" 2>&1 || fail "systemd-analyze verify: $(cat "$work/verify")"
  [ ! -s "$work/verify" ] || fail "systemd-analyze verify says: $(cat "$work/verify")"
else
  echo "check_metrics_file: systemd-analyze is missing; the units were not verified" >&2
fi
echo "check_metrics_file: the file is replaced whole or kept${unprivileged:+; veltrane-cli listed the devices without privilege}"
