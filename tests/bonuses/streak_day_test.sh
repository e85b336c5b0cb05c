#!/usr/bin/env bash
# The login streak on the server's clock: the first day's map shows the streak with nothing due;
# on the next server day the bar pays the day-2 gift; a restart on that same day shows no streak.
# Usage: streak_day_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
work=$(mktemp -d)
backend_pid=
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

mkdir -p "$work/backend" "$work/data"
coproc BACKEND { exec "$backend" --port 0 --test-hooks --data-dir "$work/backend" 2>"$work/backend.log"; }
backend_pid=$BACKEND_PID
read -r -t 20 url <&"${BACKEND[0]}" || fail "the backend did not start"
url=${url##* }
url=${url%/}
play() { "$playtest" --backend "$url/" --data-dir "$work/data" script - >"$work/$1.log" 2>&1 ||
  { tail -20 "$work/$1.log"; fail "$1"; }; }

printf '%s\n' "advance 8" "tap Accept" "advance 2" "tap Play" \
  "wait-for GameHUDPopup/Panel/Settings" "advance 4" \
  "follow-hints-until WinPopup/Panel/Buttons/Next 15" "advance 10" "tap Next" \
  "wait-for CumulativeBonusPopup/Panel/Continue" "expect CumulativeBonusPopup/Panel/Threshold0 2" \
  "tap CumulativeBonusPopup/Panel/Continue" "wait-gone CumulativeBonusPopup/Panel" | play first_day

curl -fsS -X POST "$url/_test/clock?shiftSeconds=86400" >/dev/null || fail "the clock did not move"

# The bar fills, the day-2 chest glows, and its chest opens with the gift's 150 coins.
printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "wait-for RewardPopup/Panel/Claim" "advance 5" \
  "tap RewardPopup/Panel/Claim" "wait-gone CumulativeBonusPopup/Panel" | play next_day
grep -q 'CumulativeBonus gift claimed: {"rewards":\[{"skuId":4500001' "$work/next_day.log" ||
  fail "no gift was claimed"

printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "advance 15" \
  "wait-gone CumulativeBonusPopup/Panel 1" | play same_day
if grep -q "CumulativeBonus state fetched" "$work/same_day.log"; then
  fail "a restart on the same day asked for the streak again"
fi
echo "the streak paid the day-2 gift once"
