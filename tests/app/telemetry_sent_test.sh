#!/usr/bin/env bash
# A journey on the windowless clock sends its telemetry as a player's game does: the event
# uploader's pause between two sends is real time, which follows the time played, so after five
# levels (many minutes of play, a few seconds of wall time) its queue holds the records of the
# last pause or so, not every record of the journey. Usage: telemetry_sent_test.sh PLAYTEST
set -euo pipefail
playtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$playtest" --data-dir "$work/data" journey --until 5 >"$work/journey.log" 2>&1 ||
  { tail -20 "$work/journey.log"; echo "FAILED: the journey"; exit 1; }
python3 - "$work/data/Analytics/analytics_log_gces.json" <<'PY'
import json, sys
queued = json.load(open(sys.argv[1], encoding="utf-8-sig"))
print(f"{len(queued)} telemetry records queued after five levels")
# Two batches of the uploader; a journey of five levels logs well over a hundred.
sys.exit(0 if len(queued) <= 40 else 1)
PY
