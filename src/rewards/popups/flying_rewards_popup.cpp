/*
 * Plays the flight of rewards from a centred row to the balances or the PVP tab, then closes by
 * itself. OnShow loads the item views and fills two lists in step, _flyTargets with where each
 * item flies and _fillTargets with the counter that then counts up, so the same index in both
 * means the same reward. Run works through them: it shows the row, waits, flies the items, waits
 * again and hides. The wallet is expected to hold the rewards already, so the counters start below
 * the current balance and end on it.
 */
#include "rewards/popups/flying_rewards_popup.h"

#include <cmath>

#include "core/event_aggregator.h"
#include "core/events/stage_events.h"
#include "core/popups/popup_manager.h"
#include "core/string_extensions.h"
#include "engine/node_tweens.h"
#include "rewards/popups/reward_views.h"
#include "rewards/reward_controller.h"
#include "wallet/currencies_controller.h"

namespace rewards {
namespace widgets = core::widgets;
namespace {

using level::RewardDataEntityType;

constexpr int kItemSlots = 6;
constexpr float kItemSize = 200;
constexpr float kItemGap = 30;
// The balances stand where the map's top bar shows them, so the icons land on the HUD.
constexpr float kTopBarY = widgets::top_bar::kY;
constexpr glm::vec2 kCoinsAt{widgets::top_bar::kCoinsX, kTopBarY};
constexpr glm::vec2 kEnergyAt{widgets::top_bar::kEnergyX, kTopBarY};
constexpr glm::vec2 kStarsAt{widgets::top_bar::kStarsX, kTopBarY};
constexpr float kEnergyWidth = 280;
constexpr glm::vec2 kPvpTabAt{324, 870};

}  // namespace

// The pictures hang in an inner container, apart from the node itself: OnShow places and pops the
// outer node, while Load resets the scale and position of the container.
FlyingRewardsItemView::FlyingRewardsItemView(std::string name) : Node(std::move(name)) {
  _container = &AddChild<engine::Node>("Container");
  _glow = &widgets::AddImage(*_container, "Glow", "ui/icons/booster_glow",
                             {kItemSize * 1.5f, kItemSize * 1.5f});
  _trail = &widgets::AddImage(*_container, "Trail", "effects/glow", {kItemSize, kItemSize});
  _trail->SetActive(false);
  _frame = &widgets::AddImage(*_container, "Frame", "rewards/frame_wood", {kItemSize, kItemSize});
  _frame->SetActive(false);
  _icon = &widgets::AddImage(*_container, "Icon", "", {kItemSize * 0.8f, kItemSize * 0.8f});
  _text = &widgets::AddLabel(*_container, "Amount", "", {kItemSize * 1.3f, 70}, 56,
                             widgets::LabelStyle::Number);
  _text->SetPosition(glm::vec2(0, kItemSize * 0.55f));
}

// Also runs when the view is disabled together with a parent. Switching the view itself off then
// keeps an old reward from coming back when the parent is enabled. The entity is dropped first, so
// a nested call finds none and stops.
void FlyingRewardsItemView::OnDisable() {
  if (_entity) {
    _entity.reset();
    SetActive(false);
  }
}

// The entity carries the amount after multiplication, and the view starts from the amount before
// it. A reward of 200 with a multiplier of 2 is shown as 100, and AnimateMultiplier counts it up
// to 200. A multiplier of 1 or less leaves the entity as it is.
void FlyingRewardsItemView::Load(const level::RewardEntityPtr& entity, float appliedMultiplier) {
  SetActive(true);
  _container->SetScale(1.0f);
  _container->SetPosition(_defaultIconPosition);
  _entity = entity;
  _shown = appliedMultiplier > 1 && entity ? entity->Multiply(1 / appliedMultiplier) : entity;
  _multiplier = appliedMultiplier;
  // Clears the picture of the previous reward, as a null entity or an empty sprite name sets no
  // new one. The cast picks the overload that takes a sprite frame.
  _icon->SetSprite(static_cast<const engine::SpriteFrame*>(nullptr));
  if (_shown) {
    const std::string sprite = _shown->GetSprite();
    if (!sprite.empty()) _icon->SetSprite(sprite);
    _icon->SetActive(!sprite.empty());
    _text->SetText(_shown->GetRewardDescription());
  }
  _text->SetColor(engine::Color::White());
  // The cast of a null entity gives null, so an empty slot shows no frame.
  const bool booster = dynamic_cast<const level::BoosterRewardEntity*>(entity.get()) != nullptr;
  _frame->SetSprite(IsAdvancedBooster(entity) ? "rewards/frame_silver" : "rewards/frame_wood");
  _frame->SetActive(booster);
  PrepareToFly(false);
}

// Glow and amount belong to the standing item and the trail to the flying one; icon and frame stay
// in both states.
void FlyingRewardsItemView::PrepareToFly(bool flying) {
  _glow->SetActive(!flying);
  _trail->SetActive(flying);
  _text->SetActive(!flying);
}

void FlyingRewardsItemView::UpdateColor(engine::Color color) { _text->SetColor(color); }

void FlyingRewardsItemView::UpdateAmount(float value) {
  // The tween passes through fractions, and truncating keeps the text whole: 149.7 shows as 149.
  if (_shown) _text->SetText(_shown->GetRewardDescription(std::trunc(value)));
}

// Fits the count-up into the budget: it starts after _delayTime and ends _presentTime before the
// budget runs out, so the full amount can be read before the flight. When the two times exceed the
// budget, or there is no multiplier above 1, nothing is animated.
void FlyingRewardsItemView::AnimateMultiplier(engine::Color color, float budget) {
  if (!_shown) return;
  const float duration = budget - _delayTime - _presentTime;
  if (duration < 0 || _multiplier <= 1) return;
  const float from = static_cast<float>(_shown->RewardCount());
  engine::Sequence sequence(*this);
  sequence.AppendInterval(_delayTime);
  sequence.AppendCallback([this, color] { UpdateColor(color); });
  sequence.Append(engine::TweenValue(*this, from, _multiplier * from, duration,
                                     [this](float value) { UpdateAmount(value); }));
}

FlyingRewardsTargetView::FlyingRewardsTargetView(std::string name, std::string_view icon,
                                                 float width)
    : Node(std::move(name)) {
  _vfx = &widgets::AddImage(*this, "Full", "effects/glow", {width + 80, 140});
  _vfx->SetActive(false);
  _counter = &AddChild<widgets::Counter>("Counter", icon, width);
}

// The actual balance includes the added amount: with 500 now and 100 added, the counter starts at
// 400 and fills up to 500. A max of 0 means a plain balance; any other value shows a ratio.
void FlyingRewardsTargetView::Setup(int added, int actual, int max) {
  _beforeValue = actual - added;
  _actualValue = actual;
  _maxValue = max;
  _vfx->SetActive(false);
  UpdateText(static_cast<float>(_beforeValue));
}

void FlyingRewardsTargetView::UpdateText(float value) {
  // Zero and negative values stand for the balance before the reward, which is how Run resets a
  // counter with -1.
  const int shown = value <= 0 ? _beforeValue : static_cast<int>(value);
  _counter->SetValue(_maxValue != 0 ? core::StringExtensions::MakeRatio(shown, _maxValue)
                                    : core::StringExtensions::GetConvertedBalance(shown));
}

engine::Tween FlyingRewardsTargetView::SmoothFillAnimation(float duration) {
  auto tween =
      engine::TweenValue(*this, static_cast<float>(_beforeValue), static_cast<float>(_actualValue),
                         duration, [this](float value) { UpdateText(value); });
  // Writes the exact balance at the end, so that the result does not depend on the tween's last
  // value, which UpdateText cuts to an integer.
  tween.OnComplete([this] {
    _vfx->SetActive(true);
    UpdateText(static_cast<float>(_actualValue));
  });
  return tween;
}

FlyingRewardsPopup::FlyingRewardsPopup(core::PopupManager& popups, core::EventAggregator& bus,
                                       wallet::CurrenciesController* wallet,
                                       IRewardMapServices* map)
    : AbstractPopupBase("FlyingRewardsPopup", popups), _bus(bus), _wallet(wallet), _map(map) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  _coinsBalance = &panel.AddChild<FlyingRewardsTargetView>("CoinsBalance", "ui/icons/coin",
                                                           widgets::top_bar::kCoinsWidth);
  _coinsBalance->SetPosition(kCoinsAt);
  _energyBalance =
      &panel.AddChild<FlyingRewardsTargetView>("EnergyBalance", "ui/icons/energy", kEnergyWidth);
  _energyBalance->SetPosition(kEnergyAt);
  _starBalance = &panel.AddChild<FlyingRewardsTargetView>("StarBalance", "ui/icons/star",
                                                          widgets::top_bar::kStarsWidth);
  _starBalance->SetPosition(kStarsAt);
  // The PVP tab's picture, at the map HUD's tab and above this popup, for the boosters and medals
  // to land on. The HUD's tab is a switcher whose looks are its siblings, so it is not lent to
  // this popup: moving its nodes here and back would also reorder the HUD's tab row.
  _pvpTab = &widgets::AddImage(panel, "PvpTab", "ui/icons/tab_pvp", {150, 150});
  _pvpTab->SetPosition(kPvpTabAt);
  _pvpTab->SetActive(false);
  // The slots are created once and reused by every show; they stay inactive until Load fills them.
  for (int i = 0; i < kItemSlots; ++i) {
    auto& item = panel.AddChild<FlyingRewardsItemView>("Reward" + std::to_string(i));
    item.SetActive(false);
    _rewardViews.push_back(&item);
  }
}

