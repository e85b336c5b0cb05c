/*
 * Runs the raffle screen from the offer to the payout. An offer goes from PlayGame through
 * AcceptAndStart to the bags, and a resumed game enters at the bags through UpdateUnfinishedGame;
 * ClickedOnBag then repeats until no picks remain and CompleteGame pays. The main animator also
 * drives the flow: its key-frame events come back through OnAnimationEvent to enable the offer's
 * buttons, drop the bags in and close the screen. _rewardsChosen and _rewardsChosenIndex collect
 * the opened bags, while the flags GameCompleted, _picking, _granted, clickedOnPlay and
 * clickedOnCancel keep a step from running twice.
 */
#include "bonuses/raffle/raffle_popup.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "bonuses/raffle/raffle_clips.h"
#include "bonuses/raffle/raffle_controller.h"
#include "core/audio/audio_manager.h"
#include "core/awaiter.h"
#include "core/dialogs/message_dialogs.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/animator.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/sku_data.h"
#include "level_ui/win_popup.h"
#include "player_data/error_popups.h"
#include "rewards/popups/reward_popup_args.h"
#include "rewards/popups/reward_views.h"
#include "wallet/currencies_controller.h"

namespace bonuses {

namespace widgets = core::widgets;
using level::RewardDataEntityType;
using level::RewardDataEntityTypes;
using level::RewardEntityPtr;
using level::SkuData;
using level::SkuDataUtil;

namespace {

// The ribbon sits on the top edge at -430, half the height. The buttons, 140 high at 320, end at
// 390 and so stay inside the bottom edge at 430.
constexpr glm::vec2 kOfferSize{940, 860};
/// The counters' bar: from above the screen's top down past the map HUD's bar, energy countdown
/// included (the counters stand 870 above the centre).
constexpr glm::vec2 kHudBarSize{1080, 220};
// Relative to the counters at -870, so the bar is centred on -875 and, 220 high, covers -985 to
// -765; the top of a 1920 high screen is at -960.
constexpr float kHudBarY = -5;
constexpr glm::vec2 kBagSize{180, 200};
// With bags 180 wide this leaves 16 between columns, and five columns take 4 * 196 + 180 = 964 of
// the 1080 wide screen.
constexpr float kBagColumnStep = 196;
constexpr float kBagRowStep = 250;
/// The buffs' slot: the pictures of the buffs the bags hold stand side by side in the middle of
/// its card, over the duration (the middle one of three a little lower); a lone one larger.
constexpr float kEffectIconSize = 84;
constexpr float kLoneEffectIconSize = 120;
constexpr float kEffectIconStep = 52;
constexpr float kEffectIconY = -20;
constexpr float kMiddleEffectDrop = 30;

const engine::Localization& RafflePopupTexts() { return engine::Localization::Current(); }

/// The entity of a record, or null when it names none or cannot be read.
RewardEntityPtr EntityOf(const SkuData& sku) {
  try {
    return SkuDataUtil::BuildEntityFromSkuData(&sku);
  } catch (const std::exception& error) {
    spdlog::warn("A raffle reward cannot be shown: {}", error.what());
    return nullptr;
  }
}

// Removes the click handlers by their ids and empties the list, so calling it again, or on an
// empty list, does nothing. The Connect methods rely on this when they unbind before they bind.
void Unbind(std::vector<std::pair<engine::Button*, engine::SubscriptionId>>& bindings) {
  for (auto& [button, id] : bindings) button->OnClick.Remove(id);
  bindings.clear();
}

}  // namespace

// Builds the whole screen once; later showings only reset it. The member pointers refer to nodes
// of this tree and serve as long as the tree keeps those nodes.
ThiefRafflePopup::ThiefRafflePopup(core::PopupManager& popups, ThiefRaffleController& controller,
                                   wallet::CurrenciesController& wallet)
    : AbstractPopupBase("ThiefRafflePopup", popups), _controller(controller), _wallet(wallet) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  // The thief's den, opaque: the Loading screen waits beneath it for the way back to the map, and
  // its title and tip must not show through.
  widgets::AddImage(panel, "Backdrop", "ui/panel_inner", {1080, 1920}, true)
      .SetColor(engine::Color::FromHex(0x2a1f3d, 1.0f));
  // The clips find their targets by name below the animator, so "Thief" and "Offer" have to be its
  // children and keep these names.
  _mainAnimator = &panel.AddChild<engine::Animator>("Animator", RaffleMainClips());
  _mainAnimator->OnEvent.Add(*this, &ThiefRafflePopup::OnAnimationEvent);

  // Low enough that the top of the thief's bubble stands under the counters' bar, not behind it.
  auto& thief = _mainAnimator->AddChild<engine::Node>("Thief");
  thief.SetPosition({0, -500});
  widgets::AddImage(thief, "Figure", "tutorial/thief", {380, 380});
  auto& bubble = widgets::AddTooltip(thief, "Bubble", "", {520, 170});
  bubble.SetPosition({250, -170});
  _thiefBubbleText = dynamic_cast<engine::Text*>(bubble.FindChild("Label"));
  // The tooltip's own label is used when it has one; otherwise one is added here, so the later
  // SetText calls have a target in both cases.
  if (!_thiefBubbleText) {
    _thiefBubbleText = &widgets::AddLabel(bubble, "Label", "", {480, 150}, 38);
  }

  BuildOffer(*_mainAnimator);
  BuildBags(panel);
  BuildHud(panel);

  _fullscreenLoadingSpinner = &panel.AddChild<engine::Node>("Loading");
  widgets::AddImage(*_fullscreenLoadingSpinner, "Shade", "ui/panel_inner", {1080, 1920}, true)
      .SetColor(widgets::palette::Dimmer);
  widgets::AddImage(*_fullscreenLoadingSpinner, "Spinner", "ui/icons/search", {160, 160});
  _fullscreenLoadingSpinner->SetActive(false);
}

