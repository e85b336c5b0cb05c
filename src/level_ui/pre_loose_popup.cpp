/*
 * Shows the out-of-moves offer and carries out the player's answer. OnShow keeps a copy of the
 * stage record and fills the price, the moves, the bonus rows and the video button. There are two
 * ways on, coins through OnContinueClicked and PayAndContinue, or a video through OnRVClicked and
 * OnRVCollected; both end in ContinueGame, which hides the popup and raises OnContinue with the
 * moves. Giving up raises OnCancel instead. The offer's common layout, the coin payment and the
 * claiming of the video reward come from ContinueOfferPopup.
 */
#include "level_ui/pre_loose_popup.h"

#include <string>

#include <spdlog/spdlog.h>

#include "core/localization_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_item.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/economy/reward_entities.h"
#include "level/elements/board_services.h"
#include "level_ui/boosters/booster_holder_view.h"
#include "level_ui/thief_offer_banner.h"
#include "player_data/save/user_model.h"
#include "rewards/reward_entity_resolver.h"
#include "store/shop/balance_views.h"
#include "telemetry/ads/ads_manager.h"
#include "telemetry/analytics/analytics_manager.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;
using telemetry::PlacementType;

constexpr glm::vec2 kPreLoosePopupPanelSize{920, 1060};
/// The panel stands this far below the middle, so that its ribbon stays clear of the level HUD's
/// avatar and counters (their row ends 555 above the middle).
constexpr float kPreLoosePanelDrop = 50;
constexpr glm::vec2 kPreLoosePopupButtonSize{360, 140};
/// The bonus rows: four fit between the moves and the line of the two ways on.
constexpr float kBonusRowHeight = 80;
// Row i is centred at -56 + 80 * i, so the fourth stands at 184 and, being 72 high, ends at 220.
constexpr float kBonusY = -56;

std::string BonusName(level::RewardDataEntityType type) {
  using Type = level::RewardDataEntityType;
  const engine::Localization& texts = engine::Localization::Current();
  switch (type) {
    case Type::CoinsReward:
      return texts.Get("preloose_bonus_coins");
    case Type::BoosterReward:
      return texts.Get("preloose_bonus_booster");
    case Type::EnergyReward:
      return texts.Get("preloose_bonus_energy");
    default:
      return texts.Get("preloose_bonus_other");
  }
}

std::string BonusIcon(level::RewardDataEntityType type) {
  using Type = level::RewardDataEntityType;
  switch (type) {
    case Type::CoinsReward:
      return "ui/icons/coin";
    case Type::EnergyReward:
      return "ui/icons/energy";
    // Boosters land here too; OnShow replaces the star with the booster's own HUD sprite.
    default:
      return "ui/icons/star";
  }
}

/// The moves one video gives (ad economy), 0 without it.
int MovesPerVideo() {
  level::IEconomySource* economy = level::BoardServices::Current().Economy;
  const auto ads = economy ? economy->GetEconomy<level::AdMonetizationEconomy>() : nullptr;
  // A result of 0 keeps the video button hidden, see UpdateAdsButton.
  return ads ? ads->MoveAddedPerView : 0;
}

}  // namespace

PreLoosePopup::PreLoosePopup(core::PopupManager& popups, telemetry::IAdsManager* ads,
                             player_data::UserModel* user, wallet::CurrenciesController* coins,
                             rewards::RewardEntityResolver* rewards)
    : ContinueOfferPopup("PreLoosePopup", popups, ads, coins), _userModel(user), _rewards(rewards) {
  const engine::Localization& texts = engine::Localization::Current();
  // The video layout adds a way on for a video above the coin offer.
  engine::Node& panel = BuildOffer({.PanelSize = kPreLoosePopupPanelSize,
                                    .ButtonSize = kPreLoosePopupButtonSize,
                                    .ButtonsY = 400,
                                    .ButtonX = 200,
                                    .Title = texts.Get("preloose_title"),
                                    .GiveUp = texts.Get("preloose_give_up"),
                                    .PlayOn = texts.Get("preloose_play_on")});
  _rvMovesCount = widgets::ButtonLabel(*_rvButton);
  panel.SetPosition(glm::vec2(0, kPreLoosePanelDrop));
  widgets::AddLabel(panel, "Message", texts.Get("preloose_text"), {760, 120}, 52)
      .SetPosition(glm::vec2(0, -340));
  _movesCount = &widgets::AddLabel(panel, "Moves", "", {400, 160}, 130, widgets::LabelStyle::Title);
  _movesCount->SetPosition(glm::vec2(0, -190));

  _boosters = &panel.AddChild<engine::Node>("Bonus");
  _boosters->SetPosition(glm::vec2(0, kBonusY));
  for (int i = 0; i < kBonusRows; ++i) {
    auto& row =
        widgets::AddInset(*_boosters, "Row" + std::to_string(i), {600, kBonusRowHeight - 8});
    row.SetPosition(glm::vec2(0, i * kBonusRowHeight));
    widgets::AddImage(row, "Icon", "ui/icons/star", {66, 66}).SetPosition(glm::vec2(-250, 0));
    _boosterTexts[i] = &widgets::AddLabel(row, "Text", "", {460, 70}, 44);
    _boosterTexts[i]->SetPosition(glm::vec2(30, 0));
    _boosterRows[i] = &row;
  }
}

