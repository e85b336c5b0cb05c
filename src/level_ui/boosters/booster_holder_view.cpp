/*
 * Draws booster slots, arranges them in rows and passes their taps on to the booster controller. A
 * row registers with the controller, receives its items through Fill, and hands each one to a
 * slot's Init, which redraws the slot. A tap travels back from the button through the slot's
 * OnTapPressed signal to the row, which asks the controller to use the booster; the video face
 * sends an event on the bus instead. Slots keep a plain pointer to the running level, so the row
 * must be given null before that level is destroyed.
 */
#include "level_ui/boosters/booster_holder_view.h"

#include <spdlog/spdlog.h>

#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/boosters/booster_economy.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/elements/board_services.h"
#include "level/elements/enum_names.h"
#include "level/model/level_model.h"
#include "level_ui/boosters/boosters_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

/// The icon of a slot fills most of it; the badges sit on its lower right.
constexpr float kIconShare = 0.78f;
// A slot 200 wide gets a badge 88 high and, at the default width share of 1.5, 132 wide.
constexpr float kBadgeShare = 0.44f;

// Consulted by BoosterItemView::UpdateItemView only; BoostersElementView sets the sprite for these
// types like for the others.
bool KeepsItsIcon(level::BoosterType type) {
  // These three keep the picture their slot was drawn with.
  return type == level::BoosterType::BarrelBarrage ||
         type == level::BoosterType::RollingReinforcements ||
         type == level::BoosterType::SurpriseSkirmish;
}

/// A round badge with an optional icon and text, at the slot's lower right.
engine::Node& AddBadge(engine::Node& parent, std::string name, glm::vec2 slot,
                       std::string_view back, std::string_view icon, engine::Text** text,
                       float widthShare = 1.5f) {
  // For a slot 200 wide, a share of 1.5 puts the badge's centre at x = 52 and a share of 2 at x =
  // 30. The shift of 22 is half of the 44 added to the width, which keeps the right edge in place.
  const float size = slot.x * kBadgeShare;
  auto& badge = widgets::AddImage(parent, std::move(name), back, {size * widthShare, size}, true);
  // A wider badge grows to the left, so that it stays inside the slot's right edge.
  badge.SetPosition(glm::vec2(slot.x * 0.26f - size * (widthShare - 1.5f) / 2, slot.y * 0.30f));
  // A null `text` means a badge without a label, whose icon is centred. With a label the icon
  // moves left by 0.26 of the badge's width, the same share that BoosterContainer::Activate uses,
  // so the two must change together.
  if (!icon.empty()) {
    auto& picture = widgets::AddImage(badge, "Icon", icon, {size * 0.7f, size * 0.7f});
    picture.SetPosition(glm::vec2(text ? -size * widthShare * 0.26f : 0, 0));
  }
  if (text && icon.empty()) {
    *text = &widgets::AddLabel(badge, "Text", "", {size * (widthShare - 0.2f), size * 0.8f},
                               size * 0.62f, widgets::LabelStyle::Number);
  } else if (text) {
    // Between the icon's right edge and the badge's rounded right end, so that a price of three
    // digits stays on the badge.
    const float left = -size * widthShare * 0.26f + size * 0.35f;
    // With a size of 88 and a share of 2, left is about -15 and right about 77, which gives a
    // label some 92 wide centred near x = 31.
    const float right = size * widthShare / 2 - size * 0.12f;
    *text = &widgets::AddLabel(badge, "Text", "", {right - left, size * 0.8f}, size * 0.62f,
                               widgets::LabelStyle::Number);
    (*text)->SetPosition(glm::vec2((left + right) / 2, 0));
  }
  return badge;
}

}  // namespace

std::string BoosterHudSprite(const level::BoosterItem& item) {
  const level::BoardServices& services = level::BoardServices::Current();
  // Until the upgrade tiers have been delivered every booster is drawn at its first tier.
  if (services.BoosterSprites && services.Economy &&
      !services.Economy->GetEconomy<level::BoosterUpgradeEconomy>()) {
    return services.BoosterSprites->GetSprite(item.Type(), 1);
  }
  // Also reached when the sprite resolver or the economy service is absent; the item then chooses
  // its own picture.
  return item.GetSprite();
}

