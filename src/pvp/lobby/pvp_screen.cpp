/*
 * Runs the PVP selection screen, where the player picks a booster and a captain and starts a
 * match. The screen turns inventory and shop records, or the first-time sequence's own list, into
 * slot data; each slot then derives its buttons, texts, price and cooldown from that data.
 * Selection travels over the event bus: a slot sends its Guid, the listening slots compare it with
 * their own and redraw, and the screen equips the booster if the event asks for it. The screen
 * listens between OnShow and OnHide, while a slot wires its buttons in OnEnable and drops them,
 * with its cooldown tick, in OnDisable.
 */
#include "pvp/lobby/pvp_screen.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "battle/rules/unit_utils.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/inapp/inapps_presenter.h"
#include "core/audio/audio_manager.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/map_events.h"
#include "core/events/pvp_events.h"
#include "core/events/stage_events.h"
#include "core/localization_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/input.h"
#include "engine/localization.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/constants/game_constants.h"
#include "level/economy/sku_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record.h"
#include "player_data/time_utils.h"
#include "player_data/timer.h"
#include "pvp/ftue/pvp_ftue_manager.h"
#include "pvp/lobby/pvp_boosters_shop.h"
#include "pvp/lobby/pvp_medal_counter.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/economy_service_controller.h"
#include "wallet/inventory_records.h"
#include "wallet/inventory_service_controller.h"

namespace pvp {
namespace widgets = core::widgets;
namespace {

using level::BoosterType;

/// A booster card's inside: the well of its picture, and what it does under it.
constexpr glm::vec2 kWellSize{190, 150};
// The well is 150 high, so centred here it spans -145 to 5; the level line below it, centred at 26
// and 34 high, begins at 9.
constexpr float kIconY = -70;
/// The frame's dark outline ends 14 px in from its edge; the name keeps a margin inside it.
constexpr float kTitleInset = 24;
/// The star and the info button stand on the well's top corners, below the name.
constexpr float kCornerBadgeY = -116;
constexpr float kCardTextY = 72;
constexpr glm::vec2 kCardTextSize{196, 116};
// Leaves room for the attack line, which is centred at 64 and 30 high and so ends at 79; this
// text, 44 high, begins at 88.
constexpr float kCardTextLowY = 110;
constexpr glm::vec2 kCardTextLowSize{196, 44};
/// Out of stock and selected, the pack's button stands between the text and the priced Play.
constexpr float kCardTextOverBuyY = 38;
constexpr glm::vec2 kCardTextOverBuySize{196, 60};
// These places fit edge to edge: the text centred at 38 and 60 high ends at 68, where the 64 px
// Buy button begins; that one ends at 132, where the 76 px Play button centred at 170 begins.
// Moving one means moving the others.
constexpr float kBuyButtonY = 100;

std::string PvpScreenLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

// Two 64-bit draws, each padded with zeros to 16 hex digits, give 32 characters without dashes.
// The generator is seeded once and kept, so later calls go on with the same sequence.
std::string NewGuid() {
  static std::mt19937_64 generator{std::random_device{}()};
  return fmt::format("{:016x}{:016x}", generator(), generator());
}

void RecordClick(const std::string& element) {
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddUIElementClickedEvent(element);
  }
}

/// The order of the slots: by type, except that the barrel barrage comes after the rolling
/// reinforcements.
int SortKey(BoosterType type) {
  // Other types sort by their enum number, so renumbering the enum also reorders the slots.
  return type == BoosterType::BarrelBarrage ? 114 : static_cast<int>(type);
}

// Hands back two things: the icon as the result and the amount label through `text`, a reference
// to the caller's pointer.
engine::Image& AddPrice(engine::Node& parent, std::string name, engine::Text*& text,
                        float fontSize) {
  auto& icon = widgets::AddImage(parent, std::move(name), "", {64, 64});
  icon.SetPosition(glm::vec2(-60, 0));
  // `name` was moved into the icon above, so the label's name is built from the icon's.
  text = &widgets::AddLabel(parent, icon.Name() + "Amount", "", {140, 64}, fontSize,
                            widgets::LabelStyle::Title);
  text->SetPosition(glm::vec2(30, 0));
  return icon;
}

}  // namespace

// --- a booster slot ----------------------------------------------------------------------------

