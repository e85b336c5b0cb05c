/*
 * Turns the match figures of a move into additional attacks. Run sizes each figure's combo and
 * passes it to Attack or AttackAll, which strike the model at once and queue the matching
 * animations under a running iteration number; AttackRoutine then announces the banner and hands
 * over to the base class for the playback. The iteration number is also the index into
 * _attackedTiles, so the two have to grow together. _tempMatchForm must point at the current
 * figure before any attack is made, because the extra units, the animation data and the figure
 * lookup read it.
 */
#include "battle/attacks/matching_combo_component.h"

#include <algorithm>

#include "battle/loop/battle_services.h"
#include "battle/rules/target_util.h"
#include "battle/setup/item_generator.h"
#include "battle_view/combo_events.h"
#include "battle_view/view_interfaces.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/pause.h"
#include "level/constants/game_constants.h"
#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"
#include "level/elements/standard_element.h"
#include "level/tiles/tile_resolver.h"

namespace battle {

using level::ActiveEffect;
using level::ActiveEffectType;
using level::ColorType;
using level::MatchForm;
using level::TargetsData;
using level::Tile;

namespace {

constexpr std::string_view kBackupTrailEffect = level::GameFieldConstants::VFX_BackupAttack_Combo;
constexpr std::string_view kAfterComboEffect = level::GameFieldConstants::VFX_AfterMatchCombo;

// Answers nothing when no effects source is set, so callers treat a missing service like a missing
// buff.
std::optional<ActiveEffect> FindBuff(ActiveEffectType type, ColorType color) {
  level::IActiveEffectsSource* source = level::BoardServices::Current().ActiveEffects;
  if (source == nullptr) return std::nullopt;
  return source->TryGetActiveEffect(type, color);
}

// Compares addresses, not contents: two tiles with equal indexes are still different tiles, which
// matters for extra tiles, since they share the index {0, 0}.
bool Holds(const std::vector<Tile*>& tiles, const Tile* tile) {
  return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

glm::vec3 CellPoint(const Tile& tile) {
  return {static_cast<float>(tile.IndexInMatrix.X), static_cast<float>(tile.IndexInMatrix.Y), 0};
}

}  // namespace

// Resets the state of the turn, then goes through the figures in order and passes the iteration
// from one to the next. _spawnedCount is not reset here. The figures are kept by pointer in
// _tempMatchForm and in the animation data, so the MatchForms vector must not grow, shrink or be
// replaced until the playback has ended.
engine::Task<> MatchingComboComponent::Run() {
  _shouldShowComboPopup = false;
  _countOfBackupAttackCats = 0;
  _attackActions.clear();
  _comboAnimInfo.clear();
  _triggeredBackupAttack.clear();
  _attackedTiles.clear();
  _extraTiles.clear();
  // The last turn's figures were cleared at the end of its Match state: a pointer kept from them
  // would dangle, so the turn starts without one.
  _tempMatchForm = nullptr;

  std::vector<MatchForm>& forms = _stageMap.TemporaryDataContainer().MatchForms;
  int iteration = 0;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    MatchForm& form = forms[f];
    if (form.FromBooster) continue;
    const std::optional<ActiveEffect> backup = FindBuff(ActiveEffectType::BackupAttack, form.Color);
    // Without a buff the figure's own level has to reach 4. With one, a smaller figure goes on to
    // the count below, where the buff's power may lift it to 4.
    if (!backup && form.MatchLevel() < kComboMatchLevel) continue;

    int unitSum = 0;
    // Counts the figure's tiles that no longer hold an item; a tile that is filled at this point
    // adds nothing.
    for (const Tile* tile : form.AllTiles) unitSum += tile->CurrentItem ? 0 : 1;
    // The power is added for the first figure of a buff's colour only. With a power of 2, a first
    // red figure of 3 counts as 5; a second red figure of 3 stays at 3 and is dropped by the check
    // below.
    const bool firstOfColour =
        backup &&
        std::none_of(_triggeredBackupAttack.begin(), _triggeredBackupAttack.end(),
                     [&](const ActiveEffect& buff) { return buff.UnitColor == backup->UnitColor; });
    if (firstOfColour) {
      _triggeredBackupAttack.push_back(*backup);
      const int units = static_cast<int>(backup->EffectPower);
      unitSum += units;
      _countOfBackupAttackCats += units;
    }
    if (unitSum < kComboMatchLevel) continue;
    // Set anew for each figure and copied into its animation data, so it must be decided before
    // the attacks are made. A buffed figure that counts exactly 4 stays out of the banner: 3 units
    // with a power of 1 attack once without being announced.
    _shouldShowComboPopup = !(backup && unitSum == kComboMatchLevel);

    switch (unitSum) {
      // The count less 3 is the number of attacks: 4 gives one, 5 gives two, 6 gives three.
      case 4:
      case 5:
      case 6:
        iteration = Attack(unitSum - 3, form, iteration);
        break;
      case 7:
        // Under a Backup Attack buff 7 still means four counted attacks; only 8 reaches every
        // target. Without the buff 7 is enough.
        iteration = backup ? Attack(4, form, iteration) : AttackAll(form, iteration);
        break;
      case 8:
        iteration = AttackAll(form, iteration);
        break;
      default:
        break;  // 9 or more: no combo
    }
  }
  // The list is filled only by attacks that show an attacker, so with none of those there is
  // neither a banner nor a playback.
  if (_comboAnimInfo.empty()) co_return;
  co_await AttackRoutine();
}

// Collects unblocked standard units of the figure's colour, by rows and then columns; that order
// decides who attacks first.
std::vector<Tile*> MatchingComboComponent::Candidates(const MatchForm& form) const {
  std::vector<Tile*> candidates;
  for (int row = 0; row < _stageMap.Height(); ++row) {
    for (int column = 0; column < _stageMap.Width(); ++column) {
      Tile* tile = _stageMap.GetTile(row, column);
      if (tile == nullptr || !tile->CurrentItem) continue;
      const level::MapElement& item = *tile->CurrentItem;
      if (level::TileResolverUtil::HasBlock(*tile) || item.IsBlocked()) continue;
      if (item.ColorType() != form.Color || item.ElementType() != level::ElementType::Standard) {
        continue;
      }
      // An attacker stays on its tile until its end action plays, so the board alone would offer
      // it again to a later figure of the same colour.
      if (Holds(_attackedTiles, tile)) continue;
      candidates.push_back(tile);
    }
  }
  return candidates;
}

// Uses up the candidates first and then makes one extra unit per call. The extra tile is recorded
// on the figure so that GetMatchFormForTile can trace it back, as it belongs to no board.
Tile* MatchingComboComponent::NextAttacker(const std::vector<Tile*>& candidates, std::size_t index,
                                           MatchForm& form) {
  if (index < candidates.size()) return candidates[index];
  Tile* extra = CreateExtraCatAndTile(form.Color);
  form.AddedExtraTiles.push_back(extra);
  return extra;
}

// With 2 candidates and a count of 3, two board units attack from their own cells and one extra
// unit from the figure's centre. The returned iteration rises by the full count, whether or not
// each attack found something to hit.
int MatchingComboComponent::Attack(int count, MatchForm& form, int iteration) {
  const std::vector<Tile*> candidates = Candidates(form);
  const level::GridCell centre = _stageMap.IndexInStageMatrix(*form.Centre);
  for (int i = 0; i < count; ++i) {
    // Has to come before NextAttacker, which may create an extra unit and reads the buffs of this
    // figure.
    _tempMatchForm = &form;
    const bool onBoard = static_cast<std::size_t>(i) < candidates.size();
    Tile* attacker = NextAttacker(candidates, static_cast<std::size_t>(i), form);
    // Added even if the attack below comes to nothing: skipping it would shift the index by which
    // ComboAction finds the attackers of later iterations.
    _attackedTiles.push_back(attacker);
    const level::GridCell start = onBoard ? _stageMap.IndexInStageMatrix(*attacker) : centre;
    TryApplyAttack(start, *attacker, form.Damage, form.Color, iteration + i);
  }
  return iteration + count;
}

// Strikes each target of the first list once, then lists afresh until 7 attempts are used up or no
// target is left. With 3 targets that all survive, the rounds are 3, 3 and 1. With 9 targets all 9
// are struck and the remainder of -2 skips the second loop.
int MatchingComboComponent::AttackAll(MatchForm& form, int iteration) {
  const std::vector<Tile*> candidates = Candidates(form);
  const level::GridCell centre = _stageMap.IndexInStageMatrix(*form.Centre);
  const auto listTargets = [&] {
    return TargetUtil::GetListOfTargets(_stageMap, centre, ColorType::None, false);
  };
  _tempMatchForm = &form;
  std::size_t next = 0;
  const auto attackOne = [&](const TargetsData& target) {
    Tile* attacker = NextAttacker(candidates, next, form);
    // Attacker, iteration and candidate index advance together and only on a hit. After a refused
    // strike the same board unit is offered to the next target, and no gap appears in the
    // iterations.
    if (ApplyDamage(form.Damage, form.Color, attacker, target, iteration, false, true)) {
      _attackedTiles.push_back(attacker);
      ++iteration;
      ++next;
    }
  };
  const std::vector<TargetsData> first = listTargets();
  for (const TargetsData& target : first) attackOne(target);
  // Refused strikes count as attempts too, which bounds the loop even when targets exist that take
  // no damage.
  int remaining = kAttackAllAttempts - static_cast<int>(first.size());
  while (remaining > 0) {
    const std::vector<TargetsData> fresh = listTargets();
    if (fresh.empty()) break;
    for (const TargetsData& target : fresh) {
      attackOne(target);
      if (--remaining <= 0) break;
    }
  }
  return iteration;
}

Tile* MatchingComboComponent::CreateExtraCatAndTile(ColorType color) {
  auto unit = ItemGenerator::GetUnitData<level::StandardElement>(color);
  // The flags come from the current figure, so _tempMatchForm must already be set.
  if (level::AttacksUtils::IsBoostedAttackActiveForColor(_tempMatchForm)) {
    unit->IsBoostedAttackActive = true;
  }
  if (level::AttacksUtils::IsSplashDamageActiveForColor(_tempMatchForm)) {
    unit->IsSplashDamageActive = true;
    unit->SplashDamageAttackCount = 0;
    unit->SplashDamageAttackCountOnView = 0;
  }
  auto tile = std::make_shared<Tile>();
  tile->CurrentItem = unit;
  tile->IndexInMatrix = {0, 0};
  tile->IsExtraCatTile = true;
  // Attack actions and the figure hold the tile as a raw pointer; this list is what keeps it alive
  // through the playback.
  _extraTiles.push_back(tile);
  return tile.get();
}

// Called for each strike that landed. A strike without a visible attacker, such as a splash hit,
// still queues a start action, but one that finishes at once, and adds nothing to the banner's
// data.
void MatchingComboComponent::AddDamageableAction(Tile* attacker, glm::vec2 target, int iteration,
                                                 bool showCatAttackingTarget) {
  if (!showCatAttackingTarget) {
    Actions(iteration).StartAttackAction.push_back([] { return engine::CompletedTask(); });
    return;
  }
  const ComboAnimInfo info = InitializeDamageableAction(attacker, target);
  // Captures the data by value, as the action runs long after this call and after _tempMatchForm
  // has moved on.
  Actions(iteration).StartAttackAction.push_back(
      [this, info, iteration, attacker] { return ComboAction(info, iteration, attacker); });
  _comboAnimInfo.push_back(info);
}

ComboAnimInfo MatchingComboComponent::InitializeDamageableAction(Tile* attacker, glm::vec2 target) {
  ComboAnimInfo info;
  const level::GridCell centre = _tempMatchForm->Centre->IndexInMatrix;
  info.StartPos = {static_cast<float>(centre.X), static_cast<float>(centre.Y)};
  info.Color = _tempMatchForm->Color;
  info.ShouldHideInComboPopup = !_shouldShowComboPopup;
  info.MatchForm = _tempMatchForm;

  const std::shared_ptr<level::MapElement> item = attacker->CurrentItem;
  // A board unit already has a view; an extra unit has none yet, which is how the two are told
  // apart here.
  level::IView* view = item ? _stageMap.GetView(item->ElementID()) : nullptr;
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (item && view == nullptr && pool != nullptr) {
    // An extra unit: it gets a view of its own beside the board.
    battle_view::BaseView* made = pool->GetOrCreateItemView(
        battle_view::TemplatePath(item->PrefabPrefix(), item->PrefabID()), true);
    if (made != nullptr) {
      // Registers the new view under the element's id, so that the end action in ComboAction can
      // find and destroy it.
      _stageMap.SetElementView(item->ElementID(), made);
      // Reads _spawnedCount before it is raised below, so the first attacker prepared has number
      // 0.
      made->SetPosition(GetStartPosition());
      made->Initialize(item->GetDataForView());
      // It flies in over the board in full view, so its rig plays.
      if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(made)) moveable->SetVisible(true);
      view = made;
    }
    attacker->CurrentItem = item;
  }
  ++_spawnedCount;
  info.Attacker = attacker;
  info.AttackerView = view;
  info.ShouldTriggerVFX = false;
  info.Target = target;
  return info;
}

