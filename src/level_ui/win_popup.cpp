#include "level_ui/win_popup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "accounts/login_flow.h"
#include "battle/outcome/outcome_services.h"
#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/features/feature_utils.h"
#include "core/kept_match_result.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "level/elements/board_services.h"
#include "level/elements/damage_calculator.h"
#include "level/model/level_ids.h"
#include "level_ui/level_popup.h"
#include "level_ui/pvp_medal_counter_view.h"
#include "player_data/config/api_utils.h"
#include "player_data/error_popups.h"
#include "rewards/authentication_manager.h"
#include "store/shop/balance_views.h"
#include "telemetry/ads/ads_manager.h"
#include "wallet/inventory_service_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using Currency = battle::IOutcomeWallet::Currency;

constexpr glm::vec2 kWinPopupPanelSize{920, 1080};
constexpr glm::vec2 kWinPopupButtonSize{360, 140};
constexpr float kTitleY = -540;
constexpr float kLevelTextY = -410;
/// Under the stars, where a cancelled match shows neither gold nor medals.
constexpr float kLongDescriptionY = 40;
constexpr float kScoreY = -50;
constexpr float kGoldY = 70;
constexpr float kVideoY = 178;
/// Right of the gold, which stands left of the middle in a level.
constexpr glm::vec2 kSharePosition{305, 70};
constexpr float kButtonsY = 410;
/// Replay and Next side by side: their distance from the middle.
constexpr float kLeadButtonX = 200;
constexpr double kLeadSlideSeconds = 0.2;
/// The map's counters, kept on screen above the panel while the stars fly to them: in a level on a
/// bar of their own laid over the level HUD's top bar, so that its moves, score bar and goals do
/// not show through around them; in a match under the players' panels, whose names and scores stay
/// readable. A level shows one counter at a time (the stars, or the coins a video paid), in the
/// bar's middle.
/// In a level the panel stands higher and wider than in a match, over the HUD's currency row
/// (avatar, colour bomb, coins, energy), so that nothing of it shows between the bar and the
/// ribbon, and the bar is no taller than the HUD's top bar it covers.
constexpr float kPanelYPve = -165;
constexpr glm::vec2 kPanelPositionPve{0, kPanelYPve};
constexpr glm::vec2 kWinPopupPanelSizePve{1030, 1080};
/// In panel coordinates: the bar over the HUD's top bar (1060 x 250, 830 above the middle of the
/// screen), the counter in the part of it above the ribbon.
constexpr glm::vec2 kHudBarPosition{0, -830 - kPanelYPve};
constexpr glm::vec2 kHudBarSize{1060, 256};
constexpr glm::vec2 kHudCounterPositionPve{0, -862 - kPanelYPve};
constexpr float kHudYPvp = -680;
constexpr float kHudX = 300;
/// In a match the counters' bar fills only the strip between the players' panels, which stay in
/// sight, and the popup's ribbon: the round pips and the gauges there do not show through the
/// counters.
constexpr glm::vec2 kHudBarPositionPvp{0, -670};
constexpr glm::vec2 kHudBarSizePvp{1060, 110};
/// Where the gold sits in each layout: beside the score line, or alone beside the medals.
constexpr float kGoldXPve = 90.4f;
constexpr float kGoldXPvp = -67.9f;
/// A match without gold (a loss) shows its medals in the middle, and under them the booster
/// that the loss cost, on a card of its own, so that the result fills its panel.
constexpr glm::vec2 kMedalsPosition{150, kGoldY};
constexpr glm::vec2 kMedalsAlonePosition{-40, 20};
constexpr glm::vec2 kBoosterCardPosition{0, 225};
constexpr glm::vec2 kBoosterCardSize{200, 200};
constexpr glm::vec2 kBoosterIconSize{160, 160};
constexpr glm::vec2 kBoosterBadgeAt{80, -78};
/// Star marks: the middle one larger and higher.
constexpr glm::vec2 kStarPositions[] = {{-250, -190}, {0, -245}, {250, -190}};
constexpr float kStarSizes[] = {210, 260, 210};
constexpr engine::Color kStarUnlit = engine::Color::FromHex(0x4d3f5e, 0.55f);
constexpr engine::Color kWinPopupStarCollected = engine::Color::FromHex(0xc9b98f, 0.9f);
/// One step of the count-up, and its wait.
constexpr float kCountStartSeconds = 0.01f;
constexpr float kCountStepSeconds = 0.04f;
constexpr int kCountStepMilliseconds = 10;
constexpr std::string_view kStarSounds[] = {level::AudioConstants::WinStarAppear1,
                                            level::AudioConstants::WinStarAppear2,
                                            level::AudioConstants::WinStarAppear3};

using telemetry::PlacementType;

std::string WinPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// How many times its gold a level-end video gives (the gold itself included); 0 without the
/// ad economy.
int LevelEndCoinsMultiplier() {
  level::IEconomySource* economy = level::BoardServices::Current().Economy;
  const auto ads = economy ? economy->GetEconomy<level::AdMonetizationEconomy>() : nullptr;
  return ads ? ads->LevelEndCoinsMultiplier : 0;
}

