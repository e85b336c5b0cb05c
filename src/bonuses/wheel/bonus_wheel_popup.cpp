/*
 * Builds the bonus wheel's screen and carries one showing from opening to closing. OnShow takes
 * the wheel's record and OnShowLate lays it out on the rings; TriggerSpinRequest then gets the
 * result from the controller, grants the rewards and sets the rings turning, and
 * TriggerRewardAnimation presents what was granted. A golden spin bought on the way reloads the
 * same screen for another spin. These steps share the current wheel, the last spin and the merged
 * rewards, so a wheel must be set before the rings are laid out. A small file remembers a prize
 * that was paid but not yet presented.
 */
#include "bonuses/wheel/bonus_wheel_popup.h"

#include <algorithm>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_reward_array.h"
#include "level/model/level_ids.h"
#include "platform/device_facts.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_model.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/reward_entity_resolver.h"
#include "telemetry/analytics/analytics_manager.h"

namespace bonuses {
namespace widgets = core::widgets;
namespace {

constexpr std::string_view kOpening = level::AudioConstants::SFX_WhlScrnOpng;
constexpr std::string_view kSpinPressed = level::AudioConstants::SFX_WhlClckBtn;
constexpr std::string_view kJackpot = level::AudioConstants::SFX_Jackpt;
constexpr std::string_view kRegularWin = level::AudioConstants::SFX_GldnWdgWnNrml;
constexpr std::string_view kOfferWindow = level::AudioConstants::SFX_XtraGldnWdgWndw;
constexpr std::string_view kWedgesTurnedGolden = level::AudioConstants::SFX_ExtrGldnWdge;
// The hum shares the Music channel with the map's music, so PlayChapterMusic sets the volume back
// to 1 on closing.
constexpr float kWaitingHumVolume = 0.2f;
constexpr const char* kNoNetwork = "The internet is not reachable";

// The screen, in reference pixels from its centre.
constexpr glm::vec2 kWheelCentre{0, -60};
constexpr float kRimSize = 1010;
constexpr float kOuterRadius = 450;
constexpr float kInnerRadius = 262;
constexpr float kHubSize = 190;
constexpr glm::vec2 kBonusWheelPopupOfferSize{880, 470};

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// At rotation 0 the ring's wedge 0 is under the pointer. A ring that does not exist is skipped.
void SendToRest(engine::Node* ring) {
  if (ring) ring->SetRotation(0);
}

}  // namespace

// Creates the screen's nodes once. The jackpot banner, offer window and loading spinner start
// inactive, and later calls switch them on and off instead of building them anew.
BonusWheelPopup::BonusWheelPopup(core::PopupManager& popups, BonusWheelController& controller,
                                 rewards::RewardEntityResolver& resolver,
                                 core::EventAggregator& bus, player_data::UserModel& user,
                                 std::function<bool()> isOnline)
    : AbstractPopupBase("BonusWheelPopup", popups),
      _controller(controller),
      _resolver(resolver),
      _bus(bus),
      _user(user),
      _isOnline(std::move(isOnline)) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);

  _ribbon = &widgets::AddRibbon(panel, "Ribbon", Localized("bonusWheel_title"), 760);
  // Below the counters that the flying rewards bring up over the screen's top.
  _ribbon->SetPosition({0, -650});

  _wheel = &panel.AddChild<engine::Node>("Wheel");
  _wheel->SetPosition(kWheelCentre);
  widgets::AddImage(*_wheel, "Rim", "wheel/rim", {kRimSize, kRimSize});
  _outerGroup = &_wheel->AddChild<engine::Node>("OuterRing");
  _innerGroup = &_wheel->AddChild<engine::Node>("InnerRing");
  widgets::AddImage(*_wheel, "Hub", "wheel/hub", {kHubSize, kHubSize});
  auto& outerPointer = widgets::AddImage(*_wheel, "OuterPointer", "wheel/pointer", {72, 96});
  outerPointer.SetPivot({0.5f, 0.2f});
  // Y grows downwards, so a negative offset is above the hub. The outer pointer's pivot is at -450
  // - 24 = -474, between the ring's edge at 450 and the rim's at 1010 / 2 = 505; the inner one is
  // at -262 - 8 = -270.
  outerPointer.SetPosition({0, -kOuterRadius - 24});
  auto& innerPointer = widgets::AddImage(*_wheel, "InnerPointer", "wheel/pointer", {48, 64});
  innerPointer.SetPivot({0.5f, 0.2f});
  innerPointer.SetPosition({0, -kInnerRadius - 8});

  _jackpotBanner = &panel.AddChild<engine::Node>("JackpotBanner");
  _jackpotBanner->SetPosition({0, -60});
  widgets::AddRibbon(*_jackpotBanner, "Banner", Localized("bonusWheel_jackpot"), 640);
  _jackpotBanner->SetActive(false);

  _spinButton = &widgets::AddButton(panel, "SpinButton", widgets::ButtonColor::Green,
                                    Localized("bonusWheel_spin"), {460, 150});
  _spinButton->SetPosition({0, 570});
  _disclaimerMessage =
      &widgets::AddLabel(panel, "Disclaimer", "", {980, 110}, 30, widgets::LabelStyle::Title);
  _disclaimerMessage->SetPosition({0, 720});

  // The offer window: more golden wedges and one more spin, for real money.
  _offerWindow = &panel.AddChild<engine::Node>("OfferWindow");
  // The window is 470 high and centred at 640, so it reaches from 405 to 875 and covers the spin
  // button at 570. ShowOffer therefore hides that button while the window is up.
  _offerWindow->SetPosition({0, 640});
  widgets::AddPanel(*_offerWindow, "Back", kBonusWheelPopupOfferSize);
  widgets::AddLabel(*_offerWindow, "Title", Localized("bonusWheel_offer_title"), {760, 80}, 52,
                    widgets::LabelStyle::Title)
      .SetPosition({0, -165});
  auto& amount = _offerWindow->AddChild<engine::Node>("Amount");
  amount.SetPosition({-290, -45});
  widgets::AddImage(amount, "GoldenWedge", "wheel/wedge_golden", {84, 110});
  _amountOfExtraGoldenWedges =
      &widgets::AddLabel(amount, "Count", "0", {130, 100}, 72, widgets::LabelStyle::Number);
  _amountOfExtraGoldenWedges->SetPosition({115, 0});
  widgets::AddLabel(*_offerWindow, "Text", Localized("bonusWheel_offer_text"), {470, 130}, 36)
      .SetPosition({125, -45});
  _purchaseButton = &widgets::AddButton(*_offerWindow, "PurchaseButton",
                                        widgets::ButtonColor::Green, "", {440, 140});
  _purchaseButton->SetPosition({0, 120});
  _closeButton = &widgets::AddCloseButton(*_offerWindow);
  _closeButton->SetPosition(
      {kBonusWheelPopupOfferSize.x / 2 - 40, -kBonusWheelPopupOfferSize.y / 2 + 40});
  _purchaseButton->OnClick.Add(*this, [this] { PurchaseButton(); });
  _closeButton->OnClick.Add(*this, [this] { CloseButton().IgnoreFailure(); });
  _offerWindow->SetActive(false);

  // Over everything while the server answers; it also takes every touch.
  _fullscreenLoadingSpinner = &widgets::AddDimmer(panel, "LoadingSpinner");
  _spinnerIcon = &widgets::AddImage(*_fullscreenLoadingSpinner, "Icon", "wheel/hub", {150, 150});
  _fullscreenLoadingSpinner->SetActive(false);

  // The outer ring stops last, so it presents the result. Its rewards stand far enough out that
  // the amount of the wedge at the top stays clear of the inner ring's pointer.
  _wheels.push_back(
      &BuildRing(*_outerGroup, "OuterWheel", kOuterRadius, 365, 120, &outerPointer, true));
  // The order in _wheels is a rule: index 0 is the outer ring and index 1 the inner.
  // InitializeWheels, the landings of a spin and the golden wedge helpers pair their own arrays
  // with it by index.
  _wheels.push_back(
      &BuildRing(*_innerGroup, "InnerWheel", kInnerRadius, 172, 96, &innerPointer, false));
  _wheels[1]->EndPhase()._extraSpinCount = 0;
}