// Lays out the offer with empty texts; SetOfferTexts and SetPrizeSlots fill them at each showing,
// when the configuration and its currency are known.
void ThiefRafflePopup::BuildOffer(engine::Node& parent) {
  auto& offer = widgets::AddPanel(parent, "Offer", kOfferSize);
  offer.SetPosition({0, 120});
  widgets::AddRibbon(offer, "Title", RafflePopupTexts().Get("thiefRaffleHugeRewardsMsg"), 760)
      .SetPosition({0, -kOfferSize.y / 2});
  _hugeRewardsText = dynamic_cast<engine::Text*>(offer.FindChild("Title")->FindChild("Label"));
  _typeOfCurrencyToSpendText = &widgets::AddLabel(offer, "Currency", "", {840, 70}, 40);
  _typeOfCurrencyToSpendText->SetPosition({0, -320});
  _numberOfBagsToPickText = &widgets::AddLabel(offer, "BagsToPick", "", {840, 70}, 40);
  _numberOfBagsToPickText->SetPosition({0, -250});
  _chanceToWinText = &widgets::AddLabel(offer, "ChanceToWin", "", {840, 60}, 36);
  _chanceToWinText->SetPosition({0, -180});
  _upToText = &widgets::AddLabel(offer, "UpTo", "", {840, 60}, 36);
  _upToText->SetPosition({0, -120});

  auto& prizes = widgets::AddInset(offer, "Prizes", {860, 300});
  prizes.SetPosition({0, 70});
  for (int i = 0; i < kPrizeSlots; ++i) {
    auto& slot = prizes.AddChild<engine::Node>("Prize" + std::to_string(i));
    // Four slots stand symmetrically about the middle: -315, -105, 105 and 315.
    slot.SetPosition({-315.0f + 210.0f * static_cast<float>(i), 0});
    _rewardContainers[i] = &slot;
    // The slots before the last show one reward each through a RewardEntityView. The last one is
    // put together by hand, since it shows up to three buff pictures over one shared duration.
    if (i < kPrizeSlots - 1) {
      auto& view = slot.AddChild<rewards::RewardEntityView>("Reward", 190);
      _prizeViews[i] = &view;
      _rewardAmounts[i] = &view.Label();
    } else {
      widgets::AddImage(slot, "Frame", "ui/card", {190, 190}, true);
      const char* kEffects[] = {"rewards/backup_attack_blue", "rewards/splash_attack_red",
                                "rewards/boosted_attack_green"};
      for (int e = 0; e < 3; ++e) {
        auto& icon = widgets::AddImage(slot, "Effect" + std::to_string(e), kEffects[e], {84, 84});
        // Starting places only; PlaceEffectIcons sets size and position again for the pictures
        // that are really shown.
        icon.SetPosition({-52.0f + 52.0f * static_cast<float>(e), -20.0f + (e % 2) * 30.0f});
        _rewardActiveEffectsIcons[e] = &icon;
      }
      _rewardAmounts[i] =
          &widgets::AddLabel(slot, "Amount", "", {180, 60}, 40, widgets::LabelStyle::Number);
      _rewardAmounts[i]->SetPosition({0, 70});
    }
  }

  _playBtn = &widgets::AddButton(offer, "Play", widgets::ButtonColor::Green, "", {400, 140});
  _playBtn->SetPosition({-210, 320});
  _playBtnText = widgets::ButtonLabel(*_playBtn);
  _cancelBtn = &widgets::AddButton(offer, "Cancel", widgets::ButtonColor::Red, "", {360, 140});
  _cancelBtn->SetPosition({210, 320});
  _cancelBtnText = widgets::ButtonLabel(*_cancelBtn);
}

// The loop index is the bag's identity everywhere: in the parallel vectors filled here, in
// _rewardsChosenIndex, in the server's option list and in the number SelectBag sends. The order of
// creation must therefore not change.
void ThiefRafflePopup::BuildBags(engine::Node& panel) {
  auto& bags = panel.AddChild<engine::Node>("Bags");
  bags.SetPosition({0, 380});
  for (int i = 0; i < kBagCount; ++i) {
    auto& animator = bags.AddChild<engine::Animator>("Bag" + std::to_string(i), RaffleBagClips());
    // Five bags to a row, counted from the left: bag 7 falls in column 2 of row 1, at x = (2 - 2)
    // * 196 = 0 and y = 250.
    const int column = i % 5;
    const int row = i / 5;
    animator.SetPosition(
        {(static_cast<float>(column) - 2) * kBagColumnStep, static_cast<float>(row) * kBagRowStep});
    // "Button", "Closed", "Open" and "Reward" are the names the bag clips animate, so renaming one
    // here needs the same change in RaffleBagClips.
    auto& button = animator.AddChild<engine::Button>("Button");
    button.SetSize(kBagSize);
    button.SetHitTarget(true);
    widgets::AddImage(button, "Closed", "raffle/bag", kBagSize);
    widgets::AddImage(button, "Open", "raffle/bag_open", kBagSize).SetActive(false);
    auto& reward = animator.AddChild<rewards::RewardEntityView>("Reward", 150);
    reward.SetPosition({0, -30});
    reward.SetActive(false);
    _bagAnimators.push_back(&animator);
    _bagsBtn.push_back(&button);
    _bagRewardImages.push_back(&reward);
  }
}

// Coins and energy get a "+" button to their shops. Stars get none, which is why PlayGame has no
// shop to send a player to for them.
void ThiefRafflePopup::BuildHud(engine::Node& panel) {
  auto& hud = panel.AddChild<engine::Node>("Hud");
  hud.SetPosition({0, -870});
  // The raffle's counters stand on a bar of their own over the map HUD's, whose coins, stars and
  // energy (in other places) would show through dimmed between and beside them.
  widgets::AddPanel(hud, "Bar", kHudBarSize).SetPosition({0, kHudBarY});
  _hudCoinContainer = &hud.AddChild<widgets::Counter>("Coins", "ui/icons/coin", 300);
  _hudCoinContainer->SetPosition({-340, 0});
  _hudEnergyContainer = &hud.AddChild<widgets::Counter>("Energy", "ui/icons/energy", 300);
  _hudStarContainer = &hud.AddChild<widgets::Counter>("Stars", "ui/icons/star", 300);
  _hudStarContainer->SetPosition({340, 0});
  _hudCoinButton =
      &widgets::AddButton(*_hudCoinContainer, "Shop", widgets::ButtonColor::Green, "+", {70, 70});
  _hudCoinButton->SetPosition({130, 0});
  _hudEnergyButton =
      &widgets::AddButton(*_hudEnergyContainer, "Shop", widgets::ButtonColor::Green, "+", {70, 70});
  _hudEnergyButton->SetPosition({130, 0});
}

