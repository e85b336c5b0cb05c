/*
 * Lets the player choose which boosters go into the bar, and announces a newly unlocked one in a
 * popup of its own. A tap on a list entry or a remove button reaches BoosterScreen through the
 * views' signals; the screen builds a new selection from what the slots hold and passes it to
 * BoostersController, without filling a slot itself. Nodes are built once and kept, while handlers
 * are added on show or enable and removed on hide or disable. On show the list entries must be
 * created before Subscribe runs, since it connects just those that exist.
 */
#include "level_ui/boosters/booster_screen.h"

#include <algorithm>

#include "core/localization_utils.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level_ui/boosters/boosters_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

// Positions are relative to the parent's centre and negative y is up, so the header sits at y =
// -740, half of 1480.
constexpr glm::vec2 kPanelSize{960, 1480};
constexpr glm::vec2 kSlot{160, 160};
// In the list this is the distance between entry centres: three columns of 160 span 2 * 290 + 160
// = 740, inside the panel's 960.
constexpr float kSlotSpacing = 290;
constexpr float kRowHeight = 400;

std::string Localized(std::string_view key) { return engine::Localization::Current().Get(key); }

}  // namespace

SelectedBoosterItemView::SelectedBoosterItemView(std::string name, core::EventAggregator* bus,
                                                 glm::vec2 size, bool removable)
    : BoosterItemView(std::move(name), bus, size) {
  // A slot that is not removable gets neither the button nor the texts, so the other methods test
  // those pointers before use.
  if (!removable) return;
  AddTexts(size);
  _removeButton = &widgets::AddCloseButton(*this, "Remove");
  _removeButton->SetScale(0.7f);
  _removeButton->SetPosition(glm::vec2(size.x / 2 - 10, -size.y / 2 + 10));
}

void SelectedBoosterItemView::OnEnable() {
  if (_removeButton) _removeButton->OnClick.Add(*this, &SelectedBoosterItemView::OnRemoveClicked);
}

void SelectedBoosterItemView::OnDisable() {
  if (_removeButton) {
    _removeButton->OnClick.Remove(*this, &SelectedBoosterItemView::OnRemoveClicked);
  }
}

void SelectedBoosterItemView::UpdateItemView() {
  BoosterItemView::UpdateItemView();
  if (_removeButton) _removeButton->SetActive(_boosterItem != nullptr);
  // Name and description are created together by AddTexts, so one test covers both.
  if (!_itemNameText) return;
  _itemNameText->SetActive(_boosterItem != nullptr);
  _itemDescriptionText->SetActive(_boosterItem != nullptr);
  if (!_boosterItem) return;
  _itemNameText->SetText(core::LocalizationUtils::GetBoosterName(_boosterItem->Type()));
  _itemDescriptionText->SetText(
      core::LocalizationUtils::GetBoosterDescription(_boosterItem->Type()));
}

// The slot is emptied before ItemRemoved fires, because the screen's handler collects the
// selection from the slots and would otherwise store the removed booster again.
void SelectedBoosterItemView::OnRemoveClicked() {
  _boosterItem = nullptr;
  UpdateItemView();
  ItemRemoved.Invoke();
}

AvailableBoosterItemView::AvailableBoosterItemView(std::string name, core::EventAggregator* bus,
                                                   glm::vec2 size)
    : BoosterItemView(std::move(name), bus, size) {
  AddTexts(size);
  _hintButton = &widgets::AddButton(*this, "Hint", widgets::ButtonColor::Blue, "?", {64, 64});
  _hintButton->SetPosition(glm::vec2(-size.x / 2 + 10, -size.y / 2 + 10));
}

void AvailableBoosterItemView::OnEnable() {
  BoosterItemView::OnEnable();
  _hintButton->OnClick.Add(*this, &AvailableBoosterItemView::OnHintClicked);
}

void AvailableBoosterItemView::OnDisable() {
  BoosterItemView::OnDisable();
  _hintButton->OnClick.Remove(*this, &AvailableBoosterItemView::OnHintClicked);
}

void AvailableBoosterItemView::UpdateItemView() {
  BoosterItemView::UpdateItemView();
  _hintButton->SetActive(_boosterItem != nullptr);
  if (!_boosterItem) return;
  _itemNameText->SetText(core::LocalizationUtils::GetBoosterName(_boosterItem->Type()));
  _itemDescriptionText->SetText(
      core::LocalizationUtils::GetBoosterDescription(_boosterItem->Type()));
}

// An entry without a booster sends nothing, so listeners get a non-null item from here.
void AvailableBoosterItemView::OnHintClicked() {
  if (_boosterItem) ItemHintClicked.Invoke(_boosterItem);
}

