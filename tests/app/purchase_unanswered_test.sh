#!/usr/bin/env bash
# A player buys the energy refill and pays, but the server cannot say how the purchase went (its
# status is answered with a 500 each time it is asked): no energy yet, the player is told
# something went wrong, and the purchase stays with the store. Asked for the refill again, the
# store refuses a second purchase (a message) and hands the paid one back: the refill is granted
# then, in the same session, and once only (the next start grants nothing more).
# Usage: purchase_unanswered_test.sh PLAYTEST BACKEND SCRIPTS
set -euo pipefail
playtest=$1
backend=$2
scripts=$3
source "$(dirname "$0")/../backend_script.sh"
[ -n "${KEEP_LOGS:-}" ] && trap 'cp "$work"/*.log "$KEEP_LOGS"/; cleanup' EXIT

start_backend --test-hooks
# The first purchase of a fresh backend is its transaction 1; its status is asked three times.
hook "fail?count=3&status=500&path=/transaction-service/public/transaction/1/status"
# The energy shop's script up to the refill's payment.
{
  sed '/^tap StoreStandInPay/q' "$scripts/energy_shop.txt" | sed '$d'
  printf '%s\n' "expect-error GetTransaction ApiResponseException" "expect-error ProcessPurchase: FAIL" \
    "expect-error OnPurchaseFailed: FAIL" \
    "tap StoreStandInPay" "advance 8" "expect SimplePopup/Panel/Buttons/Confirm/Label OK" \
    "expect TopBar/EnergyButton/Energy/Bar/Count 5/20" "tap SimplePopup/Panel/Buttons/Confirm" \
    "advance 12" "expect TopBar/EnergyButton/Energy/Bar/Count 5/20" \
    "tap AdventureRow/tarnwick.energy.refill/BuyButton" "advance 4" \
    "expect SimplePopup/Panel/Buttons/Confirm/Label OK" "tap SimplePopup/Panel/Buttons/Confirm" \
    "wait-text TopBar/EnergyButton/Energy/Bar/Count 55/20" "advance 12" \
    "expect TopBar/EnergyButton/Energy/Bar/Count 55/20"
} | "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the purchase whose status the server could not give"; }
[ "$(grep -c "GetTransaction ApiResponseException" "$work/first.log")" -eq 3 ] ||
  fail "the status was not asked three times"

printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" \
  "wait-text TopBar/EnergyButton/Energy/Bar/Count 55/20" "advance 12" \
  "expect TopBar/EnergyButton/Energy/Bar/Count 55/20" |
  "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the next start changed the energy"; }
echo "paid, not answered: pending, then granted once when asked for again"