PVPBoosterSlotItem::PVPBoosterSlotItem(std::string name, const PVPLobbyServices& services)
    : Node(std::move(name)), Guid(NewGuid()), _s(services) {
  SetSize(kSize);
  _selectButton = &AddChild<engine::Button>("Select");
  _selectButton->SetSize(kSize);
  _selectButton->ScalesOnPress = false;
  auto& shine = widgets::AddImage(*this, "Shine", "effects/glow", kSize * 1.2f);
  shine.SetColor(engine::Color::FromHex(0xffe08a));
  _shiny = &shine;
  _frameWood = &widgets::AddImage(*this, "FrameWood", "rewards/frame_wood", kSize, true);
  _frameSilver = &widgets::AddImage(*this, "FrameSilver", "rewards/frame_silver", kSize, true);
  // The name runs over the frame's top inside its outline, a margin clear of it on either side;
  // a long one such as the rolling reinforcements' shrinks to fit.
  _titleText = &widgets::AddLabel(*this, "Title", "", {kSize.x - 2 * kTitleInset, 48}, 32,
                                  widgets::LabelStyle::Title);
  _titleText->SetPosition(glm::vec2(0, -176));
  _titleText->SetAutoSize(20, 32);
  // The booster stands in a lit well; what it does is written under it.
  auto& well = widgets::AddInset(*this, "IconWell", kWellSize);
  well.SetPosition(glm::vec2(0, kIconY));
  auto& wellGlow = widgets::AddImage(well, "Glow", "effects/glow", kWellSize * 0.95f);
  wellGlow.SetColor(engine::Color::FromHex(0xffffff, 0.7f));
  _boosterIcon = &widgets::AddImage(*this, "Icon", "", {140, 140});
  _boosterIcon->SetPosition(glm::vec2(0, kIconY));
  _lockedIcon = &widgets::AddImage(*this, "Locked", "ui/icons/lock", {110, 110});
  _lockedIcon->SetPosition(glm::vec2(0, kIconY));
  _cardText = &widgets::AddLabel(*this, "CardText", "", kCardTextSize, 26);
  _cardText->SetWrap(true);
  _cardText->SetAutoSize(17, 25);
  _shinyParticles = &widgets::AddImage(*this, "ShineSparks", "effects/star", {56, 56});
  _shinyParticles->SetPosition(glm::vec2(-82, kCornerBadgeY));
  _level = &widgets::AddImage(*this, "LevelBadge", "ui/icons/badge", {70, 70});
  _level->SetPosition(glm::vec2(-100, kIconY + 70));
  _badgeLevelText =
      &widgets::AddLabel(*_level, "Value", "", {60, 48}, 34, widgets::LabelStyle::Number);
  // The level and the attack stand under the well, clear of its lower edge.
  _levelText = &widgets::AddLabel(*this, "Level", "", {250, 34}, 28, widgets::LabelStyle::Title);
  _levelText->SetPosition(glm::vec2(0, 26));
  _attackText = &widgets::AddLabel(*this, "Attack", "", {200, 30}, 24);
  _attackText->SetPosition(glm::vec2(0, 64));

  auto& stock = widgets::AddImage(*this, "Stock", "ui/counter", {110, 54}, true);
  stock.SetPosition(glm::vec2(88, kIconY + 70));
  _qtyText = &widgets::AddLabel(stock, "Quantity", "", {90, 46}, 34, widgets::LabelStyle::Number);

  _cooldown = &widgets::AddImage(*this, "Cooldown", "ui/panel_inner", {230, 80}, true);
  _cooldown->SetPosition(glm::vec2(0, kIconY));
  _cooldownTime =
      &widgets::AddLabel(*_cooldown, "Time", "", {210, 60}, 38, widgets::LabelStyle::Number);

  _priceObj = &AddChild<engine::Node>("SinglePrice");
  _priceObj->SetPosition(glm::vec2(0, 160));
  // The price exists twice: here on the card for a slot that isn't selected, and on the Play
  // button for the selected one. SetupPrice fills both and UpdateState picks which is seen.
  _priceIcon = &AddPrice(*_priceObj, "PriceIcon", _priceText, 40);

  _infoButton = &widgets::AddButton(*this, "Info", widgets::ButtonColor::Blue, "i", {64, 64});
  _infoButton->SetPosition(glm::vec2(100, kCornerBadgeY));
  _buyButton = &widgets::AddButton(*this, "Buy", widgets::ButtonColor::Blue,
                                   PvpScreenLocalized("pvp_buy_pack"), {220, 64});
  _buyButton->SetPosition(glm::vec2(0, kBuyButtonY));
  _playButton = &widgets::AddButton(*this, "Play", widgets::ButtonColor::Green,
                                    PvpScreenLocalized("pvp_play"), {250, 76});
  _playButton->SetPosition(glm::vec2(0, 170));
  _playLabel = widgets::ButtonLabel(*_playButton);
  _pricedPlayIcon = &AddPrice(*_playButton, "PricedPlayIcon", _pricedPlayPriceText, 40);

  _tooltip = &AddChild<engine::Node>("Tooltip");
  _tooltip->SetPosition(glm::vec2(0, -330));
  _tooltipContent = &widgets::AddTooltip(*_tooltip, "Content", "", {460, 200});
  _descriptionText = dynamic_cast<engine::Text*>(_tooltipContent->FindChild("Label"));
  // Makes sure there is a label: UpdateState writes to it without a test and copies its text to
  // the card.
  if (!_descriptionText) {
    _descriptionText = &widgets::AddLabel(*_tooltipContent, "Label", "", {420, 170}, 32);
  }
  _tooltip->SetActive(false);
}

PVPBoosterSlotItem::~PVPBoosterSlotItem() = default;

// The counter's picture has no field of its own and is reached as the parent of the quantity
// label, so that label must stay its direct child.
engine::Node& PVPBoosterSlotItem::StockGroup() const { return *_qtyText->Parent(); }

PVPBoosterSlotItem& PVPBoosterSlotItem::Setup(PVPBoosterSlotItemData data, engine::Node& root) {
  _data = std::move(data);
  // Kept as a plain pointer: an open tooltip is hung under this node, so it must still exist while
  // the slot can open one.
  _rootObject = &root;
  _timeToNext = player_data::TimeUtils::ConvertUTCTimeStampToDateTime(_data.TimeToNextMS, true);
  // Set up again, a slot still listens once.
  _s.Bus.Remove(*this, &PVPBoosterSlotItem::HandlePVPBoosterSlotUpdatedEvent);
  _s.Bus.Add(*this, &PVPBoosterSlotItem::HandlePVPBoosterSlotUpdatedEvent);
  _listeningToBus = true;
  SetupPrice();
  SetupMeta();
  return *this;
}

void PVPBoosterSlotItem::UpdateData(PVPBoosterSlotItemData data) {
  // Keeps the root given at the first Setup; a slot never set up serves as its own. Setup doesn't
  // redraw the state, hence the UpdateState call after it.
  Setup(std::move(data), _rootObject ? *_rootObject : *this);
  UpdateState();
}

