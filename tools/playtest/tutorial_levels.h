#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace playtest {

/// Plays the first turns of every shipped tutorial level as its lesson asks: each turn opens the
/// groups of the board block that the mentor's messages open, lists the swaps the player can
/// make, and checks them against the lesson (the one swap of the lesson's size, its tip, and
/// that the level goes on); the bot then plays the level out. Without `levelIds` it checks them
/// all. The squad is what a player who never pays has on reaching each level, each colour
/// `stronger` tiers higher (at most the top tier): a player who bought a few upgrades. The result
/// has `levels` and `failures` (level id, seed and reason, every failing seed); any failure fails
/// the run. Each level is played `seeds` times, with the seeds from `firstSeed` on.
nlohmann::ordered_json RunTutorialLevels(const std::vector<int>& levelIds, int seeds,
                                         int stronger = 0, int firstSeed = 1);

}  // namespace playtest