// Alternates sides by the parity of the count and steps down half a cell after each pair. Around a
// centre of (4, 4), counts 0 to 3 give (-2, 4), (10, 4), (-2, 3.5) and (10, 3.5). Board attackers
// raise the count as well, so extra units do not have to fill neighbouring places.
glm::vec3 MatchingComboComponent::GetStartPosition() const {
  const level::GridCell centre = _stageMap.GetCenterTile()->IndexInMatrix;
  const float side = _spawnedCount % 2 != 0 ? kExtraUnitSideOffset : -kExtraUnitSideOffset;
  return {static_cast<float>(centre.X) + side,
          static_cast<float>(centre.Y) - 0.5f * static_cast<float>(_spawnedCount / 2), 0.0f};
}

// Plays the start of one attack. The animation data is taken by value because the coroutine may
// pause and must not depend on the caller's copy.
engine::Task<> MatchingComboComponent::ComboAction(ComboAnimInfo comboAnimInfo, int iteration,
                                                   Tile* damager) {
  // Despite the name this is the attacker's tile, looked up by iteration; at() throws if the list
  // and the iterations are out of step.
  Tile* attacked = _attackedTiles.at(static_cast<std::size_t>(iteration));
  if (!damager->IsExtraCatTile) {
    // Counts down once per board attacker as the attacks play, across all colours. With a total
    // power of 2 the first two show the trail and wait, and the rest show the other effect without
    // waiting. Extra units leave the counter alone.
    const int backupLeft = _countOfBackupAttackCats--;
    if (backupLeft > 0) {
      battle_view::ShowActionEffect(kBackupTrailEffect, CellPoint(*attacked));
      co_await core::Pause::Delay(*this, kBackupTrailMilliseconds);
    } else {
      battle_view::ShowActionEffect(kAfterComboEffect, CellPoint(*attacked));
    }
  }
  const std::shared_ptr<level::MapElement> item = damager->CurrentItem;
  const float time = static_cast<float>(UnitsDamageTime()) / 1000.0f;
  if (auto* view = item ? ElementView<battle_view::IAtackable>(item->ElementID()) : nullptr) {
    if (HasActivePowerTile(attacked)) {
      view->StartPowerTileAttack(comboAnimInfo.Target, time, 1);
    } else {
      view->StartAttack(comboAnimInfo.Target, time, 1);
    }
  }
  // Queued during the playback, so it stands behind the end actions that were queued when the
  // damage was applied. It holds the item itself, which keeps the element id usable after the tile
  // lets go of it.
  Actions(iteration).EndAttackAction.push_back([this, item, damager] {
    if (item) ItemGenerator::DestroyItemView(_stageMap.GetView(item->ElementID()));
    // Clears the tile only if it still holds this attacker, so an item that has taken its place is
    // left alone.
    if (damager->CurrentItem == item) damager->CurrentItem = nullptr;
    return engine::CompletedTask();
  });
}

