#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/popups/popup.h"
#include "engine/owner.h"
#include "engine/task.h"

namespace accounts {
class KIVAccountFacade;
}
namespace core {
class EventAggregator;
class FeatureUtils;
}  // namespace core
namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine
namespace map {
class EnergyCounter;
class MapController;
}  // namespace map
namespace player_data {
class ChapterUpdateManager;
class LevelsProgressController;
class UserModel;
}  // namespace player_data
namespace pvp {
class PVPFtueManager;
}  // namespace pvp
namespace quests {
class QuestController;
}
namespace rewards {
class AuthenticationManager;
}
namespace store {
class PiggyController;
}
namespace telemetry {
class IAdsManager;
}
namespace wallet {
class CurrenciesController;
}

namespace devtools {

class SliderField;
class TextField;

/// What the cheats act on. The optional ones may be null: their buttons are then greyed.
struct CheatPopupServices {
  core::EventAggregator& Bus;
  player_data::UserModel& User;
  player_data::LevelsProgressController& Progress;
  wallet::CurrenciesController& Wallet;
  core::FeatureUtils& Features;
  rewards::AuthenticationManager* Authentication = nullptr;
  accounts::KIVAccountFacade* Account = nullptr;
  map::EnergyCounter* Energy = nullptr;
  map::MapController* Map = nullptr;
  quests::QuestController* Quests = nullptr;
  player_data::ChapterUpdateManager* ChapterUpdates = nullptr;
  telemetry::IAdsManager* Ads = nullptr;
  store::PiggyController* Piggy = nullptr;
  pvp::PVPFtueManager* PvpFtue = nullptr;
  /// Opens the bonus wheel's panel; empty: its button is greyed.
  std::function<void()> OpenWheelCheats;
};

/// The developer and QA menu: jumps the progress to a chosen level, completes every level, adds
/// currencies, lowers unit and booster tiers, resets parts of the saved state, deletes the
/// device account, relaunches, logs out, opens the quest and PVP cheat panels, tests the ads
/// integration, and four switches kept in the stored preferences (the last shows the frame rate
/// over every screen). Opened only from the settings' developer button, which a developer start
/// shows.
class CheatPopup : public core::AbstractPopupBase {
 public:
  /// Running level counts at the end of each chapter in sequential level numbering.
  static constexpr std::array<int32_t, 16> _maxLevelPerChapter = {
      10, 35, 65, 100, 150, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700};
  static constexpr int kTopLevel = 700;
  static constexpr const char* kCheatContext = "cheat_menu";
  static constexpr int kPiggyCoins = 1000;
  static constexpr const char* kNoEventId = "00000000-0000-0000-0000-000000000000";

  CheatPopup(core::PopupManager& popups, CheatPopupServices services);

  core::PopupType Type() const override { return core::PopupType::Cheat; }

  int CurrentLevel() const { return _currentLevel; }
  int ChapterIndex() const { return _chapterIndex; }
  /// The chosen level as a level id, as the level label shows it ("D3").
  static int32_t ConvertedLevelId(int number);
  /// The number of chapter ends that lie below the level.
  static int ChapterIndexOf(int number);

  // The level chooser.
  void OnSliderChanged(float value);
  void OnNext();
  void OnPrevious();
  void OnLevelTyped(const std::string& text);

  // The actions; each press starts its own run.
  engine::Task<> Apply();
  engine::Task<> CompleteAll();
  engine::Task<> AddStars();
  engine::Task<> AddGold();
  engine::Task<> FillEnergy();
  void UnitsDown();
  void ClearUnitUpgrades();
  void ResetLoginHistory();
  engine::Task<> DeleteProgress();
  engine::Task<> DeleteProgressAndAccount();
  void DeleteAccount();
  void SoftRelaunch();
  void Logout();
  void SkipPvpFtue();
  void OpenQuestCheats();
  void OpenPvpCheats();
  void OpenWheelCheats();
  void TestAdsIntegration();
  void ContributePiggy();

  engine::Button& ActionButton(const std::string& name) const;
  engine::Toggle& PreferenceToggle(const std::string& key) const;
  engine::Text& LevelLabel() const { return *_levelLabel; }
  engine::Text& ChapterLabel() const { return *_chapterLabel; }
  TextField& LevelInput() const { return *_levelInput; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  void BuildChooser(engine::Node& panel);
  void BuildActions(engine::Node& panel);
  void BuildSwitches(engine::Node& panel);
  void BuildFrameRateSwitch(engine::Node& panel);
  /// Where the action grid's cell `index` stands in the panel.
  static glm::vec2 ActionCell(int index);
  void SetLevel(int number, bool rewriteInput);
  void RefreshLabels(bool rewriteInput);
  /// Completes levels 0 to `count` - 1 of the sequential numbering that exist; the others are
  /// skipped. Answers how many were completed.
  engine::Task<int> CompleteLevelsBelow(int count, int stars, int score);
  engine::Task<> SetCurrency(int type, int amount);

  CheatPopupServices _s;
  int _currentLevel = 0;
  int _chapterIndex = 0;
  SliderField* _slider = nullptr;
  TextField* _levelInput = nullptr;
  engine::Text* _levelLabel = nullptr;
  engine::Text* _chapterLabel = nullptr;
  engine::Toggle* _3starsModeToggle = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _nextButton = nullptr;
  engine::Button* _previousButton = nullptr;
  std::vector<std::pair<std::string, engine::Button*>> _actions;
  std::vector<std::pair<std::string, engine::Toggle*>> _switches;
  /// Undo the wiring of the shown popup.
  std::vector<std::function<void()>> _unwire;
};

}  // namespace devtools
