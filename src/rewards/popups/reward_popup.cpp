/*
 * Presents a chest: it opens, lays the rewards out in lines, lets the claim and video buttons grow
 * in, and can pay extra for a watched video or show hourly amounts raised for a Facebook sign-in.
 * The constructor builds the widget tree once, and OnShow resets it, copies the arguments into
 * _args and starts the chest animation, whose end leads to OnOpeningEnd. Ad and sign-in events
 * come back through handlers that rely on _args being set, so OnHide clears it and drops the
 * subscriptions. The video bonus needs both the rewarded and the closed notification, which may
 * arrive in either order.
 */
#include "rewards/popups/reward_popup.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/scheduler.h"
#include "engine/screen.h"
#include "level/economy/global_economy.h"
#include "level/economy/meta_economies.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_utils.h"
#include "rewards/authentication_manager.h"
#include "rewards/popups/reward_views.h"
#include "rewards/reward_entity_resolver.h"
#include "wallet/currencies_controller.h"

namespace rewards {
namespace widgets = core::widgets;
namespace {

using level::RewardDataEntityType;
using telemetry::PlacementType;

// Shared by the light and the chest holder, so moving the chest here keeps its glow behind it.
constexpr glm::vec2 kChestAt{0, -260};
constexpr float kEntrySize = 220;
constexpr float kEntryGap = 40;
constexpr int kEntriesPerLine = 3;
/// The last line of entries; earlier lines stand above it, so none reaches the video button.
constexpr float kEntriesY = 260;
// Equals kEntrySize + kEntryGap (220 + 40), so entries are as far apart vertically as they are
// horizontally; change the three together.
constexpr float kEntryLinePitch = 260;
/// The plate behind the entries reaches this far past their squares (their amounts included).
constexpr glm::vec2 kEntriesPlateMargin{30, 40};
/// The popup's own veil over the dimmer: with it the screen behind is dark enough that a bright
/// shop's prices and figures no longer read as part of the chest.
constexpr float kVeilAlpha = 0.8f;
/// The sign-in offer stands under the top bar, whose coin counter the chest's coins fly to, over
/// the chest's lid (the multiplier banner takes its lower edge only once the offer has gone).
constexpr float kLoginDropdownY = -675;
constexpr glm::vec2 kLoginDropdownSize{860, 190};
// Scale added per frame: from 0 to 1 takes about twenty frames.
constexpr float kButtonGrowStep = 0.05f;
constexpr float kLightDelay = 1.5f;
/// A grown-in button's glow: how far it reaches past the button, its colour, one breath.
constexpr glm::vec2 kButtonGlowReach{1.45f, 1.9f};
constexpr engine::Color kButtonGlowColor = engine::Color::FromHex(0xffe27a);
constexpr double kButtonBreathSeconds = 1.2;

/// The rig of a chest part in a skin: "Lootbox_lvl2" and "back" give "lootbox_lvl2_back".
std::string ChestRigName(std::string_view skin, std::string_view part) {
  // The skin is lowercased in a copy and the part is appended as given. The lambda takes unsigned
  // char because std::tolower is undefined for negative values, which a plain char may hold.
  std::string name(skin);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name + "_" + std::string(part);
}

/// A button's animator: resting, or a warm glow behind the button that breathes for as long as
/// the button waits to be pressed.
std::shared_ptr<const engine::AnimatorController> ButtonAnimations() {
  using engine::AnimatedProperty;
  using engine::Ease;
  // Built on the first call and then shared by both buttons' animators, which is why it is handed
  // out as const.
  static const auto controller = [] {
    // The first and last keys of both curves hold the same value, so the looping clip has no jump
    // where it starts over. The glow is brightest and largest at the half, 0.6 seconds in.
    const double half = kButtonBreathSeconds / 2;
    const std::vector<engine::CurveKey<1>> alpha = {
        {0, {0.5f}},
        {half, {1.0f}, Ease::InOutSine},
        {kButtonBreathSeconds, {0.5f}, Ease::InOutSine}};
    const std::vector<engine::CurveKey<1>> scale = {
        {0, {0.96f}},
        {half, {1.06f}, Ease::InOutSine},
        {kButtonBreathSeconds, {0.96f}, Ease::InOutSine}};
    auto made = std::make_shared<engine::AnimatorController>();
    // The tracks find their target by the path "Glow", which has to match the name of the image
    // that AddButtonAnimator puts under the animator.
    made->Clips.push_back(
        {.Name = RewardPopup::ButtonIdleState,
         .Duration = kButtonBreathSeconds,
         .Loop = true,
         .Tracks = {{.Path = "Glow", .Property = AnimatedProperty::Alpha, .Keys = alpha},
                    {.Path = "Glow", .Property = AnimatedProperty::ScaleX, .Keys = scale},
                    {.Path = "Glow", .Property = AnimatedProperty::ScaleY, .Keys = scale}}});
    // Rest has no clip, so an animator that has just been activated stays still until GrowIn plays
    // the idle state.
    made->States = {{.Name = "Rest"},
                    {.Name = RewardPopup::ButtonIdleState, .Clip = RewardPopup::ButtonIdleState}};
    made->DefaultState = "Rest";
    return made;
  }();
  return controller;
}

/// The animator of `button`, placed under it: its glow is drawn behind the button.
engine::Animator& AddButtonAnimator(engine::Button& button, std::string name) {
  // The animator becomes a sibling of the button, not its child, so the button must already have a
  // parent. Position and size are read once here: a button moved or resized later would leave its
  // glow behind.
  engine::Node& parent = *button.Parent();
  auto& animator = parent.AddChild<engine::Animator>(std::move(name), ButtonAnimations());
  animator.SetPosition(button.Position());
  // Taking over the button's own index puts the animator just before it among the siblings, and
  // earlier siblings are drawn first.
  animator.SetSiblingIndex(button.SiblingIndex());
  auto& glow =
      widgets::AddImage(animator, "Glow", "effects/glow", button.Size() * kButtonGlowReach);
  glow.SetColor(kButtonGlowColor);
  animator.SetActive(false);
  return animator;
}

}  // namespace

// Creation order is drawing order, so the veil and light come before the plate, the chest and the
// buttons. Widgets whose text or visibility depends on the reward are left empty or hidden here
// and filled in by OnShow and the steps after it.
RewardPopup::RewardPopup(core::PopupManager& popups, RewardPopupServices services)
    : AbstractPopupBase("RewardPopup", popups), _s(services) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  // A chest opens in the dark: a second veil over the dimmer keeps the screen behind it quiet.
  auto& veil = widgets::AddImage(panel, "Veil", "", engine::kReferenceSize * 2.0f);
  veil.SetColor(widgets::palette::Dimmer.WithAlpha(kVeilAlpha));
  _light = &widgets::AddImage(panel, "Light", "rewards/chest_light", {1000, 1000});
  _light->SetPosition(kChestAt);
  // The rewards stand on a plate of their own, above the chest's light: what lies behind the
  // popup never shows between them.
  _entriesPlate = &widgets::AddImage(panel, "EntriesPlate", "ui/counter", {0, 0}, true);
  _entriesPlate->SetActive(false);
  _jackpotBanner = &widgets::AddRibbon(panel, "Jackpot",
                                       engine::Localization::Current().Get("reward_jackpot"), 700);
  _jackpotBanner->SetPosition(glm::vec2(0, -760));
  // The centre rig lives as long as the popup, while SetUpChest adds the back and front around it
  // for the skin being shown.
  _chestHolder = &panel.AddChild<engine::Node>("Chest");
  _chestHolder->SetPosition(kChestAt);
  _centre = &_chestHolder->AddChild<engine::Rig>("Centre", engine::RigData::Load("chest_centre"));
  _multiplierBanner =
      &widgets::AddImage(panel, "Multiplier", "rewards/multiplier_badge", {240, 160});
  _multiplierBanner->SetPosition(glm::vec2(300, -520));
  _multiplierText = &widgets::AddLabel(*_multiplierBanner, "Label", "", {200, 110}, 84,
                                       widgets::LabelStyle::Title);

