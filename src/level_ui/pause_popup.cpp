/*
 * Runs the in-level pause menu and what follows from its buttons. PausePopup sets the global pause
 * while it is shown, applies the switches straight to the audio and vibration managers and turns
 * button taps into signals. PausePopupController binds itself to the HUD and the menu, opens the
 * menu with the current mute states and answers its signals: quitting goes through a confirmation,
 * a restart through an energy check. Both then hide the menu, report to telemetry and raise the
 * signal meant for the level screens, in that order.
 */
#include "level_ui/pause_popup.h"

#include "battle/loop/battle_events.h"
#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/json.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "level/economy/level_economy.h"
#include "level/economy/sku_data.h"
#include "level/model/level_ids.h"
#include "level/model/level_model.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/level_telemetry.h"
#include "level_ui/thief_offer_banner.h"
#include "store/shop/balance_views.h"
#include "store/shop/energy_shop_args.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kPausePopupPanelSize{900, 1000};
constexpr float kFirstSwitchY = -240;
// The rows stand at -240, -110 and 20: the first row plus 0, 1 and 2 times the spacing.
constexpr float kSwitchSpacing = 130;

std::string PausePopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

PausePopup::PausePopup(core::PopupManager& popups, EnergyPriceSource prices)
    : AbstractPopupBase("PausePopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPausePopupPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Title", PausePopupLocalized("pause_title"), 680)
      .SetPosition(glm::vec2(0, -kPausePopupPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(
      glm::vec2(kPausePopupPanelSize.x / 2 - 40, -kPausePopupPanelSize.y / 2 + 40));
  _levelInfo =
      &widgets::AddLabel(panel, "LevelInfo", "", {720, 80}, 60, widgets::LabelStyle::Title);
  _levelInfo->SetPosition(glm::vec2(0, -360));
  _sound =
      &widgets::AddSwitchRow(panel, "Sound", PausePopupLocalized("pause_sound"), kFirstSwitchY);
  _music = &widgets::AddSwitchRow(panel, "Music", PausePopupLocalized("pause_music"),
                                  kFirstSwitchY + kSwitchSpacing);
  _vibration = &widgets::AddSwitchRow(panel, "Vibration", PausePopupLocalized("pause_vibration"),
                                      kFirstSwitchY + 2 * kSwitchSpacing);

  auto& buttons = panel.AddChild<engine::Node>("Buttons");
  buttons.SetPosition(glm::vec2(0, 300));
  _quitButton = &widgets::AddButton(buttons, "Quit", widgets::ButtonColor::Red,
                                    PausePopupLocalized("pause_quit"), {340, 140});
  _quitButton->SetPosition(glm::vec2(-190, 0));
  _restartButton = &widgets::AddButton(buttons, "Restart", widgets::ButtonColor::Green,
                                       PausePopupLocalized("pause_restart"), {340, 140});
  _restartButton->SetPosition(glm::vec2(190, 0));
  _energyCost =
      &store::AddEnergyCostLabel(buttons, "EnergyCost", prices.Wallet, prices.EnergyUpdated, 170);
  _energyCost->Parent()->SetPosition(glm::vec2(190, -120));
  _pressToWinButton = &widgets::AddButton(panel, "PressToWin", widgets::ButtonColor::Blue,
                                          PausePopupLocalized("devtools_press_to_win"), {340, 90});
  // Above the quit button, clear of the restart's energy price above the restart button.
  _pressToWinButton->SetPosition(glm::vec2(-190, 175));
  _pressToWinButton->SetActive(false);
}

void PausePopup::ShowPressToWinButton(bool shown) { _pressToWinButton->SetActive(shown); }

void PausePopup::OnShow(const std::any& args) {
  const auto& settings = std::any_cast<const SettingsPopupArgs&>(args);
  core::Pause::Set(true);
  // The switches take their states before the handlers below are attached, so opening the menu
  // neither changes a mute nor records a sound or music event.
  _sound->SetIsOn(settings.IsSoundOn, false);
  _music->SetIsOn(settings.IsMusicOn, false);
  _vibration->SetIsOn(settings.IsVibrationOn, false);
  // The ids go in as sound, music, vibration, and OnHide removes them by that position. The event
  // carries the switch state, the mute its opposite.
  _toggleBindings.push_back(_sound->OnChanged.Add(*this, [](bool on) {
    if (auto* analytics = LevelAnalytics()) analytics->AddSystemSoundEvent(on);
    core::AudioManager::SetMuted(core::PlaybackType::Sound, !on);
  }));
  _toggleBindings.push_back(_music->OnChanged.Add(*this, [](bool on) {
    if (auto* analytics = LevelAnalytics()) analytics->AddSystemMusicEvent(on);
    core::AudioManager::SetMuted(core::PlaybackType::Music, !on);
  }));
  _toggleBindings.push_back(_vibration->OnChanged.Add(
      *this, [](bool on) { core::VibrationManager::SetMuteVibration(!on); }));
  auto bind = [this](engine::Button* button, std::function<void()> action) {
    _bindings.emplace_back(button, button->OnClick.Add(*this, std::move(action)));
  };
  bind(_quitButton, [this] { ExitClicked.Invoke(); });
  bind(_restartButton, [this] { RestartClicked.Invoke(); });
  bind(_pressToWinButton, [this] { PressToWinClicked.Invoke(); });
  bind(_closeButton, [this] { Hide(); });
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, [this] { Hide(); });
  }
}

