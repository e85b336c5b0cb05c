#!/usr/bin/env bash
# The game opens its real-time session at the end of its start: it connects to the backend's
# messaging node, and a message published for the player while the game was away arrives in the
# game's messaging service at the next start. Usage: messaging_start_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
source "$(dirname "$0")/../backend_script.sh"
[ -n "${KEEP_LOGS:-}" ] && trap 'cp "$work"/*.log "$KEEP_LOGS"/; cleanup' EXIT

start_backend --test-hooks

printf '%s\n' "wait-for PolicyPopup/Panel/Accept" "tap Accept" "wait-for LoginPopup/Panel/Play" \
  "tap Play" "wait-log [MSG] Connected : /user/queue/events" |
  "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/first.log" 2>&1 ||
  { tail -20 "$work/first.log"; fail "the first start did not connect"; }
grep -q "State changes from : Connecting to Connected" "$work/first.log" ||
  fail "no state change to Connected"

user=$(python3 - "$work/backend/backend.sqlite3" <<'PY'
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT MAX(id) FROM users").fetchone()[0])
PY
)
python3 - "$url/_test/messaging/publish?userId=$user&type=GAME_STARTED" <<'PY' ||
import sys, urllib.request
urllib.request.urlopen(urllib.request.Request(sys.argv[1], data=b'{"gameId":"g-1"}', method="POST"))
PY
  fail "the publish hook"

printf '%s\n' "wait-for LoginPopup/Panel/Play" "tap Play" \
  'wait-log [MSG] Received Unsubscribed key:GAME_STARTED  payload:{"gameId":"g-1"}' |
  "$playtest" --data-dir "$work/data" --backend "$url" script - >"$work/second.log" 2>&1 ||
  { tail -20 "$work/second.log"; fail "the published message did not arrive"; }
if grep -qi "sessionToken=\|\"token\":\"[^*]" "$work/first.log" "$work/second.log"; then
  fail "a credential in the log"
fi
echo "messaging start: connected, and the published message arrived"
