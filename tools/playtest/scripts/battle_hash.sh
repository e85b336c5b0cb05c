#!/usr/bin/env bash
# The same level, seed and moves end on the same board at 15, 60 and 144 frames a second, with
# pauses or without, and in a real window (under Xvfb) as without one.
# Usage: battle_hash.sh PLAYTEST
set -euo pipefail
playtest=$1
hash_of() {
  "$playtest" "$@" --level 1003 --seed 7 --moves 1 | tail -n 1 |
    sed -n 's/.*"hash":"\([0-9a-f]*\)".*/\1/p'
}
base=$(hash_of battle --fps 60)
if [ -z "$base" ]; then
  echo "no hash from the battle"
  exit 1
fi
check() {
  local other
  other=$(hash_of "$@")
  if [ "$other" != "$base" ]; then
    echo "the board differs with $*: '$other' against $base"
    exit 1
  fi
}
check battle --fps 15
check battle --fps 144
check battle --fps 60 --pauses
check battle --fps 15 --pauses

command -v Xvfb >/dev/null || { echo "Xvfb is missing"; exit 1; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy
check --window battle
check --window battle --pauses
echo "hash $base"
