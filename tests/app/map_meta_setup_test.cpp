// The features that the map stage sets up beside the map, as the stage's set-up binds them.
#include "app/stages/map_meta_setup.h"

#include <gtest/gtest.h>

#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "map/map_fixture.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace app {
namespace {

// Checks the HUD's search button against bonus box events, with the map set up through a container
// as the stage does it. This navigator ignores its calls, since no camera or chapter needs to
// move. An event goes through the aggregator to the search controller, and the button must follow
// without the HUD being shown again.
class StayingMap : public map::IBonusBoxMapNavigator {
 public:
  void SetCameraPositionOnBox(int) override {}
  void TransitionToChapter(int, int) override {}
};

TEST(MapMetaSetup, TheHudsSearchButtonFollowsABuildingReachedWhileTheMapShows) {
  map::testing::MapWorld world;
  player_data::testing::SaveFolder folder;
  player_data::UserModel user;
  user.Load();
  StayingMap navigator;
  // Declared after the user model and the navigator, so the container and the controller it makes
  // are destroyed before the objects handed to that controller.
  engine::Container services;
  services.Bind<core::PopupManager>();
  services.Bind<core::EventAggregator>();
  services.Bind<map::BonusBoxSearchController>([&](engine::Container& c) {
    return std::make_unique<map::BonusBoxSearchController>(
        user, c.Resolve<core::EventAggregator>(), navigator, c.Resolve<core::PopupManager>());
  });
  auto& popups = services.Resolve<core::PopupManager>();
  auto& hud = world.root->AddChild<map::MapHUDPopup>(popups, nullptr, nullptr);
  // The controller is resolved when the HUD asks, so the answer is the state at that moment.
  hud.Sources().anyBonusBoxReached = [&] {
    return services.Resolve<map::BonusBoxSearchController>().IsAnyBonusReached();
  };
  popups.ShowPopupByType(core::PopupType::MapHUD);
  SetUpBuildingsAndPrompts(services);
  SetUpBuildingsAndPrompts(services);  // every map visit sets up again
  engine::Node* button = hud.Find("Panel/MapButtons/SearchButton");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsActiveSelf());

  core::BonusBoxStatusEventData reached;
  reached.BoxID = 3;
  reached.ChapterId = 1;
  reached.State = core::BonusBoxState::Reached;
  services.Resolve<core::EventAggregator>().SendEvent(reached);
  EXPECT_TRUE(button->IsActiveSelf());

  // The copy keeps box 3 of chapter 1, so the second event collects the very box that was reached.
  core::BonusBoxStatusEventData collected = reached;
  collected.State = core::BonusBoxState::Collected;
  services.Resolve<core::EventAggregator>().SendEvent(collected);
  EXPECT_FALSE(button->IsActiveSelf());
  // The HUD lets go of the popup manager while the container that owns it still stands.
  hud.Destroy();
  // The world is declared before the container and outlives it, so the HUD is destroyed by hand
  // and given a frame to go while its manager exists.
  world.app.RunFrame();
}

}  // namespace
}  // namespace app