void PVPBoosterSlotItem::SetupPrice() {
  if (!_data.PriceTagSingle) {
    // The icon's parent is the whole price group, so the amount goes with it. No price tag means
    // that the booster isn't sold singly.
    _priceIcon->Parent()->SetActive(false);
    return;
  }
  const std::string sprite = _data.PriceTagSingle->GetSprite();
  const std::string text = _data.PriceTagSingle->GetRewardDescription();
  _priceIcon->SetSprite(sprite);
  _pricedPlayIcon->SetSprite(sprite);
  _priceText->SetText(text);
  _pricedPlayPriceText->SetText(text);
}

void PVPBoosterSlotItem::SetupMeta() {
  // Without an entity the pictures and texts stay as they were.
  if (!_data.Entity) return;
  // The picture of the booster's own level, which the server tells.
  _boosterIcon->SetSprite(_s.Boosters ? _data.Entity->GetSprite(*_s.Boosters, _data.Level)
                                      : _data.Entity->GetSprite());
  _titleText->SetText(core::LocalizationUtils::GetBoosterName(_data.Entity->Booster()));
  _levelText->SetText(core::LocalizationUtils::FormatLevel(_data.Level));
  _attackText->SetText(core::LocalizationUtils::FormatAttack(static_cast<float>(_data.Attack)));
  _badgeLevelText->SetText(std::to_string(_data.Level));
}

void PVPBoosterSlotItem::OnEnable() {
  AddButtonListeners();
  // Besides redrawing, this takes up the cooldown tick again that OnDisable dropped.
  UpdateState();
}

void PVPBoosterSlotItem::OnDisable() {
  if (_ticking && _s.Ticker) {
    // UpdateCoolDown is overloaded, so the cast picks the version that takes the time; it has to
    // be the one that was added, or nothing is removed.
    _s.Ticker->SecondTick.Remove(*this, static_cast<void (PVPBoosterSlotItem::*)(engine::DateTime)>(
                                            &PVPBoosterSlotItem::UpdateCoolDown));
  }
  _ticking = false;
  RemoveButtonListeners();
}

void PVPBoosterSlotItem::AddButtonListeners() {
  // OnEnable may run while the handlers are still attached; a second Add would make one press
  // start two matches or open two popups.
  if (_buttonsWired) return;
  _selectButton->OnClick.Add(*this, &PVPBoosterSlotItem::OnClickedSelectButton);
  _infoButton->OnClick.Add(*this, &PVPBoosterSlotItem::OnClickedInfoButton);
  _buyButton->OnClick.Add(*this, &PVPBoosterSlotItem::OnClickedBuyButton);
  _playButton->OnClick.Add(*this, &PVPBoosterSlotItem::OnClickedPlayButton);
  _buttonsWired = true;
}

void PVPBoosterSlotItem::RemoveButtonListeners() {
  for (engine::Button* button : {_selectButton, _infoButton, _buyButton, _playButton}) {
    button->OnClick.Clear();
  }
  _buttonsWired = false;
}

// Works out the time left and subscribes to the second tick only while some remains. UpdateState
// calls this at each redraw, so the Remove before the Add keeps it to one subscription. Without a
// ticker the text is just set once.
void PVPBoosterSlotItem::UpdateCoolDown() {
  UpdateTimer(player_data::TimeUtils::CurrentTime());
  if (!_s.Ticker) return;
  using Tick = void (PVPBoosterSlotItem::*)(engine::DateTime);
  _s.Ticker->SecondTick.Remove(*this, static_cast<Tick>(&PVPBoosterSlotItem::UpdateCoolDown));
  _ticking = false;
  if (_timeDiff.TotalSeconds() > 0) {
    _s.Ticker->SecondTick.Add(*this, static_cast<Tick>(&PVPBoosterSlotItem::UpdateCoolDown));
    _ticking = true;
  }
}

// The tick itself. While time is left only the text changes; once it reaches zero the slot stops
// listening, redraws and asks for a fresh inventory.
void PVPBoosterSlotItem::UpdateCoolDown(engine::DateTime now) {
  UpdateTimer(now);
  if (_timeDiff.TotalSeconds() > 0) return;
  if (_s.Ticker) {
    using Tick = void (PVPBoosterSlotItem::*)(engine::DateTime);
    _s.Ticker->SecondTick.Remove(*this, static_cast<Tick>(&PVPBoosterSlotItem::UpdateCoolDown));
  }
  _ticking = false;
  // While the booster cooled down, Select sent its event with ShouldCallServer false. Now the time
  // left is zero or less, so sending it again lets the screen equip the booster; the slot's own
  // handler does the redraw.
  if (IsSelected) {
    Select();
  } else {
    UpdateState();
  }
  core::RefreshInventoryEvent refresh;
  refresh.Delay = 1000;
  _s.Bus.SendEvent(refresh);
}

void PVPBoosterSlotItem::UpdateTimer(engine::DateTime now) {
  // The stored difference is what Select and both UpdateCoolDown versions test, so it must be
  // renewed before them. It turns negative once the time has passed.
  _timeDiff = _timeToNext - now;
  _cooldownTime->SetText(player_data::TimeUtils::ToFormattedTime(_timeDiff));
}

