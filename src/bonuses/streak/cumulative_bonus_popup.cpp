/*
 * Shows the login streak's ladder: a bar fills from the previous sequence to the current one,
 * chests light up at their thresholds, and claimed gifts appear in reward popups one after
 * another. OnShow stores the arguments and Run starts the showing; the tween's callbacks then
 * claim, light chests and finally branch on the state's Flow. A filled _arg marks a showing in
 * progress: OnHide empties it, and coroutines test it after a wait before they use it again. The
 * presenter opens the popup and returns an awaiter that is released when it closes.
 */
#include "bonuses/streak/cumulative_bonus_popup.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <boost/describe/enum_to_string.hpp>

#include "core/audio/audio_manager.h"
#include "core/pause.h"
#include "engine/localization.h"
#include "level/constants/audio_constants.h"
#include "rewards/popups/reward_popup_args.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace {

namespace widgets = core::widgets;
using engine::AnimatedProperty;
using Flow = CumulativeBonusFlow;

constexpr glm::vec2 kCumulativeBonusPopupPanelSize{980, 1180};
// Narrower than the panel by a chest, so that the last chest, at the bar's end, stays inside.
constexpr float kBarWidth = 760;
constexpr float kBarY = -10;
constexpr float kChestY = -135;
constexpr glm::vec2 kCumulativeBonusPopupChestSize{110, 110};
constexpr glm::vec2 kTooltipSize{300, 230};
constexpr float kTooltipRowHeight = 76;
constexpr int kTooltipRows = 3;
constexpr std::string_view kFillingSound = level::AudioConstants::SFX_PrgrsBrFlng;
constexpr std::string_view kThresholdSound = level::AudioConstants::SFX_GftThrsldRchd;
constexpr const char* kFrameWood = "rewards/frame_wood";
constexpr const char* kFrameSilver = "rewards/frame_silver";

