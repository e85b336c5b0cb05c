/*
 * Runs the thief's challenge from choosing an offer to paying its stars. The picked offer is
 * looked up in the level's temporary data, first by the challenge and later by the outcome. Both
 * of these suspend on an awaiter kept in _awaiter, which a button handler or the routine it starts
 * releases when the player is done. Accepting lowers the level's TurnsCount over a short tween,
 * declining clears the offer so that nothing is judged, and a won offer is paid before its popup
 * shows. Initialize has to come first, since without a level both popups complete at once.
 */
#include "battle/outcome/thief_offer_manager.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "battle/outcome/outcome_services.h"
#include "battle/outcome/thief_spawn_component.h"
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "engine/localization.h"
#include "engine/scheduler.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/elements/board_services.h"
#include "level/model/feature_data.h"
#include "level/model/level_model.h"
#include "level/random/battle_random.h"

namespace battle {

namespace {

/// A new GUID text: 32 hexadecimal digits in groups of 8-4-4-4-12.
std::string NewGuid() {
  // Separate from GlobalRandom, so making an id takes no draw from the general generator.
  static std::mt19937_64 generator{std::random_device{}()};
  const uint64_t high = generator();
  const uint64_t low = generator();
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xFFFF,
                     high & 0xFFFF, low >> 48, low & 0xFFFFFFFFFFFFull);
}

// The result belongs to the economy kept in `holder`, so the caller has to hold on to `holder` for
// as long as it reads the config. Null when there is no economy source or no global economy.
const level::ThiefOfferGlobalConfigData* SkipConfig(
    std::shared_ptr<const level::GlobalEconomy>& holder) {
  if (level::IEconomySource* source = level::BoardServices::Current().Economy) {
    holder = source->GetEconomy<level::GlobalEconomy>();
    if (holder) return holder->ThiefOfferConfigData();
  }
  return nullptr;
}

IBattleHud* Hud(core::PopupManager* popups) {
  return popups ? dynamic_cast<IBattleHud*>(popups->GetPopupByType(core::PopupType::GameHUD))
                : nullptr;
}

}  // namespace

ThiefOfferManager::ThiefOfferManager(core::PopupManager* popupManager)
    : _popupManager(popupManager) {}

// Keeps a plain pointer, so the level has to outlive every later call that reads it, including a
// tween still running.
void ThiefOfferManager::Initialize(level::LevelModel& levelModel) { _levelModel = &levelModel; }

// Null without a current offer, which is why callers may dereference _currentThiefOffer once they
// have a non-null result.
IThiefOfferAnalytics* ThiefOfferManager::Analytics() const {
  return _currentThiefOffer ? OutcomeServices::Current().OfferAnalytics : nullptr;
}

int ThiefOfferManager::LevelId() const { return _levelModel ? _levelModel->LevelId : 0; }

