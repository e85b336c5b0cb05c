#include "store/shop/shop_screen.h"

#include <algorithm>

#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/localization.h"
#include "engine/screen.h"
#include "level/constants/game_constants.h"
#include "player_data/save/user_model.h"
#include "store/shop/balance_views.h"

namespace store {
namespace widgets = core::widgets;
namespace {

using level::ShopItemType;
using level::ShortShopOrder;

constexpr glm::vec2 kScreenPanel{1040, 1580};
/// A closable shop stands low enough that its ribbon leaves in sight the counters that a purchase
/// changes: the map HUD's bar with its energy countdown, and the coins and energy under a level
/// HUD's top bar, which end 400 below the screen's top. Its foot stays where it was, over the
/// edge of the map's tab bar. The HUD's screen (the shop tab) covers the bar and shows the
/// balances itself.
constexpr glm::vec2 kPopupPanel{1040, 1330};
constexpr float kPopupPanelY = 155;
constexpr float kSectionGap = 24;
constexpr float kColumnCellShare = 0.925f;
/// Where the map HUD's bar stands.
constexpr float kBalancesY = widgets::top_bar::kY;
/// The HUD bar's band, from the screen's top down to the line that dialogs keep under.
constexpr float kTopBarBandHeight = engine::kReferenceSize.y / 2 + widgets::top_bar::kBottom;

std::string ShopScreenLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

template <class T>
T& AddList(engine::Node& parent, std::string name, float width, float spacing) {
  auto& list = parent.AddChild<T>(std::move(name));
  list.SetPivot({0.5f, 0.0f});
  list.SetSize({width, 0});
  list.Spacing = spacing;
  list.FitContent = true;
  return list;
}

engine::GridLayout& AddGrid(engine::Node& parent, std::string name, float width) {
  auto& grid = parent.AddChild<engine::GridLayout>(std::move(name));
  grid.SetPivot({0.5f, 0.0f});
  grid.SetSize({width, 0});
  grid.Columns = 3;
  grid.CellSize = {300, 450};
  grid.Spacing = {10, 16};
  grid.HorizontalAlign = engine::Align::Center;
  grid.FitContent = true;
  return grid;
}

engine::Node& AddSectionTitle(engine::Node& parent, std::string name, std::string_view key) {
  auto& holder = parent.AddChild<engine::Node>(std::move(name));
  holder.SetPivot({0.5f, 0.0f});
  holder.SetSize({900, 130});
  auto& ribbon = widgets::AddRibbon(holder, "Ribbon", ShopScreenLocalized(key), 640);
  ribbon.SetScale(0.8f);
  ribbon.SetPosition(glm::vec2(0, 65));
  return holder;
}

/// Children not yet gone: a destroyed view stays under its container until the frame ends.
std::size_t LiveChildCount(const engine::Node& node) {
  std::size_t count = 0;
  for (engine::Node* child : node.Children()) count += child->IsDestroyed() ? 0 : 1;
  return count;
}

/// Lays out the deepest layouts first, so that every one that fits its content is right.
void LayoutTree(engine::Node& node) {
  for (engine::Node* child : node.Children()) LayoutTree(*child);
  if (auto* linear = dynamic_cast<engine::LinearLayout*>(&node)) linear->Layout();
  if (auto* grid = dynamic_cast<engine::GridLayout*>(&node)) grid->Layout();
}

}  // namespace

const StoreProduct* FindProduct(const StoreProducts& products, const std::string& id) {
  for (const auto& product : products) {
    if (product && product->Id == id) return product.get();
  }
  return nullptr;
}

ShopScreen::ShopScreen(core::PopupManager& popups, ShopScreenServices services)
    : ShopScreen(popups, std::move(services), Layout{}) {}

ShopScreen::ShopScreen(core::PopupManager& popups, ShopScreenServices services, Layout layout)
    : AbstractPopupBase(layout.Name, popups), _s(std::move(services)) {
  const glm::vec2 panelSize = layout.Closable ? kPopupPanel : kScreenPanel;
  if (layout.Closable) SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  if (!layout.Closable) {
    // The tab stands in for the HUD's bar, band included: without it the map that scrolls under
    // the bar (a level button, a building) shows between the balances. Behind the backdrop,
    // whose top edge reaches a little into the band.
    auto& band = widgets::AddImage(panel, "TopBarBand", "ui/top_bar",
                                   {engine::kReferenceSize.x * 3, kTopBarBandHeight}, true);
    band.SetPosition(glm::vec2(0, (kTopBarBandHeight - engine::kReferenceSize.y) / 2));
  }
  auto& backdrop = widgets::AddImage(panel, "Backdrop", "ui/panel", panelSize, true);
  backdrop.SetPosition(glm::vec2(0, layout.Closable ? kPopupPanelY : -20));
  const float top = backdrop.Position().y - panelSize.y / 2;
  if (!layout.TitleKey.empty()) {
    widgets::AddRibbon(panel, "Title", ShopScreenLocalized(layout.TitleKey), 720)
        .SetPosition(glm::vec2(0, top));
  }
  if (layout.Closable) {
    _closeButton = &widgets::AddCloseButton(panel);
    _closeButton->SetPosition(glm::vec2(panelSize.x / 2 - 60, top + 40));
  }
  if (layout.HasEnergyButton) {
    _openEnergyShopButton =
        &widgets::AddButton(panel, "OpenEnergyShopButton", widgets::ButtonColor::Blue,
                            ShopScreenLocalized("shop_energy_button"), {300, 110});
    // Under the title of a popup; in the header of the HUD's screen.
    const float buttonY = layout.TitleKey.empty() ? top + 90 : top + 150;
    _openEnergyShopButton->SetPosition(glm::vec2(panelSize.x / 2 - 190, buttonY));
    widgets::AddImage(*_openEnergyShopButton, "Icon", "ui/icons/energy", {84, 84})
        .SetPosition(glm::vec2(-150, -10));
  }

  // The shop tab covers the HUD's bar: it shows the balances there itself, in the bar's places,
  // where the flying rewards' counters stand after a purchase.
  if (!layout.Closable && _s.Wallet) {
    auto& balances = panel.AddChild<engine::Node>("Balances");
    balances.SetPosition(glm::vec2(0, kBalancesY));
    auto& coins = balances.AddChild<widgets::Counter>("Coins", "ui/icons/coin",
                                                      widgets::top_bar::kCoinsWidth);
    coins.SetPosition(glm::vec2(widgets::top_bar::kCoinsX, 0));
    coins.AddChild<CoinsBalanceView>("CoinsBalance", *_s.Wallet, coins.Label());
    auto& stars = balances.AddChild<widgets::Counter>("Stars", "ui/icons/star",
                                                      widgets::top_bar::kStarsWidth);
    stars.SetPosition(glm::vec2(widgets::top_bar::kStarsX, 0));
    stars.AddChild<StarBalanceView>("StarBalance", *_s.Wallet, stars.Label(), &stars)
        ._balanceUpdateSquenceType = BalanceUpdateSquenceType::PopValue;
  }

  // The scrolling list under the header.
  float listTop = top + 50;
  if (!layout.TitleKey.empty()) listTop = top + 100;
  if (layout.HasEnergyButton) listTop = top + (layout.TitleKey.empty() ? 160 : 220);
  const glm::vec2 listSize{panelSize.x - 60,
                           backdrop.Position().y + panelSize.y / 2 - 40 - listTop};
  _scroll = &panel.AddChild<engine::ScrollView>("Scroll");
  _scroll->SetPivot({0.5f, 0.0f});
  _scroll->SetSize(listSize);
  _scroll->SetPosition(glm::vec2(0, listTop));
  _scrollContent =
      &AddList<engine::ColumnLayout>(_scroll->Content(), "Items", listSize.x, kSectionGap);
  _scrollContent->SetPivot({0, 0});
  // Room above the first item for its ribbon.
  _scrollContent->Padding = {0, 40, 0, 30};
  _itemsParent = _scrollContent;
  auto& list = *_scrollContent;
  const float width = listSize.x;

  if (layout.HasChest) {
    auto& holder = list.AddChild<engine::Node>("ChestHolder");
    holder.SetPivot({0.5f, 0.0f});
    holder.SetSize({width, 260});
    _shopChestView = &holder.AddChild<ShopChestView>("ShopChestView", _s.Bus, _s.Now);
    _shopChestView->SetPosition(glm::vec2(0, 130));
  }
  // The special offers' parent is hidden while a show waits for the catalogue.
  auto& special = AddList<engine::ColumnLayout>(list, "Special", width, 0);
  _containerSpecialContainer =
      &AddList<engine::ColumnLayout>(special, "SpecialContainer", width, kSectionGap);
  if (layout.HasChest) _adventure = &AddSectionTitle(list, "Adventure", "shop_adventure");
  _containerAdventureRow = &AddList<engine::ColumnLayout>(list, "AdventureRow", width, kSectionGap);
  _containerAdventureCol = &AddGrid(list, "AdventureCol", width);
  if (layout.HasChest) {
    _battleground = &AddSectionTitle(list, "Battleground", "shop_battlegrounds");
  }
  _containerBattleGroundRow =
      &AddList<engine::ColumnLayout>(list, "BattleGroundRow", width, kSectionGap);
  _containerBattleGroundCol = &AddGrid(list, "BattleGroundCol", width);

  auto& empty =
      widgets::AddLabel(panel, "Empty", ShopScreenLocalized("shop_empty"), {760, 220}, 50);
  empty.SetPosition(glm::vec2(0, backdrop.Position().y));
  _visualsToShowIfListEmpty.push_back(&empty);
}

void ShopScreen::OnAwake() {
  for (engine::Node* visual : _visualsToShowIfListEmpty) visual->SetActive(false);
  if (_shopChestView) _shopChestView->SetActive(false);
}

void ShopScreen::OnShow() {
  _shown = ShowSteps();
  // Wired at the show rather than once the catalogue has come: a screen hidden during the wait
  // would otherwise gain the listener after its hide had removed it, and open the energy shop
  // twice a click once shown again. The Wait popup covers the button meanwhile.
  if (_openEnergyShopButton) {
    _openEnergyShopButton->OnClick.Add(*this, &ShopScreen::OpenEnergyShop);
  }
}

engine::Task<> ShopScreen::ShowSteps() {
  // The chest is the player's, not the catalogue's: a show whose catalogue is still fresh, or
  // cannot be fetched, still offers the chest that the player has earned since the last refresh
  // (its lesson, after the first levels, points at it).
  RefreshChest();
  engine::Node* specialParent = _containerSpecialContainer->Parent();
  specialParent->SetActive(false);
  Popups().ShowPopupByType(core::PopupType::Wait);
  co_await _s.Shop.Fetch(false);
  Popups().HidePopupByType(core::PopupType::Wait);
  specialParent->SetActive(true);
}

void ShopScreen::OnShowLate() { RebuildLayout(); }

void ShopScreen::OnHide() {
  if (_openEnergyShopButton) _openEnergyShopButton->OnClick.Clear();
}

void ShopScreen::Update() {
  // The scrolling content is as tall as the list it holds.
  _scroll->Content().SetSize(_scrollContent->Size());
}

void ShopScreen::RebuildLayout() {
  LayoutTree(*_scrollContent);
  _scroll->Content().SetSize(_scrollContent->Size());
}

void ShopScreen::OpenEnergyShop() { Popups().ShowPopupByType(core::PopupType::EnergyShop); }

void ShopScreen::Clear() {
  for (auto& view : _allShopItems) {
    if (view) view->Destroy();
  }
  _allShopItems.clear();
  _sortingList.clear();
  _specialItems.clear();
}

engine::Node* ShopScreen::GetContainer(const level::ShopItemData& item) const {
  const ShopItemType type = item.ShopItemType();
  if (item.PageTypeId() == 24 || type == ShopItemType::Bestseller ||
      type == ShopItemType::BestBuy || type == ShopItemType::OneTime) {
    return _containerSpecialContainer;
  }
  const bool row = static_cast<int>(item.ShortShopOrder()) < static_cast<int>(ShortShopOrder::Left);
  if (item.PageTypeId() == 700) {
    return row ? static_cast<engine::Node*>(_containerBattleGroundRow) : _containerBattleGroundCol;
  }
  return row ? static_cast<engine::Node*>(_containerAdventureRow) : _containerAdventureCol;
}

ShopItemView& ShopScreen::AddView(engine::Node& container, ShopItemLayout layout,
                                  std::shared_ptr<level::ShopItemData> item) {
  // Named after the store product, so that a player's taps can find it.
  std::string name = item->MobileProductName();
  if (name.empty() || name.find('/') != std::string::npos)
    name = "Item" + std::to_string(_viewCount);
  ++_viewCount;
  auto& view = container.AddChild<ShopItemView>(std::move(name), layout);
  view.Load(std::move(item));
  _allShopItems.emplace_back(view);
  return view;
}

void ShopScreen::Register(const std::vector<std::shared_ptr<level::ShopIapItemData>>& items) {
  for (const auto& item : items) {
    if (!item) continue;
    engine::Node* container = GetContainer(*item);
    const bool small =
        container == _containerAdventureCol || container == _containerBattleGroundCol;
    ShopItemView& view =
        AddView(*container, small ? ShopItemLayout::Small : ShopItemLayout::Large, item);
    _sortingList.push_back({view, item->SortId() * 100 + static_cast<int>(item->ShortShopOrder())});
  }
}

void ShopScreen::Register(const std::vector<PersonalShopOffer>& offers) {
  for (const auto& offer : offers) Register(offer);
}

void ShopScreen::Register(const PersonalShopOffer& offer) {
  if (!offer.IsShopDisplayed || !offer.Item) return;
  for (const auto& view : _specialItems) {
    if (view && view->Data() && view->Data()->PageAttributeId() == offer.Item->PageAttributeId()) {
      return;
    }
  }
  ShopItemView& view = AddView(*GetContainer(*offer.Item), ShopItemLayout::Large, offer.Item);
  view.SetLocalPrice(offer.ProductInfo.get());
  _specialItems.emplace_back(view);
}

void ShopScreen::RefreshChest() {
  // The hourly chest, for players past the first levels.
  if (!_shopChestView || !_s.User) return;
  const bool shown =
      _s.User->GetLastLevelPassedId() >= level::ShopConstants::HourlyChestUnlockLevel;
  _shopChestView->SetActive(shown);
  if (shown) _shopChestView->SetHourlyRewardData(_s.User->GetLastHourlyBonusData());
  _shopChestView->Parent()->SetActive(shown);
  _shopChestView->Parent()->SetAsFirstSibling();
}

void ShopScreen::Refresh(const StoreProducts& products) {
  RefreshChest();
  // Sections and containers.
  for (engine::Node* visual : _visualsToShowIfListEmpty) visual->SetActive(_allShopItems.empty());
  if (_battleground) _battleground->SetActive(!ItemsOfPage(700).empty());
  if (_adventure) _adventure->SetActive(!ItemsOfPage(200).empty());
  for (engine::Node* container : {static_cast<engine::Node*>(_containerSpecialContainer),
                                  static_cast<engine::Node*>(_containerBattleGroundRow),
                                  static_cast<engine::Node*>(_containerBattleGroundCol),
                                  static_cast<engine::Node*>(_containerAdventureRow),
                                  static_cast<engine::Node*>(_containerAdventureCol)}) {
    container->SetActive(LiveChildCount(*container) > 0);
  }
  const glm::vec2 cell{_scroll->Size().x / 3 * kColumnCellShare,
                       _containerAdventureCol->CellSize.y};
  _containerAdventureCol->CellSize = cell;
  _containerBattleGroundCol->CellSize = cell;
  // Buy buttons, local prices and bought one-time items.
  for (ShopItemView* view : AllItems()) {
    const auto& data = view->Data();
    if (data->ShopItemType() != ShopItemType::AdForEnergy && view->BuyItemClicked.Count() == 0) {
      view->BuyItemClicked.Add(*this, [this](std::shared_ptr<level::ShopIapItemData> item) {
        if (item) _s.Shop.BuyShopItem(std::move(item));
      });
    }
    view->SetLocalPrice(FindProduct(products, data->MobileProductName()));
    const bool bought = data->ShopItemType() == ShopItemType::OneTime && _s.User &&
                        _s.User->IsOneTimePurchaseMade(data->MobileProductName());
    view->SetActive(!bought);
  }
  // Order: by sort id, then by short-shop order, then as registered; offers stay in front.
  std::stable_sort(_sortingList.begin(), _sortingList.end(),
                   [](const ShopItemSort& a, const ShopItemSort& b) { return a.Order < b.Order; });
  for (const ShopItemSort& entry : _sortingList) {
    if (entry.Transform) entry.Transform->SetAsLastSibling();
  }
  RebuildLayout();
}

std::vector<ShopItemView*> ShopScreen::AllItems() const {
  std::vector<ShopItemView*> views;
  for (const auto& view : _allShopItems) {
    if (view) views.push_back(view.Get());
  }
  return views;
}

std::vector<ShopItemView*> ShopScreen::ItemsOfPage(int64_t pageTypeId) const {
  std::vector<ShopItemView*> views;
  for (ShopItemView* view : AllItems()) {
    if (view->Data() && view->Data()->PageTypeId() == pageTypeId) views.push_back(view);
  }
  return views;
}

std::vector<ShopItemView*> ShopScreen::AdventureItems() const { return ItemsOfPage(200); }

// --- ShopPopup ----------------------------------------------------------------------------------

ShopPopup::ShopPopup(core::PopupManager& popups, ShopScreenServices services)
    : ShopScreen(popups, std::move(services),
                 Layout{.Name = "ShopPopup", .TitleKey = "shop_title", .Closable = true}) {}

void ShopPopup::OnShow() {
  ShopScreen::OnShow();
  _closeButton->OnClick.Add(*this, &ShopPopup::HandleCloseButton);
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    dimmer->OnClick.Add(*this, &ShopPopup::HandleCloseButton);
  }
}

void ShopPopup::OnHide() {
  ShopScreen::OnHide();
  _closeButton->OnClick.Clear();
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) dimmer->OnClick.Clear();
}

}  // namespace store