std::string CumulativeBonusPopupText(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Forms the middle of a sprite path, such as quests/chest_gold_open. A type without a case of its
// own, Bronze included, gives bronze.
const char* ChestName(core::RewardChestType type) {
  switch (type) {
    case core::RewardChestType::Silver:
      return "silver";
    case core::RewardChestType::Gold:
      return "gold";
    case core::RewardChestType::Diamond:
      return "diamond";
    default:
      return "bronze";
  }
}

/// The chest type as telemetry names it.
const char* ChestTypeName(core::RewardChestType type) {
  switch (type) {
    case core::RewardChestType::Bronze:
      return "Bronze";
    case core::RewardChestType::Silver:
      return "Silver";
    case core::RewardChestType::Gold:
      return "Gold";
    case core::RewardChestType::Diamond:
      return "Diamond";
    default:
      return "None";
  }
}

/// Bronze, Silver, Gold, Diamond, led by as many more Bronze as the slots need.
std::vector<core::RewardChestType> ChestTypes(std::size_t slots) {
  using T = core::RewardChestType;
  // Six slots give Bronze, Bronze, Bronze, Silver, Gold, Diamond. Fewer than four slots still give
  // these four, so an index below the slot count is in range.
  std::vector<T> types{T::Bronze, T::Silver, T::Gold, T::Diamond};
  while (types.size() < slots) types.insert(types.begin(), T::Bronze);
  return types;
}

std::vector<engine::AnimationTrack> CumulativeBonusPopupScale(std::vector<engine::CurveKey<1>> keys,
                                                              std::string path = "") {
  return {{.Path = path, .Property = AnimatedProperty::ScaleX, .Keys = keys},
          {.Path = path, .Property = AnimatedProperty::ScaleY, .Keys = keys}};
}

// One key at time 0 sets a fixed visibility for the whole clip: 1 is shown, 0 is hidden.
engine::AnimationTrack CumulativeBonusPopupShown(std::string path, bool shown) {
  return {.Path = std::move(path),
          .Property = AnimatedProperty::Active,
          .Keys = {{0, {shown ? 1.0f : 0.0f}}}};
}

/// A chest's looks: closed, lit up when its threshold is reached, open once claimed, and the
/// tooltip of what it holds.
std::shared_ptr<const engine::AnimatorController> ChestController() {
  // Built on first use, then shared by every chest's animator as a pointer to const.
  static const auto controller = [] {
    auto made = std::make_shared<engine::AnimatorController>();
    // Each clip sets the visibility of all four children, so a state looks the same whichever one
    // came before it. Going from Reached to Opened, for example, turns Glow off as well as
    // swapping Closed for Open.
    auto clip = [](std::string name, double duration, bool closed, bool open, bool glow,
                   bool tooltip, std::vector<engine::AnimationTrack> more) {
      engine::AnimationClip result{.Name = std::move(name), .Duration = duration};
      result.Tracks = {
          CumulativeBonusPopupShown("Closed", closed), CumulativeBonusPopupShown("Open", open),
          CumulativeBonusPopupShown("Glow", glow), CumulativeBonusPopupShown("Tooltip", tooltip)};
      for (auto& track : more) result.Tracks.push_back(std::move(track));
      return result;
    };
    made->Clips.push_back(
        clip("Idle", 0.05, true, false, false, false, CumulativeBonusPopupScale({{0, {1}}})));
    made->Clips.push_back(
        clip("Reached", 0.6, true, false, true, false,
             CumulativeBonusPopupScale({{0, {1}}, {0.2, {1.3f}}, {0.45, {0.95f}}, {0.6, {1.1f}}})));
    made->Clips.push_back(clip("Opened", 0.3, false, true, false, false,
                               CumulativeBonusPopupScale({{0, {1.2f}}, {0.3, {1}}})));
    // The chest's own scale is keyed to 1 beside the tooltip's pop, because Reached leaves the
    // chest at 1.1.
    auto tooltip = CumulativeBonusPopupScale({{0, {1}}});
    for (auto& track :
         CumulativeBonusPopupScale({{0, {0.4f}}, {0.2, {1.1f}}, {0.3, {1}}}, "Tooltip")) {
      tooltip.push_back(std::move(track));
    }
    made->Clips.push_back(clip("Tooltip", 0.3, true, false, false, true, std::move(tooltip)));
    made->States = {{.Name = "Idle", .Clip = "Idle"},
                    {.Name = "Reached", .Clip = "Reached"},
                    {.Name = "Opened", .Clip = "Opened"},
                    {.Name = "Tooltip", .Clip = "Tooltip"}};
    using C = engine::AnimatorCondition;
    // No transition leads back to Idle; Run plays that state directly to reset the chests for a
    // new showing.
    made->Transitions = {
        {.To = "Reached", .Conditions = {C{CumulativeBonusPopup::TRIGGER_THRESHOLD_REACHED}}},
        {.To = "Opened", .Conditions = {C{CumulativeBonusPopup::TRIGGER_OPENED_CHEST}}},
        {.To = "Tooltip", .Conditions = {C{CumulativeBonusPopup::TRIGGER_SHOW_TOOLTIP}}}};
    return made;
  }();
  return controller;
}

/// The thief: quiet, or talking in its bubble.
std::shared_ptr<const engine::AnimatorController> ThiefController() {
  static const auto controller = [] {
    auto made = std::make_shared<engine::AnimatorController>();
    made->Clips.push_back(
        {.Name = "Idle", .Duration = 0.05, .Tracks = {CumulativeBonusPopupShown("Bubble", false)}});
    engine::AnimationClip talk{
        .Name = "Talk", .Duration = 0.35, .Tracks = {CumulativeBonusPopupShown("Bubble", true)}};
    for (auto& track :
         CumulativeBonusPopupScale({{0, {0.3f}}, {0.25, {1.08f}}, {0.35, {1}}}, "Bubble")) {
      talk.Tracks.push_back(std::move(track));
    }
    for (auto& track :
         CumulativeBonusPopupScale({{0, {1}}, {0.15, {1.06f}}, {0.35, {1}}}, "Thief")) {
      talk.Tracks.push_back(std::move(track));
    }
    made->Clips.push_back(std::move(talk));
    made->States = {{.Name = "Idle", .Clip = "Idle"}, {.Name = "Talk", .Clip = "Talk"}};
    made->Transitions = {
        {.To = "Talk",
         .Conditions = {engine::AnimatorCondition{CumulativeBonusPopup::TRIGGER_THIEF_TALK}}}};
    return made;
  }();
  return controller;
}

// The result can be null, so each caller tests it and then skips only its telemetry.
telemetry::AnalyticsManager* Analytics() { return telemetry::AnalyticsManager::Instance(); }

}  // namespace