std::shared_ptr<level::ThiefOfferData> ThiefOfferManager::GetThiefOfferForLevel(
    const level::LevelData& levelData, bool decrementLevelCount) {
  const OutcomeServices& services = OutcomeServices::Current();
  IOutcomeUser* user = services.User;
  if (!user) return nullptr;
  const int counter = user->LevelCountUntilNextThiefOffer();
  const int last = services.Progress ? services.Progress->LastPlayedLevel() : 0;

  // A replayed level neither offers nor counts down. A counter at exactly 0 is raised to 1, which
  // the next new level still treats as due.
  if (levelData.LevelId() <= last) {
    if (counter == 0) user->SetLevelCountUntilNextThiefOffer(1);
    return nullptr;
  }
  // With decrementLevelCount set, a counter of 2 becomes 1 here and this level gets no offer; the
  // next new level reads 1, passes this test if it can trigger, and draws one. Levels that cannot
  // trigger lower the counter too, even below zero, and the offer stays due until a level can
  // carry it.
  if (counter >= 2 || !levelData.CanTriggerThiefOffer()) {
    if (decrementLevelCount) user->SetLevelCountUntilNextThiefOffer(counter - 1);
    return nullptr;
  }
  const auto offers = levelData.GetThiefOffers();
  // Stored before the draw, since MoveThiefOfferToNextLevel reads the counter again and starts a
  // new interval only when it is below 1.
  if (decrementLevelCount) user->SetLevelCountUntilNextThiefOffer(counter - 1);

  // Weighted draw in steps: each offer is tried against the weight still left. With weights 1 and
  // 3 the first wins on a roll of 0 out of 4, a chance of 1/4; otherwise the sum drops to 3, each
  // roll from 0 to 2 is below 3, and the second wins with the remaining 3/4.
  int sum = 0;
  for (const auto& offer : offers) sum += offer->Weight();
  for (const auto& offer : offers) {
    const int roll = level::GlobalRandom().Range(0, sum);
    if (roll < offer->Weight()) {
      MoveThiefOfferToNextLevel();
      offer->ThiefOfferId = NewGuid();
      return offer;
    }
    sum -= offer->Weight();
  }
  // Reached when the list is empty or no offer won its roll; the interval is renewed all the same,
  // so the next level does not simply try again.
  MoveThiefOfferToNextLevel();
  return nullptr;
}

void ThiefOfferManager::MoveThiefOfferToNextLevel() {
  IOutcomeUser* user = OutcomeServices::Current().User;
  if (!user || user->LevelCountUntilNextThiefOffer() >= 1) return;
  std::shared_ptr<const level::GlobalEconomy> holder;
  const level::ThiefOfferGlobalConfigData* config = SkipConfig(holder);
  const int minSkip = config ? config->MinSkip : 0;
  // MaxSkip is raised to MinSkip if it is smaller, which keeps the range from being empty. MinSkip
  // 3 and MaxSkip 5 call Range(3, 6) and give 3, 4 or 5; without a config the result is 0 and the
  // next new level is due at once.
  const int maxSkip = config ? std::max(config->MaxSkip, minSkip) : 0;
  user->SetLevelCountUntilNextThiefOffer(level::GlobalRandom().Range(minSkip, maxSkip + 1));
  user->Save();
}

engine::Task<> ThiefOfferManager::TryToShowChallengePopup() {
  // Set while a challenge is open, so a second call returns at once and does not replace the
  // awaiter the first one is waiting on.
  if (_challengeShown) co_return;
  auto awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter = awaiter;
  awaiter->AddRef();
  _currentThiefOffer =
      _levelModel ? _levelModel->TemporaryDataContainer().CurrentThiefOffer : nullptr;
  auto* challenge = _popupManager ? _popupManager->GetPopupByType<IThiefOfferChallengePopup>(
                                        core::PopupType::ThiefOfferChallenge)
                                  : nullptr;
  if (_currentThiefOffer && challenge) {
    // _levelModel needs no check here: the current offer was read through it a few statements
    // earlier and would be null without it.
    const int levelMoves = _levelModel->LooseProvider().TurnsCount;
    challenge->SetChallengePopupText(_currentThiefOffer->Moves(), _currentThiefOffer->Stars(),
                                     levelMoves);
    if (IThiefOfferAnalytics* analytics = Analytics()) {
      analytics->AddThiefOfferPresentedEvent(*_currentThiefOffer, LevelId());
    }
    _challengeShown = true;
    _popupManager->ShowPopupByType(core::PopupType::ThiefOfferChallenge);
  } else if (_currentThiefOffer && _popupManager) {
    const int levelMoves = _levelModel->LooseProvider().TurnsCount;
    const engine::Localization& texts = engine::Localization::Current();
    core::ConfirmationPopupArgs args;
    args.titleText = texts.Get("thief_offer_challenge_1");
    // The first number is how many moves the player gives up: a level with 20 moves and an offer
    // of 15 shows 5.
    args.contentText =
        texts.Format("thief_offer_challenge_2",
                     {levelMoves - _currentThiefOffer->Moves(), _currentThiefOffer->Stars()}) +
        "\n" + texts.Format("thief_offer_challenge_3", {levelMoves});
    args.blueBtnText = texts.Get("thief_offer_accept");
    args.redBtnText = texts.Get("thief_offer_decline");
    // The dialog's callbacks hold a plain `this`, so the manager has to live at least as long as
    // the dialog.
    args.OnBlueBtnClicked = [this] { ThiefOfferAcceptedClicked(); };
    args.OnRedBtnClicked = [this] { ThiefOfferDeniedClicked(); };
    if (IThiefOfferAnalytics* analytics = Analytics()) {
      analytics->AddThiefOfferPresentedEvent(*_currentThiefOffer, LevelId());
    }
    _challengeShown = true;
    _popupManager->ShowPopupByTypeAndArgs(core::PopupType::Confirmation, args);
  } else {
    awaiter->Release();
  }
  // Released by ThiefOfferDeniedClicked directly, or by AcceptRoutine after the moves have counted
  // down.
  co_await *awaiter;
  _challengeShown = false;
}

