/*
 * Grants rewards through the reward model and then opens a popup that lists them. The show methods
 * fetch the reward's data, go through ClaimRewards, which picks the grant and its saving, event or
 * report by source, and end with the popup call. The hourly chest takes a longer path: a claim
 * without a Facebook sign-in leaves a listener on the bus, which pays the remaining share if the
 * player signs in before the chest closes. _calibratingId and _calibrationMultipliers hold that
 * wait, and StopCalibration ends it.
 */
#include "rewards/reward_controller.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "level/economy/global_economy.h"
#include "player_data/save/user_model.h"
#include "rewards/authentication_manager.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward_model.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace rewards {
namespace {

using level::RewardDataEntityType;

/// Moves the first entity of `kind` at or after `from` to `to`; false when there is none.
bool MoveFirst(std::vector<level::RewardEntityPtr>& list, RewardDataEntityType kind,
               std::size_t to) {
  // The search runs over the whole list from its start and skips null entries.
  auto found = std::find_if(list.begin(), list.end(), [kind](const level::RewardEntityPtr& e) {
    return e && e->RewardEntityType() == kind;
  });
  if (found == list.end()) return false;
  level::RewardEntityPtr entity = std::move(*found);
  list.erase(found);
  // The target position counts in the list after the erase, and is capped at its new size. With
  // [stars, coins] and position 0, coins is taken out and put back in front: [coins, stars].
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(to, list.size())),
              std::move(entity));
  return true;
}

}  // namespace

RewardItem RewardItem::From(const level::RewardEntityPtr& entity) {
  // A null entity gives an item with empty strings, for which the entry view hides its icon.
  return RewardItem{.Sprite = entity ? entity->GetSprite() : std::string(),
                    .Text = entity ? entity->GetRewardDescription() : std::string(),
                    .Entity = entity};
}

RewardController::RewardController(RewardControllerServices services) : _s(std::move(services)) {}

// May be null; the callers here check before they hook its close signal.
core::IPopup* RewardController::ChestPopup() {
  return _s.Popups.GetPopupByType(core::PopupType::Reward);
}

std::optional<RewardController::Multipliers> RewardController::HourlyMultipliers() const {
  const auto global = _s.Economy.GetEconomy<level::GlobalEconomy>();
  // No economy gives no value at all, which differs from an empty list: ClaimHourly then treats
  // even a signed-in player's chest as a base one.
  if (!global) return std::nullopt;
  const level::AuthenticationData& data = global->AuthenticationData();
  data.HourlyRewardBonusConfigs();  // refuses a kind listed twice
  // In the file's order: only the last entry acts, and that is the last one listed.
  Multipliers multipliers;
  for (const level::HourlyRewardBonusData& config : data.hourlyRewardMultiplierConfigs) {
    multipliers.emplace_back(config.EntityType, config.Multiplier);
  }
  return multipliers;
}

void RewardController::ClaimRewards(int id, RewardType type) {
  switch (type) {
    case RewardType::ScoreBonusReward: {
      _s.Model.ApplyRewardByType(type, id);
      _s.User.SetLastOpenedScoreBonusReward(id);
      auto* analytics = telemetry::AnalyticsManager::Instance();
      const auto global = _s.Economy.GetEconomy<level::GlobalEconomy>();
      // Only the report depends on these checks and on the stage row; the grant and the saved id
      // above stand without them.
      if (analytics && global && global->ScoreChest) {
        const auto& stages = global->ScoreChest->StageScoreData;
        const auto stage =
            std::find_if(stages.begin(), stages.end(),
                         [id](const level::StageScoreData& s) { return s.Id == id; });
        const auto progress = _s.User.GetScoreBonusProgressData();
        if (stage != stages.end()) {
          analytics->AddOpenScoreChestEvent("Chest" + std::to_string(id),
                                            progress ? progress->Current : 0, stage->RewardArray());
        }
      }
      break;
    }
    case RewardType::HourlyReward:
      ClaimHourly(id);
      break;
    case RewardType::Quest:
      _s.Model.ApplyRewardByType(type, id);
      // Raised after the grant call and, on the way through ShowQuestReward, before the chest
      // popup opens.
      OnQuestRewardClaimed.Invoke();
      break;
    case RewardType::ChapterProgress: {
      _s.Model.ApplyRewardByType(type, id);
      _s.User.SetChapterProgressRewardClaimed(id);
      core::ChapterRewardEvent event;
      event.ChapterId = id;
      // Second of two events for a chapter: ShowChapterProgressReward sends the first, with
      // IsClaimed false, before it claims.
      event.IsClaimed = true;
      _s.Bus.SendEvent(event);
      _s.Map.StartNewChapterRefill();
      break;
    }
    default:
      _s.Model.ApplyRewardByType(type, id);
      break;
  }
}

