#include "pvp/hud/game_hud_slots_popup_pvp.h"

#include <algorithm>

#include "battle/boosters/booster_rules.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle/moves/move_events.h"
#include "battle_view/utils/hud_signs.h"
#include "battle_view/utils/viewport_utils.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/events/pvp_events.h"
#include "core/popups/popup_manager.h"
#include "core/ui_helpers/camera_utils.h"
#include "core/widgets/widgets.h"
#include "engine/camera.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/screen.h"
#include "engine/ui/layout.h"
#include "level/constants/game_constants.h"
#include "level/economy/sku_data.h"
#include "level/elements/element_events.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/pvp/pvp_level_model.h"
#include "level/tiles/tile.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/level_telemetry.h"
#include "map/time/energy_counter.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/hud/pvp_disconnection_screen.h"
#include "pvp/hud/pvp_gauge_view.h"
#include "pvp/hud/pvp_player_portrait.h"
#include "pvp/hud/pvp_player_ui_presenter.h"
#include "store/piggy/piggy_controller.h"
#include "telemetry/analytics/action_phase_data.h"
#include "telemetry/analytics/analytics_manager.h"
#include "tutorial/tutorial_screen.h"
#include "wallet/currencies_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

/// The top, over the board: the two panels with their gauges, the round pips between the two
/// players' gauges, and under them the turn timer; the board's top row begins below the timer.
constexpr float kPanelsY = -830;
constexpr float kPanelX = 275;
constexpr float kTimerY = -488;
constexpr glm::vec2 kTimerSize{940, 46};
constexpr float kRoundsY = -640;
constexpr float kRoundsSpacing = 6;
constexpr int kRoundPips = 5;
constexpr float kBottomY = 860;
constexpr glm::vec2 kSubmitBarSize{720, 170};
/// A little low in the bottom row: the bar's top stays clear of the energy above it.
constexpr float kSubmitBarY = 10;
constexpr float kDarkOverlayEndAlpha = 0.83529f;
constexpr float kBlurAlpha = 0.8f;
constexpr float kHalfHeight = 960;
/// The bottom row's band, below the board's last row and the energy.
constexpr glm::vec2 kBlurSize{1080, 240};
constexpr double kDarkOverlayFadeSeconds = 0.3;
constexpr glm::vec2 kGaugeShadeSize{330, 230};
constexpr float kGaugeShadeY = kPanelsY + 205;

/// The bottom row: the avatar, the goals, the piggy bank; above it the energy and the thief's
/// gold, each in its corner.
constexpr glm::vec2 kAvatarFrameSize{150, 150};
constexpr float kAvatarX = -285;
constexpr float kAvatarRigScale = 0.6f;
/// The rig's feet stand low in the frame.
constexpr glm::vec2 kAvatarRigOffset{0, 40};
constexpr float kMissionsX = 40;
constexpr float kMissionSpacing = 124;
constexpr float kPiggyX = 290;
constexpr float kUpperRowY = -135;
/// The skip buttons of the intro and of the thief's phase: over the board's last row, as in a
/// level, since the rows still to come hold the middle of the upper row.
constexpr glm::vec2 kSkipPosition{0, -265};
/// The rows still to come: the count and its words side by side.
constexpr glm::vec2 kLineCountSize{90, 56};
constexpr glm::vec2 kLinesSize{230, 56};
constexpr float kLineCountGap = 14;
constexpr glm::vec2 kLinePlateSize{260, 76};
constexpr float kCornerX = 330;
constexpr float kCounterWidth = 220;
/// How far a counter's "+" stands out of its right end.
constexpr float kPlusOverhang = 16;
constexpr float kGoldSeconds = 0.5f;
/// Past this level the hint button shows to every player (the level shows it itself).
constexpr int kHintLevel = level::FeatureUnlockConstants::HintUnlockLevel;
/// The extra move's text: its growth, its rise (in board units) and the trail's flight.
constexpr double kExtraMoveStepSeconds = 0.3;
constexpr float kExtraMoveRise = 5;
constexpr float kPawTrailSeconds = 0.5f;
constexpr double kExtraMoveRestSeconds = 1.0;
/// How far from the middle the extra move's text may stand.
constexpr float kExtraMoveMaxX = 90;
constexpr std::string_view kPawTrail = level::GameFieldConstants::VFX_Extra_Move_Paw_Trail_PVP;
/// The avatars are the knights' rig in the avatar's colour.
constexpr const char* kAvatarRig = "cat_knight";

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

/// The name of an avatar reaction's clip.
const char* ClipName(level_ui::AvatarAnimType type) {
  using level_ui::AvatarAnimType;
  switch (type) {
    case AvatarAnimType::Excited:
      return "Excited";
    case AvatarAnimType::Happy:
      return "Happy";
    case AvatarAnimType::Neutral:
      return "Neutral";
    case AvatarAnimType::Idle:
      return "Idle";
    case AvatarAnimType::Disappointed:
      return "Disappointed";
    case AvatarAnimType::Scared:
      return "Scared";
    case AvatarAnimType::Angry:
      return "Angry";
    case AvatarAnimType::Surprised:
      return "Surprised";
    case AvatarAnimType::Response:
      return "Response";
  }
  return "Idle";
}

/// A round button with an icon, as the bottom row's others.
engine::Button& AddIconButton(engine::Node& parent, std::string name, std::string_view icon,
                              glm::vec2 position, float size) {
  auto& button = parent.AddChild<engine::Button>(std::move(name));
  button.SetSize({size, size});
  button.SetPosition(position);
  widgets::AddImage(button, "Icon", icon, {size - 10, size - 10});
  return button;
}

}  // namespace

GameHUDSlotsPopupPVP::GameHUDSlotsPopupPVP(core::PopupManager& popups, PVPHudServices services)
    : AbstractPopupBase("GameHUDSlotsPopupPVP", popups), _s(services) {
  Build();
}

GameHUDSlotsPopupPVP::~GameHUDSlotsPopupPVP() {
  // The goals may outlive the HUD and must not call it.
  ReleaseMissions();
}

