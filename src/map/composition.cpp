/*
 * Wires the map into the game: MapInstaller binds the map's controllers in the service container,
 * AddMapPopups hangs the HUD and its companion popups under the popup root, and BuildMapScene
 * makes the camera and the scroll content. The last two look controllers up in the same container,
 * so MapInstaller has to run first or those lookups find nothing. Several callbacks given to the
 * HUD keep a reference to the container, which therefore has to outlive it.
 */
#include "map/composition.h"

#include <optional>

#include "accounts/game/user_profile_service.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/page_notice.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "map/notifications/notification_manager.h"
#include "map/time/energy_counter.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/chapter_doors.h"
#include "map/world/chapter_transition_popup.h"
#include "map/world/comics.h"
#include "map/world/level_button.h"
#include "map/world/map_content_view.h"
#include "map/world/map_controller.h"
#include "map/world/map_features.h"
#include "map/world/map_hud.h"
#include "map/world/player_avatar.h"
#include "platform/device_facts.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/chapter_loader.h"
#include "player_data/content/chapter_update_manager.h"
#include "player_data/level_progress.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"
#include "rewards/player_avatar_icon.h"
#include "rewards/reward_model.h"
#include "wallet/currencies_controller.h"

namespace map {
namespace {

/// The sky behind a page that is shorter than the screen.
constexpr engine::Color kMapSky = engine::Color::FromHex(0xa6dcf2);
/// The map's camera draws under the popups' one.
constexpr int kMapCameraDepth = -2;

}  // namespace

void MapInstaller(engine::Container& services) {
  RegisterLevelButtonTemplates();
  RegisterPlayerAvatarTemplate();
  services.Bind<LevelController>([](engine::Container& container) {
    return std::make_unique<LevelController>(
        container.Resolve<player_data::LevelsProgressController>(),
        container.Resolve<core::PopupManager>(), container.TryResolve<ILevelPopupPresenter>(),
        container.TryResolve<rewards::RewardInitializeController>());
  });
  services.Bind<ChapterDoorController>();
  // Of the picture sources only the bus is certain, since it comes from Resolve; the sign-in
  // manager, the profile controller and the picture store may each be null.
  services.Bind<PlayerAvatarController>([](engine::Container& container) {
    return std::make_unique<PlayerAvatarController>(
        container.Resolve<LevelController>(),
        container.Resolve<player_data::LevelsProgressController>(),
        container.Resolve<player_data::UserModel>(),
        rewards::AvatarPictureSources{
            .Authentication = container.TryResolve<rewards::AuthenticationManager>(),
            .Bus = &container.Resolve<core::EventAggregator>(),
            .Profile = container.TryResolve<accounts::UPSController>(),
            .Pictures = container.TryResolve<rewards::ProfilePictures>()});
  });
  services.Bind<ComicsController>([](engine::Container& container) {
    return std::make_unique<ComicsController>(container.Resolve<core::PopupManager>(),
                                              container.Resolve<player_data::UserModel>());
  });
  services.Bind<MapController>([](engine::Container& container) {
    // Fields filled with the address of a Resolve result are never null; those filled from
    // TryResolve can be, and their users have to test them first.
    MapControllerServices s;
    s.popups = &container.Resolve<core::PopupManager>();
    s.bus = &container.Resolve<core::EventAggregator>();
    s.loader = &container.Resolve<player_data::ChapterLoader>();
    s.updates = container.TryResolve<player_data::ChapterUpdateManager>();
    s.progress = &container.Resolve<player_data::LevelsProgressController>();
    s.user = &container.Resolve<player_data::UserModel>();
    s.levels = &container.Resolve<LevelController>();
    s.doors = &container.Resolve<ChapterDoorController>();
    s.avatar = &container.Resolve<PlayerAvatarController>();
    s.comics = &container.Resolve<ComicsController>();
    s.features = container.TryResolve<core::FeatureUtils>();
    s.bonusBoxes = container.TryResolve<BonusBoxController>();
    s.chapterRewards = container.TryResolve<IChapterRewards>();
    // A function rather than a stored answer, so each call reads the reachability of that moment.
    // Every state but NotReachable counts as having internet.
    s.hasInternet = [] {
      return platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
    };
    // The update notice closes with the tap; a page that does not open is told over the screens.
    s.openStorePage = [links = container.TryResolve<core::widgets::PageLinks>()] {
      core::widgets::OpenPage(links, player_data::ApiUtils::BrowserStoreLink());
    };
    return std::make_unique<MapController>(std::move(s));
  });
  services.Bind<MapHudController>([](engine::Container& container) {
    return std::make_unique<MapHudController>(
        container.Resolve<core::PopupManager>(), container.Resolve<core::EventAggregator>(),
        container.Resolve<player_data::UserModel>(), container.TryResolve<core::FeatureUtils>());
  });
}

void AddMapPopups(engine::Node& popupRoot, engine::Container& services) {
  auto& popups = services.Resolve<core::PopupManager>();
  // Energy lives in the wallet: its counter exists only where the wallet does.
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  auto* energy = wallet ? services.TryResolve<EnergyCounter>() : nullptr;
  // Three cases reach the HUD: no wallet gives two null pointers, a wallet without an energy
  // counter gives a null energy only, and with both bound both are set.
  auto& hud = popupRoot.AddChild<MapHUDPopup>(popups, energy, wallet);
  MapHudSources sources;
  // The search controller is looked up at each call, so the HUD follows whatever is bound by then;
  // with none bound the answer is no.
  sources.anyBonusBoxReached = [&services] {
    auto* search = services.TryResolve<BonusBoxSearchController>();
    return search && search->IsAnyBonusReached();
  };
  hud.SetSources(std::move(sources));
  // The reminder of an affordable camp upgrade follows the camp badge.
  hud.SetUpgradeReminder([&services](bool set) {
    auto* reminders = services.TryResolve<NotificationManager>();
    if (!reminders) return;
    // Setting it again restarts the wait: SetUpgradeNotification cancels the pending reminder and
    // schedules one 30 minutes from now.
    if (set) {
      reminders->SetUpgradeNotification();
    } else {
      reminders->RemoveUpgradeNotification();
    }
  });
  // The badges follow the upgrades bought and the comics shown while the HUD stands.
  auto refreshBadges = [&hud] { hud.UpdateNotifications(); };
  // Passing hud as the owner ties each subscription to the HUD's life, which matters because
  // refreshBadges holds the HUD by reference.
  if (auto* user = services.TryResolve<player_data::UserModel>()) {
    user->OnUnitUpgraded.Add(hud, refreshBadges);
    user->OnBoosterUpgraded.Add(hud, refreshBadges);
  }
  if (auto* comics = services.TryResolve<ComicsController>()) {
    comics->ComicsClosed.Add(hud, refreshBadges);
    comics->ComicsUpdate.Add(hud, refreshBadges);
  }
  hud.OnClickedSearch.Add(hud, [&services] {
    if (auto* search = services.TryResolve<BonusBoxSearchController>()) search->Search();
  });
  // The map tab plays the music of the chapter on show.
  hud.SetChapterMusic([&services] {
    // The chapter is read when the music is asked for, not when the HUD is built, so the track
    // follows the page; without a loader chapter 0 is passed.
    auto* loader = services.TryResolve<player_data::ChapterLoader>();
    return ChapterMusic(loader ? loader->CurrentMapChapter : 0);
  });
  popupRoot.AddChild<ComicsScreen>(popups, services.TryResolve<player_data::UserModel>());
  popupRoot.AddChild<ChapterTransitionPopup>(popups, services.Resolve<core::EventAggregator>());
}

void PassTapsOnlyOnTheMapScreen(engine::Node& content, MapHudController& hud) {
  // No state yet counts as the map, so the content takes taps until the HUD first reports another
  // screen.
  const auto onMap = [](std::optional<MapHudState> state) {
    return !state || *state == MapHudState::Map;
  };
  // StateChanged tells only of later changes, so the present state is applied once by hand.
  content.SetInteractable(onMap(hud.CurrentState()));
  // onMap is captured by copy because it is a local that is gone when this function returns;
  // content may be held by reference since it also owns the subscription.
  hud.StateChanged.Add(
      content, [&content, onMap](MapHudState state) { content.SetInteractable(onMap(state)); });
}

void BuildMapScene(engine::Scene& scene, engine::Container& services) {
  auto& camera = scene.Root().AddChild<engine::Camera>("MapCamera");
  camera.MakeScreenCamera();
  camera.SetTag("MapCamera");
  camera.SetDepth(kMapCameraDepth);
  camera.SetClearColor(kMapSky);
  // Layer 7 becomes the single bit 1 << 7 = 128, so nothing on another layer is drawn by this
  // camera.
  camera.SetCullingMask(1u << kMapLayer);
  MapContentServices s;
  s.progress = services.TryResolve<player_data::LevelsProgressController>();
  s.avatar = services.TryResolve<PlayerAvatarController>();
  s.levels = services.TryResolve<LevelController>();
  s.bonusBoxes = services.TryResolve<BonusBoxController>();
  s.bus = services.TryResolve<core::EventAggregator>();
  auto& content = scene.Root().AddChild<MapContentView>(s, engine::kReferenceSize);
  content.SetPivot({0, 0});
  content.MapRenderCamera = &camera;
  // The content has to carry the layer named in the camera's mask, or the map's camera would skip
  // it and leave only the sky colour.
  content.SetLayerInChildren(kMapLayer);
  if (auto* hud = services.TryResolve<MapHudController>())
    PassTapsOnlyOnTheMapScreen(content, *hud);
  // The map controller may have been made before the scene: hand it the content directly too.
  if (auto* controller = services.TryResolve<MapController>()) controller->SetContentView(content);
}

}  // namespace map
