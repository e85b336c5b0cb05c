#include "app/popups_scene.h"

#include <optional>

#include "app/composition/bonus_wheel_bindings.h"
#include "app/composition/gifts_bindings.h"
#include "app/composition/pvp_hud_bindings.h"
#include "app/composition/pvp_lobby_bindings.h"
#include "app/composition/raffle_bindings.h"
#include "app/composition/store_bindings.h"
#include "app/stages/stage_controller.h"

#include "app/dialogs/app_notices.h"
#include "app/dialogs/consent_popups.h"
#include "app/dialogs/login_popup.h"
#include "app/dialogs/map_dialogs.h"
#include "app/dialogs/settings_popup.h"
#include "app/dialogs/social_stand_in_dialog.h"
#include "app/dialogs/store_stand_in_dialog.h"
#include "devtools/dev_composition.h"
#include "devtools/frame_rate_overlay.h"
#include "platform/activity/activity.h"
#include "platform/browser/browser.h"

#include "battle/outcome/thief_offer_manager.h"
#include "bonuses/invites/friends.h"
#include "camp/camp_screen.h"
#include "camp/unit_upgrade_popup.h"
#include "core/dialogs/loading_popup.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/scene_loader.h"
#include "core/widgets/page_notice.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/scene.h"
#include "engine/screen.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/economy_source.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "level_ui/boosters/booster_screen.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/fix_gate_popup.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/in_level_popups.h"
#include "level_ui/level_popup.h"
#include "level_ui/loose_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/pre_loose_popup.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "level_ui/thief_offer_popups.h"
#include "level_ui/win_popup.h"
#include "map/composition.h"
#include "map/time/energy_counter.h"
#include "map/world/map_controller.h"
#include "map/world/map_hud.h"
#include "player_data/save/user_model.h"
#include "player_data/time_utils.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "quests/quest_controller.h"
#include "quests/quest_popup.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/active_effects/active_effects_popup.h"
#include "rewards/authentication_manager.h"
#include "rewards/popups/bonus_rewards_popup.h"
#include "rewards/popups/flying_rewards_popup.h"
#include "rewards/popups/reward_popup.h"
#include "rewards/reward_controller.h"
#include "rewards/reward_emitters.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/score_bonus_progress.h"
#include "store/shop/shop_controller.h"
#include "store/shop/shop_popups.h"
#include "store/shop/shop_sale_views.h"
#include "store/shop/shop_utils.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/ads/placeholder_video_view.h"
#include "tutorial/active_effects_map_popup.h"
#include "tutorial/tutorial_highlights.h"
#include "tutorial/tutorial_popups.h"
#include "tutorial/tutorial_screen.h"
#include "wallet/currencies_controller.h"

