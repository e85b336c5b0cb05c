#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/event_aggregator.h"
#include "engine/owner.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_game_data.h"

namespace level {

/// What belongs to one player of a PVP match: moves, colour bomb, runtime data, captain colour,
/// equipped booster and the two gauges.
struct PVPPlayerModel {
  std::shared_ptr<PVPPlayerData> PlayerData;
  LooseByTurnsData LooseProvider;
  ColorBombData ColorBombLevelData;
  level::TemporaryDataContainer TemporaryDataContainer;
  ColorType CaptainColor = ColorType::None;
  BoosterType EquippedBooster = static_cast<BoosterType>(0);
  std::shared_ptr<PvpBoosterGaugeModel> BoosterGaugeModel;
  std::shared_ptr<PvpColorBombGaugeModel> ColorBombGaugeModel;
};

/// The level of a PVP match: one shared board, and the moves, colour bomb and runtime data of the
/// player whose turn it is.
class PVPLevelModel : public LevelModel, public engine::Owner {
 public:
  /// Takes the running game from `games`, follows the turns on `bus` and makes the players'
  /// models. Throws std::runtime_error when an item's SKU names no colour or booster kind.
  void Init(core::EventAggregator& bus, IPVPGameSource& games);
  /// Stops following the turns.
  void DeInit();
  void InitializePlayers();

  /// Throws std::out_of_range for a user id without a model.
  PVPPlayerModel& ModelForPlayer(const std::string& userId);
  PVPPlayerModel& GetCurrentPlayerModel();
  /// The first model of the local player, and of the other; throw std::logic_error without one.
  PVPPlayerModel& LocalPlayerModel();
  PVPPlayerModel& RemotePlayerModel();
  const std::shared_ptr<PVPPlayerData>& CurrentPlayer() const { return _currentPlayer; }

  LooseByTurnsData& LooseProvider() override { return GetCurrentPlayerModel().LooseProvider; }
  ColorBombData& ColorBombLevelData() override {
    return GetCurrentPlayerModel().ColorBombLevelData;
  }
  level::TemporaryDataContainer& TemporaryDataContainer() override {
    return GetCurrentPlayerModel().TemporaryDataContainer;
  }
  /// Applies the colour-bomb preset to every player's record.
  void ReconcileColorBombConfig() override;

  void OnPVPTurnSwitchedEvent(PVPTurnSwitchedEvent& event);
  void OnGameStarted(PVPGameStartedMessagePayload& payload);

 private:
  core::EventAggregator* _bus = nullptr;
  std::shared_ptr<PVPGameModel> _game;
  std::shared_ptr<PVPPlayerData> _currentPlayer;
  std::vector<std::pair<std::string, std::unique_ptr<PVPPlayerModel>>> _players;
};

}  // namespace level