// Fills one ring and returns the machine that runs it. The wedges are children of the ring node,
// so turning that node carries them all, while the machine is a child of the popup and does not
// turn.
BonusWheelStateMachine& BonusWheelPopup::BuildRing(engine::Node& ring, const std::string& name,
                                                   float radius, float rewardDistance,
                                                   float rewardSize, engine::Node* pointer,
                                                   bool showRewardPopup) {
  auto& machine = AddChild<BonusWheelStateMachine>(name, Popups(), ring, pointer, *_spinButton,
                                                   showRewardPopup);
  for (int k = 0; k < kWedgesPerRing; ++k) {
    auto& wedge = ring.AddChild<BonusWheelWedgeStateMachine>("Wedge" + std::to_string(k), radius,
                                                             rewardDistance, rewardSize);
    // Wedge k lies 45 degrees times k counter-clockwise from the pointer.
    wedge.SetRotation(-45.0f * static_cast<float>(k));
    // Added in ascending k, so a position in Wedges() is also the wedge index that the server's
    // records and the landings use.
    machine.AddWedge(wedge);
  }
  return machine;
}

// A check handed to the constructor wins; without one the platform's reachability decides.
bool BonusWheelPopup::IsOnline() const {
  return _isOnline ? _isOnline()
                   : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
}

// --- showing
// --------------------------------------------------------------------------------------

void BonusWheelPopup::OnShow(const std::any& args) {
  // Clears what an earlier showing may have left: rewards, a running spinner, a disabled spin
  // button and a hidden disclaimer.
  _currentRewards.clear();
  DisableLoadingSpinner();
  _spinButton->SetEnabled(true);
  DisplayDisclaimerMessage();
  // The pointer form of any_cast gives null for any other type instead of throwing, so other
  // arguments leave the popup without a wheel.
  if (const auto* details = std::any_cast<BonusWheelDetails>(&args)) {
    _bonusWheelDetails = *details;
  } else {
    _bonusWheelDetails.reset();
  }
}

void BonusWheelPopup::OnShowLate() {
  // Numbers this showing, so that a delayed task begun in an earlier one can tell that it is out
  // of date.
  ++_showing;
  InitializeWheels();
  SetAnimatorTrigger("PopupOpen");
  // Turning the ribbon plain also closes the offer window and brings the spin button back, through
  // ShowOffer(false).
  SetAnimatorBool("isRibbonGolden", false);
  SetAnimatorTrigger("ValidateState");
  // TelemetryLevel has a value only when a wheel with a bonus box is held, so it also guards the
  // access to _bonusWheelDetails in the call.
  if (auto* analytics = telemetry::AnalyticsManager::Instance(); analytics && TelemetryLevel()) {
    analytics->AddFreeWheelOpenEvent(kSource, *TelemetryLevel(), _bonusWheelDetails->WheelId);
  }
  PlayOpeningSounds(_showing).IgnoreFailure();
}

