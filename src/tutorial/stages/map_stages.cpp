/*
 * Decides when each map or camp lesson starts and lays out its steps. A stage listens for one
 * trigger (the score bar's close, the comics' close or a chapter reward event), checks level or
 * chapter and, where it has one, its CanStart, then clears old points, builds new ones and calls
 * Start. Points are worked through in the order they are added, each pairing a mentor bubble with
 * the screen event that ends it. CanStart has to come before BuildPoints, which uses the popups it
 * looks up without checking them. Several stages override End to replace the closing bubble they
 * are given.
 */
#include "tutorial/stages/map_stages.h"

#include <algorithm>
#include <cmath>

#include "camp/camp_screen.h"
#include "core/events/tutorial_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "level/boosters/booster_type.h"
#include "map/world/map_hud.h"
#include "platform/device_facts.h"
#include "player_data/ntp_client.h"
#include "player_data/save/user_model.h"
#include "store/piggy/piggy_controller.h"
#include "tutorial/stages/map_points.h"
#include "tutorial/stages/mentor_lines.h"
#include "tutorial/tutorial_points.h"
#include "tutorial/tutorial_screen.h"

namespace tutorial {
namespace {

using Type = TutorialHighlightType;
using Mode = TutorialBackgroundMode;

/// A line that the player answers by doing what the paw shows, not by OK.
MentorMessage Pointing(MentorMessage message, Type highlight, Mode mode = Mode::Black) {
  message.HighlightType = highlight;
  message.BackgroundMode = mode;
  message.IsPawPointer = true;
  // With OK hidden, the player's way on is the action itself, so a bubble made here belongs on a
  // point that watches for that action.
  message.HideOkButton = true;
  return message;
}

// Holds no messages at all, unlike the closing bubbles of other stages, which carry one Silence()
// message.
MentorBubblePtr EmptyBubble() { return Bubble({}); }

}  // namespace

// --- stages of the score bar's close ------------------------------------------------------------

void ScoreBonusTutorialStage::Init() {
  // The signal is optional: without it the stage stays idle, and Clear makes the same check before
  // removing the handler.
  if (_scoreBonusClosed) _scoreBonusClosed->Add(*this, &ScoreBonusTutorialStage::HidePopup);
}

void ScoreBonusTutorialStage::Clear() {
  if (_scoreBonusClosed) _scoreBonusClosed->Remove(*this, &ScoreBonusTutorialStage::HidePopup);
  ClearPoints();
}

void ScoreBonusTutorialStage::HidePopup() {
  // The stored id has to be one past the level the stage is named after. For ShowAfterLevelId
  // 1011, as in ActiveEffectsMapTutorialStage, the lesson starts while GetLastLevelPassedId
  // returns 1012 and at no other value.
  if (_userModel.GetLastLevelPassedId() != ShowAfterLevelId() + 1) return;
  // Asked at each close, not once in Init, so a popup or feature that became available since the
  // map was set up still counts.
  if (!CanStart()) return;
  // A close that came again before the map was shown anew builds the points afresh.
  ClearPoints();
  BuildPoints();
  Start();
}

void OurVillageTutorialStage::BuildPoints() {
  MentorMessage message = Line("metatutorialMentorStart");
  message.HighlightType = Type::LevelButton;
  message.VerticalMentorState = VerticalMentorState::Top;
  message.BackgroundMode = Mode::Transparent;
  InitTutorialPoint(
      std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, Bubble({message})));
}

bool HourlyRewardTutorialStage::CanStart() {
  // Both popups are required because each step depends on one. A null shop would make the first
  // point watch the HUD tab instead of the screen, and a null chest would leave the next two with
  // nothing to subscribe to, so the lesson would stall.
  return _popupManager.GetPopupByType(core::PopupType::ShopScreen) &&
         _popupManager.GetPopupByType(core::PopupType::Reward);
}