void PreLoosePopup::OnShow(const std::any& args) {
  // Copied, because the payment and the video's answer may come after this call has returned.
  // UpdateAdsButton reads BuyCount from the copy, so it has to be set first.
  _preLoseData = std::any_cast<const battle::PreLooseStageEntered&>(args);
  _paying = false;
  const level::MovesBuyData* offer = _preLoseData.MovesBuy.get();
  _costText->Init(offer ? offer->Cost() : 0);
  _thiefOfferBanner->Show(_levelModel, "thief_offer_bubble_moves");
  BindButtons();
  ResetVideo();
  SubscribeAds(true);
  UpdateAdsButton(false);
  _rvMovesCount->SetText(
      engine::Localization::Current().Format("preloose_video_moves", {MovesPerVideo()}));
  _movesCount->SetText("+" + std::to_string(offer ? offer->Moves() : 0));
  // An offer with nothing to buy leaves only giving up.
  _continueButton->SetActive(offer && offer->Moves() > 0);
  _costText->Parent()->SetActive(offer && offer->Moves() > 0);

  std::vector<level::RewardEntityPtr> bonus;
  try {
    if (offer) bonus = offer->Bonus();
  } catch (const std::exception& error) {
    // A bad bonus in the economy costs the bonus rows, never the offer the battle waits on.
    spdlog::error("The moves offer's bonus cannot be shown: {}", error.what());
  }
  _boosters->SetActive(!bonus.empty());
  // With two bonuses, rows 0 and 1 are filled and the others hidden. A bonus past kBonusRows gets
  // no row, though PayBonus still goes through it.
  for (int i = 0; i < kBonusRows; ++i) {
    const bool shown = i < static_cast<int>(bonus.size());
    _boosterRows[i]->SetActive(shown);
    if (shown) {
      const level::RewardDataEntity& entity = *bonus[i];
      std::string name = BonusName(entity.RewardEntityType());
      std::string icon = BonusIcon(entity.RewardEntityType());
      // A booster gets its own name and sprite in place of the general ones chosen by type.
      if (const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(&entity)) {
        name = core::LocalizationUtils::GetBoosterName(booster->Booster());
        icon = BoosterHudSprite(*level::BoosterFactory::Create(booster->Booster()));
      }
      _boosterTexts[i]->SetText(name + " x" + std::to_string(entity.RewardCount()));
      if (auto* image = dynamic_cast<engine::Image*>(_boosterRows[i]->FindChild("Icon"))) {
        image->SetSprite(icon.empty() ? std::string("ui/icons/star") : icon);
      }
    }
  }
}

void PreLoosePopup::UpdateAdsButton(bool failed) {
  const bool videoAvailable =
      _adsManager && _adsManager->IsAvailableVideoByPlacement(PlacementType::OutMoves);
  // The button needs all four: BuyCount at 0, a video ready, no failure just reported and a gain
  // above 0. With BuyCount 1 it stays hidden even if a video is ready. The result is kept because
  // OnRVClicked and ContinueGame read it later.
  _isRvEnabled = _preLoseData.BuyCount == 0 && videoAvailable && !failed && MovesPerVideo() > 0;
  _rvButton->SetActive(_isRvEnabled);
}

void PreLoosePopup::SubscribeAds(bool subscribe) {
  // The flag gives repeated calls no effect: a second true would otherwise attach the handlers
  // twice.
  if (!_adsManager || subscribe == _adsSubscribed) return;
  _adsSubscribed = subscribe;
  if (subscribe) {
    _adsManager->RewardedEvent().Add(*this, &PreLoosePopup::OnRVCollected);
    _adsManager->CanceledEvent().Add(*this, &PreLoosePopup::OnRVFailed);
  } else {
    _adsManager->RewardedEvent().Remove(*this, &PreLoosePopup::OnRVCollected);
    _adsManager->CanceledEvent().Remove(*this, &PreLoosePopup::OnRVFailed);
  }
}