namespace app {

namespace {

/// The notice of a link that could not be opened, over the lower screen: clear of the dialogs'
/// panels and above the map HUD's tabs.
constexpr glm::vec2 kScreenPageNotice{900, 150};
constexpr glm::vec2 kScreenPageNoticePosition{0, 600};

/// The map HUD's quests, buffs and camp buttons and badges, the hourly chest's badge, and the
/// counters that reward icons fly to.
void AddQuestsToTheHud(engine::Node& root, engine::Container& services) {
  auto* hud = root.FindOfType<map::MapHUDPopup>();
  auto* quests = services.TryResolve<quests::QuestController>();
  if (!hud || !quests) return;
  hud->Sources().questsUnlocked = [quests] { return quests->IsQuestsUnlocked(); };
  hud->Sources().questRewardReady = [quests] { return quests->HasQuestReadyToClaim(); };
  if (auto* rewards = services.TryResolve<rewards::RewardController>()) {
    hud->Sources().hourlyRewardAvailable = [rewards] { return rewards->IsHourlyRewardAvailable(); };
  }
  hud->OnClickedQuests.Add(*hud, [quests] { quests->ShowPopup(true, false); });
  if (auto* effects = services.TryResolve<rewards::ActiveEffectsManager>()) {
    hud->Sources().anyActiveEffect = [effects] { return effects->HasActiveEffects(); };
  }
  if (auto* popup = services.TryResolve<rewards::ActiveEffectsPopupController>()) {
    hud->OnClickedActiveEffects.Add(*hud, [popup] { popup->ShowPopup(); });
  }
  // The top bar's counters are where reward icons fly.
  if (auto* emitters = services.TryResolve<rewards::RewardEmitterController>()) {
    using Kind = rewards::RewardEmitterTargetType;
    for (const auto& [path, kind] :
         {std::pair{"Panel/TopBar/CoinsButton", Kind::CurrencyHUD_CoinIcon},
          std::pair{"Panel/TopBar/EnergyButton", Kind::CurrencyHUD_EnergyIcon}}) {
      if (engine::Node* counter = hud->Find(path)) {
        counter->AddChild<rewards::RewardEmitterTarget>("EmitterTarget", kind, *emitters);
      }
    }
  }
  if (auto* camp = services.TryResolve<camp::CampController>()) {
    hud->Sources().unitUpgradeAffordable = [camp] { return camp->AnyUnitUpgradeAffordable(); };
    hud->Sources().boosterUpgradeAffordable = [camp] {
      return camp->AnyBoosterUpgradeAffordable();
    };
  }
  quests->QuestRewardAvailabilityChanged.Add(*hud, [hud] { hud->UpdateNotifications(); });
}

/// The map HUD's shop badges: the sale tags on its counters and the shop tab's gift badge, which
/// follow every catalogue refresh.
void AddShopToTheHud(engine::Node& root, engine::Container& services) {
  auto* hud = root.FindOfType<map::MapHUDPopup>();
  auto* shop = services.TryResolve<store::ShopController>();
  if (!hud || !shop) return;
  hud->Sources().shopItemOnSale = [shop] {
    return store::ShopUtils::IsAnyItemOnSale(&shop->RegularShopItems());
  };
  shop->OnUpdated.Add(*hud, [hud] { hud->UpdateNotifications(); });
  engine::Node* tags[2] = {nullptr, nullptr};
  const char* counters[2] = {"Panel/TopBar/CoinsButton", "Panel/TopBar/EnergyButton"};
  for (int i = 0; i < 2; ++i) {
    if (engine::Node* counter = hud->Find(counters[i])) {
      tags[i] = &core::widgets::AddImage(*counter, "SaleTag", "ui/icons/sale", {64, 64});
      // On the counter's right end, clear of the next counter's icon.
      tags[i]->SetPosition(glm::vec2(counter->Size().x / 2 - 20, -38));
      tags[i]->SetActive(false);
    }
  }
  hud->Panel()->AddChild<store::ShopSaleIconController>(
      "ShopSaleIcons", *shop, services.Resolve<core::PopupManager>(), tags[0], tags[1]);
}

/// The map HUD's friends hub button: shown while the friends popup can open, which it opens.
void AddFriendsToTheHud(engine::Node& root, engine::Container& services) {
  auto* hud = root.FindOfType<map::MapHUDPopup>();
  auto* friends = services.TryResolve<bonuses::FriendsPresenter>();
  if (!hud || !friends) return;
  hud->Sources().friendsCanOpen = [friends] { return friends->CanPopupOpen(); };
  hud->OnClickedFriendsHub.Add(*hud, [friends] { friends->OpenFriendsPopup(); });
}

}  // namespace

void RegisterPopupsScene(engine::SceneManager& scenes, platform::IActivity& activity,
                         bool developer) {
  scenes.Register(std::string(kPopupsScene), [&activity, developer](engine::Scene& scene) {
    // Made from the services of the day: a soft relaunch loads the scene again from new ones.
    engine::Container& services = engine::ProjectContainer();
    auto& camera = scene.Root().AddChild<engine::Camera>("PopupsCamera");
    camera.MakeScreenCamera();
    camera.SetTag("PopupsCamera");
    // A developer start's frame-rate display has a camera of its own, over every other.
    camera.SetCullingMask(~(1u << devtools::FrameRateOverlay::kLayer));
    // Popups sit at the centre of the reference screen; their content is laid out around it.
    auto& root = scene.Root().AddChild<engine::Node>("PopupRoot");
    root.SetPosition(engine::kReferenceSize * 0.5f);

    auto& popups = services.Resolve<core::PopupManager>();
    auto& bus = services.Resolve<core::EventAggregator>();
    // Sibling order: base screens first, dialogs above them; top-most popups move themselves
    // last when shown.
    auto* slots = services.TryResolve<level_ui::SlotsController>();
    auto* energy = services.TryResolve<map::EnergyCounter>();
    root.AddChild<level_ui::GameHUDSlotsPopup>(popups, bus,
                                               &services.Resolve<level_ui::BoostersController>(),
                                               &services.Resolve<player_data::UserModel>(), slots,
                                               services.TryResolve<wallet::CurrenciesController>(),
                                               [energy] { return energy ? energy->MaxEnergy : 0; });
    // The camp is a base screen under the map HUD's bars.
    std::optional<camp::CampServices> campServices;
    if (auto* camp = services.TryResolve<camp::CampController>()) {
      campServices.emplace(camp::CampServices{
          .Controller = *camp,
          .User = services.Resolve<player_data::UserModel>(),
          .Wallet = services.Resolve<wallet::CurrenciesController>(),
          .Economy = services.Resolve<level::IEconomySource>(),
          .Units = services.Resolve<level::UnitSpriteResolver>(),
          .Boosters = services.Resolve<level::BoostersSpriteResolver>(),
          .Popups = popups,
          .OpenShop =
              [&popups] {
                if (auto* hud = popups.GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD)) {
                  hud->SetScreen(map::MapHudState::Shop);
                }
              },
          .SignIn = services.TryResolve<rewards::AuthenticationManager>(),
          .Features = services.TryResolve<core::FeatureUtils>(),
      });
      root.AddChild<camp::CampScreen>(popups, *campServices);
    }
    // The shop tab is a base screen under the HUD's bars too.
    store::AddShopScreen(root, services);
    AddPvpLobbyScreens(root, services);
    // The match HUD and the medal track: the track is the PVP tab's base screen.
    AddPvpHudPopups(root, services);
    map::AddMapPopups(root, services);
    AddPvpLobbyPopups(root, services);
    root.AddChild<core::LoadingPopup>(popups, bus);
    root.AddChild<PolicyPopup>(popups, activity, ConsentAddresses{}, platform::OpenUrl);
    root.AddChild<IDFAPopup>(popups, ConsentAddresses{}, platform::OpenUrl);
    root.AddChild<LoginPopup>(popups, services.Resolve<rewards::AuthenticationManager>(), bus,
                              services.Resolve<core::FeatureUtils>());
    root.AddChild<MigrationPopup>(popups);
    // The loading screen's update notice, which a flow shows when it wants the answer.
    root.AddChild<UpdateAppPopup>();
    // The level's screens; their energy prices follow the wallet and the regenerator.
    auto* ads = services.TryResolve<telemetry::IAdsManager>();
    const level_ui::EnergyPriceSource prices{
        .Wallet = services.TryResolve<wallet::CurrenciesController>(),
        .EnergyUpdated = energy ? &energy->OnEnergyUpdated : nullptr};
    root.AddChild<level_ui::PreLoosePopup>(popups, ads, &services.Resolve<player_data::UserModel>(),
                                           prices.Wallet,
                                           &services.Resolve<rewards::RewardEntityResolver>());
    root.AddChild<level_ui::LoosePopup>(
        popups, &services.Resolve<level_ui::MissionViewController>(),
        services.TryResolve<rewards::ActiveEffectsManager>(), prices);
    root.AddChild<level_ui::FixGatePopup>(popups, ads, prices.Wallet);
    root.AddChild<level_ui::WinPopup>(popups, ads,
                                      services.TryResolve<rewards::AuthenticationManager>(),
                                      services.TryResolve<core::FeatureUtils>(), prices);
    AddPvpResultMedals(root, services);
    root.AddChild<level_ui::PausePopup>(popups, prices);
    root.AddChild<level_ui::ComboPopup>(popups, services.TryResolve<core::FeatureUtils>());
    root.AddChild<level_ui::ShufflePopup>(popups);
    root.AddChild<level_ui::HintPopup>(popups);
    auto& missions = services.Resolve<level_ui::MissionViewController>();
    auto& boosters = services.Resolve<level_ui::BoostersController>();
    auto& levelPopup = root.AddChild<level_ui::LevelPopup>(
        popups, missions, &services.Resolve<player_data::UserModel>(),
        services.TryResolve<wallet::CurrenciesController>(), &boosters,
        services.TryResolve<rewards::ActiveEffectsManager>(), prices.EnergyUpdated);
    // After a level's popup the map may offer the server's messages again, whatever a PVP
    // lesson held back.
    if (auto* pvpLessons = services.TryResolve<pvp::PVPFtueManager>()) {
      levelPopup.OnShown.Add(levelPopup, [pvpLessons] { pvpLessons->SetShowInApps(true); });
    }
    root.AddChild<level_ui::StartLevelPopup>(popups, missions);
    root.AddChild<level_ui::BoosterScreen>(popups, boosters, bus);
    root.AddChild<level_ui::BoosterUnlockedPopup>(popups);
    auto* thiefOffers = services.TryResolve<battle::ThiefOfferManager>();
    root.AddChild<level_ui::ThiefOfferChallengePopup>(popups, thiefOffers);
    root.AddChild<level_ui::ThiefOfferCongratulationPopup>(popups, thiefOffers);
    // The slot machine, over the HUD and the board.
    if (slots) {
      root.AddChild<level_ui::SlotsPopup>(popups, bus, *slots,
                                          &services.Resolve<player_data::UserModel>());
    }
    // The thief raffle and the daily chest, under the shops and the reward popups they open.
    AddRafflePopups(root, services);
    // The map's dialogs.
    AddMapDialogs(root, services, popups, bus);
    // A unit colour up close, with its upgrade: a dialog over the camp and the HUD.
    if (campServices) root.AddChild<camp::UnitUpgradePopup>(popups, *campServices);
    // The gifts: the in-app messages, the login streak and the friend invite, under the shops,
    // chests and rewards that they open.
    AddGiftPopups(root, services,
                  [] { return core::SceneLoader::IsSceneLoaded(core::Scenes::Map); });
    // The shop popup and the energy shop, over the map and the level's screens.
    store::AddShopPopups(root, services);
    // The bonus wheel, under the rewards that fly out of it.
    AddBonusWheelPopup(root, services);
    // The score chest's bar, under the chest that it pays.
    root.AddChild<rewards::ScoreBonusProgressPopup>(popups);
    // Chests and granted rewards, above the map's dialogs and under the message dialogs.
    auto* wallet = services.TryResolve<wallet::CurrenciesController>();
    root.AddChild<rewards::RewardPopup>(
        popups, rewards::RewardPopupServices{
                    .SignIn = services.Resolve<rewards::AuthenticationManager>(),
                    .Bus = bus,
                    .Features = services.Resolve<core::FeatureUtils>(),
                    .User = services.Resolve<player_data::UserModel>(),
                    .Resolver = services.Resolve<rewards::RewardEntityResolver>(),
                    .Economy = services.Resolve<level::IEconomySource>(),
                    .Ads = ads,
                    .Wallet = wallet,
                });
    root.AddChild<rewards::FlyingRewardsPopup>(popups, bus, wallet,
                                               services.TryResolve<rewards::IRewardMapServices>());
    root.AddChild<quests::QuestPopup>(popups);
    if (auto* effects = services.TryResolve<rewards::ActiveEffectsManager>()) {
      root.AddChild<rewards::ActiveEffectsPopup>(
          popups, *effects, [] { return player_data::TimeUtils::CurrentTime(); });
    }
    AddQuestsToTheHud(root, services);
    AddStorePopups(root, services);
    AddStoreToTheHuds(root, services);
    AddShopToTheHud(root, services);
    AddFriendsToTheHud(root, services);
    // The tutorials' overlay over every screen whose elements it lifts, with its popups.
    auto& tutorialScreen =
        root.AddChild<tutorial::TutorialScreen>(popups, services.TryResolve<map::MapController>());
    // A chapter's reward stands above the overlay: its lesson points at its own claim button.
    root.AddChild<rewards::BonusRewardsPopup>(popups, bus, wallet);
    tutorial::RegisterHudHighlights(tutorialScreen, root);
    tutorial::RegisterScreenHighlights(tutorialScreen, root);
    root.AddChild<tutorial::UnitUnlockedPopup>(popups,
                                               services.TryResolve<level::UnitSpriteResolver>());
    root.AddChild<tutorial::MentorRewardPopup>(popups);
    root.AddChild<tutorial::ActiveEffectsMapTutorialPopup>(popups);
    // The developer's menus, above the game's screens and under the message dialogs.
    devtools::AddDeveloperPopups(root, services);
    root.AddChild<core::ConfirmationPopup>(popups);
    root.AddChild<core::SimplePopup>(popups);
    root.AddChild<core::WaitPopup>(popups);
    root.AddChild<core::BlockInputsPopup>(popups);
    // The rewarded video covers everything, the input blocker too.
    root.AddChild<telemetry::PlaceholderVideoView>();
    // The social stand-ins' sign-in and share screens cover even that.
    root.AddChild<SocialStandInDialog>();
    // So does the stand-in store's payment sheet.
    root.AddChild<StoreStandInDialog>();
    // A tapped link whose page no browser took is told over every screen: its dialog may have
    // closed with the tap.
    if (auto* links = services.TryResolve<core::widgets::PageLinks>()) {
      auto& notice = root.AddChild<core::widgets::PageNotice>(kScreenPageNotice);
      notice.SetPosition(kScreenPageNoticePosition);
      links->SetNotice(&notice);
    }
    if (developer) {
      devtools::EnableDeveloperTools(root, services);
      devtools::AddFrameRateOverlay(scene.Root());
      if (auto* settings = root.FindOfType<SettingsPopup>()) {
        settings->ShowDeveloperButton(true);
      }
    }
  });
}

}  // namespace app