// Builds the node tree once; each showing later fills in texts, positions and visibility. The
// child names Closed, Open, Glow, Tooltip, Thief and Bubble are also the track paths in the
// animator clips, so a rename must be made in both places.
CumulativeBonusPopup::CumulativeBonusPopup(core::PopupManager& popups)
    : AbstractPopupBase("CumulativeBonusPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kCumulativeBonusPopupPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", CumulativeBonusPopupText("cumulativeBonus_title"), 760)
      .SetPosition(glm::vec2(0, -kCumulativeBonusPopupPanelSize.y / 2));
  widgets::AddLabel(panel, "Subtitle", CumulativeBonusPopupText("cumulativeBonus_subtitle"),
                    {820, 110}, 42)
      .SetPosition(glm::vec2(0, -470));

  _slider = &panel.AddChild<widgets::ProgressBar>("Slider", glm::vec2(kBarWidth, 56));
  _slider->SetPosition(glm::vec2(0, kBarY));
  const auto types = ChestTypes(kChestSlots);
  for (int i = 0; i < kChestSlots; ++i) {
    auto& chest = panel.AddChild<engine::Animator>("Chest" + std::to_string(i), ChestController());
    const std::string skin = std::string("quests/chest_") + ChestName(types[i]);
    widgets::AddImage(chest, "Glow", "rewards/chest_light", kCumulativeBonusPopupChestSize * 1.7f);
    widgets::AddImage(chest, "Closed", skin + "_closed", kCumulativeBonusPopupChestSize);
    widgets::AddImage(chest, "Open", skin + "_open", kCumulativeBonusPopupChestSize);
    auto& tooltip = widgets::AddImage(chest, "Tooltip", "ui/tooltip", kTooltipSize, true);
    // The centres lie 115 + 55 + 10 = 180 apart, which leaves a gap of 10 between chest and
    // tooltip. ShowNextGift works this out again for the number of rows it fills.
    tooltip.SetPosition(
        glm::vec2(0, -kTooltipSize.y / 2 - kCumulativeBonusPopupChestSize.y / 2 - 10));
    widgets::AddImage(tooltip, "Arrow", "ui/tooltip_arrow", {48, 36})
        .SetPosition(glm::vec2(0, kTooltipSize.y / 2));
    auto& items = tooltip.AddChild<engine::Node>("Items");
    for (int row = 0; row < kTooltipRows; ++row) {
      auto& item = items.AddChild<engine::Node>("Item" + std::to_string(row));
      // Subtracting 1 centres the three rows on the tooltip: they stand at -76, 0 and 76.
      item.SetPosition(glm::vec2(0, kTooltipRowHeight * (static_cast<float>(row) - 1)));
      widgets::AddImage(item, "Frame", kFrameWood, {72, 72}).SetPosition(glm::vec2(-80, 0));
      widgets::AddImage(item, "Icon", "ui/icons/coin", {60, 60}).SetPosition(glm::vec2(-80, 0));
      widgets::AddLabel(item, "Amount", "", {170, 64}, 40).SetPosition(glm::vec2(50, 0));
    }
    // The label hangs from the panel and not from the chest, so the chest's scale animation leaves
    // it alone. In return SetupChests must place and show it separately.
    auto& threshold = widgets::AddLabel(panel, "Threshold" + std::to_string(i), "", {140, 60}, 44,
                                        widgets::LabelStyle::Number);
    // These three lists run in parallel: one index means the same chest in each of them.
    _chestAnimators.push_back(&chest);
    _itemsBubbles.push_back(&items);
    _chestThresholdValues.push_back(&threshold);
  }

  auto& thief = panel.AddChild<engine::Animator>("SpeechThief", ThiefController());
  thief.SetPosition(glm::vec2(-290, 300));
  widgets::AddImage(thief, "Thief", "tutorial/thief", {280, 280});
  auto& bubble = widgets::AddTooltip(
      thief, "Bubble", CumulativeBonusPopupText("cumulativeBonus_thiefTalk"), {480, 210});
  bubble.SetPosition(glm::vec2(410, -70));
  // The bubble's tail, on its left edge, points at the thief.
  if (auto* arrow = bubble.Find("Arrow")) {
    arrow->SetPosition(glm::vec2(-240, 30));
    arrow->SetRotation(90);
  }
  _speechThief = &thief;

  _continueButton = &widgets::AddButton(panel, "Continue", widgets::ButtonColor::Green,
                                        CumulativeBonusPopupText("buttonContinue"), {380, 130});
  _continueButton->SetPosition(glm::vec2(90, 505));
}

