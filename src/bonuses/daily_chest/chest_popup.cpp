/*
 * Runs the daily chest screen as a chain of animator states. Entering a state sets a trigger, and
 * events at the ends of the intro, shuffle and multiply clips call back to choose the next one. A
 * click on a chest goes from its view to the popup, which disables all chests and passes the index
 * to the callbacks in _args; the code that handles them then leads on to the offer, the closing
 * prompt or a direct hide. _args is filled in OnShow and emptied in OnHide, so handlers that may
 * run late test it first.
 */
#include "bonuses/daily_chest/chest_popup.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {

namespace widgets = core::widgets;
using level::RewardDataEntityType;
using level::RewardEntityPtr;

namespace {

// Also serves as a state marker: AnimateJackpot skips a counter whose label already has this
// colour, and SetupJackpot plays its sound for it.
constexpr engine::Color kJackpotYellow = engine::Color::FromHex(0xffd45a);
constexpr std::string_view kEnergyLoop = level::AudioConstants::SFX_Engy_Loop;
constexpr const char* kOpeningClip = "opening";
constexpr glm::vec2 kChestSize{240, 220};
// Indexed by chest number, the same number that OnSelectChest receives, so there must be a place
// for each index below kChests.
const glm::vec2 kChestPlaces[] = {{-340, 20}, {0, -10}, {340, 20}, {-175, 300}, {175, 300}};

// Calls that the clips make at their ends.
constexpr const char* kIntroCompleted = "OnIntroStateCompleted";
// Ends both the Shuffle and the Multiply clip, so both lead to EnterStateSelect.
constexpr const char* kEnterSelect = "EnterStateSelect";
constexpr const char* kChestOpened = "TriggerOnAnimationEnd";

const engine::Localization& Texts() { return engine::Localization::Current(); }

// Each key is a pair of time in seconds and value; the path names a node below the animator, so it
// must match the name given in the constructors.
engine::AnimationTrack Track(std::string path, engine::AnimatedProperty property,
                             std::vector<std::pair<double, float>> keys) {
  engine::AnimationTrack track{std::move(path), property, {}};
  for (const auto& [time, value] : keys)
    track.Keys.push_back({time, {value}, engine::kDefaultEase});
  return track;
}

// Uses the same keys for both axes, so the node keeps its proportions.
std::vector<engine::AnimationTrack> Scale(const std::string& path,
                                          std::vector<std::pair<double, float>> keys) {
  return {Track(path, engine::AnimatedProperty::ScaleX, keys),
          Track(path, engine::AnimatedProperty::ScaleY, keys)};
}

std::vector<engine::AnimationTrack> Join(std::vector<std::vector<engine::AnimationTrack>> parts) {
  std::vector<engine::AnimationTrack> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// The screen's flow: each trigger enters its state from wherever the screen is.
std::shared_ptr<const engine::AnimatorController> MainClips() {
  using engine::AnimatedProperty;
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Clips = {
      {"Idle", 0.1, false, Join({Scale("Chests", {{0, 1}}), Scale("Thief", {{0, 1}})}), {}},
      {"Intro",
       0.9,
       false,
       Join({Scale("Thief", {{0, 0.2f}, {0.35, 1.1f}, {0.5, 1}}),
             Scale("Chests", {{0.2, 0.3f}, {0.7, 1.05f}, {0.9, 1}}),
             {Track("Counters", AnimatedProperty::Alpha, {{0, 0}, {0.5, 1}})}}),
       {{0.9, kIntroCompleted}}},
      {"Shuffle",
       1.2,
       false,
       {Track("Chests", AnimatedProperty::PositionX,
              {{0, 0}, {0.2, -60}, {0.4, 60}, {0.6, -40}, {0.8, 40}, {1.0, 0}}),
        Track("Chests", AnimatedProperty::Rotation, {{0, 0}, {0.3, 3}, {0.6, -3}, {0.9, 0}})},
       {{1.2, kEnterSelect}}},
      {"Select", 0.1, false, {Track("Chests", AnimatedProperty::PositionX, {{0, 0}})}, {}},
      {"Process", 0.1, false, {}, {}},
      {"Offer",
       0.4,
       false,
       Join({{Track("Offer", AnimatedProperty::Active, {{0, 1}})},
             Scale("Offer", {{0, 0.5f}, {0.3, 1.05f}, {0.4, 1}})}),
       {}},
      {"Multiply",
       1.2,
       false,
       Join({{Track("Offer", AnimatedProperty::Active, {{0, 1}, {1.0, 0}})},
             Scale("Counters", {{0, 1}, {0.3, 1.12f}, {0.6, 1}, {0.9, 1.08f}, {1.2, 1}})}),
       {{1.2, kEnterSelect}}},
      {"Continue",
       0.3,
       false,
       {Track("Offer", AnimatedProperty::Active, {{0, 0}}),
        Track("Tap", AnimatedProperty::Alpha, {{0, 0}, {0.3, 1}})},
       {}},
  };
  // State, clip and trigger share one name here. A new state needs a clip above, an entry in this
  // list and one in the reset list of EnterStateIdle, or its trigger can survive into the next
  // showing.
  for (const char* state :
       {"Idle", "Intro", "Shuffle", "Select", "Process", "Offer", "Multiply", "Continue"}) {
    controller->States.push_back({state, state});
    controller->Transitions.push_back({"", state, {{state}}, std::nullopt, 0});
  }
  controller->DefaultState = "Idle";
  return controller;
}

// The event at 1.2 seconds is what reports a chest as opened; without it OnAnimationEnd would not
// be raised and the popup would stay in Process.
std::shared_ptr<const engine::AnimatorController> ChestClips() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Clips = {
      {"Idle", 0.1, false, Scale("Button", {{0, 1}}), {}},
      {"Open",
       1.2,
       false,
       Scale("Button", {{0, 1}, {0.15, 1.15f}, {0.3, 0.95f}, {0.5, 1}}),
       {{1.2, kChestOpened}}},
  };
  controller->States = {{"Idle", "Idle"}, {"Open", "Open"}};
  controller->Transitions = {{"", "Open", {{"OpenChest"}}, std::nullopt, 0},
                             {"", "Idle", {{"Idle"}}, std::nullopt, 0}};
  controller->DefaultState = "Idle";
  return controller;
}

}  // namespace

