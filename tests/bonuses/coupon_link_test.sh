#!/usr/bin/env bash
# A coupon link pays once: a new player opened by the link wins the first level and finds the
# coupon's gift on the map; opened by the same link again, the game says it was already redeemed.
# Usage: coupon_link_test.sh PLAYTEST
set -euo pipefail
playtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
link='tarnwick://gift?coupon=WELCOME-2027&source=test'

printf '%s\n' "advance 8" "tap Accept" "advance 2" "tap Play" \
  "wait-for GameHUDPopup/Panel/Settings" "advance 4" \
  "follow-hints-until WinPopup/Panel/Buttons/Next 15" "advance 10" "tap Next" \
  "wait-for BonusRewardsPopup/Panel/Claim" "expect BonusRewardsPopup/Panel/Title/Label A gift for you!" \
  "tap BonusRewardsPopup/Panel/Claim" "advance 4" |
  "$playtest" --data-dir "$work/data" --link "$link" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first start"; }

printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "wait-for SimplePopup/Panel/Message" \
  "expect SimplePopup/Panel/Message This gift was already collected." |
  "$playtest" --data-dir "$work/data" --link "$link" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the second start"; }
echo "paid once, then already redeemed"