// The base class copies `name` to build its own before the body moves it into the button, so the
// node and its button get different names.
BoosterItemView::BoosterItemView(std::string name, core::EventAggregator* bus, glm::vec2 size,
                                 bool countBadge)
    : Node(name + "View"), _eventAggregator(bus), _size(size) {
  SetPivot({0.5f, 0.5f});
  SetSize(size);
  _tapButton = &AddChild<engine::Button>(std::move(name));
  _tapButton->SetPivot({0.5f, 0.5f});
  _tapButton->SetSize(size);
  _tapButton->ClickSound.clear();
  _holderEmpty = &widgets::AddInset(*_tapButton, "Empty", size);
  _holderFilled = &widgets::AddCard(*_tapButton, "Filled", size);
  _holderVFX = &widgets::AddImage(*_tapButton, "Glow", "ui/icons/booster_glow", size * 1.3f);
  _holderVFX->SetActive(false);
  _itemIcon = &widgets::AddImage(*_tapButton, "Icon", "", size * kIconShare);
  // Without the badge _itemCountText stays null, which is why the methods below test it.
  // CountText() does not, so it needs a slot that has a count label.
  if (countBadge) AddBadge(*_tapButton, "Count", size, "ui/counter", "", &_itemCountText);
}

// Both rows are placed from the slot's height: at 200 high the name sits at y = 134 and the
// description at y = 224. _itemNameText and _itemDescriptionText are null until this has run.
void BoosterItemView::AddTexts(glm::vec2 size) {
  _itemNameText =
      &widgets::AddLabel(*this, "Name", "", {size.x * 1.6f, 56}, 38, widgets::LabelStyle::Title);
  _itemNameText->SetPosition(glm::vec2(0, size.y / 2 + 34));
  _itemDescriptionText = &widgets::AddLabel(*this, "Description", "", {size.x * 1.7f, 110}, 28);
  _itemDescriptionText->SetPosition(glm::vec2(0, size.y / 2 + 124));
  // Hung from the top, so that a third line grows away from the name instead of into it.
  _itemDescriptionText->SetAlignment(engine::TextAlign::Center, engine::TextVerticalAlign::Top);
}

// A null item is valid and empties the slot.
void BoosterItemView::Init(level::BoosterItemPtr item) {
  _boosterItem = std::move(item);
  UpdateItemView();
}

bool BoosterItemView::IsEmptyShown() const { return _holderEmpty->IsActiveSelf(); }

void BoosterItemView::UpdateItemView() {
  const bool filled = _boosterItem != nullptr;
  _holderEmpty->SetActive(!filled);
  _holderFilled->SetActive(filled);
  _itemIcon->SetActive(filled);
  // The label's parent is the badge, so the background disappears together with the number.
  if (_itemCountText) _itemCountText->Parent()->SetActive(filled);
  if (!filled) return;
  // The listed types look up a sprite only while the icon has none; other types look it up on each
  // redraw, so a changed tier shows.
  if (!KeepsItsIcon(_boosterItem->Type()) || !_itemIcon->Sprite()) {
    const std::string sprite = BoosterHudSprite(*_boosterItem);
    // With no sprite name to set, the icon keeps the picture it has.
    if (!sprite.empty()) _itemIcon->SetSprite(sprite);
  }
  if (_itemCountText) _itemCountText->SetText(std::to_string(_boosterItem->Count));
}

void BoosterItemView::TapPressed() {
  // Listeners run before the redraw, so a count they change during the call is already on the slot
  // when this method returns.
  OnTapPressed.Invoke(_boosterItem);
  ActivateVfx();
  UpdateItemView();
}

void BoosterItemView::ActivateVfx() {
  if (!_holderVFX) return;
  // Switching the node off first makes a second tap restart the effect, since activating a node
  // that is already active would change nothing.
  if (_holderVFX->IsActiveSelf()) _holderVFX->SetActive(false);
  _holderVFX->SetActive(true);
}

void BoosterItemView::SetBoosterButtonInteractable(bool interactable) {
  _tapButton->SetEnabled(interactable);
}

