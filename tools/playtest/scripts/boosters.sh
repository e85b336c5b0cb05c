#!/usr/bin/env bash
# Every booster and the colour bomb played by the bot to the end of its showcase level, used at
# least once, and the same board at another frame rate with pauses.
# Usage: boosters.sh PLAYTEST SHOWCASE_LEVELS_DIR
set -euo pipefail
playtest=$1
levels=$2
kinds=(LeaderCross LeaderGang ArrowsRain ChainLightning ManaBoost PoisonSwords PoisonArrows
       BarrelBarrage SurpriseSkirmish RollingReinforcements ColorBomb)
field() { sed -n "s/.*\"$1\":\([^,}]*\).*/\1/p"; }
for i in "${!kinds[@]}"; do
  kind=${kinds[$i]}
  level=$(printf "%s/Level0900%02d.json" "$levels" $((i + 1)))
  first=$("$playtest" battle --level "$level" --seed 5 --booster "$kind" | tail -n 1)
  again=$("$playtest" battle --level "$level" --seed 5 --booster "$kind" --fps 15 --pauses |
          tail -n 1)
  hash=$(echo "$first" | field hash)
  uses=$(echo "$first" | field booster_uses)
  if [ -z "$hash" ] || [ "${uses:-0}" -lt 1 ]; then
    echo "$kind: no use or no end: $first"
    exit 1
  fi
  if [ "$(echo "$again" | field hash)" != "$hash" ]; then
    echo "$kind: the board differs at 15 frames a second with pauses: $again against $first"
    exit 1
  fi
  echo "$kind $hash"
done