engine::Node& ThiefRafflePopup::EnergyCounter() const { return *_hudEnergyContainer; }
engine::Node& ThiefRafflePopup::StarCounter() const { return *_hudStarContainer; }

// --- showing

void ThiefRafflePopup::OnShow(const std::any& args) {
  // Opened over a won level, the closing leads on to the map; the recovery flow stays there.
  const core::IPopup* win = Popups().GetPopupByType(core::PopupType::Win);
  // Read before CloseAllPopups, which closes the win popup too; afterwards the answer would be
  // lost. HideAndGoBackToSagaMap uses it to choose the way out.
  _overWonLevel = win && win->IsShowed();
  Popups().CloseAllPopups();
  for (int i = 0; i < kBagCount; ++i) {
    engine::Animator& bag = *_bagAnimators[i];
    bag.SetBool("isClosed", true);
    for (const char* trigger :
         {"DropIn", "HideReward", "RemainingReward", "PopupClose", "OpenBag"}) {
      // A trigger left over from the last game would otherwise fire as soon as the bag animates
      // again.
      bag.ResetTrigger(trigger);
    }
    // The bags start hidden and come in only when the main animation calls
    // SetBagsAnimationTrigger.
    bag.Play("Hidden");
  }
  for (const char* trigger : {"RecoveryFlow", "DismissOffer", "HideCat", "OpenBag", "PopupOpen"}) {
    _mainAnimator->ResetTrigger(trigger);
  }
  _mainAnimator->SetBool("isClosingPopup", false);
  _mainAnimator->SetBool("isPremium", false);
  _mainAnimator->Play("Hidden");
  // Emptied at each showing, so a resumed game has to put its opened bags back after Show, not
  // before it.
  _rewardsChosen.clear();
  _rewardsChosenIndex.clear();
  GameCompleted = false;
  clickedOnPlay = false;
  clickedOnCancel = false;
  _granted = false;
  _picking = false;
  _fullscreenLoadingSpinner->SetActive(false);

  core::AudioManager::StopAll(core::PlaybackType::Music);
  core::AudioManager::PlayAudioLoop(kMusic, false, false, core::PlaybackType::Music);
  core::AudioManager::SetVolume(core::PlaybackType::Music, 0.3f);

  // The argument's type tells the two ways in apart: a configuration means an offer, a state means
  // a resumed game. The pointer form of any_cast gives null on another type instead of throwing.
  if (const auto* config = std::any_cast<ThiefRaffleConfig>(&args)) {
    _thiefRaffleConfigPresented = *config;
  } else {
    // Without a configuration the offer's methods return early, and the first bubble text compares
    // no pick count with it.
    _thiefRaffleConfigPresented.reset();
    if (const auto* state = std::any_cast<ThiefRaffleState>(&args)) {
      _thiefRaffleCurrentState = *state;
    }
  }
  ConnectShopButtons();
  RefreshCounters();
}

// RecoveryGame has to be set before the popup is shown, because it decides here between live bags
// and the offer.
void ThiefRafflePopup::OnShowLate() {
  if (RecoveryGame) {
    ConnectBags();
  } else {
    // Both buttons stay off while the offer comes in; the animation's AddListenersToOfferBtns
    // event turns them on.
    _playBtn->SetEnabled(false);
    _cancelBtn->SetEnabled(false);
    _mainAnimator->SetTrigger("PopupOpen");
    SetCounterShown(*_hudCoinContainer, false);
    SetCounterShown(*_hudEnergyContainer, false);
    SetCounterShown(*_hudStarContainer, false);
    SetupOffer();
    Popups().ShowPopupByType(core::PopupType::Loading);
  }
  Popups().HidePopupByType(core::PopupType::Win);
}

// Drops the handlers on the buttons and shops, so a later showing does not answer one click twice,
// and clears RecoveryGame, so the next showing is an offer unless UpdateUnfinishedGame sets it
// again.
void ThiefRafflePopup::OnHide() {
  DisconnectOffer();
  Unbind(_shopBindings);
  for (auto& [popup, id] : _shopClosing) popup->OnClosePopup.Remove(id);
  _shopClosing.clear();
  DisconnectBags();
  RecoveryGame = false;
  _fullscreenLoadingSpinner->SetActive(false);
  // The Loading popup shown with the offer stays beneath: the way back to the map goes on under it.
  // The showing turned the music down to the raffle's loop; the map must not keep either.
  core::AudioManager::StopAudio(kMusic, core::PlaybackType::Music);
  core::AudioManager::SetVolume(core::PlaybackType::Music, 1);
}

void ThiefRafflePopup::ConnectShopButtons() {
  Unbind(_shopBindings);
  // Accepting an earlier offer switched them off; every showing offers the shops again.
  _hudCoinButton->SetEnabled(true);
  _hudEnergyButton->SetEnabled(true);
  _shopBindings.emplace_back(_hudCoinButton,
                             _hudCoinButton->OnClick.Add(*this, [this] { OnOpenShopClicked(); }));
  _shopBindings.emplace_back(_hudEnergyButton, _hudEnergyButton->OnClick.Add(
                                                   *this, [this] { OnOpenEnergyShopClicked(); }));
}

// Changes the alpha and the touch handling together: a counter that cannot be seen must not open a
// shop when tapped. The node itself stays active, so its value can be refreshed while hidden.
void ThiefRafflePopup::SetCounterShown(engine::Node& counter, bool shown) {
  counter.SetAlpha(shown ? 1.0f : 0.0f);
  counter.SetInteractable(shown);
}

void ThiefRafflePopup::RefreshCounters() {
  auto whole = [this](RewardDataEntityTypes type) {
    // Cut down, not rounded: a balance of 99.9 shows as 99.
    return std::to_string(static_cast<int>(std::trunc(_wallet.GetCurrency(type))));
  };
  _hudCoinContainer->SetValue(whole(RewardDataEntityTypes::Coin));
  _hudEnergyContainer->SetValue(whole(RewardDataEntityTypes::Energy));
  _hudStarContainer->SetValue(whole(RewardDataEntityTypes::Star));
}

// --- the offer