// Throws for a wheel that could not be laid out, so that a caller can find out without showing it.
// Both rings need at least eight wedges, and each of the first eight needs a first reward that can
// be built; wedges beyond those are not looked at.
void BonusWheelPopup::CheckLayout(const BonusWheelDetails& details) {
  for (const auto* ring : {&details.OuterWedges, &details.InnerWedges}) {
    if (ring->size() < static_cast<std::size_t>(kWedgesPerRing)) {
      throw std::out_of_range("The wheel's ring has fewer than eight wedges");
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(kWedgesPerRing); ++i) {
      const BonusWheelWedgeDetails& wedge = (*ring)[i];
      if (wedge.Rewards.empty()) throw std::out_of_range("A wedge of the wheel pays nothing");
      // Throws for a record without its data, as laying the wedge out would.
      level::SkuDataUtil::BuildEntityFromSkuData(&wedge.Rewards.front());
    }
  }
}

// Opens the wheel for a super spin that is already paid for. Show comes first because OnShowLate
// sets the ribbon plain, which would undo the golden one. With _hasGoldenSpinOffer false,
// GoToNextSpin closes the popup after this spin instead of selling another.
void BonusWheelPopup::ShowPendingSuperSpin(BonusWheelDetails details) {
  Show(std::any(std::move(details)));
  SetAnimatorBool("isRibbonGolden", true);
  SetAnimatorTrigger("ValidateState");
  _hasGoldenSpinOffer = false;
}

// Swaps in another wheel while the popup stays open. Unlike a new showing it does not raise
// _showing or play the opening again, and it leaves the ribbon and the offer flags to the caller.
void BonusWheelPopup::Reload(BonusWheelDetails details) {
  _currentRewards.clear();
  DisableLoadingSpinner();
  _spinButton->SetEnabled(true);
  _bonusWheelDetails = std::move(details);
  InitializeWheels();
}

// Lays the current wheel out on both rings. Without a wheel it only empties the golden list and
// leaves the rings as they are.
void BonusWheelPopup::InitializeWheels() {
  _goldenWedges.clear();
  if (!_bonusWheelDetails) return;
  for (std::size_t i = 0; i < _wheels.size(); ++i) {
    if (i == 0) {
      _wheels[i]->InitializeWheel(_bonusWheelDetails->OuterWedges);
    } else if (i == 1) {
      _wheels[i]->InitializeWheel(_bonusWheelDetails->InnerWedges);
    } else {
      spdlog::error("We do not support more than 2 wheels for now.");
    }
  }
  // Collected anew after both rings are laid out, so the golden count sent with a spin belongs to
  // the wheel on screen and not to the one before a purchase.
  for (BonusWheelStateMachine* ring : _wheels) {
    for (BonusWheelWedgeStateMachine* wedge : ring->Wedges()) {
      if (wedge->IsGolden) _goldenWedges.push_back(wedge);
    }
  }
}

// Also brings the label back after a spin, since TriggerSpinRequest hides it once the server has
// answered.
void BonusWheelPopup::DisplayDisclaimerMessage() {
  _disclaimerMessage->SetActive(true);
  _disclaimerMessage->SetText(Localized("bonusWheel_disclaimer"));
}

// Silences the map, plays the opening and starts the hum after a delay. The number handed in is
// compared after the wait: if showing 1 is closed and showing 2 opens during the delay, the first
// task finds 2 and stops, and only the second starts a hum.
engine::Task<> BonusWheelPopup::PlayOpeningSounds(int showing) {
  core::AudioManager::StopAll(core::PlaybackType::Music);
  core::AudioManager::PlayAudio(kOpening, core::AudioPlayMode::Overlay, 1);
  co_await engine::DelayMs(BonusWheelMusicDelay);
  // Closed meanwhile: the map has its music back, and the hum must not loop over it.
  if (!IsShowed() || showing != _showing) co_return;
  ++_openingHums;
  core::AudioManager::PlayAudioLoop(kSpinningLoop, false, false, core::PlaybackType::Music);
  core::AudioManager::SetVolume(core::PlaybackType::Music, kWaitingHumVolume);
}

// --- the spin
// -------------------------------------------------------------------------------------

