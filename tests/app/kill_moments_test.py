#!/usr/bin/env python3
"""Kills the game at moments where something was won but not yet shown or completed, starts it
again on the same data folder and checks that nothing of it was lost.

Usage: kill_moments_test.py PLAYTEST SCRIPTS_DIR CASE

Cases:
  thief  the second level's goal is met and the thief is taking the moves left: after the restart
         the level is won (its stars saved, the next level open)
  comic  on the first lesson's win screen: after the restart the story's first page shows
  wheel  a wheel's spin was paid and its rings still turn: after the restart its prize shows
  cheat_wheel  the same on the developers' wheel panel's own wheel, in a developer's start
  match  in the middle of a first-time match: after the restart the player is told how it ended
  result a first-time match won, killed after the server's result and before the result screen:
         after the restart the win is told and its stars and coins paid

A session's script prints a line with "locate" at its moment and then holds the game still on the
wall clock, so the kill lands at that moment, whatever the machine's speed.
"""
import json
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

CASES = {
    # session script, restart script, the session's own arguments, the restart's
    "thief": ("kill_in_thief_run.txt", "kill_restart_settle.txt", [], []),
    "comic": ("kill_on_first_win.txt", "after_kill_comic.txt", [], []),
    "wheel": ("kill_mid_spin.txt", "after_kill_wheel.txt", [], []),
    "cheat_wheel": ("kill_mid_cheat_spin.txt", "after_kill_cheat_wheel.txt", ["--dev"], ["--dev"]),
    # The developer's start reaches the Arena's first-time matches quickly.
    "match": ("kill_mid_match.txt", "after_kill_match.txt", ["--dev"], []),
    "result": ("kill_at_match_result.txt", "after_kill_match_result.txt", ["--dev"], []),
}
SECOND_LEVEL = 1


def read_json(path):
    return json.loads(path.read_text(encoding="utf-8-sig")) if path.exists() else None


def stars(data_dir):
    return {entry["LevelId"]: int(entry.get("Stars", 0))
            for entry in read_json(data_dir / "progressData.data") or []}


def frontier(data_dir):
    """The highest unlocked level."""
    return int((read_json(data_dir / "userData.data") or {}).get("LastLevelUnlocked", 0))


def kill_at_moment(playtest, scripts, script, arguments, data_dir):
    """Plays the session until its script says "locate", then kills it."""
    session = subprocess.Popen([playtest, *arguments, "--data-dir", str(data_dir), "script",
                                str(scripts / script)],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    seen = []
    for line in session.stdout:
        seen.append(line)
        # "locate" prints the control's place, "NAME at X Y": the only line that starts so.
        if line.startswith(("SkipThief", "WinPopup/", "BonusWheelPopup/", "GameHUDSlotsPopupPVP/")):
            session.send_signal(signal.SIGKILL)
            break
    session.wait()
    if session.returncode != -signal.SIGKILL:
        tail = "".join(seen[-15:])
        raise AssertionError(f"the session ended before its moment ({session.returncode}):\n{tail}")


def restart(playtest, scripts, script, arguments, data_dir):
    run = subprocess.run([playtest, *arguments, "--data-dir", str(data_dir), "script",
                          str(scripts / script)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        tail = "\n".join((run.stdout + run.stderr).splitlines()[-15:])
        raise AssertionError(f"the restart after the kill failed:\n{tail}")


def main():
    playtest, scripts, case = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    session, settle, arguments, restart_arguments = CASES[case]
    data_dir = Path(tempfile.mkdtemp(prefix="tarnwick-kill-moment-"))
    try:
        kill_at_moment(playtest, scripts, session, arguments, data_dir)
        if case == "thief":
            before = stars(data_dir).get(SECOND_LEVEL, 0)
            if before:
                raise AssertionError(f"the level's result was saved before the kill ({before})")
        restart(playtest, scripts, settle, restart_arguments, data_dir)
        if case == "thief":
            won = stars(data_dir).get(SECOND_LEVEL, 0)
            if won < 1 or frontier(data_dir) <= SECOND_LEVEL:
                raise AssertionError(f"the level whose goal was met is not won after the restart: "
                                     f"{won} stars, levels open up to {frontier(data_dir)}")
        print(f"{case}: kept through the kill")
        return 0
    except AssertionError as error:
        print(f"FAILED {case}: {error}")
        return 1
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