void ThiefOfferManager::ThiefOfferAcceptedClicked() {
  if (IThiefOfferAnalytics* analytics = Analytics()) {
    analytics->AddThiefOfferAcceptedEvent(*_currentThiefOffer, LevelId());
  }
  // The task is not awaited here; the end of the challenge is signalled through the awaiter.
  AcceptRoutine();
}

engine::Task<> ThiefOfferManager::AcceptRoutine() {
  // A copy of its own, so the routine releases the awaiter it started with even if _awaiter is
  // replaced during the tween.
  const std::shared_ptr<core::Awaiter<>> awaiter = _awaiter;
  if (!_levelModel || !_currentThiefOffer || !awaiter) co_return;
  const float from = static_cast<float>(_levelModel->LooseProvider().TurnsCount);
  auto* challenge = _popupManager ? _popupManager->GetPopupByType<IThiefOfferChallengePopup>(
                                        core::PopupType::ThiefOfferChallenge)
                                  : nullptr;
  if (challenge) challenge->SwitchMovesEffect(true);
  // This is more than an animation: UpdateMoveCount writes TurnsCount at each step, and the last
  // step lands exactly on the offer's moves.
  co_await TweenValue(from, static_cast<float>(_currentThiefOffer->Moves()), AnimationMovesDownTime,
                      &ThiefOfferManager::UpdateMoveCount);
  if (challenge) _popupManager->HidePopupByType(core::PopupType::ThiefOfferChallenge);
  awaiter->Release();
}

void ThiefOfferManager::ThiefOfferDeniedClicked() {
  if (IThiefOfferAnalytics* analytics = Analytics()) {
    analytics->AddThiefOfferDeclinedEvent(*_currentThiefOffer, LevelId());
  }
  // Without an offer in the level's data, TryToShowOutcomePopup has nothing to judge and completes
  // at once.
  if (_levelModel) _levelModel->TemporaryDataContainer().CurrentThiefOffer = nullptr;
  if (_awaiter) _awaiter->Release();
}

void ThiefOfferManager::UpdateMoveCount(float value) {
  // Truncated, not rounded: on the way from 20 to 14 the first step already shows 19, and 14
  // appears at the very end.
  const int moves = static_cast<int>(value);
  if (IBattleHud* hud = Hud(_popupManager)) hud->SetTurn(moves);
  if (auto* challenge = _popupManager ? _popupManager->GetPopupByType<IThiefOfferChallengePopup>(
                                            core::PopupType::ThiefOfferChallenge)
                                      : nullptr) {
    challenge->SetMoveCount(moves);
  }
  if (_levelModel) _levelModel->LooseProvider().TurnsCount = moves;
}

void ThiefOfferManager::UpdateStarContainerCount(float value) {
  _shownStars = static_cast<int>(value);
  if (IThiefOfferCongratulationPopup* popup = Congratulation()) {
    popup->SetStarContainerCount(_shownStars);
  }
}

