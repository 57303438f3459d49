#!/usr/bin/env bash
# Run inside scripts/session. A second session of the same work tree,
# started while this one runs (as "make run" beside a test run), finds the
# persistent wineservers of the prefixes already running, uses them, runs
# its command there and, ending, leaves them running for the first session.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "${WINEPREFIX:-}" ] || { echo "error: run this inside scripts/session" >&2; exit 1; }

fail() { echo "FAILED: $*" >&2; exit 1; }

# server_pids PREFIX: the wineservers running for PREFIX (Wine's server
# works in a folder named after the prefix's device and inode).
server_pids() {
    local dir pid cwd
    dir=server-$(stat -c '%D' "$1")-$(printf '%x' "$(stat -c '%i' "$1")")
    for pid in $(pgrep -x wineserver64 || true); do
        cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null || true)
        [ "${cwd##*/}" != "$dir" ] || echo "$pid"
    done
}
before_main=$(server_pids "$WINEPREFIX")
before_cd=$(server_pids "$AE_CD_WINEPREFIX")
[ -n "$before_main" ] && [ -n "$before_cd" ] || fail "the first session has no wineserver running"

out=$("$root/scripts/session" --own-display "$WINE64" cmd.exe /c echo second-session 2>&1) \
    || fail "the second session did not run its command: $out"
case $out in *second-session*) ;; *) fail "the command's output is missing: $out" ;; esac

# The first session's wineservers are the ones still running.
[ "$(server_pids "$WINEPREFIX")" = "$before_main" ] \
    || fail "the wineserver of $WINEPREFIX was stopped or replaced by the second session"
[ "$(server_pids "$AE_CD_WINEPREFIX")" = "$before_cd" ] \
    || fail "the wineserver of $AE_CD_WINEPREFIX was stopped or replaced by the second session"
echo "passed"