void GameHUDSlotsPopupPVP::BuildBottom(engine::Node& bottom) {
  // The player's avatar; its rig is made at each show.
  _avatarButton = &bottom.AddChild<engine::Button>("AvatarButton");
  _avatarButton->SetSize(kAvatarFrameSize);
  _avatarButton->SetPosition(glm::vec2(kAvatarX, 0));
  widgets::AddImage(*_avatarButton, "Frame", "ui/counter", kAvatarFrameSize, true);
  _avatarContainer = &_avatarButton->AddChild<engine::Node>("AvatarContainer");
  _avatarContainer->SetClipsChildren(true);
  _avatarContainer->SetSize(kAvatarFrameSize - glm::vec2(12));

  _missionsHolder = &bottom.AddChild<engine::Node>("Missions");
  _missionsHolder->SetPosition(glm::vec2(kMissionsX, 0));

  _piggyButton = &AddIconButton(bottom, "PiggyButton", "ui/icons/piggy", {kPiggyX, 0}, 120);
  _piggyButton->SetActive(false);

  // The energy, with the way to its shop.
  _energyItem = &bottom.AddChild<widgets::Counter>("EnergyItem", "ui/icons/energy", kCounterWidth);
  _energyItem->SetPosition(glm::vec2(-kCornerX, kUpperRowY));
  _energyText = &static_cast<widgets::Counter*>(_energyItem)->Label();
  _energyShopButton = &widgets::AddButton(*_energyItem, "EnergyShopButton",
                                          widgets::ButtonColor::Green, "+", {64, 64});
  _energyShopButton->SetPosition(glm::vec2(kCounterWidth / 2 + kPlusOverhang, 0));
  // The coins' way to the shop, beside the thief's gold.
  _thiefGoldContainer =
      &bottom.AddChild<widgets::Counter>("ThiefGold", "ui/icons/coin", kCounterWidth);
  _thiefGoldContainer->SetPosition(glm::vec2(kCornerX, kUpperRowY));
  _thiefGoldText = &static_cast<widgets::Counter*>(_thiefGoldContainer)->Label();
  _thiefGoldAddedVfxHolder =
      &widgets::AddImage(*_thiefGoldContainer, "GoldAdded", "effects/star", {60, 60});
  _thiefGoldAddedVfxHolder->SetPosition(glm::vec2(kCounterWidth / 2, -30));
  _thiefGoldAddedVfxHolder->SetActive(false);
  _shopButton = &widgets::AddButton(*_thiefGoldContainer, "ShopButton", widgets::ButtonColor::Green,
                                    "+", {64, 64});
  _shopButton->SetPosition(glm::vec2(kCounterWidth / 2 + kPlusOverhang, 0));
  _thiefGoldContainer->SetActive(false);
  _skipThiefButton = &widgets::AddButton(bottom, "SkipThiefButton", widgets::ButtonColor::Blue,
                                         Localized("pvp_game_skip"), {240, 100});
  _skipThiefButton->SetPosition(kSkipPosition);
  _skipThiefButton->SetActive(false);

  // The rows of the board still to come, under the board between the energy and the thief's gold.
  _lineCountView = &bottom.AddChild<battle_view::MultiStageSignView>("LineCount");
  _lineCountView->SetPosition(glm::vec2(0, kUpperRowY));
  const auto styleSign = [](engine::Text& text, glm::vec2 size, float x, float fontSize,
                            engine::TextAlign align) {
    text.SetPivot({0.5f, 0.5f});
    text.SetSize(size);
    text.SetPosition(glm::vec2(x, 0));
    text.SetFont(std::string(widgets::kTitleFont));
    text.SetColor(engine::Color::White());
    text.SetOutline(4, widgets::palette::Outline);
    text.SetFontSize(fontSize);
    text.SetAlignment(align, engine::TextVerticalAlign::Middle);
  };
  styleSign(*_lineCountView->Counter(), kLineCountSize, -kLinesSize.x / 2, 46,
            engine::TextAlign::Right);
  styleSign(*_lineCountView->Lines(), kLinesSize, kLineCountSize.x / 2 + kLineCountGap, 38,
            engine::TextAlign::Left);
  // The sign's plate, made for the count over its words, holds the two side by side.
  if (engine::Node* plate = _lineCountView->FindChild("Plate")) plate->SetSize(kLinePlateSize);
  _lineCountView->SetActive(false);

  // The booster bar of a level has no boosters of its own in a match: the gauges fire them.
  if (_s.Boosters) {
    _boosterHolderView =
        &bottom.AddChild<level_ui::BoosterHolderView>("BoosterPanel", *_s.Boosters);
  }
}

engine::Rig* GameHUDSlotsPopupPVP::Avatar() const { return _avatarAnimator.Get(); }

void GameHUDSlotsPopupPVP::BuildAvatar() {
  if (engine::Rig* old = _avatarAnimator.Get()) old->Destroy();
  _avatarAnimator = {};
  if (!_s.User) return;
  const int id = _s.User->GetSelectedAvatarId();
  const auto& avatars = level_ui::UserCustomizablesAsset();
  const auto found =
      std::find_if(avatars.begin(), avatars.end(),
                   [id](const level_ui::UserCustomizableItem& item) { return item.Id == id; });
  // An avatar the catalogue does not know shows none.
  if (found == avatars.end()) return;
  auto& rig = _avatarContainer->AddChild<engine::Rig>("Avatar", engine::RigData::Load(kAvatarRig));
  // The avatars are the knights of the six colours, in the catalogue's order.
  rig.SetSkin("Color" + std::to_string(found->Id + 1));
  rig.SetScale(kAvatarRigScale);
  rig.SetPosition(kAvatarRigOffset);
  _avatarAnimator = engine::NodeHandle<engine::Rig>(&rig);
  SetAnimation(level_ui::AvatarAnimType::Idle);
}

void GameHUDSlotsPopupPVP::SetAnimation(level_ui::AvatarAnimType type,
                                        std::function<void()> finished) {
  engine::Rig* rig = _avatarAnimator.Get();
  engine::RigEntryPtr entry =
      rig ? rig->Play(ClipName(type), type == level_ui::AvatarAnimType::Idle, 0) : nullptr;
  if (!entry) {
    if (finished) finished();
    return;
  }
  entry->OnComplete = std::move(finished);
  // After a reaction the avatar breathes again.
  if (type != level_ui::AvatarAnimType::Idle)
    rig->Queue(ClipName(level_ui::AvatarAnimType::Idle), true);
}

void GameHUDSlotsPopupPVP::TutorialInjection() {
  auto* screen = Popups().GetPopupByType<core::ITutorialHighlights>(core::PopupType::Tutorial);
  if (!screen) return;
  // The overlay keeps the level HUD's booster bar: the lessons of a level point at that one.
  screen->SetTutorialHighlightItems(_highlightItems);
}