void HourlyRewardTutorialStage::BuildPoints() {
  auto* shop = _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::ShopScreen);
  auto* chest = _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::Reward);
  // Since a target is given, this step ends when the shop screen shows or closes; the Shop state
  // passed along isn't watched.
  InitTutorialPoint(std::make_shared<MapScreenTutorialPoint>(
      _mapHudController, map::MapHudState::Shop, shop,
      Bubble({Pointing(Line("metatutorialMentorShop"), Type::Shop)}), nullptr));
  // Two messages share this step's bubble: the spoken line first, then a silent one that
  // highlights the hourly reward. The chest popup opening ends the step.
  MentorMessage bonus = Line("metatutorialMentorHourlyBonus");
  bonus.BackgroundMode = Mode::Black;
  bonus.IsPawPointer = true;
  MentorMessage claim = Silence();
  claim.BackgroundMode = Mode::Transparent;
  claim.HighlightType = Type::HourlyReward;
  claim.IsPawPointer = true;
  InitTutorialPoint(std::make_shared<RewardPopupTutorialPoint>(chest, Bubble({bonus, claim}),
                                                               RewardPopupTutorialType::Open));
  // The same popup is watched again, now for its close. The Open step has to stand before this
  // one, or the lesson would wait for a chest that was not yet opened to close.
  InitTutorialPoint(std::make_shared<RewardPopupTutorialPoint>(chest, Bubble({Silence()}),
                                                               RewardPopupTutorialType::Claim));
  // Back to the map: the map HUD never shows anew when its map tab is pressed (it stays up
  // under every tab), so the step watches the tab itself.
  InitTutorialPoint(std::make_shared<MapScreenTutorialPoint>(
      _mapHudController, map::MapHudState::Map, nullptr,
      Bubble({Pointing(Line("metatutorialMentorShop3"), Type::Map)}), [this] { OnCompleted(); }));
}

// Runs as the callback of the last step, after that point has completed, and takes down what it
// left: the overlay and the mentor's bubble. The hide event goes out even when the tutorial screen
// can't be found.
void HourlyRewardTutorialStage::OnCompleted() {
  if (auto* screen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial)) {
    screen->HideOverlay();
  }
  _eventAggregator.SendEvent(core::MentorBubbleHide{});
}

// The bubble handed in is ignored, and a single Silence() message closes the lesson.
void HourlyRewardTutorialStage::End(MentorBubblePtr) {
  ScoreBonusTutorialStage::End(Bubble({Silence()}));
}

void BuildingRestoreTutorialStage::BuildPoints() {
  MentorMessage message = Line("metatutorialMentorBuildingCounter");
  message.HighlightType = Type::Building;
  // The first building stands low at the left of the road, the camera on it: from the top the
  // bubble and its OK leave the house, its counter and its reward in sight.
  message.VerticalMentorState = VerticalMentorState::Top;
  message.MentorSpeekerState = MentorSpeekerState::MentorRight;
  InitTutorialPoint(
      std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, Bubble({message})));
}

// --- stages of the comics' close ----------------------------------------------------------------

void ComicsTutorialStage::Init() {
  if (_comicsClosed) _comicsClosed->Add(*this, &ComicsTutorialStage::ComicsClosed);
}

void ComicsTutorialStage::Clear() {
  if (_comicsClosed) _comicsClosed->Remove(*this, &ComicsTutorialStage::ComicsClosed);
  ClearPoints();
}

void ComicsTutorialStage::ComicsClosed() {
  // Compared with the unlocked level directly, without the + 1 that the score bar stages add, so
  // UnlockedLevelId already names the value expected in the save.
  if (_userModel.GetLastLevelPassedId() != UnlockedLevelId()) return;
  // The comics can be closed more than once while the stage is alive; clearing first leaves
  // exactly one point rather than a second copy of it.
  ClearPoints();
  // The derived stage supplies only its Message; trigger, check and the single speech step are
  // shared here.
  InitTutorialPoint(
      std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, Bubble({Message()})));
  Start();
}

void ComicsTutorialStage::End(MentorBubblePtr) { MetaTutorialStage::End(EmptyBubble()); }