void ThiefRafflePopup::SetupOffer() {
  // Fetched before the texts and the prize slots, because SetOfferTexts picks its texts and
  // balance by this currency; the shop, Play and counter code read it later as well.
  _thiefRaffleCurrencyTypeUsed = _controller.GetCurrencyDataTypeThiefRaffleCurrentlyPresented();
  SetOfferTexts();
  SetPrizeSlots();
}

// Also runs again after a shop closes, so that the Play label's colour follows the new balance.
void ThiefRafflePopup::SetOfferTexts() {
  if (!_thiefRaffleConfigPresented) return;
  const ThiefRaffleConfig& config = *_thiefRaffleConfigPresented;
  // Whole units for the label only; the comparison with the balance uses the full GameCost.
  const int cost = static_cast<int>(config.GameCost);
  const char* currencyKey = nullptr;
  const char* playKey = nullptr;
  // A negative balance means "not compared" and stays so for stars, which then keep the active
  // colour.
  double balance = -1;
  switch (_thiefRaffleCurrencyTypeUsed) {
    case RewardDataEntityType::CoinsReward:
      currencyKey = "thiefRaffleCoinsCurrencyMsg";
      playKey = "thiefRafflePlayBtn_coins";
      balance = _wallet.GetCurrency(RewardDataEntityTypes::Coin);
      break;
    case RewardDataEntityType::EnergyReward:
      currencyKey = "thiefRaffleEnergyCurrencyMsg";
      playKey = "thiefRafflePlayBtn_energy";
      balance = _wallet.GetCurrency(RewardDataEntityTypes::Energy);
      break;
    case RewardDataEntityType::StarsReward:
      currencyKey = "thiefRaffleStarsCurrencyMsg";
      playKey = "thiefRafflePlayBtn_stars";
      break;
    default:
      break;
  }
  if (currencyKey) {
    _typeOfCurrencyToSpendText->SetText(RafflePopupTexts().Get(currencyKey));
    _playBtnText->SetText(RafflePopupTexts().Format(playKey, {cost}));
  }
  _numberOfBagsToPickText->SetText(
      RafflePopupTexts().Format("thiefRaffleNumberOfBagsMsg", {config.FreemiumChoiceCount}));
  _chanceToWinText->SetText(RafflePopupTexts().Get("thiefRaffleChanceToWinMsg"));
  _hugeRewardsText->SetText(RafflePopupTexts().Get("thiefRaffleHugeRewardsMsg"));
  _upToText->SetText(RafflePopupTexts().Get("thiefRaffleUpToMsg"));
  _cancelBtnText->SetText(RafflePopupTexts().Get("thiefRaffleCancelBtn"));
  _thiefBubbleText->SetText(RafflePopupTexts().Get("thiefRaffleThiefBubbleOffer"));
  // Stars were checked when the raffle was offered.
  const bool short_ = balance >= 0 && config.GameCost > balance;
  // Only the colour tells that the balance is too low. With a cost of 100 and a balance of 80 the
  // button stays live, because tapping it leads to the shop.
  _playBtnText->SetColor(short_ ? _inactiveFontColor : _activeFontColor);
  RefreshCounters();
}

// Shows the best single reward of each kind found across all bags, not their sum: bags with 50,
// 200 and 100 coins give a slot of 200.
void ThiefRafflePopup::SetPrizeSlots() {
  if (!_thiefRaffleConfigPresented) return;
  const auto& bags = _thiefRaffleConfigPresented->RemainingRewards;
  auto best = [&](RewardDataEntityType type) {
    RewardEntityPtr found;
    for (const ThiefRaffleRewardsDetails& bag : bags) {
      found =
          ThiefRaffleController::GetHighestRewardPossibleForCurrencyType(bag.Rewards, type, found);
    }
    return found;
  };
  RewardEntityPtr slots[] = {best(RewardDataEntityType::CoinsReward),
                             best(RewardDataEntityType::StarsReward),
                             best(RewardDataEntityType::BoosterReward)};
  // The third slot is meant for a booster and shows the best energy reward only when no bag holds
  // a booster.
  if (!slots[2]) slots[2] = best(RewardDataEntityType::EnergyReward);
  for (int i = 0; i < kPrizeSlots - 1; ++i) {
    // A kind that no bag holds hides its slot; the others keep their places.
    const bool shown = slots[i] && slots[i]->RewardCount() != 0;
    _rewardContainers[i]->SetActive(shown);
    if (shown) _prizeViews[i]->Load(slots[i]);
  }

  for (engine::Image* icon : _rewardActiveEffectsIcons) icon->SetActive(false);
  int longest = 0;
  bool anyEffect = false;
  for (const ThiefRaffleRewardsDetails& bag : bags) {
    const level::EconomyRewardArray array = bag.GetRewardArray();
    const auto& effects = array.ActiveEffects();
    if (effects.empty()) continue;
    anyEffect = true;
    const level::ActiveEffectType kOrder[] = {level::ActiveEffectType::BackupAttack,
                                              level::ActiveEffectType::SplashAttack,
                                              level::ActiveEffectType::BoostedAttack};
    for (int e = 0; e < 3; ++e) {
      // -1 stands for "no buff of this kind in the bag", so a buff with a duration of 0 still
      // counts as present.
      int largest = -1;
      for (const auto& effect : effects) {
        if (effect->ActiveEffectType() == kOrder[e])
          largest = std::max(largest, effect->RewardCount());
      }
      if (largest < 0) continue;
      _rewardActiveEffectsIcons[e]->SetActive(true);
      longest = std::max(longest, largest);
      // A bag lights one picture at most, for the first kind in kOrder that it holds, and only
      // that kind's duration enters `longest`. A bag with a splash buff of 15 and a boosted one of
      // 30 lights the splash picture and offers 15.
      break;
    }
  }
  // With no buff in the bags the slot is hidden together with its "0m" text.
  _rewardContainers[3]->SetActive(anyEffect);
  _rewardAmounts[3]->SetText(std::to_string(longest) + "m");
  PlaceEffectIcons();
}