/// The rays that burst behind the stars of a win.
constexpr glm::vec2 kRaysPosition{0, -215};
constexpr float kRaysSize = 760;
constexpr double kRaysTurnSeconds = 14;

/// The two outcome animations, each as long as the popup's show animation, and the slow turn of
/// the rays that follows a win. Tracks name the animator's children: the header ribbon and the
/// rays.
std::shared_ptr<const engine::AnimatorController> OutcomeAnimations() {
  using engine::AnimatedProperty;
  using engine::Ease;
  const double length = WinPopup::kPopupAnimationLength;
  const auto track = [](const char* path, AnimatedProperty property,
                        std::vector<engine::CurveKey<1>> keys) {
    return engine::AnimationTrack{.Path = path, .Property = property, .Keys = std::move(keys)};
  };
  const std::vector<engine::CurveKey<1>> headerPop = {
      {0, {0.4f}}, {0.3, {1.12f}, Ease::OutQuad}, {0.45, {1}, Ease::InOutSine}};
  const std::vector<engine::CurveKey<1>> raysGrow = {
      {0, {0.2f}}, {0.35, {0.2f}}, {0.8, {1.1f}, Ease::OutBack}, {length, {1}, Ease::InOutSine}};
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->Clips.push_back(
      {.Name = WinPopup::kWinAnimation,
       .Duration = length,
       .Tracks = {track("Header", AnimatedProperty::ScaleX, headerPop),
                  track("Header", AnimatedProperty::ScaleY, headerPop),
                  track("Header", AnimatedProperty::PositionY, {{0, {kTitleY}}}),
                  track("Header", AnimatedProperty::Rotation, {{0, {0}}}),
                  track("Rays", AnimatedProperty::Active, {{0, {1}}}),
                  track("Rays", AnimatedProperty::Alpha,
                        {{0, {0}}, {0.35, {0}}, {0.7, {0.9f}, Ease::OutQuad}}),
                  track("Rays", AnimatedProperty::ScaleX, raysGrow),
                  track("Rays", AnimatedProperty::ScaleY, raysGrow),
                  track("Rays", AnimatedProperty::Rotation, {{0, {0}}, {length, {20}}})}});
  controller->Clips.push_back(
      {.Name = "WinRays",
       .Duration = kRaysTurnSeconds,
       .Loop = true,
       .Tracks = {track("Rays", AnimatedProperty::Rotation, {{0, {20}}, {kRaysTurnSeconds, {380}}}),
                  track("Rays", AnimatedProperty::Alpha, {{0, {0.9f}}})}});
  controller->Clips.push_back({.Name = WinPopup::kLoseAnimation,
                               .Duration = length,
                               .Tracks = {track("Header", AnimatedProperty::PositionY,
                                                {{0, {kTitleY - 160}},
                                                 {0.4, {kTitleY + 14}, Ease::InQuad},
                                                 {0.6, {kTitleY}, Ease::OutQuad}}),
                                          track("Header", AnimatedProperty::ScaleX, {{0, {1}}}),
                                          track("Header", AnimatedProperty::ScaleY, {{0, {1}}}),
                                          track("Header", AnimatedProperty::Rotation,
                                                {{0, {0}},
                                                 {0.4, {0}},
                                                 {0.65, {-4}, Ease::OutSine},
                                                 {0.9, {2.5f}, Ease::InOutSine},
                                                 {length, {0}, Ease::InOutSine}}),
                                          track("Rays", AnimatedProperty::Active, {{0, {0}}})}});
  controller->States = {{.Name = "Idle"},
                        {.Name = WinPopup::kWinAnimation, .Clip = WinPopup::kWinAnimation},
                        {.Name = "WinRays", .Clip = "WinRays"},
                        {.Name = WinPopup::kLoseAnimation, .Clip = WinPopup::kLoseAnimation}};
  // A win's rays go on turning slowly once they have burst.
  controller->Transitions = {
      {.From = WinPopup::kWinAnimation, .To = "WinRays", .ExitTime = 1.0, .Duration = 0}};
  controller->DefaultState = "Idle";
  return controller;
}

engine::Text& AddText(engine::Node& parent, std::string name, glm::vec2 size, float fontSize,
                      float y, widgets::LabelStyle style = widgets::LabelStyle::Title) {
  auto& text = widgets::AddLabel(parent, std::move(name), "", size, fontSize, style);
  text.SetPosition(glm::vec2(0, y));
  return text;
}

}  // namespace

std::string_view PvpResultCaptionKey(battle::GameOutcomeType outcome, int stars) {
  if (outcome != battle::GameOutcomeType::Win) return "loseText";
  // A win pays at least its one star.
  static constexpr std::string_view kByStars[] = {"wononeStarText", "wontwoStarText",
                                                  "wonthreeStarText"};
  return kByStars[std::clamp(stars, 1, 3) - 1];
}