void PVPBoosterSlotItem::UpdateState() {
  // A slot that has no data yet keeps its looks; the code below reads the entity without a test.
  if (!HasData()) return;
  // Comes first, so that the flags below are read with the time left brought up to date.
  UpdateCoolDown();
  _qtyText->SetText(std::to_string(_data.Entity->Count()));
  const bool U = IsUnlocked();
  const bool S = IsSelected;
  const bool O = IsOutOfStock();
  const bool C = IsCoolDown();
  const bool L = IsLeveled();
  const bool A = IsAdvanced();
  const BoosterType type = _data.Entity->Booster();
  // A booster that no level opens (the Arena's own, held back by its lessons) says what it does.
  const bool opensWithALevel = !battle::ElementUtil::IsUnlocked(type, 0);
  // A locked booster that a level opens names that level; in the other cases the text tells what
  // the booster does.
  _descriptionText->SetText(
      U || !opensWithALevel
          ? core::LocalizationUtils::GetBoosterDescription(type)
          : engine::Localization::Current().Format(
                "pvp_captain_unlock", {battle::ElementUtil::GetUnlockedLevelName(type)}));

  // Both cases need an unlocked booster with no stock and no cooldown. Sold singly, it can be
  // played at a price, shown on Play when selected and on the card when not; sold in a pack, the
  // selected card shows Buy instead.
  const bool pricedPlay = U && O && !C && IsSellingInSingle();
  const bool packOnly = U && O && !C && IsSellingInPacked();
  // The selected slot can't be pressed again, which would send the same selection event twice, and
  // a locked one can't be chosen at all.
  _selectButton->SetInteractable(!S && U);
  _boosterIcon->SetActive(U);
  _lockedIcon->SetActive(!U);
  // An unselected card shows the info button only while it is locked; the selected one shows it
  // regardless. IsInfoBtnVisible can switch it off in both cases.
  _infoButton->SetActive(S ? IsInfoBtnVisible : (!U && IsInfoBtnVisible));
  _shiny->SetActive(S && U);
  _shinyParticles->SetActive(S && U && !C);
  _cooldown->SetActive(U && C);
  _frameSilver->SetActive(A);
  _frameWood->SetActive(!A);
  _pricedPlayIcon->SetActive(pricedPlay);
  _pricedPlayPriceText->SetActive(pricedPlay);
  // The price stands on the Play button in place of its word.
  if (_playLabel) _playLabel->SetActive(!pricedPlay);
  // A booster in stock can be played once selected. With none left it takes a single price and no
  // running cooldown: 0 in stock and still cooling shows no Play.
  _playButton->SetActive(S && (pricedPlay || !O));
  _priceObj->SetActive(pricedPlay && !S);
  _buyButton->SetActive(S && packOnly);
  StockGroup().SetActive(!O);
  for (engine::Node* node :
       {_level, static_cast<engine::Node*>(_levelText), static_cast<engine::Node*>(_attackText)}) {
    node->SetActive(U && L);
  }
  // Under the level and attack of a booster that has them, else in their place.
  _cardText->SetText(_descriptionText->GetText());
  // The level and attack fill the room above the pack's button: that card's text goes.
  _cardText->SetActive(!(S && packOnly && U && L));
  // Three places for the text: y 38 above the Buy button of a selected card without a level, y 110
  // below the level and attack lines, and y 72 in the room of those lines when they aren't shown.
  if (S && packOnly && !L) {
    _cardText->SetPosition(glm::vec2(0, kCardTextOverBuyY));
    _cardText->SetSize(kCardTextOverBuySize);
  } else {
    _cardText->SetPosition(glm::vec2(0, U && L ? kCardTextLowY : kCardTextY));
    _cardText->SetSize(U && L ? kCardTextLowSize : kCardTextSize);
  }
  // Has to come last, because it overwrites some of the states set above.
  if (!_s.Ftue.IsFTUEComplete()) OverrideLayout();
}

void PVPBoosterSlotItem::OverrideLayout() {
  // During the first-time sequence the lesson's flags decide. Play appears on a selected, unlocked
  // slot even with no stock or a running cooldown, and the stock counter can show at 0.
  _infoButton->SetActive(IsSelected && IsInfoBtnVisible);
  _playButton->SetActive(IsUnlocked() && IsSelected);
  StockGroup().SetActive(IsUnlocked() && IsBoosterAmountVisible);
}

// Doesn't mark the slot directly. The event comes back to the listening slots, so the same pass
// selects this one and deselects the others.
void PVPBoosterSlotItem::Select() {
  PVPBoosterSlotUpdatedEvent event;
  event.Guid = Guid;
  // An event needs some type, so LeaderCross fills in when the slot has no entity.
  event.Type = _data.Entity ? _data.Entity->Booster() : BoosterType::LeaderCross;
  // A booster that is still cooling down is marked on the screen only; equipping waits until the
  // time is up.
  event.ShouldCallServer = !(_timeDiff.TotalSeconds() > 0);
  _s.Bus.SendEvent(event);
}

void PVPBoosterSlotItem::HandlePVPBoosterSlotUpdatedEvent(PVPBoosterSlotUpdatedEvent& event) {
  // A slot locked by a lesson stays unselected even when the event carries its own Guid.
  IsSelected = FTUESelectBtnLocked ? false : event.Guid == Guid;
  UpdateState();
}

void PVPBoosterSlotItem::OnClickedInfoButton() {
  _tooltip->SetActive(true);
  AdjustTipsBubble();
}

