/*
 * Keeps one model per player of a PVP match and decides which of them the level's accessors answer
 * with. Init builds the models from the running game and subscribes to the bus; the two handlers
 * then move _currentPlayer as the match starts and turns switch. GetCurrentPlayerModel finds the
 * model through that player's UserId, so changing _currentPlayer changes the moves, colour bomb
 * and runtime data the level works on. DeInit ends the subscriptions but leaves the models in
 * place.
 */
#include "level/pvp/pvp_level_model.h"

#include <stdexcept>

#include <charconv>
#include "level/economy/global_economy.h"
#include "level/elements/board_services.h"

#include "level/economy/sku_data.h"

namespace level {
namespace {

// The value an item's SKU text names: null, blank or unparsable text names nothing.
template <class T>
std::optional<T> TypeOfSku(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Spaces are trimmed above because from_chars does not skip them: " 42 " reads as 42, while "4
  // 2" names nothing since parsing stops before the end.
  int skuId = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), skuId);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return SkuDataUtil::GetTypeFromSkuId<T>(skuId);
}

}  // namespace

void PVPLevelModel::Init(core::EventAggregator& bus, IPVPGameSource& games) {
  _bus = &bus;
  _game = games.CurrentGameData();
  if (!_game) throw std::logic_error("No PVP game is running");
  bus.Add(*this, &PVPLevelModel::OnPVPTurnSwitchedEvent);
  bus.Add(*this, &PVPLevelModel::OnGameStarted);
  // The local player is current until the first start or turn event says otherwise.
  _currentPlayer = _game->LocalPlayer;
  InitializePlayers();
}

void PVPLevelModel::DeInit() {
  // A second call, or one without Init, does nothing.
  if (!_bus) return;
  _bus->Remove(*this, &PVPLevelModel::OnPVPTurnSwitchedEvent);
  _bus->Remove(*this, &PVPLevelModel::OnGameStarted);
  _bus = nullptr;
}

// Rebuilds the models from scratch, so references handed out earlier become invalid. The first
// pass creates the models, the second fills in their items and gauges.
void PVPLevelModel::InitializePlayers() {
  _players.clear();
  for (const auto& [userId, data] : _game->Players) {
    auto model = std::make_unique<PVPPlayerModel>();
    model->PlayerData = data;
    _players.emplace_back(userId, std::move(model));
  }
  for (auto& [userId, model] : _players) {
    // A model without data counts as remote, the same rule RemotePlayerModel follows.
    const bool local = model->PlayerData && model->PlayerData->IsLocalPlayer;
    const auto& player = local ? _game->LocalPlayer : _game->RemotePlayer;
    if (!player) throw std::logic_error("The PVP game lacks the player of " + userId);
    const InventoryItem& captain = player->Captain();
    const InventoryItem& equipped = player->Booster();
    const auto colour = TypeOfSku<ColorType>(captain.RawItem.SkuId);
    if (!colour) {
      throw std::runtime_error("The captain SKU " + captain.RawItem.SkuId + " names no colour");
    }
    const auto booster = TypeOfSku<BoosterType>(equipped.RawItem.SkuId);
    if (!booster) {
      throw std::runtime_error("The booster SKU " + equipped.RawItem.SkuId + " names no booster");
    }
    model->CaptainColor = *colour;
    model->EquippedBooster = *booster;
    const MetaData& bomb = player->SpecialBooster().MetaData;
    // Both gauges start empty. A missing cascade table becomes an empty one, which makes every
    // chain rank worth 0.
    model->ColorBombGaugeModel = std::make_shared<PvpColorBombGaugeModel>(
        0, bomb.MaxPointsToFill, bomb.MatchPointsTable,
        bomb.ChainCascadeBonusTable.value_or(PVPChainPointsTable{}));
    const MetaData& gauge = equipped.MetaData;
    model->BoosterGaugeModel = std::make_shared<PvpBoosterGaugeModel>(
        0, gauge.MaxPointsToFill, gauge.MatchPointsTable, *booster);
  }
}

PVPPlayerModel& PVPLevelModel::ModelForPlayer(const std::string& userId) {
  for (auto& [id, model] : _players) {
    if (id == userId) return *model;
  }
  throw std::out_of_range("No PVP player model for user " + userId);
}

PVPPlayerModel& PVPLevelModel::GetCurrentPlayerModel() {
  if (!_currentPlayer) throw std::logic_error("No PVP player is current");
  return ModelForPlayer(_currentPlayer->UserId);
}

PVPPlayerModel& PVPLevelModel::LocalPlayerModel() {
  for (auto& [id, model] : _players) {
    if (model->PlayerData && model->PlayerData->IsLocalPlayer) return *model;
  }
  throw std::logic_error("The PVP game has no local player");
}

PVPPlayerModel& PVPLevelModel::RemotePlayerModel() {
  for (auto& [id, model] : _players) {
    if (!model->PlayerData || !model->PlayerData->IsLocalPlayer) return *model;
  }
  throw std::logic_error("The PVP game has no remote player");
}

void PVPLevelModel::ReconcileColorBombConfig() {
  const ColorBombConfigsData* presets = nullptr;
  // Declared outside the block so that the economy which handed out the presets stays alive
  // through the loop.
  std::shared_ptr<const GlobalEconomy> economy;
  if (auto* source = BoardServices::Current().Economy) {
    economy = source->GetEconomy<GlobalEconomy>();
    if (economy) presets = economy->ColorBombConfigsData();
  }
  const auto remembered = _currentPlayer;
  for (auto& [id, model] : _players) {
    // The overridden accessors answer for _currentPlayer, so each player is made current while
    // their record is handled; the real one is put back after the loop.
    _currentPlayer = model->PlayerData;
    LevelModel::ReconcileColorBombConfig(model->ColorBombLevelData, presets);
  }
  _currentPlayer = remembered;
}

void PVPLevelModel::OnPVPTurnSwitchedEvent(PVPTurnSwitchedEvent& event) {
  if (!event.Player) throw std::logic_error("A turn switch without a player");
  // Must be set before the next line, which finds the model by this player's id. The model then
  // shares the event's record in place of its older one.
  _currentPlayer = event.Player;
  GetCurrentPlayerModel().PlayerData = event.Player;
}

void PVPLevelModel::OnGameStarted(PVPGameStartedMessagePayload& payload) {
  const std::string& active = payload.GameState.CurrentTurn.ActivePlayerId;
  for (const auto& [userId, data] : payload.Players) {
    // Compares the id inside the record, not the map key, and skips null records. If none matches,
    // the current player stays unchanged and the throw below follows.
    if (data && data->UserId == active) {
      _currentPlayer = data;
      GetCurrentPlayerModel().PlayerData = data;
      return;
    }
  }
  throw std::out_of_range("The started game has no player " + active);
}

}  // namespace level
