#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/popups/popup_type.h"
#include "engine/dates.h"
#include "engine/owner.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/economy/reward_entities.h"
#include "rewards/reward.h"

namespace core {
class AuthenticationSucceedEvent;
class EventAggregator;
class IPopup;
class PopupManager;
}  // namespace core
namespace player_data {
class UserModel;
}
namespace wallet {
class CurrenciesController;
}
namespace level {
class IEconomySource;
}

namespace rewards {

class IRewardSignIn;
class IChapterEconomySource;
class RewardModel;
enum class RewardPopupType;

/// One displayed reward of a popup: its picture, its amount as text and the entity behind it.
struct RewardItem {
  std::string Sprite;
  std::string Text;
  level::RewardEntityPtr Entity;

  /// The entity's picture and its description at its own count.
  static RewardItem From(const level::RewardEntityPtr& entity);
};

/// What the reward controller needs of the map's energy and reminders, which live above it.
class IRewardMapServices {
 public:
  virtual ~IRewardMapServices() = default;
  /// Starts refilling energy to the new chapter's maximum; not awaited.
  virtual void StartNewChapterRefill() = 0;
  /// The player's energy cap now.
  virtual int MaxEnergy() const = 0;
  /// The maximum energy of a chapter.
  virtual int MaxPlayerEnergy(int chapterId) const = 0;
  /// The chapter the map shows.
  virtual int CurrentMapChapter() const = 0;
  /// Schedules the reminder of the next hourly chest; may throw.
  virtual void SetHourlyRewardNotification(engine::DateTime nextCollectTimeUtc) = 0;
};

/// What the reward controller works with.
struct RewardControllerServices {
  IRewardSignIn& SignIn;
  core::PopupManager& Popups;
  player_data::UserModel& User;
  RewardModel& Model;
  core::EventAggregator& Bus;
  wallet::CurrenciesController& Wallet;
  level::IEconomySource& Economy;
  IChapterEconomySource& Chapters;
  IRewardMapServices& Map;
  std::function<engine::DateTime()> Now;
};

/// Grants the reward of one source and then presents it: every show claims first, so the wallet,
/// the save and the events have changed before its popup opens, and closing the popup grants
/// nothing more. Score, hourly and quest chests open in the chest popup; the chapter's progress
/// reward in the reward list. It also keeps the hourly chest's timing and its Facebook
/// multipliers. Main thread.
class RewardController : public engine::Owner {
 public:
  /// The hours between two hourly chests.
  static constexpr int HourlyRewardDelay = 4;

  explicit RewardController(RewardControllerServices services);

  /// Raised after a quest chest has been granted.
  engine::Signal<> OnQuestRewardClaimed;

  void ShowScoreBonusReward(int id);
  /// The hourly chest of the current opened chapter.
  void ShowHourlyChest();
  /// The chest of the quest saved under `questSaveId`, in the skin of `chest`.
  void ShowQuestReward(int questSaveId, core::RewardChestType chest);
  /// False, with nothing claimed or shown, when the chapter has no progress reward; `onClaim`
  /// runs when the list's claim button is pressed.
  bool ShowChapterProgressReward(int chapterId, std::function<void()> onClaim);

  /// Grants one reward by its source.
  void ClaimRewards(int id, RewardType type);

  bool IsHourlyRewardAvailable() const;
  /// Whether the player stands where the hourly chest is first taught: the last passed level is
  /// 4 and the saved hourly record has collected nothing yet. False without a record.
  bool IsHourlyRewardTutorialStage() const;

  /// Orders a chapter's progress list in place: coins, energy, stars, then a buff, the energy
  /// refill to the new maximum and its "MAX" line appended, a piggy tier last.
  void OrderChapterProgressRewards(std::vector<level::RewardEntityPtr>& rewards) const;

 private:
  void ClaimAndShowChest(RewardType type, RewardPopupType popupType, int id,
                         core::RewardChestType chest);
  void ClaimHourly(int id);
  void CalibrateHourlyReward(core::AuthenticationSucceedEvent& event);
  void StopCalibration();
  void SetNewHourlyRewardDataInView();
  core::IPopup* ChestPopup();
  /// The sign-in multipliers of the hourly chest in the economy file's order; none without a
  /// global economy.
  using Multipliers = std::vector<std::pair<level::RewardDataEntityType, float>>;
  std::optional<Multipliers> HourlyMultipliers() const;

  RewardControllerServices _s;
  /// The hourly chest a sign-in would calibrate, while its popup is open.
  std::optional<int> _calibratingId;
  /// None when no global economy was read at the claim: a sign-in then grants nothing.
  std::optional<Multipliers> _calibrationMultipliers;
};

}  // namespace rewards
