/*
 * Grants reward entities by looking up a processor under the entity's exact runtime type. Granting
 * and deducting share Process(): a deduction is a grant of the negated copy. Both store
 * _fireUpdate first, because a processor receives just the entity, and AddCurrency() reads the
 * flag from there. ApplyPurchaseRewards() builds on these two, holding buffs back until the other
 * grants have succeeded and undoing those grants in reverse if something throws.
 */
#include "rewards/reward_entity_resolver.h"

#include <cmath>
#include <exception>
#include <typeinfo>

#include <spdlog/spdlog.h>

#include "level/economy/global_economy.h"

namespace rewards {
namespace {

using Currency = level::RewardDataEntityTypes;

/// A balance as a whole number, toward zero, held at the integer range's edge.
int WholeBalance(float balance) {
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  // NaN fails both comparisons below and would reach the cast, which is undefined for it. In
  // range, 12.9 gives 12 and -12.9 gives -12.
  if (std::isnan(balance)) return 0;
  if (balance >= kMax) return static_cast<int>(kMax);
  if (balance <= -kMax) return -static_cast<int>(kMax);
  return static_cast<int>(std::trunc(balance));
}

/// The sum, held at the integer range's edges rather than wrapping.
int SaturatingAdd(int a, int b) {
  // Added in 64 bits because int overflow is undefined: 2147483000 + 1000 is 2147484000, held at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int>(sum);
}

engine::Task<> Nothing(const RewardEntityPtr&) { return engine::CompletedTask(); }

bool IsActiveEffect(const level::RewardDataEntity& entity) {
  return typeid(entity) == typeid(level::ActiveEffectRewardEntity);
}

}  // namespace

RewardEntityResolver::RewardEntityResolver(wallet::CurrenciesController& wallet, IPiggyTiers& piggy,
                                           ActiveEffectsManager& activeEffects,
                                           level::IEconomySource& economy)
    : _wallet(wallet), _piggy(piggy), _activeEffects(activeEffects), _economy(economy) {
  // The inner lambda captures the currency by value but the resolver by pointer, so the table
  // belongs to the object that built it and must not outlive it.
  const auto currency = [this](Currency type) {
    return [this, type](const RewardEntityPtr& entity) {
      return AddCurrency(type, entity->RewardCount());
    };
  };
  _processors[typeid(level::CoinsRewardEntity)] = currency(Currency::Coin);
  _processors[typeid(level::EnergyRewardEntity)] = currency(Currency::Energy);
  _processors[typeid(level::StarsRewardEntity)] = currency(Currency::Star);
  // Boosters, moves and medals are counted by the server.
  _processors[typeid(level::BoosterRewardEntity)] = &Nothing;
  _processors[typeid(level::MovesRewardEntity)] = &Nothing;
  _processors[typeid(level::MedalsRewardEntity)] = &Nothing;
  _processors[typeid(level::ActiveEffectRewardEntity)] = [this](const RewardEntityPtr& entity) {
    return AddActiveEffect(entity);
  };
  _processors[typeid(level::PiggyTierRewardEntity)] = [this](const RewardEntityPtr& entity) {
    _piggy.AddTier(entity->RewardCount());
    return engine::CompletedTask();
  };
}

engine::Task<> RewardEntityResolver::ApplyRewardEntity(RewardEntityPtr entity, bool fireUpdate) {
  // Logged, not thrown, so a list of entities goes on past a null one.
  if (!entity) {
    spdlog::error("Couldn't ApplyRewardEntity, rewardEntity was null.");
    co_return;
  }
  _fireUpdate = fireUpdate;
  co_await Process(entity);
}

engine::Task<> RewardEntityResolver::ApplyRewardEntity(std::vector<RewardEntityPtr> entities,
                                                       bool fireUpdate) {
  // Awaiting each grant lets the next AddCurrency() read the balance the previous one wrote.
  for (const RewardEntityPtr& entity : entities) co_await ApplyRewardEntity(entity, fireUpdate);
}

engine::Task<> RewardEntityResolver::DeductRewardEntity(RewardEntityPtr entity, bool fireUpdate) {
  if (!entity) {
    spdlog::error("Couldn't DeductRewardEntity, rewardEntity was null.");
    co_return;
  }
  _fireUpdate = fireUpdate;
  co_await Process(entity->Multiply(-1.0f));
}

engine::Task<> RewardEntityResolver::Process(RewardEntityPtr entity) {
  // typeid needs the object itself: on the smart pointer it would name the pointer's type and
  // match no processor. A type without a processor is passed over without a log.
  const level::RewardDataEntity& object = *entity;
  auto found = _processors.find(typeid(object));
  if (found == _processors.end()) co_return;
  co_await found->second(entity);
}

engine::Task<> RewardEntityResolver::AddCurrency(level::RewardDataEntityTypes currency, int count) {
  const int balance = WholeBalance(_wallet.GetCurrency(currency));
  co_await _wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default, currency,
                               SaturatingAdd(balance, count), _fireUpdate);
}