// Sets the multipliers first, then applies the reward, since the grant reads whatever multiplier
// the reward holds at that moment. Reporting and the start of the next wait follow for both the
// signed-in and the base claim.
void RewardController::ClaimHourly(int id) {
  const auto multipliers = HourlyMultipliers();
  if (multipliers && _s.SignIn.IsLoginWithFacebook()) {
    // Each kind of the bundle takes its own multiplier, as the chest popup counts it up.
    for (const auto& [kind, m] : *multipliers) {
      _s.Model.SetMultiplierByType(RewardType::HourlyReward, id, m, kind);
    }
  } else {
    // The base chest, as the popup lists it: the multipliers of an earlier signed-in claim, or of
    // a sign-in share, stay on the reward and would pay more than it shows.
    _s.Model.SetMultiplierByType(RewardType::HourlyReward, id, 1);
    // A sign-in while the chest is open pays the sign-in share of it.
    StopCalibration();
    _calibratingId = id;
    // Kept from the time of the claim, so a later sign-in pays by the same figures even if the
    // economy is read anew meanwhile.
    _calibrationMultipliers = multipliers;
    _s.Bus.Add(*this, &RewardController::CalibrateHourlyReward);
    // ShowHourlyChest claims before it shows, so this hook is in place before the chest opens.
    // With no popup to hook, the wait ends at the next sign-in event or the next base claim.
    if (auto* popup = ChestPopup()) {
      popup->OnClosePopup.Add(*this, [this] { StopCalibration(); });
      popup->OnClosePopupAutoCleanupOnce();
    }
  }
  _s.Model.ApplyRewardByType(RewardType::HourlyReward, id);

  const int chapter = _s.User.GetCurrentOpenedChapter();
  const auto economy = _s.Chapters.GetChapterEconomy(chapter);
  const level::ChapterEconomyHourlyReward* entry = nullptr;
  if (economy) {
    for (const auto& reward : economy->HourlyRewards()) {
      if (reward.ID() == id) {
        entry = &reward;
        break;
      }
    }
  }
  if (!entry) {
    // The chest was paid; without its row there is nothing to report, but the wait starts.
    spdlog::warn("No hourly reward {} in the economy of chapter {}", id, chapter);
  } else if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddCollectedHourlyRewardEvent(chapter, entry->Rewards());
  }
  SetNewHourlyRewardDataInView();
}

void RewardController::SetNewHourlyRewardDataInView() {
  const engine::DateTime now = _s.Now();
  player_data::UserHourlyChestData record;
  record.LastCollectTime = now;
  // A chest claimed at 10:00 is next due at 14:00.
  record.NextCollectTime = now + engine::TimeSpan::FromHours(HourlyRewardDelay);
  // The reminder starts with passed level 4. If scheduling it throws, the error is logged and the
  // record below is still saved, so the wait holds without a reminder.
  if (_s.User.GetLastLevelPassedId() > 3) {
    try {
      _s.Map.SetHourlyRewardNotification(record.NextCollectTime.Value);
    } catch (const std::exception& error) {
      spdlog::error("{}", error.what());
    }
  }
  // Saved, not handed to the shop's hourly chest: the shop sits above the rewards and reads the
  // saved record again at each of its shows, so it never shows a chest older than this one.
  _s.User.SetLastHourlyBonusData(record);
}

void RewardController::CalibrateHourlyReward(core::AuthenticationSucceedEvent&) {
  if (!_calibratingId) return;
  // Both values are copied out before the wait is stopped, because StopCalibration clears the id.
  // Stopping ahead of the grant means a second sign-in event finds no id and pays nothing.
  const int id = *_calibratingId;
  const auto multipliers = _calibrationMultipliers;
  StopCalibration();
  // Without the sign-in block there is no sign-in share to pay.
  if (!multipliers) return;
  for (const auto& [kind, m] : *multipliers) {
    // The base was paid at the claim, so only the rest is due: with a multiplier of 3, 100 coins
    // paid then are followed by 200 now, the 300 that a signed-in claim pays at once.
    _s.Model.SetMultiplierByType(RewardType::HourlyReward, id, m - 1, kind);
  }
  _s.Model.ApplyRewardByType(RewardType::HourlyReward, id);
}

void RewardController::StopCalibration() {
  // The id is set exactly while the listener is on the bus. This makes a repeated call harmless,
  // as when the popup closes after a sign-in has already ended the wait.
  if (!_calibratingId) return;
  _calibratingId.reset();
  _s.Bus.Remove(*this, &RewardController::CalibrateHourlyReward);
}

void RewardController::ClaimAndShowChest(RewardType type, RewardPopupType popupType, int id,
                                         core::RewardChestType chest) {
  // The popup lists the base amounts, taken before the claim applies any multiplier.
  const RewardDataPtr data = _s.Model.GetRewardDataByType(type, id);
  ClaimRewards(id, type);
  // AppliedMultiplier keeps its default of 0, so the chest opens with plain amounts and no
  // multiplier banner, also after a signed-in hourly claim.
  RewardPopupArgs args;
  args.RewardType = type;
  args.PopupType = popupType;
  args.RewardId = id;
  args.RewardChestType = chest;
  // Without data the popup still opens, with an empty list.
  if (data) args.Rewards = data->Rewards;
  _s.Popups.ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
}

