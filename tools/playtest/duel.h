#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace playtest {

struct DuelOptions {
  int Matches = 1;
  /// Chooses each side's booster order and the looks of its thinking times.
  std::uint32_t Seed = 1;
  /// Game time over wall time on both sides.
  double Speed = 6;
  /// A running backend to meet through; empty: a `tarnwick-backend` of the duel's own.
  std::string BackendUrl;
  /// The first side's messaging connection is cut in the middle of one of its rival's turns.
  bool CutSocket = false;
  /// The messaging node refuses the WebSocket upgrade (404): both sides play over polling.
  bool RefuseUpgrade = false;
  /// The second side sends its rival a move that no board can play, in the middle of a turn.
  bool IllegalMove = false;
  /// One player alone with the game's embedded backend: the rival is the windowless one that
  /// the game starts for a lone search.
  bool Lone = false;
};

/// Two game processes, each windowless with a save of its own and a frame rate of its own, are
/// paired through one backend by its match-making and play whole matches on autoplay, each side
/// with another booster every match. After every turn both sides report their board, scores and
/// gauges; any difference is a desync. The result has matches (played to their end by both),
/// desyncs (turns whose reports differ), turns (compared), and the outcomes.
nlohmann::ordered_json RunDuel(const DuelOptions& options);

}  // namespace playtest