IThiefOfferCongratulationPopup* ThiefOfferManager::Congratulation() const {
  return _popupManager ? _popupManager->GetPopupByType<IThiefOfferCongratulationPopup>(
                             core::PopupType::ThiefOfferCongratulation)
                       : nullptr;
}

engine::Task<> ThiefOfferManager::TweenValue(float from, float to, float seconds,
                                             void (ThiefOfferManager::*step)(float)) {
  // At least one frame, so a length of zero jumps straight to `to` and the division below has a
  // divisor. `from` itself is not passed to `step`; the first value is one step on.
  const int frames = std::max(1, static_cast<int>(std::lround(seconds * engine::kStepsPerSecond)));
  for (int frame = 1; frame <= frames; ++frame) {
    co_await engine::NextFrame();
    (this->*step)(from + (to - from) * static_cast<float>(frame) / static_cast<float>(frames));
  }
}

// Judges the offer by score: below the third star's threshold the challenge is lost, otherwise the
// stars are paid and then congratulated, in the level screens' popup or in the plain dialog. Each
// branch either releases the awaiter or leaves that to ClaimRoutine.
engine::Task<> ThiefOfferManager::TryToShowOutcomePopup() {
  if (_congratulationShown) co_return;
  auto awaiter = std::make_shared<core::Awaiter<>>();
  _awaiter = awaiter;
  awaiter->AddRef();
  _currentThiefOffer =
      _levelModel ? _levelModel->TemporaryDataContainer().CurrentThiefOffer : nullptr;
  if (!_currentThiefOffer || !_levelModel) {
    awaiter->Release();
  } else if (_levelModel->TemporaryDataContainer().ScoreCount < _levelModel->Stars.Scores3) {
    if (IThiefOfferAnalytics* analytics = Analytics()) {
      analytics->AddThiefOfferFailedEvent(*_currentThiefOffer, LevelId(), kInsufficientStars);
    }
    ShowAndSetupLoseOutcome(_levelModel->TemporaryDataContainer().ScoreCount);
    // The win popup's own buttons go on from here; nobody is left to wait on the outcome.
    awaiter->Release();
  } else if (IThiefOfferCongratulationPopup* popup = Congratulation()) {
    if (IThiefOfferAnalytics* analytics = Analytics()) {
      analytics->AddThiefOfferSuccessEvent(*_currentThiefOffer, LevelId());
    }
    // Set before the payment is awaited, so a second call during the payment cannot pay the stars
    // again.
    _congratulationShown = true;
    if (co_await PayWonStars()) {
      popup->SetStars(_currentThiefOffer->Stars());
      popup->SetStarContainerCount(_starsBeforeOffer);
      _popupManager->ShowPopupByType(core::PopupType::ThiefOfferCongratulation);
    } else {
      awaiter->Release();
    }
  } else {
    const engine::Localization& texts = engine::Localization::Current();
    core::SimplePopupArgs args;
    args.MessageText = texts.Format("thief_offer_congratulation", {_currentThiefOffer->Stars()});
    args.ConfirmButtonText = texts.Get("thief_offer_claim");
    // The wait ends through the claim, so the dialog must not close by another way, or the awaiter
    // would stay locked.
    args.AllowCloseFromBackground = false;
    args.ConfirmAction = [this] { ThiefOfferCongratulationClaimed(); };
    if (IThiefOfferAnalytics* analytics = Analytics()) {
      analytics->AddThiefOfferSuccessEvent(*_currentThiefOffer, LevelId());
    }
    _congratulationShown = true;
    if (!co_await PayWonStars()) {
      awaiter->Release();
    } else if (_popupManager) {
      _popupManager->ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
    } else {
      // With no popup manager the stars are paid but nobody can claim them, so the wait ends here.
      awaiter->Release();
    }
  }
  co_await *awaiter;
  _congratulationShown = false;
}

