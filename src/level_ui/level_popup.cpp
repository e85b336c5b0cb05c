/*
 * Builds and fills the two popups that lead into a level, along with the goal items, stars and
 * unit figures they show. Constructors build the node trees once; showing a popup then fills it,
 * and hiding it takes back the click subscriptions made on show. Both popups pass themselves as
 * IMissionDataViewer to MissionViewController, which moves its pooled goal items under the asking
 * screen. The controller also keeps the level it read last, so goals must be set up before the
 * squad colours are asked for. The way out is an OnPlay signal: LevelPopup raises it from Play and
 * stays open, StartLevelPopup raises it when hidden.
 */
#include "level_ui/level_popup.h"

#include <algorithm>

#include "battle_view/view_catalog.h"
#include "core/widgets/widgets.h"
#include "engine/composite_format.h"
#include "engine/draw/image.h"
#include "engine/localization.h"
#include "engine/node_tweens.h"
#include "engine/rig/rig.h"
#include "engine/rig/rig_data.h"
#include "engine/scheduler.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/sku_data.h"
#include "level/missions/mission.h"
#include "level/missions/missions_data.h"
#include "level/model/level_model.h"
#include "level/tiles/tile.h"
#include "level/tiles/tile_zone.h"
#include "level_ui/active_effects_list_view.h"
#include "level_ui/boosters/booster_screen.h"
#include "player_data/save/user_model.h"
#include "store/shop/balance_views.h"
#include "telemetry/analytics/analytics_manager.h"
#include "wallet/currencies_controller.h"

namespace level_ui {
namespace {

namespace widgets = core::widgets;

// Children are placed from the panel's centre with y growing downward: the top edge is at -710 and
// the bottom at 710, so negative offsets stand in the upper half.
constexpr glm::vec2 kLevelPopupPanelSize{960, 1420};
/// The panel stands low enough that its ribbon leaves the map HUD's energy countdown in sight.
constexpr float kLevelPopupPanelY = 40;
constexpr glm::vec2 kGoalSize{130, 150};
constexpr glm::vec2 kStarSize{130, 130};
constexpr glm::vec2 kUnitSize{130, 130};
// Leaves 16 between boxes of 130. All six colours span 5 * 146 + 130 = 860, which fits the panel's
// 960; a wider spacing has to keep that sum in bounds.
constexpr float kUnitSpacing = 146;
constexpr glm::vec2 kLevelPopupBoosterSlot{150, 150};
constexpr float kLevelPopupBoosterSpacing = 170;
constexpr int kBoosterSlots = 4;
constexpr engine::Color kStarInactive = engine::Color::FromHex(0x4d3f5e, 0.6f);
constexpr engine::Color kStarCollected = engine::Color::FromHex(0xffe9a8, 0.75f);
// The dark ink is the outline of a goal's normal white label; the red below is the fill of the
// lose look, which gets a white outline.
constexpr engine::Color kCompleteInk = engine::Color::FromHex(0x5a3b2a);
constexpr engine::Color kIncompleteInk = engine::Color::FromHex(0xd0362c);

std::string LevelPopupLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

/// The unit figure's scale in the popup: a figure of a board cell's height (its rig's pixels)
/// fills about the portrait's box.
constexpr float kUnitFigureScale = 0.5f;
/// The figure's feet stand above the box's bottom, clear of the tier under them.
constexpr float kUnitFeetInset = 20;
/// The tier's line stands wholly under the box, never across its edge.
constexpr float kUnitLevelGap = 28;
constexpr const char* kUnitIdle = "idle_1";
constexpr const char* kUnitTips = "tips";

// Other element types among a spawn's random entries add no colour to the squad.
bool CountsAsSquad(const level::UnitRandomizeData& entry) {
  return entry.UnitType == level::ElementType::Standard ||
         entry.UnitType == level::ElementType::Fireworks;
}

// Keeps the order first met, which GetLevelFriendlyUnits promises: colours 3, 1, 3 give 3, 1.
void AddColor(std::vector<level::ColorType>& colors, level::ColorType color) {
  if (std::find(colors.begin(), colors.end(), color) == colors.end()) colors.push_back(color);
}

}  // namespace

// The counter and the tick share one spot, so just one of them may be active at a time;
// SetMissionComplete keeps that rule.
MissionViewItem::MissionViewItem(std::string name) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize(kGoalSize);
  widgets::AddInset(*this, "Back", kGoalSize);
  _icon = &widgets::AddImage(*this, "Icon", "ui/icons/star", {90, 90});
  _icon->SetPosition(glm::vec2(0, -18));
  _counter = &widgets::AddLabel(*this, "Counter", "", {120, 50}, 40, widgets::LabelStyle::Title);
  _counter->SetPosition(glm::vec2(0, 48));
  _complete = &widgets::AddImage(*this, "Complete", "ui/icons/check", {56, 56});
  _complete->SetPosition(glm::vec2(0, 48));
  _complete->SetActive(false);
}