// Without arguments nothing starts, and arguments of another type make any_cast throw. State is a
// borrowed pointer, which must stay valid until the popup has hidden.
void CumulativeBonusPopup::OnShow(const std::any& args) {
  if (!args.has_value()) return;
  _arg = std::any_cast<const CumulativeBonusArgs&>(args);
  // Emptying _arg here lets later code take a filled _arg as proof that State is not null. OnHide
  // then also returns early for a showing that never started.
  if (!_arg->State) {
    _arg.reset();
    return;
  }
  if (auto* analytics = Analytics()) {
    analytics->AddOpenedPopupTelemetry("CumulativeBonusOpened", "OpenedTime");
  }
  Run();
}

void CumulativeBonusPopup::Run() {
  // The button stays hidden until ShowThiefBubble, so it cannot close the popup while the bar
  // fills or gifts are being shown.
  _continueButton->SetActive(false);
  _speechThief->Play("Idle");
  for (engine::Animator* chest : _chestAnimators) chest->Play("Idle");
  // The chests finish their set-up a moment later, while the bar already fills.
  SetupChests();
  // The order of these three calls matters: the first sets the bar value that Animate starts from,
  // and the second fills the lists that the tween's callbacks consume.
  SetupProgressBar();
  SetupAnimationReference();
  Animate();
}

engine::Task<> CumulativeBonusPopup::SetupChests() {
  // Copied before the wait, so the chests are laid out from the state as it was at showing, even
  // if a claim started by the tween changes it meanwhile.
  const auto status = _arg->State->GiftStatus();
  co_await engine::DelayMs(1);
  if (!_arg) co_return;
  // The last threshold is the bar's full length, so the ladder must be in ascending order; the
  // floor of 1 prevents a division by zero. With a last threshold of 20, the chest for 5 stands at
  // -380 + 760 * 5 / 20 = -190, and the last one at 380, the bar's end.
  const float max = status.empty() ? 1.0f : static_cast<float>(std::max(1, status.back().first));
  for (std::size_t i = 0; i < _chestAnimators.size(); ++i) {
    const bool used = i < status.size();
    _chestAnimators[i]->SetActive(used);
    _chestThresholdValues[i]->SetActive(used);
    if (!used) continue;
    // Each chest stands where the bar reaches its threshold.
    const float x = -kBarWidth / 2 + kBarWidth * static_cast<float>(status[i].first) / max;
    _chestAnimators[i]->SetPosition(glm::vec2(x, kChestY));
    _chestThresholdValues[i]->SetPosition(glm::vec2(x, kBarY + 64));
    _chestThresholdValues[i]->SetText(std::to_string(status[i].first));
    if (status[i].second) _chestAnimators[i]->SetTrigger(TRIGGER_OPENED_CHEST);
  }
}

