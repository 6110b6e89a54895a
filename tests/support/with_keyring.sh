#!/usr/bin/env bash
# Runs one test program inside a private D-Bus session with an unlocked secret service.
# Where none can start, the test runs without one and skips its keyring cases, saying why.
set -u
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    dbus-run-session -- bash -c '
        if printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
            export QUELMAR_KEYRING=1
        fi
        exec "$@"' keyring "$@"
    exit $?
fi
exec "$@"
