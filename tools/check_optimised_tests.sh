#!/usr/bin/env bash
# Compiles once more at -O2, with build/'s own compile commands (tools/build.sh configures it),
# every test source that declares its own metatypes: a Q_DECLARE_METATYPE after the type's first
# use is an error that GCC gives only when optimising, which the Debug build never shows and the
# Release build of the benchmarks does. The objects go to a throwaway folder; ccache keeps them,
# so a run where nothing changed costs seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/build"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
grep -rl --include='*.cpp' 'Q_DECLARE_METATYPE' "$root/tests" | sort > "$out/sources"
ninja -t commands \
    | grep -E -- ' -c [^ ]*/tests/[^ ]+\.cpp$' \
    | sort -u \
    | awk -v out="$out" '
          BEGIN { while ((getline line < (out "/sources")) > 0) wanted[line] = 1 }
          {
              source = $NF
              if (!(source in wanted)) next
              sub(/ -MD -MT [^ ]+ -MF [^ ]+/, "")
              n++
              # The Debug precompiled header does not fit -O2; it is passed over without a word.
              sub(/ -o [^ ]+/, " -O2 -Wno-invalid-pch -o " out "/" n ".o")
              print
          }' > "$out/commands"
echo "optimised compile of $(wc -l < "$out/commands") test sources"
if ! xargs -d '\n' -P "$(nproc)" -I{} sh -c '{}' < "$out/commands"; then
    echo "a test source does not compile when optimised (Release, RelWithDebInfo)" >&2
    exit 1
fi
