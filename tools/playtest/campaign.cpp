// `playtest campaign`: how winnable the shipped levels are for a player who never pays.

#include "campaign.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>

#include "battle.h"
#include "built_content.h"
#include "driver.h"
#include "player_tiers.h"
#include "workers.h"

namespace playtest {

namespace {

/// The level ids of the built chapters, in play order.
std::vector<int> ShippedLevels(const std::filesystem::path& levels,
                               const CampaignOptions& options) {
  // Directory order is unspecified, so the map orders the chapters by number (9 before 10) and the
  // sort below orders the levels within each.
  std::map<int, std::vector<int>> chapters;
  for (const auto& folder : std::filesystem::directory_iterator(levels)) {
    if (!folder.is_directory()) continue;
    const std::string name = folder.path().filename().string();
    // Only names made of digits reach std::stoi, which would throw on others.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    const int chapter = std::stoi(name);
    if (options.Chapter >= 0 && chapter != options.Chapter) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      const std::string stem = file.path().stem().string();
      if (file.path().extension() != ".json" || !stem.starts_with("Level")) continue;
      // The id is what follows the five letters of "Level": "Level3012.json" gives 3012.
      chapters[chapter].push_back(std::stoi(stem.substr(5)));
    }
  }
  std::vector<int> ids;
  for (auto& [chapter, levelIds] : chapters) {
    std::sort(levelIds.begin(), levelIds.end());
    // Positions count from zero again in each chapter: with Every at 3, seven levels give the
    // first, fourth and seventh. Values below 1 play every level.
    for (size_t i = 0; i < levelIds.size(); ++i) {
      if (i % static_cast<size_t>(std::max(options.Every, 1)) == 0) ids.push_back(levelIds[i]);
    }
  }
  return ids;
}

}  // namespace

nlohmann::ordered_json RunCampaign(const CampaignOptions& options) {
  const std::filesystem::path content = BuiltContentDir();
  const std::vector<int> ids = ShippedLevels(content / "levels", options);
  // Without this stop an empty selection would report rates of 0, because the divisors below are
  // at least 1.
  if (ids.empty()) throw StepFailure("no level of that chapter is built");
  ContentEconomy economy(content / "economy");
  // Kept parallel to ids: the same index picks a level, its tiers and its answer. They depend on
  // the level alone, so they are worked out once and not for each try.
  std::vector<std::array<int, 6>> tiers;
  for (const int id : ids) tiers.push_back(NonPayingUnitTiers(economy, id));

  // Each worker is a child process that plays all the tries of one level. What it changes in
  // memory stays there, so its result comes back as JSON text.
  const std::vector<std::string> answers =
      RunInWorkers(static_cast<int>(ids.size()), options.Jobs, [&](int index) {
        // The moves, the score and the stars of each won try, in seed order.
        nlohmann::ordered_json won = {{"moves", nlohmann::ordered_json::array()},
                                      {"scores", nlohmann::ordered_json::array()},
                                      {"stars", nlohmann::ordered_json::array()}};
        for (int seed = 1; seed <= options.Tries; ++seed) {
          BattleOptions battle;
          battle.Level = std::to_string(ids[static_cast<size_t>(index)]);
          battle.Seed = seed;
          battle.UnitTiers = tiers[static_cast<size_t>(index)];
          // A player meets the level again after its lesson as a free board.
          battle.PastLessons = true;
          battle.Careless = options.Careless;
          const nlohmann::ordered_json run = RunBattle(battle);
          // A lost try leaves no entry, so the length of any of the three arrays is the level's
          // number of wins, and the same position in each belongs to the same try.
          if (!run["won"].get<bool>()) continue;
          won["moves"].push_back(run["moves_to_win"]);
          won["scores"].push_back(run["score"]);
          won["stars"].push_back(run["stars"]);
        }
        return won.dump();
      });

  nlohmann::ordered_json unwon = nlohmann::ordered_json::array();
  std::map<int, std::pair<int, int>> chapters;  // wins and tries
  int wins = 0;
  int threeStars = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto won = nlohmann::ordered_json::parse(answers[i]);
    const int levelWins = static_cast<int>(won["moves"].size());
    // One JSON object per line, printed once all workers have answered. Of the six unit tiers only
    // the first is shown.
    std::cout << nlohmann::ordered_json{{"level", ids[i]},           {"wins", levelWins},
                                        {"tries", options.Tries},    {"tier", tiers[i][0]},
                                        {"won_moves", won["moves"]}, {"won_scores", won["scores"]},
                                        {"won_stars", won["stars"]}}
                     .dump()
              << "\n";
    for (const auto& stars : won["stars"]) threeStars += stars.get<int>() == 3 ? 1 : 0;
    if (levelWins == 0) unwon.push_back(ids[i]);
    // The thousands of an id are its chapter: 3012 / 1000 is 3. Tries are added for unwon levels
    // too, so these lower the chapter's rate.
    auto& chapter = chapters[ids[i] / 1000];
    chapter.first += levelWins;
    chapter.second += options.Tries;
    wins += levelWins;
  }
  nlohmann::ordered_json rates;
  for (const auto& [chapter, counts] : chapters) {
    // Two levels of 20 tries with 30 wins between them give 0.75. The lower bound of 1 avoids
    // dividing by zero when no tries were asked for.
    rates[std::to_string(chapter)] = static_cast<double>(counts.first) / std::max(counts.second, 1);
  }
  nlohmann::ordered_json result;
  result["levels"] = ids.size();
  result["unwon"] = unwon;
  // Taken over all tries, so a chapter with more levels weighs more than it would in an average of
  // the chapter rates.
  result["win_rate"] = static_cast<double>(wins) /
                       std::max<double>(1.0, static_cast<double>(ids.size()) * options.Tries);
  result["chapters"] = rates;
  // Divided by all tries and not by the won ones, so it cannot exceed win_rate.
  result["three_star_rate"] =
      static_cast<double>(threeStars) /
      std::max<double>(1.0, static_cast<double>(ids.size()) * options.Tries);
  return result;
}

}  // namespace playtest
