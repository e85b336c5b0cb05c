#pragma once

#include <utility>
#include <vector>

#include "core/popups/popup.h"
#include "engine/signal.h"
#include "level/constants/audio_constants.h"
#include "level_ui/energy_price.h"
#include "level_ui/level_popup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace rewards {
class ActiveEffectsManager;
}
namespace store {
class EnergyCostTextView;
}

namespace level_ui {

class ActiveEffectsListView;
class MissionViewController;

/// The lose screen of a single-player level, shown with the battle::GameEnded record: the level,
/// the energy a replay costs, the goals as they were left, Restart and the way back to the map.
/// The back key does not close it.
class LoosePopup : public core::AbstractPopupBase, public IMissionDataViewer {
 public:
  /// Without the goal views the popup shows no goals.
  explicit LoosePopup(core::PopupManager& popups, MissionViewController* missions = nullptr,
                      rewards::ActiveEffectsManager* effects = nullptr,
                      EnergyPriceSource prices = {});

  core::PopupType Type() const override { return core::PopupType::Loose; }
  bool PreventBackButtonToClose() const override { return true; }
  std::string ShowSound() const override { return std::string(level::AudioConstants::LevelFailed); }

  /// Play again (the level stage closes every popup and restarts); leave for the map.
  engine::Signal<> OnRestart;
  engine::Signal<> OnCancel;

  void OnRestartClicked();
  void OnCancelClicked();

  engine::Text& LevelText() const { return *_levelId; }
  /// Restart's energy price.
  store::EnergyCostTextView& EnergyCost() const { return *_energyCostText; }
  engine::Node& MissionItemsHolder() const override { return *_missionHolder; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Text* _levelId = nullptr;
  store::EnergyCostTextView* _energyCostText = nullptr;
  engine::Button* _restartButton = nullptr;
  engine::Button* _cancelButton = nullptr;
  engine::Node* _missionHolder = nullptr;
  engine::Node* _missionBack = nullptr;
  MissionViewController* _missionViewController;
  ActiveEffectsListView* _activeEffectListView = nullptr;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

}  // namespace level_ui