// A count of 12 reads "x12"; a count of 0 stands for a goal without a number and shows MissionText
// instead. Completion comes last and decides whether that label is seen at all.
void MissionViewItem::Init(const LevelMissionData& data) {
  SetIcon(data.MissionIcon);
  if (data.Count != 0) {
    SetCounter(data.Count);
  } else {
    _counter->SetText(data.MissionText);
  }
  SetMissionComplete(data.IsCompleted);
}

// An empty name falls back to the star picture. Both branches are views, so the name isn't copied
// here.
void MissionViewItem::SetIcon(const std::string& sprite) {
  _icon->SetSprite(sprite.empty() ? std::string_view("ui/icons/star") : std::string_view(sprite));
}

void MissionViewItem::SetCounter(int count) { _counter->SetText("x" + std::to_string(count)); }

// Hiding the counter keeps its text, so the label returns unchanged if the goal is set back to
// incomplete.
void MissionViewItem::SetMissionComplete(bool complete) {
  _counter->SetActive(!complete);
  _complete->SetActive(complete);
}

// Fill and outline are both set in either case, because a pooled item may still carry the other
// look.
void MissionViewItem::UpdateFontMaterial(bool incomplete) {
  _counter->SetColor(incomplete ? kIncompleteInk : engine::Color::White());
  _counter->SetOutline(5, incomplete ? engine::Color::White() : kCompleteInk);
}

bool MissionViewItem::IsCompleteShown() const { return _complete->IsActiveSelf(); }

MissionViewController::MissionViewController(LevelLoader loader) : _loader(std::move(loader)) {}

// Defined here, where LevelModel is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
MissionViewController::~MissionViewController() = default;

void MissionViewController::SetupMissionDataViewTo(IMissionDataViewer& viewer, int levelId) {
  // The null check makes the first call load even level 0, which equals the initial cached id. It
  // also means that a load that gave nothing is tried again on the next call.
  if (levelId != _cachedLevelId || !_levelModel) {
    _cachedLevelId = levelId;
    _levelModel = _loader ? _loader(levelId) : nullptr;
    // Counts attempts to load, including those that yield no level; calls served from the kept
    // model don't count.
    ++_loads;
  }
  if (!_levelModel) return;
  const std::vector<level::MissionPtr> missions = _levelModel->GetMissionsForPopup();
  if (missions.empty()) return;
  SetupMissionDataViewTo(viewer, missions);
}

// Items are hidden and kept for reuse. The normal font look is put back so that a lose screen's
// red doesn't follow an item to the next screen. A handle whose node is gone yields null and is
// skipped.
void MissionViewController::Clear() {
  for (const auto& handle : _spawnedItems) {
    if (MissionViewItem* item = handle.Get()) {
      item->UpdateFontMaterial(false);
      item->SetActive(false);
    }
  }
}