void GameHUDSlotsPopupPVP::CreateMissionItems() {
  const auto& missions = _pvpLevelModel->GetMissionsForView();
  const float left = -kMissionSpacing * static_cast<float>(missions.size() - 1) / 2;
  int index = 0;
  for (const level::MissionPtr& mission : missions) {
    auto& item =
        _missionsHolder->AddChild<level_ui::MissionHudItem>("Mission" + std::to_string(index));
    item.SetPosition(glm::vec2(left + kMissionSpacing * static_cast<float>(index), 0));
    item.Init(mission->Data().GetMissionSprite(), mission->MissionText());
    engine::NodeHandle<level_ui::MissionHudItem> handle(&item);
    mission->OnCollectedChanged = [handle](const std::string& text) {
      if (level_ui::MissionHudItem* shown = handle.Get()) shown->UpdateCounter(text);
    };
    _missions.push_back(mission);
    ++index;
  }
  if (auto* analytics = level_ui::LevelAnalytics()) {
    analytics->ActionPhaseAnalytics().InitMissions(missions);
  }
}

void GameHUDSlotsPopupPVP::ReleaseMissions() {
  for (auto& weak : _missions) {
    if (auto mission = weak.lock()) mission->OnCollectedChanged = nullptr;
  }
  _missions.clear();
}

void GameHUDSlotsPopupPVP::UpdateEnergyView(bool animated) {
  const int energy =
      _s.Currencies
          ? static_cast<int>(_s.Currencies->GetCurrency(level::RewardDataEntityTypes::Energy))
          : 0;
  const int cap = _s.Energy ? _s.Energy->MaxEnergy : 0;
  _energyText->SetText(cap > 0 ? std::to_string(energy) + "/" + std::to_string(cap)
                               : std::to_string(energy));
  if (animated) engine::PunchScale(*_energyText, {0.2f, 0.2f}, 0.3, 6);
}

void GameHUDSlotsPopupPVP::OnStartThiefEvent(battle::StartThiefEvent& event) {
  if (_inputBlocker->IsActiveSelf()) _inputBlocker->SetActive(false);
  if (!_thiefGoldContainer->IsActiveSelf()) {
    _currentGold = event.Gold;
    _thiefGoldText->SetText(std::to_string(event.Gold));
    _thiefGoldAddedVfxHolder->SetActive(true);
  }
  _thiefGoldContainer->SetActive(true);
  _skipThiefButton->SetInteractable(true);
  SetBool(Skip, true);
  if (auto* slots = Popups().GetPopupByType(core::PopupType::Slots)) {
    if (slots->IsShowed()) slots->Hide();
  }
}

void GameHUDSlotsPopupPVP::OnThiefGoldUpdated(level::ThiefGoldUpdated& event) {
  // A running count stops where it stands and the next one goes on from the value shown.
  if (goldTween.IsValid()) goldTween.Kill(false);
  const float from = static_cast<float>(_currentGold);
  goldTween = engine::TweenTo<float>(
      *this, [from] { return from; },
      [this](const float& value) {
        _currentGold = static_cast<int>(value);
        _thiefGoldText->SetText(std::to_string(_currentGold));
      },
      static_cast<float>(event.Gold), kGoldSeconds);
  _thiefGoldAddedVfxHolder->SetActive(false);
  _thiefGoldAddedVfxHolder->SetActive(true);
}

void GameHUDSlotsPopupPVP::OnSkipThiefButtonPressed() {
  _s.Bus.SendEvent(core::SkipThiefEvent{});
  SetBool(Skip, false);
}

void GameHUDSlotsPopupPVP::OnGameEnded(battle::GameEnded&) { SetBool(Skip, false); }

void GameHUDSlotsPopupPVP::OnChangedCountOfLine(battle::ChangedCountOfLineEvent& event) {
  // On the board's last screen no row lies beyond it: the sign goes, as on a board of one
  // screen, rather than promise "0" lines.
  if (event.Lines == 0) {
    _lineCountView->Init(0);
    return;
  }
  _lineCountView->UpdateLinesCounter(event.Lines);
}

void GameHUDSlotsPopupPVP::OnAvatarClick() { OnAvatarClicked.Invoke(); }

void GameHUDSlotsPopupPVP::OpenShop() {
  if (Popups().GetPopupByType(core::PopupType::ShopPopup)) {
    Popups().ShowPopupByType(core::PopupType::ShopPopup);
  }
}

void GameHUDSlotsPopupPVP::OpenEnergyShop() {
  if (Popups().GetPopupByType(core::PopupType::EnergyShop)) {
    Popups().ShowPopupByType(core::PopupType::EnergyShop);
  }
}

void GameHUDSlotsPopupPVP::SetSubmitCancelInteractable(bool interactable) {
  _submitCancelButton->SetInteractable(interactable);
}

void GameHUDSlotsPopupPVP::SetBoosterButtonsInteractable(bool interactable) {
  if (_boosterHolderView) _boosterHolderView->SetBoosterButtonsInteractable(interactable);
}

void GameHUDSlotsPopupPVP::SwitchPiggyButton(bool shown) { _piggyButton->SetActive(shown); }