void PVPBoosterSlotItem::AdjustTipsBubble() {
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
  if (!_rootObject) return;
  // Remembered before the move, so that HideTipsBubble can hang the tooltip back under its slot.
  _parentObject = _tooltip->Parent();
  // Above its neighbours, the bubble stands under the screen's own root.
  _tooltip->SetParent(*_rootObject, true);
  _movedTooltip = _tooltip;
  const int width = 1080;
  // The width is constant, so once it is stored, later openings stop here and the bubble keeps the
  // shift it was given before.
  if (_adjustBaseline == width) return;
  _adjustBaseline = width;
  const float rootLeft = _rootObject->WorldPosition().x - width / 2.0f;
  const float bubbleLeft = _tooltipContent->WorldPosition().x - _tooltipContent->Size().x / 2;
  // Moves a bubble that sticks out on the left. With the root's centre at x = 0 its left edge is
  // -540; a bubble 460 wide centred at -400 begins at -630, so 90 times _adjustShiftFactor is
  // added to its x.
  if (rootLeft > bubbleLeft) {
    const glm::vec3 at = _tooltipContent->WorldPosition();
    _tooltipContent->SetWorldPosition(
        glm::vec3(at.x + (rootLeft - bubbleLeft) * _adjustShiftFactor, at.y, at.z));
  }
}

void PVPBoosterSlotItem::HideTipsBubble() {
  // Back under its slot before it is hidden, so the tooltip follows the slot again when that moves
  // or goes.
  if (_parentObject) _tooltip->SetParent(*_parentObject, true);
  _tooltip->SetActive(false);
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
}

void PVPBoosterSlotItem::Update() {
  if (!_tooltip->IsActiveSelf()) return;
  engine::Input* input = engine::Input::CurrentOrNull();
  // A press anywhere closes the open bubble, since the input is asked directly instead of waiting
  // for a click on some node.
  if (input && input->IsPressed()) HideTipsBubble();
}

void PVPBoosterSlotItem::OnDestroy() {
  // An open bubble stands under the screen's root: it goes with its slot rather than stay behind.
  if (_movedTooltip && _movedTooltip->Parent() != this) _movedTooltip->Destroy();
  Node::OnDestroy();
}

void PVPBoosterSlotItem::OnClickedBuyButton() {
  // The slot's data travels as the popup's argument, so the receiver has to expect a
  // PVPBoosterSlotItemData.
  _s.Popups.ShowPopupByTypeAndArgs(core::PopupType::PVP_BuyBoosters, _data);
}

void PVPBoosterSlotItem::OnClickedPlayButton() {
  if (_s.Ftue.IsPlayBlocked()) return;
  const PVPFtueStep step = _s.Ftue.CurrentStep();
  // Both switches are written at each press, so one left from an earlier match is cleared: at step
  // PVPMatchB they become true and false, at a step that is neither of the two both become false.
  level::PVPConstants::IsFTUEMatchB = step == PVPFtueStep::PVPMatchB;
  level::PVPConstants::IsFTUEMatchC = step == PVPFtueStep::PVPMatchC;
  if (IsOutOfStock() && IsSellingInSingle()) {
    // Buys one unit, equips it and plays; short of the price the shop opens instead.
    _s.Shop.Purchase(_data.Entity->Booster(), true, [this] { StartMatch(); });
    return;
  }
  // The health check is optional; without one the service counts as available.
  if (!_s.IsHealthy || _s.IsHealthy()) {
    StartMatch();
    return;
  }
  core::SimplePopupArgs args;
  args.MessageText = PvpScreenLocalized("pvp_battlegrounds_unavailable");
  args.IsOneButtonPopup = true;
  args.ConfirmButtonText = PvpScreenLocalized("buttonOk");
  // A click beside the message doesn't close it, which leaves the OK button to do so.
  args.AllowCloseFromBackground = false;
  _s.Popups.ShowPopupByTypeAndArgs(core::PopupType::Simple, args);
}

void PVPBoosterSlotItem::StartMatch() {
  using core::PopupType;
  // Clears away what could lie over matchmaking, or compete with it, before that popup opens.
  for (auto type :
       {PopupType::FlyingRewards, PopupType::GenericInApp, PopupType::Offer, PopupType::MapHUD}) {
    _s.Popups.HidePopupByType(type);
  }
  if (_s.ClearLevelTempData) _s.ClearLevelTempData();
  // Sent before the step is read again: its handlers may complete a lesson, and the switches set
  // at the press would then belong to the step before.
  core::PVPStartMatchingEvent matching;
  _s.Bus.SendEvent(matching);
  // The lesson that ends with matching has moved the step on: the switches follow it.
  const PVPFtueStep step = _s.Ftue.CurrentStep();
  level::PVPConstants::IsFTUEMatchB = step == PVPFtueStep::PVPMatchB;
  level::PVPConstants::IsFTUEMatchC = step == PVPFtueStep::PVPMatchC;
  _s.Popups.ShowPopupByType(PopupType::PVP_MatchMaking);
}

// --- the screen --------------------------------------------------------------------------------

namespace {
constexpr float kSlotGap = 320;
}  // namespace

