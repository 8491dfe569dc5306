#!/usr/bin/env bash
# Writes the gallery: every docs/screens/*.scn on the window at 1280x720 (each writes its own
# pictures with `screenshot`). Usage: scripts/screens.sh path/to/taxigame
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:?usage: scripts/screens.sh path/to/taxigame}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
status=0
for script in docs/screens/*.scn; do
  args=()
  # A script's extra options sit on a line `# options: ...` (e.g. --sky night).
  if line=$(grep -m1 '^# options:' "$script"); then read -r -a args <<< "${line#\# options:}"; fi
  echo "screens: $script ${args[*]}"
  if ! "$game" --mute --no-vsync --size 1280x720 "${args[@]}" --script "$script"; then
    echo "screens: $script failed" >&2
    status=1
  fi
done
exit $status
