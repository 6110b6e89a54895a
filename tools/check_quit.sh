#!/usr/bin/env bash
# Quits the whole program many times at moments spread over the loading of the alert tones (they
# are loaded in the turn after the sign-in screen's first frame) and checks that every process
# ends, and within a few seconds. Qt's sample cache, still loading a tone when the process ended,
# once waited for ever in its static destructor. Not run in CI (it takes minutes).
#   tools/check_quit.sh [BUILD_DIR] [ROUNDS] [LIMIT_S]
# runs ROUNDS rounds (default 20) of quits at 0, 1, ... 15 ms after the sign-in screen's first
# paint, each given LIMIT_S seconds (default 5), with the quit test's own program from BUILD_DIR
# (default build). Prints the runs, the ones that hung or failed, and how long they took.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
rounds=${2:-20}
limit=${3:-5}
program="$dir/tests/test_runner_program_quit"
if [ ! -x "$program" ]; then
    echo "no $program: build first" >&2
    exit 2
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/c" QT_QPA_PLATFORM=offscreen QUELMAR_TEST_MODE=1

runs=0
hung=0
failed=0
times=()
for ((round = 0; round < rounds; round++)); do
    for delay in $(seq 0 15); do
        start=$(date +%s%N)
        status=0
        output=$(timeout -k 2 "$limit" "$program" --run-program "gate+$delay" 2>/dev/null) ||
            status=$?
        ms=$((($(date +%s%N) - start) / 1000000))
        runs=$((runs + 1))
        times+=("$ms")
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            hung=$((hung + 1))
            echo "hung: gate+$delay (round $round)"
        elif [ "$status" -ne 0 ] || [ "$output" != "quitting at gate+$delay" ]; then
            failed=$((failed + 1))
            echo "failed: gate+$delay (round $round), exit $status"
        fi
    done
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "runs: $runs, hung (over ${limit} s): $hung, failed: $failed; from start to end:" \
    "median ${sorted[runs / 2]} ms, 95th percentile ${sorted[runs * 95 / 100]} ms," \
    "slowest ${sorted[runs - 1]} ms"
[ "$hung" -eq 0 ] && [ "$failed" -eq 0 ]