PVPScreen::PVPScreen(core::PopupManager& popups, const PVPLobbyServices& services,
                     PVPCaptainServices captains)
    : AbstractPopupBase("PVPScreen", popups), _s(services), _captains(captains) {
  auto& panel = AddChild<engine::Node>("Panel");
  SetPanel(panel);
  widgets::AddImage(panel, "Backdrop", "ui/panel", {1040, 1580}, true)
      .SetPosition(glm::vec2(0, -20));
  widgets::AddRibbon(panel, "Title", PvpScreenLocalized("pvp_selection_title"), 620)
      .SetPosition(glm::vec2(0, -745));
  _backButton = &widgets::AddButton(panel, "Back", widgets::ButtonColor::Blue,
                                    PvpScreenLocalized("pvp_back"), {200, 96});
  _backButton->SetPosition(glm::vec2(-390, -625));
  // No mode is passed, so the counter follows the balance by itself and animates its changes; the
  // screen only has to refresh its visibility.
  _medalsCounter = &panel.AddChild<PVPMedalCounter>("MedalCounter", _s.Balances, &_s.Ftue);
  _medalsCounter->SetPosition(glm::vec2(320, -625));

  // The captain: the current cat's picture, its badge and the button that changes it.
  auto& captain = widgets::AddInset(panel, "Captain", {960, 300});
  captain.SetPosition(glm::vec2(0, -410));
  _captainBg = &widgets::AddImage(captain, "CaptainPicture", "", {250, 250});
  _captainBg->SetPosition(glm::vec2(-320, 0));
  _pvpCaptainBadge = &captain.AddChild<PVPCaptainBadge>(
      "CaptainBadge", _captains, level::ColorType::None, glm::vec2(200, 260));
  _pvpCaptainBadge->SetPosition(glm::vec2(-60, 0));
  widgets::AddLabel(captain, "CaptainCaption", PvpScreenLocalized("pvp_captain_caption"), {340, 56},
                    44, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(250, -100));
  _captainSelectButton = &widgets::AddButton(captain, "CaptainSelect", widgets::ButtonColor::Green,
                                             PvpScreenLocalized("pvp_captain_change"), {320, 96});
  _captainSelectButton->SetPosition(glm::vec2(250, -10));
  _captainInfoButton =
      &widgets::AddButton(captain, "CaptainInfo", widgets::ButtonColor::Blue, "i", {72, 72});
  _captainInfoButton->SetPosition(glm::vec2(440, -100));
  _howToPlayButton = &widgets::AddButton(captain, "HowToPlay", widgets::ButtonColor::Blue,
                                         PvpScreenLocalized("pvp_how_to_play"), {320, 84});
  _howToPlayButton->SetPosition(glm::vec2(250, 95));

  widgets::AddLabel(panel, "BoostersCaption", PvpScreenLocalized("pvp_boosters_caption"), {800, 56},
                    44, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -220));
  _holderBasic = &panel.AddChild<engine::Node>("BasicBoosters");
  _holderBasic->SetPosition(glm::vec2(0, 35));
  _advancedSeparator =
      &widgets::AddLabel(panel, "AdvancedCaption", PvpScreenLocalized("pvp_advanced_boosters"),
                         {800, 52}, 40, widgets::LabelStyle::Title);
  _advancedSeparator->SetPosition(glm::vec2(0, 285));
  _holderAdvanced = &panel.AddChild<engine::Node>("AdvancedBoosters");
  _holderAdvanced->SetPosition(glm::vec2(0, 530));
  _emptyText =
      &widgets::AddLabel(panel, "Empty", PvpScreenLocalized("pvp_no_boosters"), {800, 80}, 44);
  _emptyText->SetPosition(glm::vec2(0, 35));
  _emptyText->SetActive(false);
  _advancedSeparator->SetActive(false);
  _openPVPCheatButton =
      &widgets::AddButton(panel, "PVPCheat", widgets::ButtonColor::Grey, "PVP", {140, 80});
  _openPVPCheatButton->SetPosition(glm::vec2(420, -745));
}

PVPScreen::~PVPScreen() = default;

void PVPScreen::OnShow() {
  _s.Popups.HidePopupByType(core::PopupType::Offer);
  _s.Popups.HidePopupByType(core::PopupType::GenericInApp);
  _captainInfoButton->SetActive(false);
  _s.Bus.Add(*this, &PVPScreen::HandleBoosterEquipping);
  _captainSelectButton->OnClick.Add(*this, &PVPScreen::OnClickedCaptainSelectButton);
  _captainInfoButton->OnClick.Add(*this, &PVPScreen::OnClickedCaptainInfoButton);
  _howToPlayButton->OnClick.Add(*this, &PVPScreen::OnClickedHowToPlayButton);
  if (_s.InApps) _s.InApps->OnUpdated.Add(*this, &PVPScreen::RunEventSequence);
  _backButton->OnClick.Add(*this, &PVPScreen::OnClickedBackButton);

  if (!_s.Ftue.IsInFtueStep()) {
    // Subscribes before asking for fresh data, so an answer that comes at once isn't missed. The
    // UpdateState call below draws what is already known, and the answers redraw it later.
    _s.Inventory.OnUpdated.Add(*this, &PVPScreen::UpdateState);
    _s.Shop.OnUpdated.Add(*this, &PVPScreen::SetBoosterData);
    // OnHide goes by this flag and not by the step, because the sequence may have moved on while
    // the screen was open.
    _listeningToInventory = true;
    _s.Bus.SendEvent(core::RefreshInventoryEvent{});
    _s.Bus.SendEvent(core::RefreshEconomyBalanceEvent{});
    UpdateState();
  } else if (_s.Ftue.CurrentStep() == PVPFtueStep::PVPMatchB ||
             _s.Ftue.CurrentStep() == PVPFtueStep::PVPMatchC) {
    // The second and third scripted matches draw the screen once from the sequence's list, without
    // listening to the inventory or shop.
    UpdateState();
  }
  // In the other steps of the sequence the step's lesson draws the screen.
  UpdateMedalsContainerLayout();
  _openPVPCheatButton->SetActive(false);
  // Also resets the running flag; a sequence left from an earlier show would otherwise make
  // HandleEventSequences return at once.
  ClearEventSequence();
  HandleEventSequences();
}

