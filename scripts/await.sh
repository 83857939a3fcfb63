# SPDX-License-Identifier: MIT
# The waits of the scripts that run the tool on a virtual display; they source this file.
# await CMD [ARGS...]: runs CMD every tenth of a second until it succeeds, and ends the
# script when it has not within a minute. What the scripts wait for (a display, the
# simulator, a window) comes within seconds; the minute is for a machine so busy that it
# starves them. CMD may be a function of the script that sources this file.
await() {
  await_until=$(($(date +%s) + 60))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$await_until" ] ||
      { echo "$(basename "$0"): gave up waiting for: $*" >&2; exit 1; }
    sleep 0.1
  done
}

# await_exit PID: waits for the script's background job PID to end and sets `status` to its
# exit status; one still running after a minute is ended. The watchdog's sleep outlives the
# watchdog, so it must not hold the script's output open (a test runner would wait for it).
await_exit() {
  (sleep 60; kill "$1" 2>/dev/null) </dev/null >/dev/null 2>&1 &
  await_watchdog=$!
  status=0
  wait "$1" || status=$?
  kill "$await_watchdog" 2>/dev/null || true
}
