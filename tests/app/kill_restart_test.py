#!/usr/bin/env python3
"""Kills the game at random moments of a first session that wins a level and buys two offers, and
starts it again on the same data folder: no saved progress is lost and no purchase is paid twice.

Usage: kill_restart_test.py PLAYTEST SCRIPTS_DIR --seed N [--rounds N] [--longest SECONDS]

Each round plays scripts/store_offers.txt in a fresh data folder and kills it with SIGKILL after a
seeded random time, then starts the game again on that folder (scripts/kill_restart_settle.txt).
What the files held at the kill must still be there after the restart: the levels won, the offers
bought. The energy never exceeds what the session can give (15 after the first level, 20 and 10
from the two offers); a purchase paid twice would show as more.
"""
import argparse
import json
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

MOST_ENERGY = 45  # 15 left after the first level, +20 and +10 from the two offers
ENERGY_SLACK = 1  # a point regenerated while the test ran


def read_json(path):
    """The file's record, None when it does not exist; a torn or unreadable file fails."""
    if not path.exists():
        return None
    text = path.read_text(encoding="utf-8-sig")
    try:
        return json.loads(text)
    except json.JSONDecodeError as error:
        raise AssertionError(f"{path.name} is not whole after the kill: {error}") from None


def snapshot(data_dir):
    user = read_json(data_dir / "userData.data") or {}
    progress = read_json(data_dir / "progressData.data") or []
    won = set()
    for entry in progress if isinstance(progress, list) else progress.get("Items", []):
        if isinstance(entry, dict):
            level = entry.get("LevelId", entry.get("levelId"))
            if level is not None:
                won.add(level)
    return {
        "energy": float(user.get("Energy", 0)),
        "last_completed": int(user.get("LastLevelCompleted", 0)),
        "one_time": list(user.get("OneTimePurchases", [])),
        "won": won,
    }


def run_round(playtest, scripts, rng, longest, index):
    data_dir = Path(tempfile.mkdtemp(prefix="tarnwick-kill-"))
    try:
        kill_after = rng.uniform(1.0, longest)
        session = subprocess.Popen(
            [playtest, "--data-dir", str(data_dir), "script", str(scripts / "store_offers.txt")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            code = session.wait(timeout=kill_after)
            killed = False
            if code != 0:
                raise AssertionError(f"round {index}: the session failed before its kill ({code})")
        except subprocess.TimeoutExpired:
            session.send_signal(signal.SIGKILL)
            session.wait()
            killed = True
        before = snapshot(data_dir)
        started = time.monotonic()
        restart = subprocess.run(
            [playtest, "--data-dir", str(data_dir), "script",
             str(scripts / "kill_restart_settle.txt")],
            capture_output=True, text=True)
        if restart.returncode != 0:
            tail = "\n".join((restart.stdout + restart.stderr).splitlines()[-15:])
            raise AssertionError(f"round {index}: the restart after a kill at {kill_after:.1f} s "
                                 f"failed:\n{tail}")
        after = snapshot(data_dir)
        lost = before["won"] - after["won"]
        if lost:
            raise AssertionError(f"round {index}: levels won before the kill are lost: {lost}")
        if after["last_completed"] < before["last_completed"]:
            raise AssertionError(f"round {index}: the last level completed went back from "
                                 f"{before['last_completed']} to {after['last_completed']}")
        if not set(before["one_time"]) <= set(after["one_time"]):
            raise AssertionError(f"round {index}: offers bought before the kill are forgotten")
        if len(after["one_time"]) != len(set(after["one_time"])):
            raise AssertionError(f"round {index}: an offer was bought twice: {after['one_time']}")
        if after["energy"] > MOST_ENERGY + ENERGY_SLACK:
            raise AssertionError(f"round {index}: {after['energy']} energy after the restart, more "
                                 f"than the session can give ({MOST_ENERGY}): a purchase was "
                                 f"paid twice")
        print(f"round {index}: {'killed' if killed else 'ended'} at {kill_after:.1f} s; "
              f"energy {before['energy']:g} -> {after['energy']:g}, won {sorted(after['won'])}, "
              f"offers {after['one_time']}; restart took {time.monotonic() - started:.1f} s",
              flush=True)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("playtest")
    parser.add_argument("scripts", type=Path)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--longest", type=float, default=40.0,
                        help="the latest kill, in seconds of wall time")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    failed = 0
    for index in range(1, args.rounds + 1):
        try:
            run_round(args.playtest, args.scripts, rng, args.longest, index)
        except AssertionError as error:
            print(f"FAILED {error}", flush=True)
            failed += 1
    print(f"{args.rounds - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
