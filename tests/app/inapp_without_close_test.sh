#!/usr/bin/env bash
# The in-app messages of the first login whose close button's picture cannot be downloaded show
# without it (their background, their action and, for the gift, its countdown), and the player
# leaves each by the back key and plays on: a new player by taps and keys alone, through level 1.
# Usage: inapp_without_close_test.sh PLAYTEST BACKEND
set -euo pipefail
playtest=$1
backend=$2
source "$(dirname "$0")/../backend_script.sh"
[ -n "${KEEP_LOGS:-}" ] && trap 'cp "$work"/*.log "$KEEP_LOGS"/; cleanup' EXIT

start_backend --test-hooks
picture=/inapps/public/pictures/close_button.png
hook "fail?count=1000&status=500&path=$picture" >/dev/null
"$playtest" --backend "$url" journey --until 1 --shots "$work/shots" >"$work/journey.log" 2>&1 ||
  { tail -5 "$work/journey.log"; fail "the journey past messages without their close button"; }
tries=$(hook "seen?path=$picture" GET | python3 -c "import json, sys; print(json.load(sys.stdin)['count'])")
[ "$tries" -ge 1 ] || fail "the close button's picture was never asked for"
backed=$(find "$work/shots" -name "*_inapp_message_without_close.png" | wc -l)
[ "$backed" -ge 1 ] || fail "no message was shown without its close button"
echo "close button's picture failed $tries times; $backed messages left by the back key"