  // A fixed pool of entries is reused by each show; rewards beyond kEntrySlots get no entry.
  for (int i = 0; i < kEntrySlots; ++i) {
    auto& entry = panel.AddChild<RewardEntityView>("Entry" + std::to_string(i), kEntrySize);
    entry.SetActive(false);
    _entries.push_back(&entry);
  }

  // Holds two alternatives, the video button and the "bonus added" text; SetUpVideoOffer activates
  // at most one of them.
  _videoArea = &panel.AddChild<engine::Node>("VideoArea");
  _videoArea->SetPosition(glm::vec2(0, 560));
  _videoButtonArea = &_videoArea->AddChild<engine::Node>("VideoButtonArea");
  _videoButton =
      &widgets::AddButton(*_videoButtonArea, "Video", widgets::ButtonColor::Blue, "", {520, 140});
  widgets::AddImage(*_videoButton, "VideoIcon", "ui/icons/video", {90, 90})
      .SetPosition(glm::vec2(-200, 0));
  if (engine::Text* label = widgets::ButtonLabel(*_videoButton)) {
    // Right of the icon, so that a longer offer never runs into it.
    label->SetPosition(glm::vec2(45, label->Position().y));
    label->SetSize(glm::vec2(360, label->Size().y));
  }
  _bonusAddedArea = &_videoArea->AddChild<engine::Node>("BonusAdded");
  _bonusAddedText =
      &widgets::AddLabel(*_bonusAddedArea, "Label", "", {700, 90}, 60, widgets::LabelStyle::Title);
  _claimButton =
      &widgets::AddButton(panel, "Claim", widgets::ButtonColor::Green,
                          engine::Localization::Current().Get("buttonClaim"), {420, 150});
  _claimButton->SetPosition(glm::vec2(0, 740));
  // Must follow the positioning of both buttons, because AddButtonAnimator copies their position.
  _animators[_videoButton] = &AddButtonAnimator(*_videoButton, "VideoAnimator");
  _animators[_claimButton] = &AddButtonAnimator(*_claimButton, "ClaimAnimator");