// Centres the visible pictures as a group: one stands at 0, two at -26 and 26, three at -52, 0 and
// 52. In a group of three the middle one sits at y = -20 + 30 = 10. With none visible the loop
// does not run and `first` goes unused.
void ThiefRafflePopup::PlaceEffectIcons() {
  std::vector<engine::Image*> shown;
  for (engine::Image* icon : _rewardActiveEffectsIcons) {
    if (icon->IsActiveSelf()) shown.push_back(icon);
  }
  const float size = shown.size() == 1 ? kLoneEffectIconSize : kEffectIconSize;
  const float first = -kEffectIconStep * static_cast<float>(shown.size() - 1) / 2;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const bool middleOfThree = shown.size() == 3 && i == 1;
    shown[i]->SetSize({size, size});
    shown[i]->SetPosition({first + kEffectIconStep * static_cast<float>(i),
                           kEffectIconY + (middleOfThree ? kMiddleEffectDrop : 0)});
  }
}

// Called by the animation once the offer may be answered. Old bindings go first, so a repeated
// event does not leave two handlers on one button.
void ThiefRafflePopup::AddListenersToOfferBtns() {
  DisconnectOffer();
  _playBtn->SetEnabled(true);
  _cancelBtn->SetEnabled(true);
  _offerBindings.emplace_back(_playBtn, _playBtn->OnClick.Add(*this, [this] { PlayGame(); }));
  _offerBindings.emplace_back(_cancelBtn, _cancelBtn->OnClick.Add(*this, [this] { CancelGame(); }));
}

void ThiefRafflePopup::DisconnectOffer() { Unbind(_offerBindings); }

// Called by the animation; of the three counters only that of the currency this game costs is
// shown beside the offer.
void ThiefRafflePopup::SetupHudCurrencyForFreemiumOffer() {
  SetCounterShown(*_hudCoinContainer, false);
  SetCounterShown(*_hudEnergyContainer, false);
  SetCounterShown(*_hudStarContainer, false);
  switch (_thiefRaffleCurrencyTypeUsed) {
    case RewardDataEntityType::CoinsReward:
      SetCounterShown(*_hudCoinContainer, true);
      break;
    case RewardDataEntityType::EnergyReward:
      SetCounterShown(*_hudEnergyContainer, true);
      break;
    case RewardDataEntityType::StarsReward:
      SetCounterShown(*_hudStarContainer, true);
      break;
    default:
      break;
  }
}

bool ThiefRafflePopup::IsOnline() const { return _controller.IsOnline(); }

void ThiefRafflePopup::ShowNoInternet() {
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple,
                                  player_data::ErrorPopupUtils::NoInternetArgs({}));
}

// The checks run in order: network, repeated tap, balance. A missing connection or a low balance
// returns before clickedOnPlay is set, so the player can tap Play again after reconnecting or
// buying.
void ThiefRafflePopup::PlayGame() {
  if (!IsOnline()) {
    ShowNoInternet();
    return;
  }
  if (clickedOnPlay || !_thiefRaffleConfigPresented) return;
  const double cost = _thiefRaffleConfigPresented->GameCost;
  if (_thiefRaffleCurrencyTypeUsed == RewardDataEntityType::CoinsReward &&
      cost > _wallet.GetCurrency(RewardDataEntityTypes::Coin)) {
    OnOpenShopClicked();
    return;
  }
  if (_thiefRaffleCurrencyTypeUsed == RewardDataEntityType::EnergyReward &&
      cost > _wallet.GetCurrency(RewardDataEntityTypes::Energy)) {
    OnOpenEnergyShopClicked();
    return;
  }
  // From here the tap is final: the flag blocks a second Play and also a Cancel, until the next
  // showing resets it.
  isFreemium = true;
  clickedOnPlay = true;
  _hudCoinButton->SetEnabled(false);
  _hudEnergyButton->SetEnabled(false);
  _controller.SendAnalyticsEventThiefRaffleFreemiumOffer("ThiefsRaffleAccepted");
  SetCounterShown(*_hudCoinContainer, true);
  SetCounterShown(*_hudEnergyContainer, true);
  SetCounterShown(*_hudStarContainer, true);
  // Accepting and declining both fire DismissOffer; this flag decides whether the animation goes
  // on to the bags or closes the screen.
  _mainAnimator->SetBool("isClosingPopup", false);
  _mainAnimator->SetTrigger("DismissOffer");
  // Not awaited: the click handler returns while the coroutine charges and creates the game, and
  // the coroutine deals with its own failures.
  AcceptAndStart();
}

// Charges and creates the game, asking the player after each failure. The bags get their handlers
// only at the end, so a tap on a bag before the server has the game does nothing.
engine::Task<> ThiefRafflePopup::AcceptAndStart() {
  // Leaves the offer time to slide away before the balance changes and an error dialog could
  // appear.
  co_await engine::DelayMs(thiefOfferClosingDelayMs);
  bool charged = false;
  while (true) {
    try {
      // A retry creates the game again without charging a second time.
      _thiefRaffleCurrentState =
          charged ? co_await _controller.CreateThiefRaffleGame(ThiefRaffleCreateGameRequestBody{
                        _controller.GetThiefRaffleConfigCurrentlyPresented().ThiefRaffleId})
                  : co_await _controller.AcceptGame();
      break;
    } catch (const engine::Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      spdlog::error("The thief raffle could not start: {}", error.what());
    }
    charged = true;
    RefreshCounters();
    // Asked after the handler and not inside it, because C++ does not allow co_await in a catch
    // block. The loops in ClickedOnBag have the same shape.
    if (!co_await AskRetry()) {
      HideAndGoBackToSagaMap();
      co_return;
    }
  }
  RefreshCounters();
  UpdateThiefBubble();
  ConnectBags();
}

void ThiefRafflePopup::CancelGame() {
  // Once Play is handled the game is being charged and created: a Cancel tapped while the offer
  // slides away must not close the screen over it.
  if (clickedOnCancel || clickedOnPlay) return;
  clickedOnCancel = true;
  _controller.SendAnalyticsEventThiefRaffleFreemiumOffer("ThiefsRaffleDeclined");
  SetCounterShown(*_hudCoinContainer, false);
  SetCounterShown(*_hudEnergyContainer, false);
  SetCounterShown(*_hudStarContainer, false);
  // The closing animation takes it from here: it ends in the HideAndGoBackToSagaMap event, so the
  // popup is not hidden directly.
  _mainAnimator->SetBool("isClosingPopup", true);
  _mainAnimator->SetTrigger("DismissOffer");
  _mainAnimator->SetTrigger("HideCat");
}