// Goal i uses pool slot i, and slots beyond the list stay hidden by Clear. An empty list therefore
// just hides the goals.
void MissionViewController::SetupMissionDataViewTo(
    IMissionDataViewer& viewer, const std::vector<std::shared_ptr<level::IMission>>& missions) {
  Clear();
  engine::Node& holder = viewer.MissionItemsHolder();
  // Centres the row on the holder: three goals stand at -150, 0 and 150, two at -75 and 75.
  const float left = -kItemSpacing * static_cast<float>(missions.size() - 1) / 2;
  for (std::size_t i = 0; i < missions.size(); ++i) {
    const level::IMission& mission = *missions[i];
    LevelMissionData data;
    data.MissionIcon = mission.Data().GetMissionSprite();
    data.Count = mission.Count();
    // IsCompleted isn't a const method. The cast is well defined because the list holds pointers
    // to non-const missions.
    data.IsCompleted = const_cast<level::IMission&>(mission).IsCompleted();
    // Since i rises by one, a single new slot is enough. Its empty handle yields null, so the item
    // is made just below.
    if (_spawnedItems.size() <= i) _spawnedItems.emplace_back();
    MissionViewItem* item = _spawnedItems[i].Get();
    // An item whose screen is gone is made anew in its place.
    if (!item) {
      item = &holder.AddChild<MissionViewItem>("Mission" + std::to_string(i));
      _spawnedItems[i] = engine::NodeHandle<MissionViewItem>(item);
    }
    item->SetActive(true);
    // A reused item may still hang under the screen that showed goals before. Scale and position
    // are set after the move, as its old place came from another row.
    if (item->Parent() != &holder) item->SetParent(holder, false);
    item->SetScale(1.0f);
    item->SetPosition(glm::vec2(left + kItemSpacing * static_cast<float>(i), 0));
    item->Init(data);
  }
}

// Call it after the goals are set up, since setting them up clears this look. Hidden pool items
// are changed too.
void MissionViewController::UpdateFontForLosePopup(bool lose) {
  for (const auto& handle : _spawnedItems) {
    if (MissionViewItem* item = handle.Get()) item->UpdateFontMaterial(lose);
  }
}

// Empty until SetupMissionDataViewTo has loaded a level; afterwards it answers for the level
// loaded last.
std::vector<level::ColorType> MissionViewController::GetLevelFriendlyUnits() {
  return _levelModel ? GetLevelFriendlyUnits(*_levelModel) : std::vector<level::ColorType>{};
}

// Walks the grid row by row and then the level-wide random data, so colours found on spawn tiles
// come before those named only for the whole level.
std::vector<level::ColorType> MissionViewController::GetLevelFriendlyUnits(
    level::LevelModel& levelModel) {
  std::vector<level::ColorType> colors;
  const level::TileGrid& grid = levelModel.GeneralMap();
  for (int row = 0; row < grid.Rows(); ++row) {
    for (int column = 0; column < grid.Columns(); ++column) {
      const level::Tile* tile = grid.At(row, column);
      if (!tile) continue;
      // Takes the tile's first spawn zone; null zones are passed over.
      const auto zone = std::find_if(
          tile->TileZones.begin(), tile->TileZones.end(),
          [](const auto& z) { return z && z->ZoneType() == level::TileZoneType::Spawn; });
      if (zone == tile->TileZones.end()) continue;
      const auto* spawn = dynamic_cast<const level::SpawnZone*>(zone->get());
      if (!spawn) continue;
      for (const level::UnitRandomizeData& entry : spawn->RandomData) {
        if (CountsAsSquad(entry)) AddColor(colors, entry.ElementColor);
      }
    }
  }
  for (const level::UnitRandomizeData& entry : levelModel.LevelRandomUnitData()) {
    if (CountsAsSquad(entry)) AddColor(colors, entry.ElementColor);
  }
  return colors;
}