  _loginDropdown = &widgets::AddInset(panel, "LoginDropdown", kLoginDropdownSize);
  _loginDropdown->SetPosition(glm::vec2(0, kLoginDropdownY));
  _loginText =
      &widgets::AddLabel(*_loginDropdown, "Text", "", {520, kLoginDropdownSize.y - 30}, 44);
  _loginText->SetPosition(glm::vec2(-140, 0));
  _loginButton = &widgets::AddButton(*_loginDropdown, "Login", widgets::ButtonColor::Blue,
                                     engine::Localization::Current().Get("settings_facebook_login"),
                                     {260, 120});
  _loginButton->SetPosition(glm::vec2(280, 0));
}

// Returns null until OnShow has obtained the global economy. The map is not owned by the caller.
const std::map<RewardDataEntityType, float>* RewardPopup::HourlyMultipliers() const {
  if (!_globalEconomy) return nullptr;
  return &_globalEconomy->AuthenticationData().HourlyRewardBonusConfigs();
}

// AddMoves is the fallback for reward types without a chest placement and for a popup without
// arguments. The ad handlers therefore check _args first, or an AddMoves video from elsewhere
// would match.
telemetry::PlacementType RewardPopup::Placement() const {
  if (!_args) return PlacementType::AddMoves;
  switch (_args->RewardType) {
    case RewardType::ScoreBonusReward:
      return PlacementType::ScoreChest;
    case RewardType::HourlyReward:
      return PlacementType::HourlyBonusChest;
    case RewardType::Quest:
      return PlacementType::QuestChest;
    default:
      return PlacementType::AddMoves;
  }
}

// Returns 0 where there is no video bonus; SetUpVideoOffer needs a value above 1 before it shows
// the button.
int RewardPopup::VideoMultiplier() const {
  if (!_args || !_adEconomy) return 0;
  switch (_args->RewardType) {
    case RewardType::ScoreBonusReward:
      return _adEconomy->ScoreChestMultiplier;
    case RewardType::HourlyReward:
      return _adEconomy->HourlyRewardChestMultiplier;
    case RewardType::Quest:
      return _adEconomy->QuestChestMultiplier;
    default:
      return 0;
  }
}

// Both nodes are checked because the area is also active while it shows the "bonus added" text.
bool RewardPopup::IsVideoOffered() const {
  return _videoArea->IsActiveSelf() && _videoButtonArea->IsActiveSelf();
}
bool RewardPopup::IsJackpotShown() const { return _jackpotBanner->IsActiveSelf(); }
bool RewardPopup::IsMultiplierShown() const { return _multiplierBanner->IsActiveSelf(); }