WinPopup::WinPopup(core::PopupManager& popups, telemetry::IAdsManager* ads,
                   rewards::AuthenticationManager* authentication,
                   const core::FeatureUtils* features, EnergyPriceSource prices)
    : AbstractPopupBase("WinPopup", popups),
      _adsManager(ads),
      _authenticationManager(authentication),
      _featureUtils(features) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kWinPopupPanelSize);
  SetPanel(panel);
  // The outcome animations move the header and the rays behind the stars.
  _animation = &panel.AddChild<engine::Animator>("Animation", OutcomeAnimations());
  auto& rays = widgets::AddImage(*_animation, "Rays", "tutorial/glow", glm::vec2(kRaysSize));
  rays.SetPosition(kRaysPosition);
  rays.SetActive(false);
  auto& ribbon = widgets::AddRibbon(*_animation, "Header", "", 780);
  ribbon.SetPosition(glm::vec2(0, kTitleY));
  _headerText = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _levelId = &AddText(panel, "LevelText", {760, 80}, 60, kLevelTextY, widgets::LabelStyle::Body);
  _longDescriptionText = &AddText(panel, "LongDescription", {760, 200}, 50, kLongDescriptionY,
                                  widgets::LabelStyle::Body);

  for (int i = 0; i < kStarCount; ++i) {
    auto& star = widgets::AddImage(panel, "Star" + std::to_string(i), "ui/icons/star",
                                   glm::vec2(kStarSizes[i]));
    star.SetPosition(kStarPositions[i]);
    _stars[i] = &star;
  }

  _scoreCoinsContainer = &panel.AddChild<engine::Node>("ScoreCoins");
  _scoreText = &AddText(*_scoreCoinsContainer, "Score", {760, 90}, 70, kScoreY);
  _lineContainer =
      &widgets::AddImage(*_scoreCoinsContainer, "Line", "ui/bar_back", {640, 14}, true);
  _lineContainer->SetPosition(glm::vec2(0, (kScoreY + kGoldY) / 2));
  _goldContainer = &_scoreCoinsContainer->AddChild<engine::Node>("Gold");
  _goldContainer->SetPosition(glm::vec2(kGoldXPve, kGoldY));
  widgets::AddImage(*_goldContainer, "Icon", "ui/icons/coin", {96, 96})
      .SetPosition(glm::vec2(-150, 0));
  _goldText =
      &widgets::AddLabel(*_goldContainer, "Value", "0", {240, 90}, 70, widgets::LabelStyle::Number);
  _goldText->SetPosition(glm::vec2(-10, 0));

  _medalContainer = &panel.AddChild<engine::Node>("Medals");
  _medalContainer->SetPosition(kMedalsPosition);
  _medalIcon = &widgets::AddImage(*_medalContainer, "Icon", "rewards/medal", {96, 96});
  _medalIcon->SetPosition(glm::vec2(-80, 0));
  _medalText = &widgets::AddLabel(*_medalContainer, "Value", "0", {200, 90}, 70,
                                  widgets::LabelStyle::Number);
  _medalText->SetPosition(glm::vec2(50, 0));

  _boosterComponent = &widgets::AddInset(panel, "Booster", kBoosterCardSize);
  _boosterComponent->SetPosition(kBoosterCardPosition);
  _boosterDeduction = &widgets::AddImage(*_boosterComponent, "Deduction", "", kBoosterIconSize);
  auto& badge = widgets::AddImage(*_boosterComponent, "Badge", "ui/icons/badge", {90, 90});
  badge.SetPosition(kBoosterBadgeAt);
  widgets::AddLabel(badge, "Value", "-1", {80, 60}, 44, widgets::LabelStyle::Number);
  _boosterComponent->SetActive(false);

  _hudWatchAd = &panel.AddChild<engine::Node>("WatchAd");
  _hudWatchAd->SetPosition(glm::vec2(0, kVideoY));
  _adsButton =
      &widgets::AddButton(*_hudWatchAd, "Video", widgets::ButtonColor::Blue, "", {600, 110});
  widgets::AddImage(*_adsButton, "Icon", "ui/icons/video", glm::vec2(76))
      .SetPosition(glm::vec2(-235, -4));
  if (engine::Text* label = widgets::ButtonLabel(*_adsButton)) {
    // Clear of the icon.
    label->SetPosition(glm::vec2(45, label->Position().y));
    label->SetSize(glm::vec2(470, label->Size().y));
  }
  _hudWatchAdBonusAdded =
      &widgets::AddLabel(*_hudWatchAd, "BonusAdded", "", {700, 90}, 56, widgets::LabelStyle::Body);

  _shareButton = &widgets::AddButton(panel, "Share", widgets::ButtonColor::Blue,
                                     WinPopupLocalized("win_share"), {190, 96});
  _shareButton->SetPosition(kSharePosition);

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, kButtonsY));
  _replayButton = &widgets::AddButton(buttons, "Replay", widgets::ButtonColor::Blue,
                                      WinPopupLocalized("win_replay"), kWinPopupButtonSize);
  _replayButton->SetPosition(glm::vec2(-kLeadButtonX, 0));
  _energyCostTextView =
      &store::AddEnergyCostLabel(buttons, "EnergyCost", prices.Wallet, prices.EnergyUpdated, 170);
  _energyCostTextView->Parent()->SetPosition(glm::vec2(-kLeadButtonX, -125));
  _nextButton = &widgets::AddButton(buttons, "Next", widgets::ButtonColor::Green,
                                    WinPopupLocalized("win_next"), kWinPopupButtonSize);
  _skipButton = &widgets::AddButton(buttons, "Skip", widgets::ButtonColor::Grey,
                                    WinPopupLocalized("win_skip"), kWinPopupButtonSize);

  // The counters, hidden on a chapter's first level, which pays no stars.
  _hudCurrency = &panel.AddChild<engine::Node>("HudCurrency");
  _hudCurrency->SetActive(false);
  // Drawn before the header, which stands over the bar's lower edge.
  _hudCurrency->SetSiblingIndex(0);
  _hudBar = &widgets::AddPanel(*_hudCurrency, "HudBar", kHudBarSize);
  _hudBar->SetPosition(kHudBarPosition);
  _hudCoinsContainer = &_hudCurrency->AddChild<widgets::Counter>("HudCoins", "ui/icons/coin", 300);
  _hudCoinsContainer->SetPosition(kHudCounterPositionPve);
  _hudStarContainer = &_hudCurrency->AddChild<widgets::Counter>("HudStars", "ui/icons/star", 300);
  _hudStarContainer->SetPosition(kHudCounterPositionPve);

  // The failed thief challenge covers the result until it is tapped away.
  auto& overlay = widgets::AddDimmer(panel, "ThiefOfferLoseOverlay");
  overlay.OnClick.Add(*this, &WinPopup::LoseThiefOfferPopupHandleClick);
  _thiefOfferLoseOverlay = &overlay;
  auto& bubble = widgets::AddTooltip(overlay, "Bubble", "", {820, 360});
  bubble.SetPosition(glm::vec2(0, -40));
  _thiefOfferBubbleTextStars =
      &AddText(bubble, "Stars", {760, 120}, 54, -80, widgets::LabelStyle::Body);
  _thiefOfferBubbleTextNextTime =
      &AddText(bubble, "NextTime", {760, 120}, 48, 50, widgets::LabelStyle::Body);
  _thiefOfferBubbleTapToContinueText = &AddText(overlay, "TapToContinue", {760, 90}, 56, 420);
  for (int i = 0; i < kStarCount; ++i) {
    auto& star = widgets::AddImage(overlay, "ThiefStar" + std::to_string(i), "ui/icons/star",
                                   glm::vec2(kStarSizes[i] * 0.7f));
    star.SetPosition(glm::vec2(kStarPositions[i].x * 0.8f, 260));
    _thiefOfferStars[i] = &star;
  }
  overlay.SetActive(false);

  // Over everything of the popup, the buttons included.
  _fullscreenLoadingSpinner = &widgets::AddDimmer(*this, "LoadingSpinner");
  // A plate of its own, so that the turning glass reads apart from the texts under it.
  widgets::AddImage(*_fullscreenLoadingSpinner, "Plate", "ui/panel_inner", {240, 240}, true);
  _spinnerIcon =
      &widgets::AddImage(*_fullscreenLoadingSpinner, "Icon", "ui/icons/search", {160, 160});
  _fullscreenLoadingSpinner->SetActive(false);
}

