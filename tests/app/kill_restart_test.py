#!/usr/bin/env python3
"""Kills the game at random moments of a first session that wins a level, buys two offers and the
energy shop's refill, and starts it again on the same data folder: no saved progress is lost and no
purchase is paid twice.

Usage: kill_restart_test.py PLAYTEST SCRIPTS_DIR --seed N [--rounds N]

The session (scripts/store_offers.txt) is first played whole, to time it on this build and machine.
Each round then plays it in a fresh data folder and kills it with SIGKILL, at a seeded random
moment of the session, just after the store was asked to pay, or in the level's result (just after
its stars were first saved, while the win is still being shown and saved), and starts the game
again on the folder (scripts/kill_restart_settle.txt).
A random moment is a part of the session's time: the median of the last few sessions played whole,
so one played in a lull does not pull every later moment to the session's start. Every few
random-moment rounds the session is played whole again, so the time follows a machine that got
slower; one that ends before its moment (the machine got faster) is one of those times too, and
is played again, so every round kills. The summary tells where in the session the random moments
fell: before the level's result was saved, after it, after one offer or both were bought, after
the refill was bought (50 energy more, a shop product that every start offers again: a kill between
its saved grant and the store's own file would grant it twice).
What the files held at the kill must still be there after the restart: the levels won, the offers
bought. A purchase that the store still held unconfirmed at the kill is settled by the restart
(granted, or turned down by the server), never left pending. The energy never exceeds what the
session can give (15 after the first level, 20 and 10 from the two offers); a purchase paid twice
would show as more. The player's lifetime spend is the price of what was granted, each purchase
counted once.
"""
import argparse
import json
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

MOST_ENERGY = 95  # 15 left after the first level, +20 and +10 from the offers, +50 from the refill
BOTH_OFFERS_ENERGY = 45  # 15 left after the first level, +20 and +10 from the two offers
ONE_OFFER_ENERGY = 35  # 15 left after the first level, +20 from the first offer
ENERGY_SLACK = 1  # a point regenerated while the test ran
# The session's purchases in the order it makes them, each with the energy the player has once it
# is granted and its price: the record's lifetime spend must be the sum of the prices of what was
# granted, each counted once whenever the game was killed.
PURCHASES = [(ONE_OFFER_ENERGY, 4.99), (BOTH_OFFERS_ENERGY, 1.99), (MOST_ENERGY, 1.99)]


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
    stars = {}
    for entry in progress if isinstance(progress, list) else []:
        if isinstance(entry, dict) and "LevelId" in entry:
            stars[entry["LevelId"]] = int(entry.get("Stars", 0))
    pending = read_json(data_dir / "storePurchases.data") or []
    return {
        "pending": pending,
        "energy": float(user.get("Energy", 0)),
        "last_completed": int(user.get("LastLevelCompleted", 0)),
        "one_time": list(user.get("OneTimePurchases", [])),
        "spent": user.get("LifetimeValue"),
        "stars": stars,
    }