void RewardPopup::OnShow(const std::any& args) {
  _adMonetizationCount = 0;
  // The pointer form of any_cast yields null for empty or foreign arguments instead of throwing.
  // The popup then has no _args, which turns OnHide and the ad handlers into no-ops.
  const auto* given = std::any_cast<RewardPopupArgs>(&args);
  if (!given) {
    _args.reset();
    return;
  }
  // This is the popup's own copy, so extending Items does not touch the caller's arguments. Items
  // ends up as the full list to display, while Rewards stays separate because the video bonus is
  // paid on Rewards alone.
  _args = *given;
  _args->Items.insert(_args->Items.end(), _args->AdditionalRewards.begin(),
                      _args->AdditionalRewards.end());
  // The economies are fetched once and kept for later shows.
  if (!_adEconomy) _adEconomy = _s.Economy.GetEconomy<level::AdMonetizationEconomy>();
  if (!_globalEconomy) _globalEconomy = _s.Economy.GetEconomy<level::GlobalEconomy>();
  for (const auto& entity : _args->Rewards) _args->Items.push_back(RewardItem::From(entity));

  _light->SetActive(false);
  _jackpotBanner->SetActive(false);
  _loginDropdown->SetActive(false);
  _multiplierBanner->SetActive(false);

  const std::vector<RewardItem> ordered =
      ActiveEffectsUtils::OrderRewardListByAscendingActiveEffectTime(_args->Items, false);
  for (RewardEntityView* entry : _entries) entry->SetIsActive(false);
  // Whatever does not fit is left out of the display and logged; the argument lists keep it.
  const std::size_t shown = std::min(ordered.size(), _entries.size());
  if (ordered.size() > _entries.size()) {
    spdlog::warn("The chest shows {} of its {} rewards", shown, ordered.size());
  }
  // Entries stand in lines of three under the chest, on their plate.
  const std::size_t lines = (shown + kEntriesPerLine - 1) / kEntriesPerLine;
  // The last line stays at kEntriesY and the block grows upwards: five entries make two lines, at
  // 0 and 260. The check for zero lines keeps the unsigned subtraction from wrapping.
  const float firstLineY =
      kEntriesY - static_cast<float>(lines > 0 ? lines - 1 : 0) * kEntryLinePitch;
  for (std::size_t i = 0; i < shown; ++i) {
    _entries[i]->Load(ordered[i], true, _args->AppliedMultiplier);
    const std::size_t line = i / kEntriesPerLine;
    // The last line may be short: with five entries the second line holds 5 - 3 = 2.
    const std::size_t inLine =
        std::min<std::size_t>(kEntriesPerLine, shown - line * kEntriesPerLine);
    // Centres each line on x = 0. Three entries stand at -260, 0 and 260, two at -130 and 130.
    const float x =
        (static_cast<float>(i % kEntriesPerLine) - (static_cast<float>(inLine) - 1) * 0.5f) *
        (kEntrySize + kEntryGap);
    _entries[i]->SetPosition(glm::vec2(x, firstLineY + static_cast<float>(line) * kEntryLinePitch));
  }
  // Has to come after the loop, since the plate is measured from the entries' final positions and
  // loaded labels.
  PlaceEntriesPlate(shown);

  _jackpotBanner->SetActive(_args->RewardType == RewardType::ChestDailyBonus);
  if (_args->AppliedMultiplier > 1) {
    _multiplierBanner->SetActive(true);
    _multiplierText->SetText(fmt::format("{}X", _args->AppliedMultiplier));
  }

  // Handlers left from an earlier show are removed first, otherwise one press would run them
  // twice.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _bindings.emplace_back(_claimButton, _claimButton->OnClick.Add(*this, [this] { Hide(); }));
  _bindings.emplace_back(_videoButton,
                         _videoButton->OnClick.Add(*this, [this] { RequestVideo(); }));
  // Each button's animator rests until the button has grown in.
  for (engine::Button* button : {_claimButton, _videoButton}) {
    _animators.at(button)->SetActive(false);
    // GrowIn starts from whatever scale the button has, so zero here both hides it and gives the
    // full animation.
    button->SetScale(0.0f);
  }

  // Must come after the resets above: without an opening animation it runs OnOpeningEnd at once,
  // which can show the sign-in offer and add its binding, and clearing afterwards would undo both.
  SetUpChest();
  SetUpVideoOffer(_s.Ads && _s.Ads->IsAvailableVideoByPlacement(Placement()));
  // The flag keeps the three ad handlers subscribed once at most; OnHide removes them and clears
  // it.
  if (_s.Ads && !_adsSubscribed) {
    _s.Ads->RewardedEvent().Add(*this, &RewardPopup::OnRewarded);
    _s.Ads->ClosedEvent().Add(*this, &RewardPopup::OnClosed);
    _s.Ads->CanceledEvent().Add(*this, &RewardPopup::OnCanceled);
    _adsSubscribed = true;
  }
  // The popup framework raises OnShown right after this, at the end of the show (tutorials
  // listen to it).
}

