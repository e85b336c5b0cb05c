#pragma once

#include <cstdint>
#include <memory>

#include "level/constants/game_constants.h"

namespace pvp {

class IPVPGameDataSource;
class IPVPMatchMakingDataSource;

/// The kinds of PVP match, by the back end they are played against.
enum class PVPGameType : int32_t {
  Online = 0,      ///< the match-making and game services
  Offline = 1,     ///< a bot simulated on this device (developer switch)
  Tutorial_1 = 2,  ///< as Offline; never chosen
  FTUEMatchA = 3,  ///< the scripted first-time matches, simulated on this device
  FTUEMatchB = 4,
  FTUEMatchC = 5,
};

/// The process-wide switches that choose the next match's kind are the level model's: the map,
/// the lobby, the lessons and the developer tools set them there.
using level::PVPConstants;

/// The back end of the match in hand: read by match-making, the messaging observer and the
/// autoplay. Giving a game data source initialises it at once.
class PVPGameSettings {
 public:
  PVPGameSettings(bool isBotGame, IPVPMatchMakingDataSource* matchmaking,
                  IPVPGameDataSource* games);

  /// The rival is played on this device.
  bool IsBotGame = false;
  IPVPMatchMakingDataSource* MatchmakingDataSource = nullptr;
  IPVPGameDataSource* PVPGameDataSource = nullptr;
};

/// A pair of data sources that one kind of match is played against.
struct PVPBackend {
  IPVPMatchMakingDataSource* Matchmaking = nullptr;
  IPVPGameDataSource* Games = nullptr;
};

/// Chooses, each time the match-making screen opens, which back end the next match runs
/// against, and keeps the choice for that match. The three back ends are the container's single
/// instances, so repeated choices hand out the same objects.
class PVPGameSettingsController {
 public:
  PVPGameSettingsController(PVPBackend online, PVPBackend simulatedBot, PVPBackend firstTime);

  /// Null until the first InitializeGameSettings.
  const std::shared_ptr<PVPGameSettings>& Settings() const { return _settings; }

  /// Called by the match-making screen each time it shows, before the search starts.
  void InitializeGameSettings();
  /// The first set switch decides: the developer's offline switch, then first-time matches A,
  /// B, C; none is Online. Tutorial_1 is never answered.
  static PVPGameType GetPVPGameType();
  /// New settings for `type`; a value outside the enumeration gives no data sources and no bot.
  std::shared_ptr<PVPGameSettings> SetupPVPGame(PVPGameType type) const;

 private:
  PVPBackend _online;
  PVPBackend _simulatedBot;
  PVPBackend _firstTime;
  std::shared_ptr<PVPGameSettings> _settings;
};

}  // namespace pvp
