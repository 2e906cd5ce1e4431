#!/bin/sh
# Runs a test program on a private session bus, with every folder the engine
# and the bus write to in a temporary folder that is removed afterwards.
set -u
root=$(mktemp -d /tmp/kyv-bus-XXXXXX) || exit 1
trap 'rm -rf "$root"' EXIT
for name in KYV_DRIVES KYV_REGISTRY XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR; do
    mkdir -p "$root/$name"
    export "$name=$root/$name"
done
chmod 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_DATA_HOME/dbus-1/services"
dbus-run-session -- "$@"
status=$?
exit $status