void PausePopup::OnDestroy() {
  // Checked so that a menu which is not up leaves the pause state alone, and read before the base
  // class handles the destruction.
  if (IsShowed()) core::Pause::Set(false);
  AbstractPopupBase::OnDestroy();
}

void PausePopup::OnHide() {
  core::Pause::Set(false);
  // Positions 0, 1 and 2 follow the order of the push_back calls in OnShow, so the two must change
  // together. at() throws if fewer than three ids are stored.
  _sound->OnChanged.Remove(_toggleBindings.at(0));
  _music->OnChanged.Remove(_toggleBindings.at(1));
  _vibration->OnChanged.Remove(_toggleBindings.at(2));
  _toggleBindings.clear();
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

void PausePopup::SetLevelInfo(const level::LevelData& levelData) {
  _levelInfo->SetText(engine::Localization::Current().Format("levelpopupTop", {levelData.Name()}));
  _energyCost->Init(levelData.EnergyCost());
  // Index 0 hides the restart button, its price and the level line together; another index shows
  // all three again, since the same popup can serve level after level.
  const bool replayable = level::LevelUtils::GetLevelIndexFromId(levelData.LevelId()) != 0;
  _restartButton->SetActive(replayable);
  _energyCost->Parent()->SetActive(replayable);
  _levelInfo->SetActive(replayable);
}

void PausePopup::EnableGoToMapButton(bool enabled) { _quitButton->SetActive(enabled); }

PausePopupController::PausePopupController(core::PopupManager& popups, core::EventAggregator& bus,
                                           const wallet::CurrenciesController* currencies)
    : _popups(popups), _bus(bus), _currencies(currencies) {
  _popups.OnPopupRegistered.Add(*this, &PausePopupController::OnPopupRegistered);
  // Popups registered before the controller was made.
  for (core::PopupType type : {core::PopupType::GameHUD, core::PopupType::Pause}) {
    // For a null result both casts in Bind yield null and nothing is bound; a popup registered
    // later comes in through OnPopupRegistered.
    Bind(_popups.GetPopupByType(type));
  }
}

void PausePopupController::OnPopupRegistered(core::PopupType, core::IPopup* popup) { Bind(popup); }

void PausePopupController::Bind(core::IPopup* popup) {
  if (auto* hud = dynamic_cast<GameHUDPopup*>(popup)) {
    hud->OnSettingsClicked.Add(*this, &PausePopupController::OpenPausePopup);
  } else if (auto* pause = dynamic_cast<PausePopup*>(popup)) {
    // The same menu may arrive twice, from the constructor's loop and from registration, and a
    // second subscription would answer each tap twice. A different instance replaces the kept
    // pointer and gets its own subscriptions.
    if (pause == _pausePopup) return;
    _pausePopup = pause;
    pause->ExitClicked.Add(*this, &PausePopupController::OnExitClicked);
    pause->RestartClicked.Add(*this, &PausePopupController::OnRestartClicked);
    pause->PressToWinClicked.Add(*this, &PausePopupController::OnPressToWinClicked);
  }
}

namespace {

// The managers report mutes while the switches show what is on, hence the negations: a muted sound
// opens as an off switch.
SettingsPopupArgs CurrentSwitches() {
  SettingsPopupArgs args;
  args.IsSoundOn = !core::AudioManager::SoundIsMuted();
  args.IsMusicOn = !core::AudioManager::MusicIsMuted();
  args.IsVibrationOn = !core::VibrationManager::VibrationIsMuted();
  return args;
}

}  // namespace

void PausePopupController::OpenPausePopup() {
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Pause, CurrentSwitches());
}