engine::Task<> BonusWheelPopup::TriggerSpinRequest() {
  // Runs one spin in a fixed order: ask the server, mark the box, set the landings, grant the
  // rewards, then turn the rings. An error at any step shows a message and closes the popup.
  core::AudioManager::PlayAudio(kSpinPressed);
  try {
    if (!IsOnline()) {
      // Offline, a free spin fails and closes the popup through the handler below, whereas a
      // bought one returns early and leaves the wheel open.
      if (!_hasPurchasedGoldenSpinOffer) throw std::runtime_error(kNoNetwork);
      // A bought spin waits for the network: the player may press again.
      Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                      player_data::ErrorPopupUtils::NoInternetArgs({}));
      co_return;
    }
    if (!_bonusWheelDetails) throw std::runtime_error("No wheel is shown");
    // Shown before the request is awaited, so touches are blocked for as long as it runs. Both the
    // success and the error path must take it down again.
    _fullscreenLoadingSpinner->SetActive(true);
    _spinnerTurn = engine::RotateTo(*_spinnerIcon, 360, 1).SetRelative().SetLoops(-1);
    _bonusWheelSpinDetails = co_await _controller.SpinBonusWheel(_bonusWheelDetails->WheelId);
    DisableLoadingSpinner();
    _disclaimerMessage->SetActive(false);
    // Comes after the server's answer, so a request that failed leaves the box unclaimed.
    MarkBonusBoxClaimed();
    const int landings[] = {_bonusWheelSpinDetails.OuterRingWedge.Index,
                            _bonusWheelSpinDetails.InnerRingWedge.Index};
    for (std::size_t i = 0; i < _wheels.size(); ++i) {
      if (i >= 2) {
        spdlog::error("We do not support more than 2 wheels for now.");
        continue;
      }
      int landing = landings[i];
      if (landing < 0 || landing >= kWedgesPerRing) {
        // What the server decided is paid all the same; the ring only shows it.
        spdlog::error("The spin's wedge {} is not on a ring of {}", landing, kWedgesPerRing);
        // Brings the index into 0 to 7 even when it is negative, as % keeps the sign in C++: 9
        // becomes 1, and -1 becomes (-1 + 8) % 8 = 7.
        landing = ((landing % kWedgesPerRing) + kWedgesPerRing) % kWedgesPerRing;
      }
      _wheels[i]->Result = landing;
    }
    RebuildCurrentRewards();
    // Granted before the rings turn: they only show what the server decided. What is shown
    // after a stop is what was granted, the rest granted then.
    UnseenWheelPrize unseen{.Rewards = _bonusWheelSpinDetails.Rewards};
    // Written with nothing granted yet, then again after each reward. With three merged rewards
    // the file's Granted goes 0, 1, 2, 3, and after a stop SettleUnseenPrize goes on from the
    // number it finds.
    KeepUnseenPrize(unseen);
    for (const level::RewardEntityPtr& entity : _currentRewards) {
      co_await _resolver.ApplyRewardEntity(entity, false);
      ++unseen.Granted;
      KeepUnseenPrize(unseen);
    }
    // The rings start only when every reward has been applied, and each one's Result must be set
    // by then.
    for (BonusWheelStateMachine* ring : _wheels) ring->GoToState<BonusWheelSpinStartState>();
    SendSpinTelemetry();
  } catch (const engine::Cancelled&) {
    // A cancelled task passes straight through, without the error message and without closing the
    // popup.
    throw;
  } catch (const std::exception& error) {
    DisableLoadingSpinner();
    spdlog::error("Error on TriggerSpinRequest: {}", error.what());
    Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                    player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
    Hide();
  }
}

void BonusWheelPopup::RebuildCurrentRewards() {
  _currentRewards = MergedRewards(_bonusWheelSpinDetails.Rewards);
}

// Joins rewards of one kind into a single entity, skipping SKUs that build none. The result must
// come out the same for the same list, because Granted in the prize file counts positions in it
// and SettleUnseenPrize builds the list again.
std::vector<level::RewardEntityPtr> BonusWheelPopup::MergedRewards(
    const std::vector<level::SkuData>& skus) {
  std::vector<level::RewardEntityPtr> rewards;
  for (const level::SkuData& sku : skus) {
    level::RewardEntityPtr entity = level::SkuDataUtil::BuildEntityFromSkuData(&sku);
    if (!entity) continue;
    bool merged = false;
    for (std::size_t i = 0; i < rewards.size() && !merged; ++i) {
      if (rewards[i]->RewardEntityType() != entity->RewardEntityType()) continue;
      level::RewardEntityPtr sum;
      if (!level::SkuDataUtil::TryMergeRewardDataEntities(rewards[i].get(), entity.get(), sum)) {
        continue;
      }
      // The sum moves to the end, so merging changes the order: A, B and another A give B, A+A.
      // When a merge is refused, the search goes on with the next entity, and without any match
      // the reward is added as its own entry.
      rewards.erase(rewards.begin() + static_cast<std::ptrdiff_t>(i));
      rewards.push_back(std::move(sum));
      merged = true;
    }
    if (!merged) rewards.push_back(std::move(entity));
  }
  return rewards;
}

// A failed write is logged and not passed on, so a full disk, for example, does not stop the spin
// from paying out.
void BonusWheelPopup::KeepUnseenPrize(const UnseenWheelPrize& prize) {
  try {
    engine::files::WriteAtomically(core::SaveUtils::UnseenWheelPrizeFilePath(),
                                   engine::json::ToText(prize));
  } catch (const std::exception& failure) {
    spdlog::error("The wheel's prize could not be kept until it shows: {}", failure.what());
  }
}

void BonusWheelPopup::ForgetUnseenPrize() {
  try {
    engine::files::Remove(core::SaveUtils::UnseenWheelPrizeFilePath());
  } catch (const std::exception& failure) {
    spdlog::error("The wheel's shown prize could not be forgotten: {}", failure.what());
  }
}

// Reads the kept prize in either of two forms, trying the current record first and then the plain
// list. No file means no prize; a text that fits neither form is set aside and also counts as
// none.
std::optional<UnseenWheelPrize> BonusWheelPopup::UnseenPrize() {
  const auto path = core::SaveUtils::UnseenWheelPrizeFilePath();
  const auto text = engine::files::Read(path);
  if (!text) return std::nullopt;
  try {
    return engine::json::FromText<UnseenWheelPrize>(*text);
  } catch (const engine::json::JsonError&) {
  }
  try {
    // The earlier form, a plain list, was written only once the whole prize was granted.
    UnseenWheelPrize earlier{.Rewards = engine::json::FromText<std::vector<level::SkuData>>(*text)};
    // Granted counts merged entities, not SKUs: a list of three SKUs of which two merge gives 2.
    // With everything counted as granted, SettleUnseenPrize only returns the rewards for showing.
    earlier.Granted = static_cast<std::int32_t>(MergedRewards(earlier.Rewards).size());
    return earlier;
  } catch (const engine::json::JsonError& failure) {
    spdlog::error("The wheel's unseen prize cannot be read: {}", failure.what());
    engine::files::SetAside(path);
    return std::nullopt;
  }
}

