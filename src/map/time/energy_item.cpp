/*
 * Builds and drives one on-screen energy counter. The constructor creates the whole node tree
 * once; later calls only switch parts on or off and change the bar, numbers and texts. Enabling
 * the node registers it with EnergyCounter, which feeds it through the IEnergyItem methods, and
 * disabling or destroying it ends that. No energy or time is worked out here, only how full the
 * bar is.
 */
#include "map/time/energy_item.h"

#include <cmath>

#include "core/string_extensions.h"
#include "core/widgets/widgets.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "player_data/timer.h"

namespace map {
namespace {

namespace widgets = core::widgets;

constexpr float kIconSize = 110;
constexpr glm::vec2 kBarSize{EnergyItem::kWidth - 40, 64};
constexpr glm::vec2 kTimerSize{220, 44};

// Hands the label back through `text` while the timer takes over the holder it sits in. Moving the
// holder passes on ownership of the node and not a new address, so the pointer stays valid.
player_data::TimerView& AddTimer(engine::Node& parent, std::string name, engine::Text*& text) {
  auto holder = std::make_unique<engine::Node>(name + "Holder");
  auto& back = widgets::AddImage(*holder, "Back", "ui/counter", kTimerSize, true);
  text = &widgets::AddLabel(back, "Text", "", {kTimerSize.x - 20, kTimerSize.y}, 32,
                            widgets::LabelStyle::Number);
  auto& timer = parent.AddChild<player_data::TimerView>(text);
  timer.SetName(std::move(name));
  timer.Adopt(std::move(holder));
  return timer;
}

}  // namespace

EnergyItem::EnergyItem(std::string name, EnergyCounter& energyCounter, EnergyItemType type)
    : Node(std::move(name)), _type(type), _energyCounter(energyCounter) {
  SetPivot({0.5f, 0.5f});
  SetSize({kWidth, kHeight});
  _containerGlowHolder =
      &widgets::AddImage(*this, "Glow", "ui/bar_fill", {kBarSize.x + 24, kBarSize.y + 24}, true);
  _containerGlowHolder->SetAlpha(0.55f);
  _containerGlowHolder->SetPosition(glm::vec2(20, 0));
  _progressImage = &AddChild<widgets::ProgressBar>("Bar", kBarSize);
  _progressImage->SetPosition(glm::vec2(20, 0));
  _energyTMP = &widgets::AddLabel(*_progressImage, "Count", "0/0", {kBarSize.x - 60, kBarSize.y},
                                  44, widgets::LabelStyle::Number);
  _energyTMP->SetPosition(glm::vec2(18, -2));
  _vfxHolder = &widgets::AddImage(*this, "Sparkle", "ui/icons/star", {60, 60});
  _vfxHolder->SetPosition(glm::vec2(kWidth / 2 - 10, -kHeight / 2 + 10));
  _unlimitedEnergyHolder = &AddChild<engine::Node>("Unlimited");
  widgets::AddLabel(*_unlimitedEnergyHolder, "Infinity", "\u221e", {kBarSize.x - 60, kBarSize.y},
                    56, widgets::LabelStyle::Number)
      .SetPosition(glm::vec2(38, -2));
  widgets::AddImage(*this, "Icon", "ui/icons/energy", {kIconSize, kIconSize})
      .SetPosition(glm::vec2(-kWidth / 2 + 30, 0));
  _timer = &AddTimer(*this, "Timer", _timerText);
  // Half the item's height plus half the timer's, less 4: 48 + 22 - 4 = 66.
  _timer->SetPosition(glm::vec2(20, kHeight / 2 + kTimerSize.y / 2 - 4));
  _unlimitedTimer = &AddTimer(*_unlimitedEnergyHolder, "UnlimitedTimer", _unlimitedTimerText);
  _unlimitedTimer->SetPosition(glm::vec2(20, kHeight / 2 + kTimerSize.y / 2 - 4));

  // The optional parts start hidden. The unlimited timer is a child of the unlimited holder, so
  // hiding the holder hides it too.
  _containerGlowHolder->SetActive(false);
  _vfxHolder->SetActive(false);
  _unlimitedEnergyHolder->SetActive(false);
  _timer->Show(false);
}

float EnergyItem::FillAmount() const { return _progressImage->Progress(); }

// EnergyCounter keeps plain pointers to its items, so each registration needs its removal. The
// flag pairs them up and turns a repeated call into a no-op.
void EnergyItem::OnEnable() {
  if (_registered) return;
  _registered = true;
  _energyCounter.AddEnergyItem(*this);
}

void EnergyItem::OnDisable() {
  if (!_registered) return;
  _registered = false;
  _energyCounter.RemoveEnergyItem(*this);
}

void EnergyItem::OnDestroy() { OnDisable(); }

// Without a cap there is no ratio to show, so the item stays as it was. Otherwise 12 of 30 fills
// the bar to 0.4, while 45 of 30 fills it to 1 and the text still shows the full count.
void EnergyItem::UpdateEnergyCounter(int energy, int maxEnergy, bool isAnimated) {
  if (maxEnergy == 0) return;
  float target = std::fmin(static_cast<float>(energy) / static_cast<float>(maxEnergy), 1.0f);
  if (std::isnan(target)) target = 0;
  if (isAnimated) {
    const float current = _progressImage->Progress();
    if (current < target) {
      _vfxHolder->SetActive(true);
    } else if (current > target) {
      PlayEnergySpent();
    }
    // An earlier fill has to end first, or two tweens would write the bar's progress at once. The
    // new one starts from the progress shown now, so an interrupted fill goes on without a jump.
    if (_fill.IsValid()) _fill.Kill();
    _fill = engine::TweenValue(*this, current, target, FillingTime, [this](float value) {
              _progressImage->SetProgress(value);
            }).OnComplete([this] { _vfxHolder->SetActive(false); });
  } else {
    if (_fill.IsValid()) _fill.Kill();
    _progressImage->SetProgress(target);
  }
  _energyTMP->SetText(core::StringExtensions::AddSeparatorToBigNumber(energy) + "/" +
                      std::to_string(maxEnergy));
  _containerGlowHolder->SetActive(energy == 0);
}

void EnergyItem::PlayEnergySpent() {
  ++_spentCount;
  engine::PunchScale(*_progressImage, {0.12f, 0.12f}, 0.3);
}

void EnergyItem::SetUnlimitedView(bool isUnlimited) {
  _unlimitedEnergyHolder->SetActive(_unlimitedEnergyHolder->IsActiveSelf() && isUnlimited);
  _energyTMP->SetActive(_energyTMP->IsActiveSelf() && !isUnlimited);
  if (isUnlimited) _progressImage->SetProgress(1);
}

void EnergyItem::ShowTimer(bool isEnable) {
  _timer->Show(isEnable);
  _unlimitedTimer->Show(isEnable);
}

void EnergyItem::UpdateEnergyTimer(const std::optional<std::string>& energyTimeLeft) {
  if (!energyTimeLeft) return;
  _timer->UpdateTimer(*energyTimeLeft);
  _unlimitedTimer->UpdateTimer(*energyTimeLeft);
}

}  // namespace map
