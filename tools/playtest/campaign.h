#pragma once

#include <nlohmann/json.hpp>

namespace playtest {

struct CampaignOptions {
  /// One chapter; every shipped chapter when negative.
  int Chapter = -1;
  /// Tries of each level, with the seeds 1 to this.
  int Tries = 20;
  /// Child processes playing at once.
  int Jobs = 3;
  /// Plays only every this many levels of a chapter (its first level, then each Nth); 1 plays all.
  int Every = 1;
  /// A careless player in place of the bot (any swap that lines up a figure, at random).
  bool Careless = false;
};

/// The bot plays every level of the shipped chapters (as the built content holds them) the given
/// number of times, as a player who never pays would have the squad by then and without
/// boosters; prints a line per level with its wins and the moves, score and stars of each won try
/// (won_moves, won_scores, won_stars), and answers levels, unwon (ids never won), win_rate, each
/// chapter's win rate and three_star_rate (the tries won with three stars, of all tries).
nlohmann::ordered_json RunCampaign(const CampaignOptions& options);

}  // namespace playtest
