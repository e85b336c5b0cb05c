#pragma once
// A headless refill: a drawn board, the battle's bus and main loop, the components under test
// wired to one result, and the board drawn back as text to compare with.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "drawn_battle.h"
#include "engine/scene.h"
#include "level/elements/standard_element.h"
#include "level/model/level_model.h"
#include "level/random/battle_random.h"

namespace battle::testing {

using Rows = std::vector<std::string>;

/// A level body with a goal, `extra` lines and the board drawn top row first.
inline std::string Level(const Rows& rows, const std::string& extra = "") {
  std::string body = "mission KillAllEnemies global\n" + extra + "board\n";
  for (const auto& row : rows) body += row + "\n";
  return body + "end\n";
}

/// The board, top row first, one word a cell: "#" wall, "_" empty gap, "." empty tile, R G B Y P
/// O a unit of colour 1 to 6, "F" a firework, "x" a scout, "e" an enemy, "?" anything else.
inline std::vector<std::string> DrawBack(const level::LevelModel& model) {
  std::vector<std::string> rows;
  for (int row = model.GHeight() - 1; row >= 0; --row) {
    std::string line;
    for (int column = 0; column < model.GWidth(); ++column) {
      const level::Tile* tile = model.GetGeneralTile(row, column);
      if (!line.empty()) line += ' ';
      if (!tile) {
        line += ' ';
        continue;
      }
      const auto& item = tile->CurrentItem;
      if (!item) {
        const auto type = tile->GetTileType();
        line += type == level::TileType::Wall ? '#' : type == level::TileType::Gap ? '_' : '.';
      } else if (item->ElementType() == level::ElementType::Standard) {
        line += "?RGBYPO"[static_cast<int>(item->ColorType())];
      } else if (item->ElementType() == level::ElementType::Fireworks) {
        line += 'F';
      } else if (item->ElementType() == level::ElementType::Scout) {
        line += 'x';
      } else {
        line += item->IsEnemy() ? 'e' : '?';
      }
    }
    rows.push_back(line);
  }
  return rows;
}

/// A world with a level drawn from `body` (the lines after "level 1"), seeded.
class RefillWorld : public BattleWorld {
 public:
  explicit RefillWorld(std::string_view body, int32_t seed = 7) : model(ReadyLevel(body)) {
    level::GameplayCriticalRandom().Initialize(seed);
    // As the set-up does: the goals count what the board holds.
    model->InitializeMissions();
  }

  /// Makes a component on the world's level and sends its results to `result`.
  template <class T, class... Args>
  T& Make(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *made;
    component.TrySetResult = [this](GameState state) { result = state; };
    component.EnableComponent();
    _components.push_back(std::move(made));
    return component;
  }

  level::Tile& At(int column, int row) { return *model->GetGeneralTile(row, column); }
  std::vector<std::string> Board() const { return DrawBack(*model); }

  /// Runs the components as the Fall state does: starts, passes while the result is Fall (at
  /// most `maxPasses`), ends; the main loop runs until every end phase is done.
  int RunFall(int maxPasses = 50) {
    for (auto& component : _components) Finish(component->StartRun());
    passes = 0;
    do {
      for (auto& component : _components) Finish(component->Run());
      ++passes;
    } while (result == GameState::Fall && passes < maxPasses);
    endFrames = 0;
    for (auto& component : _components) endFrames += Finish(component->EndRun());
    return passes;
  }
  /// One run pass of every component.
  void Pass() {
    for (auto& component : _components) Finish(component->Run());
  }

  /// Steps the main loop until the task is done (at most a minute of game time).
  /// Returns the frames it took.
  int Finish(engine::Task<> task) {
    int frame = 0;
    for (; frame < 3600 && !task.IsDone(); ++frame) Frame();
    EXPECT_TRUE(task.IsDone()) << "a phase still waits after a minute of game time";
    if (task.IsDone()) task.Result();
    return frame;
  }

  std::unique_ptr<level::LevelModel> model;
  GameState result = GameState::Start;
  /// Of the last RunFall: its passes, and the frames its end phases took.
  int passes = 0;
  int endFrames = 0;

 private:
  std::vector<std::unique_ptr<BaseComponent>> _components;
};

/// A seed whose first float draw in [0, max] is `roll`.
inline int32_t SeedForRoll(float max, float roll) {
  for (int32_t seed = 0; seed < 1'000'000; ++seed) {
    level::GameplayCriticalRandom().Initialize(seed);
    if (level::GameplayCriticalRandom().Range(0.0f, max) == roll) return seed;
  }
  ADD_FAILURE() << "no seed draws " << roll;
  return 0;
}

/// The board's views: a pool whose unit templates make plain movable views, and a view for every
/// item on the board at the start, placed on its tile as the set-up does.
class RefillViews {
 public:
  explicit RefillViews(level::LevelModel& model) {
    for (const char* name :
         {"StandardElement1", "StandardElement2", "StandardElement3", "StandardElement4",
          "StandardElement5", "StandardElement6", "FireworksElement", "Scout", "Guardian", "Ram"}) {
      pool.Register(name, [this, name] {
        auto view = std::make_unique<battle_view::VoidView>(name);
        made.push_back(view.get());
        return view;
      });
    }
    for (int row = 0; row < model.GHeight(); ++row) {
      for (int column = 0; column < model.GWidth(); ++column) {
        level::Tile* tile = model.GetGeneralTile(row, column);
        if (!tile || !tile->CurrentItem) continue;
        auto* view = pool.GetOrCreate<battle_view::VoidView>(battle_view::TemplatePath(
            tile->CurrentItem->PrefabPrefix(), tile->CurrentItem->PrefabID()));
        if (!view) continue;
        view->SetPosition(glm::vec3(column, row, 0));
        view->SetVisible(true);
        model.SetElementView(tile->CurrentItem->ElementID(), view);
      }
    }
  }

  /// The view of the item on the tile, or null.
  static battle_view::VoidView* Of(level::LevelModel& model, int column, int row) {
    const level::Tile* tile = model.GetGeneralTile(row, column);
    if (!tile || !tile->CurrentItem) return nullptr;
    return model.GetView<battle_view::VoidView>(tile->CurrentItem->ElementID());
  }

  engine::SceneManager scenes;
  engine::Scene& scene = scenes.AddLoaded("Board");
  battle_view::ViewPool pool{scene.Root().AddChild("Board")};
  std::vector<battle_view::VoidView*> made;
};

}  // namespace battle::testing
