#!/usr/bin/env python3
"""Damages each file that a first session saved, one at a time, and starts the game again on the
data folder: the game comes up with everything the session saved, as it does on the undamaged
folder, and keeps the damaged file aside for a later look.

Usage: damaged_files_test.py PLAYTEST SCRIPTS_DIR [--jobs N]

The session (scripts/store_offers.txt, then the settings' music switch) wins a level, buys two
offers and the energy refill and mutes the music. Each damage is a copy of its folder with one
file cut to half its length, zeroed or overwritten with random bytes of the same length; the start
after it (scripts/kill_restart_settle.txt) must pass and leave the same player as a start on the
undamaged folder: the player's save, the level progress, the settings, the store's pending
purchases, the active effects, the sign-in, and the backend's wallet, inventory, chests, piggy,
offers, purchases and cloud profile.
"""
import argparse
import concurrent.futures
import json
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from pathlib import Path

# Every file the game keeps as its state, relative to the data folder.
SAVED_FILES = [
    "userData.data",
    "progressData.data",
    "activeEffects.data",
    "documentData.data",
    "preferences.json",
    "storePurchases.data",
    "LocalNotifications.json",
    "configInfoManifest.data",
    "LocalManifest.json",
    "secure.key",
    "._kiv/UserService.AuthorizationContext",
    "._kiv/UserService.DeviceAuthenticationContext",
    "Analytics/analytics_data_appsflyer.json",
    "Analytics/analytics_data_gces.json",
    "Analytics/analytics_log_gces.json",
    "local-backend/backend.sqlite3",
]

MUTE_MUSIC = """\
advance 8
tap-if-shown PolicyPopup/Panel/Accept
advance 2
tap-if-shown LoginPopup/Panel/Play
advance 20
tap MapHUDPopup/Panel/TopBar/SettingsButton
wait-for SettingsPopup/Panel/MusicRow/Music
tap SettingsPopup/Panel/MusicRow/Music
advance 2
"""

# Members of the player's save that a start changes by itself (play time, session, clock).
USER_VOLATILE = {"TotalPlayedSeconds", "TotalActivePlayedSeconds", "SessionId", "LastEventTime",
                 "AdvertisingID", "GameVersion", "PushNotificationCountInADay", "LastDayOfYear",
                 "ActiveDay", "Energy"}
ENERGY_SLACK = 1
# A start that settles takes a few seconds; one that hangs fails.
START_SECONDS = 300
# Backend tables that hold what the player owns or was granted, with a column to order them by.
BACKEND_TABLES = ["balances", "inventory_items", "inventory_slots", "daily_chests", "piggies",
                  "offers", "transactions", "receipts", "soft_purchases", "account_users",
                  "device_credentials"]


def damage(path, kind, rng):
    data = path.read_bytes()
    if kind == "cut short":
        path.write_bytes(data[: len(data) // 2])
    elif kind == "zeroed":
        path.write_bytes(bytes(len(data)))
    else:
        path.write_bytes(bytes(rng.randrange(256) for _ in range(len(data))))


def read_json(path):
    return json.loads(path.read_text(encoding="utf-8-sig")) if path.exists() else None


def backend_rows(data_dir):
    rows = {}
    connection = sqlite3.connect(f"file:{data_dir / 'local-backend/backend.sqlite3'}?mode=ro",
                                 uri=True)
    try:
        for table in BACKEND_TABLES:
            columns = [c[1] for c in connection.execute(f"PRAGMA table_info({table})")]
            # Times of the last change move with every start.
            kept = [c for c in columns if c not in ("last_updated", "session_digest")]
            if not kept:
                continue
            rows[table] = sorted(map(repr, connection.execute(
                f"SELECT {', '.join(kept)} FROM {table}").fetchall()))
        document = connection.execute("SELECT content FROM profile_documents").fetchall()
        rows["cloud progress"] = [json.loads(c[0]).get("progressData") for c in document]
    finally:
        connection.close()
    return rows


def player(data_dir):
    """What a start must keep of the session, read from the data folder."""
    user = read_json(data_dir / "userData.data") or {}
    preferences = read_json(data_dir / "preferences.json") or {}
    return {
        "user": {k: v for k, v in user.items() if k not in USER_VOLATILE},
        "energy": int(float(user.get("Energy", 0))),
        "progress": read_json(data_dir / "progressData.data"),
        "effects": read_json(data_dir / "activeEffects.data"),
        "store": read_json(data_dir / "storePurchases.data"),
        "settings": {k: v for k, v in preferences.items()
                     if k.startswith(("audio_mute", "policy_popup", "UserABGroup",
                                      "__inventory", "LoseProgression"))},
        "device": read_json(data_dir / "._kiv/UserService.DeviceAuthenticationContext"),
        "backend": backend_rows(data_dir),
    }


def start(playtest, scripts, data_dir):
    try:
        run = subprocess.run([playtest, "--data-dir", str(data_dir), "script",
                              str(scripts / "kill_restart_settle.txt")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             errors="replace", timeout=START_SECONDS)
    except subprocess.TimeoutExpired:
        return 1, [f"no end within {START_SECONDS} s"]
    return run.returncode, run.stdout.strip().splitlines()[-1:] or [""]


def differences(expected, found, prefix=""):
    if isinstance(expected, dict) and isinstance(found, dict):
        out = []
        for key in expected:
            out += differences(expected[key], found.get(key), f"{prefix}{key}.")
        return out
    return [] if expected == found else [f"{prefix.rstrip('.')}: {expected!r} became {found!r}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("playtest")
    parser.add_argument("scripts", type=Path)
    parser.add_argument("--jobs", type=int, default=3)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="tarnwick-damaged-") as temp:
        temp = Path(temp)
        session = temp / "session"
        mute = temp / "mute_music.txt"
        mute.write_text(MUTE_MUSIC)
        for script in (args.scripts / "store_offers.txt", mute):
            subprocess.run([args.playtest, "--data-dir", str(session), "script", str(script)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        missing = [name for name in SAVED_FILES if not (session / name).exists()]
        if missing:
            print(f"the session saved no {', '.join(missing)}")
            return 1

        control = temp / "undamaged"
        shutil.copytree(session, control)
        code, last = start(args.playtest, args.scripts, control)
        if code != 0:
            print(f"the undamaged start failed: {last[0]}")
            return 1
        expected = player(control)
        if not expected["settings"].get("audio_mute1") or not expected["progress"]:
            print("the session did not save what it should: " + json.dumps(expected)[:400])
            return 1

        def one(case):
            index, name, kind = case
            folder = temp / f"case-{index}"
            shutil.copytree(session, folder)
            damage(folder / name, kind, random.Random(index))
            code, last = start(args.playtest, args.scripts, folder)
            if code != 0:
                return f"{name} {kind}: the start failed: {last[0]}"
            found = player(folder)
            # A point of energy may come back while the start runs.
            problems = differences({k: v for k, v in expected.items() if k != "energy"}, found)
            if abs(found["energy"] - expected["energy"]) > ENERGY_SLACK:
                problems.append(f"energy: {expected['energy']} became {found['energy']}")
            if not any(folder.glob(name + ".unreadable*")):
                problems.append("the damaged file was not kept aside")
            shutil.rmtree(folder, ignore_errors=True)
            return f"{name} {kind}: " + "; ".join(problems) if problems else None

        cases = [(i, name, kind) for i, (name, kind) in enumerate(
            (n, k) for n in SAVED_FILES for k in ("cut short", "zeroed", "random bytes"))]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            failures = [f for f in pool.map(one, cases) if f]
    for failure in failures:
        print(failure)
    print(f"{len(cases) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