bool WinPopup::IsPvp() const { return level::DamageCalculator::IsPVP(); }

int WinPopup::LevelIndex() const { return level::LevelUtils::GetLevelIndexFromId(_data.LevelId); }

void WinPopup::OnShow(const std::any& args) {
  _data = std::any_cast<const battle::GameEnded&>(args);
  _leftForMap = false;
  ++_showing;
  ShowSequence();
}

engine::Task<> WinPopup::ShowSequence() {
  const int showing = _showing;
  _sequenceDone = false;
  _starsFlown = 0;
  _rvCollected = _isAdclosed = _videoShowing = _bonusAdded = false;
  _showSound = level::AudioConstants::LevelWin;
  _thiefOfferLoseOverlay->SetActive(false);
  _hudCurrency->SetActive(false);
  _hudCoinsContainer->SetActive(false);
  // A match's counters stand under the players' panels, which stay in sight.
  const bool pvp = IsPvp();
  Panel()->SetPosition(pvp ? glm::vec2(0) : kPanelPositionPve);
  Panel()->SetSize(pvp ? kWinPopupPanelSize : kWinPopupPanelSizePve);
  _hudCoinsContainer->SetPosition(pvp ? glm::vec2(-kHudX, kHudYPvp) : kHudCounterPositionPve);
  _hudStarContainer->SetPosition(pvp ? glm::vec2(kHudX, kHudYPvp) : kHudCounterPositionPve);
  _hudBar->SetSize(pvp ? kHudBarSizePvp : kHudBarSize);
  _hudBar->SetPosition(pvp ? kHudBarPositionPvp : kHudBarPosition);
  RefreshStarCounter();
  if (!IsPvp()) {
    SetupWinLosePVE();
  } else {
    co_await SetupWinLosePVP();
    if (showing != _showing) co_return;
  }
  SubscribeAds(true);
  core::AudioManager::StopAll(core::PlaybackType::Music);
  _energyCostTextView->Init(_data.EnergyCost);
  SetScore(0);
  _goldText->SetText("0");
  const battle::OutcomeServices& services = battle::OutcomeServices::Current();
  if (LevelIndex() != 0) {
    _hudCurrency->SetActive(true);
    if (services.Wallet) {
      _hudCoinsContainer->SetValue(
          std::to_string(static_cast<int>(services.Wallet->GetCurrency(Currency::Coin))));
    }
  }
  for (auto [button, method] : {std::pair{_nextButton, &WinPopup::OnNextClicked},
                                std::pair{_skipButton, &WinPopup::OnNextClicked},
                                std::pair{_replayButton, &WinPopup::OnReplayClicked},
                                std::pair{_adsButton, &WinPopup::OnAdWatchForCoins},
                                std::pair{_shareButton, &WinPopup::OnShareClicked}}) {
    _bindings.emplace_back(button,
                           button->OnClick.Add(*this, [this, method] { (this->*method)(); }));
  }
  SetupWatchAdForLevelEnd(IsLevelEndVideoAvailable());
  for (int i = 0; i < kStarCount; ++i) SetStar(i, StarState::Inactive);
  EnableWinPopupButtons(false);

  co_await Animate();
  if (showing != _showing) co_return;
  if (services.IsThiefOfferEnabled && services.IsThiefOfferEnabled() && !IsPvp() &&
      services.ThiefOffers) {
    co_await services.ThiefOffers->TryToShowOutcomePopup();
    if (showing != _showing) co_return;
  }
  EnableWinPopupButtons(true);
  _sequenceDone = true;
}