float FlyingRewardsPopup::Balance(level::RewardDataEntityTypes type) const {
  return _wallet ? _wallet->GetCurrency(type) : 0;
}

void FlyingRewardsPopup::OnShow(const std::any& args) {
  // Two kinds of argument are accepted. The pointer form of any_cast gives null for another type,
  // so a plain list is tried first and gets a multiplier of 1; the reference form below throws
  // when the type is neither.
  if (const auto* list = std::any_cast<std::vector<level::RewardEntityPtr>>(&args)) {
    _args = FlyingRewardPopupArgs{.Rewards = *list, .AppliedMultiplier = 1};
  } else {
    _args = std::any_cast<const FlyingRewardPopupArgs&>(args);
  }
  using level::RewardDataEntityTypes;
  const int coins = static_cast<int>(Balance(RewardDataEntityTypes::Coin));
  const int energy = static_cast<int>(Balance(RewardDataEntityTypes::Energy));
  const int stars = static_cast<int>(Balance(RewardDataEntityTypes::Star));
  const int maxEnergy = _map ? _map->MaxEnergy() : 0;

  _flyTargets.clear();
  _fillTargets.clear();
  // Every slot gets the pop, also those this show leaves empty, and is then switched off; Load
  // switches the used ones on. The steps take 0.15 + 3 * 0.21 = 0.78 in all, and the callback sets
  // the scale to exactly 1 after the last step's 0.99.
  for (FlyingRewardsItemView* view : _rewardViews) {
    view->SetActive(true);
    engine::Sequence pop(*view);
    view->SetScale(0.0f);
    pop.Append(engine::ScaleTo(*view, 1.5f, 0.15))
        .Append(engine::ScaleTo(*view, 0.9f, 0.21))
        .Append(engine::ScaleTo(*view, 1.03f, 0.21))
        .Append(engine::ScaleTo(*view, 0.99f, 0.21))
        .AppendCallback([view] { view->SetScale(1.0f); });
    view->SetActive(false);
  }
  // All three counters start with nothing added, so one without a reward in this show displays its
  // current balance. The switch below sets up again those that do get a reward.
  _coinsBalance->Setup(0, coins, 0);
  _energyBalance->Setup(0, energy, maxEnergy);
  _starBalance->Setup(0, stars, 0);
  for (auto* counter : {_coinsBalance, _energyBalance, _starBalance}) counter->SetActive(true);
  _pvpTab->SetActive(false);

  // Rewards beyond the number of slots are neither shown nor flown.
  const std::size_t shown = std::min(_args->Rewards.size(), _rewardViews.size());
  // Centres the row with a step of 200 + 30 = 230: three items stand at -230, 0 and 230. The cast
  // comes before the subtraction because an unsigned 0 - 1 would wrap round for an empty list.
  const float left = -(static_cast<float>(shown) - 1) * 0.5f * (kItemSize + kItemGap);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& reward = _args->Rewards[i];
    FlyingRewardsItemView* view = _rewardViews[i];
    view->Load(reward, _args->AppliedMultiplier);
    view->SetPosition(glm::vec2(left + static_cast<float>(i) * (kItemSize + kItemGap), 0));
    // A null reward keeps its place in the row but gets no target, so it does not fly.
    if (!reward) continue;
    const int count = reward->RewardCount();
    switch (reward->RewardEntityType()) {
      case RewardDataEntityType::CoinsReward:
        _coinsBalance->Setup(count, coins, 0);
        _flyTargets.emplace_back(view, &_coinsBalance->TargetTransform());
        _fillTargets.push_back(_coinsBalance);
        break;
      case RewardDataEntityType::EnergyReward:
        _energyBalance->Setup(count, energy, maxEnergy);
        _flyTargets.emplace_back(view, &_energyBalance->TargetTransform());
        _fillTargets.push_back(_energyBalance);
        break;
      case RewardDataEntityType::StarsReward:
        _starBalance->Setup(count, stars, 0);
        _flyTargets.emplace_back(view, &_starBalance->TargetTransform());
        _fillTargets.push_back(_starBalance);
        break;
      case RewardDataEntityType::BoosterReward:
      case RewardDataEntityType::MedalsReward:
        _pvpTab->SetActive(true);
        _flyTargets.emplace_back(view, _pvpTab);
        // The tab has no counter to fill. The null entry keeps this list in step with _flyTargets,
        // which Run reads by the same index.
        _fillTargets.push_back(nullptr);
        break;
      // Other kinds of reward are shown in the row and stay there until the popup hides.
      default:
        break;
    }
  }
  _run = Run();
}