void ThiefOfferManager::ShowAndSetupLoseOutcome(int score) {
  if (!_popupManager || !_levelModel) return;
  auto* win =
      dynamic_cast<IThiefOutcomeWinPopup*>(_popupManager->GetPopupByType(core::PopupType::Win));
  if (!win) return;
  const engine::Localization& texts = engine::Localization::Current();
  IThiefOutcomeWinPopup::LoseOutcome outcome;
  outcome.FirstBubble = texts.Get("thief_offer_lose_outcome_1");
  outcome.SecondBubble = texts.Get("thief_offer_lose_outcome_2");
  outcome.TapToContinue = texts.Get("lineTaptoContinue");
  const level::StarsData& stars = _levelModel->Stars;
  // With thresholds 100, 200 and 300 a score of 250 lights the first two stars. The third stays
  // dark when TryToShowOutcomePopup calls this, since it does so for scores below Scores3.
  outcome.Stars[0] = score >= stars.Scores1;
  outcome.Stars[1] = score >= stars.Scores2;
  outcome.Stars[2] = score >= stars.Scores3;
  win->ShowThiefLoseOutcome(outcome);
}

void ThiefOfferManager::ThiefOfferCongratulationClaimed() { ClaimRoutine(); }

engine::Task<bool> ThiefOfferManager::PayWonStars() {
  // The congratulation tells the player the stars are won; a stop before its claim, or during
  // the stars' flight, must not take them away. The balance is written once, with all of them.
  IOutcomeWallet* wallet = OutcomeServices::Current().Wallet;
  _starsBeforeOffer =
      wallet ? static_cast<int>(wallet->GetCurrency(IOutcomeWallet::Currency::Star)) : 0;
  // No wallet counts as success: the congratulation still shows, with its counter starting from 0.
  if (!wallet) co_return true;
  try {
    co_await wallet->SetCurrency(IOutcomeWallet::Currency::Star,
                                 _starsBeforeOffer + _currentThiefOffer->Stars());
  } catch (const engine::Cancelled&) {
    // Passed on ahead of the general handler, so a stop is not logged and answered as a refused
    // payment.
    throw;
  } catch (const std::exception& failure) {
    // Stars that were not paid are not shown as won; the win popup goes on without them.
    spdlog::error("The thief challenge's stars could not be paid: {}", failure.what());
    co_return false;
  }
  co_return true;
}

engine::Task<> ThiefOfferManager::ClaimRoutine() {
  const std::shared_ptr<core::Awaiter<>> awaiter = _awaiter;
  _currentThiefOffer =
      _levelModel ? _levelModel->TemporaryDataContainer().CurrentThiefOffer : nullptr;
  if (!_currentThiefOffer || !awaiter) co_return;
  // Paid when the congratulation showed: the claim only shows them arrive.
  const int old = _starsBeforeOffer;
  // With a balance of 40 and 3 stars won, the wallet already holds 43; the counter still runs from
  // 40 to 43 for the player.
  const int stars = _currentThiefOffer->Stars();
  // The stars fly one by one on real time, whatever the battle's pause says.
  IThiefOfferCongratulationPopup* popup = Congratulation();
  // Three stars take 450 ms here, and the counter's 1.5 seconds follow after the last one, so the
  // popup stays for about two seconds after the claim.
  for (int i = 0; i < stars; ++i) {
    if (popup) popup->FlyStar();
    co_await engine::DelayMs(kStarIntervalMilliseconds);
  }
  co_await TweenValue(static_cast<float>(old), static_cast<float>(old + stars),
                      StarTrailAnimationLength, &ThiefOfferManager::UpdateStarContainerCount);
  if (popup) _popupManager->HidePopupByType(core::PopupType::ThiefOfferCongratulation);
  awaiter->Release();
}

// The service is looked up once, so the offer manager has to be registered before the battle's
// components are built.
ThiefsOfferComponent::ThiefsOfferComponent()
    : _thiefOfferManager(OutcomeServices::Current().ThiefOffers) {}

engine::Task<> ThiefsOfferComponent::Run() {
  if (_thiefOfferManager) co_await _thiefOfferManager->TryToShowChallengePopup();
}

}  // namespace battle
