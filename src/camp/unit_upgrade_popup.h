#pragma once

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "camp/camp_controller.h"
#include "camp/camp_screen.h"
#include "core/popups/popup.h"
#include "engine/signal.h"

namespace core::widgets {
class ProgressBar;
}
namespace engine {
class Button;
class Image;
class Rig;
struct RigData;
class Text;
}  // namespace engine
namespace store {
class CoinsCostTextView;
}

namespace camp {

/// How the popup is laid out: with the experience holder (the next tier's preview) or with the
/// price of the next tier, and how each colour's figure stands on its stage. The tables are by
/// colour number - 1.
struct UnitUpgradeLayout {
  static constexpr std::size_t kColors = 6;

  bool ShowsProgressHolder = false;
  /// A null skeleton is the colour's battle rig in its camp skins (UnitFigureData).
  std::array<std::shared_ptr<const engine::RigData>, kColors> CharacterSkeletons{};
  /// The figure's cell centre on the panel, its size against the board's, and whether it is
  /// mirrored to face left.
  std::array<glm::vec2, kColors> CharacterPositions{
      {{-10, -238}, {-10, -238}, {0, -240}, {0, -232}, {0, -240}, {-10, -238}}};
  std::array<float, kColors> CharacterScales{2.2f, 2.2f, 2.2f, 2.1f, 2.2f, 2.2f};
  std::array<bool, kColors> CharacterFlips{};
};

/// One unit colour up close: its figure, name, title, class, story and power, and the upgrade
/// to its next tier with what it costs and adds. Shown with the colour's
/// CampCalculatedUpgradeData; it reports the player's choice and closes. (The popup takes that
/// record whole; a smaller record of a colour's level, cost and damage step alone would have no
/// sender and no reader here, so there is none.)
class UnitUpgradePopup : public core::AbstractPopupBase {
 public:
  /// The class pictures: index 0 for ranged units, 1 for melee units.
  static constexpr std::array<const char*, 2> kTypeSprites = {"ui/icons/class_ranged",
                                                              "ui/icons/class_melee"};
  static constexpr const char* kCharacterSkinFormat = "Tier{0}";
  static constexpr const char* kCharacterIdle = "idle";

  UnitUpgradePopup(core::PopupManager& popups, CampServices services,
                   UnitUpgradeLayout layout = {});
  core::PopupType Type() const override { return core::PopupType::UnitUpgrade; }

  /// Fills the popup with a colour's upgrade (what showing it with that record does).
  void Fill(const CampCalculatedUpgradeData& data);
  const CampCalculatedUpgradeData& Data() const { return _data; }

  /// The player wants the shown upgrade; then the popup hides.
  engine::Signal<const CampCalculatedUpgradeData&> BuyClicked;
  /// The player closed the popup without buying; then it hides.
  engine::Signal<> CancelClicked;

  engine::Button* UpgradeButton() const { return _upgradeButton; }
  engine::Button* CloseButton() const { return _closeButton; }
  engine::Node& MaxLevelMark() const { return *_maxLevelMark; }
  engine::Node& CurrentStats() const { return *_currentStats; }
  engine::Node& ProgressHolder() const { return *_progressHolder; }
  engine::Text& CaptionText() const { return *_captionText; }
  engine::Text& TypeText() const { return *_typeText; }
  engine::Text& CurrentLevelText() const { return *_currentLevelText; }
  engine::Text& CurrentPowerText() const { return *_currentPowerText; }
  engine::Text& AdditivePowerText() const { return *_additivePowerText; }
  engine::Text& ProgressRewardText() const { return *_progressRewardText; }
  engine::Text& NextLevelText() const { return *_nextLevelText; }
  engine::Text& NextPowerText() const { return *_nextPowerText; }
  engine::Image& TypeImage() const { return *_typeImage; }
  store::CoinsCostTextView& CostView() const { return *_costView; }
  /// The figure of the shown colour, or null before the first show or for a missing rig.
  engine::Rig* Character() const { return _character; }

 protected:
  void OnStart() override;
  void OnShow(const std::any& args) override;
  /// The back key closes as the close button does.
  void HandleCloseButton() override { OnCancel(); }

 private:
  void OnBuy();
  void OnCancel();
  void BuildStage(engine::Node& panel);
  void BuildStats(engine::Node& panel);
  void BuildProgressHolder(engine::Node& panel);
  void BuildUpgradeButton(engine::Node& panel);
  void PlaceCharacter(const CampCalculatedUpgradeData& data);

  CampServices _s;
  UnitUpgradeLayout _layout;
  CampCalculatedUpgradeData _data;
  engine::Button* _closeButton = nullptr;
  engine::Button* _upgradeButton = nullptr;
  store::CoinsCostTextView* _costView = nullptr;
  engine::Text* _additivePowerText = nullptr;
  engine::Text* _nameText = nullptr;
  engine::Text* _captionText = nullptr;
  engine::Text* _typeText = nullptr;
  engine::Text* _historyText = nullptr;
  engine::Text* _typeDescriptionText = nullptr;
  engine::Text* _currentLevelText = nullptr;
  engine::Text* _currentPowerText = nullptr;
  engine::Image* _typeImage = nullptr;
  engine::Node* _characterHolder = nullptr;
  engine::Rig* _character = nullptr;
  engine::Node* _progressHolder = nullptr;
  engine::Text* _attacksLeftText = nullptr;
  engine::Text* _progressRewardText = nullptr;
  core::widgets::ProgressBar* _progressFill = nullptr;
  engine::Text* _nextLevelText = nullptr;
  engine::Text* _nextPowerText = nullptr;
  engine::Node* _currentStats = nullptr;
  engine::Node* _maxLevelMark = nullptr;
  engine::Node* _price = nullptr;
};

}  // namespace camp