// --- one chest

ChestDailyBonusChestView::ChestDailyBonusChestView(std::string name) : Node(std::move(name)) {
  // The clips scale the node called "Button", so the glow, shine and lid images bounce as its
  // children, while the two rigs sit beside it and keep their own scale.
  animator = &AddChild<engine::Animator>("Animator", ChestClips());
  chest = &animator->AddChild<engine::Button>("Button");
  chest->SetSize(kChestSize);
  chest->SetHitTarget(true);
  glowingEffects = &widgets::AddImage(*chest, "Glow", "effects/glow", {380, 380});
  shinyParticles = &widgets::AddImage(*chest, "Shine", "effects/spark", {120, 120});
  shinyParticles->SetPosition({70, -70});
  chestClosedImg = &widgets::AddImage(*chest, "Closed", "quests/chest_gold_closed", kChestSize);
  chestOpenedImg = &widgets::AddImage(*chest, "Opened", "quests/chest_gold_open", kChestSize);
  back = &animator->AddChild<engine::Rig>("Back", engine::RigData::Load("lootbox_lvl1_back"));
  front = &animator->AddChild<engine::Rig>("Front", engine::RigData::Load("lootbox_lvl1_front"));
  for (engine::Rig* rig : {back, front}) {
    rig->SetScale({0.6f, 0.6f});
    rig->SetActive(false);
  }
  animator->OnEvent.Add(*this, [this](std::string_view event) {
    if (event == kChestOpened) TriggerOnAnimationEnd();
  });
}

// Prepares the view for a new showing. A chest that can't be picked is shown open, and none can be
// clicked until SetAsReady.
void ChestDailyBonusChestView::Init(bool selectable) {
  _isCandidate = selectable;
  chest->SetEnabled(false);
  chestOpenedImg->SetActive(!selectable);
  chestClosedImg->SetActive(selectable);
  // The popup adds its handlers again at each intro, so those of the last showing have to go
  // first, or one click would select a chest twice.
  OnAnimationStart.Clear();
  OnAnimationEnd.Clear();
  // Undoes the speed of 0 that TriggerOnAnimationEnd leaves on an opened chest.
  animator->SetSpeed(1);
  animator->Play("Idle");
  for (engine::Rig* rig : {back, front}) rig->SetActive(false);
  SetAsIdle();
}