// Fits the plate to the bounding box of the first `shown` entries and their amount labels, plus a
// margin. With nothing to show the plate is hidden and keeps its old size.
void RewardPopup::PlaceEntriesPlate(std::size_t shown) {
  _entriesPlate->SetActive(shown > 0);
  if (shown == 0) return;
  // Starting from inverted extremes lets the first rectangle replace both corners.
  glm::vec2 min{1e9f};
  glm::vec2 max{-1e9f};
  for (std::size_t i = 0; i < shown; ++i) {
    RewardEntityView& entry = *_entries[i];
    const engine::Node& amount = entry.Label();
    for (const engine::Node* part : {static_cast<const engine::Node*>(&entry), &amount}) {
      const engine::Rect rect = part->LocalRect();
      // A label's position is relative to its entry, so the entry's position is added to bring
      // both rectangles into the panel's space.
      const glm::vec2 at = part == &entry ? entry.Position() : entry.Position() + part->Position();
      min = glm::min(min, at + rect.Min);
      max = glm::max(max, at + rect.Max());
    }
  }
  min -= kEntriesPlateMargin;
  max += kEntriesPlateMargin;
  // For corners (-110, 150) and (110, 370) the margin gives (-140, 110) and (140, 410): a plate of
  // 280 by 300 centred on (0, 260).
  _entriesPlate->SetSize(max - min);
  _entriesPlate->SetPosition((min + max) * 0.5f);
}

// Needs _args. Rebuilds the back and front rigs for the chest type, starts all three rigs together
// and ties the rest of the show to the end of the centre's opening.
void RewardPopup::SetUpChest() {
  const std::string skin(
      core::PopupsUtils::GetRewardPopupSkinNameByChestType(_args->RewardChestType));
  // Back and front come in one rig per skin; the centre is shared and knows the entry count.
  if (_back) _back->Destroy();
  if (_front) _front->Destroy();
  _back = &_chestHolder->AddChild<engine::Rig>("Back",
                                               engine::RigData::Load(ChestRigName(skin, "back")));
  // Puts the back behind the lasting centre; the front, added last, is drawn over it.
  _back->SetAsFirstSibling();
  _front = &_chestHolder->AddChild<engine::Rig>("Front",
                                                engine::RigData::Load(ChestRigName(skin, "front")));
  for (engine::Rig* rig : {_back, _front}) {
    rig->ClearTracks();
    rig->Play(AnimationOpen, false);
    rig->Queue(AnimationIdle, true);
  }
  // The centre has separate animations per entry count, picked by adding the number to the name.
  // The count is capped at the number of entry slots, just like the entries on display.
  const std::string count = std::to_string(std::min(_args->Items.size(), _entries.size()));
  _centre->ClearTracks();
  auto opening = _centre->Play(std::string(AnimationOpen) + count, false);
  _centre->Queue(std::string(AnimationIdle) + count, true);
  // The light comes up as the lid flies open; the buttons grow in once the chest is open.
  engine::DelayedCall(*_light, kLightDelay, [this] { _light->SetActive(true); });
  if (opening) {
    opening->OnComplete = [this] { OnOpeningEnd(); };
  } else {
    // With no opening track to wait for, the step runs directly; otherwise the buttons would stay
    // at scale zero.
    OnOpeningEnd();
  }
}

// The popup may have been hidden while the chest was still opening, in which case there is nothing
// left to continue.
void RewardPopup::OnOpeningEnd() {
  if (!_args) return;
  _claimGrow = GrowIn(_claimButton);
  _videoGrow = GrowIn(_videoButton);
  // The sign-in offer and the raised amounts belong to the hourly chest and depend on the Facebook
  // login feature being on.
  if (_s.Features.IsFacebookLoginEnabled() && _args->RewardType == RewardType::HourlyReward) {
    LoginDropdownStep();
    RunLoginBonusStep();
  }
}

