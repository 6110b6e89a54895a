#!/usr/bin/env bash
# Fails, naming the lines, where a screen builds by hand what the screen kit (app/ui/kit/) gives:
#  - a label:  `new QLabel` (the kit's label(), ui/kit/label.h, or centredLabel(), imageLabel(),
#    markupLabel(), ui/kit/other_labels.h);
#  - a dialog: `new QDialog` (the kit's dialog frames);
#  - room around a frame: setContentsMargins() with anything but zeros (the kit's setPadding()
#    and setGaps(), ui/kit/spacing.h);
#  - room inside a card: a card's padding given as margins with anything but zeros (a Pad
#    through padding(), ui/kit/spacing.h).
# The theme (app/theme/) is left out: the kit stands on it, so it cannot use the kit.
# What is not a frame is allowed by name below, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

# file:text of a line that may set margins by hand.
allowed=(
    # The pin's picture is lifted so that its tip, not its middle, marks the map's centre.
    'app/packages/map/map_picker_page.cpp:pin->setContentsMargins(0, 0, 0, 44);'
)

scan() {
    grep -rnE --include='*.cpp' --include='*.h' "$1" app | grep -vE '^app/(ui/kit|theme)/' || true
}

found=""
add() {
    [ -z "$2" ] && return 0
    found+="$1:"$'\n'"$(sed 's/^/  /' <<<"$2")"$'\n'
}

add "Labels built by hand (use label() from ui/kit/label.h, or ui/kit/other_labels.h)" \
    "$(scan '\bnew QLabel\b')"
add "Dialogs built by hand (use the kit's dialog frame)" "$(scan '\bnew QDialog\b')"

margins=$(scan 'setContentsMargins\(' |
    grep -vE 'setContentsMargins\((0, 0, 0, 0|QMargins\(\)|\{\})\)' || true)
for allow in "${allowed[@]}"; do
    file=${allow%%:*}
    text=${allow#*:}
    margins=$(awk -v f="$file:" -v t="$text" 'NF && !(index($0, f) == 1 && index($0, t))' \
        <<<"$margins")
    # an allowance whose line is gone is stale: say so rather than keep it silently
    if ! grep -qF -- "$text" "$file" 2>/dev/null; then
        found+="An allowance in tools/check_kit_rules.sh no longer matches: $allow"$'\n'
    fi
done
add "Margins set by hand (use setPadding() or setGaps() from ui/kit/spacing.h)" "$margins"

cardPads=$(scan '(\bpadding = |QmCardOptions ?\{ ?)(QMargins ?\(|\{)' |
    grep -vE '(QMargins ?\((0, 0, 0, 0)?\)|(\bpadding = |QmCardOptions ?\{ ?)\{\})' || true)
add "Card paddings set by hand (use padding(Pad::...) from ui/kit/spacing.h)" "$cardPads"

[ -z "$found" ] && exit 0
printf '%s' "$found"
exit 1