// Takes away the click and the effects but leaves _isCandidate alone, so a chest that is still
// closed can be made ready again for an extra pick.
void ChestDailyBonusChestView::SetAsIdle() {
  chest->SetEnabled(false);
  if (_click) chest->OnClick.Remove(*_click);
  _click.reset();
  glowingEffects->SetActive(false);
  shinyParticles->SetActive(false);
}

void ChestDailyBonusChestView::SetAsReady() {
  if (!_isCandidate) return;
  chest->SetEnabled(true);
  // The stored id guards against a second subscription when SetAsReady runs twice without
  // SetAsIdle between.
  if (!_click) _click = chest->OnClick.Add(*this, [this] { TriggerOnAnimationStart(); });
  glowingEffects->SetActive(true);
  shinyParticles->SetActive(true);
}

// Runs on the click. The candidate flag drops before the signal is raised, so this chest is
// skipped by later SetAsReady calls, and the handlers put all chests to idle before the pick is
// reported.
void ChestDailyBonusChestView::TriggerOnAnimationStart() {
  _isCandidate = false;
  animator->SetSpeed(1);
  OnAnimationStart.Invoke();
  // The lid comes off in the loot box's own opening while the chest bounces.
  chestClosedImg->SetActive(false);
  for (engine::Rig* rig : {back, front}) {
    rig->SetActive(true);
    rig->ClearTracks();
    rig->Play(kOpeningClip, false);
  }
  animator->SetTrigger("OpenChest");
}

// Called by the event at the end of the Open clip. It swaps the rigs for the open picture and
// stops the animator, then tells the popup, which passes it on through OnChestOpened.
void ChestDailyBonusChestView::TriggerOnAnimationEnd() {
  core::AudioManager::PlayAudio(level::AudioConstants::coins_flying_largel_Final);
  for (engine::Rig* rig : {back, front}) {
    rig->Play(kOpeningClip, false);
    rig->SetActive(false);
  }
  chestOpenedImg->SetActive(true);
  animator->SetSpeed(0);
  OnAnimationEnd.Invoke();
}

// --- one jackpot counter

ChestDailyBonusRewardView::ChestDailyBonusRewardView(std::string name) : Node(std::move(name)) {
  SetSize({kBaseWidth + 2 * kWidthStep, 170});
  // Three holders are built once and reused: a single reward takes the first, a group of effects
  // takes up to three.
  for (int i = 0; i < 3; ++i) {
    auto& holder = AddChild<engine::Node>("Icon" + std::to_string(i));
    holder.SetPosition({(static_cast<float>(i) - 1) * kWidthStep, -20});
    _frames.push_back(&widgets::AddImage(holder, "Frame", "rewards/frame_wood", {110, 110}));
    _rewardIcons.push_back(&widgets::AddImage(holder, "Picture", "ui/icons/coin", {96, 96}));
    _iconHolders.push_back(&holder);
  }
  _rewardText = &widgets::AddLabel(*this, "Amount", "", {240, 60}, 42, widgets::LabelStyle::Number);
  _rewardText->SetPosition({0, 60});
  SetActive(false);
}

void ChestDailyBonusRewardView::OnDisable() {
  // Hidden while showing a reward, it forgets the reward.
  _tween.Kill();
  _entity.reset();
}

// Stops a running roll-up and writes the undivided count of the current entity again. White also
// makes the counter eligible for AnimateJackpot once more.
void ChestDailyBonusRewardView::ResetToWhite() {
  _tween.Kill();
  _rewardText->SetColor(engine::Color::White());
  if (_entity) UpdateAmount(static_cast<float>(_entity->RewardCount()));
}

// Shows one reward with its icon in the centre. The entity is stored before ResetToWhite, because
// that call writes the amount from it.
void ChestDailyBonusRewardView::Setup(const RewardEntityPtr& entity) {
  _entity = entity;
  SetActive(true);
  ResetToWhite();
  for (engine::Node* holder : _iconHolders) holder->SetActive(false);
  if (!entity) return;
  _iconHolders[0]->SetActive(true);
  _iconHolders[0]->SetPosition({0, -20});
  _rewardIcons[0]->SetSprite(entity->GetSprite());
  const bool booster = entity->RewardEntityType() == RewardDataEntityType::BoosterReward;
  // The cast gives null for a reward of another class, which then falls back to the wooden frame;
  // the frame is visible for boosters alone.
  const auto* advanced = dynamic_cast<const level::BoosterRewardEntity*>(entity.get());
  _frames[0]->SetSprite(advanced && advanced->IsAdvanced() ? "rewards/frame_silver"
                                                           : "rewards/frame_wood");
  _frames[0]->SetActive(booster);
  SetSize({kBaseWidth + 2 * kWidthStep, 170});
}

