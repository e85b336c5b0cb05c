/*
 * Keeps the timed buffs in memory and mirrors them to one file. Launch loads the record and cleans
 * it silently; later lookups, additions and a repeating check remove expired buffs with events.
 * Loading replaces the whole record, so it has to come before anything is added. Additions change
 * the list first and save at the end. The feature switch hides buffs from lookups, but cleaning
 * and adding do not stop for it.
 */
#include "rewards/active_effects/active_effects_manager.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "core/save_utils.h"
#include "engine/files.h"
#include "player_data/time_utils.h"

namespace rewards {

ActiveEffectsManager::ActiveEffectsManager(core::EventAggregator& bus,
                                           const core::FeatureUtils& features, GameClock clock,
                                           std::function<bool()> isPvpStage,
                                           std::filesystem::path file)
    : _bus(bus),
      _features(features),
      _clock(clock ? std::move(clock) : GameClock(&player_data::TimeUtils::CurrentTime)),
      _isPvpStage(std::move(isPvpStage)),
      _file(file.empty() ? core::SaveUtils::ActiveEffectsFilePath() : std::move(file)) {}

void ActiveEffectsManager::OnPreLaunch() {
  Load();
  CleanExpiredActiveEffects(false);
}

void ActiveEffectsManager::Load() {
  if (const std::optional<std::string> text = engine::files::Read(_file)) {
    std::unique_ptr<ActiveEffectsUserData> loaded;
    try {
      loaded = ActiveEffectsUserData::FromText(*text);
    } catch (const std::exception&) {
      // Kept for a later look; the next write starts the file again from the buffs in memory.
      engine::files::SetAside(_file);
      throw;
    }
    if (loaded) {
      // Assigned only after the text has been read completely, so a read that throws leaves the
      // record in memory untouched.
      _userData = std::move(*loaded);
      return;
    }
    _userData = {};
  }
  // Reached without a file, when the record in memory is written as it is, or with a file that
  // held no record, after the reset above.
  Save();
}

void ActiveEffectsManager::Save() { engine::files::WriteAtomically(_file, _userData.ToText()); }

void ActiveEffectsManager::CleanExpiredActiveEffects(bool triggerEvent) {
  // Collected first because erasing inside the loop would invalidate its iterators. The copied
  // pointers also keep each buff alive for its event.
  std::vector<ActiveEffectPtr> expired;
  for (const ActiveEffectPtr& effect : _userData.ActiveEffects) {
    // A buff whose end equals the current time stays until a later check.
    if (_clock() > effect->Expiry()) expired.push_back(effect);
  }
  if (expired.empty()) return;
  for (const ActiveEffectPtr& effect : expired) {
    auto& list = _userData.ActiveEffects;
    // The buff leaves the list before its event is sent, so a listener that reads the list no
    // longer finds it. The file is written after the last event.
    list.erase(std::find(list.begin(), list.end(), effect));
    if (triggerEvent) {
      ActiveEffectExpiredEvent event;
      event.ExpiredActiveEffect = effect;
      _bus.SendEvent(event);
    }
  }
  Save();
}

void ActiveEffectsManager::StartCheckingForActiveEffectsExpiry() {
  if (_expiryCheck.IsValid()) return;
  _expiryCheck = CheckExpiry();
}

engine::Task<> ActiveEffectsManager::CheckExpiry() {
  while (true) {
    // Real time: a slowed or sped-up game does not change when buffs end.
    co_await engine::DelayMs(static_cast<int>(kExpiryCheckSeconds * 1000));
    try {
      CleanExpiredActiveEffects(true);
    } catch (const std::exception& error) {
      // A failed write would end the check for the rest of the run; the buffs in memory are
      // already right, and the next add, or a clean that removes one, writes them again.
      spdlog::error("The expired buffs could not be saved: {}", error.what());
    }
  }
}

// A null `power` matches any power; `Add` relies on this to find the buff that a new one replaces.
ActiveEffectPtr ActiveEffectsManager::FindFirst(ActiveEffectType type, level::ColorType color,
                                                const float* power) const {
  for (const ActiveEffectPtr& effect : _userData.ActiveEffects) {
    const ActiveEffectRewardEntity& entity = *effect->RewardConfigObject();
    if (entity.ActiveEffectType() != type || entity.UnitColor() != color) continue;
    if (power != nullptr && entity.EffectPower() != *power) continue;
    return effect;
  }
  return nullptr;
}

bool ActiveEffectsManager::TryGetActiveEffect(ActiveEffectType type, level::ColorType color,
                                              ActiveEffectPtr& found) {
  found = nullptr;
  // An empty callback counts as not being in the PVP stage. Returning before the clean means that
  // a lookup during a match neither sends events nor writes the file.
  if (_isPvpStage && _isPvpStage()) return false;
  CleanExpiredActiveEffects(true);
  if (!_features.IsActiveEffectsEnabled()) return false;
  found = FindFirst(type, color, nullptr);
  return found != nullptr;
}

// Unlike `TryGetActiveEffect`, this does not ask about the PVP stage.
bool ActiveEffectsManager::TryGetActiveEffectWithPower(ActiveEffectType type,
                                                       level::ColorType color, float power,
                                                       ActiveEffectPtr& found) {
  found = nullptr;
  CleanExpiredActiveEffects(true);
  if (!_features.IsActiveEffectsEnabled()) return false;
  found = FindFirst(type, color, &power);
  return found != nullptr;
}

void ActiveEffectsManager::AddNewActiveEffect(ActiveEffectPtr newActiveEffect) {
  Add(std::move(newActiveEffect));
  Save();
}

void ActiveEffectsManager::AddPurchaseEffects(const std::vector<ActiveEffectPtr>& effects,
                                              const std::string& transactionId) {
  if (effects.empty()) return;
  if (IsPurchaseGranted(transactionId)) {
    spdlog::info("The buffs of this purchase were granted before; they are not added again");
    return;
  }
  // Equal buffs within one purchase merge with each other: with the feature on, two of 15 minutes
  // with the same kind, colour and power become one of 30.
  for (const ActiveEffectPtr& effect : effects) Add(effect);
  if (!transactionId.empty()) {
    auto& granted = _userData.GrantedPurchases;
    granted.push_back(transactionId);
    if (granted.size() > GrantedPurchasesKept) {
      // Drops the oldest ids from the front: with 101 entries one goes, and the newest 100 stay.
      granted.erase(granted.begin(),
                    granted.end() - static_cast<std::ptrdiff_t>(GrantedPurchasesKept));
    }
  }
  Save();
}

bool ActiveEffectsManager::IsPurchaseGranted(const std::string& transactionId) const {
  if (transactionId.empty()) return false;
  const auto& granted = _userData.GrantedPurchases;
  return std::find(granted.begin(), granted.end(), transactionId) != granted.end();
}

void ActiveEffectsManager::Add(ActiveEffectPtr newActiveEffect) {
  CleanExpiredActiveEffects(true);
  // This reference lives through `newActiveEffect`, so the pointer may only be moved after the
  // last use of `entity`.
  const ActiveEffectRewardEntity& entity = *newActiveEffect->RewardConfigObject();
  ActiveEffectPtr existing;
  // The exact power is tried first because the lookup below ignores power and would discard a buff
  // that should be extended. With 20 minutes left, a 15 minute buff of equal power gives 35; one
  // of another power starts at its own 15.
  if (TryGetActiveEffectWithPower(entity.ActiveEffectType(), entity.UnitColor(),
                                  entity.EffectPower(), existing)) {
    existing->Merge(*newActiveEffect);
  } else {
    if (TryGetActiveEffect(entity.ActiveEffectType(), entity.UnitColor(), existing)) {
      // A buff of another power replaces the old one; its remaining time is lost.
      auto& list = _userData.ActiveEffects;
      list.erase(std::find(list.begin(), list.end(), existing));
    }
    _userData.ActiveEffects.push_back(std::move(newActiveEffect));
  }
}

std::vector<ActiveEffectPtr> ActiveEffectsManager::GetActiveEffectsForUser() {
  CleanExpiredActiveEffects(true);
  if (!_features.IsActiveEffectsEnabled()) return {};
  // The list is copied but the buffs are shared, so a later merge shows through the returned
  // pointers.
  return _userData.ActiveEffects;
}

// More than a plain query: it runs the same clean, which can send events and write the file.
bool ActiveEffectsManager::HasActiveEffects() { return !GetActiveEffectsForUser().empty(); }

}  // namespace rewards
