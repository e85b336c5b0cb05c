/*
 * Builds a developer panel of dropdowns for rigging the bonus wheel, then turns what they show
 * into the data that the wheel plays. Choice and StatusOf read the captions back as text, the two
 * Fill_ methods convert them to the wheel's own types, and GoToBonusWheel stores the results in
 * _cheatDataSource. It hands that source to the controller before it shows the wheel, and
 * RestoreDataSource undoes this when the wheel closes. List captions, list order and enum numbers
 * have to agree across these steps.
 */
#include "devtools/bonus_wheel_cheat_popup.h"

#include <spdlog/spdlog.h>

#include "bonuses/wheel/bonus_wheel_controller.h"
#include "bonuses/wheel/bonus_wheel_popup.h"
#include "core/popups/popup_manager.h"

#include "core/widgets/widgets.h"
#include "devtools/dev_widgets.h"
#include "engine/localization.h"
#include "engine/random.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

// Heights grow downwards from the panel's centre, so the panel runs from -880 to 880.
constexpr glm::vec2 kPanel{1000, 1760};
constexpr float kColumnX = 226;
// The eighth row lies at -580 + 7 * 96 = 92, clear of the request fields at kRequestsY; more
// wedges or a larger step would run into them.
constexpr float kFirstWedgeY = -580;
constexpr float kWedgeStep = 96;
constexpr glm::vec2 kRewardField{260, 82};
constexpr glm::vec2 kTypeField{180, 82};
constexpr float kRequestsY = 230;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

// The names are both the captions of the reward lists and the keys by which Choice finds the type
// again, so no two types may share one. A new type needs its own case, or it would read as "Coin".
const char* RewardName(BonusWheelCheatPopup::ValidRewardTypes type) {
  using T = BonusWheelCheatPopup::ValidRewardTypes;
  switch (type) {
    case T::Coin:
      return "Coin";
    case T::Energy:
      return "Energy";
    case T::Star:
      return "Star";
    case T::BackupAttack:
      return "BackupAttack";
    case T::SplashAttack:
      return "SplashAttack";
    case T::BoostedAttack:
      return "BoostedAttack";
  }
  return "Coin";
}

// Keeps the order of kRewardTypes, so that list position i stands for kRewardTypes[i].
std::vector<std::string> RewardNames() {
  std::vector<std::string> names;
  for (auto type : BonusWheelCheatPopup::kRewardTypes) names.emplace_back(RewardName(type));
  return names;
}

// The order follows the numbers of WedgeType, because Randomize selects by them, while Choice
// compares the caption with "Golden". Translating or reordering the entries would break one or the
// other.
const std::vector<std::string> kWedgeTypes = {"Regular", "Golden"};
const std::vector<std::string> kRequestStatuses = {"Success", "Fail", "Offline"};

/// What a wedge of each kind pays: coins, energy, stars, and a quarter of an hour of each buff
/// (for the blue, red and green units).
std::vector<level::RewardEntityPtr> RewardAmounts() {
  // Coins stay first: GetSkuFromWedge falls back on the front entry.
  std::vector<level::RewardEntityPtr> amounts = {std::make_shared<level::CoinsRewardEntity>(100),
                                                 std::make_shared<level::EnergyRewardEntity>(5),
                                                 std::make_shared<level::StarsRewardEntity>(2)};
  const std::pair<level::ActiveEffectType, level::ColorType> buffs[] = {
      {level::ActiveEffectType::BackupAttack, level::ColorType::Color1},
      {level::ActiveEffectType::SplashAttack, level::ColorType::Color2},
      {level::ActiveEffectType::BoostedAttack, level::ColorType::Color3}};
  // The buffs share one entity class, so the effect type set here is what GetSkuFromWedge tells
  // them apart by.
  for (const auto& [type, color] : buffs) {
    auto buff = std::make_shared<level::ActiveEffectRewardEntity>(15);
    buff->_activeEffectType = type;
    buff->_unitColor = color;
    amounts.push_back(buff);
  }
  return amounts;
}

}  // namespace