// Grants what a stopped run still owed and returns the whole prize, including the part granted
// before. With Granted 1 of three rewards it applies indexes 1 and 2. A negative count is taken as
// 0, and one past the end grants nothing.
engine::Task<std::vector<level::RewardEntityPtr>> BonusWheelPopup::SettleUnseenPrize(
    UnseenWheelPrize prize) {
  std::vector<level::RewardEntityPtr> rewards = MergedRewards(prize.Rewards);
  for (std::size_t i = static_cast<std::size_t>(std::max(prize.Granted, 0)); i < rewards.size();
       ++i) {
    co_await _resolver.ApplyRewardEntity(rewards[i], false);
    prize.Granted = static_cast<std::int32_t>(i + 1);
    // Saved after each grant, so another stop here goes on from the next reward and does not begin
    // again at the old count.
    KeepUnseenPrize(prize);
  }
  ForgetUnseenPrize();
  co_return rewards;
}

// Records the wheel's box as collected in the box itself and in the player record, then tells the
// rest of the game through the event bus. A wheel without a box, such as one whose extra data was
// not filled, is left alone.
void BonusWheelPopup::MarkBonusBoxClaimed() {
  if (!_bonusWheelDetails || !_bonusWheelDetails->BonusBox) return;
  IWheelBonusBox& box = *_bonusWheelDetails->BonusBox;
  // A bought spin plays on the same box as the free one, so this return keeps the event and the
  // analytics from being sent a second time.
  if (box.State() == core::BonusBoxState::Collected) return;
  box.SetState(core::BonusBoxState::Collected);
  _user.SetLastBuildingOpenedId(std::to_string(box.Id()));
  _user.SetBonusBoxCollected(box.Id(), level::Validate2Utils::GetChapterIndexByBoxId(box.Id()));
  core::BonusBoxStatusEventData event;
  event.BoxID = box.Id();
  event.State = core::BonusBoxState::Collected;
  _bus.SendEvent(event);
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddRepairBuildingEvent("Building" + std::to_string(box.Id()),
                                      _bonusWheelDetails->TotalStars, box.TotalGoal(),
                                      level::EconomyRewardArray{});
  }
}

// Presents the result once the rings have stopped. It grants nothing: the rewards shown were
// applied in TriggerSpinRequest.
engine::Task<> BonusWheelPopup::TriggerRewardAnimation() {
  const bool jackpot = IsJackpot();
  // Must be set before the trigger, because SpinFinished reads isJackpot to decide whether the
  // banner appears.
  SetAnimatorBool("isJackpot", jackpot);
  SetAnimatorTrigger("SpinFinished");
  for (BonusWheelStateMachine* ring : _wheels) {
    for (std::size_t i = 0; i < ring->Wedges().size(); ++i) {
      // An ordinary win lights just the wedge each ring landed on; a jackpot lights every wedge of
      // both rings.
      if (static_cast<int>(i) != ring->Result && !jackpot) continue;
      ring->Wedges()[i]->SetAnimatorBool("isJackpot", jackpot);
      ring->Wedges()[i]->SetAnimatorTrigger("SpinFinished");
    }
  }
  core::AudioManager::StopAudio(kSpinningLoop, core::PlaybackType::Music);
  if (jackpot) {
    core::AudioManager::PlayAudio(kJackpot);
    co_await engine::DelayMs(JackpotRewardDelay);
  } else {
    core::AudioManager::PlayAudio(kRegularWin);
    co_await engine::DelayMs(RegularRewardDelay);
  }
  std::vector<level::RewardEntityPtr> rewards = _currentRewards;
  Popups().ShowPopupByTypeAndArgs(
      core::PopupType::FlyingRewards,
      rewards::FlyingRewardPopupArgs{.Rewards = level::SkuDataUtil::GetOrderedEntities(rewards)});
  // Forgotten only after the reward popup has been requested, so a stop during the delay above
  // still leaves the prize to be shown later.
  ForgetUnseenPrize();
}

// --- the golden offer
// -----------------------------------------------------------------------------

engine::Task<> BonusWheelPopup::SetupGoldenWedgeOfferFromPaymentPage() {
  // Fills the offer window's wedge count and price, but does not open it; that happens when the
  // ribbon turns golden. Without an offer there is nothing to sell, so the popup closes.
  try {
    _goldenSuperSpinData = co_await _controller.GetGoldenLuckySpinState();
    if (!_goldenSuperSpinData) {
      spdlog::info("No Payment page received in SetupGoldenWedgeOfferFromPaymentPage");
      DisableLoadingSpinner();
      Hide();
      co_return;
    }
    _amountOfExtraGoldenWedges->SetText(std::to_string(_goldenSuperSpinData->goldenWedgeAmount));
    if (engine::Text* label = widgets::ButtonLabel(*_purchaseButton)) {
      label->SetText(_controller.GetLocalizedPriceString());
    }
    co_await PlayGoldenWedgeOfferSound();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("Error on SetupGoldenWedgeOfferFromPaymentPage: {}", error.what());
    DisableLoadingSpinner();
    Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                    player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
    Hide();
  }
}

engine::Task<> BonusWheelPopup::PlayGoldenWedgeOfferSound() {
  co_await engine::DelayMs(GoldenWedgeOfferWindowSoundDelay);
  core::AudioManager::PlayAudio(kOfferWindow);
}

