#!/usr/bin/env bash
# Cross-compiles the checks of the Win32 helpers into a Windows console program and runs it under
# wine in a private, temporary wine prefix. Where the cross compiler or wine is missing, or wine
# cannot start, it says so and exits with the skip code (0 unless --skip-code says otherwise).
#   run_wine_tests.sh [--skip-code N] [--build-dir DIR]
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
skip_code=0
build_dir=""
while [ $# -gt 0 ]; do
    case "$1" in
        --skip-code) skip_code="$2"; shift 2 ;;
        --build-dir) build_dir="$2"; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

skip() {
    echo "SKIPPED: the Win32 helper checks did not run: $*"
    exit "$skip_code"
}

command -v x86_64-w64-mingw32-g++ >/dev/null || skip "no MinGW cross compiler"
command -v wine >/dev/null || skip "wine is not installed"

work="$(mktemp -d)"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    command -v wineserver >/dev/null && wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

[ -n "$build_dir" ] || build_dir="$work"
mkdir -p "$build_dir"
exe="$build_dir/win_helpers_test.exe"
# One object per file, through ccache when there is one (paths relative to the tree, as in the
# main build), so that a second run or another clone compiles nothing again.
compile=(x86_64-w64-mingw32-g++)
if command -v ccache >/dev/null; then
    compile=(env CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 ccache x86_64-w64-mingw32-g++)
fi
objects=()
for src in tests/win/win_helpers_test.cpp runner/win/command_line.cpp runner/win/window_frame.cpp \
        runner/window_geometry.cpp app/platform/win/theme_mode_win.cpp; do
    object="$build_dir/$(basename "${src%.cpp}").o"
    if ! "${compile[@]}" -std=c++20 -O1 -Wall -Wextra -DUNICODE -D_UNICODE -I"$root/runner" \
            -I"$root/app" -c "$root/$src" -o "$object"; then
        echo "the Win32 helper checks do not build"
        exit 1
    fi
    objects+=("$object")
done
# Static C++ and GCC runtimes: wine then needs no DLL beyond its own.
if ! x86_64-w64-mingw32-g++ -static -static-libgcc -static-libstdc++ "${objects[@]}" \
        -lshell32 -ldwmapi -ladvapi32 -lgdi32 -o "$exe"; then
    echo "the Win32 helper checks do not link"
    exit 1
fi

# Make the prefix first (about ten seconds) and wait until wine's set-up has ended, so the checks
# do not start, or start their child, while it is still busy.
timeout 180 wine wineboot --init >/dev/null 2>&1
timeout 120 wineserver -w >/dev/null 2>&1
output="$(timeout 180 wine "$exe" 2>&1)"
status=$?
printf '%s\n' "$output"
grep -q '^win helpers: started' <<<"$output" || skip "wine could not start (exit code $status)"
exit "$status"