// Opens the shop over the raffle and listens for its closing, since a purchase there can make the
// game payable.
void ThiefRafflePopup::OnOpenShopClicked() {
  Popups().ShowPopupByType(core::PopupType::ShopPopup);
  if (auto* shop = Popups().GetPopupByType(core::PopupType::ShopPopup)) {
    _shopClosing.emplace_back(shop, shop->OnClosePopup.Add(*this, [this] { OnShopShown(); }));
  }
}

void ThiefRafflePopup::OnOpenEnergyShopClicked() {
  Popups().ShowPopupByType(core::PopupType::EnergyShop);
  if (auto* shop = Popups().GetPopupByType(core::PopupType::EnergyShop)) {
    _shopClosing.emplace_back(shop, shop->OnClosePopup.Add(*this, [this] { OnShopShown(); }));
  }
}

void ThiefRafflePopup::OnShopShown() {
  // Runs once per opening of a shop.
  for (auto& [popup, id] : _shopClosing) popup->OnClosePopup.Remove(id);
  _shopClosing.clear();
  RefreshCounters();
  // A resumed game has no offer, so only its counters are refreshed.
  if (!_thiefRaffleConfigPresented) return;
  SetOfferTexts();
}

// --- the bags

void ThiefRafflePopup::ConnectBags() {
  // Called again after each pick that leaves more to open; removing the old handlers first keeps
  // it at one per bag.
  DisconnectBags();
  for (int i = 0; i < kBagCount; ++i) {
    // The index is captured by value, so each handler keeps its own bag's number after the loop
    // has moved on.
    _bagBindings.emplace_back(_bagsBtn[i],
                              _bagsBtn[i]->OnClick.Add(*this, [this, i] { ClickedOnBag(i); }));
  }
}

void ThiefRafflePopup::DisconnectBags() { Unbind(_bagBindings); }

void ThiefRafflePopup::ShowBagReward(int index, const SkuData& sku) {
  // A record that cannot be read leaves the picture as it was; the bag still opens.
  if (RewardEntityPtr entity = EntityOf(sku)) _bagRewardImages[index]->Load(entity);
}

// Opens one bag in three steps: the pick on the server, the opening on screen, then the game's new
// state, which decides between another pick and CompleteGame. Taps on a bag already open, during
// another pick or after the end are ignored.
engine::Task<> ThiefRafflePopup::ClickedOnBag(int index) {
  if (GameCompleted || _picking) co_return;
  if (std::find(_rewardsChosenIndex.begin(), _rewardsChosenIndex.end(), index) !=
      _rewardsChosenIndex.end()) {
    co_return;
  }
  if (!IsOnline()) {
    ShowNoInternet();
    co_return;
  }
  // Set before the first suspension, so a second tap cannot start another pick while the server is
  // answering.
  _picking = true;
  _fullscreenLoadingSpinner->SetActive(true);
  DisconnectBags();

  // The pick: a lost answer is asked again (the server answers an opened bag with its content).
  SkuData reward;
  while (true) {
    try {
      const ThiefRaffleRewardsDetails bag = co_await _controller.SelectBag(index);
      // An empty answer is handled like a failed call: the player can ask for the same bag again
      // instead of getting nothing.
      if (bag.Rewards.empty()) throw std::runtime_error("the bag's answer holds no reward");
      reward = bag.Rewards.front();
      break;
    } catch (const engine::Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      spdlog::error("The raffle bag {} could not be opened: {}", index, error.what());
    }
    _fullscreenLoadingSpinner->SetActive(false);
    if (!co_await AskRetry()) {
      _picking = false;
      // Passes false because it is not known whether the server counted this pick;
      // LeaveAfterFailure asks for the state and corrects the value if it can.
      co_await LeaveAfterFailure(false);
      co_return;
    }
    _fullscreenLoadingSpinner->SetActive(true);
  }
  // The two lists grow together; the index marks the bag as open, the reward is what will be paid.
  _rewardsChosen.push_back(reward);
  _rewardsChosenIndex.push_back(index);
  // Kept at once: after the last bag the server has no game left to resume.
  ThiefRaffleController::KeepChosen(_rewardsChosen);
  _fullscreenLoadingSpinner->SetActive(false);
  ShowBagReward(index, reward);
  _bagAnimators[index]->SetTrigger("OpenBag");
  core::AudioManager::PlayAudio(kOpeningSound);

  // The count before this pick. If the new state cannot be read, it tells whether this was the
  // last one: 1 means that all picks are made and the bags are paid on leaving, 3 means that the
  // next start can resume the game.
  const int picksBefore = _thiefRaffleCurrentState.RemainingChoiceCount;
  while (true) {
    try {
      _thiefRaffleCurrentState = co_await _controller.GetThiefRaffleCurrentState();
      break;
    } catch (const engine::Cancelled&) {
      throw;
    } catch (const std::exception& error) {
      spdlog::error("The raffle's state could not be read: {}", error.what());
    }
    if (!co_await AskRetry()) {
      _picking = false;
      co_await LeaveAfterFailure(picksBefore <= 1);
      co_return;
    }
  }
  _picking = false;
  // Sent with the state read after the pick, so the event reports the picks still left.
  _controller.SendAnalyticsEventThiefRafflePickBag(reward, _thiefRaffleCurrentState, isFreemium);
  if (_thiefRaffleCurrentState.RemainingChoiceCount != 0) {
    UpdateThiefBubble();
    ConnectBags();
  } else {
    co_await CompleteGame();
  }
}

// With three free picks, the start shows the MaxPicks text with 3, then OtherPicks with 2, then
// LastPick. The first test wins when there is only one free pick, and a resumed game skips it
// because some bags may be open already.
void ThiefRafflePopup::UpdateThiefBubble() {
  _mainAnimator->SetTrigger("OpenBag");
  const int left = _thiefRaffleCurrentState.RemainingChoiceCount;
  if (!RecoveryGame && _thiefRaffleConfigPresented &&
      left == _thiefRaffleConfigPresented->FreemiumChoiceCount) {
    _thiefBubbleText->SetText(RafflePopupTexts().Format("thiefRaffleThiefBubbleMaxPicks", {left}));
  } else if (left <= 1) {
    _thiefBubbleText->SetText(RafflePopupTexts().Get("thiefRaffleThiefBubbleLastPick"));
  } else {
    _thiefBubbleText->SetText(
        RafflePopupTexts().Format("thiefRaffleThiefBubbleOtherPicks", {left}));
  }
}

