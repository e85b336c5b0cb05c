/*
 * Takes the player's bonuses from the server to the screen. VerifyAvailableBonuses asks the
 * controller, which lists the pending bonuses and then collects them by id; both requests pass
 * through the data source, which converts records, and the service, which runs each HTTP call as a
 * task and reports through callbacks. The presenter merges the collected bonuses by type, applies
 * all their rewards and only then shows the popups, one bonus after another. An exception thrown
 * while converting an answer comes back through the service as a call of the error callback, which
 * for the presenter ends in the log.
 */
#include "bonuses/gifts/user_bonuses.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "bonuses/gifts/outcomes.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "level/economy/sku_data.h"
#include "rewards/bonus_rewards_popup_args.h"
#include "rewards/popups/reward_popup_args.h"

namespace bonuses {
namespace {

/// A text entry of a bonus's additional data, or nothing.
std::optional<std::string> TextEntry(const Bonus& bonus, const std::string& key) {
  if (!bonus.AdditionalData) return std::nullopt;
  const auto found = bonus.AdditionalData->find(key);
  // An entry that is not a string counts as missing, so ChooseText goes on to the localized texts
  // instead of failing on the conversion.
  if (found == bonus.AdditionalData->end() || !found->second.Value().is_string()) {
    return std::nullopt;
  }
  return found->second.Value().get<std::string>();
}

// Picks the first source that has a text: the bonus's own entry, the key made for its type, then
// the general key. For a bonus of type 12 without a "title" entry, that means
// "successPopupBonusTitle_12" if it exists, otherwise "successPopupSingle_title". The general key
// is not checked with Has first.
std::string ChooseText(const Bonus& bonus, const std::string& entry, const std::string& typedKey,
                       std::string_view fallbackKey) {
  const auto& texts = engine::Localization::Current();
  std::string text;
  if (auto sent = TextEntry(bonus, entry)) {
    text = *sent;  // the server's own words, as sent
  } else if (texts.Has(typedKey)) {
    text = texts.Get(typedKey);
  } else {
    text = texts.Get(fallbackKey);
  }
  // Runs on whichever text was chosen, the server's included: with Count 3, "{nbBonus} gifts"
  // becomes "3 gifts". `text` is a local copy, so the localization table stays untouched.
  ReplaceAll(text, "{nbBonus}", std::to_string(bonus.Count));
  return text;
}

/// Subscribes `then` to a popup's next close only; answers false when there is no such popup.
bool OnNextClose(engine::Owner& owner, core::IPopup* popup, std::function<void()> then) {
  // The false answer tells ShowBonus that no close will ever come, so it must release its awaiter
  // itself.
  if (!popup) return false;
  // The handler needs its own subscription id to remove itself, but the id exists only once Add
  // has returned. Both sides therefore share this cell, which is filled after the handler has been
  // built.
  auto binding = std::make_shared<engine::SubscriptionId>();
  *binding = popup->OnClosePopup.Add(owner, [popup, binding, then = std::move(then)] {
    // Removed before `then` runs, so later closes of the same popup no longer reach this handler.
    popup->OnClosePopup.Remove(*binding);
    then();
  });
  return true;
}

}  // namespace

// Changes `first` in place, unlike a usual operator+, and leaves it as it was when the types
// differ. With rewards of kinds A and B, [A] plus [A, B] gives [A merged with A, B], and two
// Counts of 1 give 2. Id, Status and AdditionalData stay those of `first`.
Bonus& operator+(Bonus& first, const Bonus& second) {
  if (first.BonusType != second.BonusType) return first;
  // The work is done on a copy of the list and stored at the end, so an exception from a merge
  // leaves the list and Count of `first` unchanged. It also keeps the loop over `second` valid
  // when both arguments are the same object.
  std::vector<level::RewardEntityPtr> rewards = first.Rewards;
  for (const level::RewardEntityPtr& added : second.Rewards) {
    if (!added) continue;
    bool merged = false;
    for (level::RewardEntityPtr& reward : rewards) {
      level::RewardEntityPtr sum;
      // An empty slot in the first list is passed over and stays in place; an empty one in the
      // second was already dropped above.
      if (reward && reward->RewardEntityType() == added->RewardEntityType() &&
          level::SkuDataUtil::TryMergeRewardDataEntities(reward.get(), added.get(), sum)) {
        reward = std::move(sum);
        merged = true;
        // Stops at the first match; going on could add the same reward to several entries.
        break;
      }
    }
    // An appended reward takes part in the search for those that follow: [A] plus [B, B] can end
    // as [A, B merged with B].
    if (!merged) rewards.push_back(added);
  }
  first.Rewards = std::move(rewards);
  first.Count += second.Count;
  return first;
}

// --- the service

std::unique_ptr<net::bonuses::BonusApiService> BonusesKivService::MakeClient() const {
  return std::make_unique<net::bonuses::BonusApiService>(
      _platform->GetBaseUrl(), _platform->HttpServiceWithAuth(), _platform->DtoFormatter());
}

// The counterpart of DeliverOutcome for a call without an answer, since that template stores the
// answer in a variable, which void does not allow.
engine::Task<> BonusesKivService::RunVoid(engine::Task<> call, std::function<void()> onSuccess,
                                          BonusErrorCallback onError) {
  std::exception_ptr failure;
  try {
    co_await call;
    if (onSuccess) onSuccess();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // Called outside the try block, so an exception thrown by `onError` is not caught and handed to
  // `onError` a second time.
  if (failure && onError) onError(failure);
}

namespace {

// Each call keeps its client alive in the frame of the call.
template <class T, class Call>
engine::Task<T> WithClient(engine::Owner&, std::shared_ptr<net::bonuses::BonusApiService> client,
                           Call call) {
  // Awaited here rather than returned: returning the inner task would end this function, and with
  // it the hold on `client` and on the captures of `call`, while the request is still running.
  co_return co_await call(*client);
}

engine::Task<> WithClientVoid(engine::Owner&, std::shared_ptr<net::bonuses::BonusApiService> client,
                              std::int64_t bonusId) {
  // `co_await` keeps this frame, and so the client, until the deletion has finished.
  co_await client->DeleteBonusAsync(bonusId, engine::CancellationToken());
}

}  // namespace

void BonusesKivService::CollectBonus(
    std::int64_t bonusId, std::function<void(const net::bonuses::CollectedBonus&)> onSuccess,
    BonusErrorCallback onError) {
  std::shared_ptr<net::bonuses::BonusApiService> client = MakeClient();
  // The task is not kept, so the caller learns how the request ended only through a callback.
  DeliverOutcome<net::bonuses::CollectedBonus>(
      *this,
      WithClient<net::bonuses::CollectedBonus>(*this, client,
                                               [bonusId](net::bonuses::BonusApiService& api) {
                                                 return api.CollectBonusAsync(
                                                     bonusId, engine::CancellationToken());
                                               }),
      std::move(onSuccess), std::move(onError));
}

void BonusesKivService::CollectBonuses(
    std::vector<std::int64_t> bonusIds,
    std::function<void(const net::bonuses::CollectedBonusBatch&)> onSuccess,
    BonusErrorCallback onError) {
  std::shared_ptr<net::bonuses::BonusApiService> client = MakeClient();
  DeliverOutcome<net::bonuses::CollectedBonusBatch>(
      *this,
      WithClient<net::bonuses::CollectedBonusBatch>(
          *this, client,
          [ids = std::move(bonusIds)](net::bonuses::BonusApiService& api) {
            // `ids` lives in the lambda, which WithClient holds in its frame, so the list outlasts
            // the request.
            return api.CollectBonusesAsync(ids, engine::CancellationToken());
          }),
      std::move(onSuccess), std::move(onError));
}

void BonusesKivService::GetUserBonuses(
    std::function<void(const std::vector<net::bonuses::Bonus>&)> onSuccess,
    BonusErrorCallback onError) {
  std::shared_ptr<net::bonuses::BonusApiService> client = MakeClient();
  DeliverOutcome<std::vector<net::bonuses::Bonus>>(
      *this,
      WithClient<std::vector<net::bonuses::Bonus>>(*this, client,
                                                   [](net::bonuses::BonusApiService& api) {
                                                     return api.GetUserBonusesAsync(
                                                         engine::CancellationToken());
                                                   }),
      std::move(onSuccess), std::move(onError));
}

void BonusesKivService::DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                                    BonusErrorCallback onError) {
  RunVoid(WithClientVoid(*this, MakeClient(), bonusId), std::move(onSuccess), std::move(onError));
}

// --- the data source

level::RewardEntityPtr BonusesDataSource::RewardOf(const net::bonuses::SkuUnit& unit) {
  try {
    level::SkuData data;
    data.skuId = static_cast<std::int32_t>(unit.SkuId);
    level::SkuAdditionalData additional;
    // Starts as an object, so a unit without SkuData is read as `{}` and not as a JSON null.
    engine::json::Json map = engine::json::Json::object();
    if (unit.SkuData) {
      for (const auto& [key, value] : *unit.SkuData) map[key] = value.Value();
    }
    engine::json::Read(map, additional);
    data.additionalData = additional;
    return level::SkuDataUtil::BuildEntityFromSkuData(&data);
  } catch (const std::exception& error) {
    spdlog::error("Fail to parse the skuUnit: {}", error.what());
    // Passed on after logging, so the answer fails as a whole and no bonus arrives with a reward
    // silently missing.
    throw;
  }
}

Bonus BonusesDataSource::FromCollected(const net::bonuses::CollectedBonus& collected) {
  Bonus bonus{.Id = collected.Id,
              .Status = collected.Status,
              .AdditionalData = collected.AdditionalData,
              .Rewards = {},
              .BonusType = collected.BonusTypeId,
              .Count = 1};
  if (collected.SkuUnitResults) {
    for (const auto& result : *collected.SkuUnitResults) {
      // Results without a unit are skipped, as are null rewards below, so Rewards here holds no
      // empty slot and can be shorter than the list the server sent.
      if (!result || !result->SkuUnit) continue;
      if (auto reward = RewardOf(*result->SkuUnit)) bonus.Rewards.push_back(std::move(reward));
    }
  }
  return bonus;
}

void BonusesDataSource::CollectBonus(std::int64_t bonusId,
                                     std::function<void(const Bonus&)> onSuccess,
                                     BonusErrorCallback onError) {
  try {
    // `onError` is copied, not moved, because the catch block below may still need it.
    _service.CollectBonus(
        bonusId,
        [onSuccess](const net::bonuses::CollectedBonus& collected) {
          // Converted before the check for a callback, so an unreadable unit reaches `onError`
          // even when nobody asked for the answer.
          const Bonus bonus = FromCollected(collected);
          if (onSuccess) onSuccess(bonus);
        },
        onError);
  } catch (...) {
    // Covers what is thrown before the service has a task to report from, such as a failure while
    // making the client.
    if (onError) onError(std::current_exception());
  }
}

void BonusesDataSource::CollectBonuses(std::vector<std::int64_t> bonusIds,
                                       std::function<void(const std::vector<Bonus>&)> onSuccess,
                                       BonusErrorCallback onError) {
  try {
    _service.CollectBonuses(
        std::move(bonusIds),
        [onSuccess](const net::bonuses::CollectedBonusBatch& batch) {
          // The statuses are not examined: every record is taken as collected.
          std::vector<Bonus> bonuses;
          // A batch without results is a success with an empty list.
          if (batch.CollectResults) {
            for (const auto& record : *batch.CollectResults) {
              if (!record || !record->CollectDetails) {
                // One such record fails the whole batch: if the second of three lacks its details,
                // `onSuccess` does not run, not even with the first.
                throw std::runtime_error("A collect record has no collect details");
              }
              bonuses.push_back(FromCollected(*record->CollectDetails));
            }
          }
          if (onSuccess) onSuccess(bonuses);
        },
        onError);
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
}

void BonusesDataSource::GetUserBonuses(std::function<void(const std::vector<Bonus>&)> onSuccess,
                                       BonusErrorCallback onError) {
  try {
    _service.GetUserBonuses(
        [onSuccess](const std::vector<net::bonuses::Bonus>& listed) {
          std::vector<Bonus> bonuses;
          for (const net::bonuses::Bonus& record : listed) {
            Bonus bonus{.Id = record.Id, .BonusType = record.BonusTypeId};
            if (record.SkuUnits) {
              for (const auto& unit : *record.SkuUnits) {
                // Unlike FromCollected, this keeps a null for a missing unit or an unbuilt reward,
                // so position n in Rewards still matches position n in SkuUnits.
                bonus.Rewards.push_back(unit ? RewardOf(*unit) : nullptr);
              }
            }
            bonuses.push_back(std::move(bonus));
          }
          if (onSuccess) onSuccess(bonuses);
        },
        onError);
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
}

void BonusesDataSource::DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                                    BonusErrorCallback onError) {
  try {
    // `onSuccess` can be moved because only `onError` is used again after a throw.
    _service.DeleteBonus(bonusId, std::move(onSuccess), onError);
  } catch (...) {
    if (onError) onError(std::current_exception());
  }
}

// --- the controller

void BonusesController::CollectBonus(std::int64_t bonusId,
                                     std::function<void(const Bonus&)> onSuccess,
                                     BonusErrorCallback onError) {
  _source.CollectBonus(bonusId, std::move(onSuccess), std::move(onError));
}

void BonusesController::CollectBonuses(std::vector<std::int64_t> bonusIds,
                                       std::function<void(const std::vector<Bonus>&)> onSuccess,
                                       BonusErrorCallback onError) {
  _source.CollectBonuses(std::move(bonusIds), std::move(onSuccess), std::move(onError));
}

// Does more than list: whatever is pending gets collected, and `onSuccess` receives the collected
// records with their status and texts. Both requests share `onError`, and the controller must
// still exist when the list arrives.
void BonusesController::GetUserBonuses(std::function<void(const std::vector<Bonus>&)> onSuccess,
                                       BonusErrorCallback onError) {
  _source.GetUserBonuses(
      [this, onSuccess, onError](const std::vector<Bonus>& pending) {
        // Nothing pending is a success, and it saves the batch request.
        if (pending.empty()) {
          if (onSuccess) onSuccess({});
          return;
        }
        std::vector<std::int64_t> ids;
        // Only listed ids are collected: bonuses 4 and 9 give one request for {4, 9}, and a bonus
        // that appears after the listing waits for the next check.
        for (const Bonus& bonus : pending) ids.push_back(bonus.Id);
        _source.CollectBonuses(std::move(ids), onSuccess, onError);
      },
      onError);
}

void BonusesController::DeleteBonus(std::int64_t bonusId, std::function<void()> onSuccess,
                                    BonusErrorCallback onError) {
  _source.DeleteBonus(bonusId, std::move(onSuccess), std::move(onError));
}

// --- the presenter

void BonusesPresenter::VerifyAvailableBonuses() {
  // The callback starts OnBonusesReceived without awaiting it, so it returns without waiting for
  // the popups to close.
  _controller.GetUserBonuses(
      [this](const std::vector<Bonus>& bonuses) { OnBonusesReceived(bonuses); },
      [](std::exception_ptr error) {
        spdlog::error("Bonus service error : {}", MessageOf(error));
      });
}

// Bonuses of types 7, 3, 7 become two entries: type 7 with Count 2, then type 3 with Count 1. The
// first bonus of a type supplies the entry's Id and texts; later ones add only rewards and count.
std::vector<Bonus> BonusesPresenter::MergeBonusesByType(const std::vector<Bonus>& bonuses) {
  std::vector<Bonus> merged;
  for (const Bonus& bonus : bonuses) {
    auto same = std::find_if(merged.begin(), merged.end(), [&bonus](const Bonus& other) {
      return other.BonusType == bonus.BonusType;
    });
    if (same == merged.end()) {
      // A copy of its own: merging changes the rewards of the bonus that stands for the group.
      Bonus first = bonus;
      first.Rewards.clear();
      for (const auto& reward : bonus.Rewards) {
        // Multiply(1) makes the copy; an empty slot stays empty until OnBonusesReceived removes
        // it.
        first.Rewards.push_back(reward ? reward->Multiply(1) : nullptr);
      }
      merged.push_back(std::move(first));
    } else {
      *same + bonus;
    }
  }
  return merged;
}

std::string BonusesPresenter::GetTitleTextFor(const Bonus& bonus) {
  return ChooseText(bonus, "title", "successPopupBonusTitle_" + std::to_string(bonus.BonusType),
                    "successPopupSingle_title");
}

std::string BonusesPresenter::GetContentTextFor(const Bonus& bonus) {
  return ChooseText(bonus, "message", "successPopupBonusBody_" + std::to_string(bonus.BonusType),
                    "successPopupSingle_body");
}

// Takes the list by value, since the reference given to the callback need not outlive the first
// suspension.
engine::Task<> BonusesPresenter::OnBonusesReceived(std::vector<Bonus> bonuses) {
  if (bonuses.empty()) co_return;
  try {
    std::vector<Bonus> merged = MergeBonusesByType(bonuses);
    // Must come before the next step: a bonus holding nothing but nulls would not count as empty,
    // and would get a popup with no reward in it.
    for (Bonus& bonus : merged) std::erase(bonus.Rewards, nullptr);
    std::erase_if(merged, [](const Bonus& bonus) { return bonus.Rewards.empty(); });
    // The server has them collected already: all are paid before the first is shown, so a stop
    // while one is on screen loses none of those after it.
    for (const Bonus& bonus : merged) co_await GiveRewards(bonus.Rewards);
    // The pointer ShowBonus returns is a temporary that lives to the end of this expression, which
    // keeps the awaiter alive during the wait. The next bonus is shown only after this one's
    // popups have closed.
    for (const Bonus& bonus : merged) co_await *ShowBonus(bonus);
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    // Logged here because no caller awaits this task and could receive the error.
    spdlog::error("Bonus service error : {}", error.what());
  }
}

// Applies the rewards strictly one after another, in list order.
engine::Task<> BonusesPresenter::GiveRewards(std::vector<level::RewardEntityPtr> rewards) {
  for (const level::RewardEntityPtr& reward : rewards) {
    co_await _resolver.ApplyRewardEntity(reward, false);
  }
}

std::shared_ptr<core::Awaiter<>> BonusesPresenter::ShowBonus(const Bonus& bonus) {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  // This one count is given back on exactly one of three paths: there is no bonus popup, there is
  // no flying popup, or the flying popup has closed. A new path through this method has to release
  // it once too, or OnBonusesReceived would wait forever.
  awaiter->AddRef();
  auto* flying = _popups.GetPopupByType(core::PopupType::FlyingRewards);
  auto* popup = _popups.GetPopupByType(core::PopupType::BonusRewards);
  if (!popup) {
    awaiter->Release();
    return awaiter;
  }
  // The close handler runs long after this method has returned, when `bonus` may be gone, so it
  // captures its own list.
  const std::vector<level::RewardEntityPtr> rewards = bonus.Rewards;
  // Subscribed before the popup is shown, so that even an immediate close is noticed.
  OnNextClose(*this, popup, [this, flying, awaiter, rewards] {
    // The same order applies to the second popup: subscribe first, show afterwards. Its close is
    // what finally completes the awaiter.
    if (!OnNextClose(*this, flying, [awaiter] { awaiter->Release(); })) {
      awaiter->Release();
      return;
    }
    _popups.ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards,
                                   rewards::FlyingRewardPopupArgs{.Rewards = rewards});
  });
  const auto& texts = engine::Localization::Current();
  _popups.ShowPopupByTypeAndArgs(core::PopupType::BonusRewards,
                                 rewards::BonusRewardsPopupArgs{
                                     .TitleText = GetTitleTextFor(bonus),
                                     .ContentText = GetContentTextFor(bonus),
                                     .ClaimBtnText = texts.Get("buttonClaim"),
                                     .Rewards = bonus.Rewards,
                                     .WithFlyingAnim = false,
                                 });
  return awaiter;
}

}  // namespace bonuses