// Scales the button up a step per frame until it reaches full size or ButtonAnimationTime has
// passed, then starts its breathing glow. A counter per button tells a running coroutine that a
// newer one has replaced it.
engine::Task<> RewardPopup::GrowIn(engine::Button* button) {
  // A new grow-in takes over from one under way.
  const int mine = ++_growGeneration[button];
  float timer = 0;
  while (button->Scale().x < 1) {
    timer += static_cast<float>(engine::kStepSeconds);
    const glm::vec2 scale = button->Scale() + glm::vec2(kButtonGrowStep);
    button->SetScale(scale);
    co_await engine::EndOfFrame();
    // Checked right after resuming, before the scale is touched again, so two coroutines never
    // grow the same button together. The replaced one also leaves the animator alone.
    if (mine != _growGeneration[button]) co_return;
    if (timer >= ButtonAnimationTime) break;
  }
  // Adding 0.05 repeatedly in floating point can end slightly above 1.
  if (button->Scale().x > 1) button->SetScale(1.0f);
  engine::Animator& animator = *_animators.at(button);
  // The animator is inactive until now, so it is activated before the state is played.
  animator.SetActive(true);
  animator.Play(ButtonIdleState);
}

// Chooses between three looks of the video area: the button with its multiplier, the "bonus added"
// text when a video has been collected, or nothing. It can be called again whenever availability
// changes.
void RewardPopup::SetUpVideoOffer(bool available) {
  const int multiplier = VideoMultiplier();
  // An empty Rewards list rules the offer out because HandleRVCollection would have nothing to
  // pay, and a multiplier of 1 would add nothing.
  if (available && _args && !_args->Rewards.empty() && multiplier > 1) {
    _videoArea->SetActive(true);
    _videoButtonArea->SetActive(true);
    _bonusAddedArea->SetActive(false);
    if (auto* label = widgets::ButtonLabel(*_videoButton)) {
      label->SetText(engine::Localization::Current().Format("reward_ads_button", {multiplier}));
    }
    return;
  }
  _videoButtonArea->SetActive(false);
  // Reads _rvCollected, which HandleRVCollection clears, so the text appears only if this runs
  // before the payment.
  _bonusAddedArea->SetActive(_rvCollected);
  _videoArea->SetActive(_rvCollected);
  _bonusAddedText->SetText(engine::Localization::Current().Get("bonusRewards_bonus_added"));
}

void RewardPopup::ShowVideoError() {
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                  player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
  // Passing false withdraws the button regardless of what the ad service reports.
  SetUpVideoOffer(false);
}

void RewardPopup::RequestVideo() {
  // Availability is asked again at the press, since it may have changed after the button was set
  // up.
  if (!_s.Ads || !_s.Ads->IsAvailableVideoByPlacement(Placement())) {
    ShowVideoError();
    return;
  }
  // Both flags are cleared before the video starts, so a notification left from an earlier one
  // cannot complete the pair for this one.
  _rvCollected = false;
  _isAdclosed = false;
  _s.Ads->SetLastCollectedTime();
  _s.Ads->ShowRewardedVideo(Placement());
}

void RewardPopup::OnCanceled(PlacementType placement) {
  if (!_args || placement != Placement()) return;
  ShowVideoError();
}

// Half of the pair that releases the bonus. If the video has already closed, payment starts here;
// otherwise OnClosed starts it.
void RewardPopup::OnRewarded(PlacementType placement) {
  if (!_args) return;
  const bool available = _s.Ads && _s.Ads->IsAvailableVideoByPlacement(Placement());
  if (placement != Placement()) {
    // A video for another placement earns nothing here, but it may have changed what is available,
    // so the offer is refreshed.
    SetUpVideoOffer(available);
    return;
  }
  // Set before the offer is refreshed, so that SetUpVideoOffer can show the "bonus added" text.
  _rvCollected = true;
  SetUpVideoOffer(available);
  if (_isAdclosed) _videoBonus = HandleRVCollection();
}

void RewardPopup::OnClosed(PlacementType placement) {
  if (!_args) return;
  if (placement != Placement()) {
    SetUpVideoOffer(_s.Ads && _s.Ads->IsAvailableVideoByPlacement(Placement()));
    return;
  }
  _isAdclosed = true;
  // Does nothing if no reward was notified yet; OnRewarded then sees _isAdclosed and pays.
  _videoBonus = HandleRVCollection();
}