// Pays the opened bags once. Coins, energy and stars are gathered by kind and merged, so two coin
// bags and a booster are granted as one coin reward followed by the booster. False means that the
// grant failed.
engine::Task<bool> ThiefRafflePopup::GrantChosen() {
  if (_granted) co_return true;
  // Marked before the first suspension, so a second call during the grant returns at once instead
  // of paying again.
  _granted = true;
  std::vector<RewardEntityPtr> coins;
  std::vector<RewardEntityPtr> energy;
  std::vector<RewardEntityPtr> stars;
  std::vector<RewardEntityPtr> rest;
  for (const SkuData& sku : _rewardsChosen) {
    RewardEntityPtr entity = EntityOf(sku);
    // A record that cannot be read is left out, and the others are still paid.
    if (!entity) continue;
    switch (entity->RewardEntityType()) {
      case RewardDataEntityType::CoinsReward:
        coins.push_back(entity);
        break;
      case RewardDataEntityType::EnergyReward:
        energy.push_back(entity);
        break;
      case RewardDataEntityType::StarsReward:
        stars.push_back(entity);
        break;
      default:
        rest.push_back(entity);
        break;
    }
  }
  std::vector<RewardEntityPtr> merged;
  for (auto* group : {&coins, &energy, &stars}) {
    if (group->empty()) continue;
    RewardEntityPtr total = group->front();
    for (std::size_t i = 1; i < group->size(); ++i) {
      RewardEntityPtr sum;
      if (SkuDataUtil::TryMergeRewardDataEntities(total.get(), (*group)[i].get(), sum)) {
        total = sum;
      }
    }
    merged.push_back(total);
  }
  merged.insert(merged.end(), rest.begin(), rest.end());
  try {
    co_await _controller.AttributeRewardsFromBags(merged);
    // Removed only after all grants went through. After a failure the file stays, and
    // ResumeUnfinishedGame can pay from it once the server reports no picks left.
    ThiefRaffleController::ForgetChosen();
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    // Rewards that were not all granted are not flown to the counters as if they had been.
    spdlog::error("The raffle's rewards could not all be granted: {}", error.what());
    co_return false;
  }
  std::vector<RewardEntityPtr> display = merged;
  rewards::FlyingRewardPopupArgs flying;
  flying.Rewards = SkuDataUtil::GetOrderedEntities(display);
  Popups().ShowPopupByTypeAndArgs(core::PopupType::FlyingRewards, flying);
  co_return true;
}

// Plays the end of the game: fills the unopened bags with what they held, pays the chosen ones,
// clears those away and then reveals the rest. The delays match the length of the animations, so
// the steps must keep their order.
engine::Task<> ThiefRafflePopup::CompleteGame() {
  _mainAnimator->SetTrigger("HideCat");
  GameCompleted = true;
  DisconnectBags();
  co_await engine::DelayMs(openBagAnimationDelayMs);

  _fullscreenLoadingSpinner->SetActive(true);
  std::vector<SkuData> remaining;
  // Flattened to a plain list, because the server's remaining rewards come without the number of a
  // bag.
  for (const ThiefRaffleRewardsDetails& bag : _thiefRaffleCurrentState.RemainingRewards) {
    remaining.insert(remaining.end(), bag.Rewards.begin(), bag.Rewards.end());
  }
  std::size_t next = 0;
  const auto& options = _thiefRaffleCurrentState.Options;
  for (int i = 0; i < kBagCount && next < remaining.size(); ++i) {
    const bool claimed = options && i < static_cast<int>(options->size()) && (*options)[i].Claimed;
    const bool opened = std::find(_rewardsChosenIndex.begin(), _rewardsChosenIndex.end(), i) !=
                        _rewardsChosenIndex.end();
    if (claimed || opened) continue;
    // Hands the rest out in order to the bags still closed: with bags 0 and 3 opened, the first
    // three go to bags 1, 2 and 4. The pictures are only loaded here; RemainingReward reveals them
    // later.
    ShowBagReward(i, remaining[next++]);
  }
  _fullscreenLoadingSpinner->SetActive(false);

  if (!co_await GrantChosen()) {
    // The error is logged; the screen leaves for the map rather than wait for nothing.
    RefreshCounters();
    HideAndGoBackToSagaMap();
    co_return;
  }
  RefreshCounters();
  for (int index : _rewardsChosenIndex) {
    // The opened bags give up their pictures now, because the same rewards are flying to the
    // counters.
    _bagAnimators[index]->SetTrigger("HideReward");
    _bagAnimators[index]->SetBool("isClosed", false);
  }

  co_await engine::DelayMs(flyingRewardAnimationDelayMs);
  for (int i = 0; i < kBagCount; ++i) {
    if (std::find(_rewardsChosenIndex.begin(), _rewardsChosenIndex.end(), i) ==
        _rewardsChosenIndex.end()) {
      _bagAnimators[i]->SetTrigger("RemainingReward");
    }
  }
  co_await engine::DelayMs(revealingRewardsSoundDelayMs);
  core::AudioManager::PlayAudio(kOpeningSound);
  co_await engine::DelayMs(revealingRewardsAnimationDelayMs);
  // Sets the main animation on its closing, whose last event calls HideAndGoBackToSagaMap; this
  // method does not hide the popup itself.
  _mainAnimator->SetBool("isClosingPopup", true);
  SetCounterShown(*_hudCoinContainer, false);
  SetCounterShown(*_hudEnergyContainer, false);
  SetCounterShown(*_hudStarContainer, false);
}

// --- failures

engine::Task<bool> ThiefRafflePopup::AskRetry() {
  // Both button callbacks share the awaiter and keep it alive until one of them answers. AddRef
  // comes before the dialog is shown, so the wait below holds until a callback releases it.
  auto answered = std::make_shared<core::Awaiter<bool>>(false);
  answered->AddRef();
  core::SimplePopupArgs args = player_data::ErrorPopupUtils::ErrorSomethingWrongArgs(
      [answered] {
        answered->Result = true;
        answered->Release();
      },
      [answered] {
        answered->Result = false;
        answered->Release();
      });
  args.IsOneButtonPopup = false;
  args.ConfirmButtonText = RafflePopupTexts().Get("buttonRetry");
  args.CancelButtonText = RafflePopupTexts().Get("buttonExit");
  // Only the two buttons release the wait, so a tap beside the dialog must not close it and leave
  // the game suspended.
  args.AllowCloseFromBackground = false;
  Popups().ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
  co_return co_await *answered;
}