void RewardController::ShowScoreBonusReward(int id) {
  ClaimAndShowChest(RewardType::ScoreBonusReward, RewardPopupType::ScoreChest, id,
                    core::RewardChestType::None);
  if (auto* popup = ChestPopup()) {
    // The score progress popup stays up behind the chest and is hidden when the chest closes.
    popup->OnClosePopup.Add(
        *this, [this] { _s.Popups.HidePopupByType(core::PopupType::ScoreBonusProgress); });
    popup->OnClosePopupAutoCleanupOnce();
  }
}

void RewardController::ShowHourlyChest() {
  // The reward id is the opened chapter plus one: with chapter 2 open, chest 3 is claimed, and
  // ClaimHourly looks for row 3 in the economy of chapter 2.
  ClaimAndShowChest(RewardType::HourlyReward, RewardPopupType::HourlyChest,
                    _s.User.GetCurrentOpenedChapter() + 1, core::RewardChestType::None);
}

void RewardController::ShowQuestReward(int questSaveId, core::RewardChestType chest) {
  ClaimAndShowChest(RewardType::Quest, RewardPopupType::QuestChest, questSaveId, chest);
}

bool RewardController::ShowChapterProgressReward(int chapterId, std::function<void()> onClaim) {
  const RewardDataPtr data = _s.Model.GetRewardDataByType(RewardType::ChapterProgress, chapterId);
  if (!data || data->Rewards.empty()) return false;
  // The handler's own list: what the ordering adds is granted by the claim below.
  OrderChapterProgressRewards(data->Rewards);
  core::ChapterRewardEvent event;
  event.ChapterId = chapterId;
  event.IsClaimed = false;
  _s.Bus.SendEvent(event);
  ClaimRewards(chapterId, RewardType::ChapterProgress);
  BonusRewardsPopupArgs args;
  args.TitleText = engine::Localization::Current().Get("newChapterRewardTitle");
  // Copied after the ordering, so the popup lists the appended energy lines too.
  args.Rewards = data->Rewards;
  args.OnClaimClicked = std::move(onClaim);
  _s.Popups.ShowPopupByTypeAndArgs(core::PopupType::BonusRewards, args);
  return true;
}

void RewardController::OrderChapterProgressRewards(
    std::vector<level::RewardEntityPtr>& rewards) const {
  std::size_t position = 0;
  for (const RewardDataEntityType kind :
       {RewardDataEntityType::CoinsReward, RewardDataEntityType::EnergyReward,
        RewardDataEntityType::StarsReward}) {
    // The position advances only when a kind was found, so a missing one leaves no gap: [stars,
    // piggy, coins] becomes [coins, stars, piggy].
    if (MoveFirst(rewards, kind, position)) ++position;
  }
  MoveFirst(rewards, RewardDataEntityType::ActiveEffectReward, position);

  const int chapter = _s.Map.CurrentMapChapter();
  const int maximum = _s.Map.MaxPlayerEnergy(chapter);
  const int before = _s.Map.MaxPlayerEnergy(chapter - 1);
  const int energy = static_cast<int>(_s.Wallet.GetCurrency(level::RewardDataEntityTypes::Energy));
  // With a maximum of 30 and 12 energy in the wallet, a refill of 18 is appended; a wallet at or
  // above the maximum gets no line.
  if (maximum - energy > 0) {
    rewards.push_back(std::make_shared<level::EnergyRewardEntity>(maximum - energy, 0));
  }
  // The "MAX" line appears only when this chapter's maximum is above the previous one's, for
  // example 30 after 25.
  if (maximum - before > 0) {
    auto max = std::make_shared<level::EnergyRewardEntity>(0, 0);
    max->ShowAsMaxEnergy = true;
    rewards.push_back(max);
  }
  auto piggy = std::find_if(rewards.begin(), rewards.end(), [](const level::RewardEntityPtr& e) {
    return e && e->RewardEntityType() == RewardDataEntityType::PiggyTierReward;
  });
  // Runs after the energy lines are appended, or they would end up behind the piggy tier. The
  // others keep their order: [coins, piggy, energy] becomes [coins, energy, piggy].
  if (piggy != rewards.end()) std::rotate(piggy, piggy + 1, rewards.end());
}

bool RewardController::IsHourlyRewardAvailable() const {
  if (!_s.User.HasLastHourlyBonusData()) return true;
  // The comparison is strict: a chest due at 14:00 is not yet available at 14:00 exactly. A player
  // without a record can collect at once.
  return _s.Now() > _s.User.GetLastHourlyBonusData().NextCollectTime.Value;
}

bool RewardController::IsHourlyRewardTutorialStage() const {
  // The check for a record comes before the read of its fields.
  return _s.User.GetLastLevelPassedId() == 4 && _s.User.HasLastHourlyBonusData() &&
         _s.User.GetLastHourlyBonusData().LastCollectedId == 0;
}

}  // namespace rewards
