#pragma once
// Views that record what the attacks ask of them, and a running clock for the playback.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle_fixture.h"
#include "battle_view/view_interfaces.h"
#include "level/elements/standard_element.h"
#include "level/model/level_model.h"

namespace battle::testing {

/// One thing a view was asked to show, with the frame it was asked in.
struct Shown {
  std::string What;
  int Frame = 0;
  float Percent = 0;
  int Damage = 0;
  bool IsCrit = false;
  glm::vec2 Target{};
  float Scale = 0;
};

/// A board view of any kind: unit, enemy, overlay or zone host.
class RecordingView : public level::IView,
                      public battle_view::IDamageable,
                      public battle_view::IAtackable,
                      public battle_view::IStandardElementView,
                      public level::IEffectable {
 public:
  explicit RecordingView(const int* frame, glm::vec2 position)
      : _frame(frame), _position(position) {}

  std::vector<Shown> Log;
  std::map<std::string, std::unique_ptr<RecordingView>, std::less<>> Overlays;
  std::vector<std::string> RemovedOverlays;
  bool Boosted = false;

  void GetDamage(float percent, int damage, bool isCrit, const level::Tile*) override {
    Log.push_back(
        {.What = "hit", .Frame = *_frame, .Percent = percent, .Damage = damage, .IsCrit = isCrit});
  }
  glm::vec2 DamagePosition() const override { return _position; }
  void StartAttack(float) override {}
  void StartAttack(glm::vec2 target, float, float scale) override {
    Log.push_back({.What = "attack", .Frame = *_frame, .Target = target, .Scale = scale});
  }
  void StartPowerTileAttack(glm::vec2 target, float, float scale) override {
    Log.push_back({.What = "powertile attack", .Frame = *_frame, .Target = target, .Scale = scale});
  }
  bool IsBoostedAttackActive() const override { return Boosted; }
  void SetBoostedAttackActive(bool active) override { Boosted = active; }
  level::IView* GetOverlayView(std::string_view name) override {
    auto found = Overlays.find(name);
    if (found == Overlays.end()) {
      found =
          Overlays.emplace(std::string(name), std::make_unique<RecordingView>(_frame, _position))
              .first;
    }
    return found->second.get();
  }
  bool RemoveOverlay(std::string_view name) override {
    RemovedOverlays.emplace_back(name);
    return true;
  }

  int Count(const std::string& what) const {
    int count = 0;
    for (const Shown& shown : Log) count += shown.What == what ? 1 : 0;
    return count;
  }

 private:
  const int* _frame;
  glm::vec2 _position;
};

/// A battle world whose every board item and tile has a recording view, and a frame counter.
class AttackWorld : public BattleWorld {
 public:
  /// Registers views for the model's items and tiles as they stand now.
  void Watch(level::LevelModel& model) {
    _model = &model;
    for (int row = 0; row < model.GHeight(); ++row) {
      for (int column = 0; column < model.GWidth(); ++column) {
        level::Tile* tile = model.GetGeneralTile(row, column);
        if (tile == nullptr) continue;
        const glm::vec2 at{static_cast<float>(column), static_cast<float>(row)};
        auto& tileView = _views.emplace_back(std::make_unique<RecordingView>(&FrameCount, at));
        model.SetTileView(tile->TileID(), tileView.get());
        if (!tile->CurrentItem) continue;
        auto& view = _views.emplace_back(std::make_unique<RecordingView>(&FrameCount, at));
        _byElement[tile->CurrentItem->ElementID()] = view.get();
        model.SetElementView(tile->CurrentItem->ElementID(), view.get());
      }
    }
  }
  /// The view made for the item that stood at (column, row) when watched.
  RecordingView& ViewOf(const std::shared_ptr<level::MapElement>& item) {
    return *_byElement.at(item->ElementID());
  }
  RecordingView& TileViewAt(int column, int row) {
    return *dynamic_cast<RecordingView*>(
        _model->GetTileView(_model->GetGeneralTile(row, column)->TileID()));
  }

  /// Steps frames until `task` has ended, at most `seconds` of game time; counts them.
  template <class T>
  bool RunUntilDone(engine::Task<T>& task, double seconds = 10) {
    const int limit = static_cast<int>(seconds * engine::kStepsPerSecond);
    while (!task.IsDone() && FrameCount < limit) {
      ++FrameCount;
      Frame();
    }
    return task.IsDone();
  }

  int FrameCount = 0;

 private:
  level::LevelModel* _model = nullptr;
  std::vector<std::unique_ptr<RecordingView>> _views;
  std::map<int, RecordingView*> _byElement;
};

/// The unit standing at (column, row).
inline std::shared_ptr<level::MapElement> ItemAt(level::LevelModel& model, int column, int row) {
  return model.GetGeneralTile(row, column)->CurrentItem;
}

}  // namespace battle::testing
