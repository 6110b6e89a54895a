#!/usr/bin/env bash
# Fails, naming the lines, when a table of texts is defined outside app/l10n/: every table lives
# there, so that a screen and the kit below it read their texts from one floor. A table is a class
# or struct that takes the one face of a table (StringTable<...>, l10n/string_table.h) or is named
# like one (FooStrings, FooTexts). The tests' own classes (TestFooStrings) are not tables.
set -euo pipefail
cd "$(dirname "$0")/.."
name='[A-Z][A-Za-z0-9_]*(Strings|Texts)'
pattern="\b(class|struct)\s+([A-Za-z0-9_]+\s*(final\s*)?:[^;{]*\bStringTable\s*<|${name}\b\s*(final\s*)?[:{]|${name}\s*$)"
found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" app runner tools bench fuzz tests |
    grep -vE '^app/l10n/' | grep -vE '\b(class|struct)\s+Test[A-Za-z0-9_]*\b' || true)
[ -z "$found" ] && exit 0
echo "Tables of texts outside app/l10n/ (move them to app/l10n/tables/):"
sed 's/^/  /' <<<"$found"
exit 1
