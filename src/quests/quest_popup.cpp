/*
 * Builds the quest popup's node tree and redraws it from the quests handed in. Quests enter
 * through FillDailyItems and FillWeeklyItem, which pass them to row and chest views; each view
 * picks its visible panes from the quest's status and its sprites from a table read on the first
 * fill. A claim goes the other way: the row's button raises the row's event, the popup passes it
 * on and hides. Between OnShow and OnHide a loop raises OnTimerUpdated once a second, and the
 * counter methods turn a quest's end into text.
 */
#include "quests/quest_popup.h"

#include <stdexcept>

#include "core/popups/popup_manager.h"
#include "engine/ease.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "player_data/time_utils.h"
#include "quests/quest_generator.h"

namespace quests {
namespace widgets = core::widgets;
namespace {

// Children are placed from their parent's centre with y growing downwards, so the panel's top edge
// is at -745 and its bottom at 745.
constexpr glm::vec2 kPanelSize{980, 1490};
/// The panel stands low enough that its ribbon leaves the map HUD's bar in sight (coins, stars,
/// energy and its countdown); it ends where it did, over the tabs.
constexpr float kPanelY = 75;
constexpr glm::vec2 kRowSize{640, 230};
constexpr glm::vec2 kWeeklySize{880, 240};
constexpr float kRowGap = 20;
// Centre of the first daily row. With three rows 250 apart (230 plus the gap) the centres fall at
// -365, -115 and 135.
constexpr float kFirstRowY = -365;
constexpr double kTimerSeconds = 1;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// Linear search in which the first match wins, so a duplicate key later in the list is never
// reached. A missing key throws instead of giving an empty sprite name.
template <class List, class Key>
std::string Find(const List& list, Key key, Key (*of)(const typename List::value_type&),
                 const char* what) {
  for (const auto& item : list) {
    if (of(item) == key) return item.Sprite;
  }
  throw std::out_of_range(std::string("No quest sprite for ") + what + " " +
                          std::to_string(static_cast<int>(key)));
}

}  // namespace

// A missing resource does not fail here: SpriteItems keeps its default state, and a later lookup
// of a key it lacks throws std::out_of_range.
QuestSpriteResolver::QuestSpriteResolver() {
  if (auto text = engine::Resources::Current().LoadText(QuestSpriteResolverName, {".json"})) {
    engine::json::ReadText(*text, SpriteItems);
  }
}

std::string QuestSpriteResolver::GetSprite(level::QuestTaskType task) const {
  // The unary plus turns the lambda into a plain function pointer. Without it the compiler could
  // not deduce Key from that argument, since template deduction does not apply the lambda's
  // conversion.
  return Find(
      SpriteItems.QuestItems, task, +[](const QuestItemSprite& item) { return item.QuestTaskType; },
      "task");
}
std::string QuestSpriteResolver::GetSpriteClosedChest(player_data::RewardChestType chest) const {
  return Find(
      SpriteItems.ChestClosedItems, chest,
      +[](const ChestItemSprite& item) { return item.RewardChestType; }, "chest");
}
std::string QuestSpriteResolver::GetSpriteOpenedChest(player_data::RewardChestType chest) const {
  return Find(
      SpriteItems.ChestOpenedItems, chest,
      +[](const ChestItemSprite& item) { return item.RewardChestType; }, "chest");
}

// Builds every pane at once, one node per state, and leaves sprites and texts empty for Init.
// Panes overlap on purpose: SetStatus and OnSetStatus choose which of them show.
QuestItemView::QuestItemView(std::string name, glm::vec2 size) : Node(std::move(name)) {
  SetSize(size);
  widgets::AddInset(*this, "Back", size);
  const float left = -size.x / 2;
  _questIcon = &widgets::AddImage(*this, "QuestIcon", "", {150, 150});
  _questIcon->SetPosition(glm::vec2(left + 100, 0));
  // Centre of the text column, which takes what the icon on the left (200) and the chest on the
  // right (220) leave over. A row 640 wide gives a 220 wide text centred at -10, so it runs from
  // -120 to 100.
  const float textX = left + 200 + (size.x - 420) / 2;
  const glm::vec2 textSize{size.x - 420, 110};

  _contentActive = &AddChild<engine::Node>("Active");
  _activeText = &widgets::AddLabel(*_contentActive, "Description", "", textSize, 40);
  _activeText->SetPosition(glm::vec2(textX, -40));
  _contentCompleted = &AddChild<engine::Node>("Completed");
  _completedText = &widgets::AddLabel(*_contentCompleted, "Description", "", textSize, 44);
  _completedText->SetPosition(glm::vec2(textX, 0));
  _contentLocked = &AddChild<engine::Node>("Locked");
  _lockedText = &widgets::AddLabel(*_contentLocked, "Description", "", textSize, 40);
  _lockedText->SetPosition(glm::vec2(textX, 0));
  widgets::AddImage(*_contentLocked, "Lock", "ui/icons/lock", {70, 70})
      .SetPosition(glm::vec2(left + 150, 50));

  _contentNonClaim = &AddChild<engine::Node>("NonClaim");
  _progressBar =
      &_contentNonClaim->AddChild<widgets::ProgressBar>("Progress", glm::vec2(textSize.x, 46));
  _progressBar->SetPosition(glm::vec2(textX, 50));
  _progressText = &widgets::AddLabel(*_progressBar, "Count", "", {textSize.x, 46}, 34,
                                     widgets::LabelStyle::Number);
  _chestIcon = &widgets::AddImage(*_contentNonClaim, "Chest", "", {150, 150});
  _chestIcon->SetPosition(glm::vec2(size.x / 2 - 110, 0));

  _contentClaim = &AddChild<engine::Node>("Claim");
  // The chest over its claim button, the button (pulsing up to a fifth larger) clear of it.
  _chestIconClaim = &widgets::AddImage(*_contentClaim, "Chest", "", {110, 110});
  _chestIconClaim->SetPosition(glm::vec2(size.x / 2 - 110, -55));
  // The tween scales this parent node, not the button itself. At 1.2 the 90 high button grows to
  // 108 and its top reaches 6, while the chest above ends at 0.
  _claimPulse = &_contentClaim->AddChild<engine::Node>("Pulse");
  _claimPulse->SetPosition(glm::vec2(size.x / 2 - 110, 60));
  _claimButton = &widgets::AddButton(*_claimPulse, "ClaimButton", widgets::ButtonColor::Green,
                                     Localized("buttonClaim"), {190, 90});
}

// The guard keeps a repeated enable from adding a second handler, which would raise one click
// twice. The handler looks up the current quest at the click, so a row refilled by Init needs no
// new binding, and a row without a quest raises nothing.
void QuestItemView::OnEnable() {
  if (!_claimBinding) {
    _claimBinding = _claimButton->OnClick.Add(*this, [this] {
      if (const QuestPtr& quest = CurrentQuestItem()) OnCollectPressed.Invoke(*quest);
    });
  }
  TryDoScaleButton();
}

void QuestItemView::OnDisable() {
  if (_claimBinding) _claimButton->OnClick.Remove(*_claimBinding);
  _claimBinding.reset();
}

// Called from both OnEnable and Init, because a row may be filled before it becomes visible or
// turn claimable while already on screen. It does nothing while the button is inactive.
void QuestItemView::TryDoScaleButton() {
  if (!_claimButton->IsActiveInHierarchy()) return;
  // The old tween must end and the scale return to 1 first; otherwise two tweens would drive one
  // node, or the new one would start from a half-grown button.
  if (_pulse.IsValid()) _pulse.Kill();
  _claimPulse->SetScale(1.0f);
  _pulse = engine::ScaleTo(*_claimPulse, 1.2f, _buttonAnimationDuration);
  _pulse.SetEase(engine::Ease::InElastic).SetLoops(-1, engine::LoopType::Yoyo);
}

// The quest must not be null. The row is activated before the pulse is tried, since
// TryDoScaleButton gives up on a button that is not active in the hierarchy.
void QuestItemView::Init(const QuestPtr& quest, const QuestSpriteResolver& sprites) {
  _quest = quest;
  SetProgress(quest->CurrentGoalCount(), quest->GoalCount());
  SetSprites(quest, sprites);
  SetDescription(quest);
  SetStatus(quest->Status());
  SetActive(true);
  TryDoScaleButton();
}

void QuestItemView::SetProgress(int current, int goal) {
  _progressText->SetText(std::to_string(current) + "/" + std::to_string(goal));
  // A goal of zero or less shows an empty bar and avoids the division; 3 of 12 gives 0.25.
  _progressBar->SetProgress(goal > 0 ? static_cast<float>(current) / static_cast<float>(goal) : 0);
}

// Chooses between the claim pane and the progress pane, then lets OnSetStatus choose the text
// pane. A Hidden quest gets neither of the first two. OnSetStatus runs last so that it can adjust
// what was just switched on.
void QuestItemView::SetStatus(QuestStatus status) {
  _contentClaim->SetActive(status == QuestStatus::Completed);
  _contentNonClaim->SetActive(status == QuestStatus::InProgress ||
                              status == QuestStatus::Collected);
  OnSetStatus(status);
}

// In a daily row the text shows only while the quest is in progress or locked; Completed and
// Collected leave all three text panes off.
void QuestItemView::OnSetStatus(QuestStatus status) {
  _contentActive->SetActive(status == QuestStatus::InProgress);
  _contentCompleted->SetActive(false);
  _contentLocked->SetActive(status == QuestStatus::Hidden);
}

void QuestItemView::SetSprites(const QuestPtr& quest, const QuestSpriteResolver& sprites) {
  // Both chest images take the closed sprite, as the claim and progress panes are never on
  // together.
  const std::string chest = sprites.GetSpriteClosedChest(quest->UserQuestData()->ChestType);
  _chestIcon->SetSprite(chest);
  _chestIconClaim->SetSprite(chest);
  _questIcon->SetSprite(sprites.GetSprite(quest->TaskType()));
}

void QuestItemView::SetDescription(const QuestPtr& quest) {
  auto& loc = engine::Localization::Current();
  // The text key ends in the task's numeric value, so task 3 reads "questDesc3" with the goal
  // count filled in. Renumbering the enum would pair tasks with the wrong texts.
  _activeText->SetText(loc.Format("questDesc" + std::to_string(static_cast<int>(quest->TaskType())),
                                  {quest->GoalCount()}));
  _completedText->SetText(loc.Get("questCompleted"));
  _lockedText->SetText(loc.Get("questLock"));
}

// Dropping the quest also lets go of this row's share in it; Init brings the row back.
void QuestItemView::Hide() {
  _quest.reset();
  SetActive(false);
}

QuestWeeklyItemView::QuestWeeklyItemView(std::string name, glm::vec2 size)
    : QuestItemView(std::move(name), size) {
  // Hung under the base class's completed pane, so it appears and vanishes with it, at the same
  // spot as the closed chest.
  _chestIconClaimed = &widgets::AddImage(*_contentCompleted, "ChestOpen", "", {170, 170});
  _chestIconClaimed->SetPosition(glm::vec2(size.x / 2 - 110, 0));
}

void QuestWeeklyItemView::SetSprites(const QuestPtr& quest, const QuestSpriteResolver& sprites) {
  QuestItemView::SetSprites(quest, sprites);
  _chestIconClaimed->SetSprite(sprites.GetSpriteOpenedChest(quest->UserQuestData()->ChestType));
}

// Sets no lock text, because the weekly OnSetStatus keeps the locked pane off for every status.
void QuestWeeklyItemView::SetDescription(const QuestPtr& quest) {
  auto& loc = engine::Localization::Current();
  _activeText->SetText(loc.Format("questDesc" + std::to_string(static_cast<int>(quest->TaskType())),
                                  {quest->GoalCount()}));
  _completedText->SetText(loc.Get("questCompleted"));
}

// Unlike a daily row, the weekly one keeps its description beside the claim button and shows the
// completed text once collected. SetStatus leaves the progress pane on for Collected, so the
// closed chest inside it has to be switched off separately.
void QuestWeeklyItemView::OnSetStatus(QuestStatus status) {
  _contentActive->SetActive(status == QuestStatus::InProgress || status == QuestStatus::Completed);
  _contentCompleted->SetActive(status == QuestStatus::Collected);
  _contentLocked->SetActive(false);
  // A claimed chest stands open in the closed one's place.
  _chestIcon->SetActive(status != QuestStatus::Collected);
}

QuestChestView::QuestChestView(std::string name) : Node(std::move(name)) {
  _contentCompleted = &widgets::AddImage(*this, "Completed", "", {190, 190});
  _contentActive = &widgets::AddImage(*this, "Active", "", {190, 190});
  _contentLocked = &widgets::AddImage(*this, "Locked", "", {170, 170});
  _contentLocked->SetAlpha(0.5f);
  // Nothing shows until a quest is set.
  for (engine::Image* content : {_contentCompleted, _contentActive, _contentLocked}) {
    content->SetActive(false);
  }
}

// At most one of the three images shows. A Collected quest matches none of them, which leaves the
// chest's place empty.
void QuestChestView::Init(const QuestPtr& quest, const QuestSpriteResolver& sprites) {
  const QuestStatus status = quest->Status();
  _contentCompleted->SetActive(status == QuestStatus::Completed);
  _contentActive->SetActive(status == QuestStatus::InProgress);
  _contentLocked->SetActive(status == QuestStatus::Hidden);
  const auto chest = quest->UserQuestData()->ChestType;
  _contentCompleted->SetSprite(sprites.GetSpriteOpenedChest(chest));
  _contentActive->SetSprite(sprites.GetSpriteClosedChest(chest));
  _contentLocked->SetSprite(sprites.GetSpriteClosedChest(chest));
}

// Creates all rows and chests up front; the fill methods only reuse them. The clock is held as a
// function and asked anew at each use.
QuestPopup::QuestPopup(core::PopupManager& popups)
    : AbstractPopupBase("QuestPopup", popups),
      _now([] { return player_data::TimeUtils::CurrentTime(); }) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  panel.SetPosition(glm::vec2(0, kPanelY));
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", Localized("quest_title"), 760)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));

