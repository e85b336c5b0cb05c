#!/usr/bin/env bash
# A level whose file is gone from the installed chapter is never left behind the Loading popup:
# the player is told that something went wrong, and each press of OK tries once more, without a
# loop of its own (a new player's map opens the first level again at once). The same when the
# chapter's background is gone, which the map finds before it hands the level over.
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

# The chapter's background goes while the game waits on the login offer (a start would install
# it again); the map finds it missing as it hands the level over.
background="$work/data/Chapters/0/Background0.bundle"
[ -f "$background" ] || fail "the first chapter's background was not installed"
mkfifo "$work/steps"
"$playtest" --data-dir "$work/data" script - <"$work/steps" >"$work/third.out" 2>"$work/third.log" &
game=$!
exec 3>"$work/steps"
printf '%s\n' "wait-for LoginPopup/Panel/Play" "locate LoginPopup/Panel/Play" >&3
# The locate's answer, not a log line that happens to say " at " (the manifest's download does).
for _ in $(seq 1200); do grep -q "^LoginPopup/Panel/Play at " "$work/third.out" && break; sleep 0.1; done
rm "$background"
printf '%s\n' "expect-error cannot be opened" "tap Play" \
  "wait-for SimplePopup/Panel/Buttons/Confirm" \
  'expect SimplePopup/Panel/Message Something went wrong. Please try again.' \
  "advance 3" "tap Confirm" "wait-for SimplePopup/Panel/Buttons/Confirm" "advance 3" >&3
exec 3>&-
wait "$game" || { tail -20 "$work/third.log"; fail "the missing background"; }
tries=$(cat "$work/third.out" "$work/third.log" |
        grep -c "\[error\] The level 0 cannot be opened" || true)
[ "$tries" -eq 2 ] || fail "$tries tries of the background for two presses"
echo "missing level and background: told, and tried again once per press"
