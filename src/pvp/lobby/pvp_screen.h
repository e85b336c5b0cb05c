/*
 * Declares a booster card and the pre-match screen that holds a list of such cards. Each card
 * keeps one data record, and its small queries on stock, price, lock and level are answered from
 * that record, while the cooldown query reads a stored time difference. The screen builds its data
 * in two forms, regular and first-time, and passes both as the same record type the cards accept.
 * Both classes hold the lobby services by reference, so that object has to outlive every card and
 * screen using it. Booster slot events reach both classes through their own handlers.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/popups/popup.h"
#include "engine/dates.h"
#include "engine/node.h"
#include "engine/task.h"
#include "level/constants/audio_constants.h"
#include "pvp/lobby/pvp_captain.h"
#include "pvp/lobby/pvp_lobby_events.h"
#include "pvp/lobby/pvp_lobby_records.h"
#include "pvp/lobby/pvp_lobby_services.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace pvp {

// A forward declaration is enough here because the screen only stores a pointer and returns a
// reference. Code that calls into the counter needs its full definition.
class PVPMedalCounter;

/// One booster of the selection screen: its icon, name, level, attack, description and stock,
/// a countdown while it cools down, and, out of stock, one unit to buy and play at once or a
/// pack in the buy popup. Selecting a slot makes its booster the equipped one.
class PVPBoosterSlotItem : public engine::Node {
 public:
  static constexpr float _adjustShiftFactor = 0.95f;
  static constexpr glm::vec2 kSize{300, 420};

  // The services are kept as a reference, not copied, so passing a temporary would leave the slot
  // with a dangling reference once the constructor call ends.
  PVPBoosterSlotItem(std::string name, const PVPLobbyServices& services);
  ~PVPBoosterSlotItem() override;

  PVPBoosterSlotItem& Setup(PVPBoosterSlotItemData data, engine::Node& root);
  void UpdateData(PVPBoosterSlotItemData data);
  void UpdateState();
  void Select();
  void UpdateCoolDown();
  // Taking the time as an argument lets a caller use one clock reading for this and UpdateTimer,
  // so both work from the same instant.
  void UpdateCoolDown(engine::DateTime now);
  void UpdateTimer(engine::DateTime now);
  void OverrideLayout();
  void AdjustTipsBubble();
  void HideTipsBubble();

  void OnClickedSelectButton() { Select(); }
  void OnClickedInfoButton();
  void OnClickedBuyButton();
  void OnClickedPlayButton();
  void StartMatch();
  void HandlePVPBoosterSlotUpdatedEvent(PVPBoosterSlotUpdatedEvent& event);

  // Being const, it is fixed at construction, and it also rules out assigning one slot to another.
  const std::string Guid;
  // These four are plain public flags: writing one runs no code, so the card cannot react until a
  // method reads it.
  bool IsSelected = false;
  bool FTUESelectBtnLocked = false;
  bool IsInfoBtnVisible = true;
  bool IsBoosterAmountVisible = true;

  // Refers to the slot's own record, so a kept reference shows later changes and must not be used
  // after the slot is gone. Copy it to keep a snapshot.
  const PVPBoosterSlotItemData& Data() const { return _data; }
  bool HasData() const { return _data.Entity != nullptr; }
  // A slot without an entity is not out of stock: the null test fails first and gives false. Check
  // HasData to tell an empty slot from a stocked one.
  bool IsOutOfStock() const { return _data.Entity && _data.Entity->Count() == 0; }
  // Single and pack offers are tested separately, so a slot can have both, one or neither.
  bool IsSellingInSingle() const { return _data.PriceTagSingle != nullptr; }
  bool IsSellingInPacked() const { return _data.PriceTagPacked != nullptr; }
  bool IsUnlocked() const { return _data.IsUnlocked; }
  bool IsLeveled() const { return _data.IsLeveled; }
  // Reads the stored difference, not the clock, so the answer is only as fresh as the last write
  // to it. A difference of 5 seconds gives true; zero, the starting value, or a negative one gives
  // false.
  bool IsCoolDown() const { return _timeDiff.TotalSeconds() > 0; }
  bool IsAdvanced() const { return _data.Entity && _data.Entity->IsAdvanced(); }

  // These accessors dereference pointers that start null and do not check them, so the matching
  // widget must be assigned before the first call.
  engine::Button& SelectButton() const { return *_selectButton; }
  engine::Button& PlayButton() const { return *_playButton; }
  engine::Button& BuyButton() const { return *_buyButton; }
  engine::Node& Cooldown() const { return *_cooldown; }
  engine::Node& LockedIcon() const { return *_lockedIcon; }
  engine::Node& StockGroup() const;
  engine::Text& CardText() const { return *_cardText; }
  engine::Text& AttackText() const { return *_attackText; }
  engine::Node& Tooltip() const { return *_tooltip; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetupPrice();
  void SetupMeta();
  void AddButtonListeners();
  void RemoveButtonListeners();

  const PVPLobbyServices& _s;
  PVPBoosterSlotItemData _data;
  engine::Node* _rootObject = nullptr;
  engine::Node* _parentObject = nullptr;
  int _adjustBaseline = 0;
  engine::DateTime _timeToNext{};
  engine::TimeSpan _timeDiff{};
  bool _ticking = false;
  bool _listeningToBus = false;
  bool _buttonsWired = false;

  engine::Image* _frameWood = nullptr;
  engine::Image* _frameSilver = nullptr;
  engine::Image* _boosterIcon = nullptr;
  engine::Node* _lockedIcon = nullptr;
  engine::Button* _selectButton = nullptr;
  engine::Button* _buyButton = nullptr;
  engine::Button* _infoButton = nullptr;
  engine::Button* _playButton = nullptr;
  engine::Node* _level = nullptr;
  engine::Node* _shiny = nullptr;
  engine::Node* _shinyParticles = nullptr;
  engine::Node* _cooldown = nullptr;
  engine::Text* _cooldownTime = nullptr;
  engine::Node* _tooltip = nullptr;
  /// The bubble once it stands under the screen's root, where it may outlive this slot.
  engine::NodeHandle<engine::Node> _movedTooltip;
  engine::Node* _tooltipContent = nullptr;
  engine::Text* _titleText = nullptr;
  engine::Text* _levelText = nullptr;
  engine::Text* _attackText = nullptr;
  engine::Text* _descriptionText = nullptr;
  /// What the booster does (or when it unlocks), written inside the card.
  engine::Text* _cardText = nullptr;
  engine::Text* _badgeLevelText = nullptr;
  engine::Node* _priceObj = nullptr;
  engine::Image* _pricedPlayIcon = nullptr;
  engine::Image* _priceIcon = nullptr;
  engine::Text* _pricedPlayPriceText = nullptr;
  engine::Text* _priceText = nullptr;
  engine::Text* _qtyText = nullptr;
  engine::Text* _playLabel = nullptr;
};

/// The last screen before a match: the player's PVP boosters in a basic and an advanced group,
/// the captain, the medal counter, How to play and a way back to the PVP main screen. During the
/// first-time sequence it lists the sequence's fixed boosters, and the lessons steer it.
class PVPScreen : public core::AbstractPopupBase {
 public:
  PVPScreen(core::PopupManager& popups, const PVPLobbyServices& services,
            PVPCaptainServices captains);
  ~PVPScreen() override;

  core::PopupType Type() const override { return core::PopupType::PVP_SelectionScreen; }
  std::string ShowSound() const override { return std::string(level::AudioConstants::MenuSwich); }
  std::string HideSound() const override { return ""; }

  void UpdateState();
  // The record lists come from GetItems, which is const, or GetFTUEItems, which is not and so may
  // change the screen.
  void SetBoosterData();
  std::vector<PVPBoosterSlotItemData> GetItems() const;
  std::vector<PVPBoosterSlotItemData> GetFTUEItems();
  engine::Task<> UpdateBoosterCurrent();
  void UpdateCaptainCurrent();
  engine::Task<> UpdateMedalsContainerLayout();
  void HandleBoosterEquipping(PVPBoosterSlotUpdatedEvent& event);
  void OnClickedCaptainSelectButton();
  void OnCloseCaptainSelect();
  void OnClickedCaptainInfoButton();
  void OnClickedHowToPlayButton();
  void OnClickedBackButton();
  engine::Task<> HandleEventSequences();
  void ClearEventSequence();

  // Hooks of the first-time lessons.
  void UpdateCaptainIconSilhouette(bool on);
  void SelectBoosterByIndex(int index);
  PVPBoosterSlotItem* GetBoosterByIndex(int index) const;
  engine::Node& GetBasicBoosterHolder() const { return *_holderBasic; }
  void LockBoosterPreSelection(int index, bool locked);
  // Adds nothing to UpdateState; it runs the same refresh under another name.
  void ForceUpdateState() { UpdateState(); }
  void UpdateBasicBoosterLayout(const std::vector<PVPFtueBoosterData>& layout);

  // The list is read-only to callers, but its elements are non-const pointers, so the slots
  // themselves can still be changed through it.
  const std::vector<PVPBoosterSlotItem*>& Items() const { return _items; }
  PVPMedalCounter& MedalCounter() const { return *_medalsCounter; }

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  // Drops the returned task, so a caller can neither await the sequence nor learn from this call
  // how it ended.
  void RunEventSequence() { HandleEventSequences(); }

  const PVPLobbyServices& _s;
  // Held by value, unlike the lobby services above, so this object itself lives as long as the
  // screen.
  PVPCaptainServices _captains;
  engine::Button* _openPVPCheatButton = nullptr;
  engine::Button* _captainSelectButton = nullptr;
  engine::Button* _captainInfoButton = nullptr;
  engine::Button* _howToPlayButton = nullptr;
  engine::Button* _backButton = nullptr;
  engine::Image* _captainBg = nullptr;
  PVPCaptainBadge* _pvpCaptainBadge = nullptr;
  engine::Node* _emptyText = nullptr;
  engine::Node* _advancedSeparator = nullptr;
  engine::Node* _holderBasic = nullptr;
  engine::Node* _holderAdvanced = nullptr;
  PVPMedalCounter* _medalsCounter = nullptr;
  std::vector<PVPBoosterSlotItem*> _items;
  // Empty until a source is stored, so test it before use.
  std::optional<engine::CancellationSource> _eventSequenceCancellationToken;
  bool _isEventSequenceRunning = false;
  bool _listeningToInventory = false;
};

}  // namespace pvp