  // How far through the day's three quests: a pip per chest.
  for (int i = 0; i < kDailyRows; ++i) {
    auto& step =
        widgets::AddImage(panel, "Step" + std::to_string(i + 1), "ui/icons/star", {70, 70});
    step.SetPosition(glm::vec2(-90 + i * 90, -kPanelSize.y / 2 + 150));
    _stateSteps.push_back(&step);
  }
  _dailyQuestTime = &widgets::AddLabel(panel, "DailyTime", "", {700, 60}, 44);
  _dailyQuestTime->SetPosition(glm::vec2(0, -kPanelSize.y / 2 + 225));
  for (int i = 0; i < kDailyRows; ++i) {
    const float y = kFirstRowY + static_cast<float>(i) * (kRowSize.y + kRowGap);
    auto& row = panel.AddChild<QuestItemView>("Daily" + std::to_string(i + 1), kRowSize);
    row.SetPosition(glm::vec2(-120, y));
    row.OnCollectPressed.Add(*this, &QuestPopup::CollectPressed);
    _questItemViews.push_back(&row);
    auto& chest = panel.AddChild<QuestChestView>("Chest" + std::to_string(i + 1));
    chest.SetPosition(glm::vec2(kRowSize.x / 2 + 60, y));
    _questChestViews.push_back(&chest);
  }
  // One full row step below the last daily row, plus 10: with three rows the title is at 395 and
  // the weekly row's centre at 585. That row then ends at 705, inside the panel's lower edge of
  // 745.
  const float weeklyTitleY = kFirstRowY + kDailyRows * (kRowSize.y + kRowGap) + 10;
  _weeklyQuestTime = &widgets::AddLabel(panel, "WeeklyTime", "", {700, 60}, 44);
  _weeklyQuestTime->SetPosition(glm::vec2(0, weeklyTitleY));
  _weeklyQuestItemView = &panel.AddChild<QuestWeeklyItemView>("Weekly", kWeeklySize);
  _weeklyQuestItemView->SetPosition(glm::vec2(0, weeklyTitleY + 70 + kWeeklySize.y / 2));
  // Each view is subscribed once for the popup's life: a refill never doubles a claim.
  _weeklyQuestItemView->OnCollectPressed.Add(*this, &QuestPopup::CollectPressed);
}

