#!/usr/bin/env python3
"""Stands in for playtest in the kill test, on a machine that gets faster: the first session (the
one the test times) takes 2 s, the later ones 0.5 s, and the restart ends the run. For one round.

Usage, as the kill test calls it: kill_restart_stand_in.py --data-dir DIR script FILE
"""
import os
import sys
import tempfile
import time
from pathlib import Path


def main():
    script = Path(sys.argv[-1]).name
    timed = Path(tempfile.gettempdir()) / f"tarnwick-kill-stand-in-{os.getppid()}"
    if script == "store_offers.txt":
        if timed.exists():
            time.sleep(0.5)
        else:
            timed.touch()
            time.sleep(2.0)
    else:
        timed.unlink(missing_ok=True)
    print('{"steps": 1}')
    return 0


if __name__ == "__main__":
    sys.exit(main())