BoosterScreen::BoosterScreen(core::PopupManager& popups, BoostersController& boosters,
                             core::EventAggregator& bus)
    : AbstractPopupBase("BoosterScreen", popups), _boostersController(boosters), _bus(bus) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kPanelSize);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", Localized("boosterscreen_title"), 740)
      .SetPosition(glm::vec2(0, -kPanelSize.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(kPanelSize.x / 2 - 40, -kPanelSize.y / 2 + 40));

  widgets::AddLabel(panel, "SelectedCaption", Localized("boosterscreen_selected"), {800, 56}, 42,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -600));
  _selectedBoosterHolderView = &panel.AddChild<SelectedBoosterHolderView>("Selected", boosters);
  _selectedBoosterHolderView->SetPosition(glm::vec2(0, -420));
  // These slots get no bus, unlike the list entries. Subscribe casts each view in this row to
  // SelectedBoosterItemView, so no other type may be added to it.
  for (int i = 0; i < kSelectedSlots; ++i) {
    _selectedBoosterHolderView->AddSlot<SelectedBoosterItemView>(
        kSlotSpacing, "SelectedBooster" + std::to_string(i), nullptr, kSlot, true);
  }

  widgets::AddLabel(panel, "AvailableCaption", Localized("boosterscreen_available"), {800, 56}, 42,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -110));
  _availableItemsHolder = &panel.AddChild<engine::Node>("Available");
  _availableItemsHolder->SetPosition(glm::vec2(0, 50));

  _hintView = &panel.AddChild<BoosterHintView>("HintCard");
  _hintView->SetActive(false);
  _floatingText =
      &widgets::AddLabel(panel, "FloatingText", "", {800, 80}, 52, widgets::LabelStyle::Title);
  _floatingText->SetActive(false);
}

void BoosterScreen::OnShow() {
  _closeButton->OnClick.Add(*this, &BoosterScreen::OnCloseClicked);
  _selectedBoosterHolderView->RegisterView();
  InitAvailableItems(_boostersController.GetAvailableBoosters());
  Subscribe(true);
}

void BoosterScreen::OnHide() {
  _closeButton->OnClick.Remove(*this, &BoosterScreen::OnCloseClicked);
  Subscribe(false);
}

void BoosterScreen::Subscribe(bool subscribe) {
  // A repeated call with the same value does nothing, so handlers are neither doubled nor removed
  // twice. An entry added to the list while subscribed stays unconnected until the next hide and
  // show.
  if (subscribe == _subscribed) return;
  _subscribed = subscribe;
  for (BoosterItemView* slot : _selectedBoosterHolderView->ItemViews()) {
    auto& selected = static_cast<SelectedBoosterItemView&>(*slot);
    if (subscribe) {
      selected.ItemRemoved.Add(*this, &BoosterScreen::OnSelectedItemRemoved);
    } else {
      selected.ItemRemoved.Remove(*this, &BoosterScreen::OnSelectedItemRemoved);
    }
  }
  for (AvailableBoosterItemView* entry : _availableItems) {
    if (subscribe) {
      entry->ItemHintClicked.Add(*this, &BoosterScreen::OnAvailableItemHintClicked);
      entry->OnTapPressed.Add(*this, &BoosterScreen::OnAvailableItemSelectClicked);
    } else {
      entry->ItemHintClicked.Remove(*this, &BoosterScreen::OnAvailableItemHintClicked);
      entry->OnTapPressed.Remove(*this, &BoosterScreen::OnAvailableItemSelectClicked);
    }
  }
}

// Entries are created only when the list is longer than before and are reused otherwise: with 4
// entries built and 5 items, just the one at index 4 is added, and all five get Init.
void BoosterScreen::InitAvailableItems(const std::vector<level::BoosterItemPtr>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (_availableItems.size() < i + 1) {
      auto& entry = _availableItemsHolder->AddChild<AvailableBoosterItemView>(
          "AvailableBooster" + std::to_string(i), &_bus, kSlot);
      const int column = static_cast<int>(i) % kColumns;
      const int row = static_cast<int>(i) / kColumns;
      // Rows fill from left to right: index 4 gives column 1 and row 1, thus (0, 400). Subtracting
      // 1 centres three columns at -290, 0 and 290, so it has to change along with kColumns.
      entry.SetPosition(glm::vec2((column - 1) * kSlotSpacing, row * kRowHeight));
      _availableItems.push_back(&entry);
    }
    _availableItems[i]->Init(items[i]);
  }
}

// Empty slots are skipped, so gaps close up: with only the first and third slot filled, the result
// has two entries. Only Type is set here; the other fields of BoosterData keep their initial
// values.
std::vector<level::BoosterData> BoosterScreen::GetCurrentlySelectedItems() const {
  std::vector<level::BoosterData> selected;
  for (BoosterItemView* slot : _selectedBoosterHolderView->ItemViews()) {
    if (!slot->BoosterItem()) continue;
    level::BoosterData data;
    data.Type = slot->BoosterItem()->Type();
    selected.push_back(data);
  }
  return selected;
}

void BoosterScreen::OnSelectedItemRemoved() {
  _boostersController.SetSelectedBoosters(GetCurrentlySelectedItems());
}

