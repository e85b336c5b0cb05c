#!/usr/bin/env python3
"""Writes the quest economy, content/economy/QuestEconomy.json: daily definitions of three or more
tasks in each category, a weekly one for each category, and the first set (three daily quests
and a weekly one) that a player meets at level 1005. Run it again after changing the pools."""
import json, copy, sys
import os
path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "economy", "QuestEconomy.json")
d = json.load(open(path))

def bundle(coins=0, stars=0, energy=0, buff=None):
    b = {"_energy": {"_count": energy, "_oldCount": 0}, "_coins": {"_count": coins, "_oldCount": 0},
         "_stars": {"_count": stars, "_oldCount": 0}, "_moves": {"_count": 0, "_oldCount": 0},
         "_colorBomb": {"_count": 0, "_oldCount": 0, "_maxValue": 100}, "_boosters": [],
         "_activeEffects": [], "_piggyTier": {"_count": 0, "_oldCount": 0}}
    if buff:
        b["_activeEffects"].append({"_count": buff[2], "_oldCount": 0, "_unitColor": buff[1],
                                    "_activeEffectType": buff[0], "_effectPower": 3.0})
    return b

def options(coins):
    # A sure share of coins, then either stars or energy or a short buff.
    return [{"_chance": 1.0, "_rewardArray": bundle(coins=coins)},
            {"_chance": 0.5, "_rewardArray": bundle(stars=2)},
            {"_chance": 0.3, "_rewardArray": bundle(energy=5)},
            {"_chance": 0.2, "_rewardArray": bundle(buff=("BoostedAttack", "Color1", 15))}]

def q(id, type, task, goal, start=1005, coins=100):
    return {"_id": id, "_type": type, "_questTaskType": task, "_goalCount": goal, "_chance": 1.0,
            "_startLevel": start, "_endLevel": 0, "_rewardArray": options(coins)}

daily = [
    q(1, "LevelGoals", "CollectStars", 6),
    q(2, "LevelGoals", "PassNewLevels", 2),
    q(3, "LevelGoals", "PassNewLevelsFirstAttempt", 2),
    q(4, "Gameplay", "MakeCombos", 8),
    q(5, "Gameplay", "DefeatEnemies", 30),
    q(6, "Gameplay", "DestroyBarricades", 6),
    q(7, "Gameplay", "DestroyBoxes", 20, start=1010),
    q(8, "Map", "RebuildLocation", 1),
    q(9, "Map", "PassNewLevels", 3),
    q(10, "Map", "CollectStars", 8),
]
weekly = [
    q(101, "LevelGoals", "PassNewLevelsFirstAttempt", 6, coins=200),
    q(102, "Gameplay", "DefeatOneBoss", 2, coins=200),
    q(103, "Gameplay", "HitThief", 40, coins=200),
    q(104, "Map", "PassNewLevels", 8, coins=200),
]

def first(order, timeline, chest, definition):
    definition = copy.deepcopy(definition)
    definition["_id"] += 200
    definition["_rewardArray"] = [{"_chance": 1.0, "_rewardArray": bundle(coins=100 * chest, stars=chest)}]
    return {"Order": order, "TimelineType": timeline, "TaskType": definition["_questTaskType"],
            "UserQuestData": {"ChestType": chest}, "QuestData": definition}

firsts = [
    first(1, "Daily", 1, q(1, "LevelGoals", "PassNewLevels", 1)),
    first(2, "Daily", 2, q(2, "Gameplay", "DefeatEnemies", 20)),
    first(3, "Daily", 3, q(3, "LevelGoals", "CollectStars", 6)),
    first(1, "Weekly", 4, q(101, "Gameplay", "MakeCombos", 10)),
]
d["_dailyQuestData"] = daily
d["_weeklyQuestData"] = weekly
d["_firstQuestData"] = firsts
json.dump(d, open(path, "w"), indent=1)
open(path, "a").write("\n")