// The glow, 1.6 times the star's size, is added before the image so that it lies behind it. The
// state is set last because it touches both children.
StarView::StarView(std::string name, glm::vec2 size) : Node(std::move(name)) {
  SetPivot({0.5f, 0.5f});
  SetSize(size);
  _particle = &widgets::AddImage(*this, "Glow", "ui/icons/booster_glow", size * 1.6f);
  _particle->SetActive(false);
  _image = &widgets::AddImage(*this, "Image", "ui/icons/star", size);
  SetStarState(StarState::Inactive);
}

// Gives only Inactive or Active; CollectedInactive has to be asked for through SetStarState.
void StarView::SetStar(bool collected) {
  SetStarState(collected ? StarState::Active : StarState::Inactive);
}

void StarView::SetStarState(StarState state) {
  _state = state;
  _particle->SetActive(state == StarState::Active);
  switch (state) {
    case StarState::Inactive:
      _image->SetColor(kStarInactive);
      break;
    case StarState::CollectedInactive:
      _image->SetColor(kStarCollected);
      break;
    case StarState::Active:
      _image->SetColor(engine::Color::White());
      break;
  }
}

// The scale drops to zero at once, so the star isn't seen at full size before the tween runs.
// OutBack overshoots full size slightly before settling on it.
void StarView::PlayStarAppearSequence() {
  SetScale(0.0f);
  engine::ScaleTo(*this, 1.0f, kAppearSeconds).SetEase(engine::Ease::OutBack);
}

// Builds the box, mark and label but no figure: InitGraphic adds that once the view is active. For
// a box of 130 the mark sits near the top right corner, at (46.8, -46.8), and the tier at y 93,
// below the box's edge at 65.
UnitPopupView::UnitPopupView(std::string name, level::ColorType color, glm::vec2 size)
    : Node(std::move(name)), _color(color), _size(size) {
  SetPivot({0.5f, 0.5f});
  SetSize(size);
  widgets::AddInset(*this, "Back", size);
  _upgradeIcon = &widgets::AddImage(*this, "Upgrade", "ui/icons/upgrade", size * 0.42f);
  _upgradeIcon->SetPosition(glm::vec2(size.x * 0.36f, -size.y * 0.36f));
  _upgradeIcon->SetActive(false);
  _levelLabel =
      &widgets::AddLabel(*this, "Level", "", {size.x + 20, 44}, 34, widgets::LabelStyle::Number);
  _levelLabel->SetPosition(glm::vec2(0, size.y / 2 + kUnitLevelGap));
}

// While the view is inactive and has no figure this does nothing, so SetColor then just stores the
// colour for later. An existing figure is replaced only when its rig data is another object;
// otherwise it only changes skin.
void UnitPopupView::InitGraphic() {
  // The rig is loaded when the colour first takes part in a level shown.
  if (!_graphic && !IsActiveSelf()) return;
  const std::string_view rigName = battle_view::UnitRigName(static_cast<int>(_color));
  std::shared_ptr<const engine::RigData> data = engine::RigData::Load(rigName);
  if (!_graphic || _graphic->Data() != data.get()) {
    if (_graphic) _graphic->Destroy();
    _graphic = &AddChild<engine::Rig>("Skeleton", std::move(data));
    _graphic->SetScale(kUnitFigureScale);
    _graphic->SetPosition(glm::vec2(0, _size.y / 2 - kUnitFeetInset));
    // The upgrade mark and the tier stand over the figure.
    _graphic->SetSiblingIndex(1);
  }
  // Colour 3 selects the skin "Color3".
  _graphic->SetSkin(engine::FormatComposite("Color{0}", {static_cast<int>(_color)}));
  // From the setup pose in the colour's skin.
  _graphic->UpdatePose();
}

void UnitPopupView::SetColor(level::ColorType color) {
  _color = color;
  InitGraphic();
  PlayIdle();
}