void CumulativeBonusPopup::SetupProgressBar() {
  const auto& status = _arg->State->GiftStatus();
  // Must match the maximum used in SetupChests, or the fill would reach a chest's position at a
  // value other than its threshold.
  _barMax = status.empty() ? 1.0f : static_cast<float>(std::max(1, status.back().first));
  SetBarValue(static_cast<float>(_arg->State->PreviousSequence));
}

// Only the drawn fraction is clamped. _barValue keeps the raw number, since OnAnimationUpdated
// compares it with the thresholds.
void CumulativeBonusPopup::SetBarValue(float value) {
  _barValue = value;
  _slider->SetProgress(std::clamp(value / _barMax, 0.0f, 1.0f));
}

// Worked out at every showing: a later showing of the same app life starts from its own state.
void CumulativeBonusPopup::SetupAnimationReference() {
  CumulativeBonusState& state = *_arg->State;
  _animatableSequence = state.ClaimableThresholds();
  _animatableChests = _chestAnimators;
  _claimableChestTypes = ChestTypes(_chestAnimators.size());
  const auto& status = state.GiftStatus();
  // Cuts chests and chest types down to the gifts now due, so that the front of each list belongs
  // to the first claimable threshold. Take five chests with the first two claimed and two
  // thresholds claimable: the front cut leaves chests 2, 3 and 4, and the loop below drops 4. The
  // types left are Silver and Gold. If every chest is claimed, nothing is cut here, and with no
  // claimable threshold the loop below empties both lists.
  for (std::size_t i = 0; i < status.size() && i < _animatableChests.size(); ++i) {
    if (status[i].second) continue;
    const auto taken = static_cast<std::ptrdiff_t>(i);
    _animatableChests.erase(_animatableChests.begin(), _animatableChests.begin() + taken);
    _claimableChestTypes.erase(_claimableChestTypes.begin(), _claimableChestTypes.begin() + taken);
    break;
  }
  while (_animatableChests.size() > _animatableSequence.size()) {
    _animatableChests.pop_back();
    _claimableChestTypes.pop_back();
  }
}

void CumulativeBonusPopup::Animate() {
  core::AudioManager::PlayAudio(kFillingSound, core::AudioPlayMode::Overlay);
  const float from = _barValue;
  const float to = static_cast<float>(_arg->State->CurrentSequence);
  _animationTween = engine::TweenValue(*this, from, to, FILLING_TIME,
                                       [this](float value) { SetBarValue(value); });
  _animationTween.SetEase(engine::Ease::Linear)
      .OnStart([this] { OnAnimationStarted(); })
      .OnUpdate([this] { OnAnimationUpdated(); })
      .OnComplete([this] { OnAnimationCompleted(); });
}

// The first claim goes out as the bar starts to fill, so the answer can arrive during the
// animation. Any further gift is claimed from ShowRewardPopup.
void CumulativeBonusPopup::OnAnimationStarted() {
  if (_arg && !_arg->State->ClaimableThresholds().empty() && _arg->ClaimGift) _arg->ClaimGift();
}

// The fronts of the two lists are the next chest and its threshold. Both are removed together once
// the bar value is equal or higher, so a chest is triggered once and the following check looks at
// the next pair.
void CumulativeBonusPopup::OnAnimationUpdated() {
  for (std::size_t i = 0; i < _animatableChests.size(); ++i) {
    if (_animatableSequence.empty() ||
        _barValue < static_cast<float>(_animatableSequence.front())) {
      continue;
    }
    core::AudioManager::PlayAudio(kThresholdSound, core::AudioPlayMode::Overlay);
    _animatableChests.front()->SetTrigger(TRIGGER_THRESHOLD_REACHED);
    _animatableChests.erase(_animatableChests.begin());
    _animatableSequence.erase(_animatableSequence.begin());
  }
}