// Shows several timed effects in one counter. The amount is taken from the first of them, and
// icons past the third are not shown.
void ChestDailyBonusRewardView::Setup(const std::vector<RewardEntityPtr>& effects) {
  _entity = effects.empty() ? nullptr : effects.front();
  SetActive(true);
  ResetToWhite();
  for (engine::Node* holder : _iconHolders) holder->SetActive(false);
  const int shown = std::min<int>(static_cast<int>(effects.size()), 3);
  for (int i = 0; i < shown; ++i) {
    _iconHolders[i]->SetActive(true);
    // Centres the row around zero: two icons sit at -0.5 and 0.5 steps, three at -1, 0 and 1.
    _iconHolders[i]->SetPosition(
        {(static_cast<float>(i) - static_cast<float>(shown - 1) / 2) * kWidthStep, -20});
    _rewardIcons[i]->SetSprite(effects[i]->GetSprite());
    _frames[i]->SetActive(false);
  }
  // The width grows by one step for each icon after the first; max keeps an empty list at the base
  // width instead of going below it.
  SetSize({kBaseWidth + kWidthStep * static_cast<float>(std::max(shown - 1, 0)), 170});
}

void ChestDailyBonusRewardView::UpdateAmount(float value) {
  if (!_entity) return;
  // The roll-up passes fractions, so they are cut off: 12.7 is described as 12.
  std::string text = _entity->GetRewardDescription(std::trunc(value));
  if (_entity->RewardEntityType() == RewardDataEntityType::ActiveEffectReward) {
    // Effect descriptions lose all their whitespace, which keeps the amount in one piece.
    text = std::regex_replace(text, std::regex("\\s+"), "");
  }
  _rewardText->SetText(text);
}

// Yellow starts the jackpot look with its sound. White goes back to the plain amount, and must
// kill the tween first, or its pending callback or roll-up would overwrite both colour and text.
void ChestDailyBonusRewardView::SetupJackpot(engine::Color color) {
  if (!_entity) return;
  if (color == kJackpotYellow) {
    core::AudioManager::PlayAudio(level::AudioConstants::SFX_MltpldJckpot);
  } else if (color == engine::Color::White()) {
    _tween.Kill();
    UpdateAmount(static_cast<float>(_entity->RewardCount()));
  }
  _rewardText->SetColor(color);
}

// Rolls the amount up from the entity's count: 50 with a multiplier of 3 runs from 50 to 150. The
// entity itself keeps 50, which is how SetupJackpot can return to it. A counter already yellow is
// left as it is, so buying after the offer does not replay the roll-up.
void ChestDailyBonusRewardView::AnimateJackpot(float multiplier, float delaySeconds) {
  if (multiplier <= 1 || !_entity || _rewardText->GetColor() == kJackpotYellow) return;
  _tween.Kill();
  const float from = static_cast<float>(_entity->RewardCount());
  engine::Sequence sequence(*this);
  sequence.AppendInterval(delaySeconds);
  // Yellow is set after the delay, so until then a second call still passes the colour test; it
  // kills this sequence and starts anew.
  sequence.AppendCallback([this] { SetupJackpot(kJackpotYellow); });
  sequence.Append(engine::TweenValue(*this, from, from * multiplier, kRollUpSeconds,
                                     [this](float value) { UpdateAmount(value); }));
  _tween = sequence;
}

void ChestDailyBonusRewardView::Reposition() {
  // The second counter makes room when more than four rewards share the row.
  if (_leftInset == 55) return;
  // The shift is added to the current position, so the inset is remembered to keep it from growing
  // with each showing.
  _leftInset = 55;
  SetPosition(glm::vec2(Position()) + glm::vec2(_leftInset / 2, 0));
}

// --- the screen

