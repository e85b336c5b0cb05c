#!/bin/sh
# The same level, seed and moves end on the same board at 15, 60 and 144 frames a second, with
# pauses or without. Usage: battle_hash.sh PLAYTEST
set -e
playtest="$1"
hash_of() {
  "$playtest" battle --level 1001 --seed 7 --moves 1 "$@" | tail -n 1 |
    sed -n 's/.*"hash":"\([0-9a-f]*\)".*/\1/p'
}
base=$(hash_of --fps 60)
if [ -z "$base" ]; then
  echo "no hash from the battle"
  exit 1
fi
for args in "--fps 15" "--fps 144" "--fps 60 --pauses" "--fps 15 --pauses"; do
  # shellcheck disable=SC2086
  other=$(hash_of $args)
  if [ "$other" != "$base" ]; then
    echo "the board differs with $args: $other against $base"
    exit 1
  fi
done
echo "hash $base"