void WinPopup::SetupWinLosePVE() {
  _scoreCoinsContainer->SetActive(true);
  _lineContainer->SetActive(true);
  _goldContainer->SetActive(true);
  _goldContainer->SetPosition(glm::vec2(kGoldXPve, kGoldY));
  _scoreText->SetActive(true);
  _headerText->SetText(WinPopupLocalized("winpopupText"));
  PlayOutcomeAnimation(kWinAnimation);
  _boosterComponent->SetActive(false);
  _medalContainer->SetActive(false);
  const bool firstOfChapter = LevelIndex() == 0;
  _levelId->SetActive(!firstOfChapter);
  if (!firstOfChapter) {
    _levelId->SetText(engine::Localization::Current().Format("winpopupLevel", {_data.LevelName}));
  }
  _longDescriptionText->SetActive(false);
}

void WinPopup::PlayOutcomeAnimation(const char* animation) {
  _outcomeAnimation = animation;
  _animation->Play(animation);
}

engine::Task<> WinPopup::SetupWinLosePVP() {
  using Outcome = battle::GameOutcomeType;
  _longDescriptionText->SetActive(false);
  _lineContainer->SetActive(false);
  _goldContainer->SetPosition(glm::vec2(kGoldXPvp, kGoldY));
  _scoreText->SetActive(false);
  const bool hasGold = _data.GoldCount >= 1;
  _goldContainer->SetActive(hasGold);
  _scoreCoinsContainer->SetActive(hasGold);
  _medalContainer->SetPosition(hasGold ? kMedalsPosition : kMedalsAlonePosition);
  _boosterComponent->SetActive(false);
  if (_pvpMedalCounter) {
    // Held still while it is set up: once shown, it pauses and counts the change up from 0.
    _pvpMedalCounter->SetActive(false);
    _pvpMedalCounter->UpdateCount(static_cast<float>(_data.MedalCount));
    // A win and a tie glow green, a loss red; a cancelled match shows no medals at all.
    if (_data.OutcomeType == Outcome::Loss) {
      _pvpMedalCounter->ShowLoseGlow();
    } else if (_data.OutcomeType != Outcome::Cancel) {
      _pvpMedalCounter->ShowWinGlow();
    }
    // The medals show only to a player past the first-time matches.
    _pvpMedalCounter->UpdateVisibility();
    _medalContainer->SetActive(_pvpMedalCounter->IsActiveSelf());
  } else {
    _medalContainer->SetActive(true);
    _medalText->SetText(std::to_string(_data.MedalCount));
  }

  bool addResult = false;
  std::string sound;
  switch (_data.OutcomeType) {
    case Outcome::Win:
      _hudStarContainer->SetActive(true);
      _headerText->SetText(WinPopupLocalized("winpopupText"));
      PlayOutcomeAnimation(kWinAnimation);
      addResult = true;
      sound = level::AudioConstants::positive_rotation_2;
      break;
    case Outcome::Loss:
      _hudStarContainer->SetActive(false);
      ShowBoosterDeduction();
      _headerText->SetText(WinPopupLocalized("pvploseheaderText"));
      PlayOutcomeAnimation(kLoseAnimation);
      _showSound = level::AudioConstants::LevelFailed;
      sound = level::AudioConstants::negative_rotation_2;
      break;
    case Outcome::Tie:
      _hudStarContainer->SetActive(true);
      _headerText->SetText(WinPopupLocalized("pvptiedheaderText"));
      PlayOutcomeAnimation(kLoseAnimation);
      addResult = true;
      break;
    case Outcome::Cancel:
      _medalContainer->SetActive(false);
      _headerText->SetText(WinPopupLocalized("pvpcancelledheader"));
      PlayOutcomeAnimation(kLoseAnimation);
      break;
  }

  const bool cancelled = _data.OutcomeType == Outcome::Cancel;
  _levelId->SetActive(!cancelled);
  // A cancelled match says so even when a player had lost the connection: its level text is
  // hidden, and the long description is the only line it shows.
  if (cancelled) {
    _longDescriptionText->SetText(WinPopupLocalized("pvp_game_canceled"));
  } else if (_data.Disconnected && _data.Win) {
    _levelId->SetText(WinPopupLocalized("wontechnicalText"));
  } else if (_data.Disconnected) {
    _levelId->SetText(WinPopupLocalized("losetechnicalText"));
  } else {
    _levelId->SetText(WinPopupLocalized(PvpResultCaptionKey(_data.OutcomeType, _data.StarsCount)));
  }
  _longDescriptionText->SetActive(cancelled);

  if (addResult) {
    co_await AddToWallet(_data.StarsCount, _data.GoldCount);
    // Paid: the result kept for a stop before this screen is done with.
    core::KeptMatch::Forget();
  }
  if (!sound.empty()) core::AudioManager::PlayAudio(sound);
}