// Decides what follows a presented prize. With an offer standing and its data loaded, the golden
// ribbon brings up the offer window through SetAnimatorBool; otherwise the popup closes. After a
// bought spin _hasGoldenSpinOffer is false, so the offer is not made twice in one showing.
engine::Task<> BonusWheelPopup::GoToNextSpin() {
  if (_hasGoldenSpinOffer && _goldenSuperSpinData) {
    co_await engine::DelayMs(TransitionDelay);
    SetAnimatorBool("isRibbonGolden", true);
  } else {
    Hide();
  }
}

// Declines the offer, giving the window a moment to shrink before the popup closes. The telemetry
// can still be sent after Hide because OnHide keeps _bonusWheelDetails.
engine::Task<> BonusWheelPopup::CloseButton() {
  SetAnimatorTrigger("CloseOffer");
  co_await engine::DelayMs(SmallDelay);
  Hide();
  SendOfferTelemetry(false);
}

// Being offline is checked first, so an attempt without network is neither counted as an accepted
// offer nor passed to the store.
void BonusWheelPopup::PurchaseButton() {
  if (!IsOnline()) {
    Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                    player_data::ErrorPopupUtils::NoInternetArgs({}));
    return;
  }
  SendOfferTelemetry(true);
  std::optional<std::string> wheelId;
  if (_bonusWheelDetails) wheelId = _bonusWheelDetails->WheelId;
  // The callback only takes the spinner down. The golden wedges arrive later, when the purchase
  // result reaches SetupGoldenWedgeOfferAfterPurchase.
  _controller.Buy([this] { DisableLoadingSpinner(); }, wheelId).IgnoreFailure();
}

engine::Task<> BonusWheelPopup::SetupGoldenWedgeOfferAfterPurchase(
    store::ProductPurchaseResult purchase) {
  try {
    const std::int32_t goldenSku =
        level::SkuDataUtil::GetSkuIdFromType(level::RewardDataEntityTypes::GoldenLuckySpin);
    // The count on offer is only the fallback. When the purchase carries a golden spin SKU, that
    // SKU's own count is used, or 0 if it has no additional data.
    std::int32_t amount = _goldenSuperSpinData ? _goldenSuperSpinData->goldenWedgeAmount : 0;
    const auto bought =
        std::find_if(purchase.Skus.begin(), purchase.Skus.end(),
                     [&](const level::SkuData& sku) { return sku.skuId == goldenSku; });
    if (bought != purchase.Skus.end()) {
      amount = bought->additionalData ? bought->additionalData->goldenWedgeAmount : 0;
    }
    _goldenSuperSpinData = GoldenLuckySpinState{.goldenWedgeAmount = amount,
                                                .mobileProductName = purchase.ProductPurchased.Id,
                                                .cost = purchase.UsdPrice};
    // If this request throws, the success callback below is not reached and the store is not told
    // that the purchase is settled.
    BonusWheelDetails details = co_await _controller.PurchaseBonusWheel({amount});
    // The server has the wedges: the store may now forget the purchase.
    if (purchase.SuccessCallback) purchase.SuccessCallback();
    DisplayDisclaimerMessage();
    // Bought in an earlier run, or with the wheel closed: it opens later as a pending spin.
    if (purchase.IsRecovery || !_bonusWheelDetails || !IsShowed()) co_return;

    // The server's answer has no box or star total, so both are carried over from the wheel on
    // screen. Without them the next spin would send no telemetry, as TelemetryLevel needs the box.
    details.FillExtraData(_bonusWheelDetails->BonusBox, _bonusWheelDetails->TotalStars);
    SetAnimatorTrigger("GetOffer");
    _hasGoldenSpinOffer = false;
    _hasPurchasedGoldenSpinOffer = true;
    // The rings still stand where the last spin stopped; at rest, the wedges of the new wheel
    // appear at their own places again.
    ResetRings();
    // Both lists must be taken before Reload replaces _bonusWheelDetails, or the old and new
    // golden wedges would be the same and none would count as new.
    const std::vector<int> oldOuter =
        BonusWheelController::GetGoldenWedgesIndexes(_bonusWheelDetails->OuterWedges);
    const std::vector<int> oldInner =
        BonusWheelController::GetGoldenWedgesIndexes(_bonusWheelDetails->InnerWedges);
    Reload(std::move(details));
    // Called after Reload, so it looks for golden wedges in the purchased wheel, while
    // _bonusWheelSpinDetails still holds the spin before the purchase.
    co_await AnimateGoldenWedgesAfterOffer(GetWedgeStateMachineToAnimateGolden(
        oldOuter, oldInner, IsJackpot(), _bonusWheelSpinDetails));
    for (BonusWheelStateMachine* ring : _wheels) ring->GoToState<BonusWheelWaitForSpinState>();
    core::AudioManager::PlayAudio(kWedgesTurnedGolden);
    co_await engine::DelayMs(TransitionDelay);
    // The popup may have been closed during the delay; the loop would then play over the map's
    // music.
    if (IsShowed()) {
      core::AudioManager::PlayAudioLoop(kSpinningLoop, false, false, core::PlaybackType::Music);
    }
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::error("Error on SetupGoldenWedgeOfferAfterPurchase: {}", error.what());
    DisableLoadingSpinner();
    Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                    player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
    Hide();
  }
}

// Starts all the wedges together and then waits once, so the time taken does not grow with their
// number.
engine::Task<> BonusWheelPopup::AnimateGoldenWedgesAfterOffer(
    std::vector<BonusWheelWedgeStateMachine*> wedges) {
  for (BonusWheelWedgeStateMachine* wedge : wedges) {
    wedge->SetAnimatorTrigger("GetOffer");
    wedge->SetWedgeVisualForGoldenAnimation();
  }
  co_await engine::DelayMs(AnimatePurchasedGoldenWedgesDelay);
}