// The upgrade clip needs both an active view and an available upgrade. A clip already looping is
// left alone, so showing the popup again doesn't restart it.
void UnitPopupView::PlayIdle() {
  if (!_graphic || !_graphic->Data()) return;
  const char* clip = IsActiveSelf() && _upgradeable ? kUnitTips : kUnitIdle;
  const engine::RigEntryPtr playing = _graphic->Current(0);
  if (playing && playing->Clip == clip) return;
  _graphic->Play(clip, true, 0);
}

std::string UnitPopupView::Playing() const {
  const engine::RigEntryPtr entry = _graphic ? _graphic->Current(0) : nullptr;
  return entry ? entry->Clip : "";
}

// The order matters: InitGraphic refuses to build a figure for an inactive view, and PlayIdle
// reads both the active state and _upgradeable.
void UnitPopupView::SetViewActive(bool active, bool upgradeable, int tier) {
  SetActive(active);
  if (active && !_graphic) InitGraphic();
  _upgradeable = upgradeable;
  _upgradeIcon->SetActive(upgradeable);
  _levelLabel->SetText(engine::Localization::Current().Format("lvl_format", {tier}));
  PlayIdle();
}

// A null user gives tier 1 and no upgrade marks, null currencies count as no stars and no coins,
// and null boosters leave out the booster row.
LevelPopup::LevelPopup(core::PopupManager& popups, MissionViewController& missions,
                       player_data::UserModel* user, wallet::CurrenciesController* currencies,
                       BoostersController* boosters, rewards::ActiveEffectsManager* effects,
                       engine::Signal<int>* energyUpdated)
    : AbstractPopupBase("LevelPopup", popups),
      _missions(missions),
      _user(user),
      _currencies(currencies) {
  SetDarkBackground(widgets::AddDimmer(*this));
  auto& panel = widgets::AddPanel(*this, "Panel", kLevelPopupPanelSize);
  panel.SetPosition(glm::vec2(0, kLevelPopupPanelY));
  SetPanel(panel);
  auto& ribbon = widgets::AddRibbon(panel, "Header", "", 730);
  ribbon.SetPosition(glm::vec2(0, -kLevelPopupPanelSize.y / 2));
  // The ribbon is made with an empty title; its child "Label" is kept so that OnShow can write the
  // level's name into it.
  _header = dynamic_cast<engine::Text*>(ribbon.FindChild("Label"));
  _closeButton = &widgets::AddCloseButton(panel);
  _closeButton->SetPosition(
      glm::vec2(kLevelPopupPanelSize.x / 2 - 40, -kLevelPopupPanelSize.y / 2 + 40));

  for (int i = 0; i < kStars; ++i) {
    _stars[i] = &panel.AddChild<StarView>("Star" + std::to_string(i), kStarSize);
    // The middle star stands higher, as on a podium.
    _stars[i]->SetPosition(glm::vec2((i - 1) * 170.0f, i == 1 ? -550.0f : -520.0f));
  }

  widgets::AddLabel(panel, "GoalsCaption", LevelPopupLocalized("levelpopupGoals"), {700, 56}, 44,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -400));
  widgets::AddInset(panel, "GoalsBack", {860, 200}).SetPosition(glm::vec2(0, -260));
  _goalsHolder = &panel.AddChild<engine::Node>("Goals");
  _goalsHolder->SetPosition(glm::vec2(0, -260));

  widgets::AddLabel(panel, "SquadCaption", LevelPopupLocalized("levelpopupSquad"), {700, 56}, 44,
                    widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, -125));
  auto& squad = panel.AddChild<engine::Node>("Squad");
  squad.SetPosition(glm::vec2(0, -15));
  for (int i = 0; i < 6; ++i) {
    // Index 0 to 5 maps to colour 1 to 6. The places given here run from -365 to 365 and hold only
    // until OnShow centres the active figures.
    _units[i] = &squad.AddChild<UnitPopupView>("Unit" + std::to_string(i + 1),
                                               static_cast<level::ColorType>(i + 1), kUnitSize);
    _units[i]->SetPosition(glm::vec2((static_cast<float>(i) - 2.5f) * kUnitSpacing, 0));
  }

  widgets::AddLabel(panel, "BoostersCaption", LevelPopupLocalized("levelpopupBoosters"), {700, 56},
                    44, widgets::LabelStyle::Title)
      .SetPosition(glm::vec2(0, 130));
  if (boosters) {
    _boosters = &panel.AddChild<SelectedBoosterHolderView>("ChosenBoosters", *boosters);
    _boosters->SetPosition(glm::vec2(0, 240));
    for (int i = 0; i < kBoosterSlots; ++i) {
      _boosters->AddSlot<SelectedBoosterItemView>(kLevelPopupBoosterSpacing,
                                                  "LevelBooster" + std::to_string(i), nullptr,
                                                  kLevelPopupBoosterSlot, false);
    }
  }

  _playButton = &widgets::AddButton(panel, "Play", widgets::ButtonColor::Green,
                                    LevelPopupLocalized("levelpopupPlay"), {460, 160});
  _playButton->SetPosition(glm::vec2(0, 600));
  _energyCost = &store::AddEnergyCostLabel(panel, "EnergyCost", currencies, energyUpdated, 200);
  _energyCost->Parent()->SetPosition(glm::vec2(0, 490));
  _activeEffects = &panel.AddChild<ActiveEffectsListView>("ActiveEffects", 820, effects);
  _activeEffects->SetPosition(glm::vec2(0, 388));
}

