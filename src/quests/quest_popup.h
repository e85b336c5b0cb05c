#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "core/popups/popup.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "quests/quest.h"

namespace quests {

enum class QuestPopupState {
  NoQuests = 0,
  Quest1 = 1,
  Quest2 = 2,
  Quest3 = 3,
  QuestsCompleted = 4
};

/// The pictures of the quest screen: one per task, a closed and an open one per chest.
struct QuestItemSprite {
  std::string Sprite;
  level::QuestTaskType QuestTaskType = level::QuestTaskType::CollectStars;
};
struct ChestItemSprite {
  std::string Sprite;
  player_data::RewardChestType RewardChestType = player_data::RewardChestType::None;
};
struct QuestSpriteItemsScriptableObject {
  std::vector<QuestItemSprite> QuestItems;
  std::vector<ChestItemSprite> ChestClosedItems;
  std::vector<ChestItemSprite> ChestOpenedItems;
};
BOOST_DESCRIBE_STRUCT(QuestItemSprite, (), (Sprite, QuestTaskType))
BOOST_DESCRIBE_STRUCT(ChestItemSprite, (), (Sprite, RewardChestType))
BOOST_DESCRIBE_STRUCT(QuestSpriteItemsScriptableObject, (),
                      (QuestItems, ChestClosedItems, ChestOpenedItems))

/// The quest pictures from "SpriteResolvers/QuestSpriteResolver". A key without an entry throws.
class QuestSpriteResolver {
 public:
  static constexpr const char* QuestSpriteResolverName = "SpriteResolvers/QuestSpriteResolver";
  QuestSpriteResolver();
  explicit QuestSpriteResolver(QuestSpriteItemsScriptableObject items)
      : SpriteItems(std::move(items)) {}

  std::string GetSprite(level::QuestTaskType task) const;
  std::string GetSpriteClosedChest(player_data::RewardChestType chest) const;
  std::string GetSpriteOpenedChest(player_data::RewardChestType chest) const;

  QuestSpriteItemsScriptableObject SpriteItems;
};

/// One daily quest row: its task, progress, chest and, once complete, a pulsing claim button.
class QuestItemView : public engine::Node {
 public:
  QuestItemView(std::string name, glm::vec2 size);

  void Init(const QuestPtr& quest, const QuestSpriteResolver& sprites);
  void SetProgress(int current, int goal);
  void SetStatus(QuestStatus status);
  void Hide();

  engine::Signal<Quest&> OnCollectPressed;
  const QuestPtr& CurrentQuestItem() const { return _quest; }
  engine::Button& ClaimButton() { return *_claimButton; }
  engine::Node& ContentClaim() { return *_contentClaim; }
  engine::Node& ContentActive() { return *_contentActive; }
  engine::Node& ContentLocked() { return *_contentLocked; }
  engine::Node& ContentCompleted() { return *_contentCompleted; }
  engine::Node& ContentNonClaim() { return *_contentNonClaim; }

 protected:
  virtual void SetSprites(const QuestPtr& quest, const QuestSpriteResolver& sprites);
  virtual void SetDescription(const QuestPtr& quest);
  virtual void OnSetStatus(QuestStatus status);
  void OnEnable() override;
  void OnDisable() override;
  void TryDoScaleButton();

  QuestPtr _quest;
  engine::Node* _contentCompleted = nullptr;
  engine::Node* _contentActive = nullptr;
  engine::Node* _contentLocked = nullptr;
  engine::Node* _contentClaim = nullptr;
  engine::Node* _contentNonClaim = nullptr;
  engine::Text* _completedText = nullptr;
  engine::Text* _activeText = nullptr;
  engine::Text* _lockedText = nullptr;
  engine::Text* _progressText = nullptr;
  engine::Image* _questIcon = nullptr;
  engine::Image* _chestIcon = nullptr;
  engine::Image* _chestIconClaim = nullptr;
  core::widgets::ProgressBar* _progressBar = nullptr;
  engine::Button* _claimButton = nullptr;
  engine::Node* _claimPulse = nullptr;
  engine::Tween _pulse;
  std::optional<engine::SubscriptionId> _claimBinding;
  float _buttonAnimationDuration = 1.3f;
};

/// The weekly row: a larger row whose chest opens once collected.
class QuestWeeklyItemView : public QuestItemView {
 public:
  QuestWeeklyItemView(std::string name, glm::vec2 size);

