/*
 * Builds a player in memory, with a wallet and a reward resolver, for the bonus tests and reads
 * back what a recording popup was last shown with. The members of the struct are built from those
 * declared above them, so their order must stay as it is.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "core/event_aggregator.h"
#include "core/features/feature_utils.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/reward_entity_resolver.h"
#include "rewards/rewards_fixture.h"
#include "wallet/currencies_controller.h"
#include "wallet/wallet_fixture.h"

namespace bonuses::testing {

/// The wallet and the resolver over a player in memory, beside whatever runs the main loop.
struct WalletPieces {
  core::EventAggregator bus;
  wallet::testing::FakeSegments segments;
  core::FeatureUtils features{segments};
  rewards::testing::TempFolder folder;
  // The clock stands still at 28 December 2026. The effects file lies in `folder`, which is
  // declared earlier and so is removed only after this manager is gone.
  rewards::ActiveEffectsManager buffs{bus, features,
                                      [] { return engine::DateTime::FromParts(2026, 12, 28); },
                                      [] { return false; }, folder.path / "activeEffects.data"};
  wallet::testing::FakeUserModel user;
  wallet::CurrenciesLocalDataSource local{user};
  wallet::CurrenciesKIVDataSource server;
  wallet::CurrenciesController wallet{segments, local, server};
  rewards::testing::FakePiggy piggy;
  rewards::testing::FakeEconomy economy;
  rewards::RewardEntityResolver resolver{wallet, piggy, buffs, economy};

  // Works after construction too, as the wallet and `features` are built over this same
  // `segments`.
  void SwitchOn(std::string_view feature) { segments.active.insert(std::string(feature)); }
};

/// The record a RecordingPopup was last shown with.
template <class T>
const T& ArgsOf(const wallet::testing::RecordingPopup& popup) {
  // Throws std::bad_any_cast if the popup's last record is of another type. The reference points
  // into the popup, so it holds until the next show.
  return std::any_cast<const T&>(popup.lastArgs);
}

}  // namespace bonuses::testing