void LevelPopup::OnShow() { OnShow(std::any()); }

// An argument of another type than LevelPopupArgs makes the any_cast throw, whereas an empty one
// shows the last level again with fresh currencies, tiers and boosters.
void LevelPopup::OnShow(const std::any& args) {
  auto bind = [this](engine::Button* button, std::function<void()> action) {
    // Each subscription is kept with its button so that OnHide can remove exactly these; without
    // that, every reopening would add another handler per click.
    _bindings.emplace_back(button, button->OnClick.Add(*this, std::move(action)));
  };
  bind(_playButton, [this] { Play(); });
  bind(_closeButton, [this] { Hide(); });
  if (auto* dimmer = dynamic_cast<engine::Button*>(DarkBackground())) {
    bind(dimmer, [this] { Hide(); });
  }
  // Without an argument the last level stays.
  if (args.has_value()) _args = std::any_cast<const LevelPopupArgs&>(args);

  _header->SetText(engine::Localization::Current().Format("levelpopupTop", {_args.LevelName}));
  _energyCost->Init(_args.EnergyCost);
  // With two stars won, indices 0 and 1 light up and index 2 stays dim.
  for (int i = 0; i < kStars; ++i) _stars[i]->SetStar(_args.StarsCount >= i + 1);

  _missions.SetupMissionDataViewTo(*this, _args.LevelId);

  // Reads the model that the goal setup above has just loaded, so these two calls can't be
  // swapped.
  const std::vector<level::ColorType> squad = _missions.GetLevelFriendlyUnits();
  const int stars =
      _currencies ? static_cast<int>(_currencies->GetCurrency(level::RewardDataEntityTypes::Star))
                  : 0;
  const int coins =
      _currencies ? static_cast<int>(_currencies->GetCurrency(level::RewardDataEntityTypes::Coin))
                  : 0;
  int shown = 0;
  for (UnitPopupView* unit : _units) {
    const bool active = std::find(squad.begin(), squad.end(), unit->Color()) != squad.end();
    const auto* units = _user ? &_user->GetUserUnitsData() : nullptr;
    // The null check must stand before the call through units. Below level 8 no mark is shown,
    // even if an upgrade could be paid for.
    const bool upgradeable = _args.LevelId >= kUpgradeHintLevel && units &&
                             units->IsUpgradeAvailableForColor(unit->Color(), stars, coins);
    const int tier = units ? units->GetUnitTier(unit->Color()) : 1;
    unit->SetViewActive(active, upgradeable, tier);
    shown += active ? 1 : 0;
  }
  // The squad that fights stands centred.
  int index = 0;
  for (UnitPopupView* unit : _units) {
    if (!unit->IsActiveSelf()) continue;
    // Three active figures stand at -146, 0 and 146, two at -73 and 73. The index advances only
    // for active ones, so hidden colours leave no gap.
    unit->SetPosition(glm::vec2(
        (static_cast<float>(index++) - static_cast<float>(shown - 1) / 2) * kUnitSpacing, 0));
  }
  if (_boosters) _boosters->RegisterView();
  _activeEffects->Init();
}

