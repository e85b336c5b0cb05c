/*
 * Shifts what the belt tiles hold one tile along, in the model and on screen. The constructor
 * scans the board once, stores a source and destination pair for each belt tile that leads to an
 * existing tile, and orients the belt views from a reordered copy of those pairs. Run later works
 * through the stored pairs in scan order, and a cache keeps what each destination held so that a
 * later pair can still hand it on. The view tweens all start in the same run, and one delay at the
 * end covers them.
 */
#include "battle/refill/conveyor_component.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "battle/setup/item_generator.h"
#include "battle_view/conveyor_view_roles.h"
#include "battle_view/view_pool.h"
#include "core/pause.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "level/constants/game_constants.h"
#include "level/tiles/direction_side.h"
#include "level/tiles/tile_zone.h"

namespace battle {

namespace {

using battle_view::IConveyorZoneView;
using level::Direction;
using level::GridCell;
using level::Tile;

// Equals ConveyorComponent::Timer (300 ms). Run waits for Timer, not for the tweens, so the two
// values have to change together.
constexpr float kShiftSeconds = 0.3f;
constexpr std::string_view kConveyorViewName = level::GameFieldConstants::Conveyor;

// The first conveyor zone on the tile, or null. The tile keeps ownership of it.
level::ConveyorZone* BeltOf(const Tile& tile) {
  for (const auto& zone : tile.TileZones) {
    if (auto* belt = dynamic_cast<level::ConveyorZone*>(zone.get())) return belt;
  }
  return nullptr;
}

// GetTileView throws for an unknown tile id; that becomes null here, so callers treat such a tile
// like one without a belt view.
IConveyorZoneView* BeltViewOf(level::IViewDataControl& views, const Tile& tile,
                              std::string_view name) {
  level::IView* tileView = nullptr;
  try {
    tileView = views.GetTileView(tile.TileID());
  } catch (const std::out_of_range&) {
    return nullptr;
  }
  auto* host = dynamic_cast<level::IEffectable*>(tileView);
  if (!host) return nullptr;
  return dynamic_cast<IConveyorZoneView*>(host->GetOverlayView(name));
}

GridCell Minus(GridCell a, GridCell b) { return {a.X - b.X, a.Y - b.Y}; }

// Squared distance of at most 1: a cell counts as its own neighbour, while a diagonal step such as
// (1, 1) gives 2 and does not.
bool Neighbours(GridCell a, GridCell b) {
  const GridCell d = Minus(a, b);
  return d.X * d.X + d.Y * d.Y <= 1;
}

// The longer axis decides and a tie goes to the vertical one: (-3, 0) gives Left, (2, 2) gives Up,
// and so does (0, 0).
Direction DirectionOf(GridCell v) {
  if (std::abs(v.X) > std::abs(v.Y)) return v.X < 0 ? Direction::Left : Direction::Right;
  return v.Y < 0 ? Direction::Down : Direction::Up;
}

bool Opposite(Direction a, Direction b) {
  return b != Direction::None && level::DirectionSide::Inverse(a) == b;
}

/// What a belt tile held before the shift overwrote it.
struct CachedObj {
  std::shared_ptr<level::MapElement> Element;
  battle_view::IView* Raft = nullptr;
};

/// A still copy of what a view draws, beside it: for a view that no template makes (a belt's
/// raft is part of its piece). Null for a view outside the tree.
engine::Node* CopyOfLook(engine::Node& original) {
  engine::Node* parent = original.Parent();
  if (parent == nullptr) return nullptr;
  engine::Node& copy = parent->AddChild(original.Name() + "Copy");
  copy.SetPosition(original.Position());
  copy.SetRotation(original.Rotation());
  copy.SetScale(original.Scale());
  for (engine::Node* child : original.Children()) {
    // Only direct children that are images are cloned; everything else under the original is left
    // out of the copy.
    if (dynamic_cast<engine::Image*>(child)) copy.Adopt(child->Clone());
  }
  return &copy;
}

/// The wrap from a belt's last tile to its first: the view shrinks away where it stands (as a
/// copy) and grows on the first tile.
void Wrap(battle_view::IView& view, const std::any& data, glm::vec3 target) {
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (pool && pool->HasTemplate(view.Name())) {
    if (battle_view::IView* copy = ItemGenerator::GetOrCreateItemView(view.Name(), true)) {
      copy->Initialize(data);
      copy->SetPosition(view.WorldPosition());
      // The copy goes back through ItemGenerator only when its shrinking ends, so it outlives this
      // function and the callback must hold the pointer by value.
      engine::ScaleTo(copy->Transform(), 0.0f, kShiftSeconds).OnComplete([copy] {
        ItemGenerator::DestroyItemView(copy);
      });
    }
  } else if (engine::Node* copy = CopyOfLook(view.Transform())) {
    engine::ScaleTo(*copy, 0.0f, kShiftSeconds).OnComplete([copy] { copy->Destroy(); });
  }
  // The real view jumps at once and grows while the copy shrinks, over the same 0.3 s. It ends at
  // scale 1, whatever its scale was before.
  view.SetPosition(target);
  view.Transform().SetScale(0.0f);
  engine::ScaleTo(view.Transform(), 1.0f, kShiftSeconds);
}

// Does nothing for a view that is not IMoveable.
void Slide(battle_view::IView& view, glm::vec3 target) {
  if (auto* moveable = dynamic_cast<battle_view::IMoveable*>(&view)) {
    moveable->StartMoveTo(target, kShiftSeconds, {});
  }
}

}  // namespace

ConveyorComponent::ConveyorComponent(level::ILevelModel& map) : _levelModel(map) {
  UpdateConveyorViews(map, CacheTransitionPairs(map, _transitionPairs));
}

std::vector<std::pair<Tile*, Tile*>> ConveyorComponent::CacheTransitionPairs(
    level::IGeneralMap& sourceMap, TransitionPairs& targetDictionary) {
  targetDictionary.Clear();
  for (int row = 0; row < sourceMap.GHeight(); ++row) {
    for (int column = 0; column < sourceMap.GWidth(); ++column) {
      Tile* tile = sourceMap.GetGeneralTile(row, column);
      if (!tile) continue;
      level::ConveyorZone* belt = BeltOf(*tile);
      if (!belt) continue;
      // A belt tile whose next cell has no tile gets no pair: it is the end of an open belt and
      // only receives.
      if (Tile* next = sourceMap.TryGetGeneralTile(belt->NextMapIndex)) {
        targetDictionary.Insert(tile, next);
      }
    }
  }
  // Reordering touches this copy alone; targetDictionary stays in scan order, which is the order
  // Run uses.
  std::vector<std::pair<Tile*, Tile*>> ordered(targetDictionary.begin(), targetDictionary.end());
  // A forward jump (the wrap of a belt drawn as a line) is turned round, with the run of pairs up
  // to the tile it jumps to, so that the views are oriented along the belt.
  for (size_t i = 0; i < ordered.size(); ++i) {
    const GridCell from = ordered[i].first->IndexInMatrix;
    const GridCell to = ordered[i].second->IndexInMatrix;
    const GridCell d = Minus(from, to);
    // A belt running 3, 2, 1, 0 along X and wrapping to 3 is scanned as 0→3, 1→0, 2→1, 3→2. The
    // first pair gives d = (-3, 0), sum -3, so the run up to the pair that starts at 3 is reversed
    // into 3→2, 2→1, 1→0, 0→3. A backward jump such as 3→0 has sum 3 and is left alone.
    if (d.X + d.Y >= -1 || Neighbours(from, to)) continue;
    for (size_t j = i; j < ordered.size(); ++j) {
      if (ordered[j].first->IndexInMatrix == to) {
        std::reverse(ordered.begin() + static_cast<std::ptrdiff_t>(i),
                     ordered.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        // Resume behind the reversed run, so its pairs are not examined again.
        i = j;
        break;
      }
    }
  }
  return ordered;
}

void ConveyorComponent::UpdateConveyorViews(level::IStageMap& sourceMap,
                                            const std::vector<std::pair<Tile*, Tile*>>& pairs) {
  for (const auto& [a, b] : pairs) {
    level::ConveyorZone* zone = BeltOf(*b);
    if (!zone) continue;
    IConveyorZoneView* viewA = BeltViewOf(sourceMap, *a, zone->PrefabID());
    IConveyorZoneView* viewB = BeltViewOf(sourceMap, *b, zone->PrefabID());
    if (!viewA || !viewB) continue;
    const GridCell in = Minus(b->IndexInMatrix, a->IndexInMatrix);
    const GridCell out = Minus(zone->NextMapIndex, b->IndexInMatrix);
    if (a->CurrentItem && a->CurrentItem->ElementType() == level::ElementType::Void) {
      if (battle_view::IView* raft = viewA->Raft()) raft->SetRenderState(false);
    }
    // A direction that viewA already has, for instance from an earlier pair in which this tile was
    // the destination, wins over the geometric one. That makes the result depend on the order of
    // the pairs.
    Direction dirA = viewA->ConveyorDirection();
    if (dirA == Direction::None) dirA = DirectionOf(in);
    Direction dirB = DirectionOf(out);
    // The last tile of a straight belt 0→1→2→3→0 is entered to the Right, but its way out is (-3,
    // 0), Left. Taking over dirA keeps that tile drawn straight instead of turning back.
    if (Opposite(dirA, dirB)) dirB = dirA;
    const auto longer = [](GridCell v) { return v.X * v.X + v.Y * v.Y > 1; };
    // Skipped only when the way in is a jump and the way out is not. For the wrap 3→0 that means
    // in = (-3, 0) and out = (1, 0): the jump says nothing about how either tile lies, so both
    // keep their directions.
    if (!longer(in) || (longer(in) && longer(out))) {
      viewA->SetConveyorDirection(level::DirectionSide::GetBlockerDirection(in));
      viewB->SetConveyorDirection(level::DirectionSide::GetBlockerDirection(out));
    }
    viewB->UpdateBackground(dirA, dirB);
  }
}

engine::Task<> ConveyorComponent::Run() {
  level::TemporaryDataContainer& data = _levelModel.TemporaryDataContainer();
  if (_transitionPairs.IsEmpty()) {
    data.ConveyorState = level::ComponentState::Finished;
    co_return;
  }
  // Only a scheduled shift is performed, so running again after Finished moves nothing.
  if (data.ConveyorState != level::ComponentState::Scheduled) co_return;

  engine::OrderedMap<Tile*, CachedObj> cache;
  std::vector<Tile*> received;
  std::vector<Tile*> gave;
  for (auto& [a, b] : _transitionPairs) {
    // If either end is off the current stage the whole pair is skipped and both tiles keep their
    // contents.
    if (!_levelModel.HasTileInCurrentStage(*a) || !_levelModel.HasTileInCurrentStage(*b)) continue;
    IConveyorZoneView* viewB = BeltViewOf(_levelModel, *b, kConveyorViewName);
    cache.Insert(b, CachedObj{b->CurrentItem, viewB ? viewB->Raft() : nullptr});

    CachedObj moving;
    // When an earlier pair has already overwritten tile a, its old content must come from the
    // cache, or one item would travel two tiles. With items 1, 2, 3 on the cycle A→B→C→A, B gets
    // 1, C gets the cached 2 and A the cached 3. Erasing the entry leaves in the cache only
    // contents that no pair took from there.
    if (auto found = cache.Find(a); found != cache.end() && a != b) {
      moving = found->second;
      cache.Erase(a);
    } else {
      IConveyorZoneView* viewA = BeltViewOf(_levelModel, *a, kConveyorViewName);
      moving = CachedObj{a->CurrentItem, viewA ? viewA->Raft() : nullptr};
    }
    b->CurrentItem = moving.Element;
    if (viewB) viewB->SetRaft(moving.Raft);
    received.push_back(b);
    gave.push_back(a);

    battle_view::IView* itemView = nullptr;
    if (moving.Element) {
      itemView =
          dynamic_cast<battle_view::IView*>(_levelModel.GetView(moving.Element->ElementID()));
      if (itemView) itemView->SetMapIndex(b->IndexInMatrix);
    }
    const glm::vec3 target(static_cast<float>(b->IndexInMatrix.X),
                           static_cast<float>(b->IndexInMatrix.Y),
                           static_cast<float>(b->IndexInMatrix.Y));
    // A jump, such as from (3, 0) to (0, 0), must not slide across the board, so it shrinks and
    // grows instead.
    if (Neighbours(a->IndexInMatrix, b->IndexInMatrix)) {
      if (itemView) Slide(*itemView, target);
      if (moving.Raft) Slide(*moving.Raft, target);
    } else {
      if (itemView) Wrap(*itemView, moving.Element->GetDataForView(), target);
      if (moving.Raft) Wrap(*moving.Raft, {}, target);
    }
  }
  // On a belt that is no closed cycle the first tile gives its item on and receives none: it
  // must not keep a second reference to the item. The last tile's item, which nothing takes on,
  // has left the board; its view must not stay behind.
  for (auto& [tile, left] : cache) {
    if (!left.Element) continue;
    // On a closed cycle the first tile's old item is still cached although it was read straight
    // from the tile and now sits on the next one. Without this check its view would be destroyed
    // while the item is on the board.
    const bool placed = std::any_of(received.begin(), received.end(),
                                    [&](Tile* t) { return t->CurrentItem == left.Element; });
    if (!placed) ItemGenerator::DestroyItemView(_levelModel.GetView(left.Element->ElementID()));
  }
  for (Tile* tile : gave) {
    if (std::find(received.begin(), received.end(), tile) != received.end()) continue;
    tile->CurrentItem = nullptr;
    if (IConveyorZoneView* view = BeltViewOf(_levelModel, *tile, kConveyorViewName)) {
      view->SetRaft(nullptr);
    }
  }
  data.ConveyorState = level::ComponentState::Finished;
  SetResult(GameState::Fall);
  co_await core::Pause::Delay(*this, Timer);
}

}  // namespace battle
