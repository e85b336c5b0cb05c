#!/usr/bin/env bash
# A level whose file is gone from the installed chapter is never left behind the Loading popup:
# the player is told that something went wrong, and each press of OK tries once more, without a
# loop of its own (a new player's map opens the first level again at once).
# Usage: missing_level_test.sh PLAYTEST
set -euo pipefail
playtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

printf '%s\n' "wait-for PolicyPopup/Panel/Accept" "tap Accept" "wait-for LoginPopup/Panel/Play" |
  "$playtest" --data-dir "$work/data" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first start"; }
level="$work/data/Chapters/0/Level000000.json"
[ -f "$level" ] || fail "the first level was not installed"
rm "$level"

printf '%s\n' "wait-for LoginPopup/Panel/Play" "expect-error cannot be started" "tap Play" \
  "wait-for SimplePopup/Panel/Buttons/Confirm" \
  'expect SimplePopup/Panel/Message Something went wrong. Please try again.' \
  "tap Confirm" "wait-for SimplePopup/Panel/Buttons/Confirm" "advance 3" |
  "$playtest" --data-dir "$work/data" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the missing level"; }
tries=$(grep -c "\[error\] The level 0 cannot be started" "$work/second.log" || true)
[ "$tries" -eq 2 ] || fail "$tries tries for two presses"
echo "missing level: told, and tried again once per press"
