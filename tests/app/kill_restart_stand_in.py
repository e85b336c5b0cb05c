#!/usr/bin/env python3
"""Stands in for playtest in the kill test, on a machine whose speed changes. The sessions take,
one after the other, the seconds of KILL_STAND_IN_SECONDS (the last again for the rest; "2,0.5"
when unset: a machine that got faster after the first session, the one the test times). A
session saves the level's stars at half its time and buys the two offers at 70% and 85% of it, so
the files tell how far a killed one had come. The restart only ends.

Usage, as the kill test calls it: kill_restart_stand_in.py --data-dir DIR script FILE
"""
import json
import os
import sys
import tempfile
import time
from pathlib import Path


def next_session_seconds():
    """This session's time; the count of sessions is kept per test run (the parent process)."""
    schedule = [float(part) for part in os.environ.get("KILL_STAND_IN_SECONDS", "2,0.5").split(",")]
    counter = Path(tempfile.gettempdir()) / f"tarnwick-kill-stand-in-{os.getppid()}"
    played = int(counter.read_text()) if counter.exists() else 0
    counter.write_text(str(played + 1))
    for other in counter.parent.glob("tarnwick-kill-stand-in-*"):
        try:
            os.kill(int(other.name.rsplit("-", 1)[1]), 0)
        except ProcessLookupError:
            other.unlink(missing_ok=True)  # left by an earlier run
        except (ValueError, PermissionError):
            pass
    return schedule[min(played, len(schedule) - 1)]


def write(path, record):
    temporary = path.with_suffix(".tmp")
    temporary.write_text(json.dumps(record), encoding="utf-8")
    temporary.replace(path)


def play(data_dir, seconds):
    started = time.monotonic()

    def until(part):
        time.sleep(max(0.0, started + part * seconds - time.monotonic()))

    until(0.5)
    write(data_dir / "progressData.data", [{"LevelId": 1, "Stars": 2}])
    until(0.7)
    write(data_dir / "userData.data", {"Energy": 35, "LastLevelCompleted": 1,
                                       "OneTimePurchases": ["victory"]})
    until(0.85)
    write(data_dir / "userData.data", {"Energy": 45, "LastLevelCompleted": 1,
                                       "OneTimePurchases": ["victory", "welcome"]})
    until(1.0)


def main():
    data_dir = Path(sys.argv[sys.argv.index("--data-dir") + 1])
    if Path(sys.argv[-1]).name == "store_offers.txt":
        play(data_dir, next_session_seconds())
    print('{"steps": 1}')
    return 0


if __name__ == "__main__":
    sys.exit(main())