// Builds the panel once and leaves it inactive until Show. BuildRing has to run before the lists
// are filled, since the filling goes through the pointers that it sets. Either argument may be
// null; GoToBonusWheel checks both.
BonusWheelCheatPopup::BonusWheelCheatPopup(core::PopupManager* popups,
                                           bonuses::BonusWheelController* controller)
    : engine::Node("BonusWheelCheatPopup"),
      _popupManager(popups),
      _controller(controller),
      _rewardArrayMapping(RewardAmounts()) {
  widgets::AddDimmer(*this);
  auto& panel = widgets::AddPanel(*this, "Panel", kPanel);
  widgets::AddRibbon(panel, "Title", Localized("wheelcheat_title"), 760)
      .SetPosition(glm::vec2(0, -kPanel.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanel.x / 2 - 40, -kPanel.y / 2 + 40));
  _innerWheel = BuildRing(panel, "Inner", -kColumnX);
  _outerWheel = BuildRing(panel, "Outer", kColumnX);
  _spin_RequestStatusDropdown =
      &AddDropdownField(panel, "SpinRequest", Localized("wheelcheat_spin_request"), kRequestsY);
  _superSpin_DetailsRequestStatusDropdown = &AddDropdownField(
      panel, "GoldenOfferRequest", Localized("wheelcheat_offer_request"), kRequestsY + 105);
  _superSpin_SpinRequestStatusDropdown = &AddDropdownField(
      panel, "SuperSpinRequest", Localized("wheelcheat_super_spin_request"), kRequestsY + 210);
  _goButton = &widgets::AddButton(panel, "GoToBonusWheel", widgets::ButtonColor::Green,
                                  Localized("wheelcheat_go"), {460, 120});
  _goButton->SetPosition(glm::vec2(0, 600));
  _status = &widgets::AddLabel(panel, "Status", "", {900, 120}, 36);
  _status->SetPosition(glm::vec2(0, 730));

  // The lists are filled once, each cleared first.
  for (WheelCheat* ring : {&_innerWheel, &_outerWheel}) {
    ring->winIndexDropdown->Fill({"0", "1", "2", "3", "4", "5", "6", "7"});
    for (WheelWedgeCheat& wedge : ring->wedges) {
      wedge.rewardDropdown->Fill(RewardNames());
      wedge.wedgeTypeDropdown->Fill(kWedgeTypes);
    }
  }
  for (DropdownField* request :
       {_spin_RequestStatusDropdown, _superSpin_DetailsRequestStatusDropdown,
        _superSpin_SpinRequestStatusDropdown}) {
    request->Fill(kRequestStatuses);
  }
  SetActive(false);
}

// Lays out one ring as a column centred on x and returns pointers to the dropdowns, which are
// children of that column. The name goes into the node names, such as "InnerReward0", and into the
// caption's localization key, such as "wheelcheat_Inner", so renaming a ring also needs a new text
// entry.
BonusWheelCheatPopup::WheelCheat BonusWheelCheatPopup::BuildRing(engine::Node& panel,
                                                                 const std::string& name, float x) {
  auto& column = panel.AddChild<engine::Node>(name + "Ring");
  column.SetPosition(glm::vec2(x, 0));
  widgets::AddLabel(column, "Caption", Localized("wheelcheat_" + name), {480, 60}, 44,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -770));
  WheelCheat ring;
  widgets::AddLabel(column, "WinCaption", Localized("wheelcheat_lands_on"), {220, 60}, 36)
      .SetPosition(glm::vec2(-110, -680));
  ring.winIndexDropdown = &column.AddChild<DropdownField>(name + "WinIndex", kTypeField);
  ring.winIndexDropdown->SetPosition(glm::vec2(120, -680));
  for (int i = 0; i < kWedges; ++i) {
    const float y = kFirstWedgeY + kWedgeStep * static_cast<float>(i);
    WheelWedgeCheat wedge;
    wedge.rewardDropdown =
        &column.AddChild<DropdownField>(name + "Reward" + std::to_string(i), kRewardField);
    // Each field is shifted by half the other's width plus 10, which centres the pair with a gap
    // of 20: rewards cover -230 to 30, types 50 to 230.
    wedge.rewardDropdown->SetPosition(glm::vec2(-kTypeField.x / 2 - 10, y));
    wedge.wedgeTypeDropdown =
        &column.AddChild<DropdownField>(name + "Type" + std::to_string(i), kTypeField);
    wedge.wedgeTypeDropdown->SetPosition(glm::vec2(kRewardField.x / 2 + 10, y));
    ring.wedges.push_back(wedge);
  }
  return ring;
}

// Selects by list position, which suits the landing wedge because the captions "0" to "7" equal
// their positions. The upper bounds are the list lengths, so this relies on Range leaving its
// upper bound out. With all wedges back to Regular, a jackpot needs a Golden picked in both rings.
void BonusWheelCheatPopup::Randomize(WheelCheat& ring) {
  ring.winIndexDropdown->Select(engine::Random::Range(0, kWedges));
  for (WheelWedgeCheat& wedge : ring.wedges) {
    wedge.rewardDropdown->Select(engine::Random::Range(0, static_cast<int>(kRewardTypes.size())));
    wedge.wedgeTypeDropdown->Select(static_cast<int>(WedgeType::Regular));
  }
}

