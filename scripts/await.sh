# SPDX-License-Identifier: MIT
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