void BoosterItemView::UpdateLevelModel(level::LevelModel* levelModel) {
  _levelModel = levelModel;
  UpdateItemView();
}

void BoosterItemView::OnEnable() {
  // The flag pairs each subscription with one removal, so repeated enabling cannot make a single
  // tap count twice.
  if (_subscribed) return;
  _subscribed = true;
  if (_eventAggregator) _eventAggregator->Add(*this, &BoosterItemView::OnBoosterCountChanged);
  _tapButton->OnClick.Add(*this, &BoosterItemView::TapPressed);
  // A glow left on when the slot was hidden would otherwise reappear with it.
  if (_holderVFX) _holderVFX->SetActive(false);
}

void BoosterItemView::OnDisable() {
  if (!_subscribed) return;
  _subscribed = false;
  if (_eventAggregator) _eventAggregator->Remove(*this, &BoosterItemView::OnBoosterCountChanged);
  _tapButton->OnClick.Remove(*this, &BoosterItemView::TapPressed);
}

void BoosterItemView::OnBoosterCountChanged(core::BoosterCountChangedEvent& event) {
  // Writes the event's number to the label without touching the item, so the next UpdateItemView
  // shows the item's own Count again. The face of a BoostersElementView does not change here
  // either, even at zero.
  if (_itemCountText && _boosterItem && static_cast<int>(_boosterItem->Type()) == event.item) {
    _itemCountText->SetText(std::to_string(event.Count));
  }
}

void BoosterContainer::Activate(const std::optional<std::string>& text) const {
  if (_container) _container->SetActive(true);
  // Faces registered without a label, such as the lock and the video, are finished here and keep
  // their icon where it was built.
  if (!_text) return;
  _text->SetActive(text.has_value());
  if (text) _text->SetText(*text);
  // A face without its text shows its icon alone, centred.
  if (engine::Node* icon = _container->FindChild("Icon")) {
    icon->SetPosition(glm::vec2(text ? -_container->Size().x * 0.26f : 0, 0));
  }
}

void BoosterContainer::Deactivate() const {
  if (_container) _container->SetActive(false);
}

// Passes false for the count badge because the count is one of four faces here. All of them start
// hidden, and the first UpdateItemView shows one.
BoostersElementView::BoostersElementView(std::string name, core::EventAggregator* bus,
                                         glm::vec2 size)
    : BoosterItemView(std::move(name), bus, size, false) {
  auto face = [&](BoosterViewType type, engine::Node& node, engine::Text* text) {
    node.SetActive(false);
    // The enum value is the array index that Face() reads, so BoosterViewType must stay numbered
    // from 0 without gaps and match the array's size.
    ContainerTypes[static_cast<int>(type)] = {type, &node, text};
  };
  auto& lock = widgets::AddImage(*_tapButton, "Lock", "ui/icons/lock", size * 0.5f);
  face(BoosterViewType::Lock, lock, nullptr);
  engine::Text* count = nullptr;
  face(BoosterViewType::BoosterCount,
       AddBadge(*_tapButton, "CountFace", size, "ui/counter", "", &count), count);
  // Lets the inherited OnBoosterCountChanged reach the label of the count face.
  _itemCountText = count;
  engine::Text* price = nullptr;
  face(BoosterViewType::BoosterMoney,
       AddBadge(*_tapButton, "PriceFace", size, "ui/counter", "ui/icons/coin", &price, 2.0f),
       price);
  face(BoosterViewType::BoosterAds,
       AddBadge(*_tapButton, "AdsFace", size, "ui/counter", "ui/icons/video", nullptr), nullptr);
}

void BoostersElementView::Init(level::BoosterItemPtr item) {
  // Must come before the move below, which may leave `item` empty. The answer is kept until the
  // next Init; redraws do not ask ShowAds() again. An empty slot gives false.
  const auto* ads = dynamic_cast<const level::BoosterItemAds*>(item.get());
  _showAds = ads && ads->ShowAds();
  _boosterItem = std::move(item);
  UpdateItemView();
}

