/*
 * Makes the data objects for board items and, separately, fetches or returns their views through
 * the current ViewPool. The generating methods attach no view, and the view methods need only a
 * template path or a view pointer. A kind that is not handled throws, whereas an absent pool is
 * tolerated: fetching gives null and returning does nothing. The class holds no state of its own,
 * but picking a colour advances the shared battle generator.
 */
#include "battle/setup/item_generator.h"

#include <algorithm>
#include <stdexcept>

#include "battle_view/view_pool.h"
#include "level/constants/game_constants.h"
#include "level/elements/bosses.h"
#include "level/elements/element_factory.h"
#include "level/elements/enemy.h"
#include "level/elements/overlays.h"
#include "level/random/battle_random.h"

namespace battle {

std::shared_ptr<level::Enemy> ItemGenerator::GenerateEnemy(level::ElementType elementType) {
  using level::ElementType;
  // Acts as a gate in front of the factory: a kind not listed here throws before CreateFromID is
  // asked, so a new spawnable enemy has to be added here too.
  static constexpr ElementType kSpawnable[] = {
      ElementType::Guardian,
      ElementType::Ram,
      ElementType::MovingPatrol,
      ElementType::Shielder,
      ElementType::BodySnatcher,
      ElementType::Stump,
      ElementType::Healer,
      ElementType::RamPhalanx,
      ElementType::CatadragonBaby,
      ElementType::BodySnatcherWarlock,
      ElementType::RamBearer,
      ElementType::BodySnatcherBlacksmith,
      ElementType::RamDruid,
      ElementType::BodySnatcherSiegeMaster,
      ElementType::BodySnatcherJungler,
      ElementType::BodySnatcherBuilder,
      ElementType::ShielderIceshaper,
      ElementType::BossSiegeMasterRamSpawner,
      ElementType::BossSiegeMasterDefender,
      ElementType::BossMoleClone,
  };
  if (std::find(std::begin(kSpawnable), std::end(kSpawnable), elementType) ==
      std::end(kSpawnable)) {
    throw std::logic_error("not implemented");
  }
  // A clone exists only in play: the level files' table refuses it.
  std::shared_ptr<level::Enemy> enemy =
      elementType == ElementType::BossMoleClone
          ? std::make_shared<level::BossMoleClone>()
          : std::dynamic_pointer_cast<level::Enemy>(
                level::MapElementFabricConverter::CreateFromID(static_cast<int>(elementType)));
  // The cast gives null when the factory's object is not an Enemy, so a wrong table entry ends in
  // the same exception as an unlisted kind.
  if (!enemy) throw std::logic_error("not implemented");
  enemy->SetColorType(level::ColorType::None);
  return enemy;
}

std::shared_ptr<level::Mountain> ItemGenerator::GenerateBarricade(level::BarricadeType barricade,
                                                                  bool isVertical) {
  std::shared_ptr<level::Mountain> made;
  if (barricade == level::BarricadeType::Barricade) {
    made = std::make_shared<level::Barricade>();
  } else if (barricade == level::BarricadeType::Mountain) {
    made = std::make_shared<level::Mountain>();
  } else {
    throw std::logic_error("not implemented");
  }
  // The edge's direction is passed on only through the prefab id; nothing else in this method
  // tells a vertical piece from a horizontal one.
  made->SetPrefabID(std::string(isVertical ? level::GameFieldConstants::BarricadeVert
                                           : level::GameFieldConstants::BarricadeHor));
  made->Initialize();
  return made;
}

namespace {

// Serves the tie and vine kinds, which differ only in type. It takes no colour, which is why the
// box is built in its own branch of GenerateOverlay.
template <class T>
std::shared_ptr<level::ElementOverlay> MakeOverlay(int tier) {
  auto overlay = std::make_shared<T>();
  overlay->SetTier(tier);
  // Thrown ties and vines get their health here as a box does: without it they would start at
  // 0 health, which no attack can take, so the tied unit could never be freed.
  overlay->Initialize();
  return overlay;
}

}  // namespace

std::shared_ptr<level::ElementOverlay> ItemGenerator::GenerateOverlay(
    level::ElementOverlayType type, int tier, level::ColorType colorType) {
  using level::ElementOverlayType;
  switch (type) {
    case ElementOverlayType::Box: {
      auto box = std::make_shared<level::BoxTrapItemOverlay>();
      box->SetTier(tier);
      box->SetColorType(colorType);
      box->Initialize();
      return box;
    }
    case ElementOverlayType::TiesGuardian:
      return MakeOverlay<level::TiesOverlay>(tier);
    case ElementOverlayType::VineOverlay:
      return MakeOverlay<level::VineOverlay>(tier);
    case ElementOverlayType::TiesHealer:
      return MakeOverlay<level::TiesHealer>(tier);
    case ElementOverlayType::TiesShielder:
      return MakeOverlay<level::TiesShielder>(tier);
    case ElementOverlayType::TiesRam:
      return MakeOverlay<level::TiesRam>(tier);
    default:
      throw std::logic_error("not implemented");
  }
}

std::string ItemGenerator::TemplatePathOf(const level::IPrefable& item) {
  return battle_view::TemplatePath(item.PrefabPrefix(), item.PrefabID());
}

battle_view::IView* ItemGenerator::GetOrCreateItemView(const level::IPrefable& item,
                                                       bool isActiveAtStart) {
  return GetOrCreateItemView(TemplatePathOf(item), isActiveAtStart);
}

battle_view::IView* ItemGenerator::GetOrCreateItemView(std::string_view prefabPath,
                                                       bool isActiveAtStart) {
  // The pool is looked up on each call and not kept, so a battle without a board gets null here
  // and callers must be ready for it.
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (!pool) return nullptr;
  battle_view::BaseView* view = pool->GetOrCreateItemView(prefabPath, isActiveAtStart);
  // Rendering is switched on apart from the active flag: a view taken back from the pool may still
  // be hidden, even when it is asked for as active.
  if (view) view->SetRenderState(true);
  return view;
}

level::ColorType ItemGenerator::GetRandomColor(const std::vector<level::UnitRandomizeData>& table) {
  std::vector<const level::UnitRandomizeData*> kept;
  float total = 0;
  for (const auto& entry : table) {
    // Other kinds are left out of the total as well as the choice, so their chances do not dilute
    // the standard colours.
    if (entry.UnitType != level::ElementType::Standard) continue;
    kept.push_back(&entry);
    total += entry.Chance;
  }
  // The roll is requested before the empty check, so a table without standard units makes the same
  // call on the generator as any other.
  const float roll = level::GameplayCriticalRandom().Range(0.0f, total);
  if (kept.empty()) return level::ColorType::None;
  float sum = 0;
  for (const auto* entry : kept) {
    sum += entry->Chance;
    // Chances 2, 3 and 5 total 10: a roll of 4 passes the first sum, 2, and stops at the second,
    // 5. A roll of exactly 2 still takes the first entry, because the bound is inclusive.
    if (roll <= sum) return entry->ElementColor;
  }
  // Catches a roll above the final running sum, so a table with standard units gives one of their
  // colours in every case.
  return kept.back()->ElementColor;
}

void ItemGenerator::DestroyItemView(level::IView* view) {
  // The cast gives null both for a null pointer and for a view that is not a board view, so one
  // check below covers the two.
  auto* boardView = dynamic_cast<battle_view::IView*>(view);
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (boardView != nullptr && pool != nullptr) pool->DestroyItemView(boardView);
}

}  // namespace battle