// Every call draws anew, so earlier choices are lost, and the message of the last GoToBonusWheel
// is cleared.
void BonusWheelCheatPopup::Show() {
  SetActive(true);
  Randomize(_outerWheel);
  Randomize(_innerWheel);
  _status->SetText("");
}

void BonusWheelCheatPopup::OnEnable() {
  // Subscribes an action and stores its undo. The undo refers to the button itself, so the button
  // must still exist when OnDisable runs.
  auto bind = [this](engine::Button& button, std::function<void()> action) {
    const engine::SubscriptionId id = button.OnClick.Add(*this, std::move(action));
    _unwire.push_back([&button, id] { button.OnClick.Remove(id); });
  };
  bind(*_goButton, [this] { GoToBonusWheel(); });
  bind(*_closeButton, [this] { Hide(); });
}

// If the subscriptions stayed, enabling the panel again would add a second set and one tap would
// run its action twice.
void BonusWheelCheatPopup::OnDisable() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

// Needs filled and selected lists: std::stoi throws on a caption that is not a number. A reward
// caption that matches no name leaves the default, Coin.
BonusWheelCheatPopup::RingChoice BonusWheelCheatPopup::Choice(const WheelCheat& ring) const {
  RingChoice choice;
  // A dropdown's value is read as its caption.
  choice.WinIndex = std::stoi(ring.winIndexDropdown->Caption());
  for (const WheelWedgeCheat& wedge : ring.wedges) {
    WedgeChoice picked;
    const std::string reward = wedge.rewardDropdown->Caption();
    for (auto type : kRewardTypes) {
      if (reward == RewardName(type)) picked.Reward = type;
    }
    picked.Type =
        wedge.wedgeTypeDropdown->Caption() == "Golden" ? WedgeType::Golden : WedgeType::Regular;
    choice.Wedges.push_back(picked);
  }
  return choice;
}

// Every caption other than "Fail" and "Offline", an empty one too, counts as Success.
BonusWheelCheatPopup::RequestStatusType BonusWheelCheatPopup::StatusOf(
    const DropdownField& dropdown) const {
  const std::string caption = dropdown.Caption();
  if (caption == "Fail") return RequestStatusType::Fail;
  if (caption == "Offline") return RequestStatusType::Offline;
  return RequestStatusType::Success;
}

BonusWheelCheatPopup::RequestStatusType BonusWheelCheatPopup::SpinRequestStatus() const {
  return StatusOf(*_spin_RequestStatusDropdown);
}

// Works on the choices alone, without the screen. The at() calls throw std::out_of_range when
// WinIndex lies outside the ring, so an empty ring throws as well.
BonusWheelCheatPopup::SpinChoice BonusWheelCheatPopup::ResultOf(const RingChoice& inner,
                                                                const RingChoice& outer) {
  SpinChoice result;
  const WedgeChoice& innerLanded = inner.Wedges.at(inner.WinIndex);
  const WedgeChoice& outerLanded = outer.Wedges.at(outer.WinIndex);
  result.Jackpot = innerLanded.Type == WedgeType::Golden && outerLanded.Type == WedgeType::Golden;
  // With eight wedges a ring, a jackpot lists 16 rewards, repeated kinds included. A golden Coin
  // inside and a regular Star outside give just Coin, Star.
  if (result.Jackpot) {
    for (const RingChoice* ring : {&inner, &outer}) {
      for (const WedgeChoice& wedge : ring->Wedges) result.Rewards.push_back(wedge.Reward);
    }
  } else {
    result.Rewards = {innerLanded.Reward, outerLanded.Reward};
  }
  return result;
}

// Compares plain numbers, since the enums are unrelated types: first the entity's type, then, for
// a buff, its effect type. A number that matches neither ends in the fallback below.
level::SkuData BonusWheelCheatPopup::GetSkuFromWedge(ValidRewardTypes type) const {
  for (const level::RewardEntityPtr& entity : _rewardArrayMapping) {
    const auto kind = level::SkuDataUtil::GetTypeFromEntity(entity.get());
    if (static_cast<int>(kind) == static_cast<int>(type)) {
      return level::SkuDataUtil::BuildSkuDataFromEntity(entity.get());
    }
    const auto* buff = dynamic_cast<const level::ActiveEffectRewardEntity*>(entity.get());
    if (buff && static_cast<int>(buff->ActiveEffectType()) == static_cast<int>(type)) {
      return level::SkuDataUtil::BuildSkuDataFromEntity(entity.get());
    }
  }
  // The fallback is the 100 coins; front() needs a non-empty list, which RewardAmounts provides.
  return level::SkuDataUtil::BuildSkuDataFromEntity(_rewardArrayMapping.front().get());
}