void PVPScreen::OnHide() {
  // Cancelled first, so a sequence still waiting for the input blocker brings up no offers over a
  // closed screen.
  ClearEventSequence();
  _s.Popups.HidePopupByType(core::PopupType::Offer);
  _s.Popups.HidePopupByType(core::PopupType::GenericInApp);
  if (_listeningToInventory) {
    _s.Shop.OnUpdated.Remove(*this, &PVPScreen::SetBoosterData);
    _s.Inventory.OnUpdated.Remove(*this, &PVPScreen::UpdateState);
    _listeningToInventory = false;
  }
  if (_s.InApps) _s.InApps->OnUpdated.Remove(*this, &PVPScreen::RunEventSequence);
  for (engine::Button* button : {_howToPlayButton, _captainInfoButton, _captainSelectButton,
                                 _openPVPCheatButton, _backButton}) {
    button->OnClick.Clear();
  }
  _s.Bus.Remove(*this, &PVPScreen::HandleBoosterEquipping);
}

void PVPScreen::UpdateState() {
  // The slots must be brought up to date first, because UpdateBoosterCurrent looks for the
  // equipped booster among them.
  SetBoosterData();
  UpdateBoosterCurrent();
  UpdateCaptainCurrent();
}

std::vector<PVPBoosterSlotItemData> PVPScreen::GetItems() const {
  std::vector<PVPBoosterSlotItemData> items;
  for (const wallet::InventoryItem& item :
       _s.Inventory.GetSlotItems(wallet::InventoryServiceConst::SlotType::Booster)) {
    auto type = level::SkuDataUtil::GetTypeFromSkuIdText<BoosterType>(item.RawItem.SkuId);
    // An inventory entry whose SKU names no known booster gets no slot.
    if (!type) continue;
    PVPBoosterSlotItemData data;
    data.Entity = std::make_shared<level::BoosterRewardEntity>(*type, item.MetaData.Amount, 0);
    data.Level = item.RawItem.SkuData.Level;
    // Cuts the fraction off instead of rounding: 12.9 becomes 12.
    data.Attack = static_cast<int>(std::trunc(item.MetaData.Attack));
    auto single = _s.Shop.GetProduct(*type, true);
    auto packed = _s.Shop.GetProduct(*type, false);
    // A missing product leaves a null price tag, which is how a slot learns that this form isn't
    // on sale.
    data.PriceTagSingle = single ? single->PriceTag : nullptr;
    data.PriceTagPacked = packed ? packed->PriceTag : nullptr;
    data.TimeToNextMS = item.MetaData.TimeToNextMs.value_or(0);
    // Owning a booster is enough to open it: with 2 in stock it counts as unlocked even if the
    // player hasn't passed its level.
    data.IsUnlocked = item.MetaData.Amount > 0 ||
                      battle::ElementUtil::IsUnlocked(*type, _s.User.GetLastLevelPassedId());
    const auto& upgradables = player_data::UserBoosterUpgradeData::kUpgradables;
    data.IsLeveled =
        std::find(std::begin(upgradables), std::end(upgradables), *type) != std::end(upgradables);
    items.push_back(std::move(data));
  }
  // The sort is stable, so entries with equal keys stay in the order the inventory gave them.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return SortKey(a.Entity->Booster()) < SortKey(b.Entity->Booster());
  });
  return items;
}

std::vector<PVPBoosterSlotItemData> PVPScreen::GetFTUEItems() {
  return _s.Ftue.GetNextBoosterList();
}

void PVPScreen::SetBoosterData() {
  std::vector<PVPBoosterSlotItemData> list =
      _s.Ftue.IsInFtueStep() ? _s.Ftue.GetNextBoosterList() : GetItems();
  // With an unchanged count the slots are reused, the k-th entry going to the k-th slot. They keep
  // their Guid and selection, so a stock or price update doesn't disturb the player's choice.
  if (list.size() == _items.size()) {
    for (std::size_t k = 0; k < list.size(); ++k) _items[k]->UpdateData(std::move(list[k]));
  } else {
    // Rebuilt slots get new Guids, so an event with an old one matches none of them; UpdateState
    // calls UpdateBoosterCurrent afterwards to mark the equipped booster.
    for (PVPBoosterSlotItem* item : _items) item->Destroy();
    _items.clear();
    int basic = 0;
    int advanced = 0;
    int basicCount = 0;
    int advancedCount = 0;
    // Counted ahead of the loop, because centring a row needs its full length before its first
    // slot is placed.
    for (const auto& data : list) (data.Entity->IsAdvanced() ? advancedCount : basicCount)++;
    for (auto& data : list) {
      const bool isAdvanced = data.Entity->IsAdvanced();
      engine::Node& holder = isAdvanced ? *_holderAdvanced : *_holderBasic;
      int& index = isAdvanced ? advanced : basic;
      const int count = isAdvanced ? advancedCount : basicCount;
      auto& slot = holder.AddChild<PVPBoosterSlotItem>(
          "BoosterSlot" + std::to_string(static_cast<int>(data.Entity->Booster())), _s);
      // Centres each row on its holder: three slots land at -320, 0 and 320, two at -160 and 160.
      slot.SetPosition(glm::vec2((static_cast<float>(index) - (count - 1) / 2.0f) * kSlotGap, 0));
      ++index;
      // Moves the entry out of the list, so its type and holder have to be read before this call.
      slot.Setup(std::move(data), *Panel());
      _items.push_back(&slot);
    }
    _advancedSeparator->SetActive(advancedCount > 0);
  }
  _emptyText->SetActive(_items.empty());
}

