#pragma once

#include <cstdint>
#include <filesystem>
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
  /// The second side's game ends in the middle of its rival's turn, as a closed game does: the
  /// first side sees the countdown of the disconnection screen and wins on a technicality. One
  /// match.
  bool DropRival = false;
  /// The lobby's ways back before the matches: the first side cancels a search, then finds no
  /// rival (the backend's clock moved past the search's time-out); then the second side
  /// surrenders the first two matches, whose wins take the first side past the medal track's
  /// first reward, which it claims from the track that the Arena tab opens.
  bool Lobby = false;
  /// Where the first side saves pictures of the screens these cases show; none when empty.
  std::filesystem::path ShotsDir;
};

/// Two game processes, each windowless with a save of its own and a frame rate of its own, are
/// paired through one backend by its match-making and play whole matches on autoplay, each side
/// with another booster every match. After every turn both sides report their board, scores and
/// gauges; any difference is a desync. The result has matches (played to their end by both),
/// desyncs (turns whose reports differ), turns (compared), and the outcomes.
nlohmann::ordered_json RunDuel(const DuelOptions& options);

}  // namespace playtest