void BoostersElementView::UpdateItemView() {
  _holderEmpty->SetActive(_boosterItem == nullptr);
  _holderFilled->SetActive(_boosterItem != nullptr);
  _itemIcon->SetActive(_boosterItem != nullptr);
  if (_boosterItem) {
    const std::string sprite = BoosterHudSprite(*_boosterItem);
    if (!sprite.empty()) _itemIcon->SetSprite(sprite);
  }
  // Has to run while _active still names the old face; after the assignment below that face would
  // stay visible beside the new one.
  Face(_active).Deactivate();
  std::optional<std::string> text;
  // The order decides: a missing item locks the slot, and an ad offer hides the count even when
  // boosters are left. After that, a Count of 3 selects BoosterCount with the text "3", and a
  // Count of 0 selects BoosterMoney.
  if (!_boosterItem) {
    _active = BoosterViewType::Lock;
  } else if (_showAds) {
    spdlog::debug("UpdateItemView _showAds {}", true);
    _active = BoosterViewType::BoosterAds;
  } else if (_boosterItem->Count < 1) {
    _active = BoosterViewType::BoosterMoney;
    // The price depends on the running level's data, so between levels, or when NextPrice returns
    // none, the face is activated without a text.
    if (_levelModel && _controller) {
      if (auto price =
              _controller->NextPrice(_boosterItem->Type(), _levelModel->TemporaryDataContainer())) {
        text = std::to_string(*price);
      }
    }
  } else {
    _active = BoosterViewType::BoosterCount;
    text = std::to_string(_boosterItem->Count);
  }
  Face(_active).Activate(text);
}

void BoostersElementView::TapPressed() {
  switch (_active) {
    case BoosterViewType::BoosterCount:
    case BoosterViewType::BoosterMoney:
      // The base method ends by calling the virtual UpdateItemView, so the override above runs and
      // the face can change as a result of the tap.
      BoosterItemView::TapPressed();
      break;
    case BoosterViewType::BoosterAds:
      VideoTap();
      break;
    case BoosterViewType::Lock:
      // A locked slot answers with the effect alone; OnTapPressed is not raised.
      ActivateVfx();
      break;
  }
}

// Goes over the bus instead of OnTapPressed, so the row's click handler is not involved. Without a
// bus only the effect plays. The video face stays until the item is set again.
void BoostersElementView::VideoTap() {
  spdlog::info("ShowVideo");
  ActivateVfx();
  if (!_eventAggregator) return;
  BoostersRewardedVideoEvent event(_boosterItem);
  _eventAggregator->SendEvent(event);
}

BoosterHolderView::BoosterHolderView(std::string name, BoostersController& controller)
    : Node(std::move(name)), _boostersController(controller) {}

void BoosterHolderView::Lay(float spacing) {
  // Three slots with a spacing of 120 start at -120 and land on -120, 0 and 120; four start at
  // -180. AddSlot calls this after adding its slot, so size() - 1 cannot wrap below zero. The
  // latest spacing is applied to the whole row.
  const float left = -spacing * static_cast<float>(_boosterItemViews.size() - 1) / 2;
  for (std::size_t i = 0; i < _boosterItemViews.size(); ++i) {
    _boosterItemViews[i]->SetPosition(glm::vec2(left + spacing * static_cast<float>(i), 0));
  }
}

void BoosterHolderView::RegisterView() {
  // Runs on each call, even for a registered row, so calling RegisterView again initialises the
  // row through the controller once more. Only the tap handlers below are limited to one
  // registration.
  _boostersController.InitializeBoosterHolderView(*this);
  if (_registered) return;
  _registered = true;
  // Covers the slots present now; one added later is not listened to until the row is unregistered
  // and registered again.
  for (BoosterItemView* slot : _boosterItemViews) {
    slot->OnTapPressed.Add(*this, &BoosterHolderView::OnBoosterItemClicked);
  }
}

void BoosterHolderView::UnregisterView() {
  if (!_registered) return;
  _registered = false;
  for (BoosterItemView* slot : _boosterItemViews) {
    slot->OnTapPressed.Remove(*this, &BoosterHolderView::OnBoosterItemClicked);
  }
}

