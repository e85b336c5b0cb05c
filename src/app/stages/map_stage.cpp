#include "app/stages/map_stage.h"

#include <spdlog/spdlog.h>

#include "app/stages/level_scene.h"
#include "app/stages/stage_controller.h"
#include "battle_view/background_view.h"
#include "battle_view/view_catalog.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "engine/json.h"
#include "engine/scene.h"
#include "level/economy/level_economy.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/save/user_model.h"

namespace app {

MapStage::MapStage(engine::Container& services, engine::SceneManager& scenes)
    : _services(services),
      _scenes(scenes),
      _bus(services.Resolve<core::EventAggregator>()),
      _popups(services.Resolve<core::PopupManager>()) {}

bool MapStage::IsTutorialLevelPassed() const {
  return _services.Resolve<player_data::UserModel>().IsTutorialLevelPassed(0);
}

engine::Task<> MapStage::Init(std::shared_ptr<StageArgs> data, StageCallback callback) {
  _callback = std::move(callback);
  _args = std::dynamic_pointer_cast<MapStageArgs>(data);
  if (!_subscribed) {
    _bus.Add(*this, &MapStage::HandleDeepLink);
    _subscribed = true;
  }
  if (!IsTutorialLevelPassed()) {
    // A new player plays the first tutorial level at once.
    co_await OpenLevel(level::LevelButtonData{.LevelId = 0, .ChapterIndex = 0, .EnergyCost = 0});
  }
}

engine::Task<> MapStage::Show() {
  ++_showCounter;
  _sequenceRunning = false;
  co_return;
}

void MapStage::HandleDeepLink(core::DeeplinkReceivedEvent& event) {
  _deepLinkParameter = event.Parameters;
}

engine::Task<> MapStage::OpenLevel(level::LevelButtonData button) {
  _popups.CloseAllPopups();
  _popups.ShowPopupByType(core::PopupType::Loading);
  for (auto type :
       {core::PopupType::MapHUD, core::PopupType::Level, core::PopupType::PVP_SelectionScreen}) {
    _popups.HidePopupByType(type);
  }
  _currentLevel = button;
  co_await _scenes.UnloadAsync(StageController::kMapScene);
  co_await _scenes.LoadAsync(StageController::kLevelScene);
  co_await OnLevelSceneLoaded();
}

engine::Task<> MapStage::OnLevelSceneLoaded() {
  _scenes.SetActive(StageController::kLevelScene);
  auto& loader = _services.Resolve<player_data::ChapterLoader>();
  auto args = std::make_shared<APStageArgs>();
  args->Chapter = _currentLevel.ChapterIndex;
  args->Level = _currentLevel.LevelId;
  // The chapter's background dresses the battle's scenery.
  auto background = battle_view::MakeBackgroundView();
  const auto description = loader.GetLevelBackgroundView(_currentLevel.ChapterIndex);
  // The chapter's background asset names the scenery's picture ({"Sprite": ...}).
  if (description && description->is_object()) {
    if (auto found = description->find("Sprite");
        found != description->end() && found->is_string()) {
      background->BackSprite = found->get<std::string>();
    }
  }
  if (engine::Node* camera = FindBoardCamera(_scenes)) {
    args->BackgroundView = &camera->Adopt(std::move(background));
  }
  if (auto levels = loader.GetEconomy<level::LevelEconomy>()) {
    args->LevelData = levels->GetLevelData(_currentLevel.ChapterIndex, _currentLevel.LevelId);
  }
  Deinit();
  StageLoaded(this, StageCallbackEventArgs{_callback, args});
  co_return;
}

void MapStage::Deinit() {
  if (_subscribed) {
    _bus.Remove(*this, &MapStage::HandleDeepLink);
    _subscribed = false;
  }
}

}  // namespace app