// Announces the visible combos before the base class plays the queue. If each attack is hidden,
// the banner and its pause are skipped and the attacks start immediately.
engine::Task<> MatchingComboComponent::AttackRoutine() {
  std::vector<ColorType> colors;
  for (const ComboAnimInfo& info : _comboAnimInfo) {
    if (!info.ShouldHideInComboPopup) colors.push_back(info.Color);
  }
  if (!colors.empty()) {
    battle_view::ComboPopupArgs banner;
    // The entries must exist before the buffs are added, since TryAddActiveEffectToArgs ignores a
    // colour without one. Several attacks of a colour share one entry, although the colour appears
    // in the list once per attack.
    for (const ColorType color : colors) {
      banner.ColorData[color] = battle_view::ComboPopupUnitData{};
    }
    AddActiveEffectsToComboPopupArgs(banner);
    battle_view::CombosEvent combos(colors, std::move(banner));
    _eventAggregator.SendEvent(combos);
    co_await core::Pause::Delay(*this, kBannerMilliseconds);
  }
  co_await MatchAttackComponent::AttackRoutine();
}

// Hidden attacks are examined too, and their buffs appear if the colour has an entry. The boost
// check goes first because it can create that entry for the two checks after it. Each check fills
// the buff only when it answers true.
void MatchingComboComponent::AddActiveEffectsToComboPopupArgs(battle_view::ComboPopupArgs& args) {
  for (const ComboAnimInfo& info : _comboAnimInfo) {
    ActiveEffect buff;
    if (IsBoostedAttackActiveInTile(info.Attacker, args, buff)) {
      TryAddActiveEffectToArgs(info.Attacker, args, buff);
    }
    if (IsBackupAttackActiveInComboAnimInfo(info, buff)) {
      TryAddActiveEffectToArgs(info.Attacker, args, buff);
    }
    if (IsSplashAttackActiveInComboAnimInfo(info, buff)) {
      TryAddActiveEffectToArgs(info.Attacker, args, buff);
    }
  }
}

