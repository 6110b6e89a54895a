#!/usr/bin/env bash
# Compiles every test source once more at -O2, with build/'s own compile commands (tools/build.sh
# configures it), into a throwaway folder. Some C++ errors (a Q_DECLARE_METATYPE after the type's
# first use) show only when optimising, and the benchmarks are built in Release. ccache keeps
# the objects, so a run where nothing changed costs seconds.
set -euo pipefail
cd "$(dirname "$0")/../build"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ninja -t commands \
    | grep -E -- ' -c [^ ]*/tests/[^ ]+\.cpp$' \
    | sort -u \
    | awk -v out="$out" '{
          sub(/ -MD -MT [^ ]+ -MF [^ ]+/, "")
          n++
          sub(/ -o [^ ]+/, " -O2 -o " out "/" n ".o")
          print
      }' > "$out/commands"
echo "optimised compile of $(wc -l < "$out/commands") test sources"
failed=0
xargs -d '\n' -P "$(nproc)" -I{} sh -c '{}' < "$out/commands" || failed=1
if [ "$failed" -ne 0 ]; then
    echo "a test source does not compile when optimised (Release/RelWithDebInfo)" >&2
    exit 1
fi
