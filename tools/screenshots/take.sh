#!/usr/bin/env bash
# Retakes the screenshots of the README (docs/schermate/*.png) from the
# running program: a new demo data directory, VELT on its own Xvfb display
# (1280 x 800) under openbox, driven with xdotool as a user would, each
# screen captured with ImageMagick's import and stored as a 256-colour PNG.
# The clicks are at the positions the windows take on that display; look at
# every image before committing it. (foglio-etichette.png is a printed
# label sheet, a page of its PDF through pdftoppm, and is not retaken here.) Needs xvfb, openbox, xdotool and
# imagemagick; build first (scripts/build.sh).
#   bash tools/screenshots/take.sh [display number, default 95]
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
disp=":${1:-95}"
out="$here/docs/schermate"
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

Xvfb "$disp" -screen 0 1280x800x24 >/dev/null 2>&1 & pids+=($!)
sleep 1
export DISPLAY=$disp
openbox >/dev/null 2>&1 & pids+=($!)
"$here/build/src/shell/demo/velt_demodata" "$work/dati" >/dev/null
(cd "$work/dati" && exec "$here/build/src/shell/velt") >/dev/null 2>&1 & pids+=($!)
sleep 3

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
typed() { xdotool type --delay 15 "$1"; }
shot() { import -window root "$work/$1.png"; convert "$work/$1.png" -strip +dither -colors 256 "PNG8:$out/$1.png"; }
mkdir -p "$out"

# The main window with the menu "Modifica" open.
click 35 27 0.6; xdotool mousemove 80 295; sleep 0.5; shot principale
xdotool key Escape; sleep 0.3
# The article list, then one article in its editor.
click 27 70 2; shot articoli
click 509 633 1.2; shot articolo
click 528 577 0.6; click 279 633 0.6
# The counter: four codes from the scanner, quantity 3 on the last row,
# 10 % off the first.
click 144 70 1.5
for c in 8012422100024 8012844100046 8013055100054 8013055100054; do typed $c; xdotool key Return; sleep 0.6; done
xdotool key F5; sleep 0.8; typed 3; xdotool key Return; sleep 0.8
xdotool key F7 F7 F7; sleep 0.3
xdotool key F6; sleep 0.8; typed 10; xdotool key Return; sleep 0.8
shot scarico
click 310 663 0.8; xdotool key Return; sleep 0.8
# The stock load with an article and a quantity typed.
click 89 70 1.5
typed 8012844100046; xdotool key Tab; sleep 0.6; typed 12; sleep 0.3; shot carico
click 521 498 0.8
# The sales summary of the last days in the print preview.
click 318 70 1.2
typed "$(date -d '5 days ago' +%d%m%y)"; xdotool key Tab; sleep 0.2; typed "$(date +%d%m%y)"; sleep 0.3
click 105 279 2.5; shot anteprima
click 312 35 1
# The label list with four rows.
click 435 70 1.2
add() {
  click 460 663 0.8
  typed "$1"; xdotool key Tab; typed "$2"; xdotool key Tab; typed "$3"; xdotool key Tab
  typed "$4"; xdotool key Tab; typed "$5"; sleep 0.2
  click 467 510 0.8
}
add 8012422100024 "BLOCCO NOTES A5" SELECTA "3,86" 10
add 8012844100046 "BUSTE BIANCHE 11X23 X25" LEITZ "1,87" 25
add 8013055100054 "PENNA A SFERA BLU" BIC "0,96" 30
add 8014532100864 "PILE STILO AA X4 ECO" DURACELL "3,74" 5
shot etichette
echo "screenshots: $out (look at them before committing)"