bool MatchingComboComponent::IsBoostedAttackActiveInTile(const Tile* tile,
                                                         battle_view::ComboPopupArgs& args,
                                                         ActiveEffect& buff) {
  auto* unit = tile ? dynamic_cast<level::StandardElement*>(tile->CurrentItem.get()) : nullptr;
  if (unit == nullptr || !unit->IsBoostedAttackActive) return false;
  // A boosted unit's colour is listed even when the banner hides its attack.
  args.ColorData.try_emplace(unit->ColorType());
  // The unit's flag and the effects source are separate: if the source has no such buff, the
  // colour keeps its entry but no buff is shown.
  const std::optional<ActiveEffect> found =
      FindBuff(ActiveEffectType::BoostedAttack, unit->ColorType());
  if (found) buff = *found;
  return found.has_value();
}

bool MatchingComboComponent::IsBackupAttackActiveInComboAnimInfo(const ComboAnimInfo& info,
                                                                 ActiveEffect& buff) const {
  // Looks in the buffs recorded by Run instead of asking the effects source again, so the banner
  // shows what the combo really used.
  const auto found =
      std::find_if(_triggeredBackupAttack.begin(), _triggeredBackupAttack.end(),
                   [&](const ActiveEffect& each) { return each.UnitColor == info.Color; });
  if (found == _triggeredBackupAttack.end()) return false;
  buff = *found;
  return true;
}