MentorMessage MapChestTutorialStage::Message() const {
  MentorMessage message = Line("metatutorialMentorBuildingChest");
  message.HighlightType = Type::BuildingClaimButton;
  message.IsPawPointer = true;
  // The house and its chest stand low on the page: from the top, the mentor and his bubble
  // leave the chest that the paw points at, and the house, in sight.
  message.VerticalMentorState = VerticalMentorState::Top;
  return message;
}

MentorMessage AfterBossTutorialStage::Message() const {
  MentorMessage message = Line("metatutorialMentorPortalHint");
  message.VerticalMentorState = VerticalMentorState::Middle;
  message.HighlightType = Type::NextPortal;
  message.IsPawPointer = true;
  return message;
}

// --- the camp -----------------------------------------------------------------------------------

bool CampStageBase::CanStart() {
  // The lookup is by class as well as popup type, because the camp points subscribe to signals
  // that CampScreen itself declares. BuildPoints repeats it and relies on a non-null result.
  return _popupManager.GetPopupByType<camp::CampScreen>(core::PopupType::CampScreen) != nullptr;
}

namespace {

// Starts from CampLine where the map lessons use Line, and always has the black background, since
// Pointing is called without a mode.
MentorMessage CampPointing(std::string_view key, Type highlight,
                           MentorSpeekerState speaker = MentorSpeekerState::MentorRight) {
  MentorMessage message = Pointing(CampLine(key), highlight);
  message.MentorSpeekerState = speaker;
  return message;
}

// Built without Pointing, so it sets neither paw nor highlight and doesn't hide the OK button: the
// outro asks for no action.
MentorBubblePtr CampOutro(std::string_view key) {
  MentorMessage message = Line(key);
  message.MentorSpeekerState = MentorSpeekerState::MentorRight;
  message.BackgroundMode = Mode::Black;
  return Bubble({message});
}

}  // namespace

void CampTutorialStage::BuildPoints() {
  auto* camp = _popupManager.GetPopupByType<camp::CampScreen>(core::PopupType::CampScreen);
  // The first step is over 300 ms after the camp screen has shown, so the upgrade line doesn't
  // start at the very moment the screen appears.
  InitTutorialPoint(std::make_shared<CampScreenTutorialPoint>(
      camp, Bubble({CampPointing("metatutorialMentorFixedCamp", Type::Camp)})));
  // Only an upgrade of Color2 moves the lesson on; upgrading another unit leaves this step
  // waiting.
  InitTutorialPoint(std::make_shared<ClickCampUnitTutorialPoint>(
      camp, level::ColorType::Color2,
      Bubble({CampPointing("metatutorialMentorCampUpgrade", Type::CampUnitUpgrade)}),
      CampUnitInputType::Clicked));
  // Starting the upgrade ends the previous step while its animation is still to be closed. This
  // silent step holds the stage open until then, so that the outro from End comes after it.
  InitTutorialPoint(std::make_shared<CampCloseAnimationTutorialPoint>(camp, Bubble({Silence()})));
}

void CampTutorialStage::End(MentorBubblePtr) {
  CampStageBase::End(CampOutro("metatutorialMentorCampOutro"));
}

void CampBoosterTutorialStage::BuildPoints() {
  auto* camp = _popupManager.GetPopupByType<camp::CampScreen>(core::PopupType::CampScreen);
  InitTutorialPoint(std::make_shared<CampScreenTutorialPoint>(
      camp, Bubble({CampPointing("metatutorialCampBoosterUnlocked", Type::Camp)})));
  // The boosters sit on their own tab, so this lesson has one step more than the unit lesson: the
  // tab must be opened before the upgrade is asked for.
  InitTutorialPoint(std::make_shared<CampBoosterScreenTutorialPoint>(
      camp, Bubble({CampPointing("metatutorialCampBoosterTab", Type::CampBoosterTab,
                                 MentorSpeekerState::MentorDefault)})));
  // Tied to LeaderGang alone; starting the upgrade of another booster doesn't complete the step.
  InitTutorialPoint(std::make_shared<ClickCampBoosterTutorialPoint>(
      camp, level::BoosterType::LeaderGang,
      Bubble({CampPointing("metatutorialCampBoosterUpgrade", Type::CampBoosterUpgrade)}),
      CampUnitInputType::Clicked));
  InitTutorialPoint(std::make_shared<CampCloseAnimationTutorialPoint>(camp, Bubble({Silence()})));
}

