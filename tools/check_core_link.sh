#!/usr/bin/env bash
# Fails, naming the library, where a program over the core links more than the core allows:
# build/app/core_link_check (every object of app_core) may load no Qt GUI or Qt Widgets, and
# build/tools/dev_server/dev_server_link_check (every object of the development server's
# library) and quelmar_dev_server no Qt Widgets. The link of those programs already fails on a
# call into the screens; this catches a library added to their link line without a call. The
# program itself links no Qt Multimedia: the alert tones' module loads it after the first frame.
set -euo pipefail
export LC_ALL=C
build="$(cd "$(dirname "$0")/.." && pwd)/build"
status=0

# check PROGRAM PATTERN: PROGRAM's needed libraries must not match PATTERN.
check() {
    local program="$build/$1" pattern="$2"
    if [ ! -f "$program" ]; then
        echo "check_core_link: $1 is not built" >&2
        status=1
        return
    fi
    local found
    found=$(readelf -d "$program" | grep -E '\(NEEDED\)' | grep -oE '\[[^]]+\]' | tr -d '[]' |
        grep -E "$pattern" || true)
    if [ -n "$found" ]; then
        echo "check_core_link: $1 links $(echo "$found" | tr '\n' ' ')" >&2
        status=1
    fi
}

check app/core_link_check 'libQt6(Gui|Widgets|Multimedia|DBus)\.'
check tools/dev_server/dev_server_link_check 'libQt6(Widgets|Multimedia|DBus|Test)\.'
check quelmar_dev_server 'libQt6(Widgets|Multimedia|DBus|Test)\.'
check quelmar_stay 'libQt6Multimedia\.'
exit $status