// Picks the wedges that should turn golden on screen after a purchase. Normally these are the ones
// that were not golden before: old outer indexes 1 and 4 against new 1, 4 and 6 give wedge 6.
// After a jackpot all golden wedges are taken but the one at index c, whether they were golden
// before or not.
std::vector<BonusWheelWedgeStateMachine*> BonusWheelPopup::GetWedgeStateMachineToAnimateGolden(
    const std::vector<int>& oldOuter, const std::vector<int>& oldInner, bool jackpot,
    const BonusWheelSpinDetails& lastSpin) const {
  std::vector<BonusWheelWedgeStateMachine*> chosen;
  if (!_bonusWheelDetails) return chosen;
  int c = lastSpin.OuterRingWedge.Index;
  // When a jackpot landed on different indexes in the two rings, c becomes the outer ring's first
  // golden index. With landings 2 and 5 and outer golden wedges 1, 2 and 6, c is 1, and index 1 is
  // left out in both rings.
  if (jackpot && lastSpin.OuterRingWedge.Index != lastSpin.InnerRingWedge.Index) {
    const std::vector<int> golden =
        BonusWheelController::GetGoldenWedgesIndexes(_bonusWheelDetails->OuterWedges);
    if (!golden.empty()) c = golden.front();
  }
  const std::vector<BonusWheelWedgeDetails>* rings[] = {&_bonusWheelDetails->OuterWedges,
                                                        &_bonusWheelDetails->InnerWedges};
  const std::vector<int>* old[] = {&oldOuter, &oldInner};
  for (std::size_t r = 0; r < 2 && r < _wheels.size(); ++r) {
    const auto& wedges = *rings[r];
    for (std::size_t i = 0; i < wedges.size() && i < _wheels[r]->Wedges().size(); ++i) {
      if (wedges[i].Type != WedgeType::Golden) continue;
      const int index = static_cast<int>(i);
      const bool take =
          jackpot ? index != c : std::find(old[r]->begin(), old[r]->end(), index) == old[r]->end();
      if (take) chosen.push_back(_wheels[r]->Wedges()[i]);
    }
  }
  return chosen;
}

// Turns the golden wedges back after a jackpot, apart from the one each ring landed on. With
// golden wedges 0, 3 and 5 and a landing on 3, wedges 0 and 5 get the trigger.
void BonusWheelPopup::ReverseGoldenWedgesAfterJackpot() {
  if (!_bonusWheelDetails) return;
  const std::vector<BonusWheelWedgeDetails>* rings[] = {&_bonusWheelDetails->OuterWedges,
                                                        &_bonusWheelDetails->InnerWedges};
  const int landed[] = {_bonusWheelSpinDetails.OuterRingWedge.Index,
                        _bonusWheelSpinDetails.InnerRingWedge.Index};
  for (std::size_t r = 0; r < 2 && r < _wheels.size(); ++r) {
    for (int i : BonusWheelController::GetGoldenWedgesIndexes(*rings[r])) {
      // The record may list more wedges than a ring has nodes, so indexes past the last node are
      // skipped.
      if (i == landed[r] || i >= static_cast<int>(_wheels[r]->Wedges().size())) continue;
      _wheels[r]->Wedges()[static_cast<std::size_t>(i)]->SetAnimatorTrigger("ReverseGolden");
    }
  }
}

// May be called when no spinner is up, as OnShow and OnHide do; the tween is killed only while it
// is valid.
void BonusWheelPopup::DisableLoadingSpinner() {
  _fullscreenLoadingSpinner->SetActive(false);
  if (_spinnerTurn.IsValid()) _spinnerTurn.Kill();
}

// --- closing
// --------------------------------------------------------------------------------------

void BonusWheelPopup::ResetRings() {
  SendToRest(_outerGroup);
  SendToRest(_innerGroup);
}

// Puts the screen back to its resting state, so that the next showing starts without traces of
// this one.
void BonusWheelPopup::OnHide() {
  DisableLoadingSpinner();
  ShowOffer(false);
  _jackpotBanner->SetActive(false);
  // An offer declined or left by a close must not come back with the golden ribbon of a later
  // showing, over the spin button of a bought spin.
  SetAnimatorBool("hasOffer", false);
  // A popup shown without a wheel laid out no rings, so the rest, including the return of the
  // chapter's music, is left out.
  if (!_bonusWheelDetails) return;
  ResetRings();
  for (BonusWheelStateMachine* ring : _wheels) {
    // A machine that has not entered any state yet is not pushed into one.
    if (ring->CurrentState()) ring->GoToState<BonusWheelWaitForSpinState>();
  }
  // Set back for the next showing, which may make an offer again. ShowPendingSuperSpin clears the
  // first flag once more after its Show.
  _hasGoldenSpinOffer = true;
  _hasPurchasedGoldenSpinOffer = false;
  SetAnimatorBool("isJackpot", false);
  PlayChapterMusic();
}

// Stops everything on the Music channel first, which also ends the wheel's hum, then starts the
// music and the ambience, each only if there is one. A supplied _chapterMusic takes the place of
// the chapter's own track.
void BonusWheelPopup::PlayChapterMusic() {
  core::AudioManager::StopAll(core::PlaybackType::Music);
  const std::optional<std::string> music = _chapterMusic
                                               ? std::optional<std::string>(_chapterMusic())
                                               : level::AudioConstants::ChapterMusic();
  if (music) core::AudioManager::PlayAudioLoop(*music, false, true, core::PlaybackType::Music);
  if (const auto ambience = level::AudioConstants::AmbChapterMusic()) {
    core::AudioManager::PlayAudioLoop(*ambience, false, true, core::PlaybackType::Music);
  }
  core::AudioManager::SetVolume(core::PlaybackType::Music, 1);
}