void PausePopupController::OpenPVPPausePopup() {
  _popups.ShowPopupByTypeAndArgs(core::PopupType::PVP_Pause, CurrentSwitches());
}

void PausePopupController::SetLevelInfo(const level::LevelData& levelData,
                                        level::LevelModel* levelModel) {
  // Kept as a bare pointer, so the model has to live as long as the quit and restart handlers may
  // use it. With null the thief warning and the energy check are skipped.
  _levelModel = levelModel;
  _levelId = levelData.LevelId();
  if (_pausePopup) _pausePopup->SetLevelInfo(levelData);
}

void PausePopupController::OnPressToWinClicked() {
  if (_pausePopup) _pausePopup->Hide();
  _bus.SendEvent(battle::DebugWinEvent{});
}

void PausePopupController::OnExitClicked() {
  core::SimplePopupArgs args;
  args.IsOneButtonPopup = false;
  args.MessageText = engine::Localization::Current().Get("retrylevelconfirmText");
  // The warning is asked for only while there is a current thief offer, because confirming the
  // exit reports that offer as failed.
  args.ShowThiefOfferWarning =
      _levelModel && _levelModel->TemporaryDataContainer().CurrentThiefOffer != nullptr;
  args.ConfirmAction = [this] { OnExitConfirmed(); };
  _popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

void PausePopupController::OnExitConfirmed() {
  if (_pausePopup) _pausePopup->Hide();
  if (auto* analytics = LevelAnalytics()) {
    // The counters are copied before the event is prepared, or it would report old ones. Both
    // happen before ExitGameClicked, whose listeners may leave the level.
    CopyBattleCounters(*analytics);
    analytics->AddLevelQuitEvent(analytics->PrepareLevelQuitEvent());
  }
  ThiefOfferBanner::ReportFailed(_levelModel, "Quit");
  ExitGameClicked.Invoke();
}

void PausePopupController::OnRestartClicked() {
  const auto* levelData =
      _levelModel ? _levelModel->TemporaryDataContainer().LevelData.get() : nullptr;
  if (_currencies && levelData) {
    const float energy = _currencies->GetCurrency(level::RewardDataEntityTypes::Energy);
    // With 3 energy and a cost of 5 the shop opens for 5 and the method returns: the menu is not
    // hidden here, no retry is reported and no signal goes out. Exactly 5 is enough. The energy is
    // only compared here, not spent.
    if (energy < static_cast<float>(levelData->EnergyCost())) {
      _popups.ShowPopupByTypeAndArgs(
          core::PopupType::EnergyShop,
          store::EnergyShopArgs{.EnergyNeeded = levelData->EnergyCost()});
      return;
    }
  }
  if (_pausePopup) _pausePopup->Hide();
  if (auto* analytics = LevelAnalytics()) {
    CopyBattleCounters(*analytics);
    analytics->AddLevelRetryEvent(analytics->PrepareLevelRetryEvent());
  }
  // A restart gives up the thief offer just as quitting does, only with another reason.
  ThiefOfferBanner::ReportFailed(_levelModel, "Retry");
  RestartGameClicked.Invoke();
}

}  // namespace level_ui