// Created on first use and kept, so the sprite table is loaded once per popup rather than at each
// fill.
const QuestSpriteResolver& QuestPopup::SpriteResolver() {
  if (!_spriteResolver) _spriteResolver.emplace();
  return *_spriteResolver;
}

// An empty list changes nothing, leaving the rows as they were. Both sizes are checked before the
// first Init, so a list that is too long throws with no row half updated. With three rows, two
// quests fill the first two and hide the third.
void QuestPopup::FillDailyItems(const std::vector<QuestPtr>& quests) {
  const std::size_t n = quests.size();
  if (n == 0) return;
  if (_questItemViews.size() < n) {
    throw std::length_error("QuesteItemViews not enough for " + std::to_string(n) + " quests!");
  }
  if (_questChestViews.size() < n) {
    throw std::length_error("QuestChestViews not enough for " + std::to_string(n) + " quests!");
  }
  for (std::size_t i = 0; i < n; ++i) {
    _questItemViews[i]->Init(quests[i], SpriteResolver());
    _questChestViews[i]->Init(quests[i], SpriteResolver());
  }
  for (std::size_t i = n; i < _questItemViews.size(); ++i) _questItemViews[i]->Hide();
}

void QuestPopup::FillWeeklyItem(const QuestPtr& quest) {
  if (!quest) {
    _weeklyQuestItemView->Hide();
    return;
  }
  _weeklyQuestItemView->Init(quest, SpriteResolver());
}