void WinPopup::ShowBoosterDeduction() {
  const level::BoosterType type = wallet::InventoryServiceController::GetEquippedBoosterType();
  const level::BoostersSpriteResolver* sprites = level::BoardServices::Current().BoosterSprites;
  // At the player's own tier of it (upgrade level 0 is the current one).
  const std::string sprite =
      sprites ? sprites->GetSprite(type, sprites->GetVisualTierForTypeAndLevel(type, 0)) : "";
  _boosterDeduction->SetSprite(sprite);
  _boosterComponent->SetActive(!sprite.empty());
}

void WinPopup::SetPvpMedalCounter(PvpMedalCounterView* counter) {
  _pvpMedalCounter = counter;
  _medalIcon->SetActive(!counter);
  _medalText->SetActive(!counter);
}

engine::Task<> WinPopup::AddToWallet(int stars, int coins) {
  battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet;
  if (!wallet) co_return;
  // One write at a time: each reads the balance the one before has left.
  const int starBalance = static_cast<int>(wallet->GetCurrency(Currency::Star));
  co_await wallet->SetCurrency(Currency::Star, starBalance + stars);
  const int coinBalance = static_cast<int>(wallet->GetCurrency(Currency::Coin));
  co_await wallet->SetCurrency(Currency::Coin, coinBalance + coins);
  RefreshStarCounter();
}

engine::Task<> WinPopup::Animate() {
  const int showing = _showing;
  for (int i = 0; i < kStarCount; ++i) {
    SetStar(i, i < _data.PreviousStarsCount ? StarState::CollectedInactive : StarState::Inactive);
  }
  co_await engine::Delay(kPopupAnimationLength);
  co_await engine::Delay(kStarPopInAnimationLength);
  if (showing != _showing) co_return;
  for (int i = 0; i < kStarCount; ++i) {
    _stars[i]->SetScale(glm::vec2(1));
    if (i < _data.StarsCount) {
      SetStar(i, StarState::Active);
      // The star mark's appear sequence: from nothing to its size, overshooting a little.
      _stars[i]->SetScale(glm::vec2(0.0f));
      engine::ScaleTo(*_stars[i], 1.0f, StarView::kAppearSeconds).SetEase(engine::Ease::OutBack);
      core::AudioManager::PlayAudio(kStarSounds[i]);
    } else {
      SetStar(i, i < _data.PreviousStarsCount ? StarState::CollectedInactive : StarState::Inactive);
    }
    co_await engine::Delay(kStarPopInAnimationLength);
    if (showing != _showing) co_return;
  }

  if (LevelIndex() == 0 && !IsPvp()) {
    RefreshStarCounter();
  } else {
    for (int i = 0; i < kStarCount; ++i) {
      if (_data.PreviousStarsCount < i + 1 && i + 1 <= _data.StarsCount) FlyStar(i);
    }
  }
  if (_data.ScoreCount > 0 || _data.GoldCount > 0) {
    co_await AnimateTextValues();
  } else if (_starsFlown > 0) {
    co_await engine::Delay(kStarsLandSeconds);
  }
  if (showing != _showing) co_return;
  OnShowed.Invoke();
}

engine::Task<> WinPopup::AnimateTextValues() {
  const int showing = _showing;
  float t = kCountStartSeconds;
  while (true) {
    t += kCountStepSeconds;
    const float f = std::min(1.0f, t / kTextValuesAnimationLength);
    SetScore(static_cast<int>(f * static_cast<float>(_data.ScoreCount)));
    _goldText->SetText(std::to_string(static_cast<int>(f * static_cast<float>(_data.GoldCount))));
    co_await engine::DelayMs(kCountStepMilliseconds);
    if (showing != _showing) co_return;
    if (t > kTextValuesAnimationLength) break;
  }
}

void WinPopup::FlyStar(int index) {
  ++_starsFlown;
  engine::Image& source = *_stars[index];
  auto& flier = widgets::AddImage(*Panel(), "FlyingStar", "ui/icons/star", glm::vec2(120));
  flier.SetPosition(glm::vec2(source.Position()));
  engine::Node* node = &flier;
  engine::MoveLocalTo(flier, glm::vec2(_hudStarContainer->Position()), kStarTrailAnimationLength)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([this, node] {
        node->Destroy();
        RefreshStarCounter();
      });
}

