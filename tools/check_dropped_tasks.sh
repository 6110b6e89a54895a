#!/usr/bin/env bash
# Fails, naming the calls, where a coroutine task is started and dropped: a QCoro::Task that is
# neither awaited, returned, stored nor handed to startStep (app/data/start_step.h) runs on
# unwatched, and a failure that escapes it is lost without a word. QCoro's Task is not
# [[nodiscard]], so the compiler says nothing: this check compiles every source of the client,
# the runner and the tools once more, syntax only, with build/'s own compile commands
# (tools/build.sh configures it) against a copy of the QCoro headers whose Task is marked
# [[nodiscard]], and a dropped task as an error. (The tests are left out: their harness starts
# tasks on purpose, and they would double the time.)
set -euo pipefail
export LC_ALL=C
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ninja -t commands | grep -E -- ' -c [^ ]+\.cpp$' | sort -u > "$work/all"

# The QCoro folder the build includes from. The whole folder is copied: its other headers include
# "qcorotask.h" beside themselves and would otherwise meet the original.
qcoro=$(grep -m1 -oE -- '-isystem [^ ]+/qcoro6 ' "$work/all" | cut -d' ' -f2 | sed -n 1p)
if [ -z "$qcoro" ] || [ ! -f "$qcoro/qcoro/qcorotask.h" ]; then
    echo "check_dropped_tasks: QCoro's headers not found in build/'s compile commands" >&2
    exit 1
fi
cp -r "$qcoro" "$work/qcoro6"
sed -i -E 's/^class Task \{/class [[nodiscard]] Task {/' "$work/qcoro6/qcoro/qcorotask.h"
if ! grep -q '^class \[\[nodiscard\]\] Task {' "$work/qcoro6/qcoro/qcorotask.h"; then
    echo "check_dropped_tasks: could not mark QCoro::Task [[nodiscard]] (its header changed?)" >&2
    exit 1
fi

# The precompiled headers were made from the original Task: each is made again, by its own command,
# from a copy of its prefix header (where the sources then find it).
ninja -t commands | grep -E -- ' -c [^ ]+/cmake_pch\.hxx\.cxx$' | sort -u > "$work/pch_all"
n=0
for pch in $(grep -oE -- '-include [^ ]+cmake_pch\.hxx' "$work/pch_all" | cut -d' ' -f2); do
    n=$((n + 1))
    cp "$pch" "$work/pch$n.hxx"
    echo "$pch $work/pch$n.hxx" >> "$work/pchs"
done

# Both kinds of command: no dependency file, no compiler cache, the marked copy of QCoro, the
# copies of the prefix headers; a source is only checked, a dropped task is an error.
rewrite() {
    awk -v root="$root" -v qcoro="$qcoro" -v work="$work" -v kind="$1" '
        function swap(s, from, to,    out, i) {
            out = ""
            while ((i = index(s, from)) > 0) {
                out = out substr(s, 1, i - 1) to
                s = substr(s, i + length(from))
            }
            return out s
        }
        BEGIN { while ((getline line < (work "/pchs")) > 0) { split(line, p, " "); pch[p[1]] = p[2] } }
        {
            line = $0
            sub(/ -MD -MT [^ ]+ -MF [^ ]+/, "", line)
            sub(/ [^ ]*ccache /, " ", line)
            line = swap(line, "-isystem " qcoro " ", "-isystem " work "/qcoro6 ")
            line = swap(line, "-isystem " qcoro "/", "-isystem " work "/qcoro6/")
            for (from in pch) {
                if (kind == "pch" && index(line, "-include " from " "))
                    sub(/ -o [^ ]+/, " -o " pch[from] ".gch", line)
                line = swap(line, "-include " from " ", "-include " pch[from] " ")
            }
            if (kind == "source") {
                if (index($NF, root "/") != 1) next
                if (substr($NF, length(root) + 2) !~ /^(app|runner|tools)\//) next
                sub(/ -o [^ ]+/, " -fsyntax-only -Werror=unused-result", line)
            }
            print line
        }'
}
rewrite pch < "$work/pch_all" > "$work/pch_commands"
rewrite source < "$work/all" > "$work/commands"
xargs -d '\n' -P "$(nproc)" -I{} sh -c '{}' < "$work/pch_commands"

echo "dropped-task check of $(wc -l < "$work/commands") sources"
xargs -d '\n' -P "$(nproc)" -I{} sh -c '{} 2>&1' < "$work/commands" > "$work/log" || true
found=$(grep -E "error: ignoring returned value of type '(const )?QCoro::Task" "$work/log" |
    sed "s#^$root/##" | sort -u || true)
other=$(grep -E ': (fatal )?error: ' "$work/log" | grep -vE "QCoro::Task" | head -n 20 || true)
if [ -n "$other" ]; then
    echo "check_dropped_tasks: a source did not compile:" >&2
    echo "$other" >&2
    exit 1
fi
[ -z "$found" ] && exit 0
echo "Coroutine tasks started and dropped ($(wc -l <<<"$found")): await them, or start them with startStep:"
sed 's/^/  /' <<<"$found"
exit 1