ChestDailyBonusPopup::ChestDailyBonusPopup(core::PopupManager& popups)
    : AbstractPopupBase("ChestDailyBonusPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel_inner", {1080, 1920}, true)
      .SetColor(engine::Color::FromHex(0x2a1f3d, 0.9f));
  // Taps anywhere end the screen once it says so.
  _tapArea = &panel.AddChild<engine::Button>("TapArea");
  _tapArea->SetSize({1080, 1920});
  _tapArea->SetHitTarget(true);
  // The area covers the whole screen and takes taps before the prompt is up, when OnPointerDown
  // ignores them, so it has no click sound.
  _tapArea->ClickSound.clear();
  _tapArea->OnClick.Add(*this, [this] { OnPointerDown(); });

  animator = &panel.AddChild<engine::Animator>("Animator", MainClips());
  animator->OnEvent.Add(*this, &ChestDailyBonusPopup::OnAnimationEvent);

  auto& thief = animator->AddChild<engine::Node>("Thief");
  thief.SetPosition({-250, -640});
  widgets::AddImage(thief, "Figure", "tutorial/thief", {320, 320});
  auto& bubble = widgets::AddTooltip(thief, "Bubble", "", {560, 160});
  bubble.SetPosition({440, -90});
  // Uses the tooltip's own label when it has one; the fallback below makes sure the pointer is
  // set, as the state methods use it without a test.
  thiefBubbleText = dynamic_cast<engine::Text*>(bubble.FindChild("Label"));
  if (!thiefBubbleText) thiefBubbleText = &widgets::AddLabel(bubble, "Label", "", {520, 140}, 38);

  counters = &animator->AddChild<engine::Node>("Counters");
  counters->SetPosition({0, -330});
  auto& inset = widgets::AddInset(*counters, "Frame", {980, 250});
  (void)inset;
  widgets::AddRibbon(*counters, "Title", Texts().Get("reward_jackpot"), 520).SetPosition({0, -125});
  for (int i = 0; i < kRewardViews; ++i) {
    auto& view = counters->AddChild<ChestDailyBonusRewardView>("Reward" + std::to_string(i));
    // Places the counters 240 apart from the left: -360, -120, 120 and so on.
    view.SetPosition({-360.0f + 240.0f * static_cast<float>(i), 10});
    rewardViews.push_back(&view);
  }

  auto& chests = animator->AddChild<engine::Node>("Chests");
  chests.SetPosition({0, 60});
  for (int i = 0; i < kChests; ++i) {
    auto& view = chests.AddChild<ChestDailyBonusChestView>("Chest" + std::to_string(i));
    view.SetPosition(kChestPlaces[i]);
    chestViews.push_back(&view);
  }

  epRoot = &widgets::AddPanel(*animator, "Offer", {900, 460});
  epRoot->SetPosition({0, 700});
  auto& badge = widgets::AddImage(*epRoot, "Badge", "rewards/multiplier_badge", {220, 150});
  badge.SetPosition({-310, -125});
  epMultiplierBadgeText =
      &widgets::AddLabel(badge, "Label", "", {190, 100}, 72, widgets::LabelStyle::Title);
  epMultiplierContentText =
      &widgets::AddLabel(*epRoot, "Content", "", {420, 100}, 84, widgets::LabelStyle::Title);
  epMultiplierContentText->SetPosition({110, -165});
  // What the price buys, beside the multiplier.
  widgets::AddLabel(*epRoot, "Text", Texts().Get("chestDailyBonus_offer_text"), {560, 90}, 36)
      .SetPosition({110, -45});
  epPurchaseBtn =
      &widgets::AddButton(*epRoot, "Purchase", widgets::ButtonColor::Green, "", {460, 150});
  epPurchaseBtn->SetPosition({0, 120});
  epPriceText = widgets::ButtonLabel(*epPurchaseBtn);
  epCloseBtn = &widgets::AddCloseButton(*epRoot);
  epCloseBtn->SetPosition({410, -190});
  // Hidden until the Active track of the Offer or Multiply clip turns it on; the state methods
  // rely on the clips for that.
  epRoot->SetActive(false);

  tapToContinueText =
      &widgets::AddLabel(*animator, "Tap", "", {900, 80}, 48, widgets::LabelStyle::Title);
  tapToContinueText->SetPosition({0, 860});
  // Its active flag doubles as the permission to close by a tap; EnterStateContinue sets it and
  // the clip merely fades the text in.
  tapToContinueText->SetActive(false);
}

// The arguments must hold exactly ChestDailyBonusPopupArgs, or any_cast throws. They are copied,
// but State is a plain pointer, so the state has to outlive the showing.
void ChestDailyBonusPopup::OnShow(const std::any& args) {
  _args = std::any_cast<const ChestDailyBonusPopupArgs&>(args);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddOpenedPopupTelemetry("ChestDailyBonusOpened", "ChestDailyBonusOpenedTime");
  }
  // Idle comes first to clear triggers and offer buttons of an earlier showing before Intro is
  // triggered.
  EnterStateIdle();
  EnterStateIntro();
}