// For each reward, works out the amount on top of the original, animates the matching entries and
// has the resolver apply that extra. With a count of 10 and a multiplier of 3 the extra is 20 and
// the text runs from 10 to 30.
engine::Task<> RewardPopup::HandleRVCollection() {
  if (!_rvCollected || !_args || _args->Rewards.empty()) co_return;
  // Paid once, whichever of the two notifications comes last.
  _rvCollected = false;
  // Copied because the coroutine suspends in the loop, and OnHide may reset _args meanwhile. The
  // multipliers and sign-in state are also read up front, so one payment uses the same values
  // throughout.
  const auto rewards = _args->Rewards;
  const RewardType type = _args->RewardType;
  const int score = _adEconomy ? _adEconomy->ScoreChestMultiplier : 0;
  const int quest = _adEconomy ? _adEconomy->QuestChestMultiplier : 0;
  const int hourly = _adEconomy ? _adEconomy->HourlyRewardChestMultiplier : 0;
  const bool facebook = _s.SignIn.IsLoginWithFacebook();
  const auto* multipliers = HourlyMultipliers();
  for (const auto& entity : rewards) {
    if (!entity) continue;
    const int old = entity->RewardCount();
    int extra = old;
    int from = old;
    switch (type) {
      case RewardType::ScoreBonusReward:
        extra = old * (score - 1);
        break;
      case RewardType::Quest:
        extra = old * (quest - 1);
        break;
      case RewardType::HourlyReward:
        // A signed-in player's text has been raised by Rollup, so counting continues from there:
        // 10 with a sign-in factor of 2 and a video multiplier of 3 starts at 20, adds 40 and ends
        // at 60. The factor is cut to a whole number, and a type without an entry counts as 1.
        if (facebook && multipliers) {
          const auto found = multipliers->find(entity->RewardEntityType());
          const int f = found == multipliers->end() ? 1 : static_cast<int>(found->second);
          from = old * f;
          extra = old * f * (hourly - 1);
        } else {
          extra = old * (hourly - 1);
        }
        // Rollup starts from this value if the player signs in after the video.
        _adMonetizationCount = extra;
        break;
      default:
        break;
    }
    for (RewardEntityView* view : _entries) {
      // Entries are matched by reward type, not by identity, so each visible entry of that type is
      // animated.
      if (!view->IsActiveSelf() || !view->Entity() ||
          view->Entity()->RewardEntityType() != entity->RewardEntityType()) {
        continue;
      }
      view->SetAdReward(extra);
      view->AnimateText(static_cast<float>(from), static_cast<float>(from + extra), false);
    }
    // The resolver pays the entity's own count, so the extra is put there for the duration of the
    // call. The original is restored on success and on failure alike, because the entity is shared
    // with the arguments and later steps read its count.
    entity->SetRewardCount(extra);
    try {
      co_await _s.Resolver.ApplyRewardEntity(entity, false);
    } catch (...) {
      entity->SetRewardCount(old);
      throw;
    }
    entity->SetRewardCount(old);
  }
}

// Offers the sign-in unless the player is already signed in or no first-time bonus is configured.
// A player who has used Facebook before gets the recurring text, others the one naming the bonus
// amount.
void RewardPopup::LoginDropdownStep() {
  if (_s.SignIn.IsLoginWithFacebook() || !_globalEconomy) return;
  const auto bonus = _globalEconomy->AuthenticationData().FirstTimeBonusFacebook();
  if (!bonus) return;
  // Added after OnShow has cleared the bindings; OnLoginSucceeded or OnHide removes it.
  _bindings.emplace_back(_loginButton,
                         _loginButton->OnClick.Add(*this, [this] { RequestLogin(); }));
  _loginDropdown->SetActive(true);
  auto& loc = engine::Localization::Current();
  _loginText->SetText(
      _s.User.CheckHasBeenLoginWith(player_data::AuthVendor::Facebook)
          ? loc.Get("hourlyRewards_loginDropdown_recurring")
          : loc.Format("hourlyRewards_loginDropdown_firstTime", {bonus->RewardCount()}));
}

// Runs once when the chest has opened and again on each sign-in event. Unsubscribing first keeps a
// single subscription; if the player is still not signed in with Facebook, it subscribes again and
// goes on waiting.
void RewardPopup::RunLoginBonusStep() {
  if (_loginBonusSubscribed) {
    _s.Bus.Remove(*this, &RewardPopup::LoginBonusStep);
    _loginBonusSubscribed = false;
  }
  if (_s.SignIn.IsLoginWithFacebook()) {
    if (const auto* multipliers = HourlyMultipliers()) Rollup(*multipliers);
    return;
  }
  _s.Bus.Add(*this, &RewardPopup::LoginBonusStep);
  _loginBonusSubscribed = true;
}

void RewardPopup::LoginBonusStep(core::AuthenticationSucceedEvent&) { RunLoginBonusStep(); }