engine::Task<> FlyingRewardsPopup::Run() {
  for (FlyingRewardsTargetView* target : _fillTargets) {
    if (target) target->UpdateText(-1);
  }
  // The same ShowTime is the budget of the count-up and the wait below, so the amounts are final
  // before the items leave.
  for (FlyingRewardsItemView* view : _rewardViews) view->AnimateMultiplier(kBonusYellow, ShowTime);
  co_await engine::Delay(ShowTime);
  for (std::size_t i = 0; i < _flyTargets.size(); ++i) {
    auto [view, target] = _flyTargets[i];
    view->PrepareToFly(true);
    // Move, shrinking and counter all last FlyTime, so an item vanishes at its target just as the
    // balance reaches its final value.
    engine::Node& item = view->ItemTransform();
    engine::MoveTo(item, glm::vec2(target->WorldPosition()), FlyTime)
        .SetEase(engine::Ease::OutCubic);
    engine::ScaleTo(item, 0.0f, FlyTime);
    if (_fillTargets[i]) _fillTargets[i]->SmoothFillAnimation(FlyTime);
  }
  co_await engine::Delay(FlyTime);
  // Leaves the filled balances in view for a moment before the popup goes.
  co_await engine::Delay(CloseTime);
  Hide();
}

void FlyingRewardsPopup::OnHide() {
  // Only the first hide after a show gets past this check, so the steps below are not repeated.
  if (!_args) return;
  _args.reset();
  _coinsBalance->SetActive(false);
  _energyBalance->SetActive(false);
  _pvpTab->SetActive(false);
  for (FlyingRewardsItemView* view : _rewardViews) view->SetActive(false);
  if (_wallet) _wallet->ConsolidateAllCounters();
  _bus.SendEvent(core::RefreshInventoryEvent{});
  // The request serves one hide: it is cleared before the next popup is shown, and that popup
  // comes last, after this one has put away its own state.
  if (ShowGoBackToBattlePopup) {
    ShowGoBackToBattlePopup = false;
    Popups().ShowPopupByType(core::PopupType::PVPBackToBattlePopup);
  }
}

}  // namespace rewards