engine::Task<> PVPScreen::UpdateBoosterCurrent() {
  // The list is read only after this wait, so it is the one that stands then, and the callers have
  // gone on in the meantime.
  co_await engine::DelayMs(1);
  const BoosterType equipped = wallet::InventoryServiceController::GetEquippedBoosterType();
  for (PVPBoosterSlotItem* item : _items) {
    if (!item->HasData() || item->Data().Entity->Booster() != equipped) continue;
    PVPBoosterSlotUpdatedEvent event;
    event.Guid = item->Guid;
    event.Type = equipped;
    // The booster is already equipped; the event only marks its slot and must not cause another
    // request.
    event.ShouldCallServer = false;
    _s.Bus.SendEvent(event);
    co_return;
  }
}

void PVPScreen::UpdateCaptainCurrent() {
  if (!_s.Units) return;
  _captainBg->SetSprite(_s.Units->GetColorCurrentSprite(
      wallet::InventoryServiceController::GetEquippedCaptainType()));
}

engine::Task<> PVPScreen::UpdateMedalsContainerLayout() {
  co_await engine::DelayMs(100);
  _medalsCounter->UpdateVisibility();
}

void PVPScreen::HandleBoosterEquipping(PVPBoosterSlotUpdatedEvent& event) {
  // Two kinds of event end here: one for the booster already equipped, and one that only marks a
  // slot, as after a refresh or during a cooldown. The rest go on to the inventory, with sound.
  if (event.Type == wallet::InventoryServiceController::GetEquippedBoosterType() ||
      !event.ShouldCallServer) {
    return;
  }
  _s.Inventory.EquipBooster(event.Type);
  core::AudioManager::PlayAudio(level::AudioConstants::TapButton);
  core::AudioManager::PlayAudio(level::AudioConstants::SFX_ExtrGldnWdge);
}

void PVPScreen::OnClickedCaptainSelectButton() {
  auto* popup = _s.Popups.GetPopupByType(core::PopupType::PVP_Captain);
  if (!popup) return;
  // Attached before the popup opens, so that the captain's picture is renewed however soon it
  // closes.
  popup->OnClosePopup.Add(*this, &PVPScreen::OnCloseCaptainSelect);
  popup->OnClosePopupAutoCleanupOnce();
  core::AudioManager::PlayAudio(level::AudioConstants::MenuSwich);
  _s.Popups.ShowPopupByType(core::PopupType::PVP_Captain);
}

void PVPScreen::OnCloseCaptainSelect() {
  // Recorded at each close of the captain popup, whether or not another captain was chosen.
  RecordClick("SetCurrentCaptain");
  UpdateCaptainCurrent();
}

void PVPScreen::OnClickedCaptainInfoButton() { RecordClick("CaptainInfo"); }

void PVPScreen::OnClickedHowToPlayButton() {
  RecordClick("HowToPlay");
  _s.Popups.ShowPopupByType(core::PopupType::PVP_Tutorial);
}

void PVPScreen::OnClickedBackButton() { _s.Bus.SendEvent(core::PVPBackToMainScreenEvent{}); }

engine::Task<> PVPScreen::HandleEventSequences() {
  if (_isEventSequenceRunning) co_return;
  _isEventSequenceRunning = true;
  if (!_eventSequenceCancellationToken) _eventSequenceCancellationToken.emplace();
  // The token is taken before the first wait, because ClearEventSequence replaces its source;
  // asking the field later would give the token of a newer run.
  const engine::CancellationToken token = _eventSequenceCancellationToken->Token();
  if (_s.Ftue.ShowInApps()) {
    // Offers wait while input is blocked, with a look every 100 ms.
    while (_s.Popups.IsPopupShowed(core::PopupType::BlockInputs)) {
      co_await engine::DelayMs(100);
    }
    // Tested after the wait, during which the screen may have closed or the sequence been
    // cancelled. The presenter is optional.
    if (IsShowed() && !token.IsCancelled() && _s.InAppsPresenter) {
      co_await _s.InAppsPresenter->TryShowInApps(true);
    }
  }
  ClearEventSequence();
}

void PVPScreen::ClearEventSequence() {
  // Cancels the old source before replacing it: holders of the old token see the cancellation,
  // while the next run starts with a fresh one.
  if (_eventSequenceCancellationToken) _eventSequenceCancellationToken->Cancel();
  _eventSequenceCancellationToken.emplace();
  _isEventSequenceRunning = false;
}

void PVPScreen::UpdateCaptainIconSilhouette(bool on) {
  _pvpCaptainBadge->SetCatIconFTUEOverride(on);
}

void PVPScreen::SelectBoosterByIndex(int index) {
  if (auto* item = GetBoosterByIndex(index)) item->Select();
}

PVPBoosterSlotItem* PVPScreen::GetBoosterByIndex(int index) const {
  // Indices follow the order of _items, with basic and advanced boosters in one count. An index
  // out of range gives null, which the callers here take as nothing to do.
  if (index < 0 || index >= static_cast<int>(_items.size())) return nullptr;
  return _items[index];
}

void PVPScreen::LockBoosterPreSelection(int index, bool locked) {
  // Only sets the flag; the slot looks at it when the next selection event arrives, so a slot
  // already selected stays so until then.
  if (auto* item = GetBoosterByIndex(index)) item->FTUESelectBtnLocked = locked;
}

void PVPScreen::UpdateBasicBoosterLayout(const std::vector<PVPFtueBoosterData>& layout) {
  // Stops at the shorter of the two lists, so surplus slots keep their flags. The values are only
  // stored here and show at the slot's next UpdateState.
  for (std::size_t k = 0; k < _items.size() && k < layout.size(); ++k) {
    _items[k]->IsInfoBtnVisible = layout[k].IsInfoBtnVisible;
    _items[k]->IsBoosterAmountVisible = layout[k].IsBoosterAmountVisible;
  }
}

}  // namespace pvp
