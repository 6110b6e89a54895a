#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test; prints how long
# the build and the tests took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
bash tools/check_format.sh
bash tools/check_colours.sh

start=$SECONDS
bash tools/build.sh
build_time=$((SECONDS - start))
echo "build: $((build_time / 60)) min $((build_time % 60)) s"

start=$SECONDS
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=$?
test_time=$((SECONDS - start))
echo "build: $((build_time / 60)) min $((build_time % 60)) s," \
    "tests: $((test_time / 60)) min $((test_time % 60)) s"
exit $status
