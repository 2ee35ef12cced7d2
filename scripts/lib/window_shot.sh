#!/usr/bin/env bash
# Starts dvedit on the demo game on an Xvfb display of its own, opens a module and loads its
# first save with the mouse as a player would, and keeps a screenshot of the window. Fails
# when the window does not appear or when loading the save changes nothing in it.
#
# usage: window_shot.sh [--wine] DVEDIT DEMO_FOLDER SCREENSHOT.png
# --wine runs DVEDIT (dvedit.exe) under Wine, its Wine prefix and WINEPATH (the Qt and MinGW
# runtime DLLs) taken from the environment. DEMO_FOLDER holds Dremvale (the game folder) and
# Documents.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/windows_runtime.sh"  # windows_path
launcher=()
as_path() { printf '%s' "$1"; }
if [ "$1" = --wine ]; then
  launcher=(wine)
  as_path() { windows_path "$1"; }
  shift
fi
dvedit=$1 demo=$2 shot=$3
work=$(dirname "$shot")/window-shot
rm -rf "$work"
mkdir -p "$work"

# Xvfb names the free display it took on descriptor 3.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
dvedit_pid=
finish() {
  if [ -n "$dvedit_pid" ]; then kill "$dvedit_pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
read -r -t 30 display <&3 || { cat "$work/xvfb.log"; echo "window shot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display

# Wine shows windows through the desktop process its wineserver started with; one started
# without this display (by the tests on the offscreen platform) would show nothing here.
if [ ${#launcher[@]} -gt 0 ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w
fi

# A copy of the demo game, so the picture never depends on an earlier run's edits.
cp -r "$demo" "$work/game"
"${launcher[@]}" "$dvedit" --game "$(as_path "$work/game/Dremvale")" --documents "$(as_path "$work/game/Documents")" \
  >"$work/dvedit.log" 2>&1 &
dvedit_pid=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^MainForm$' | head -n 1) || true
if [ -z "$window" ]; then
  cat "$work/dvedit.log"
  echo "window shot: dvedit showed no window within two minutes" >&2
  exit 1
fi
sleep 2

# Positions in the window (below its menu bar): the module list's third entry (after "[.]"
# and "[..]"), the button that opens the module, the save list's first entry and the load
# button.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 1; }
snap() { import -window "$window" "$1"; }
click 650 61
click 696 103
click 650 130
snap "$work/before-load.png"
click 660 199
sleep 2
snap "$shot"

# Loading shows the save: the window's picture changes.
changed=$(compare -metric AE "$work/before-load.png" "$shot" null: 2>&1 || true)
if [ "${changed%% *}" = 0 ]; then
  cat "$work/dvedit.log"
  echo "window shot: loading the save changed nothing in the window ($shot)" >&2
  exit 1
fi
echo "window shot: $shot (the load changed $changed pixels)"