void ChestDailyBonusPopup::OnHide() {
  // Only Continue stops the loop that Multiply and Offer start; a jackpot picked during an extra
  // pick closes the screen without Continue, and the loop would go on over the map.
  core::AudioManager::StopAudio(kEnergyLoop, core::PlaybackType::Sound);
  // Empty when there is no showing to end, so a repeated hide sends no second telemetry event.
  if (_args) {
    if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
      const ChestDailyBonusTypes type = _args->State->BonusType;
      analytics->AddClosedPopupTelemetry(
          type == ChestDailyBonusTypes::Null ? "Error" : std::string(engine::EnumName(type)));
    }
    EnterStateIdle();
    _args.reset();
  }
  tapToContinueText->SetActive(false);
  // One-shot close handlers, in the order they were added.
  auto closing = std::move(_closeOnce);
  // The list is emptied before the awaiters are released, so code that they resume can register
  // for the next close without changing the list being walked.
  _closeOnce.clear();
  for (auto& closed : closing) closed->Release();
}

// The awaiter is released at the next OnHide and then dropped.
void ChestDailyBonusPopup::CloseOnce(std::shared_ptr<core::Awaiter<>> closed) {
  _closeOnce.push_back(std::move(closed));
}

// Continues the flow once the given popup closes. The handler removes itself, and needs its own id
// for that; the id exists only after Add returns, hence the shared box that is filled afterwards.
void ChestDailyBonusPopup::AfterFlyingRewards(core::IPopup& popup) {
  auto id = std::make_shared<engine::SubscriptionId>(0);
  *id = popup.OnClosePopup.Add(*this, [this, &popup, id] {
    popup.OnClosePopup.Remove(*id);
    OnRegularFlowCompleted();
  });
}

// Works like AfterFlyingRewards but ends the screen, with no offer and no closing prompt.
void ChestDailyBonusPopup::HideAfter(core::IPopup& popup) {
  auto id = std::make_shared<engine::SubscriptionId>(0);
  *id = popup.OnClosePopup.Add(*this, [this, &popup, id] {
    popup.OnClosePopup.Remove(*id);
    Hide();
  });
}

void ChestDailyBonusPopup::ClearOfferButtons() {
  for (auto& [button, id] : _offerBindings) button->OnClick.Remove(id);
  _offerBindings.clear();
}

int ChestDailyBonusPopup::SelectableCount() const {
  return _args ? static_cast<int>(_args->State->SelectableIndexes.size()) : 0;
}

// The flag is set when the intro ends and keeps its value until the next intro; none of the
// transitions in MainClips depends on it.
bool ChestDailyBonusPopup::IsShortCircuit() const { return animator->GetBool("isShortCircuit"); }

void ChestDailyBonusPopup::EnterStateIdle() {
  // Straight to Idle, with no trigger of an earlier showing left to fire.
  for (const char* trigger :
       {"Idle", "Intro", "Shuffle", "Select", "Process", "Continue", "Offer", "Multiply"}) {
    animator->ResetTrigger(trigger);
  }
  animator->Play("Idle");
  ClearOfferButtons();
  epRoot->SetActive(false);
  // Puts the counters back in their place after the thief, since EnterStateMultiply moves them to
  // the end.
  counters->SetSiblingIndex(1);
}

engine::Task<> ChestDailyBonusPopup::HideLater() {
  // Hide does nothing while the showing is still under way.
  co_await engine::NextFrame();
  Hide();
}

// Sets up the chests and counters from the state, then starts the intro clip, whose end event
// calls OnIntroStateCompleted.
void ChestDailyBonusPopup::EnterStateIntro() {
  if (!_args) return;
  const auto& selectable = _args->State->SelectableIndexes;
  for (int i = 0; i < kChests; ++i) {
    ChestDailyBonusChestView& view = *chestViews[i];
    const bool candidate = std::find(selectable.begin(), selectable.end(), i) != selectable.end();
    view.Init(candidate);
    if (!candidate) continue;
    // Added before the handler that reports the pick, so all chests are already disabled when the
    // callback runs.
    view.OnAnimationStart.Add(*this, [this] { EnterStateProcess(); });
    view.OnAnimationStart.Add(*this, [this, i] {
      if (_args && _args->OnSelectChest) _args->OnSelectChest(i);
    });
    view.OnAnimationEnd.Add(*this, [this] {
      if (_args && _args->OnChestOpened) _args->OnChestOpened();
    });
  }
  // With nothing to pick the screen closes without playing the intro. The hide waits a frame
  // because this runs inside OnShow.
  if (selectable.empty()) {
    HideLater();
    return;
  }
  SetUpJackpotCounters();
  SetMultiplierTexts();
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_IntroDlyBns,
                                core::AudioPlayMode::StopSameLayer);
  animator->SetTrigger("Intro");
}