engine::Task<> RewardEntityResolver::ApplyPurchaseRewards(std::vector<RewardEntityPtr> entities,
                                                          std::string transactionId) {
  std::vector<RewardEntityPtr> granted;
  std::vector<std::shared_ptr<ActiveEffect>> buffs;
  // co_await is not allowed inside a catch handler, so the exception is stored and the undoing
  // runs after the block.
  std::exception_ptr failure;
  try {
    for (const RewardEntityPtr& entity : entities) {
      if (entity && IsActiveEffect(*entity)) {
        if (auto buff = MakeActiveEffect(entity)) buffs.push_back(std::move(buff));
        continue;
      }
      co_await ApplyRewardEntity(entity, false);
      // Listed once its grant has finished, so an entity whose own grant threw is not deducted.
      if (entity) granted.push_back(entity);
    }
    // Stays inside the try: a throw here undoes the other grants too.
    _activeEffects.AddPurchaseEffects(buffs, transactionId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Nothing of the purchase is kept: it stays with the store and is granted whole later.
  for (auto entity = granted.rbegin(); entity != granted.rend(); ++entity) {
    // Caught per entity, so one failed deduction does not keep the earlier grants from being
    // undone.
    try {
      co_await DeductRewardEntity(*entity, false);
    } catch (const std::exception& error) {
      spdlog::error("A reward of a purchase that failed could not be taken back: {}", error.what());
    }
  }
  std::rethrow_exception(failure);
}

engine::Task<> RewardEntityResolver::AddActiveEffect(RewardEntityPtr entity) {
  if (auto effect = MakeActiveEffect(std::move(entity))) {
    _activeEffects.AddNewActiveEffect(std::move(effect));
  }
  co_return;
}

std::shared_ptr<ActiveEffect> RewardEntityResolver::MakeActiveEffect(RewardEntityPtr entity) {
  // The cast is unchecked; both callers get here after a typeid match on this exact type.
  auto reward = std::static_pointer_cast<level::ActiveEffectRewardEntity>(entity);
  auto effect = std::make_shared<ActiveEffect>(reward, _activeEffects.Now());
  float power = 0;
  if (auto global = _economy.GetEconomy<level::GlobalEconomy>()) {
    power = global->GetActiveEffectPower(reward->ActiveEffectType());
  } else {
    spdlog::error("Couldn't GetActiveEffectPower for type {}",
                  engine::EnumName(reward->ActiveEffectType()));
  }
  // Also the way out when the economy is absent, as power is then still 0. Callers skip a null
  // effect and do not treat it as a failure.
  if (power <= 0) return nullptr;
  // Writes to the caller's own entity, which is shared here and not copied.
  reward->SetEffectPower(power);
  return effect;
}

}  // namespace rewards