void CampBoosterTutorialStage::End(MentorBubblePtr) {
  CampStageBase::End(CampOutro("metatutorialCampBoosterOutro"));
}

// --- the chapters' rewards ----------------------------------------------------------------------

void ChapterRewardTutorialStage::Init() {
  _eventAggregator.Add(*this, &ChapterRewardTutorialStage::ChapterReward);
}

void ChapterRewardTutorialStage::Clear() {
  // Unsubscribes before the points go, so a reward event can't build new ones on a stage that is
  // being cleared.
  _eventAggregator.Remove(*this, &ChapterRewardTutorialStage::ChapterReward);
  ClearPoints();
}

void ChapterRewardTutorialStage::ChapterReward(core::ChapterRewardEvent& event) {
  // The event is sent for any chapter and also for rewards already claimed; both are dropped here,
  // as there would be no claim to teach.
  if (event.ChapterId != ChapterId() || event.IsClaimed || !CanStart()) return;
  ClearPoints();
  BuildPoints();
  Start();
}

MentorBubblePtr ChapterRewardTutorialStage::ChapterRewardBubble() {
  MentorMessage claim = Silence();
  // The silent message carries an action as well as a highlight, so the step has work to do
  // although the mentor has no line.
  claim.SpecialAction = TutorialSpecialAction::OpenChapterReward;
  claim.HighlightType = Type::ClaimButton;
  claim.BackgroundMode = Mode::Transparent;
  claim.IsPawPointer = true;
  return Bubble({claim});
}

core::AbstractPopupBase* ChapterRewardTutorialStage::ChapterRewardPopup() {
  return _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::BonusRewards);
}

// Makes a new point on each call; it completes when the reward popup closes, not when it opens.
TutorialPointPtr ChapterRewardTutorialStage::ChapterRewardPoint() {
  return std::make_shared<ChapterRewardClosedTutorialPoint>(ChapterRewardPopup(),
                                                            ChapterRewardBubble());
}

void NewWorldTutorialStage::BuildPoints() { InitTutorialPoint(ChapterRewardPoint()); }

void NewWorldTutorialStage::End(MentorBubblePtr) {
  ChapterRewardTutorialStage::End(Bubble({Silence()}));
}

// Without feature switches the piggy counts as off, and the lesson doesn't start.
bool PiggyTutorialStage::CanStart() { return _featureUtils && _featureUtils->IsPiggyEnabled(); }

void PiggyTutorialStage::BuildPoints() {
  // Read once, as the reward shows: without a network the piggy could not open.
  const bool online =
      _hasNetwork ? _hasNetwork()
                  : platform::CurrentReachability() != platform::NetworkReachability::NotReachable;
  if (!online) {
    // Offline the lesson shrinks to the reward step, so the player is still led through the claim
    // and the stage ends with it.
    InitTutorialPoint(ChapterRewardPoint());
    return;
  }
  // The piggy's button comes up on the map once the piggy's status has been fetched after the
  // reward raised its tier: the lesson goes on only when it is there to be lifted.
  InitTutorialPoint(std::make_shared<RewardClosedButtonShownTutorialPoint>(
      ChapterRewardPopup(), ChapterRewardBubble(), [this] { return IsPiggyButtonShown(); },
      [this] { DropPiggyPoints(); }));
  MentorMessage open = Pointing(Line("metaTutorialPiggy_1"), Type::PiggyIcon);
  open.VerticalMentorState = VerticalMentorState::Top;
  // Completes when the controller reports the piggy opened, which brings its popup up before the
  // coins step highlights what is in it.
  InitTutorialPoint(std::make_shared<OpenPiggyTutorialPoint>(_piggyController, Bubble({open})));
  MentorMessage coins = Line("metaTutorialPiggy_2");
  coins.VerticalMentorState = VerticalMentorState::Top;
  coins.HighlightType = Type::PiggyCoins;
  coins.BackgroundMode = Mode::Black;
  // Ties this line to the length of an animation; SpecialAction_DelayAmount below works out this
  // stage's figure from the piggy popup.
  coins.SpecialAction = TutorialSpecialAction::DelayByAnimationLength;
  InitTutorialPoint(
      std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, Bubble({coins})));
}

