#!/usr/bin/env bash
# A fresh install whose economy file cannot be downloaded (the server answers it with errors
# however often it is tried) never goes on without it, nor stays behind the Loading popup: the
# player is told the content could not be loaded and may retry, and each press tries once more.
# When the server serves the file again, the next start gets it and plays on, with nothing that
# the first start stored lost. Usage: economy_retry_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
source "$(dirname "$0")/../backend_script.sh"
[ -n "${KEEP_LOGS:-}" ] && trap 'cp "$work"/*.log "$KEEP_LOGS"/; cleanup' EXIT

start_backend --test-hooks

hook "fail?count=1000&status=500&path=/cdn/LevelEconomy/"
printf '%s\n' "expect-error LevelEconomy" "expect-error OnGetConfigError" \
  "wait-for PolicyPopup/Panel/Accept" "tap Accept" "wait-for SimplePopup/Panel/Buttons/Confirm" \
  'expect SimplePopup/Panel/Message The levels could not be loaded. Check your connection and try again.' \
  "expect SimplePopup/Panel/Buttons/Confirm/Label Retry" "tap Confirm" "advance 1" \
  "wait-for SimplePopup/Panel/Buttons/Confirm" "advance 3" |
  "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the start without its economy"; }
tries=$(grep -c "The economy could not be loaded" "$work/first.log" || true)
[ "$tries" -eq 2 ] || fail "$tries offers to retry for one press"
[ ! -e "$work/data/LevelEconomy.json" ] || fail "a file that never came is installed"
grep -q "No LevelEconomy\|Unhandled error" "$work/first.log" && fail "the game went on without it"
cp "$work/data/preferences.json" "$work/preferences.first"

hook reset
printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" "wait-for GameHUDPopup/Panel/Moves/Count" |
  "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the next start with the file served again"; }
[ -s "$work/data/LevelEconomy.json" ] || fail "the economy file was not installed"
python3 - "$work/preferences.first" "$work/data/preferences.json" <<'PY' ||
import json, sys
first, second = (json.load(open(path)) for path in sys.argv[1:])
lost = [key for key in first if key not in second]
sys.exit(f"lost: {lost}" if lost else 0)
PY
  fail "the first start's preferences were lost"
echo "economy never served: retry offered on each press; served again: installed and played"