bool MatchingComboComponent::IsSplashAttackActiveInComboAnimInfo(const ComboAnimInfo& info,
                                                                 ActiveEffect& buff) const {
  return level::AttacksUtils::IsSplashDamageActiveForColor(info.MatchForm, &buff);
}

// Files the buff under the attacker's colour and drops repeats by colour and type: three red
// attackers under one buff list it once.
bool MatchingComboComponent::TryAddActiveEffectToArgs(const Tile* tile,
                                                      battle_view::ComboPopupArgs& args,
                                                      const ActiveEffect& buff) {
  if (tile == nullptr || !tile->CurrentItem) return false;
  const auto entry = args.ColorData.find(tile->CurrentItem->ColorType());
  if (entry == args.ColorData.end()) return false;
  auto& shown = entry->second.ActiveActiveEffects;
  const bool already = std::any_of(shown.begin(), shown.end(), [&](const ActiveEffect& each) {
    return each.UnitColor == buff.UnitColor && each.Type == buff.Type;
  });
  if (already) return false;
  shown.push_back(buff);
  return true;
}

// Strikes the neighbours of a target that was hit, in the same iteration as the main strike. It
// does nothing without a target, a target tile or a splash buff for the damager's figure.
void MatchingComboComponent::ApplySplashDamageOnNearbyEnemies(int initialDamage, ColorType color,
                                                              Tile* damager,
                                                              const TargetsData& centerTarget,
                                                              int iteration, bool) {
  if (!centerTarget.Target || centerTarget.TargetTile == nullptr) return;
  const level::GridCell centre = centerTarget.TargetTile->IndexInMatrix;
  ActiveEffect buff;
  if (!level::AttacksUtils::IsSplashDamageActiveForColor(GetMatchFormForTile(damager), &buff)) {
    return;
  }
  if (auto* unit =
          damager ? dynamic_cast<level::StandardElement*>(damager->CurrentItem.get()) : nullptr) {
    // Restarts the unit's hit counters, so the first hit it shows is not held back by the stagger
    // in ShowHit.
    unit->IsSplashDamageActive = true;
    unit->SplashDamageAttackCount = 0;
    unit->SplashDamageAttackCountOnView = 0;
  }
  // The power is a factor and the fraction is cut off: 0.5 of a damage of 25 gives 12.
  const int splash = static_cast<int>(buff.EffectPower * static_cast<float>(initialDamage));
  int successes = 0;
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      const level::GridCell at = _stageMap.IndexInStageMatrix(level::Offset(centre, {dx, dy}));
      // Cells beyond the stage are skipped: a target in a corner has 3 neighbours to splash
      // instead of 8.
      if (at.X < 0 || at.X >= _stageMap.Width() || at.Y < 0 || at.Y >= _stageMap.Height()) {
        continue;
      }
      std::optional<TargetsData> target =
          TargetUtil::GetTileTargets(_stageMap.GetTile(at.Y, at.X), 0, false);
      if (!target || !target->Target) continue;
      if (auto* element = dynamic_cast<level::MapElement*>(target->Target.get())) {
        // Moves the strike to the tile where the element is registered, which may differ from the
        // cell examined; the cell's tile remains if the map finds none.
        if (Tile* home = _stageMap.GetTile(*element)) target->TargetTile = home;
      }
      if (target->TargetTile == nullptr || !target->TargetTile->CurrentItem) continue;
      if (TryStartAttack(splash, color, damager, *target, iteration, false, false)) ++successes;
    }
  }
  if (IBattleTelemetry* telemetry = BattleServices::Current().Telemetry) {
    telemetry->AddEnemiesSplashedCount(successes);
  }
}

// The base lookup has priority. Failing that, the current figure answers for its own tiles, for
// its extra units and for any tile whose item has its colour, which covers board units that joined
// the combo without being part of the figure. The result is null if nothing fits.
MatchForm* MatchingComboComponent::GetMatchFormForTile(const Tile* tileToSearch) {
  if (MatchForm* found = MatchAttackComponent::GetMatchFormForTile(tileToSearch)) return found;
  if (_tempMatchForm == nullptr || tileToSearch == nullptr) return nullptr;
  const bool sameColour =
      tileToSearch->CurrentItem && tileToSearch->CurrentItem->ColorType() == _tempMatchForm->Color;
  if (sameColour || Holds(_tempMatchForm->AddedExtraTiles, tileToSearch) ||
      Holds(_tempMatchForm->AllTiles, tileToSearch)) {
    return _tempMatchForm;
  }
  return nullptr;
}

}  // namespace battle
