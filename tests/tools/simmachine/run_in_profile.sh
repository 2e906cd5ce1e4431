#!/bin/sh
# Runs a test program inside a simulated machine's profile, as a user's shell
# would: "simmachine up" in a temporary folder, its exports evaluated, the
# program on a private session bus started with that environment, and
# "simmachine down" and the folder's removal at the end whatever happens.
# SIMMACHINE_UP_OPTIONS, when set, are further options of "up" (split at
# blanks: "--plc-inputs 24592,0,5,12").
#   run_in_profile.sh <simmachine> <board> <program> [arguments...]
set -u
simmachine=$1
board=$2
shift 2
root=$(mktemp -d /tmp/kyv-simmachine-XXXXXX) || exit 1
trap '"$simmachine" down "$root/profile" >/dev/null 2>&1; rm -rf "$root"' EXIT
# shellcheck disable=SC2086 # the options are words
exports=$("$simmachine" up "$root/profile" --board "$board" ${SIMMACHINE_UP_OPTIONS:-}) || exit 1
eval "$exports"
export SIMMACHINE_FOLDER="$root/profile"
export SIMMACHINE_PROGRAM="$simmachine"
mkdir -p "$XDG_DATA_HOME/dbus-1/services"
dbus-run-session -- "$@"
