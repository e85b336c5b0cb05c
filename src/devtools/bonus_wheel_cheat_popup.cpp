#include "devtools/bonus_wheel_cheat_popup.h"

#include <spdlog/spdlog.h>

#include "core/widgets/widgets.h"
#include "devtools/dev_widgets.h"
#include "engine/localization.h"
#include "engine/random.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kPanel{1000, 1760};
constexpr float kColumnX = 240;
constexpr float kFirstWedgeY = -580;
constexpr float kWedgeStep = 96;
constexpr glm::vec2 kRewardField{260, 82};
constexpr glm::vec2 kTypeField{180, 82};
constexpr float kRequestsY = 230;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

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

std::vector<std::string> RewardNames() {
  std::vector<std::string> names;
  for (auto type : BonusWheelCheatPopup::kRewardTypes) names.emplace_back(RewardName(type));
  return names;
}

const std::vector<std::string> kWedgeTypes = {"Regular", "Golden"};
const std::vector<std::string> kRequestStatuses = {"Success", "Fail", "Offline"};

}  // namespace

BonusWheelCheatPopup::BonusWheelCheatPopup() : engine::Node("BonusWheelCheatPopup") {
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
    wedge.rewardDropdown->SetPosition(glm::vec2(-kTypeField.x / 2 - 10, y));
    wedge.wedgeTypeDropdown =
        &column.AddChild<DropdownField>(name + "Type" + std::to_string(i), kTypeField);
    wedge.wedgeTypeDropdown->SetPosition(glm::vec2(kRewardField.x / 2 + 10, y));
    ring.wedges.push_back(wedge);
  }
  return ring;
}

void BonusWheelCheatPopup::Randomize(WheelCheat& ring) {
  ring.winIndexDropdown->Select(engine::Random::Range(0, kWedges));
  for (WheelWedgeCheat& wedge : ring.wedges) {
    wedge.rewardDropdown->Select(engine::Random::Range(0, static_cast<int>(kRewardTypes.size())));
    wedge.wedgeTypeDropdown->Select(static_cast<int>(WedgeType::Regular));
  }
}

void BonusWheelCheatPopup::Show() {
  SetActive(true);
  Randomize(_outerWheel);
  Randomize(_innerWheel);
  _status->SetText("");
}

void BonusWheelCheatPopup::OnEnable() {
  auto bind = [this](engine::Button& button, std::function<void()> action) {
    const engine::SubscriptionId id = button.OnClick.Add(*this, std::move(action));
    _unwire.push_back([&button, id] { button.OnClick.Remove(id); });
  };
  bind(*_goButton, [this] { GoToBonusWheel(); });
  bind(*_closeButton, [this] { Hide(); });
}

void BonusWheelCheatPopup::OnDisable() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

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

BonusWheelCheatPopup::RequestStatusType BonusWheelCheatPopup::SpinRequestStatus() const {
  const std::string caption = _spin_RequestStatusDropdown->Caption();
  if (caption == "Fail") return RequestStatusType::Fail;
  if (caption == "Offline") return RequestStatusType::Offline;
  return RequestStatusType::Success;
}

BonusWheelCheatPopup::SpinChoice BonusWheelCheatPopup::ResultOf(const RingChoice& inner,
                                                                const RingChoice& outer) {
  SpinChoice result;
  const WedgeChoice& innerLanded = inner.Wedges.at(inner.WinIndex);
  const WedgeChoice& outerLanded = outer.Wedges.at(outer.WinIndex);
  result.Jackpot = innerLanded.Type == WedgeType::Golden && outerLanded.Type == WedgeType::Golden;
  if (result.Jackpot) {
    for (const RingChoice* ring : {&inner, &outer}) {
      for (const WedgeChoice& wedge : ring->Wedges) result.Rewards.push_back(wedge.Reward);
    }
  } else {
    result.Rewards = {innerLanded.Reward, outerLanded.Reward};
  }
  return result;
}

void BonusWheelCheatPopup::GoToBonusWheel() {
  const SpinChoice spin = ResultOf(Choice(_innerWheel), Choice(_outerWheel));
  spdlog::info("Wheel cheat: a {} spin paying {} rewards; the bonus wheel is not in this game",
               spin.Jackpot ? "jackpot" : "regular", spin.Rewards.size());
  _status->SetText(Localized("wheelcheat_not_available"));
}

}  // namespace devtools
