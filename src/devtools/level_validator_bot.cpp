/*
 * Drives the campaign through a small state machine fed by two sources: page loads from the bus
 * and a routine that polls the popups. Setting a state runs its action at once, and actions set
 * further states, so one call can run from activation to a pressed level button before it returns.
 * The bot then idles while the popup routine starts, wins and leaves the level; the win advances
 * the level index, and the next page load presses the following button. Switching off cancels the
 * timed steps through the shared cancellation source.
 */
#include "devtools/level_validator_bot.h"

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/pause.h"
#include "core/popups/popup_manager.h"
#include "engine/ui/button.h"
#include "level/economy/sku_data.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/level_popup.h"
#include "level_ui/pause_popup.h"
#include "level_ui/slots/game_hud_slots_popup.h"
#include "level_ui/slots/slots_popup.h"
#include "level_ui/win_popup.h"
#include "map/time/energy_counter.h"
#include "map/world/chapter_page_view.h"
#include "map/world/level_button.h"
#include "map/world/map_controller.h"
#include "player_data/save/user_model.h"
#include "wallet/currencies_controller.h"

namespace devtools {
namespace {

constexpr const char* kTag = "[BOT] ";

using core::PopupType;

}  // namespace

LevelValidatorBot::LevelValidatorBot(LevelValidatorBotServices services) : _s(services) {}

// The bus subscription ends with the bot, as every subscription of an owner does.
LevelValidatorBot::~LevelValidatorBot() { EndOwned(); }

// The flag is set first because the popup routine loops on it, and the handlers are attached
// before the signal is raised so that GoRobot receives this very first switch-on.
void LevelValidatorBot::IsActive(bool active) {
  _isActive = active;
  if (active && !_init) Initialize();
  ValueChanged.Invoke(active);
}

void LevelValidatorBot::Initialize() {
  ValueChanged.Add(*this, &LevelValidatorBot::GoRobot);
  BotStateChanged.Add(*this, &LevelValidatorBot::HandleBotBehavior);
  _init = true;
}

// The calls nest: a start on a page with level buttons passes through four states and returns with
// the bot in Idle, not in the state given here. Code after such a call must not assume the state
// it set.
void LevelValidatorBot::botState(BotState state) {
  _botState = state;
  BotStateChanged.Invoke(state);
}

void LevelValidatorBot::GoRobot(bool active) {
  if (active) {
    // Made before the state is set, since the start action launches the popup routine only when a
    // cancellation source exists.
    _routines.emplace();
    botState(BotState::StartPopupHandlingRoutine);
    if (!_listeningToPages) _s.Bus.Add(*this, &LevelValidatorBot::OnPageLoaded);
    _listeningToPages = true;
    return;
  }
  botState(BotState::Stopped);
  if (_listeningToPages) _s.Bus.Remove(*this, &LevelValidatorBot::OnPageLoaded);
  _listeningToPages = false;
}

void LevelValidatorBot::OnPageLoaded(core::PageLoaded&) {
  // The source is empty after the bot has stopped itself for lack of level buttons, and a page
  // load then starts nothing.
  if (_routines) AfterPageLoaded(_routines->Token());
}

engine::Task<> LevelValidatorBot::AfterPageLoaded(engine::CancellationToken token) {
  try {
    co_await engine::Delay(kPageSettleSeconds, engine::TimeKind::Scaled, token);
  } catch (const engine::Cancelled&) {
    co_return;
  }
  // Reached only after the full wait. This is how the bot leaves Idle once a level is won and the
  // map page is back.
  botState(BotState::UpdateChapterLevelsData);
}

void LevelValidatorBot::HandleBotBehavior(BotState state) {
  switch (state) {
    case BotState::Idle:
      spdlog::info("{}Bot is idle...", kTag);
      break;
    case BotState::UpdateInfo:
      spdlog::info("{}Updating...", kTag);
      // Only counts the won level. The button for the new index is pressed after the next page
      // load, not here.
      ++_currentLevelIndex;
      break;
    case BotState::StartPopupHandlingRoutine:
      spdlog::info("{}Bot Activated", kTag);
      // The flag keeps a single popup routine running per activation; a second one would press the
      // same popups twice.
      if (!_popupsHandled && _routines) {
        _popupsHandled = true;
        _popupHandlerCoroutine = PopupHandlerRoutine(_routines->Token());
      }
      botState(BotState::UpdateChapterLevelsData);
      break;
    case BotState::UpdateChapterLevelsData:
      PerformChapterRoutine();
      break;
    case BotState::PlayChapterLevel:
      PlayChapterLevels();
      break;
    case BotState::ProgressToNextChapter:
      if (_routines) GoToPortal(_routines->Token());
      break;
    case BotState::Stopped:
      StopRoutines();
      spdlog::info("{}Bot Stopped", kTag);
      break;
  }
}

void LevelValidatorBot::StopRoutines() {
  // Cancelled before the reset, so that waits still holding a token of this source end.
  if (_routines) _routines->Cancel();
  _routines.reset();
  _popupsHandled = false;
}

void LevelValidatorBot::PerformChapterRoutine() {
  // Rebuilt at every page load, since the buttons belong to the page shown. The level index is
  // kept, so after three wins the fourth button, index 3, is next.
  levelButtonList.clear();
  map::ChapterPageView* page = _s.Map.CurrentChapterPage();
  spdlog::info("{}Chapter: {}", kTag, page ? page->Name() : std::string("none"));
  if (page) {
    for (map::LevelButton* button : page->GetLevelButtons()) levelButtonList.emplace_back(button);
  }
  // This is a count, not the last index: with ten buttons the valid indices are 0 to 9, and an
  // index of 10 means the chapter is done.
  _maxChapterLevelIndex = static_cast<int>(levelButtonList.size());
  if (levelButtonList.empty()) {
    spdlog::info("{}Bot couldn`t find level buttons. Stopped", kTag);
    botState(BotState::Stopped);
    return;
  }
  botState(BotState::PlayChapterLevel);
}

void LevelValidatorBot::PlayChapterLevels() {
  if (_maxChapterLevelIndex == 0) {
    spdlog::error("{}Bot cannot access buttons on chapter with {} levels", kTag,
                  _maxChapterLevelIndex);
    botState(BotState::Stopped);
    return;
  }
  if (_currentLevelIndex >= _maxChapterLevelIndex) {
    botState(BotState::ProgressToNextChapter);
    return;
  }
  // The handle is asked again because the button may be gone since the list was made. In that case
  // nothing is pressed and the bot just goes idle.
  if (map::LevelButton* button = levelButtonList.at(_currentLevelIndex).Get()) {
    spdlog::info("{}Bot is at: {}", kTag, button->Name());
    button->Click();
  } else {
    spdlog::info("{}No level button to press", kTag);
  }
  botState(BotState::Idle);
}

engine::Task<> LevelValidatorBot::GoToPortal(engine::CancellationToken token) {
  // Both start over before the door is clicked, so that the first button of the next page is the
  // next one pressed.
  _currentLevelIndex = 0;
  _maxChapterLevelIndex = 0;
  RelocateToNextChapter();
  co_await core::Pause::Delay(*this, kDoorWaitMilliseconds);
  // The pause gate's wait is not given the token, so a switch-off during it is noticed only here.
  // Without this check a stopped bot would start pressing buttons again.
  if (token.IsCancelled()) co_return;
  botState(BotState::UpdateChapterLevelsData);
}

void LevelValidatorBot::RelocateToNextChapter() {
  const int chapter = _s.User.GetCurrentOpenedChapter();
  spdlog::info("{}Bot is in chapter - {}", kTag, chapter);
  // From chapter 4 this asks for door 5. A simple popup that appears in answer is only logged, and
  // GoToPortal goes on after its wait either way.
  _s.Map.DoorClicked(chapter + 1);
  if (_s.Popups.IsPopupShowed(PopupType::Simple)) {
    spdlog::info("{}Bot has incomplete levels", kTag);
  }
}

// Each pass checks the popups in the order a level shows them, with separate ifs, so one pass can
// carry a whole level: 1 + 2 + 3 + 2 + 4 = 12 seconds if each popup is up when its turn comes.
// Popups are fetched again after a wait, because they may have closed meanwhile.
engine::Task<> LevelValidatorBot::PopupHandlerRoutine(engine::CancellationToken token) {
  const auto wait = [&token](double seconds) {
    return engine::Delay(seconds, engine::TimeKind::Scaled, token);
  };
  try {
    while (_isActive) {
      co_await wait(kPassSeconds);
      core::PopupManager& popups = _s.Popups;
      if (popups.IsPopupShowed(PopupType::Level)) {
        co_await wait(kBeforePlaySeconds);
        if (auto* popup = popups.GetPopupByType<level_ui::LevelPopup>(PopupType::Level);
            popup && popup->IsShowed()) {
          // Where no energy shop is registered, nothing answers a play the energy does not
          // cover: the bot refills first, as it does when the shop opens.
          if (!popups.GetPopupByType(PopupType::EnergyShop) &&
              _s.Wallet.GetCurrency(level::RewardDataEntityTypes::Energy) <
                  popup->Args().EnergyCost) {
            RefillEnergy();
          }
          spdlog::info("{}Bypassing Level Popup", kTag);
          popup->Play();
        }
        co_await wait(kBeforeSettingsSeconds);
        if (auto* hud = popups.GetPopupByType<level_ui::GameHUDPopup>(PopupType::GameHUD);
            hud && hud->IsShowed()) {
          spdlog::info("{}Calling Settings Popup", kTag);
          hud->OnSettingsClicked.Invoke();
        }
      }
      // The level-start slot machine: its free spins are taken, then it is closed and the level
      // goes on to the pause menu.
      if (popups.IsPopupShowed(PopupType::Slots)) {
        co_await wait(kBeforeWinSeconds);
        auto* machine = popups.GetPopupByType<level_ui::SlotsPopup>(PopupType::Slots);
        auto* hud = popups.GetPopupByType<level_ui::GameHUDSlotsPopup>(PopupType::GameHUD);
        auto* buttons = hud ? hud->FindOfType<level_ui::SlotsButtonController>() : nullptr;
        if (machine && machine->IsShowed() && hud && buttons) {
          engine::Button& close = buttons->CloseButton();
          // A usable close button is taken as the sign that the free spins are used up. Until then
          // each pass makes one spin and looks again on the next.
          if (close.IsActiveInHierarchy() && close.IsInteractableInHierarchy()) {
            spdlog::info("{}Closing Slot Machine", kTag);
            close.Click();
            co_await wait(kBeforeSettingsSeconds);
            if (hud->IsShowed()) {
              spdlog::info("{}Calling Settings Popup", kTag);
              hud->OnSettingsClicked.Invoke();
            }
          } else {
            spdlog::info("{}Spinning Slot Machine", kTag);
            machine->OnSpinButtonClicked.Invoke();
          }
        }
      }
      if (popups.IsPopupShowed(PopupType::Pause)) {
        co_await wait(kBeforeWinSeconds);
        if (auto* pause = popups.GetPopupByType<level_ui::PausePopup>(PopupType::Pause);
            pause && pause->IsShowed()) {
          spdlog::info("{}Pressing Win Button", kTag);
          pause->PressToWinClicked.Invoke();
        }
      }
      if (popups.IsPopupShowed(PopupType::Win)) {
        co_await wait(kBeforeNextSeconds);
        if (auto* win = popups.GetPopupByType<level_ui::WinPopup>(PopupType::Win);
            win && win->IsShowed()) {
          spdlog::info("{}Bypassing Win popup", kTag);
          win->OnNextClicked();
          // Follows the click directly. Even if the map page loaded during that click,
          // AfterPageLoaded still waits a second, so the index has moved on before the next button
          // is chosen.
          botState(BotState::UpdateInfo);
        }
      }
      // Each is closed itself, not as the last opened popup: the bot may have opened a level's
      // popup, and that popup the energy shop, over one that the map showed after a win.
      for (PopupType type : {PopupType::ScoreBonusProgress, PopupType::RateUs}) {
        if (popups.IsPopupShowed(type)) popups.HidePopupByType(type);
      }
      if (popups.IsPopupShowed(PopupType::EnergyShop)) {
        HandleNoEnergyPopup();
        co_await wait(kAfterEnergySeconds);
      }
    }
  } catch (const engine::Cancelled&) {
    // Switched off: the level stays where it is (the switch-off has cleared the flag).
    co_return;
  }
  // Reached when the flag ends the loop without a cancellation. Clearing the guard lets the next
  // start launch a new routine.
  _popupsHandled = false;
}

// The refill comes first, so the energy is already there when the shop closes and the level can be
// started on a later pass.
void LevelValidatorBot::HandleNoEnergyPopup() {
  RefillEnergy();
  _s.Popups.CloseLastOpenedPopup();
}

void LevelValidatorBot::RefillEnergy() {
  spdlog::info("{}Bot is cheating!", kTag);
  const int most = _s.Energy ? _s.Energy->MaxEnergy : 0;
  _s.Wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default,
                        level::RewardDataEntityTypes::Energy, most, true);
}

}  // namespace devtools
