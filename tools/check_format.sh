#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what clang-format makes of it
# (the root .clang-format). Fix with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find app runner tests tools bench fuzz \
        \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -eq 0 ] && exit 0
# Batches of files, one clang-format per core.
status=0
output=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run -Werror 2>&1) || status=$?
[ $status -eq 0 ] && exit 0
drifting=$(sed -nE 's/^(.+):[0-9]+:[0-9]+: (error|warning): .*clang-format-violations.*/\1/p' \
    <<<"$output" | sort -u)
if [ -z "$drifting" ]; then
    echo "clang-format failed:"
    echo "$output"
    exit 1
fi
echo "These files differ from .clang-format (clang-format -i FILE... fixes them):"
sed 's/^/  /' <<<"$drifting"
exit 1
