#!/usr/bin/env bash
# The levels that open with a board lesson are played by the bot as the campaign plays them (as a
# player meets them after the lesson): each ends with a result, on the same board at 30 and 60
# frames a second. A match's board, which the bot cannot play alone, fails at once and says why.
# Usage: lesson_levels.sh PLAYTEST PVP_LEVEL_FILE
set -euo pipefail
playtest=$1
match=$2
played() {
  timeout 300 "$playtest" battle --level "$1" --seed 1 --fps "$2" | tail -n 1
}
hash_in() { sed -n 's/.*"hash":"\([0-9a-f]*\)".*/\1/p' <<<"$1"; }
for level in 2001 3001 3017 4026 14001 15001; do
  slow=$(played "$level" 30) || { echo "level $level at 30 fps: $slow"; exit 1; }
  fast=$(played "$level" 60) || { echo "level $level at 60 fps: $fast"; exit 1; }
  grep -q '"won":' <<<"$fast" || { echo "level $level ended without a result: $fast"; exit 1; }
  [ -n "$(hash_in "$fast")" ] && [ "$(hash_in "$slow")" = "$(hash_in "$fast")" ] ||
    { echo "level $level differs: $slow against $fast"; exit 1; }
  echo "level $level: $fast"
done
start=$(date +%s)
if answer=$(timeout 60 "$playtest" battle --level "$match" --seed 1 | tail -n 1); then
  echo "a match's board was played alone: $answer"
  exit 1
fi
grep -q "no moves" <<<"$answer" || { echo "no reason given: $answer"; exit 1; }
[ $(($(date +%s) - start)) -lt 30 ] || { echo "the refusal took its time"; exit 1; }
echo "match board refused: $answer"
