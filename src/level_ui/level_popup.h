#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/popups/popup.h"
#include "engine/ease.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/elements/color_type.h"
#include "level/model/temporary_data_container.h"

namespace engine {
class Button;
class Image;
class Rig;
class Text;
}  // namespace engine
namespace level {
class IMission;
class LevelModel;
}  // namespace level
namespace player_data {
class UserModel;
}
namespace rewards {
class ActiveEffectsManager;
}
namespace store {
class EnergyCostTextView;
}
namespace wallet {
class CurrenciesController;
}

namespace level_ui {

class ActiveEffectsListView;
class BoosterHolderView;
class BoostersController;
class SelectedBoosterHolderView;

/// What the level popup shows of a level: filled from the tapped level button and the progress.
struct LevelPopupArgs {
  int LevelId = 0;
  int ChapterId = 0;
  int EnergyCost = 0;
  /// Stars already won on this level.
  int StarsCount = 0;
  std::string LevelName;
};

/// A screen that can show a level's goals.
class IMissionDataViewer {
 public:
  virtual ~IMissionDataViewer() = default;
  virtual engine::Node& MissionItemsHolder() const = 0;
};

/// One goal to show.
struct LevelMissionData {
  std::string MissionIcon;
  int Count = 0;
  bool IsCompleted = false;
  std::string MissionText;
};

/// A goal of the level popups: its picture, "x" and how many, or a tick once it is met.
class MissionViewItem : public engine::Node {
 public:
  explicit MissionViewItem(std::string name);
  void Init(const LevelMissionData& data);
  void SetIcon(const std::string& sprite);
  void SetCounter(int count);
  void SetMissionComplete(bool complete);
  /// The label's lose-screen look (true) or its normal one.
  void UpdateFontMaterial(bool incomplete);
  engine::Text& Counter() const { return *_counter; }
  bool IsCompleteShown() const;

 private:
  engine::Image* _icon = nullptr;
  engine::Text* _counter = nullptr;
  engine::Node* _complete = nullptr;
};

/// Lays a level's goals out into whichever screen asks, from one pool of goal items that only
/// grows, so two screens never show goals at once. Keeps the level it read last.
class MissionViewController {
 public:
  using LevelLoader = std::function<std::unique_ptr<level::LevelModel>(int levelId)>;
  static constexpr float kItemSpacing = 150;

  explicit MissionViewController(LevelLoader loader);
  ~MissionViewController();

  /// The goals of the level's file; the file is read again only for another level. A level
  /// without goals leaves the items as they were.
  void SetupMissionDataViewTo(IMissionDataViewer& viewer, int levelId);
  void SetupMissionDataViewTo(IMissionDataViewer& viewer,
                              const std::vector<std::shared_ptr<level::IMission>>& missions);
  void UpdateFontForLosePopup(bool lose);
  /// The squad colours that the level's spawns field, in the order first met.
  static std::vector<level::ColorType> GetLevelFriendlyUnits(level::LevelModel& levelModel);
  std::vector<level::ColorType> GetLevelFriendlyUnits();

 private:
  void Clear();

  LevelLoader _loader;
  int _cachedLevelId = 0;
  std::unique_ptr<level::LevelModel> _levelModel;
  std::vector<engine::NodeHandle<MissionViewItem>> _spawnedItems;
  int _loads = 0;
};

/// A star mark: inactive, won before (collected but dim), or won now.
class StarView : public engine::Node {
 public:
  enum class StarState { Inactive = 0, CollectedInactive = 1, Active = 2 };
  static constexpr double kAppearSeconds = 0.15;

  StarView(std::string name, glm::vec2 size);
  void SetStar(bool collected);
  void SetStarState(StarState state);
  StarState State() const { return _state; }
  /// Scales from nothing to full size.
  void PlayStarAppearSequence();

