/*
 * Connects the map stage to the optional services of the map, each looked up in the container at
 * every call and passed over when it is not bound. MapStage::Init calls the reminders and energy
 * part first and the buildings part only after the map controller is initialized; MapStage::Deinit
 * calls the tear-down. No state is kept here between calls.
 */
#include "app/stages/map_meta_setup.h"

#include <spdlog/spdlog.h>

#include "app/dialogs/rate_us.h"
#include "core/popups/popup_manager.h"
#include "engine/container.h"
#include "map/notifications/notification_manager.h"
#include "map/time/energy_counter.h"
#include "map/world/bonus_box_controller.h"
#include "map/world/bonus_box_search_controller.h"
#include "map/world/map_hud.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

// Null when either the wallet or the counter is unbound, so one null check at the caller covers
// both.
map::EnergyCounter* Energy(engine::Container& services) {
  if (!services.HasBinding<wallet::CurrenciesController>()) return nullptr;
  return services.TryResolve<map::EnergyCounter>();
}

}  // namespace

void SetUpRemindersAndEnergy(engine::Container& services) {
  if (auto* reminders = services.TryResolve<map::NotificationManager>()) {
    reminders->Init();
    reminders->SetComeBackNotifications();
    reminders->Subscribe();
  }
  if (auto* energy = Energy(services)) {
    // A failed Init is only logged: the subscription below still happens and the map set-up goes
    // on.
    try {
      energy->Init();
    } catch (const std::exception& error) {
      spdlog::error("Energy cannot regenerate: {}", error.what());
    }
    energy->Subscribe();
  }
}

void SetUpBuildingsAndPrompts(engine::Container& services) {
  if (auto* buildings = services.TryResolve<map::BonusBoxController>()) buildings->Init();
  if (auto* rateUs = services.TryResolve<RateUsController>()) rateUs->MapInit();
  if (auto* search = services.TryResolve<map::BonusBoxSearchController>()) {
    search->Initialize();
    // The HUD's search button follows the buildings that wait, also while the map tab shows.
    auto* popups = services.TryResolve<core::PopupManager>();
    if (auto* hud =
            popups ? popups->GetPopupByType<map::MapHUDPopup>(core::PopupType::MapHUD) : nullptr) {
      // Set-up runs again at later map visits and the tear-down leaves this handler in place, so
      // it is removed first; otherwise each visit would add another call per status change.
      search->OnBonusBoxChangedStatus.Remove(*hud, &map::MapHUDPopup::SetSearchBonusButton);
      search->OnBonusBoxChangedStatus.Add(*hud, &map::MapHUDPopup::SetSearchBonusButton);
    }
  }
}

void ShowEnergyTimers(engine::Container& services, bool visible) {
  if (auto* energy = Energy(services)) energy->UpdateTimerVisibility(visible);
}

// Also runs for a new player whose visit skipped SetUpBuildingsAndPrompts, so both calls must cope
// with no set-up before them.
void TearDownMapServices(engine::Container& services) {
  if (auto* buildings = services.TryResolve<map::BonusBoxController>()) buildings->DeInit();
  if (auto* rateUs = services.TryResolve<RateUsController>()) rateUs->MapUnsubscribe();
}

engine::Task<> PayLevelEnergy(engine::Container& services, int cost) {
  auto* wallet = services.TryResolve<wallet::CurrenciesController>();
  if (!wallet) return engine::CompletedTask();
  // The cast drops the fraction before the cost is taken: 7.9 with a cost of 5 writes 2.
  const int energy =
      static_cast<int>(wallet->GetCurrency(level::RewardDataEntityTypes::Energy)) - cost;
  return wallet->SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                             level::RewardDataEntityTypes::Energy, energy, true);
}

}  // namespace app