void GameHUDSlotsPopupPVP::Build() {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);

  // The dim of the waits between actions lies behind the bottom row only: over the board it hid
  // every move as it played out, the player's own and the rival's that a lesson asks to watch.
  _enemyStateBlurImage =
      &widgets::AddImage(panel, "EnemyStateBlur", "ui/panel_inner", kBlurSize, true);
  _enemyStateBlurImage->SetPosition(glm::vec2(0, kHalfHeight - kBlurSize.y / 2));
  _enemyStateBlurImage->SetColor(engine::Color{0.1f, 0.07f, 0.15f, 0});
  // The darkening of the board in the rival's turn lies under the panels, which stay readable.
  _darkOverlay = &widgets::AddImage(panel, "DarkOverlay", "ui/panel_inner", {1080, 1920}, true);
  static_cast<engine::Image*>(_darkOverlay)
      ->SetColor(engine::Color{0.05f, 0.03f, 0.1f, _initialDarkOverlayAlpha});
  _darkOverlay->SetActive(false);

  // The top: both panels, the turn timer they share and the round pips.
  auto& top = panel.AddChild<engine::Node>("Top");
  _bottomPanelObject = &top;
  widgets::AddImage(top, "Shade", "pvp_hud/top_shade", {1080, 620}, true)
      .SetPosition(glm::vec2(0, -650));
  PVPTurnParts shared;
  auto& playerDark = widgets::AddImage(top, "PlayerDarkenBoosterHolder", "pvp_hud/gauge_shade",
                                       kGaugeShadeSize, true);
  playerDark.SetPosition(glm::vec2(-kPanelX - 45, kGaugeShadeY));
  auto& opponentDark = widgets::AddImage(top, "OpponentDarkenBoosterHolder", "pvp_hud/gauge_shade",
                                         kGaugeShadeSize, true);
  opponentDark.SetPosition(glm::vec2(kPanelX + 45, kGaugeShadeY));
  shared.PlayerDarkenBoosterHolder = &playerDark;
  shared.OpponentDarkenBoosterHolder = &opponentDark;

  auto& timer = top.AddChild<engine::Node>("Timer");
  timer.SetPosition(glm::vec2(0, kTimerY));
  shared.TimerObject = &timer;
  widgets::AddImage(timer, "Back", "ui/bar_back", kTimerSize, true);
  auto& block = timer.AddChild<engine::Node>("TimerBlock");
  shared.TimerBlock = &block;
  // The bar runs out toward the side whose turn it is: the rival's mirrors it.
  auto& gauge = block.AddChild<engine::Node>("TimerGauge");
  gauge.SetPosition(glm::vec2(-kTimerSize.x / 2 + 10, 0));
  shared.TimerGauge = &gauge;
  auto& meter = widgets::AddImage(gauge, "Meter", "pvp_hud/timer_meter",
                                  {kTimerSize.x - 20, kTimerSize.y - 14}, true);
  meter.SetPosition(glm::vec2((kTimerSize.x - 20) / 2, 0));
  shared.TimerMeterBg = &meter;
  auto& glow = widgets::AddImage(block, "TimerGlow", "pvp_hud/timer_glow",
                                 {kTimerSize.x + 40, kTimerSize.y + 40}, true);
  glow.SetAlpha(0);
  shared.TimerGlow = &glow;
  shared.RemainingTimeLabel = &timer.AddChild<engine::Node>("RemainingTimeLabel");
  shared.TimerTurnMessage =
      &widgets::AddLabel(timer, "Message", "", {480, 46}, 34, widgets::LabelStyle::Title);
  shared.TimerTurnMessageSecs =
      &widgets::AddLabel(timer, "Seconds", "", {90, 46}, 40, widgets::LabelStyle::Number);
  shared.TimerTurnMessageSecs->SetPosition(glm::vec2(290, 0));

  _playerUIView =
      &top.AddChild<PVPPlayerUIView>("PlayerPanel", false, shared, _s.UnitSprites, _s.Pictures);
  _playerUIView->SetPosition(glm::vec2(-kPanelX, kPanelsY));
  _opponentUIView =
      &top.AddChild<PVPPlayerUIView>("OpponentPanel", true, shared, _s.UnitSprites, _s.Pictures);
  _opponentUIView->SetPosition(glm::vec2(kPanelX, kPanelsY));
  // The darkening lies over the gauges.
  playerDark.SetSiblingIndex(static_cast<int>(top.Children().size()) - 1);
  opponentDark.SetSiblingIndex(static_cast<int>(top.Children().size()) - 1);
  _playerMovesContainer = &_playerUIView->Move1Container();
  _playerBoosterLockImg = &widgets::AddImage(top, "PlayerBoosterLock", "ui/icons/lock", {70, 70});
  _playerBoosterLockImg->SetPosition(glm::vec2(-kPanelX + 40, kGaugeShadeY));
  _botBoosterLockImg = &widgets::AddImage(top, "BotBoosterLock", "ui/icons/lock", {70, 70});
  _botBoosterLockImg->SetPosition(glm::vec2(kPanelX - 40, kGaugeShadeY));
  _thingsToHide = {&playerDark, &opponentDark};

  _roundsContainer = &top.AddChild<engine::RowLayout>("Rounds");
  _roundsContainer->SetPosition(glm::vec2(0, kRoundsY));
  _roundsContainer->SetSize({500, 80});
  static_cast<engine::RowLayout*>(_roundsContainer)->Spacing = kRoundsSpacing;
  static_cast<engine::RowLayout*>(_roundsContainer)->MainAlign = engine::Align::Center;
  for (int i = 0; i < kRoundPips; ++i) {
    _roundCounterItems.push_back(
        &_roundsContainer->AddChild<PVPRoundCounterItem>("Round" + std::to_string(i + 1)));
  }

  // The tooltips of the captains' and boosters' levels.
  _tooltipButton = &top.AddChild<engine::Button>("TooltipButton");
  _tooltipButton->SetSize({90, 90});
  _tooltipButton->SetPosition(glm::vec2(0, kPanelsY + 10));
  widgets::AddImage(*_tooltipButton, "Icon", "pvp_hud/info", {80, 80});
  _tooltipsContainer = &top.AddChild<engine::Node>("Tooltips");
  _tooltipsContainer->SetPosition(glm::vec2(0, kPanelsY + 330));
  const auto addTip = [&](std::string name, float x, float y) {
    auto& tip = widgets::AddTooltip(*_tooltipsContainer, name, "", {300, 80});
    tip.SetPosition(glm::vec2(x, y));
    return dynamic_cast<engine::Text*>(tip.FindChild("Label"));
  };
  _playerTooltipCatLevel = addTip("PlayerCat", -kPanelX, 0);
  _playerTooltipBoosterLevel = addTip("PlayerBooster", -kPanelX, 90);
  _opponentTooltipCatLevel = addTip("OpponentCat", kPanelX, 0);
  _opponentTooltipBoosterLevel = addTip("OpponentBooster", kPanelX, 90);
  _tooltipsContainer->SetActive(false);

  // The banner of turn notices.
  auto& banner = panel.AddChild<engine::Node>("Notification");
  banner.SetPosition(glm::vec2(PVPPlayerUIPresenter::kBannerOffscreenX, -40));
  _notificationGroup.PvpNotification = &banner;
  _notificationGroup.notificationAlpha = &banner;
  _notificationGroup.Banner =
      &widgets::AddImage(banner, "Banner", "pvp_hud/banner", {1080, 190}, true);
  _notificationGroup.PvpTurnText =
      &widgets::AddLabel(banner, "Text", "", {900, 120}, 84, widgets::LabelStyle::Title);
  auto& finalRound = widgets::AddLabel(banner, "FinalRound", Localized("pvp_game_final_round"),
                                       {600, 56}, 40, widgets::LabelStyle::Title);
  finalRound.SetColor(widgets::palette::Gold);
  // On the banner's top, above the turn's words: not half over the board above it.
  finalRound.SetPosition(glm::vec2(0, -66));
  _notificationGroup.FinalRoundText = &finalRound;
  banner.SetAlpha(0);

  // The extra move's text, over the board.
  _extraMoveOverlay = &panel.AddChild<engine::Node>("ExtraMove");
  _extraMoveText = &widgets::AddLabel(*_extraMoveOverlay, "Text", "", {700, 120}, 80,
                                      widgets::LabelStyle::Title);
  _extraMoveText->SetColor(widgets::palette::Gold);
  _extraMoveOverlay->SetActive(false);
  // The extra move's text stands over the board's middle while it has no figure to stand on.
  _extraMoveOverlay->SetPosition(glm::vec2(0, 0));

  // The bottom: settings, hint, the moves left and the booster confirmation.
  auto& bottom = panel.AddChild<engine::Node>("Bottom");
  bottom.SetPosition(glm::vec2(0, kBottomY));
  _settingsButton = &bottom.AddChild<engine::Button>("SettingsButton");
  _settingsButton->SetSize({130, 130});
  _settingsButton->SetPosition(glm::vec2(-440, 0));
  widgets::AddImage(*_settingsButton, "Icon", "ui/icons/settings", {120, 120});
  _hintButton = &bottom.AddChild<engine::Button>("HintButton");
  _hintButton->SetSize({130, 130});
  _hintButton->SetPosition(glm::vec2(440, 0));
  widgets::AddImage(*_hintButton, "Icon", "ui/icons/hint", {120, 120});
  _autoplayButton = &bottom.AddChild<engine::Button>("AutoplayButton");
  _autoplayButton->SetSize({120, 120});
  _autoplayButton->SetPosition(glm::vec2(440, 2 * kUpperRowY));
  widgets::AddImage(*_autoplayButton, "Icon", "ui/icons/autoplay", {110, 110});
  _skipIntroButton = &widgets::AddButton(bottom, "SkipIntroButton", widgets::ButtonColor::Blue,
                                         Localized("pvp_game_skip"), {240, 100});
  _skipIntroButton->SetPosition(kSkipPosition);
  _skipIntroButton->SetActive(false);
  auto& moves = bottom.AddChild<engine::Node>("Moves");
  widgets::AddImage(moves, "Back", "ui/counter", {200, 90}, true);
  _turnText =
      &widgets::AddLabel(moves, "TurnText", "0", {180, 80}, 56, widgets::LabelStyle::Number);
  _turnsAddedVfxHolder = &widgets::AddImage(moves, "TurnsAdded", "pvp_hud/move_glow", {220, 220});
  _turnsAddedVfxHolder->SetActive(false);
  moves.SetActive(false);

  // The booster's confirmation stands in the bottom row between the settings and the hint, over
  // the avatar and the goals, so that it leaves the board's last row in sight and the energy and
  // the rows to come above it; its back takes the taps meant for what it covers.
  _submitBar = &bottom.AddChild<engine::Node>("SubmitBar");
  _submitBar->SetPosition(glm::vec2(0, kSubmitBarY));
  widgets::AddImage(*_submitBar, "Back", "ui/panel_inner", kSubmitBarSize, true).SetHitTarget(true);
  _submitButton = &widgets::AddButton(*_submitBar, "SubmitButton", widgets::ButtonColor::Green,
                                      Localized("pvp_game_use_booster"), {330, 120});
  _submitButton->SetPosition(glm::vec2(-170, 0));
  _submitLabel = widgets::ButtonLabel(*_submitButton);
  _submitCancelButton =
      &widgets::AddButton(*_submitBar, "SubmitCancelButton", widgets::ButtonColor::Red,
                          Localized("pvp_game_cancel"), {300, 120});
  _submitCancelButton->SetPosition(glm::vec2(190, 0));
  _submitBar->SetActive(false);
  BuildBottom(bottom);
  _submitBar->SetSiblingIndex(static_cast<int>(bottom.ChildCount()) - 1);

  _disconnectionScreen =
      &panel.AddChild<PVPDisconnectionScreen>("DisconnectionScreen", _s.MatchClock);

  // While the turn machine shows a notice, or the board plays out, the player waits.
  _inputBlocker = &panel.AddChild<engine::Button>("InputBlocker");
  _inputBlocker->SetSize({1080, 1920});
  _inputBlocker->SetActive(false);
  // The winner's celebration stands over the dark overlay.
  auto& celebration = panel.AddChild<engine::Node>("Celebration");
  _playerWinCrown = &widgets::AddImage(celebration, "PlayerWinCrown", "pvp_hud/crown", {150, 110});
  _playerWinCrown->SetPosition(glm::vec2(-kPanelX - 165, kPanelsY - 40));
  _opponentWinCrown =
      &widgets::AddImage(celebration, "OpponentWinCrown", "pvp_hud/crown", {150, 110});
  _opponentWinCrown->SetPosition(glm::vec2(kPanelX + 165, kPanelsY - 40));

  // What the first-time lessons point at.
  using Highlight = core::TutorialHighlightType;
  _highlightItems = {
      {.HighlightType = Highlight::PVPPlayerBooster, .Items = {&_playerUIView->BoosterGaugeView()}},
      {.HighlightType = Highlight::PVPBotBooster, .Items = {&_opponentUIView->BoosterGaugeView()}},
      {.HighlightType = Highlight::HUDContainer1, .Items = {&top}},
      {.HighlightType = Highlight::PVPTimerBar, .Items = {&timer}},
  };
  // What the first match's lesson lifts over its overlay, the header last: the timer, the round
  // pips and both panels.
  _ftueItemsToHighlight = {&timer, _roundsContainer, _opponentUIView, _playerUIView};
}