void PreLoosePopup::OnRVClicked() {
  // Taps are ignored during a coin payment, so that one offer is not answered in both ways at
  // once.
  if (!IsShowed() || _paying || !_adsManager || !_isRvEnabled) return;
  ShowVideo();
}

void PreLoosePopup::OnRVCollected(PlacementType placement) {
  // An event for another placement gives no moves here; it only refreshes the button, as the
  // available videos may have changed.
  if (placement != PlacementType::OutMoves) {
    UpdateAdsButton(false);
    return;
  }
  // The moves are given once, for the video this offer asked for.
  if (!TakeVideoReward()) return;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    // _adsManager needs no null check, as SubscribeAds attaches this handler only when there is
    // one.
    analytics->AddRV_AddMoves_successEvent(
        _preLoseData.LevelNumber, _adsManager->GetViewedCountByType(PlacementType::OutMoves));
  }
  ContinueGame(MovesPerVideo());
}

void PreLoosePopup::OnRVFailed(PlacementType placement) {
  // For this placement a cancelled video takes the button away; the coin offer stays as it was.
  if (placement == PlacementType::OutMoves) UpdateAdsButton(true);
}

void PreLoosePopup::OnContinueClicked() {
  // Taps while the payment is written are ignored: one purchase per offer.
  if (!IsShowed() || _paying) return;
  const level::MovesBuyData* offer = _preLoseData.MovesBuy.get();
  if (!offer || offer->Moves() <= 0) return;
  if (CanPay(offer->Cost())) PayAndContinue();
}

engine::Task<> PreLoosePopup::PayAndContinue() {
  // A copy held in the coroutine, so that price, bonus and moves stay those of this offer across
  // the awaits, even if _preLoseData is replaced meanwhile.
  const level::MovesBuyData offer = *_preLoseData.MovesBuy;
  // The order matters: coins first, then the bonus, and the moves last, as ContinueGame hides the
  // popup and lets the battle resume.
  co_await PayCoins(offer.Cost());
  co_await PayBonus(offer);
  ContinueGame(offer.Moves());
}

engine::Task<> PreLoosePopup::PayBonus(level::MovesBuyData offer) {
  // Every row the offer showed is paid with the moves: the boosters go to the inventory, the
  // coins and the energy to the wallet.
  std::vector<level::RewardEntityPtr> bonus;
  try {
    bonus = offer.Bonus();
  } catch (const std::exception& error) {
    spdlog::error("The moves offer's bonus cannot be given: {}", error.what());
    // Without a readable list no bonus is paid, but returning normally lets PayAndContinue still
    // give the moves already paid for.
    co_return;
  }
  for (const level::RewardEntityPtr& entity : bonus) {
    // Each entity has its own try: if the second of three fails, it is logged and the third is
    // still paid.
    try {
      if (const auto* booster = dynamic_cast<const level::BoosterRewardEntity*>(entity.get())) {
        if (_userModel) _userModel->AddBooster(booster->Booster(), booster->RewardCount(), true);
      } else if (_rewards) {
        co_await _rewards->ApplyRewardEntity(entity, true);
      }
    } catch (const engine::Cancelled&) {
      // Cancellation is passed on and not logged as a failed bonus, so the loop ends and the
      // remaining entities are not paid.
      throw;
    } catch (const std::exception& error) {
      spdlog::error("The moves offer's bonus cannot be given: {}", error.what());
    }
  }
}

void PreLoosePopup::ContinueGame(int moves) {
  // Hide comes before OnContinue, so the offer is already closing when the listeners let the
  // battle go on.
  Hide();
  OnContinue.Invoke(moves);
  auto* analytics = telemetry::AnalyticsManager::Instance();
  const level::MovesBuyData* offer = _preLoseData.MovesBuy.get();
  if (analytics) {
    // _isRvEnabled still holds the last result of UpdateAdsButton, that is, whether the offer had
    // its video button.
    analytics->AddMovesPurchaseEvent(offer ? offer->Cost() : 0, moves, _preLoseData.BuyCount,
                                     _isRvEnabled);
  }
  ReportUnrewardedVideo(_preLoseData.LevelNumber);
}

void PreLoosePopup::OnCancelClicked() {
  // Giving up is refused while a payment runs, or the coins could be spent on a level that was
  // just ended.
  if (!IsShowed() || _paying) return;
  OnCancel.Invoke();
  ThiefOfferBanner::ReportFailed(_levelModel, "OutOfMoves");
  Hide();
}

void PreLoosePopup::OnHide() {
  UnbindButtons();
  // Until the next OnShow no ad event reaches this popup, so a late video cannot give moves to a
  // closed offer.
  SubscribeAds(false);
  for (auto* row : _boosterRows) row->SetActive(false);
  _boosters->SetActive(false);
}

}  // namespace level_ui