// Chooses the way to Select. An extra pick goes through Multiply, a full set of closed chests is
// shuffled, and a partly opened set goes straight there, which counts as the short circuit.
void ChestDailyBonusPopup::OnIntroStateCompleted() {
  if (!_args) return;
  const bool extra = _args->State->IsExtraPick();
  animator->SetBool("isShortCircuit", SelectableCount() != kChests && !extra);
  if (extra) {
    EnterStateMultiply();
  } else if (SelectableCount() == kChests) {
    EnterStateShuffle();
  } else {
    EnterStateSelect();
  }
}

void ChestDailyBonusPopup::EnterStateShuffle() {
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_ChsMvmnt);
  animator->SetTrigger("Shuffle");
}

void ChestDailyBonusPopup::EnterStateSelect() {
  if (!_args) return;
  // Chests that were opened or were no candidates ignore this call, so the loop needs no filter.
  for (ChestDailyBonusChestView* view : chestViews) view->SetAsReady();
  thiefBubbleText->SetText(Texts().Get(_args->State->IsExtraPick()
                                           ? "chestDailyBonus_bubble_pickExtra"
                                           : "chestDailyBonus_bubble_pick"));
  animator->SetTrigger("Select");
}

// Disabling all chests at once prevents a second pick while the first is opening.
void ChestDailyBonusPopup::EnterStateProcess() {
  for (ChestDailyBonusChestView* view : chestViews) view->SetAsIdle();
  animator->SetTrigger("Process");
}

// Reached in two ways: from the intro when an extra pick is waiting, and from OnPurchaseCompleted.
// In the second case counters turned yellow by the offer stay as they are.
void ChestDailyBonusPopup::EnterStateMultiply() {
  if (!_args) return;
  if (_args->State->IsExtraPick()) {
    for (ChestDailyBonusRewardView* view : rewardViews) {
      view->AnimateJackpot(_args->State->AppliedMultiplier, 0);
    }
  }
  core::AudioManager::PlayAudioLoop(kEnergyLoop, false, false, core::PlaybackType::Sound);
  epRoot->SetSiblingIndex(0);
  counters->SetAsLastSibling();
  animator->SetTrigger("Multiply");
}

void ChestDailyBonusPopup::EnterStateOffer() {
  if (!_args) return;
  for (ChestDailyBonusRewardView* view : rewardViews) {
    // Previews what the jackpot would become. The delay of 0.5 seconds lets the offer panel finish
    // its clip of 0.4 seconds first.
    view->AnimateJackpot(_args->State->OfferMultiplier, 0.5f);
  }
  core::AudioManager::PlayAudioLoop(kEnergyLoop, false, false, core::PlaybackType::Sound);
  // Old bindings go first, so entering the offer twice does not make one click act twice.
  ClearOfferButtons();
  _offerBindings.emplace_back(epCloseBtn,
                              epCloseBtn->OnClick.Add(*this, [this] { EnterStateContinue(); }));
  _offerBindings.emplace_back(epPurchaseBtn,
                              epPurchaseBtn->OnClick.Add(*this, [this] { OnOfferAccepted(); }));
  epRoot->SetSiblingIndex(1);
  SetMultiplierTexts();
  SetPriceTag();
  animator->SetTrigger("Offer");
}

void ChestDailyBonusPopup::EnterStateContinue() {
  // The previewed amounts fall back to the plain ones, as the multiplier no longer applies once
  // the offer is left.
  for (ChestDailyBonusRewardView* view : rewardViews) view->SetupJackpot(engine::Color::White());
  core::AudioManager::StopAudio(kEnergyLoop, core::PlaybackType::Sound);
  thiefBubbleText->SetText(Texts().Get("chestDailyBonus_bubble_comeback"));
  tapToContinueText->SetText(Texts().Get("lineTaptoContinue"));
  tapToContinueText->SetActive(true);
  animator->SetTrigger("Continue");
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddExtraPickOverlayCloseTelemetry();
  }
}