PVPGaugeView& GameHUDSlotsPopupPVP::ColorBombGaugePlayer() const {
  return _playerUIView->ColorBombGaugeView();
}
PVPGaugeView& GameHUDSlotsPopupPVP::ColorBombGaugeOpponent() const {
  return _opponentUIView->ColorBombGaugeView();
}
PVPGaugeView& GameHUDSlotsPopupPVP::BoosterGaugePlayer() const {
  return _playerUIView->BoosterGaugeView();
}
PVPGaugeView& GameHUDSlotsPopupPVP::BoosterGaugeOpponent() const {
  return _opponentUIView->BoosterGaugeView();
}

void GameHUDSlotsPopupPVP::OnStart() {
  _settingsButton->OnClick.Add(*this, [this] { OnSettingsClicked.Invoke(); });
  _hintButton->OnClick.Add(*this, [this] {
    Popups().ShowPopupByType(core::PopupType::Hint);
    OnHint.Invoke();
  });
  _autoplayButton->OnClick.Add(*this, [this] { _s.Bus.SendEvent(battle::AutoplayClickedEvent{}); });
  _skipIntroButton->OnClick.Add(*this, [this] { _s.Bus.SendEvent(battle::SkipClickEvent{}); });
  _submitButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OnSubmit);
  _submitCancelButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OnSubmitCancel);
  _tooltipButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OnTooltipClick);
  _skipThiefButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OnSkipThiefButtonPressed);
  _avatarButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OnAvatarClick);
  _shopButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OpenShop);
  _energyShopButton->OnClick.Add(*this, &GameHUDSlotsPopupPVP::OpenEnergyShop);
}