// Ends a game that the player gave up after a failed call. It pays when no picks are left and
// otherwise leaves the bags for the next start to resume. `allPicksMade` is the caller's best
// knowledge and holds only if the server cannot be asked or lists no options.
engine::Task<> ThiefRafflePopup::LeaveAfterFailure(bool allPicksMade) {
  DisconnectBags();
  GameCompleted = true;
  // A pick whose answer was lost may have been the last one: the server then holds no game to
  // resume, so the bags it lists as opened are paid now.
  try {
    const ThiefRaffleState state = co_await _controller.GetThiefRaffleCurrentState();
    if (state.RemainingChoiceCount == 0 && state.Options) {
      // The server's list replaces the local one, since it also holds a bag whose answer never
      // arrived.
      _rewardsChosen.clear();
      for (const ThiefRaffleOptionsDetails& option : *state.Options) {
        // Only the first reward of a bag counts, as in ClickedOnBag, so both ways pay the same.
        if (option.Claimed && !option.ClaimedReward.Rewards.empty()) {
          _rewardsChosen.push_back(option.ClaimedReward.Rewards.front());
        }
      }
      allPicksMade = !_rewardsChosen.empty();
    } else if (state.RemainingChoiceCount > 0) {
      // Paying here would pay twice: the resumed game lists these bags again and grants them at
      // its end.
      allPicksMade = false;  // the next start resumes it
    }
  } catch (const engine::Cancelled&) {
    throw;
  } catch (const std::exception& error) {
    spdlog::warn("The raffle's state is unknown as the screen closes: {}", error.what());
  }
  if (allPicksMade) co_await GrantChosen();
  HideAndGoBackToSagaMap();
}

// --- the animations' calls

engine::Task<> ThiefRafflePopup::SetBagsAnimationTrigger(std::string trigger) {
  for (engine::Animator* bag : _bagAnimators) {
    bag->SetTrigger(trigger);
    // Waiting after each bag makes them drop in one after another instead of all at once.
    co_await engine::DelayMs(bagDropInDelayMs);
  }
}

void ThiefRafflePopup::PlaySound(std::string_view sound) { core::AudioManager::PlayAudio(sound); }

void ThiefRafflePopup::HideAndGoBackToSagaMap() {
  // A closing animation and a failed call can both lead here; the second call finds the popup
  // hidden and does nothing.
  if (!IsShowed()) return;
  Hide();
  // Over a won level the Loading popup covers the way to the map; anywhere else nothing leaves,
  // so it must not stay behind.
  if (!_overWonLevel) Popups().HidePopupByType(core::PopupType::Loading);
  auto* win = Popups().GetPopupByType<level_ui::WinPopup>(core::PopupType::Win);
  if (!win) return;
  // Showing the raffle closed the win popup with the others, so it is asked to leave directly.
  if (_overWonLevel) {
    win->LeaveForMap();
  } else {
    win->BackToSagaMap();
  }
}

// Splits the event at its first space: "SetBagsAnimationTrigger DropIn" has it at position 23,
// which leaves "DropIn" as the argument. Without a space the whole text is the name and the
// argument is empty. An unknown name is ignored.
void ThiefRafflePopup::OnAnimationEvent(std::string_view event) {
  const std::size_t space = event.find(' ');
  const std::string_view name = event.substr(0, space);
  const std::string_view argument =
      space == std::string_view::npos ? std::string_view() : event.substr(space + 1);
  if (name == kAddListenersToOfferBtns) {
    AddListenersToOfferBtns();
  } else if (name == kSetupHudCurrencyForFreemiumOffer) {
    SetupHudCurrencyForFreemiumOffer();
  } else if (name == kSetBagsAnimationTrigger) {
    // Copied into a string because the coroutine goes on between the bags after this handler has
    // returned, when the event's text may be gone.
    SetBagsAnimationTrigger(std::string(argument));
  } else if (name == kPlaySound) {
    PlaySound(argument);
  } else if (name == kHideAndGoBackToSagaMap) {
    HideAndGoBackToSagaMap();
  }
}

// --- the recovery flow

engine::Task<> ThiefRafflePopup::UpdateUnfinishedGame() {
  // Called by the controller's ResumeUnfinishedGame, which waits for the popup to close.
  // RecoveryGame is set ahead of Show, so that OnShowLate connects the bags and skips the offer.
  GameCompleted = false;
  RecoveryGame = true;
  _thiefRaffleCurrentState = co_await _controller.GetThiefRaffleCurrentState();
  // The state is passed as the argument, so OnShow finds no configuration and drops one left from
  // an earlier offer.
  Show(_thiefRaffleCurrentState);
  // Showing resets the triggers, so the recovery's own is set once shown.
  _mainAnimator->SetBool("isPremium", false);
  _mainAnimator->SetTrigger("RecoveryFlow");
  SetCounterShown(*_hudCoinContainer, true);
  SetCounterShown(*_hudEnergyContainer, true);
  SetCounterShown(*_hudStarContainer, true);
  UpdateThiefBubble();
  if (_thiefRaffleCurrentState.Options) {
    const auto& options = *_thiefRaffleCurrentState.Options;
    // Puts the bags opened before the stop back into both lists, so that they cannot be picked
    // again and are paid with the rest at the end. The loop stops at the shorter of the screen's
    // bags and the server's list.
    for (int i = 0; i < kBagCount && i < static_cast<int>(options.size()); ++i) {
      const ThiefRaffleOptionsDetails& option = options[i];
      if (!option.Claimed || option.ClaimedReward.Rewards.empty()) continue;
      const SkuData& first = option.ClaimedReward.Rewards.front();
      _rewardsChosen.push_back(first);
      _rewardsChosenIndex.push_back(i);
      ShowBagReward(i, first);
      _bagAnimators[i]->SetTrigger("OpenBag");
    }
  }
}

}  // namespace bonuses