bool PiggyTutorialStage::IsPiggyButtonShown() const {
  auto* screen = _popupManager.GetPopupByType<TutorialScreen>(core::PopupType::Tutorial);
  if (!screen) return false;
  for (const core::TutorialItem& entry : screen->HighlightItems()) {
    // The first entry for the piggy icon settles the answer; later entries of the same type are
    // not looked at.
    if (entry.HighlightType != Type::PiggyIcon) continue;
    // The empty check is needed because std::all_of is true for an empty range, which would report
    // a button that has no nodes.
    return !entry.Items.empty() && std::all_of(entry.Items.begin(), entry.Items.end(),
                                               [](const engine::NodeHandle<engine::Node>& item) {
                                                 const engine::Node* node = item.Get();
                                                 // A node that is gone fails the test, and so does
                                                 // one that is active itself under an inactive
                                                 // parent.
                                                 return node && node->IsActiveInHierarchy();
                                               });
  }
  return false;
}

void PiggyTutorialStage::DropPiggyPoints() {
  // Only the reward's point is left: its completion ends the stage, as without a network.
  while (_tutorialPoints.size() > 1) {
    // Points are dropped from the back: with three built, coins goes first, then the piggy step.
    // The front one must stay, as its own wait is what calls this. Disabling before the pop takes
    // off any subscription the point still has.
    _tutorialPoints.back()->Disable();
    _tutorialPoints.pop_back();
  }
}

int PiggyTutorialStage::SpecialAction_DelayAmount() const {
  auto* piggy = _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::Piggy);
  if (!piggy) return 0;
  // Whole seconds only, as the animation's length has always been read.
  return static_cast<int>(std::trunc(piggy->AnimLength())) * 1000;
}

// --- the quests ---------------------------------------------------------------------------------

bool QuestsTutorialStage::CanStart() {
  // Needs all three: the switches, the quest feature unlocked, and the popup that the first step
  // watches.
  return _featureUtils && _featureUtils->IsQuestFeatureUnlocked() &&
         _popupManager.GetPopupByType(core::PopupType::Quest);
}

void QuestsTutorialStage::BuildPoints() {
  auto* quests = _popupManager.GetPopupByType<core::AbstractPopupBase>(core::PopupType::Quest);
  // Ends 700 ms after the quests popup shows; the two lines that follow highlight things inside
  // that popup.
  InitTutorialPoint(std::make_shared<QuestsScreenTutorialPoint>(
      quests, Bubble({Pointing(Line("metatutorialMentorQuest1"), Type::QuestButton)})));
  MentorMessage daily = Line("metatutorialMentorQuest2");
  daily.BackgroundMode = Mode::Black;
  // The highlight depends on whether the clock has been synced from the server by the time the
  // points are built. If not, the first line falls back to the counters, so both lines highlight
  // the same spot.
  daily.HighlightType =
      player_data::NtpClient::isTimeSyncedFromServer() ? Type::DailyQuest : Type::QuestCounters;
  daily.VerticalMentorState = VerticalMentorState::BottomClear;
  daily.MentorSpeekerState = MentorSpeekerState::MentorAlt;
  MentorMessage counters = Line("metatutorialMentorQuest3");
  counters.BackgroundMode = Mode::Black;
  counters.HighlightType = Type::QuestCounters;
  counters.VerticalMentorState = VerticalMentorState::BottomClear;
  counters.MentorSpeekerState = MentorSpeekerState::MentorAlt;
  InitTutorialPoint(
      std::make_shared<SpeechBubblesTutorialPoint>(_eventAggregator, Bubble({daily, counters})));
}

// The lesson closes without a message of its own; the bubble passed in is dropped.
void QuestsTutorialStage::End(MentorBubblePtr) { ScoreBonusTutorialStage::End(EmptyBubble()); }

}  // namespace tutorial