def session_seconds(playtest, scripts):
    """The whole session's wall time, played without a kill; it must pass."""
    data_dir = Path(tempfile.mkdtemp(prefix="tarnwick-kill-"))
    try:
        started = time.monotonic()
        subprocess.run([playtest, "--data-dir", str(data_dir), "script",
                        str(scripts / "store_offers.txt")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.monotonic() - started
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def pending_transactions(state):
    """The store's unconfirmed purchases, by transaction."""
    return {p["transactionId"] for p in state["pending"]}


def pending_products(state):
    return [p["productId"] for p in state["pending"]]


PURCHASE_CUE = "Purchasing product asychronously"


def level_result_saved(data_dir):
    """Whether the level's stars are in the progress file (read whole or not at all)."""
    try:
        return any(count > 0 for count in snapshot(data_dir)["stars"].values())
    except (AssertionError, OSError):
        return False


RANDOM_MOMENT_TRIES = 4  # sessions played for one random-moment kill, each timing the next
WHOLE_SESSIONS_KEPT = 3  # the last sessions played whole, whose median a random moment is from
RETIME_EVERY = 3  # random-moment rounds between two sessions played whole to time the machine


class SessionTimes:
    """The times of the last sessions played whole. Their median (the longer of the middle two)
    is the session's time: a session played in a lull, or a slow one, moves it only when the
    next ones agree. Between two, the longer: a moment past the session's end costs a replay,
    one drawn too short bunches the kills at the start."""

    def __init__(self, first):
        self.kept = [first]

    def add(self, seconds):
        self.kept = (self.kept + [seconds])[-WHOLE_SESSIONS_KEPT:]

    def seconds(self):
        return statistics.median_high(self.kept)


def start_session(playtest, scripts, data_dir):
    return subprocess.Popen(
        [playtest, "--data-dir", str(data_dir), "script", str(scripts / "store_offers.txt")],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def reached(data_dir):
    """How far the session had come by its kill, by what its files hold: the offers' energy
    granted (the session's offers are not one-time purchases), the level's stars saved."""
    state = snapshot(data_dir)
    if state["energy"] >= MOST_ENERGY:
        return "the refill"
    if state["energy"] >= BOTH_OFFERS_ENERGY or len(state["one_time"]) >= 2:
        return "both offers"
    if state["energy"] >= ONE_OFFER_ENERGY or state["one_time"]:
        return "one offer"
    if any(count > 0 for count in state["stars"].values()):
        return "result saved"
    return "before the result"


def kill_at_random_moment(playtest, scripts, data_dir, rng, times, index):
    """Kills the session after a random part of the session's time. One that ends first was
    played whole: its time is kept, and it is played again in an emptied folder. Returns what
    was done and how far the session had come."""
    for attempt in range(1, RANDOM_MOMENT_TRIES + 1):
        # The start takes the first part of the session; the win and the purchases the rest.
        part = rng.uniform(0.4, 0.95)
        when = part * times.seconds()
        what = f"at {when:.2f} s ({part:.0%} of {times.seconds():.1f} s)" + (
            f" (try {attempt})" if attempt > 1 else "")
        started = time.monotonic()
        session = start_session(playtest, scripts, data_dir)
        killer = threading.Timer(when, session.send_signal, [signal.SIGKILL])
        killer.start()
        for _ in session.stdout:
            pass
        code = session.wait()
        killer.cancel()
        if code == -signal.SIGKILL:
            return "killed " + what, reached(data_dir)
        if code != 0:
            raise AssertionError(f"round {index}: the session failed before its kill ({code})")
        times.add(time.monotonic() - started)
        shutil.rmtree(data_dir)
        data_dir.mkdir()
    return "ended before its kill " + what, None


def play_until_killed(playtest, scripts, data_dir, rng, times, index):
    """Plays the session and kills it, by turns: after a random part of its time; a random few
    milliseconds after the store was asked to pay (the second, third or fourth ask: the offers
    and the refill; the first is cancelled), where a grant is on its way; or a random moment of the level's result, after its
    stars were first saved. Returns what was done, and for a random moment how far the session
    had come."""
    kind = index % 3
    if kind == 1:
        return kill_at_random_moment(playtest, scripts, data_dir, rng, times, index)
    session = start_session(playtest, scripts, data_dir)
    if kind == 2:
        ask = rng.choice([2, 3, 4])
        delay = rng.uniform(0.0, 0.25)
        what = f"{delay * 1000:.0f} ms after purchase request {ask}"
        asks = 0
        for line in session.stdout:
            if PURCHASE_CUE in line:
                asks += 1
                if asks == ask:
                    time.sleep(delay)
                    session.send_signal(signal.SIGKILL)
                    break
        for _ in session.stdout:
            pass
    else:
        delay = rng.uniform(0.0, 0.3)
        what = f"{delay * 1000:.0f} ms into the level's result"
        drain = threading.Thread(target=lambda: [None for _ in session.stdout], daemon=True)
        drain.start()
        while session.poll() is None and not level_result_saved(data_dir):
            time.sleep(0.005)
        if session.poll() is None:
            time.sleep(delay)
            session.send_signal(signal.SIGKILL)
        drain.join()
    code = session.wait()
    if code == -signal.SIGKILL:
        return "killed " + what, None
    if code != 0:
        raise AssertionError(f"round {index}: the session failed before its kill ({code})")
    return "ended before its kill " + what, None


def run_round(playtest, scripts, rng, times, index):
    """Plays one round; returns whether the session was killed and, for a random moment, how far
    it had come."""
    data_dir = Path(tempfile.mkdtemp(prefix="tarnwick-kill-"))
    try:
        kill, came = play_until_killed(playtest, scripts, data_dir, rng, times, index)
        before = snapshot(data_dir)
        started = time.monotonic()
        restart = subprocess.run(
            [playtest, "--data-dir", str(data_dir), "script",
             str(scripts / "kill_restart_settle.txt")],
            capture_output=True, text=True)
        if restart.returncode != 0:
            tail = "\n".join((restart.stdout + restart.stderr).splitlines()[-15:])
            raise AssertionError(f"round {index}: the restart after a kill ({kill}) failed:\n"
                                 f"{tail}")
        after = snapshot(data_dir)
        lost = {level: count for level, count in before["stars"].items()
                if after["stars"].get(level, -1) < count}
        if lost:
            raise AssertionError(f"round {index}: level results saved before the kill are lost "
                                 f"(level: stars): {lost}, now {after['stars']}")
        if after["last_completed"] < before["last_completed"]:
            raise AssertionError(f"round {index}: the last level completed went back from "
                                 f"{before['last_completed']} to {after['last_completed']}")
        if not set(before["one_time"]) <= set(after["one_time"]):
            raise AssertionError(f"round {index}: offers bought before the kill are forgotten")
        if len(after["one_time"]) != len(set(after["one_time"])):
            raise AssertionError(f"round {index}: an offer was bought twice: {after['one_time']}")
        still = pending_transactions(before) & pending_transactions(after)
        stuck = sorted({p["productId"] for p in before["pending"] if p["transactionId"] in still})
        if stuck:
            raise AssertionError(f"round {index}: a purchase paid before the kill is still not "
                                 f"granted after the restart: {stuck}")
        if after["energy"] < before["energy"] - ENERGY_SLACK:
            raise AssertionError(f"round {index}: {before['energy']:g} energy saved before the "
                                 f"kill, {after['energy']:g} after the restart: a grant was lost")
        if after["energy"] > MOST_ENERGY + ENERGY_SLACK:
            raise AssertionError(f"round {index}: {after['energy']} energy after the restart, more "
                                 f"than the session can give ({MOST_ENERGY}): a purchase was "
                                 f"paid twice")
        if after["spent"] is not None:
            granted = sum(price for energy, price in PURCHASES
                          if after["energy"] >= energy - ENERGY_SLACK)
            if abs(after["spent"] - granted) > 0.005:
                raise AssertionError(f"round {index}: the lifetime spend is {after['spent']:.2f} "
                                     f"after the restart, for purchases of {granted:.2f} granted: "
                                     f"a price was counted twice or not at all")
        print(f"round {index}: {kill}" + (f", {came}" if came else "") +
              f"; pending {pending_products(before)} -> {pending_products(after)}; "
              f"energy {before['energy']:g} -> {after['energy']:g}, stars {after['stars']}, "
              f"offers {after['one_time']}, spent {after['spent'] or 0:.2f}; restart took {time.monotonic() - started:.1f} s",
              flush=True)
        return kill.startswith("killed"), came
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("playtest")
    parser.add_argument("scripts", type=Path)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--rounds", type=int, default=2)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    times = SessionTimes(session_seconds(args.playtest, args.scripts))
    print(f"the whole session takes {times.seconds():.1f} s", flush=True)
    failed = 0
    kills = [0, 0, 0]  # by kind: in the level's result, at a random moment, after a payment
    spread = {"before the result": 0, "result saved": 0, "one offer": 0, "both offers": 0,
              "the refill": 0}
    for index in range(1, args.rounds + 1):
        random_rounds = index // 3  # random-moment rounds before this one
        if index % 3 == 1 and random_rounds and random_rounds % RETIME_EVERY == 0:
            times.add(session_seconds(args.playtest, args.scripts))
            print(f"the whole session takes {times.kept[-1]:.1f} s; moments from "
                  f"{times.seconds():.1f} s", flush=True)
        try:
            killed, came = run_round(args.playtest, args.scripts, rng, times, index)
            kills[index % 3] += killed
            if came:
                spread[came] += 1
        except AssertionError as error:
            print(f"FAILED {error}", flush=True)
            failed += 1
    print("random moments: " + ", ".join(f"{count} {where}" for where, count in spread.items()))
    print(f"{args.rounds - failed} passed, {failed} failed; {sum(kills)} sessions killed "
          f"({kills[1]} at a random moment, {kills[2]} after a payment, {kills[0]} in a level's "
          f"result)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