// The offer appears after a normal pick and needs a product name; after an extra pick, or with no
// product, the screen goes to the closing prompt.
void ChestDailyBonusPopup::OnRegularFlowCompleted() {
  if (!_args) return;
  const ChestDailyBonusState& state = *_args->State;
  if (state.IsExtraPick() || !state.ExtraPickMobileProductName) {
    EnterStateContinue();
  } else {
    EnterStateOffer();
  }
}

void ChestDailyBonusPopup::OnOfferAccepted() {
  if (_args && _args->OnOfferAccepted) _args->OnOfferAccepted();
}

// Unbinds the purchase button alone, so the same offer can't be bought again while the panel fades
// out in the Multiply clip.
void ChestDailyBonusPopup::OnPurchaseCompleted() {
  for (auto it = _offerBindings.begin(); it != _offerBindings.end();) {
    if (it->first == epPurchaseBtn) {
      epPurchaseBtn->OnClick.Remove(it->second);
      // erase returns the next entry, so the iterator advances in the other branch only.
      it = _offerBindings.erase(it);
    } else {
      ++it;
    }
  }
  // The multiply clip leads back to Select, where the chests still closed can be picked.
  EnterStateMultiply();
}

void ChestDailyBonusPopup::OnPointerDown() {
  if (!tapToContinueText->IsActiveSelf()) return;
  // Cleared before Hide, so a further tap during closing is ignored.
  tapToContinueText->SetActive(false);
  Hide();
}

void ChestDailyBonusPopup::SetMultiplierTexts() {
  if (!_args) return;
  const ChestDailyBonusState& state = *_args->State;
  // During an extra pick the multiplier is already in force; before that, the one on offer is
  // shown. A value of 2.5 reads "2.5x".
  const float multiplier = state.IsExtraPick() ? state.AppliedMultiplier : state.OfferMultiplier;
  const std::string text = fmt::format("{}x", multiplier);
  epMultiplierBadgeText->SetText(text);
  epMultiplierContentText->SetText(text);
}

void ChestDailyBonusPopup::SetPriceTag() {
  if (!_args || !_args->GetPriceExtraPick) return;
  const auto [currency, price] = _args->GetPriceExtraPick();
  // A price of 0 hides the purchase button, which leaves the close button as the way on.
  epPurchaseBtn->SetActive(price != 0);
  epPriceText->SetText(fmt::format("{} {}", currency, price));
}

// Fills the counters with base amounts. The state's rewards are divided by the applied multiplier,
// so that AnimateJackpot can roll them up again: 150 at a multiplier of 3 starts as 50 and returns
// to 150.
void ChestDailyBonusPopup::SetUpJackpotCounters() {
  if (!_args) return;
  const ChestDailyBonusState& state = *_args->State;
  std::vector<RewardEntityPtr> effects;
  std::vector<RewardEntityPtr> others;
  for (const RewardEntityPtr& reward : state.JackpotRewards) {
    if (!reward) continue;
    RewardEntityPtr divided = *reward / state.AppliedMultiplier;
    if (divided->RewardEntityType() == RewardDataEntityType::ActiveEffectReward) {
      effects.push_back(divided);
    } else {
      others.push_back(divided);
    }
  }
  // Hiding a counter runs its OnDisable, which stops its tween and forgets its reward, so nothing
  // is left from the last showing.
  for (ChestDailyBonusRewardView* view : rewardViews) view->SetActive(false);
  for (std::size_t i = 0; i < others.size() && i < rewardViews.size(); ++i) {
    rewardViews[i]->Setup(others[i]);
  }
  // All effects share the last counter and are set after the loop, so they hold it whatever the
  // loop placed there.
  if (!effects.empty()) rewardViews.back()->Setup(effects);
  if (state.JackpotRewards.size() > 4) rewardViews[1]->Reposition();
}

// Lets the clips drive the flow: the end of a clip decides when the next state may begin, and
// other events are ignored.
void ChestDailyBonusPopup::OnAnimationEvent(std::string_view event) {
  if (event == kIntroCompleted) {
    OnIntroStateCompleted();
  } else if (event == kEnterSelect) {
    EnterStateSelect();
  }
}

}  // namespace bonuses
