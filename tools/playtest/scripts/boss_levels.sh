#!/usr/bin/env bash
# The bot plays every show level of the bosses to its end, and each replays to the same board
# at another frame rate with pauses.
# Usage: boss_levels.sh PLAYTEST LEVELS_FOLDER
set -euo pipefail
playtest=$1
levels=$2
hash_of() {
  "$playtest" battle --level "$1" --seed 11 "${@:2}" | tail -n 1 |
    sed -n 's/.*"won":\(true\|false\).*"hash":"\([0-9a-f]*\)".*/\2/p'
}
count=0
for level in "$levels"/*.json; do
  base=$(hash_of "$level" --fps 60)
  if [ -z "$base" ]; then
    echo "$(basename "$level"): the bot did not play it to its end"
    exit 1
  fi
  other=$(hash_of "$level" --fps 15 --pauses)
  if [ "$other" != "$base" ]; then
    echo "$(basename "$level"): the board differs with pauses at 15 frames: '$other' against $base"
    exit 1
  fi
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "no show levels in $levels"; exit 1; }
echo "$count levels, each replayed to the same board"