engine::Task<> CumulativeBonusPopup::OnAnimationCompleted() {
  if (!_arg) co_return;
  // One more check at the end of the fill, so that a threshold equal to the final value does not
  // depend on the tween's last update.
  OnAnimationUpdated();
  if (auto* analytics = Analytics()) {
    analytics->AddCumulativeBonusProgressionTelemetry(_arg->State->PreviousSequence);
    analytics->AddNewCumulativeBonusProgressionTelemetry(_arg->State->CurrentSequence);
  }
  // Flow tells how the claim stands by now: Progress has no gift to show, Gift has its rewards
  // ready, and Loading is still waiting for the answer.
  switch (_arg->State->Flow) {
    case Flow::Progress:
      ShowThiefBubble();
      ShowNextGift();
      break;
    case Flow::Gift:
      co_await engine::DelayMs(DELAY_FOR_CHEST_GLOWING);
      // The popup may have been hidden during the delay, and ShowRewardPopup reads _arg without
      // testing it.
      if (_arg) ShowRewardPopup();
      break;
    case Flow::Loading:
      co_await WaitLoadingToBeSettle();
      break;
    case Flow::Error:
    case Flow::Null:
      ShowErrorPopup();
      break;
  }
}

void CumulativeBonusPopup::ShowThiefBubble() {
  _continueButton->SetActive(true);
  // Drops the handler of an earlier call first, so that one click never runs Hide twice.
  if (_continueBinding) _continueButton->OnClick.Remove(*_continueBinding);
  _continueBinding = _continueButton->OnClick.Add(*this, [this] { Hide(); });
  _speechThief->SetTrigger(TRIGGER_THIEF_TALK);
}

// Fills the next chest's tooltip with its rewards and opens it. Null rewards take up no row, and
// rewards beyond the available rows are left out.
void CumulativeBonusPopup::ShowNextGift() {
  const CumulativeBonusNextGift next = _arg->State->GetNextGift();
  // Every gift claimed: nothing to point at.
  if (next.ChestIndex < 0 || next.ChestIndex >= static_cast<int>(_itemsBubbles.size())) return;
  engine::Node& bubble = *_itemsBubbles[next.ChestIndex];
  const auto rows = bubble.Children();
  for (engine::Node* row : rows) row->SetActive(false);
  std::size_t shown = 0;
  for (const level::RewardEntityPtr& reward : next.Rewards) {
    if (!reward || shown >= rows.size()) continue;
    engine::Node& row = *rows[shown++];
    row.SetActive(true);
    // This loop gives the reward's sprite to every image in the row, Frame included. The block
    // after it then sets the frame's own sprite, so it has to come second.
    for (engine::Node* child : row.Children()) {
      if (auto* text = dynamic_cast<engine::Text*>(child))
        text->SetText(reward->GetRewardDescription());
      if (auto* image = dynamic_cast<engine::Image*>(child)) image->SetSprite(reward->GetSprite());
    }
    if (auto* frame = dynamic_cast<engine::Image*>(row.Find("Frame"))) {
      const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(reward.get());
      frame->SetSprite(booster && booster->IsAdvanced() ? kFrameSilver : kFrameWood);
      // Only boosters have a frame, silver if advanced and wood if not; for other rewards it is
      // hidden.
      frame->SetActive(booster != nullptr);
    }
  }
  // The bubble fits the rows it shows.
  if (auto* tooltip = dynamic_cast<engine::Image*>(bubble.Parent())) {
    // Two rows give a height of 76 * 2 + 40 = 192, with the rows at -38 and 38 and the tooltip's
    // centre at -96 - 55 - 24 = -175. With no reward to show, the height is still that of one row,
    // 116.
    const float height =
        kTooltipRowHeight * static_cast<float>(std::max<std::size_t>(shown, 1)) + 40;
    tooltip->SetSize({kTooltipSize.x, height});
    tooltip->SetPosition(glm::vec2(0, -height / 2 - kCumulativeBonusPopupChestSize.y / 2 - 24));
    if (auto* arrow = tooltip->Find("Arrow")) arrow->SetPosition(glm::vec2(0, height / 2));
    for (std::size_t row = 0; row < rows.size(); ++row) {
      rows[row]->SetPosition(glm::vec2(
          0, kTooltipRowHeight * (static_cast<float>(row) - (static_cast<float>(shown) - 1) / 2)));
    }
  }
  _chestAnimators[next.ChestIndex]->SetTrigger(TRIGGER_SHOW_TOOLTIP);
}

