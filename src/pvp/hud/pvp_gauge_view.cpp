/*
 * Draws one round gauge with its bar, icons and glow, and decides when it can be tapped. The glow
 * needs both a request to be visible and the consumable flag; the button also needs the gauge to
 * belong to the local player. Filling the bar changes neither, so the owner calls
 * SetItemConsumable once a full gauge may be used. Two coroutines run beside this: one flashes
 * when points arrive, the other nudges the button while the item is available.
 */
#include "pvp/hud/pvp_gauge_view.h"

#include <fmt/format.h>

#include "core/event_aggregator.h"
#include "core/events/pvp_events.h"
#include "core/widgets/widgets.h"
#include "engine/node_tweens.h"
#include "level_ui/color_bomb/color_bomb_view.h"

namespace pvp {
namespace widgets = core::widgets;

PVPGaugeView::PVPGaugeView(std::string name, bool withCaptain) : Node(std::move(name)) {
  SetSize({kDiameter + 20, kDiameter + 60});
  _vfxGlow = &widgets::AddImage(*this, "Glow", "ui/icons/booster_glow",
                                {kDiameter * 1.6f, kDiameter * 1.6f});
  _useButton = &AddChild<engine::Button>("UseButton");
  _useButton->SetSize({kDiameter, kDiameter});
  _progressBarView =
      &_useButton->AddChild<level_ui::ColorBombProgressBarView>("ProgressBar", kDiameter);
  _bombIcon = &widgets::AddImage(*_useButton, "Icon", "", {kDiameter * 0.62f, kDiameter * 0.62f});
  _vfxFilling = &widgets::AddImage(*_useButton, "Filling", "pvp_hud/gauge_flash",
                                   {kDiameter * 1.2f, kDiameter * 1.2f});
  _vfxGlowAboveHolder = &widgets::AddImage(*_useButton, "GlowAbove", "pvp_hud/gauge_ring_glow",
                                           {kDiameter * 1.1f, kDiameter * 1.1f});
  _vfxFillingAboveHolder = &widgets::AddImage(*_useButton, "FillingAbove", "pvp_hud/gauge_spark",
                                              {kDiameter * 0.9f, kDiameter * 0.9f});
  // Without a captain the pointer stays null, and later code checks it.
  if (withCaptain) {
    _captainIcon = &widgets::AddImage(*_useButton, "Captain", "", {64, 64});
    _captainIcon->SetPosition(glm::vec2(-kDiameter / 2 + 14, kDiameter / 2 - 14));
  }
  _stat = &widgets::AddLabel(*this, "Stat", "0 / 0", {kDiameter + 40, 44}, 30,
                             widgets::LabelStyle::Number);
  _stat->SetPosition(glm::vec2(0, kDiameter / 2 + 24));
  // Icons show once the match names the items.
  _bombIcon->SetActive(false);
  if (_captainIcon) _captainIcon->SetActive(false);
  for (engine::Node* node : {_vfxGlow, _vfxGlowAboveHolder, _vfxFilling, _vfxFillingAboveHolder}) {
    node->SetActive(false);
  }
  // Stays closed until SetItemVisibility finds the item available.
  _useButton->SetInteractable(false);
}

void PVPGaugeView::Init(int maxValue, bool isPlayerUsable, core::EventAggregator* bus) {
  _maxValue = maxValue;
  _isPlayerUsable = isPlayerUsable;
  _eventAggregator = bus;
  SetProgressBarValue(maxValue, 0);
  // With this cleared, a later SetItemVisibility(true) from a turn switch keeps the gauge dark,
  // and a reminder loop finds its condition false.
  _isConsumable = false;
  SetItemVisibility(false);
  _vfxFilling->SetActive(false);
  _vfxFillingAboveHolder->SetActive(false);
}

// Keeps the maximum, the owner and the bus from Init: a gauge at 10 of 10 goes to "0 / 10".
void PVPGaugeView::Drain() {
  SetProgressBarValue(_maxValue, 0);
  _isConsumable = false;
  SetItemVisibility(false);
  _vfxFilling->SetActive(false);
  _vfxFillingAboveHolder->SetActive(false);
}

void PVPGaugeView::SetProgressBarValue(int maxValue, float currentValue) {
  _maxValue = maxValue;
  // The label drops the fraction, so 7.9 reads 7, while the bar gets the full value.
  _stat->SetText(fmt::format("{0} / {1}", static_cast<int>(currentValue), maxValue));
  _progressBarView->SetProgress(maxValue, currentValue);
}

void PVPGaugeView::SetIconBooster(std::string_view sprite) {
  _bombIcon->SetSprite(sprite);
  // An empty sprite name hides the icon.
  _bombIcon->SetActive(!sprite.empty());
}

void PVPGaugeView::SetIconCaptain(std::string_view sprite) {
  if (!_captainIcon) return;
  _captainIcon->SetSprite(sprite);
  _captainIcon->SetActive(!sprite.empty());
}

void PVPGaugeView::SetItemConsumable(bool consumable) {
  _isConsumable = consumable;
  // This runs after every fill, so without the clearing one tap would be reported several times.
  // OnDisable drops the handler too, and this call attaches it again.
  _useButton->OnClick.Clear();
  _useButton->OnClick.Add(*this, &PVPGaugeView::OnUseButtonClicked);
  SetItemVisibility(consumable);
}

void PVPGaugeView::SetItemVisibility(bool visible) {
  // Visible but not consumable, or consumable but not visible, both switch the glow and the button
  // off.
  _isAvailable = visible && _isConsumable;
  _vfxGlow->SetActive(_isAvailable);
  _vfxGlowAboveHolder->SetActive(_isAvailable);
  SetUseButtonInteractable(_isAvailable);
  // The reminder runs only for a gauge that is on screen.
  if (_isAvailable && IsActiveInHierarchy()) {
    // This method is called at many state changes, and the flag keeps each call from starting
    // another loop.
    if (!_reminding) {
      _reminding = true;
      // The raised number belongs to the new loop, so an older one still waiting sees a mismatch
      // and ends.
      RemindRoutine(++_remindGeneration);
    }
  } else {
    StopReminder();
  }
}

void PVPGaugeView::SetUseButtonInteractable(bool interactable) {
  // A rival's full gauge glows but takes no taps.
  _useButton->SetInteractable(interactable && _isPlayerUsable);
}

void PVPGaugeView::OnUseButtonClicked() {
  // Closed before the listeners run, so a quick second tap is not reported and whatever state they
  // set afterwards stands.
  _useButton->SetInteractable(false);
  OnUseItemClicked.Invoke(_itemType);
  if (_eventAggregator) _eventAggregator->SendEvent(core::PVPBoosterClickEvent{});
}

void PVPGaugeView::ShowFilling(float awaitingTime) {
  // A gauge that is not on screen starts no fill effect.
  if (IsActiveInHierarchy()) FillingRoutine(awaitingTime);
}

engine::Task<> PVPGaugeView::FillingRoutine(float awaitingTime) {
  // The flash waits until the points have arrived. Init and Drain switch the effect nodes off
  // again.
  co_await engine::Delay(awaitingTime);
  SetTrigger(Filling);
  _vfxFilling->SetActive(true);
  _vfxFillingAboveHolder->SetActive(true);
  co_await engine::Delay(_fillingTimer);
}

engine::Task<> PVPGaugeView::RemindRoutine(int generation) {
  while (_isConsumable && generation == _remindGeneration) {
    // The wait comes first, so an item that has just become available is not nudged at once.
    co_await engine::Delay(kRemindSeconds);
    SetTrigger(Remind);
  }
  // Only the newest loop may clear the flag; a replaced one doing so would let another loop start
  // beside the running one.
  if (generation == _remindGeneration) _reminding = false;
}

void PVPGaugeView::SetTrigger(const char* trigger) {
  _triggers.emplace_back(trigger);
  // Compares the text, not the pointers. Every other trigger plays the filling flash.
  if (std::string_view(trigger) == Remind) {
    engine::PunchScale(*_useButton, {0.18f, 0.18f}, 0.5, 6, 0.5f);
  } else {
    // The previous fade leaves the flash dimmed, so it is brought back to full before fading
    // again.
    _vfxFilling->SetAlpha(1);
    engine::FadeTo(*_vfxFilling, 0.35f, _fillingTimer);
  }
}

void PVPGaugeView::OnDisable() {
  _useButton->OnClick.Clear();
  StopReminder();
}

}  // namespace pvp
