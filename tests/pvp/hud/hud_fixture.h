#pragma once
// What the match screens' tests share: a windowless app with a popups scene, and a match of two
// players on a one-tile board.

#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/popups/popup.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "level/file/level_reader.h"
#include "level/pvp/pvp_level_model.h"
#include "player_data/content/web_pictures.h"

namespace pvp::testing {

using core::testing::ScreenEnvironment;

using core::testing::StandInPopup;

/// Every picture arrives at once; the addresses asked for are kept.
class InstantPictures : public engine::Owner, public player_data::IWebPictures {
 public:
  InstantPictures() { frame.Path = "profile/rival"; }
  engine::Task<player_data::WebPicture> Fetch(std::string url) override {
    asked.push_back(url);
    co_return player_data::WebPicture{.Sprite = &frame};
  }
  engine::Task<const engine::SpriteFrame*> Load(std::string url) override {
    co_return (co_await Fetch(std::move(url))).Sprite;
  }
  engine::SpriteFrame frame;
  std::vector<std::string> asked;
};

/// The running game that the level model and the screens read.
class Games : public level::IPVPGameSource {
 public:
  std::shared_ptr<level::PVPGameModel> Game = std::make_shared<level::PVPGameModel>();
  std::shared_ptr<level::PVPGameModel> CurrentGameData() override { return Game; }
};

inline std::shared_ptr<level::PVPPlayerData> Player(const std::string& id, bool local,
                                                    const char* captain) {
  auto player = std::make_shared<level::PVPPlayerData>();
  player->UserId = id;
  player->IsLocalPlayer = local;
  auto& slots = player->Inventory.emplace().Slots;
  slots[level::PVPSlots::Captain].RawItem.SkuId = captain;
  slots[level::PVPSlots::Booster].RawItem.SkuId = "4500102";
  slots[level::PVPSlots::Booster].MetaData.MaxPointsToFill = 12;
  slots[level::PVPSlots::SpecialBooster].RawItem.SkuId = "4500006";
  slots[level::PVPSlots::SpecialBooster].MetaData.MaxPointsToFill = 30;
  return player;
}

/// A match of the local player "me" (captain colour 1) against "rival" (colour 5).
struct Match {
  explicit Match(core::EventAggregator& bus) {
    me = Player("me", true, "4500401");
    rival = Player("rival", false, "4500405");
    games.Game->Game.GameId = "game-1";
    games.Game->Players = {{"me", me}, {"rival", rival}};
    games.Game->LocalPlayer = me;
    games.Game->RemotePlayer = rival;
    level::LevelFileReader::Populate(*model, R"({"turns": {"count": 2}, "map": [[{"id": 1}]]})");
    model->Init(bus, games);
  }
  ~Match() { model->DeInit(); }

  Games games;
  std::shared_ptr<level::PVPPlayerData> me;
  std::shared_ptr<level::PVPPlayerData> rival;
  std::unique_ptr<level::PVPLevelModel> model = std::make_unique<level::PVPLevelModel>();
};

}  // namespace pvp::testing
