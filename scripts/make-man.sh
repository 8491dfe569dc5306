#!/usr/bin/env bash
# Writes a program's man page from its own --help and --version (help2man), with each subcommand's
# --help as a section of its own and the files and environment the program uses.
#   scripts/make-man.sh PROGRAM NAME DESCRIPTION OUT.6.gz
set -euo pipefail
prog=$1 name=$2 description=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The subcommands are the indented words under "Subcommands:" in the program's help.
mapfile -t subs < <("$prog" --help | awk '/^Subcommands:/ {on=1; next} on && /^  [a-z]/ {print $1} on && /^[^ ]/ {on=0}')
{
  if [ ${#subs[@]} -gt 0 ]; then
    echo "[SUBCOMMANDS]"
    for s in "${subs[@]}"; do
      echo ".SS $s"
      echo ".nf"
      "$prog" "$s" --help | sed -e 's/\\/\\e/g' -e "s|^Usage: [^ ]*|Usage: $name|" -e 's/^\./\\\&./'
      echo ".fi"
    done
  fi
  cat <<'SECTIONS'
[ENVIRONMENT]
.TP
.B TAXIGAME_DATA_DIR
Where the saved game lives (default \fI$XDG_DATA_HOME/taxigame\fR, else \fI~/.local/share/taxigame\fR).
.TP
.B TAXIGAME_CONTENT_DIR
Read the game's content (city, levels, cars, ad units) from this folder instead of the installed copy.
[FILES]
.TP
.I $XDG_DATA_HOME/taxigame/settings.db
The saved game: coins, unlocked levels and modes, owned cars, volume.
.TP
.I $XDG_CONFIG_HOME/taxigame/controls.ini
Key bindings, one action a line.
.TP
.I $XDG_STATE_HOME/taxigame/taxigame.log
The log of the last sessions (rotated at 5 MB).
.TP
.I /usr/share/taxigame/content
The game's content as installed.
SECTIONS
} > "$work/include"

help2man --no-info --section=6 --name="$description" --include="$work/include" \
  --version-string="$("$prog" --version | awk '{print $NF}')" "$prog" > "$work/page"
# help2man names the page after the path it ran; the page is the installed program's.
sed -i -e "s|$(basename "$prog")|$name|g" "$work/page"
gzip -n -9 -c "$work/page" > "$out"
