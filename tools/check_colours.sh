#!/usr/bin/env bash
# Fails, naming the lines, when code of the client outside the palette (app/theme/) writes a
# colour by value: screens take their colours from the palette by name. The printable pages
# (app/l10n/documents.cpp) carry their own print style sheet, black on white whatever the theme.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='QColor\(\s*(0x|[0-9])|QColor::fromRgba?\(\s*(0x|[0-9])|QColor\(\s*"|"#[0-9A-Fa-f]{3,8}\b|'
pattern+='Qt::(white|black|red|green|blue|gray|darkGray|lightGray|yellow|cyan|magenta)\b|'
pattern+='rgba?\(\s*[0-9]|(color|background)[-a-z]*:\s*(white|black|red|gray|grey)\b'
found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" app runner |
    grep -vE '^(app/theme/|app/l10n/documents\.cpp:)' || true)
[ -z "$found" ] && exit 0
echo "Colours written by value outside app/theme/ (take them from the palette by name):"
sed 's/^/  /' <<<"$found"
exit 1
