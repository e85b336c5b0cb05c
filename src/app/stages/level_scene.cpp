#include "app/stages/level_scene.h"

#include "app/stages/stage_controller.h"
#include "battle/components/camera_components.h"
#include "battle_view/base_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "core/scene_loader.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/visual.h"

namespace app {
namespace {

/// The sky behind the board, where the level's background leaves a margin.
constexpr engine::Color kSky = engine::Color::FromHex(0x7FB6D9);
/// The node layer of effects that fly over the popups (a reward on its way to the HUD).
constexpr int kOverUiLayer = 5;

}  // namespace

BoardRoot::BoardRoot() : engine::Node("BoardRoot") {
  _field = &AddChild("Field");
  _pool = std::make_unique<battle_view::ViewPool>(*_field);
  battle_view::RegisterBoardViews(*_pool);
}

BoardRoot::~BoardRoot() = default;

void RegisterLevelScene(engine::SceneManager& scenes) {
  battle_view::layers::UseBoardLayers();
  scenes.Register(StageController::kLevelScene, [](engine::Scene& scene) {
    engine::Node& root = scene.Root();
    auto& camera = root.AddChild<engine::Camera>("MainCamera");
    camera.SetTag("MainCamera");
    camera.SetYUp(true);
    camera.SetOrthographicSize(battle::CameraFlight::kOrthographicSize);
    camera.SetClearColor(kSky);
    // The board first, the popups' screen camera over it, and effects that fly over the HUD last.
    camera.SetDepth(-1);
    auto& overUi = root.AddChild<engine::Camera>("OverUICamera");
    overUi.SetTag(battle::CameraFlight::kOverUiCameraTag);
    overUi.SetYUp(true);
    overUi.SetOrthographicSize(battle::CameraFlight::kOrthographicSize);
    overUi.SetDepth(1);
    // It shows only what is moved to its layer; the board itself stays under the popups.
    overUi.SetCullingMask(1u << kOverUiLayer);
    root.AddChild<BoardRoot>();
  });
}

engine::Node* FindBoardCamera() {
  engine::Scene* scene = FindLoadedScene(core::Scenes::Level);
  return scene ? scene->Root().FindChild("MainCamera") : nullptr;
}

}  // namespace app