void WinPopup::RefreshStarCounter() {
  battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet;
  // Without a wallet there is no balance to show.
  _hudStarContainer->SetActive(wallet != nullptr);
  if (wallet) {
    _hudStarContainer->SetValue(
        std::to_string(static_cast<int>(wallet->GetCurrency(Currency::Star))));
  }
}

void WinPopup::SetStar(int index, StarState state) {
  _starStates[index] = state;
  switch (state) {
    case StarState::Active:
      _stars[index]->SetColor(engine::Color::White());
      break;
    case StarState::CollectedInactive:
      _stars[index]->SetColor(kWinPopupStarCollected);
      break;
    case StarState::Inactive:
      _stars[index]->SetColor(kStarUnlit);
      break;
  }
}

void WinPopup::SetScore(int score) {
  _scoreText->SetText(engine::Localization::Current().Format("winpopupScore", {score}));
}

void WinPopup::EnableWinPopupButtons(bool enabled) {
  const bool pvp = IsPvp();
  _skipButton->SetActive(pvp && !enabled);
  _nextButton->SetActive(!(pvp && !enabled));
  _nextButton->SetEnabled(enabled || pvp);
  const bool share = enabled && !pvp && CanShare();
  _shareButton->SetActive(share);
  _shareButton->SetEnabled(share);
  const bool replay = enabled && !pvp && LevelIndex() != 0;
  _replayButton->SetActive(replay);
  _replayButton->SetEnabled(replay);
  _energyCostTextView->Parent()->SetActive(replay);
  // Next (or Skip) stands alone in the middle, and moves to the right of Replay once Replay
  // shows.
  const glm::vec2 lead(replay ? kLeadButtonX : 0, 0);
  _nextSlide.Kill();
  if (replay && IsShowed()) {
    _nextSlide = engine::MoveLocalTo(*_nextButton, lead, kLeadSlideSeconds);
  } else {
    _nextButton->SetPosition(lead);
  }
  _skipButton->SetPosition(lead);
}

void WinPopup::OnNextClicked() {
  if (!IsShowed() || _offeringRaffle) return;
  if (IsPvp() || !_thiefRaffle || !_thiefRaffle->IsFeatureActive()) {
    BackToSagaMap();
    return;
  }
  OfferThiefRaffle();
}

engine::Task<> WinPopup::OfferThiefRaffle() {
  // One check at a time: a second tap while the server is asked does nothing.
  _offeringRaffle = true;
  _fullscreenLoadingSpinner->SetActive(true);
  _spinnerTurn = engine::RotateTo(*_spinnerIcon, 360, 1).SetRelative().SetLoops(-1);
  const bool offered = co_await _thiefRaffle->CanThiefRaffleTrigger();
  _spinnerTurn.Kill();
  _fullscreenLoadingSpinner->SetActive(false);
  _offeringRaffle = false;
  if (offered) {
    _thiefRaffle->PresentThiefRaffle();
  } else {
    BackToSagaMap();
  }
}

void WinPopup::BackToSagaMap() {
  if (!IsShowed()) return;  // a second tap in the same frame leaves only once
  LeaveForMap();
}

void WinPopup::LeaveForMap() {
  if (_leftForMap) return;
  _leftForMap = true;
  if (!IsPvp()) OnCancel.Invoke();
  if (IsShowed()) Hide();
}

void WinPopup::OnReplayClicked() {
  if (!IsShowed()) return;
  OnRestart.Invoke();
  Hide();
}

bool WinPopup::CanShare() const {
  // The limited login of the social network cannot post.
  return _authenticationManager && _featureUtils && _featureUtils->IsFacebookLoginEnabled() &&
         !accounts::LimitedLoginManager::IsLimited();
}

bool WinPopup::IsBossShare(std::string_view levelText) {
  std::string lower(levelText);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("boss") != std::string::npos;
}

void WinPopup::OnShareClicked() {
  if (!IsShowed() || !CanShare()) return;
  using player_data::ApiUtils;
  using player_data::CDNShareType;
  const CDNShareType kind =
      IsBossShare(_levelId->GetText()) ? CDNShareType::Boss : CDNShareType::Normal;
  _authenticationManager->ShareOnFacebook(ApiUtils::GetShareLink(kind),
                                          WinPopupLocalized("shareTitle"),
                                          ApiUtils::GetShareLink(CDNShareType::Image));
}

void WinPopup::SetupWatchAdForLevelEnd(bool available) {
  // No video offer before the first real level, without gold, or in PVP; the panel stays only to
  // show that the bonus was added.
  if (_data.LevelId < 1 || !available || _data.GoldCount < 1 || IsPvp()) {
    _adsButton->SetActive(false);
    _hudWatchAd->SetActive(_bonusAdded);
    _hudWatchAdBonusAdded->SetActive(_bonusAdded);
    if (auto* mark = dynamic_cast<engine::Text*>(_hudWatchAdBonusAdded)) {
      mark->SetText(WinPopupLocalized("bonusRewards_bonus_added"));
    }
    return;
  }
  _hudWatchAd->SetActive(true);
  _adsButton->SetActive(true);
  _hudWatchAdBonusAdded->SetActive(false);
  if (engine::Text* label = widgets::ButtonLabel(*_adsButton)) {
    label->SetText(engine::Localization::Current().Format("reward_ads_button_coins",
                                                          {LevelEndCoinsMultiplier()}));
  }
}