// --- the screen's animations
// ----------------------------------------------------------------------

bool BonusWheelPopup::AnimatorBool(const std::string& name) const {
  const auto found = _bools.find(name);
  return found != _bools.end() && found->second;
}

// Stores the flag and applies its effect on the screen at once. Only isRibbonGolden and a cleared
// isJackpot change anything visible; other names are just kept for AnimatorBool, where a name
// never set reads as false.
void BonusWheelPopup::SetAnimatorBool(const std::string& name, bool value) {
  _bools[name] = value;
  if (name == "isRibbonGolden") {
    _ribbon->SetSprite(value ? "wheel/ribbon_golden" : "ui/ribbon");
    // The golden ribbon comes with the offer window when an offer stands.
    ShowOffer(value && AnimatorBool("hasOffer") && IsShowed());
  } else if (name == "isJackpot" && !value) {
    _jackpotBanner->SetActive(false);
  }
}

// Swaps the offer window and the spin button, so that only one of them is up. The running tween is
// killed first, since a shrink begun by GetOffer or CloseOffer would otherwise work against the
// growth started here.
void BonusWheelPopup::ShowOffer(bool shown) {
  if (_offerLook.IsValid()) _offerLook.Kill();
  _spinButton->SetActive(!shown);
  if (!shown) {
    _offerWindow->SetActive(false);
    return;
  }
  _offerWindow->SetActive(true);
  _offerWindow->SetScale(0.5f);
  _offerLook = engine::ScaleTo(*_offerWindow, 1.0f, 0.35).SetEase(engine::Ease::OutBack);
}

// Plays the look that belongs to a trigger's name and stores nothing. Names it does not know are
// ignored.
void BonusWheelPopup::SetAnimatorTrigger(const std::string& name) {
  if (name == "PopupOpen") {
    if (_screenLook.IsValid()) _screenLook.Kill();
    _wheel->SetScale(0.6f);
    _screenLook = engine::ScaleTo(*_wheel, 1.0f, 0.4).SetEase(engine::Ease::OutBack);
  } else if (name == "ValidateState") {
    _ribbon->SetSprite(AnimatorBool("isRibbonGolden") ? "wheel/ribbon_golden" : "ui/ribbon");
  } else if (name == "SpinFinished") {
    if (AnimatorBool("isJackpot")) {
      _jackpotBanner->SetActive(true);
      _jackpotBanner->SetScale(0.3f);
      engine::ScaleTo(*_jackpotBanner, 1.0f, 0.5).SetEase(engine::Ease::OutBack);
    }
  } else if (name == "ReceivedReward") {
    _jackpotBanner->SetActive(false);
  } else if (name == "GetOffer" || name == "CloseOffer") {
    if (_offerLook.IsValid()) _offerLook.Kill();
    // The window is switched off and the spin button brought back only when the shrink ends after
    // a quarter of a second, so until then the button stays hidden.
    _offerLook = engine::ScaleTo(*_offerWindow, 0.0f, 0.25).OnComplete([this] {
      _offerWindow->SetActive(false);
      _spinButton->SetActive(true);
    });
  }
}

// --- telemetry
// ------------------------------------------------------------------------------------

std::optional<int> BonusWheelPopup::TelemetryLevel() const {
  // Gives the level the events are filed under. Without a wheel or its box there is none, and the
  // open, spin and offer events are then not sent.
  if (!_bonusWheelDetails || !_bonusWheelDetails->BonusBox) return std::nullopt;
  return _bonusWheelDetails->BonusBox->LastLevelId();
}

// Sent right after the rings start, with the rewards already granted. _hasPurchasedGoldenSpinOffer
// chooses between the super and the free spin event.
void BonusWheelPopup::SendSpinTelemetry() {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics || !TelemetryLevel()) return;
  // The rewards as the economy counts them, of the kinds the spin paid.
  level::EconomyRewardArray standard;
  standard.AddRewards(_currentRewards);
  std::vector<level::RewardEntityPtr> rewards;
  for (const level::RewardEntityPtr& entity : standard.GetList()) {
    const bool paid = std::any_of(
        _currentRewards.begin(), _currentRewards.end(),
        [&](const auto& r) { return r->RewardEntityType() == entity->RewardEntityType(); });
    // Keeps an entry of the economy's list only if the spin paid a reward of the same type, so
    // other kinds in that list are not reported as won.
    if (paid) rewards.push_back(entity);
  }
  const int golden = static_cast<int>(_goldenWedges.size());
  if (_hasPurchasedGoldenSpinOffer) {
    analytics->AddSuperWheelSpinEvent(kSource, *TelemetryLevel(), _bonusWheelDetails->WheelId,
                                      golden, rewards, IsJackpot());
  } else {
    analytics->AddFreeWheelSpinEvent(kSource, *TelemetryLevel(), _bonusWheelDetails->WheelId,
                                     golden, rewards, IsJackpot());
  }
}

// Reports the player's answer to the offer: true from PurchaseButton, before the store has
// answered, and false from CloseButton.
void BonusWheelPopup::SendOfferTelemetry(bool accepted) {
  auto* analytics = telemetry::AnalyticsManager::Instance();
  if (!analytics || !TelemetryLevel()) return;
  analytics->AddSuperWheelOfferEvent(kSource, *TelemetryLevel(), _bonusWheelDetails->WheelId,
                                     accepted);
}

}  // namespace bonuses
