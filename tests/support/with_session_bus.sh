#!/usr/bin/env bash
# Runs one test program inside a private D-Bus session bus, so that it never reaches the desktop
# of whoever runs the tests. Where none can start, the test runs with no bus at all and skips the
# cases that need one, saying why.
set -u
if command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$@"
fi
export DBUS_SESSION_BUS_ADDRESS="disabled:"
exec "$@"