 protected:
  void SetSprites(const QuestPtr& quest, const QuestSpriteResolver& sprites) override;
  void SetDescription(const QuestPtr& quest) override;
  void OnSetStatus(QuestStatus status) override;

 private:
  engine::Image* _chestIconClaimed = nullptr;
};

/// The chest beside a daily row: closed and dim while waiting, closed while in progress, open
/// once complete.
class QuestChestView : public engine::Node {
 public:
  explicit QuestChestView(std::string name);
  void Init(const QuestPtr& quest, const QuestSpriteResolver& sprites);
  engine::Node& ContentCompleted() { return *_contentCompleted; }
  engine::Node& ContentActive() { return *_contentActive; }
  engine::Node& ContentLocked() { return *_contentLocked; }

 private:
  engine::Image* _contentCompleted = nullptr;
  engine::Image* _contentActive = nullptr;
  engine::Image* _contentLocked = nullptr;
};

/// The quests: three daily rows with their chests, the weekly row and the two countdowns. Only a
/// view: the quest controller fills it, sets its state and answers its claims.
class QuestPopup : public core::AbstractPopupBase {
 public:
  static constexpr int kDailyRows = 3;

  explicit QuestPopup(core::PopupManager& popups);
  core::PopupType Type() const override { return core::PopupType::Quest; }

  void FillDailyItems(const std::vector<QuestPtr>& quests);
  void FillWeeklyItem(const QuestPtr& quest);
  void UpdateDailyCounter(const QuestPtr& quest, engine::DateTime t);
  void UpdateWeeklyCounter(const QuestPtr& quest, engine::DateTime t);
  void SetPopupState(QuestPopupState state);
  QuestPopupState State() const { return _state; }
  const QuestSpriteResolver& SpriteResolver();
  /// The pictures to use in place of the game's resource (a screen without the resources).
  void SetSpriteResolver(QuestSpriteResolver resolver) { _spriteResolver = std::move(resolver); }
  /// The clock the countdowns read; the synchronised clock unless a test sets another.
  void SetClock(std::function<engine::DateTime()> now) { _now = std::move(now); }

  /// Once a second while shown, and at once when shown.
  engine::Signal<> OnTimerUpdated;
  engine::Signal<Quest&> OnCollectPressed;

  const std::vector<QuestItemView*>& ItemViews() const { return _questItemViews; }
  const std::vector<QuestChestView*>& ChestViews() const { return _questChestViews; }
  QuestWeeklyItemView& WeeklyView() { return *_weeklyQuestItemView; }
  engine::Text& DailyTime() { return *_dailyQuestTime; }

 protected:
  void OnShow() override;
  void OnShowLate() override;
  void OnHide() override;

 private:
  engine::Task<> TimerRoutine(int generation);
  void CollectPressed(Quest& quest);

  std::vector<QuestItemView*> _questItemViews;
  std::vector<QuestChestView*> _questChestViews;
  QuestWeeklyItemView* _weeklyQuestItemView = nullptr;
  engine::Text* _dailyQuestTime = nullptr;
  engine::Text* _weeklyQuestTime = nullptr;
  engine::Button* _closeButton = nullptr;
  std::vector<engine::Image*> _stateSteps;
  QuestPopupState _state = QuestPopupState::NoQuests;
  std::optional<QuestSpriteResolver> _spriteResolver;
  std::vector<std::pair<engine::Button*, engine::SubscriptionId>> _bindings;
  int _timerGeneration = 0;
  std::function<engine::DateTime()> _now;
};

}  // namespace quests
