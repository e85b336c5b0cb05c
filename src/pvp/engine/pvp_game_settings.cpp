/*
 * Picks the next match's back end from the process-wide switches and wraps it in a fresh settings
 * object. InitializeGameSettings chains the two steps and replaces the stored settings, while a
 * holder of the earlier shared pointer keeps the earlier object.
 */
#include "pvp/engine/pvp_game_settings.h"

#include "pvp/server/pvp_game_service.h"

namespace pvp {

PVPGameSettings::PVPGameSettings(bool isBotGame, IPVPMatchMakingDataSource* matchmaking,
                                 IPVPGameDataSource* games)
    : IsBotGame(isBotGame), MatchmakingDataSource(matchmaking), PVPGameDataSource(games) {
  // The settings only borrow the source, so a source shared by several settings objects is
  // initialised again for each of them.
  if (PVPGameDataSource) PVPGameDataSource->Initialize();
}

PVPGameSettingsController::PVPGameSettingsController(PVPBackend online, PVPBackend simulatedBot,
                                                     PVPBackend firstTime)
    : _online(online), _simulatedBot(simulatedBot), _firstTime(firstTime) {}

void PVPGameSettingsController::InitializeGameSettings() {
  _settings = SetupPVPGame(GetPVPGameType());
}

PVPGameType PVPGameSettingsController::GetPVPGameType() {
  if (PVPConstants::CheatIsOfflineGameActive) return PVPGameType::Offline;
  if (PVPConstants::IsFTUEMatchA) return PVPGameType::FTUEMatchA;
  if (PVPConstants::IsFTUEMatchB) return PVPGameType::FTUEMatchB;
  if (PVPConstants::IsFTUEMatchC) return PVPGameType::FTUEMatchC;
  return PVPGameType::Online;
}

std::shared_ptr<PVPGameSettings> PVPGameSettingsController::SetupPVPGame(PVPGameType type) const {
  const auto make = [](bool isBot, const PVPBackend& backend) {
    return std::make_shared<PVPGameSettings>(isBot, backend.Matchmaking, backend.Games);
  };
  switch (type) {
    case PVPGameType::Online:
      return make(false, _online);
    case PVPGameType::Offline:
    case PVPGameType::Tutorial_1:
      return make(true, _simulatedBot);
    case PVPGameType::FTUEMatchA:
    case PVPGameType::FTUEMatchB:
    case PVPGameType::FTUEMatchC:
      return make(true, _firstTime);
  }
  // The switch has no default label, so a compiler can warn when a new kind is left out; a number
  // outside the enumeration falls through to here.
  return std::make_shared<PVPGameSettings>(false, nullptr, nullptr);
}

}  // namespace pvp