bool WinPopup::IsLevelEndVideoAvailable() const {
  // A multiplier of one or less would add nothing for the video.
  return _adsManager && LevelEndCoinsMultiplier() > 1 &&
         _adsManager->IsAvailableVideoByPlacement(PlacementType::LevelEnd);
}

void WinPopup::SubscribeAds(bool subscribe) {
  if (!_adsManager || subscribe == _adsSubscribed) return;
  _adsSubscribed = subscribe;
  if (subscribe) {
    _adsManager->RewardedEvent().Add(*this, &WinPopup::OnRVCollected);
    _adsManager->ClosedEvent().Add(*this, &WinPopup::OnAdClosed);
    _adsManager->CanceledEvent().Add(*this, &WinPopup::OnRVFailed);
  } else {
    _adsManager->RewardedEvent().Remove(*this, &WinPopup::OnRVCollected);
    _adsManager->ClosedEvent().Remove(*this, &WinPopup::OnAdClosed);
    _adsManager->CanceledEvent().Remove(*this, &WinPopup::OnRVFailed);
  }
}

void WinPopup::OnAdWatchForCoins() {
  // One video per tap: a second tap while it plays asks for nothing more.
  if (!IsShowed() || _videoShowing) return;
  if (!IsLevelEndVideoAvailable()) {
    ShowVideoError();
    return;
  }
  _rvCollected = false;
  _isAdclosed = false;
  _videoShowing = true;
  _adsManager->SetLastCollectedTime();
  _adsManager->ShowRewardedVideo(PlacementType::LevelEnd);
}

void WinPopup::OnRVCollected(PlacementType placement) {
  if (placement != PlacementType::LevelEnd) {
    SetupWatchAdForLevelEnd(IsLevelEndVideoAvailable());
    return;
  }
  _rvCollected = true;
  _bonusAdded = true;
  SetupWatchAdForLevelEnd(IsLevelEndVideoAvailable());
  if (_isAdclosed) CollectVideoReward();
}

void WinPopup::OnAdClosed(PlacementType placement) {
  if (placement != PlacementType::LevelEnd) {
    SetupWatchAdForLevelEnd(IsLevelEndVideoAvailable());
    return;
  }
  _isAdclosed = true;
  _videoShowing = false;
  CollectVideoReward();
}

void WinPopup::OnRVFailed(PlacementType placement) {
  if (placement != PlacementType::LevelEnd) return;
  _videoShowing = false;
  ShowVideoError();
}

engine::Task<> WinPopup::CollectVideoReward() {
  if (!_rvCollected) co_return;
  // Taken before the wallet is written: a repeated notice of the same video pays nothing more.
  _rvCollected = false;
  _isAdclosed = false;
  const int bonus = _data.GoldCount * (LevelEndCoinsMultiplier() - 1);
  _hudStarContainer->SetActive(false);
  _hudCoinsContainer->SetActive(true);
  if (battle::IOutcomeWallet* wallet = battle::OutcomeServices::Current().Wallet) {
    const int balance = static_cast<int>(wallet->GetCurrency(Currency::Coin));
    co_await wallet->SetCurrency(Currency::Coin, balance + bonus);
    _hudCoinsContainer->SetValue(
        std::to_string(static_cast<int>(wallet->GetCurrency(Currency::Coin))));
  }
  // The gold line reads what the level paid in the end, as the message does: left at the single
  // gold, it would say the video added nothing.
  _goldText->SetText(std::to_string(bonus + _data.GoldCount));
  core::SimplePopupArgs message;
  message.MessageText =
      engine::Localization::Current().Format("reward_complete", {bonus + _data.GoldCount});
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple, message);
}

void WinPopup::ShowVideoError() {
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                  player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({}));
  SetupWatchAdForLevelEnd(false);
}

void WinPopup::ShowThiefLoseOutcome(const LoseOutcome& outcome) {
  _thiefOfferBubbleTextStars->SetText(outcome.FirstBubble);
  _thiefOfferBubbleTextNextTime->SetText(outcome.SecondBubble);
  _thiefOfferBubbleTapToContinueText->SetText(outcome.TapToContinue);
  for (int i = 0; i < kStarCount; ++i) _thiefOfferStars[i]->SetActive(outcome.Stars[i]);
  _thiefOfferLoseOverlay->SetActive(true);
  EnableWinPopupButtons(true);
}

void WinPopup::LoseThiefOfferPopupHandleClick() {
  for (auto* star : _thiefOfferStars) star->SetActive(true);
  _thiefOfferLoseOverlay->SetActive(false);
}

void WinPopup::OnHide() {
  ++_showing;
  _skipButton->SetActive(false);
  _hudCurrency->SetActive(false);
  _hudCoinsContainer->SetActive(false);
  _hudStarContainer->SetActive(true);
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  SubscribeAds(false);
}

}  // namespace level_ui