// The order of the two refusals matters: an item that a slot already holds gets its own message
// even when the row is full, and the request to unequip first is left for items that no slot
// holds.
void BoosterScreen::OnAvailableItemSelectClicked(level::BoosterItemPtr item) {
  if (!item) return;
  const auto& slots = _selectedBoosterHolderView->ItemViews();
  if (std::any_of(slots.begin(), slots.end(),
                  [&item](BoosterItemView* slot) { return slot->BoosterItem() == item; })) {
    ShowFloatingMessage(Localized("boosterscreen_already_equipped"));
    return;
  }
  if (std::all_of(slots.begin(), slots.end(),
                  [](BoosterItemView* slot) { return slot->BoosterItem() != nullptr; })) {
    ShowFloatingMessage(Localized("boosterscreen_unequip_first"));
    return;
  }
  // The new booster goes last: with the first and third slot filled, those two are stored first
  // and the new one third. The full-row test above keeps the result within kSelectedSlots.
  std::vector<level::BoosterData> selection = GetCurrentlySelectedItems();
  level::BoosterData added;
  added.Type = item->Type();
  selection.push_back(added);
  _boostersController.SetSelectedBoosters(std::move(selection));
}

void BoosterScreen::ShowFloatingMessage(const std::string& text) {
  // A tween still running from the last message would go on moving the text and hide the new
  // message early: one shown 0.6 s after another would vanish after 0.4 s.
  if (_floatingTextTween.IsValid() && _floatingTextTween.IsPlaying()) _floatingTextTween.Kill();
  _floatingText->SetText(text);
  // The last tween may have left the text up to 150 higher, so it returns to its start before it
  // is shown.
  _floatingText->SetPosition(glm::vec2(0, 0));
  _floatingText->SetActive(true);
  _floatingTextTween =
      engine::MoveLocalTo(*_floatingText, glm::vec2(0, -kMessageRise), kMessageSeconds)
          .OnComplete([this] { _floatingText->SetActive(false); });
}

BoosterUnlockedPopup::BoosterUnlockedPopup(core::PopupManager& popups)
    : AbstractPopupBase("BoosterUnlockedPopup", popups) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const glm::vec2 size{860, 980};
  auto& panel = widgets::AddPanel(*this, "Panel", size);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", Localized("boosterunlocked_title"), 630)
      .SetPosition(glm::vec2(0, -size.y / 2));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(glm::vec2(size.x / 2 - 40, -size.y / 2 + 40));
  widgets::AddImage(panel, "Glow", "ui/icons/booster_glow", {420, 420})
      .SetPosition(glm::vec2(0, -170));
  // Icon, name and description start empty and are filled by OnShow, so the same popup can
  // announce one booster after another.
  _iconImage = &widgets::AddImage(panel, "Icon", "", {260, 260});
  _iconImage->SetPosition(glm::vec2(0, -170));
  _nameText = &widgets::AddLabel(panel, "Name", "", {760, 80}, 60, widgets::LabelStyle::Title);
  _nameText->SetPosition(glm::vec2(0, 40));
  _descriptionText = &widgets::AddLabel(panel, "Description", "", {720, 160}, 44);
  _descriptionText->SetPosition(glm::vec2(0, 170));
  _confirmButton = &widgets::AddButton(panel, "Confirm", widgets::ButtonColor::Green,
                                       Localized("boosterunlocked_ok"), {380, 140});
  _confirmButton->SetPosition(glm::vec2(0, 350));
}

void BoosterUnlockedPopup::OnShow(const std::any& args) {
  // The argument must hold exactly a level::BoosterItemPtr, which is what
  // BoostersController::TryUnlock passes; with another type any_cast throws std::bad_any_cast
  // before a button is bound.
  const auto& item = std::any_cast<const level::BoosterItemPtr&>(args);
  // A lambda can't be named again for removal, so the id of each subscription is kept beside its
  // button for OnHide.
  auto bind = [this](engine::Button* button) {
    _bindings.emplace_back(button, button->OnClick.Add(*this, [this] { Hide(); }));
  };
  bind(_confirmButton);
  bind(_closeButton);
  // A tap on the dimmed background closes the popup too, provided that node is a button; otherwise
  // the cast gives null.
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) bind(dimmer);
  // Tested after the binding, so that a popup shown with a null item can still be closed.
  if (!item) return;
  const std::string sprite = BoosterHudSprite(*item);
  if (!sprite.empty()) _iconImage->SetSprite(sprite);
  _nameText->SetText(core::LocalizationUtils::GetBoosterName(item->Type()));
  _descriptionText->SetText(core::LocalizationUtils::GetBoosterDescription(item->Type()));
}

void BoosterUnlockedPopup::OnHide() {
  // The popup can be shown again, and handlers left over from the last time would make one tap
  // call Hide twice.
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
}

}  // namespace level_ui
