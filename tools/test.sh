#!/usr/bin/env bash
# Installs what is missing, checks the formatting, the colours, the string tables, the kit's
# rules and the order of the core's folders, builds, checks that no coroutine task is started and
# dropped and that the core's programs link no widgets, and runs every test; prints how long the
# build and the tests took.
#   --sanitize   builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
#                and runs the tests there, leaks included (tools/lsan.supp names what the
#                system's own libraries keep for the life of the process).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
    case "$arg" in
    --sanitize) sanitize=1 ;;
    *)
        echo "usage: tools/test.sh [--sanitize]" >&2
        exit 2
        ;;
    esac
done
bash tools/install_deps.sh
bash tools/check_format.sh
bash tools/check_colours.sh
bash tools/check_string_tables.sh
bash tools/check_kit_rules.sh
bash tools/check_core_layers.sh

dir=build
start=$SECONDS
if [ "$sanitize" -eq 0 ]; then
    bash tools/build.sh
else
    dir=build-asan
    flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    # Line tables only: full debug information made this folder about 36 GB.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$dir" -- -j"$(nproc)"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1"
    export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
build_time=$((SECONDS - start))
echo "build: $((build_time / 60)) min $((build_time % 60)) s"
# Reads build/'s compile commands, so after the build.
if [ "$sanitize" -eq 0 ]; then
    bash tools/check_dropped_tasks.sh
    bash tools/check_core_link.sh
fi

start=$SECONDS
status=0
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" || status=$?
test_time=$((SECONDS - start))
echo "build: $((build_time / 60)) min $((build_time % 60)) s," \
    "tests: $((test_time / 60)) min $((test_time % 60)) s"
exit $status
