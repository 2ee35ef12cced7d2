#!/usr/bin/env bash
# Runs every dvsav command on the demo game twice, with the Linux dvsav and with the Windows
# dvsav.exe under Wine, each on its own copy of the demo saves, and compares what the two
# print (standard output, standard error, exit status) and the save folders they leave.
# Before comparing, the Windows side's paths are written as the Linux side's (Z:\ is /, \ is /),
# each copy's folder becomes ROOT and a backup's time stamp (with the number that makes
# a second backup in one second unique) becomes TIME; lines lose a trailing CR.
#
# usage: windows_same_output.sh LINUX_DVSAV WINDOWS_DVSAV DEMO_FOLDER WORK_FOLDER
# DEMO_FOLDER holds Dremvale (the game folder) and Documents; Wine's prefix comes from the
# environment. Exits 1 when any case differs.
set -euo pipefail
linux_dvsav=$1 windows_dvsav=$2 demo=$3 work=$4
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

source "$(dirname "${BASH_SOURCE[0]}")/windows_runtime.sh"  # windows_path

# One line per case: the arguments after --game, --module and --documents. @MODULE@ is the
# module (Vale unless the case sets it with "module=NAME" first), @ROOT@ the side's own copy.
cases=$(cat <<'CASES'
--help
show --help
catalogue --help
saves
saves --json
catalogue items
catalogue modifiers
catalogue troops
catalogue items --json
catalogue modifiers --json
catalogue troops --json
catalogue items --kind weapons
catalogue items --kind horse --json
catalogue items --find sword
catalogue items --language de
catalogue troops --language fr --find a
show sg00.sav
show sg01.sav
show sg01.sav --json
show sg01.sav --language de
show sg01.sav --language fr --json
module=Trial saves
module=Trial show sg00.sav
module=Trial catalogue items
show nosuch.sav
show @ROOT@/Dremvale/Modules/Vale/troops.txt
set-slot sg01.sav 10 1
set-slot sg01.sav head 3 --strict
set-slot sg01.sav head 3
set-slot sg01.sav weapon2 itm_spear imod_heavy
set-slot sg01.sav horse none
set-stack sg01.sav 0 1 12
set-stack sg01.sav 0 1 501
set-stack sg01.sav 1 trp_no_such 3
edit sg00.sav --slot head=none --stack 0=1:40 --bag 3=itm_spear
edit sg00.sav --slot head=none --stack 0=1:40 --bag 3=itm_spear
edit sg00.sav --bag 200=1
add sg00.sav 2 --count 3
add sg01.sav itm_bolts
edit sg01.sav --from @ROOT@/sg00.json
show sg00.sav --json
catalogue items --language xx
--module NoSuchModule saves
backups sg01.sav
backups sg01.sav --json
restore sg01.sav
restore sg01.sav --keep-backups 1
backups sg01.sav
restore sg01.sav nosuch.bak
modules
modules --json
languages
--module NoSuchModule languages
--language yy show sg00.sav
CASES
)

normalize() {  # side root < text > text
  local root=$1
  sed -e 's/\r$//' -e 's/\\\\/\\/g' -e 's/Z:\\/\//g' -e 's/\\/\//g' \
      -e "s#${root}#ROOT#g" -e 's/\.[0-9]\{8\}-[0-9]\{6\}\(-[0-9]*\)\{0,1\}\.bak/.TIME.bak/g' \
      -e 's/[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\} [0-9]\{2\}:[0-9]\{2\}:[0-9]\{2\}/TIME/g'
}

# Both sides get the same game and saves, copied into their own folder.
for side in linux windows; do
  cp -r "$demo/Dremvale" "$demo/Documents" "$work/$side/"
done

run_side() {  # side, case number, words...
  local side=$1 n=$2; shift 2
  local root=$work/$side out=$work/$side.$n
  local -a words=()
  local module=Vale
  if [[ "$1" == module=* ]]; then module=${1#module=}; shift; fi
  for word in "$@"; do words+=("${word//@ROOT@/$root}"); done
  if [ "$side" = windows ]; then
    local -a converted=()
    for word in "${words[@]}"; do
      if [[ "$word" == /* ]]; then converted+=("$(windows_path "$word")"); else converted+=("$word"); fi
    done
    local rc=0
    wine "$windows_dvsav" --game "$(windows_path "$root/Dremvale")" --module "$module" \
      --documents "$(windows_path "$root/Documents")" "${converted[@]}" >"$out.stdout" 2>"$out.stderr" || rc=$?
    echo "$rc" >"$out.rc"
  else
    local rc=0
    "$linux_dvsav" --game "$root/Dremvale" --module "$module" --documents "$root/Documents" "${words[@]}" \
      >"$out.stdout" 2>"$out.stderr" || rc=$?
    echo "$rc" >"$out.rc"
  fi
  for stream in stdout stderr rc; do normalize "$root" <"$out.$stream" >"$out.$stream.n"; done
}

failed=0
n=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  n=$((n + 1))
  read -r -a words <<<"$line"
  # edit --from takes the document show --json printed of the other save, on each side.
  if [[ "$line" == *"@ROOT@/sg00.json"* ]]; then
    for side in linux windows; do cp "$work/$side.json-source" "$work/$side/sg00.json"; done
  fi
  run_side linux "$n" "${words[@]}"
  run_side windows "$n" "${words[@]}"
  if [[ "$line" == "show sg01.sav --json" ]]; then
    for side in linux windows; do cp "$work/$side.$n.stdout" "$work/$side.json-source"; done
  fi
  for stream in rc stdout stderr; do
    if ! diff -u --label "linux: dvsav $line ($stream)" --label "windows: dvsav.exe $line ($stream)" \
        "$work/linux.$n.$stream.n" "$work/windows.$n.$stream.n"; then
      failed=1
    fi
  done
done <<<"$cases"

# The saves and backups each side left: the same names and the same bytes.
list_saves() { (cd "$1" && find . -type f | sed -e 's/\.[0-9]\{8\}-[0-9]\{6\}\(-[0-9]*\)\{0,1\}\.bak/.TIME.bak/' | sort); }
if ! diff -u <(list_saves "$work/linux/Documents") <(list_saves "$work/windows/Documents"); then
  failed=1
fi
for save in "$work/linux/Documents/Dremvale Savegames"/*/*.sav; do
  other=$work/windows/Documents/${save#"$work/linux/Documents/"}
  cmp "$save" "$other" || failed=1
done

if [ "$failed" -ne 0 ]; then
  echo "dvsav.exe under Wine and dvsav on Linux differ (above)"
  exit 1
fi
echo "dvsav.exe under Wine printed what dvsav on Linux printed in all $n cases, and left the same saves"