bool GameHUDSlotsPopupPVP::GetBool(std::string_view parameter) const {
  return parameter == Skip ? _isSkip : _isSubmit;
}

void GameHUDSlotsPopupPVP::SetBool(std::string_view parameter, bool value) {
  if (parameter == Skip) {
    _isSkip = value;
    _skipThiefButton->SetActive(value);
  } else {
    _isSubmit = value;
    _submitBar->SetActive(value);
  }
}

void GameHUDSlotsPopupPVP::Subscribe(bool subscribe) {
  if (subscribe == _subscribed) return;
  _subscribed = subscribe;
  auto& bus = _s.Bus;
  if (subscribe) {
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnGameStateChanged);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnStartThiefEvent);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnThiefGoldUpdated);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnGameEnded);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnSelectingTarget);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnBoosterHighlightChanged);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnAutoplayStateChanged);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnMatchUnits);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnChangedCountOfLine);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnTurnSwitching);
    bus.Add(*this, &GameHUDSlotsPopupPVP::OnTurnsCountChanged);
  } else {
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnGameStateChanged);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnStartThiefEvent);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnThiefGoldUpdated);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnGameEnded);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnSelectingTarget);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnBoosterHighlightChanged);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnAutoplayStateChanged);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnMatchUnits);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnChangedCountOfLine);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnTurnSwitching);
    bus.Remove(*this, &GameHUDSlotsPopupPVP::OnTurnsCountChanged);
  }
}

void GameHUDSlotsPopupPVP::OnShow(const std::any& args) {
  _thiefGoldContainer->SetActive(false);
  _skipThiefButton->SetInteractable(false);
  ReleaseMissions();
  for (engine::Node* child : _missionsHolder->Children()) child->Destroy();
  _inputBlocker->SetActive(false);
  BuildAvatar();
  Subscribe(true);
  SetBool(Skip, false);
  SetBool(Submit, false);
  _winnerTriggers.clear();
  _playerWinCrown->SetActive(false);
  _opponentWinCrown->SetActive(false);
  auto* const* model = std::any_cast<level::PVPLevelModel*>(&args);
  if (!model || !*model) return;
  _pvpLevelModel = *model;
  SetTurn(_pvpLevelModel->LooseProvider().TurnsCount, false);
  CreateMissionItems();
  // The rows of the whole board above the current stage's top row.
  const bool hasBoard = !_pvpLevelModel->Stages().empty() && _pvpLevelModel->Height() > 0 &&
                        _pvpLevelModel->Width() > 0;
  const level::Tile* top =
      hasBoard ? _pvpLevelModel->TryGetTile(_pvpLevelModel->Height() - 1, 0) : nullptr;
  _lineCountView->Init(top ? _pvpLevelModel->GHeight() - 1 - top->IndexInMatrix.Y : 0);
  SwitchPiggyButton(_s.Piggy && _s.Piggy->IsEnabled());
  const bool tutorialSkipped = _s.User && _s.User->GetTutorialProgressData().IsSkipped;
  _hintButton->SetActive(tutorialSkipped ||
                         _pvpLevelModel->TemporaryDataContainer().UserLastLevelId > kHintLevel ||
                         _pvpLevelModel->LevelId == kHintLevel);
  FillTooltips();
  if (_boosterHolderView) _boosterHolderView->RegisterView();
  if (_s.Currencies)
    _s.Currencies->OnEnergyUpdated.Add(*this, &GameHUDSlotsPopupPVP::UpdateEnergyView);
  UpdateEnergyView(true);
  // The round pips: one per round of the match.
  const int configured = _s.Rounds ? _s.Rounds() : 0;
  const int rounds = std::clamp(configured > 0 ? configured : kRoundPips, 1, kRoundPips);
  for (std::size_t i = 0; i < _roundCounterItems.size(); ++i) {
    _roundCounterItems[i]->SetActive(static_cast<int>(i) < rounds);
  }
  if (_s.Ftue && _s.Ftue->CurrentStep() != player_data::PVPFtueStep::Complete) {
    const bool clash = _s.Ftue->ClashScreenVisible();
    for (engine::Node* node : _thingsToHide) node->SetActive(clash);
    _playerBoosterLockImg->SetActive(!clash);
    _botBoosterLockImg->SetActive(!clash);
  } else {
    _playerBoosterLockImg->SetActive(false);
    _botBoosterLockImg->SetActive(false);
  }
  std::vector<PVPRoundCounterItem*> pips;
  for (auto* pip : _roundCounterItems) {
    if (pip->IsActiveSelf()) pips.push_back(pip);
  }
  _playerUIView->SetDefaultPortrait(
      PVPPlayerPortrait::ChosenAvatarSprite(_s.User ? _s.User->GetSelectedAvatarId() : 0));
  _s.Panels.Init(*_playerUIView, *_opponentUIView, _notificationGroup, _s.Bus, *_pvpLevelModel,
                 this, pips);
  for (PVPPlayerUIView* view : {_playerUIView, _opponentUIView}) {
    view->DisableActionCountIcons(true);
    view->SetActiveScoreAddedContainer(false);
  }
  _playerUIView->DisableBothBoosterHolders();
  // Before the first round no pip is marked: a marked pip reads as a round already played.
  _s.Panels.RevertAllRoundCounters();
  // The overlay's own alpha, taken once: later fades change it.
  if (!_darkOverlayAlphaTaken) {
    _darkOverlayAlphaTaken = true;
    _initialDarkOverlayAlpha = static_cast<engine::Image*>(_darkOverlay)->GetColor().A;
  }
  TutorialInjection();
}