// Polls Flow in steps of TIMEOUT_SPAN until the claim is answered, the popup hides or the steps
// add up to TIMEOUT_MAX. Any outcome other than Gift, a timeout included, ends in the error popup.
engine::Task<> CumulativeBonusPopup::WaitLoadingToBeSettle() {
  Popups().ShowPopupByType(core::PopupType::Wait);
  int waited = 0;
  while (_arg && _arg->State->Flow == Flow::Loading && waited < TIMEOUT_MAX) {
    co_await core::Pause::Delay(*this, TIMEOUT_SPAN);
    waited += TIMEOUT_SPAN;
  }
  // Comes before the test of _arg, otherwise the Wait popup would stay up when this screen was
  // hidden during the wait.
  Popups().HidePopupByType(core::PopupType::Wait);
  if (!_arg) co_return;
  if (_arg->State->Flow == Flow::Gift) {
    ShowRewardPopup();
  } else {
    spdlog::error("CumulativeBonus gift claiming timeout");
    ShowErrorPopup();
  }
}

// At most one close handler is held on the reward popup at a time. The id is forgotten even if
// that popup can no longer be found.
void CumulativeBonusPopup::RemoveRewardCloseHandler() {
  if (!_rewardCloseBinding) return;
  if (auto* reward = Popups().GetPopupByType(core::PopupType::Reward)) {
    reward->OnClosePopup.Remove(*_rewardCloseBinding);
  }
  _rewardCloseBinding.reset();
}

// Shows the gift the state now holds, then either claims the next one or arranges to close.
// Callers must make sure that _arg is filled.
void CumulativeBonusPopup::ShowRewardPopup() {
  RemoveRewardCloseHandler();
  CumulativeBonusState& state = *_arg->State;
  // A claim beyond the chests that were due has no chest type to show: it ends as an error.
  if (state.Flow == Flow::Error || state.ReceivedRewards.empty() || _claimableChestTypes.empty()) {
    ShowErrorPopup();
    return;
  }
  rewards::RewardPopupArgs args;
  args.RewardType = rewards::RewardType::CumulativeBonus;
  args.Rewards = state.ReceivedRewards;
  args.RewardChestType = _claimableChestTypes.front();
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Reward, args);
  // Each part is followed by a dash, the last one too: a Gold chest with one reward of count 50
  // gives Gold, the reward type's name and 50, each with " - " after it.
  std::string description = std::string(ChestTypeName(args.RewardChestType)) + " - ";
  for (const level::RewardEntityPtr& reward : state.ReceivedRewards) {
    description += std::string(boost::describe::enum_to_string(reward->RewardEntityType(), "")) +
                   " - " + std::to_string(reward->RewardCount()) + " - ";
  }
  if (auto* analytics = Analytics()) {
    analytics->AddCumulativeBonusClaimedPrizeDescriptionPopupTelemetry(description);
  }
  // The types still in the list count the gifts left to show. With two due, one remains after the
  // first popup, so the next claim starts; after the second none remains, and closing it hides
  // this screen.
  _claimableChestTypes.erase(_claimableChestTypes.begin());
  auto* reward = Popups().GetPopupByType(core::PopupType::Reward);
  if (!reward) return;
  if (!_claimableChestTypes.empty()) {
    // The next gift's claim runs while these rewards are shown. It is marked as awaited, so that
    // a claim still unanswered when this reward popup closes is waited for: showing the rewards
    // the state then holds would show this gift's rewards again as the next one's, and the next
    // gift's own rewards never.
    _rewardCloseBinding = reward->OnClosePopup.Add(*this, [this] { OnRewardPopupClosed(); });
    // Set before the claim is sent: if the answer came at once, setting it afterwards would
    // overwrite the result.
    state.Flow = Flow::Loading;
    if (_arg->ClaimGift) _arg->ClaimGift();
  } else {
    _rewardCloseBinding = reward->OnClosePopup.Add(*this, [this] {
      RemoveRewardCloseHandler();
      Hide();
    });
  }
}

