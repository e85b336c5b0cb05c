#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/loop/battle_events.h"
#include "battle/loop/state_component.h"
#include "battle/moves/move_events.h"
#include "battle_view/board_input_events.h"
#include "level/boosters/booster_item.h"
#include "level/model/level_interfaces.h"
#include "level/pvp/relayed_events.h"

namespace level {
class HighlightZone;
}

namespace battle {

class IGameStateMachine;

/// Base of every booster kind and of the colour bomb's use: picking a booster on the bar selects
/// its targets on the board (a highlight that follows the pointer), the bar's confirmation starts
/// the use, and the owning state then runs `Use`, which awaits the kind's `Effect`.
///
/// - Every kind receives every selection and start event; only the kind whose `BoosterType` is
///   the event item's reacts to a selection, and the default start reacts only to its own.
/// - Selection cells are stage cells (relative to the current stage); `IndexInMatrix` and relayed
///   cells are whole-grid cells.
/// - A use lasts one move (`MovesLeft` 1 after the start) and spends none of the player's moves.
class BoosterComponent : public BaseComponent {
 public:
  static constexpr const char* CantApplyTutorialReason = "boosterCantApplyTutorial";
  static constexpr const char* CantApplyNoEnemiesReason = "boosterCantApplyNoEnemies";

  explicit BoosterComponent(level::IStageMap& stageMap);

  /// Runs one move of a started use.
  engine::Task<> Run() override;
  void UnSubscribe() override;

  virtual level::BoosterType BoosterType() const = 0;
  /// Select, Cancel and Confirm of this kind; ignored during the thief phase.
  virtual void SelectingTargetChanged(SelectingTargetEvent& event);
  /// The first target: the stage's centre tile.
  virtual void SetInitialHighlight();
  /// Marks the targets for a stage cell; the default highlights that one tile.
  virtual void SelectZone(level::GridCell stageIndex);
  /// How far below the tile's centre its highlight sits.
  virtual float GetBarricadeOffset(const level::Tile& tile);
  virtual bool IsAvailableIndex(level::GridCell stageIndex);
  virtual bool CanApplyBooster(level::GridCell stageIndex);
  /// The text key of a refusal, empty for none.
  virtual std::string GetCantApplyReason(level::GridCell stageIndex) = 0;
  virtual void BoosterStartUsed(BoosterStartUsingEvent& event);
  /// What the booster does to the board.
  virtual engine::Task<> Effect() = 0;
  /// One move of the use: reports it, then awaits the effect.
  virtual engine::Task<> Use();

  /// Never below 0.
  void SetMovesLeft(int moves) { _movesLeft = moves < 0 ? 0 : moves; }
  bool IsSelecting() const { return _isSelecting; }
  const level::BoosterItemPtr& BoosterItem() const { return _boosterItem; }

 protected:
  /// Removes the first highlight zone (and its view) of every selected tile; empties the list.
  void ClearHighlightZones();
  /// Puts the zone on the tile and shows its view on the tile's view.
  void AddHighlightZone(level::Tile& tile, std::shared_ptr<level::HighlightZone> zone);
  /// The kind's centre highlight on the stage cell, which joins the selected tiles.
  void AddCenterHighlightZone(level::GridCell stageIndex);
  /// The kind's highlight zone (not the centre one).
  std::shared_ptr<level::HighlightZone> KindZone(bool central = false) const;
  /// The nearest available target from `startTile`, by the outward search of up, left, down and
  /// right neighbours; a refusal when the stage has none.
  void SetAvailableInitialHighLight(level::Tile* startTile);
  void SetUnavailableInitialHighlight(const std::string& reason);
  /// True, after reporting the refusal, while a tutorial blocks the field for this booster.
  bool IsUnavailableBecauseTutorial();
  /// The stage's unit tiles whose cell `IsAvailableIndex` accepts, column by column.
  std::vector<level::Tile*> GetAllCatTiles();
  /// Removes the plain highlights of every unit tile; empties the list.
  void ClearAllHighlightRandomizedZones();
  bool isAvailableForUse(const level::BoosterItem& item) const;
  void SetDataFromStartUsingEvent(BoosterStartUsingEvent& event);
  void SendHighlight(bool isInitial, bool canApply, const std::string& reason, bool isAdditional);
  bool IsAdditional() const { return _boosterItem && _boosterItem->IsAdditionalBooster; }
  std::vector<level::Tile*>& SelectedTiles();
  /// The stage cell of a tile.
  level::GridCell StageIndexOf(const level::Tile& tile) const;
  /// The generic clearing of a kind's highlight before a new selection.
  virtual void ClearHighlight();

  level::IStageMap& _stageMap;
  level::BoosterItemPtr _boosterItem;
  level::Tile* _currentSelectedTile = nullptr;
  bool _isSelecting = false;
  bool _canSelect = false;
  bool _canModifyTarget = true;
  bool _tutorialBlock = false;

 private:
  void OnSelectingTarget(SelectingTargetEvent& event) { SelectingTargetChanged(event); }
  void OnStartUsing(BoosterStartUsingEvent& event) { BoosterStartUsed(event); }
  void ItemPointerChanged(battle_view::ItemPointerEvent& event);

  int _movesLeft = 0;
  /// Whose use this is: the used event of a rival's use is the rival's too.
  bool _startedLocally = true;
};

/// Turns the bar's confirmation (or the rival's relayed one) into the start of a use, and ends the
/// player's turn into the Match state on its next pass.
class BoosterClickComponent : public BaseComponent {
 public:
  BoosterClickComponent(IGameStateMachine* stateMachine, level::IStageMap& levelModel);

  engine::Task<> Run() override;
  void UnSubscribe() override;
  void OnBoosterClicked(level::BoosterClickEvent& event);

  /// A confirmed use waits for the next pass of the player's turn; reset by every new component.
  static inline bool HasTriggeredBooster = false;

 private:
  [[maybe_unused]] IGameStateMachine* _stateMachine;
  level::IStageMap& _levelModel;
};

/// What the booster bar sends when a use is confirmed, on the tiles that the selection
/// highlighted: the start as the rival's client hears it, the click with their whole-grid cells
/// (missing tiles left out), then the end of the selection.
void SendBoosterConfirmation(core::EventAggregator& bus, const std::vector<level::Tile*>& selected,
                             const level::BoosterItemPtr& item);

}  // namespace battle