// With a quest, the time left runs from `t` to that quest's own end, and a quest without a finish
// time throws. With none, the label counts to the next daily reset by the popup's own clock.
void QuestPopup::UpdateDailyCounter(const QuestPtr& quest, engine::DateTime t) {
  const engine::TimeSpan left = quest ? QuestUtils::GetTimeTillQuestEnd(*quest, t)
                                      : QuestUtils::GetDailyQuestFinishTime(_now()) - _now();
  _dailyQuestTime->SetText(engine::Localization::Current().Format(
      "quest_daily_ends", {player_data::TimeUtils::TimeSpanToHhMmSs(left)}));
}

void QuestPopup::UpdateWeeklyCounter(const QuestPtr& quest, engine::DateTime t) {
  const engine::TimeSpan left = quest ? QuestUtils::GetTimeTillQuestEnd(*quest, t)
                                      : QuestUtils::GetWeeklyQuestFinishTime(_now()) - _now();
  _weeklyQuestTime->SetText(engine::Localization::Current().Format(
      "quest_weekly_ends", {player_data::TimeUtils::TimeSpanToHhMmSs(left)}));
}

// Only stores the state; the pips change when OnShowLate next runs, so set it before then.
void QuestPopup::SetPopupState(QuestPopupState state) { _state = state; }

