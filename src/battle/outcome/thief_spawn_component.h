#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/attacks/match_attack_component.h"
#include "core/events/battle_events.h"

namespace level {
class IStageMap;
class LooseByTurnsData;
class ThiefElement;
class Tile;
}  // namespace level

namespace battle_view {
class IEffectable;
}

namespace battle {

/// What the end of a level asks of the level HUD popup, which implements it. Positions are in
/// board world space; without a HUD, the thief phase's effects start at the board's origin.
class IBattleHud {
 public:
  virtual ~IBattleHud() = default;
  virtual glm::vec3 MovesCounterWorldPosition() const = 0;
  virtual glm::vec3 BoosterWorldPosition(int boosterType) const = 0;
  /// Shows `turns` on the moves counter, without the added-moves effect.
  virtual void SetTurn(int turns) = 0;
};

/// The end-of-level thief phase, third in the LevelAnalyze state of a single-player level. Once
/// the goal is met, every move left (and, with the slots feature, three strikes per booster held)
/// becomes one strike: the other targets lose their health, a thief replaces a random unit, an
/// effect flies from the moves counter (or the booster's button) to a random unit, which gets the
/// thief's mark; then the marked units strike one after another, and the thief jumps to a free
/// tile after each. The HUD's skip ends it at the next step; the strikes not played go back into
/// the moves left. Its own draws come from the general generator; building it makes the match
/// attack's one seeded draw.
class ThiefSpawnComponent : public MatchAttackComponent {
 public:
  static constexpr int ThiefJumpTime = 120;
  static constexpr int kThiefEntranceMilliseconds = 1000;
  static constexpr float kThiefJumpSeconds = 0.12f;

  ThiefSpawnComponent(level::LooseByTurnsData& looseProvider, level::IStageMap& stageMap);

  engine::Task<> Run() override;
  void UnSubscribe() override;

 private:
  using ThiefAttack = std::variant<core::TurnsCountChangedEvent, core::BoosterCountChangedEvent>;

  void OnSkipThiefEvent(core::SkipThiefEvent& event);
  std::vector<ThiefAttack> BuildAttacks();
  /// Takes every other target's health and lists the tiles of free units.
  std::vector<level::Tile*> ClearTargets();
  void PlaceThief(level::Tile& tile);
  engine::Task<> ThiefCounterTrail(glm::vec3 start, level::Tile* tileToAttack, ThiefAttack attack);
  void MarkUnit(level::Tile& tile);
  /// Plays the queued strike (the unit hits the thief and leaves), then the thief jumps.
  engine::Task<> AttackRoutine() override;
  void ThiefJump();
  engine::Task<> RunTutorial();
  /// The tutorial's highlight of the thief's tile, and its removal.
  void HighlightThiefTile();
  void RemoveHighlightThiefTile();
  battle_view::IEffectable* ThiefTileView() const;
  std::optional<glm::vec3> GetStartPos(std::optional<int> boosterType) const;
  bool IsSkipped() const;

  level::LooseByTurnsData& _looseProvider;
  level::Tile* _thiefTile = nullptr;
  std::shared_ptr<level::ThiefElement> _thief;
  /// Strikes per booster unit held.
  int _boosterMultiply = 3;
  bool _slotsEnable = false;
};

}  // namespace battle
