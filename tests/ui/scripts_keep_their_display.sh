#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/screenshot and scripts/check-accessibility, started from a Wayland desktop, keep the
# window on their own virtual display. The "desktop" here is a socket that accepts Wayland
# clients and never answers them, so a tool that connects to it hangs there and the script
# fails; the socket also notes every connection.
#
#   scripts_keep_their_display.sh SOURCE_DIR PROGRAM
set -eu
cd "$1"
program=$2
work=$(mktemp -d)
listener=""
trap 'kill $listener 2>/dev/null || true; rm -rf "$work"' EXIT

desktop=$work/wayland-desktop
timeout 300 /usr/bin/python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen()
held = []
while True:
    client, _ = server.accept()
    held.append(client)
    with open(sys.argv[2], "a") as log:
        log.write("connected\n")
' "$desktop" "$work/connections" &
listener=$!
tries=0
until [ -S "$desktop" ]; do
  tries=$((tries + 1))
  [ $tries -lt 100 ] || { echo "the stand-in desktop did not start" >&2; exit 1; }
  sleep 0.1
done

# What a Wayland session hands its programs, and what some users set besides.
WAYLAND_DISPLAY=$desktop
XDG_SESSION_TYPE=wayland
QT_QPA_PLATFORM=wayland
export WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM

failures=0
VELTRANE_PROGRAM=$program scripts/screenshot "$work/window.png" || { echo "FAIL: scripts/screenshot" >&2; failures=$((failures + 1)); }
[ -s "$work/window.png" ] || { echo "FAIL: scripts/screenshot left no picture" >&2; failures=$((failures + 1)); }
scripts/check-accessibility "$program" "$work" ||
  { echo "FAIL: scripts/check-accessibility" >&2; failures=$((failures + 1)); }
if [ -s "$work/connections" ]; then
  echo "FAIL: the tool connected to the desktop's Wayland socket $(wc -l <"$work/connections") times" >&2
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] || exit 1
echo "both scripts kept the window on their own display"