// Animates the visible amounts to their signed-in values and pays nothing itself. A count of 10
// with a factor of 2 runs from 10 to 20; after a video that added 20 it runs from 20 to 40. Types
// without a factor keep their text.
void RewardPopup::Rollup(const std::map<RewardDataEntityType, float>& multipliers) {
  if (!_args) return;
  for (RewardEntityView* view : _entries) {
    if (!view->IsActiveSelf() || !view->Entity()) continue;
    const auto found = multipliers.find(view->Entity()->RewardEntityType());
    if (found == multipliers.end()) continue;
    const float before = _adMonetizationCount >= 1
                             ? static_cast<float>(_adMonetizationCount)
                             : static_cast<float>(view->Entity()->RewardCount());
    view->AnimateText(before, found->second * before, true);
  }
}

void RewardPopup::RequestLogin() {
  // The listeners are in place before the login starts, so even an immediate result is heard. The
  // flag prevents a second pair.
  if (!_loginSubscribed) {
    _s.Bus.Add(*this, &RewardPopup::OnLoginSucceeded);
    _s.Bus.Add(*this, &RewardPopup::OnLoginFailed);
    _loginSubscribed = true;
  }
  // Blocks repeated presses while a login is pending; a failure or hiding the popup enables the
  // button again.
  _loginButton->SetInteractable(false);
  _s.SignIn.LoginWithFacebook();
}

// Can be called at any time: without a subscription it does nothing, which lets both results and
// OnHide use it.
void RewardPopup::StopLoginListeners() {
  if (!_loginSubscribed) return;
  _s.Bus.Remove(*this, &RewardPopup::OnLoginSucceeded);
  _s.Bus.Remove(*this, &RewardPopup::OnLoginFailed);
  _loginSubscribed = false;
}

void RewardPopup::OnLoginSucceeded(core::AuthenticationSucceedEvent&) {
  StopLoginListeners();
  _loginDropdown->SetActive(false);
  // Drops the login button's handler alone; the claim and video bindings stay. erase returns the
  // next element, so the iterator advances only when nothing was removed.
  for (auto it = _bindings.begin(); it != _bindings.end();) {
    if (it->first == _loginButton) {
      _loginButton->OnClick.Remove(it->second);
      it = _bindings.erase(it);
    } else {
      ++it;
    }
  }
  // A bonus already waiting for the close is not registered twice.
  if (_firstTimeBonusStep) return;
  // The first-time sign-in bonus comes once the chest has closed.
  _firstTimeBonusStep = OnClosePopup.Add(*this, [this] {
    // The handler removes itself before giving the bonus, so a later close of this popup does not
    // give it again.
    if (_firstTimeBonusStep) OnClosePopup.Remove(*_firstTimeBonusStep);
    _firstTimeBonusStep.reset();
    _s.SignIn.GiveLoginBonus();
  });
}

void RewardPopup::OnLoginFailed(core::AuthenticationFailedEvent&) {
  StopLoginListeners();
  _loginButton->SetInteractable(true);
}

// Undoes the subscriptions and bindings of the show. The pending first-time bonus is left
// registered on purpose of its timing: it has to survive until the popup has closed.
void RewardPopup::OnHide() {
  if (!_args) return;
  StopLoginListeners();
  if (_loginBonusSubscribed) {
    _s.Bus.Remove(*this, &RewardPopup::LoginBonusStep);
    _loginBonusSubscribed = false;
  }
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  _centre->ClearTracks();
  // The glows go back to inactive, as GrowIn expects at the next show.
  for (auto& [button, animator] : _animators) animator->SetActive(false);
  if (_adsSubscribed && _s.Ads) {
    _s.Ads->RewardedEvent().Remove(*this, &RewardPopup::OnRewarded);
    _s.Ads->ClosedEvent().Remove(*this, &RewardPopup::OnClosed);
    _s.Ads->CanceledEvent().Remove(*this, &RewardPopup::OnCanceled);
    _adsSubscribed = false;
  }
  _loginButton->SetInteractable(true);
  // From here on, late ad notifications and an opening that ends after the hide return early.
  _args.reset();
  if (_s.Wallet) _s.Wallet->ConsolidateAllCounters();
  // Sent last, once the popup has let go of its handlers and the wallet's counters have been
  // consolidated.
  _s.Bus.SendEvent(core::RefreshInventoryEvent{});
}

}  // namespace rewards