void BoosterHolderView::Fill(const std::vector<level::BoosterItemPtr>& items) {
  for (std::size_t i = 0; i < _boosterItemViews.size(); ++i) {
    // With five slots and three items, slots 3 and 4 are given null. Items beyond the last slot
    // are not shown.
    _boosterItemViews[i]->Init(i < items.size() ? items[i] : nullptr);
  }
}

void BoosterHolderView::OnBoosterItemClicked(level::BoosterItemPtr item) {
  // A plain BoosterItemView raises its signal even when empty, so a null item can arrive and is
  // ignored.
  if (item) _boostersController.PromptBoosterUse(std::move(item));
}

BoosterItemView* BoosterHolderView::GetBoosterView(level::BoosterType type) const {
  for (BoosterItemView* slot : _boosterItemViews) {
    if (slot->BoosterItem() && slot->BoosterItem()->Type() == type) return slot;
  }
  return nullptr;
}

engine::Node* BoosterHolderView::GetSlotRewardTarget(level::BoosterType type) const {
  if (BoosterItemView* shown = GetBoosterView(type)) return shown;
  for (BoosterItemView* slot : _boosterItemViews) {
    if (!slot->BoosterItem()) return slot;
  }
  // The row is full of other types; callers must be ready for null.
  return nullptr;
}

void BoosterHolderView::AddAdditionalBoosterView(level::BoosterItemPtr item) {
  if (!item || _boosterItemViews.empty()) return;
  for (BoosterItemView* slot : _boosterItemViews) {
    // Clearing comes first, so the type appears only once afterwards and its old slot counts as
    // empty in the search below. In a full row whose slot 2 held the type, the new item goes back
    // into slot 2.
    if (slot->BoosterItem() && slot->BoosterItem()->Type() == item->Type()) slot->Init(nullptr);
  }
  for (BoosterItemView* slot : _boosterItemViews) {
    if (!slot->BoosterItem()) {
      slot->Init(std::move(item));
      // The item has been moved away, so the method must leave before the fallback below uses it.
      return;
    }
  }
  _boosterItemViews.front()->Init(std::move(item));
}

engine::Node& BoosterHolderView::GetItemPosition(const level::BoosterItem& item) const {
  if (BoosterItemView* shown = GetBoosterView(item.Type())) return *shown;
  spdlog::info(
      "<b><color=#FF00CC>!!! </color></b>BoosterHolderView GetItemPosition : cannot find booster "
      "{} return {}",
      level::NameOf(item.Type()), 0);
  // at() throws std::out_of_range for a row without slots, so at least one must have been added.
  return *_boosterItemViews.at(0);
}

void BoosterHolderView::SetBoosterButtonsInteractable(bool interactable) {
  for (BoosterItemView* slot : _boosterItemViews) slot->SetBoosterButtonInteractable(interactable);
}

// Each slot redraws itself on receiving the pointer, which also brings the coin prices up to date.
void BoosterHolderView::UpdateLevelModel(level::LevelModel* levelModel) {
  for (BoosterItemView* slot : _boosterItemViews) slot->UpdateLevelModel(levelModel);
}

// The rows are stacked inside the 220 high back: the name covers -100 to -40, the tier -40 to 0
// and the description 5 to 95, so a taller row needs the others moved.
BoosterHintView::BoosterHintView(std::string name) : Node(std::move(name)) {
  widgets::AddInset(*this, "Back", {520, 220});
  _nameText = &widgets::AddLabel(*this, "Name", "", {480, 60}, 44, widgets::LabelStyle::Title);
  _nameText->SetPosition(glm::vec2(0, -70));
  _tierText = &widgets::AddLabel(*this, "Tier", "", {480, 40}, 28);
  _tierText->SetPosition(glm::vec2(0, -20));
  _descriptionText = &widgets::AddLabel(*this, "Description", "", {480, 90}, 30);
  _descriptionText->SetPosition(glm::vec2(0, 50));
}

void BoosterHintView::Init(const level::BoosterItem& item) {
  _nameText->SetText(item.Name());
  _tierText->SetText("Small description goes here. Small description goes here");
}

}  // namespace level_ui