void CumulativeBonusPopup::OnRewardPopupClosed() {
  RemoveRewardCloseHandler();
  if (!_arg) return;
  if (_arg->State->Flow == Flow::Loading) {
    WaitLoadingToBeSettle();
  } else {
    // An Error flow also takes this path, and ShowRewardPopup turns it into the error popup.
    ShowRewardPopup();
  }
}

void CumulativeBonusPopup::ShowErrorPopup() {
  Popups().ShowGenericErrorPopup([this] { Hide(); });
}

void CumulativeBonusPopup::OnHide() {
  if (!_arg) return;
  const Flow flow = _arg->State->Flow;
  // Null is reported as Error, the same text that enum_to_string falls back to for a value without
  // a name; other flows are reported by their enumerator name.
  const std::string reason =
      flow == Flow::Null ? "Error" : std::string(boost::describe::enum_to_string(flow, "Error"));
  if (auto* analytics = Analytics()) analytics->AddClosedCumulativeBonusPopupTelemetry(reason);
  if (_continueBinding) _continueButton->OnClick.Remove(*_continueBinding);
  _continueBinding.reset();
  _animationTween.Kill();
  // A reward popup still open must not lead back into this screen once it has closed.
  RemoveRewardCloseHandler();
  // Comes last because the flow is read through _arg above. From here on, coroutines still waiting
  // find it empty and stop.
  _arg.reset();
}

// The awaiter holds one reference, released when the popup closes. If the popup cannot be shown,
// it is released before it is returned, so a caller does not wait for a close that never comes.
std::shared_ptr<core::Awaiter<>> CumulativeBonusPresenter::TryShowCumulativeBonus() {
  auto awaiter = std::make_shared<core::Awaiter<>>();
  awaiter->AddRef();
  const Flow flow = _controller.GetState().Flow;
  auto* popup = _popups.GetPopupByType(core::PopupType::CumulativeBonusPopup);
  if (!_controller.IsUnlocked() || flow == Flow::Error || flow == Flow::Null || !popup) {
    awaiter->Release();
    return awaiter;
  }
  // The handler needs its own id to unsubscribe, but Add returns that id only after the lambda is
  // made; the shared pointer lets it be filled in afterwards.
  auto binding = std::make_shared<engine::SubscriptionId>();
  *binding = popup->OnClosePopup.Add(_controller, [awaiter, popup, binding] {
    popup->OnClosePopup.Remove(*binding);
    awaiter->Release();
  });
  // The close handler is already in place, so even a close during this call releases the awaiter.
  // State points at the controller's live state, which is how the popup sees the Flow change when
  // a claim is answered.
  _popups.ShowPopupByTypeAndArgs(
      core::PopupType::CumulativeBonusPopup,
      CumulativeBonusArgs{.State = &_controller.GetState(),
                          .ClaimGift = [controller = &_controller] { controller->ClaimGift(); }});
  return awaiter;
}

}  // namespace bonuses