// Undoes what OnShow registered; the list is emptied so that the next show starts from no
// bindings.
void LevelPopup::OnHide() {
  for (auto& [button, id] : _bindings) button->OnClick.Remove(id);
  _bindings.clear();
  if (_boosters) _boosters->UnregisterView();
}

// Does nothing while no one listens to OnPlay. Otherwise it passes on the level from the last
// arguments.
void LevelPopup::Play() {
  if (OnPlay.IsEmpty()) return;
  level::LevelButtonData data;
  data.LevelId = _args.LevelId;
  data.ChapterIndex = _args.ChapterId;
  data.EnergyCost = _args.EnergyCost;
  data.LevelName = _args.LevelName;
  OnPlay.Invoke(data);
}

StartLevelPopup::StartLevelPopup(core::PopupManager& popups, MissionViewController& missions)
    : AbstractPopupBase("StartLevelPopup", popups), _missions(missions) {
  SetDarkBackground(widgets::AddDimmer(*this));
  const glm::vec2 size{860, 640};
  auto& panel = widgets::AddPanel(*this, "Panel", size);
  SetPanel(panel);
  widgets::AddRibbon(panel, "Header", LevelPopupLocalized("startlevelGoals"), 680)
      .SetPosition(glm::vec2(0, -size.y / 2));
  widgets::AddInset(panel, "GoalsBack", {760, 200}).SetPosition(glm::vec2(0, -80));
  _goalsHolder = &panel.AddChild<engine::Node>("Goals");
  _goalsHolder->SetPosition(glm::vec2(0, -80));
  _playButton = &widgets::AddButton(panel, "StartPlay", widgets::ButtonColor::Green,
                                    LevelPopupLocalized("levelpopupPlay"), {380, 140});
  _playButton->SetPosition(glm::vec2(0, 170));
}

// The pointer form of any_cast yields null for an empty or differently typed argument, so the goal
// items then stay as they were and the popup still opens.
void StartLevelPopup::OnShow(const std::any& args) {
  if (const int* levelId = std::any_cast<int>(&args)) {
    _missions.SetupMissionDataViewTo(*this, *levelId);
  }
  _playButton->OnClick.Add(*this, &StartLevelPopup::Hide);
  if (!_telemetrySent) RecordShown();
}

// Waits frame by frame until the panel is really visible. The flag is checked again after the wait
// because another show may have started a second wait meanwhile. It is static, hence shared by all
// instances, and the event goes out at most once per run; without an analytics instance the flag
// is still set.
engine::Task<> StartLevelPopup::RecordShown() {
  while (!Panel() || !Panel()->IsActiveInHierarchy()) co_await engine::NextFrame();
  if (_telemetrySent) co_return;
  _telemetrySent = true;
  if (auto* analytics = telemetry::AnalyticsManager::Instance()) {
    analytics->AddLoadingFunnelEvent(telemetry::LoadingFunnelState::StartLevelPopupShow, true);
  }
}

// OnPlay is raised on every hide, whatever caused it, not just by the Play button. The button is
// unbound first, so a listener that shows the popup again doesn't end up with two handlers.
void StartLevelPopup::OnHide() {
  _playButton->OnClick.Remove(*this, &StartLevelPopup::Hide);
  OnPlay.Invoke();
}

}  // namespace level_ui
