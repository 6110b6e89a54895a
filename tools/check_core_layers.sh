#!/usr/bin/env bash
# Fails, naming the lines, when a folder of the core includes a folder above it. The core's
# folders lie in one order, each over the ones before it: config, domain, data, l10n, state
# (l10n/ui_* belong to the screens, not the core).
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(config domain data l10n state)
found=$(for i in "${!layers[@]}"; do
    above=$(IFS='|' && echo "${layers[*]:i+1}")
    [ -n "$above" ] || continue
    grep -rnE --include='*.cpp' --include='*.h' "^\s*#\s*include\s+\"($above)/" "app/${layers[i]}" |
        grep -vE '^app/l10n/ui_[^/:]*:' || true
done)
[ -z "$found" ] && exit 0
echo "Core folders that include one above them (order: ${layers[*]}):"
sed 's/^/  /' <<<"$found"
exit 1