void GameHUDSlotsPopupPVP::OnHide() {
  _enemyStateBlurImage->SetColor(engine::Color{0.1f, 0.07f, 0.15f, 0});
  Subscribe(false);
  SetBool(Skip, false);
  SetBool(Submit, false);
  _playerWinCrown->SetActive(false);
  _opponentWinCrown->SetActive(false);
  auto* overlay = static_cast<engine::Image*>(_darkOverlay);
  engine::Color colour = overlay->GetColor();
  colour.A = _initialDarkOverlayAlpha;
  overlay->SetColor(colour);
  _darkOverlay->SetActive(false);
  if (engine::Rig* avatar = _avatarAnimator.Get()) avatar->Destroy();
  _avatarAnimator = {};
  if (_boosterHolderView) _boosterHolderView->UnregisterView();
  if (goldTween.IsValid()) goldTween.Kill(false);
  if (auto* slots = Popups().GetPopupByType(core::PopupType::Slots)) {
    if (slots->IsShowed()) slots->Hide();
  }
  if (_s.Currencies) {
    _s.Currencies->OnEnergyUpdated.Remove(*this, &GameHUDSlotsPopupPVP::UpdateEnergyView);
  }
  ReleaseMissions();
  _s.Panels.Deinit();
  _pvpLevelModel = nullptr;
}

void GameHUDSlotsPopupPVP::FillTooltips() {
  const auto fill = [](const std::shared_ptr<level::PVPPlayerData>& player, engine::Text* cat,
                       engine::Text* booster) {
    cat->SetText("");
    booster->SetText("");
    if (!player) return;
    try {
      cat->SetText(Localized("pvp_game_tooltip_captain_lvl") + " " +
                   std::to_string(player->Captain().RawItem.SkuData.Level));
      // Only a booster that has levels tells its level.
      const auto& item = player->Booster().RawItem;
      const auto type = level::SkuDataUtil::GetTypeFromSkuIdText<level::BoosterType>(item.SkuId);
      const auto& upgradables = player_data::UserBoosterUpgradeData::kUpgradables;
      if (type && std::find(std::begin(upgradables), std::end(upgradables), *type) !=
                      std::end(upgradables)) {
        booster->SetText(Localized("pvp_game_tooltip_booster_lvl") + " " +
                         std::to_string(item.SkuData.Level));
      }
    } catch (const std::out_of_range&) {
      // A player without the item shows no level.
    }
  };
  try {
    fill(_pvpLevelModel->LocalPlayerModel().PlayerData, _playerTooltipCatLevel,
         _playerTooltipBoosterLevel);
    fill(_pvpLevelModel->RemotePlayerModel().PlayerData, _opponentTooltipCatLevel,
         _opponentTooltipBoosterLevel);
  } catch (const std::logic_error&) {
    // A match without both players shows no levels.
  }
}

void GameHUDSlotsPopupPVP::SetTurn(int turn, bool increased) {
  _turnText->SetText(std::to_string(turn));
  if (increased) {
    _turnsAddedVfxHolder->SetActive(false);
    _turnsAddedVfxHolder->SetActive(true);
  } else {
    _turnsAddedVfxHolder->SetActive(false);
  }
}

void GameHUDSlotsPopupPVP::EnableAutoplayButton(bool enabled) {
  _autoplayButton->SetActive(enabled);
}
void GameHUDSlotsPopupPVP::SetSubmitInteractable(bool interactable) {
  _submitButton->SetInteractable(interactable);
}
void GameHUDSlotsPopupPVP::SetSettingsButtonInteractable(bool interactable) {
  _settingsButton->SetInteractable(interactable);
}
void GameHUDSlotsPopupPVP::SetHintButtonInteractable(bool interactable) {
  _hintButton->SetInteractable(interactable);
}