 private:
  engine::Image* _image = nullptr;
  engine::Node* _particle = nullptr;
  StarState _state = StarState::Inactive;
};

/// A squad colour's figure in the level popup: the colour's unit, skinned in its colour and
/// idling in a loop ("tips" while it can be upgraded, with the upgrade mark), over its tier.
class UnitPopupView : public engine::Node {
 public:
  UnitPopupView(std::string name, level::ColorType color, glm::vec2 size);
  void SetViewActive(bool active, bool upgradeable, int tier);
  /// Takes the colour's unit and skin, from the setup pose, and goes on idling.
  void SetColor(level::ColorType color);
  level::ColorType Color() const { return _color; }
  engine::Text& LevelLabel() const { return *_levelLabel; }
  engine::Rig* Graphic() const { return _graphic; }
  /// The clip looping on the figure, or empty.
  std::string Playing() const;

 private:
  void InitGraphic();
  void PlayIdle();

  level::ColorType _color;
  glm::vec2 _size;
  bool _upgradeable = false;
  engine::Rig* _graphic = nullptr;
  engine::Image* _upgradeIcon = nullptr;
  engine::Text* _levelLabel = nullptr;
};

/// The screen after a tap on a level of the map: the level's name, its energy cost, the stars
/// won, its goals, the squad colours that fight in it with their tiers, the boosters chosen for
/// it, and Play. Play does not close it: the map decides (energy, the energy shop, the level).
class LevelPopup : public core::AbstractPopupBase, public IMissionDataViewer {
 public:
  static constexpr int kStars = 3;
  /// Upgrade marks are shown from this level on.
  static constexpr int kUpgradeHintLevel = 8;

  LevelPopup(core::PopupManager& popups, MissionViewController& missions,
             player_data::UserModel* user, wallet::CurrenciesController* currencies,
             BoostersController* boosters, rewards::ActiveEffectsManager* effects = nullptr,
             engine::Signal<int>* energyUpdated = nullptr);

  core::PopupType Type() const override { return core::PopupType::Level; }

  /// Raised by Play with the level, its chapter and its energy cost.
  engine::Signal<level::LevelButtonData> OnPlay;

  void Play();
  engine::Node& MissionItemsHolder() const override { return *_goalsHolder; }
  engine::Text& Header() const { return *_header; }
  StarView& Star(int index) const { return *_stars.at(index); }
  UnitPopupView& Unit(int index) const { return *_units.at(index); }
  engine::Button& PlayButton() const { return *_playButton; }
  const LevelPopupArgs& Args() const { return _args; }
  /// The energy price of Play, in the "not enough" look while the player cannot pay it.
  store::EnergyCostTextView& EnergyCost() const { return *_energyCost; }

 protected:
  void OnShow() override;
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  MissionViewController& _missions;
  player_data::UserModel* _user;
  wallet::CurrenciesController* _currencies;
  engine::Text* _header = nullptr;
  store::EnergyCostTextView* _energyCost = nullptr;
  engine::Node* _goalsHolder = nullptr;
  engine::Button* _playButton = nullptr;
  engine::Button* _closeButton = nullptr;
  std::array<StarView*, kStars> _stars{};
  std::array<UnitPopupView*, 6> _units{};
  SelectedBoosterHolderView* _boosters = nullptr;
  ActiveEffectsListView* _activeEffects = nullptr;
  LevelPopupArgs _args;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
};

/// A small popup with a level's goals; hiding it starts the level.
class StartLevelPopup : public core::AbstractPopupBase, public IMissionDataViewer {
 public:
  StartLevelPopup(core::PopupManager& popups, MissionViewController& missions);
  core::PopupType Type() const override { return core::PopupType::StartLevel; }
  std::string ShowSound() const override { return ""; }
  std::string HideSound() const override { return ""; }

  engine::Signal<> OnPlay;
  engine::Node& MissionItemsHolder() const override { return *_goalsHolder; }

 protected:
  void OnShow(const std::any& args) override;
  void OnHide() override;

 private:
  engine::Task<> RecordShown();

  MissionViewController& _missions;
  engine::Node* _goalsHolder = nullptr;
  engine::Button* _playButton = nullptr;
  static inline bool _telemetrySent = false;
};

}  // namespace level_ui