void QuestPopup::OnShow() {
  // Clears bindings left from an earlier show, so that showing twice without a hide cannot attach
  // the close handlers twice.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _bindings.emplace_back(_closeButton, _closeButton->OnClick.Add(*this, [this] { Hide(); }));
  // The background closes the popup on a click only if it is a button; for any other node the cast
  // gives null and the step is skipped.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    _bindings.emplace_back(dimmer, dimmer->OnClick.Add(*this, [this] { Hide(); }));
  }
  // The new number retires a loop still waiting from an earlier show.
  TimerRoutine(++_timerGeneration);
}

void QuestPopup::OnShowLate() {
  // The day's progress: a lit pip per chest taken.
  const int taken = static_cast<int>(_state) - 1;
  for (int i = 0; i < kDailyRows; ++i) {
    const bool lit = _state == QuestPopupState::QuestsCompleted || i < taken;
    _stateSteps[static_cast<std::size_t>(i)]->SetAlpha(lit ? 1.0f : 0.3f);
  }
}

// Runs while its own number is still the current one. A loop outdated during its delay wakes,
// fails the test and ends without another tick. A plain on/off flag would let a quick hide and
// show revive the old loop beside the new one.
engine::Task<> QuestPopup::TimerRoutine(int generation) {
  while (generation == _timerGeneration) {
    OnTimerUpdated.Invoke();
    // Unscaled time keeps the countdown at real seconds when the game's time is slowed or paused.
    co_await engine::Delay(kTimerSeconds, engine::TimeKind::Unscaled);
  }
}

// Shared by daily and weekly rows. Listeners get the quest before Hide is called.
void QuestPopup::CollectPressed(Quest& quest) {
  OnCollectPressed.Invoke(quest);
  Hide();
}

// Undoes OnShow: drops the close handlers and moves the number on, so the timer loop stops at its
// next test.
void QuestPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  ++_timerGeneration;
}

}  // namespace quests
