#!/bin/sh
# The README's command on a private session bus, headless: qmGUI starts the
# registered engine through the bus and empties the PLC diagnostics log under
# the installation root; a second qmGUI started meanwhile ends at once.
#   qmgui_command.sh QMGUI VESKOR       (run inside run_on_private_bus.sh)
set -u
qmgui=$1
veskor=$2
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*"; [ -n "${first:-}" ] && kill "$first" 2>/dev/null; exit 1; }
on_bus() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner Veskor.KT4 | grep -q true
}
wait_for() { # condition, tenths of a second
    n=0
    while ! eval "$1"; do
        n=$((n + 1)); [ "$n" -gt "$2" ] && return 1; sleep 0.1
    done
}

"$veskor" -RegServer || fail "RegServer"
log="$KYV_DRIVES/c/zqx/log/PLCDiagnostics.log"
mkdir -p "$(dirname "$log")"
echo "old line" > "$log"

"$qmgui" > /dev/null 2>&1 &
first=$!
wait_for on_bus 200 || fail "the engine did not appear on the bus"
wait_for '[ ! -s "$log" ]' 200 || fail "the PLC diagnostics log was not emptied"

start=$(date +%s)
"$qmgui" > /dev/null 2>&1 || fail "the second qmGUI failed"
[ $(( $(date +%s) - start )) -le 5 ] || fail "the second qmGUI did not end at once"
kill -0 "$first" 2>/dev/null || fail "the first qmGUI has gone"

kill "$first"; wait "$first" 2>/dev/null
wait_for '! on_bus' 300 || fail "the engine outlived the GUI"
n=0
until "$veskor" -UnregServer; do n=$((n + 1)); [ "$n" -gt 100 ] && fail "UnregServer"; sleep 0.1; done
echo "PASS"
