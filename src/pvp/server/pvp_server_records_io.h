#pragma once

// The JSON names of the game service's and match-making's records. This includes the JSON
// library: .cpp files only, each that reads or writes these records.

#include "engine/json.h"
#include "level/pvp/pvp_game_data_io.h"
#include "pvp/server/pvp_game_service.h"
#include "pvp/server/pvp_matchmaking.h"

template <>
struct engine::json::Keys<pvp::TurnSubmission> {
  static constexpr engine::json::KeyName kNames[] = {{"Type", "type"},
                                                     {"TotalScores", "totalScores"},
                                                     {"PlayedActionsCount", "playedActionsCount"}};
};
template <>
struct engine::json::Keys<pvp::PVPSubmitTurnParameters> {
  static constexpr engine::json::KeyName kNames[] = {{"TurnId", "turnId"},
                                                     {"TurnSubmission", "submission"}};
};
template <>
struct engine::json::Keys<pvp::PVPMatchingState> {
  static constexpr engine::json::KeyName kNames[] = {
      {"MatchingStatus", "matchingStatus"},
      {"NextMatchCallDelayMs", "nextMatchCallDelayMs"},
      {"MatchmakingSessionId", "matchmakingSessionId"}};
};