void GameHUDSlotsPopupPVP::EnableSettingsButton(bool enabled) {
  if (auto* icon = dynamic_cast<engine::Image*>(_settingsButton->FindChild("Icon"))) {
    icon->SetColor(enabled ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
  }
}

void GameHUDSlotsPopupPVP::OnSlotMachineStateChanged(bool shown) {
  _isSlotMachineShown = shown;
  ApplyBlockerStates();
}

void GameHUDSlotsPopupPVP::OnTooltipClick() {
  _tooltipsContainer->SetActive(!_tooltipsContainer->IsActiveSelf());
}

void GameHUDSlotsPopupPVP::OnGameStateChanged(battle::GameStateChangedEvent& event) {
  using battle::GameState;
  _currentGameState = static_cast<int>(event.State);
  const bool action =
      event.State == GameState::PlayerAction || event.State == GameState::PVPOpponentAction;
  // The turn-and-round logic runs for one pass between any two actions, the player's own waits
  // included; taken as "not an action" it faded the dim back in at every pass, so the player's
  // own turn read as a wait all through. It leaves the dim as the last action or resolution set
  // it.
  if (event.State != GameState::PVPGameLogic && action != _isPlayerAction) {
    _isPlayerAction = action;
    engine::FadeColorTo(*_enemyStateBlurImage, action ? 0 : kBlurAlpha, 1);
  }
  ApplyBlockerStates();
}

void GameHUDSlotsPopupPVP::ApplyBlockerStates() {
  using battle::GameState;
  const auto state = static_cast<GameState>(_currentGameState);
  if (_skipIntroButton) {
    _skipIntroButton->SetActive((state == GameState::Start && !_isSlotMachineShown) ||
                                state == GameState::Transition);
  }
  if (state != GameState::PlayerAction && state != GameState::PVPGameLogic) {
    CancelPendingConfirmation();
  }
}

void GameHUDSlotsPopupPVP::OnSelectingTarget(battle::SelectingTargetEvent& event) {
  using Action = battle::SelectingTargetEvent::SelectingActionType;
  if (event.ActionType != Action::Select) {
    SetBool(Submit, false);
    return;
  }
  _selectedItem = event.BoosterItem;
  if (_cantApplyBoosterReason.empty() && _selectedItem) {
    _submitLabel->SetText(
        Localized("boosterHint" + std::to_string(static_cast<int>(_selectedItem->Type()))));
  }
  SetBool(Submit, true);
}

void GameHUDSlotsPopupPVP::OnBoosterHighlightChanged(core::BoosterHighlightChanged& event) {
  if (event.IsAdditionalBooster) return;
  _submitCancelButton->SetInteractable(true);
  _submitCancelButton->SetActive(true);
  _submitButton->SetInteractable(event.CanApplyBooster);
  if (!event.CanApplyBooster && !event.CantApplyReason.empty()) {
    _cantApplyBoosterReason = event.CantApplyReason;
    _submitLabel->SetText(Localized(_cantApplyBoosterReason));
  } else {
    _cantApplyBoosterReason.clear();
  }
}

void GameHUDSlotsPopupPVP::OnSubmit() {
  if (!_isSubmit) return;
  if (_s.Boosters && _selectedItem) _s.Boosters->ConfirmBoosterUse(_selectedItem);
  SetBool(Submit, false);
}

void GameHUDSlotsPopupPVP::OnSubmitCancel() { CancelPendingConfirmation(); }

void GameHUDSlotsPopupPVP::CancelPendingConfirmation() {
  if (!_isSubmit) return;
  if (_s.Boosters && _selectedItem) _s.Boosters->DeclineBoosterUse(_selectedItem);
  SetBool(Submit, false);
}

void GameHUDSlotsPopupPVP::OnTurnSwitching(core::PVPTurnSwitchingEvent&) {
  CancelPendingConfirmation();
  _selectedItem.reset();
}

void GameHUDSlotsPopupPVP::OnAutoplayStateChanged(battle::InputBlockerEvent& event) {
  _inputBlocker->SetActive(event.IsBlocked);
}

void GameHUDSlotsPopupPVP::OnMatchUnits(core::MatchUnitsEvent& event) {
  EnableSettingsButton(!event.IsStarted);
  _settingsButton->SetInteractable(!event.IsStarted);
}

void GameHUDSlotsPopupPVP::OnTurnsCountChanged(core::TurnsCountChangedEvent& event) {
  _turnText->SetText(std::to_string(event.Count));
}

void GameHUDSlotsPopupPVP::PlayAvatarEndResultAnimation(PVPMatchOutcome outcome) {
  _darkOverlay->SetActive(true);
  auto* overlay = static_cast<engine::Image*>(_darkOverlay);
  engine::Color colour = overlay->GetColor();
  colour.A = kDarkOverlayEndAlpha;
  overlay->SetColor(colour);
  const auto cheer = [this](engine::Node* crown, const char* who) {
    _winnerTriggers.emplace_back(who);
    crown->SetActive(true);
    crown->SetScale(0.0f);
    engine::ScaleTo(*crown, 1.0f, 0.5).SetEase(engine::Ease::OutBack);
  };
  switch (outcome) {
    case PVPMatchOutcome::Win:
      cheer(_playerWinCrown, "player");
      break;
    case PVPMatchOutcome::Loss:
      cheer(_opponentWinCrown, "opponent");
      break;
    case PVPMatchOutcome::Tie:
      cheer(_playerWinCrown, "player");
      cheer(_opponentWinCrown, "opponent");
      break;
    case PVPMatchOutcome::Cancel:
      break;
  }
}

void GameHUDSlotsPopupPVP::SetDarkOverlayVisible(bool visible) {
  auto* overlay = static_cast<engine::Image*>(_darkOverlay);
  if (!visible) {
    _darkOverlay->SetActive(false);
    return;
  }
  if (_darkOverlay->IsActiveSelf()) return;
  engine::Color colour = overlay->GetColor();
  colour.A = 0;
  overlay->SetColor(colour);
  _darkOverlay->SetActive(true);
  engine::FadeColorTo(*overlay, _initialDarkOverlayAlpha, kDarkOverlayFadeSeconds);
}

std::optional<glm::vec3> GameHUDSlotsPopupPVP::ScoreTrailTarget(bool localPlayer) const {
  const engine::Camera* camera = core::CameraUtils::PopupsCamera();
  if (!IsShowed() || !camera) return std::nullopt;
  return battle_view::ViewportUtils::GetMovesCounterWorldPosition(
      *camera, localPlayer ? ScoreToAddPlayer() : ScoreToAddOpponent());
}

engine::Task<> GameHUDSlotsPopupPVP::PlayExtraMoveOverlay(std::string text, bool localTurn,
                                                          int moveIcon,
                                                          std::optional<glm::vec3> boardPosition) {
  _extraMoveText->SetText(text);
  _extraMoveOverlay->SetActive(true);
  _extraMoveOverlay->SetAlpha(1);
  _extraMoveOverlay->SetScale(1.0f);
  _extraMoveOverlay->SetPosition(glm::vec2(0, 0));
  engine::Node& target =
      localTurn ? (moveIcon == 1 ? Move1ContainerPlayer() : Move2ContainerPlayer())
                : (moveIcon == 1 ? Move1ContainerOpponent() : Move2ContainerOpponent());
  // The figure's centre seen through the board camera, as a point of the HUD; its rise is
  // measured in the board's units too.
  const engine::Camera* camera = core::CameraUtils::PopupsCamera();
  glm::vec2 rise{0, -kExtraMoveRise * 12};
  if (camera && boardPosition) {
    using battle_view::ViewportUtils;
    const glm::vec3 at = ViewportUtils::GetWorldPositionFromMainCameraView(*camera, *boardPosition);
    const glm::vec3 above = ViewportUtils::GetWorldPositionFromMainCameraView(
        *camera, *boardPosition + glm::vec3(0, kExtraMoveRise, 0));
    // The text stays on the screen, grown too, however near an edge its figure lies.
    constexpr float kMiddle = engine::kReferenceWidth / 2;
    const float x = std::clamp(at.x, kMiddle - kExtraMoveMaxX, kMiddle + kExtraMoveMaxX);
    _extraMoveOverlay->SetWorldPosition(glm::vec2(x, at.y));
    rise = glm::vec2(above - at);
  }
  const glm::vec2 start(_extraMoveOverlay->Position());
  engine::Sequence sequence(*_extraMoveOverlay);
  sequence.Append(engine::ScaleTo(*_extraMoveOverlay, 1.5f, kExtraMoveStepSeconds))
      .Append(engine::ScaleTo(*_extraMoveOverlay, 1.0f, kExtraMoveStepSeconds))
      .Append(engine::MoveLocalTo(*_extraMoveOverlay, start + rise, kExtraMoveStepSeconds))
      .Append(engine::FadeTo(*_extraMoveOverlay, 0, kExtraMoveStepSeconds));
  co_await sequence.Completion();
  _extraMoveOverlay->SetActive(false);
  // The paw trail from the figure to the move icon it gave back.
  battle_view::ViewPool* pool = battle_view::ViewPool::Current();
  if (camera && boardPosition && pool) {
    if (auto* trail = pool->GetOrCreate<battle_view::TrailVFXView>(
            battle_view::TemplatePath(level::GameFieldConstants::OverlayPrefix, kPawTrail))) {
      trail->SetPosition(*boardPosition);
      trail->FlyToUIElement(
          kPawTrailSeconds,
          battle_view::ViewportUtils::GetMovesCounterWorldPosition(*camera, target), false);
    }
  }
  co_await engine::Delay(kPawTrailSeconds + kExtraMoveRestSeconds);
}

}  // namespace pvp