bonuses::BonusWheelDetails BonusWheelCheatPopup::Fill_BonusWheelDetails() const {
  bonuses::BonusWheelDetails details;
  details.WheelId = "CheatWheel";
  details.FillExtraData(nullptr, 10);
  // The wheel stays Regular even with golden wedges in it; gold is marked on each wedge.
  details.Type = bonuses::WheelType::Regular;
  const auto ring = [this](const WheelCheat& wheel) {
    std::vector<bonuses::BonusWheelWedgeDetails> wedges;
    // The loop binds to a member of the returned temporary, which keeps the whole RingChoice alive
    // until the loop ends.
    for (const WedgeChoice& wedge : Choice(wheel).Wedges) {
      wedges.push_back({wedge.Type == WedgeType::Golden ? bonuses::WedgeType::Golden
                                                        : bonuses::WedgeType::Regular,
                        {GetSkuFromWedge(wedge.Reward)}});
    }
    return wedges;
  };
  details.InnerWedges = ring(_innerWheel);
  details.OuterWedges = ring(_outerWheel);
  return details;
}

// Reads the dropdowns afresh, so it matches Fill_BonusWheelDetails only while no choice changes
// between the two calls; GoToBonusWheel makes them back to back.
bonuses::BonusWheelSpinDetails BonusWheelCheatPopup::Fill_BonusWheelSpinDetails() const {
  const RingChoice inner = Choice(_innerWheel);
  const RingChoice outer = Choice(_outerWheel);
  const SpinChoice choice = ResultOf(inner, outer);
  bonuses::BonusWheelSpinDetails spin;
  spin.InnerRingWedge.Index = inner.WinIndex;
  spin.OuterRingWedge.Index = outer.WinIndex;
  spin.ResultType =
      choice.Jackpot ? bonuses::SpinResultType::Jackpot : bonuses::SpinResultType::Regular;
  for (ValidRewardTypes reward : choice.Rewards) spin.Rewards.push_back(GetSkuFromWedge(reward));
  return spin;
}

void BonusWheelCheatPopup::GoToBonusWheel() {
  auto* wheel =
      _popupManager
          ? _popupManager->GetPopupByType<bonuses::BonusWheelPopup>(core::PopupType::BonusWheel)
          : nullptr;
  // Returns before anything is changed: the controller keeps its source and no close handler is
  // added.
  if (!_controller || !wheel) {
    spdlog::warn("Wheel cheat: the bonus wheel is not in this game");
    _status->SetText(Localized("wheelcheat_off"));
    return;
  }
  _cheatDataSource.RequestStatuses.RequestStatus_BonusWheelSpinDetails =
      StatusOf(*_spin_RequestStatusDropdown);
  _cheatDataSource.RequestStatuses.RequestStatus_GoldenSpinDetails =
      StatusOf(*_superSpin_DetailsRequestStatusDropdown);
  _cheatDataSource.RequestStatuses.RequestStatus_GoldenSpin_SpinDetails =
      StatusOf(*_superSpin_SpinRequestStatusDropdown);
  _cheatDataSource.BonusWheelDetails = Fill_BonusWheelDetails();
  _cheatDataSource.BonusWheelSpinDetails = Fill_BonusWheelSpinDetails();
  // The controller plays the panel's wheels until this wheel closes; the container keeps the
  // game's own source, which the controller takes again then. Handed over directly rather than
  // bound in the container: nothing else that asks for the source meanwhile gets the panel's,
  // and no binding is left behind should the wheel's close never come.
  _controller->UseDataSource(_cheatDataSource);
  // A second press before the wheel has closed would otherwise leave two handlers on the signal.
  // The new one is added before Show, so that it is in place for any close that follows.
  if (_closeSubscription) wheel->OnClosePopup.Remove(_closeSubscription);
  _closeSubscription = wheel->OnClosePopup.Add(*this, [this] { RestoreDataSource(); });
  _status->SetText(Localized("wheelcheat_opened"));
  // std::any stores its own copy of the wheel.
  wheel->Show(std::any(_cheatDataSource.BonusWheelDetails));
}

// Runs as the close handler, which is added only after GoToBonusWheel has found _popupManager
// non-null, hence no check here. It takes itself off the signal, so that later closes of the wheel
// do not rebind again.
void BonusWheelCheatPopup::RestoreDataSource() {
  if (auto* wheel =
          _popupManager->GetPopupByType<bonuses::BonusWheelPopup>(core::PopupType::BonusWheel);
      wheel && _closeSubscription) {
    wheel->OnClosePopup.Remove(_closeSubscription);
  }
  // Cleared even when the wheel is not found, so that the next GoToBonusWheel does not try to
  // remove an old id.
  _closeSubscription = 0;
  if (_controller) _controller->RebindDataSource();
}

}  // namespace devtools
