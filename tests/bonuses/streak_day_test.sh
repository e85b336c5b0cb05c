#!/usr/bin/env bash
# The login streak follows the daily chest on the server's clock: a new account's first day has no
# chest and no streak; the next day's pick shows the streak with nothing due yet; on the day after,
# a pick and a bought extra pick are followed by the bar paying the day-2 gift once; a restart on
# that same day shows neither the chest nor the streak.
# Usage: streak_day_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
source "$(dirname "$0")/../backend_script.sh"

mkdir -p "$work/data"
start_backend --test-hooks
next_day() { curl -fsS -X POST "$url/_test/clock?shiftSeconds=86400" >/dev/null || fail "the clock did not move"; }
play() { "$playtest" --backend "$url/" --data-dir "$work/data" script - >"$work/$1.log" 2>&1 ||
  { tail -20 "$work/$1.log"; fail "$1"; }; }

# A run of the game that is driven step by step, so that the chests' random deal can be followed.
start() {
  run=$1
  coproc GAME { "$playtest" --backend "$url/" --data-dir "$work/data" script - 2>&1 |
    tee "$work/$run.log"; }
}
send() { printf '%s\n' "$@" >&"${GAME[1]}"; }
# The visible controls now; the located map marks the end of the listing.
screen() {
  send "ui" "locate MapContent/MapScroll"
  local line
  while IFS= read -r -t 120 line <&"${GAME[0]}"; do
    case $line in
      "MapContent/MapScroll at"*) return 0 ;;
      '{"failed"'*) echo "$line" >&2; fail "$run" ;;
      control* | disabled* | text*) echo "$line" ;;
    esac
  done
  fail "$run: the game stopped answering"
}
finish() {
  exec {GAME[1]}>&-
  wait "$GAME_PID" || { tail -20 "$work/$run.log"; fail "$run"; }
}
chest=ChestDailyBonusPopup/Panel/Animator
# Picks a closed chest and plays the chest through to its close; with "buy" the extra pick offered
# after a regular chest is bought and picked too.
pick_the_day() {
  local buy=${1:-} shown
  send "wait-for $chest/Chests" "advance 4"
  for _ in $(seq 30); do
    shown=$(screen)
    grep -q "PopupRoot/ChestDailyBonusPopup/" <<<"$shown" || return 0
    local closed
    closed=$(grep -o "^control PopupRoot/$chest/Chests/Chest[0-4]/Animator/Button" <<<"$shown" |
      head -1 | sed 's#^control PopupRoot/##') || true
    if grep -q "^control PopupRoot/RewardPopup/Panel/Claim" <<<"$shown"; then
      send "tap RewardPopup/Panel/Claim" "advance 3"
    elif [ -n "$buy" ] && grep -q "^control PopupRoot/$chest/Offer/Purchase" <<<"$shown"; then
      send "tap $chest/Offer/Purchase" "wait-for StoreStandIn/StoreStandInPanel/StoreStandInPay" \
        "tap StoreStandIn/StoreStandInPanel/StoreStandInPay" "advance 4"
      buy=
      bought=1
    elif grep -q "^control PopupRoot/$chest/Offer/Close" <<<"$shown"; then
      send "tap $chest/Offer/Close" "advance 3"
    elif [ -n "$closed" ]; then
      send "tap $closed" "advance 6"
    elif grep -q "^text PopupRoot/$chest/Tap " <<<"$shown"; then
      # "Tap to continue": a touch low on the screen, below the chests.
      send "tap-at 540 1800" "advance 3"
    else
      send "advance 2"
    fi
  done
  grep -v "MapContent\|MapHUD" <<<"$shown" >&2
  fail "$run: the daily chest did not close"
}

# Day 1: the first level is won; the new account's map has no chest, so no streak either.
printf '%s\n' "advance 8" "tap Accept" "advance 2" "tap Play" \
  "wait-for GameHUDPopup/Panel/Settings" "advance 4" \
  "follow-hints-until WinPopup/Panel/Buttons/Next 15" "advance 10" "tap Next" "advance 15" \
  "wait-gone CumulativeBonusPopup/Panel 1" | play first_day
if grep -q "CumulativeBonus state fetched" "$work/first_day.log"; then
  fail "the streak was asked for without a daily pick"
fi

# Day 2: the day's pick is followed by the streak, its bar at 1 and the first gift at 2.
next_day
start second_day
send "wait-for LoginPopup/Panel/Play" "tap Play"
pick_the_day
send "wait-for CumulativeBonusPopup/Panel/Continue" "expect CumulativeBonusPopup/Panel/Threshold0 2" \
  "tap CumulativeBonusPopup/Panel/Continue" "wait-gone CumulativeBonusPopup/Panel"
finish

# Day 3: a pick and a bought extra pick; the bar then fills to 2 and that chest pays its gift.
next_day
start third_day
bought=
send "wait-for LoginPopup/Panel/Play" "tap Play"
pick_the_day buy
send "wait-for CumulativeBonusPopup/Panel" "wait-for RewardPopup/Panel/Claim" "advance 3" \
  "tap RewardPopup/Panel/Claim" "wait-gone CumulativeBonusPopup/Panel"
finish
[ "$(grep -c 'CumulativeBonus gift claimed: {"rewards":\[{"skuId":4500001' "$work/third_day.log")" = 1 ] ||
  fail "the day-2 gift was not claimed exactly once"
if [ -n "$bought" ]; then
  [ "$(grep -c 'CumulativeBonus state fetched' "$work/third_day.log")" = 2 ] ||
    fail "the pick and the extra pick did not each ask for the streak"
fi

# The same day again: neither the chest nor the streak.
printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "advance 15" \
  "wait-gone CumulativeBonusPopup/Panel 1" "wait-gone ChestDailyBonusPopup/Panel 1" | play same_day
if grep -q "CumulativeBonus state fetched" "$work/same_day.log"; then
  fail "a restart on the same day asked for the streak again"
fi
echo "the streak followed the daily picks and paid the day-2 gift once"
