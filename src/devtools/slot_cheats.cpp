/*
 * Builds a panel of dropdowns from the slots economy and turns the choices into calls on the slots
 * controller. The lists depend on each other: the configuration picks the reel sets, and the reel
 * set picks the symbols of the three reels. Open fills them in that order, and the change handlers
 * refill whatever lies below the changed list. Dropdown positions are indices into _wheelIdList
 * and _reelIdList, so those vectors must be refreshed together with the lists on screen. Click and
 * change subscriptions last from OnEnable to OnDisable.
 */
#include "devtools/slot_cheats.h"

#include <spdlog/spdlog.h>

#include "core/audio/audio_manager.h"
#include "core/widgets/widgets.h"
#include "devtools/dev_widgets.h"
#include "engine/enum_names.h"
#include "engine/localization.h"
#include "engine/ui/button.h"
#include "level/constants/audio_constants.h"
#include "level/economy/economy_source.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"

namespace devtools {
namespace {

namespace widgets = core::widgets;

constexpr glm::vec2 kSlotCheatsPanel{960, 1020};
constexpr glm::vec2 kSlotCheatsButton{300, 100};
constexpr int kReels = level::ReelsContainer::kReelCount;

std::string SlotCheatsLocalized(std::string_view key) {
  return engine::Localization::Current().Get(key);
}

}  // namespace

SlotCheats::SlotCheats(level_ui::SlotsPopup& machine, level_ui::SlotsController& slots,
                       level::IEconomySource& economy)
    : engine::Node("SlotCheats"), _machine(machine), _slots(slots), _economy(economy) {
  _openButton = &widgets::AddButton(*this, "OpenSlotCheats", widgets::ButtonColor::Grey,
                                    SlotCheatsLocalized("slotcheat_open"), {200, 80});
  _openButton->SetPosition(glm::vec2(-400, -820));

  _panel = &widgets::AddPanel(*this, "SlotCheatPanel", kSlotCheatsPanel);
  // Half the panel height puts the ribbon's position on the panel's edge, at y = -510. The close
  // button below sits 40 inside the corner, at (440, -470).
  widgets::AddRibbon(*_panel, "Title", SlotCheatsLocalized("slotcheat_title"), 700)
      .SetPosition(glm::vec2(0, -kSlotCheatsPanel.y / 2));
  _closeButton = &widgets::AddCloseButton(*_panel);
  _closeButton->SetPosition(glm::vec2(kSlotCheatsPanel.x / 2 - 40, -kSlotCheatsPanel.y / 2 + 40));
  WheelId = &AddDropdownField(*_panel, "WheelId", SlotCheatsLocalized("slotcheat_config"), -340);
  lineId = &AddDropdownField(*_panel, "LineId", SlotCheatsLocalized("slotcheat_reel_set"), -220);
  const char* names[] = {"ColumA", "ColumB", "ColumC"};
  // Pointers to the member pointers let the loop assign columA, columB and columC in turn. Both
  // arrays here and Columns() have three entries, so kReels must not grow past 3 without extending
  // them.
  DropdownField** columns[] = {&columA, &columB, &columC};
  // The rows continue the spacing of 120 used by the two fields above: y is -100, 20 and 140.
  for (int reel = 0; reel < kReels; ++reel) {
    *columns[reel] =
        &AddDropdownField(*_panel, names[reel],
                          engine::Localization::Current().Format("slotcheat_symbol", {reel + 1}),
                          -100 + 120.0f * reel);
  }
  _playReelButton =
      &widgets::AddButton(*_panel, "PlayReel", widgets::ButtonColor::Green,
                          SlotCheatsLocalized("slotcheat_play_reel"), kSlotCheatsButton);
  _playReelButton->SetPosition(glm::vec2(-170, 330));
  _playSymbolsButton =
      &widgets::AddButton(*_panel, "PlaySymbols", widgets::ButtonColor::Blue,
                          SlotCheatsLocalized("slotcheat_play_symbols"), kSlotCheatsButton);
  _playSymbolsButton->SetPosition(glm::vec2(170, 330));
}

void SlotCheats::OnEnable() {
  // The permission is read at this point, so AllowOpening has to be called before the node is
  // enabled to have an effect on the button.
  _openButton->SetActive(_openingAllowed);
  _panel->SetActive(false);
  // Pairs every subscription with its removal, so that enabling again after OnDisable does not
  // leave a handler attached twice.
  auto bind = [this](engine::Button& button, std::function<void()> action) {
    const engine::SubscriptionId id = button.OnClick.Add(*this, std::move(action));
    _unwire.push_back([&button, id] { button.OnClick.Remove(id); });
  };
  bind(*_openButton, [this] { Open(); });
  bind(*_closeButton, [this] { Close(); });
  bind(*_playReelButton, [this] { PlayReel(); });
  bind(*_playSymbolsButton, [this] { PlaySymbols(); });
  const auto wheel =
      WheelId->Dropdown().OnChanged.Add(*this, [this](int at) { OnWheelChanged(at); });
  const auto line =
      lineId->Dropdown().OnChanged.Add(*this, [this](int at) { OnReelSetChanged(at); });
  // The subscription ids are captured by value because they are needed long after this method has
  // returned.
  _unwire.push_back([this, wheel, line] {
    WheelId->Dropdown().OnChanged.Remove(wheel);
    lineId->Dropdown().OnChanged.Remove(line);
  });
}

void SlotCheats::OnDisable() {
  for (auto& unwire : _unwire) unwire();
  _unwire.clear();
}

void SlotCheats::Open() {
  // _wheelIdList and ids are filled side by side: the first maps a dropdown position back to a
  // configuration ID, the second is what the developer reads. Without a slots economy both stay
  // empty.
  _wheelIdList.clear();
  std::vector<std::string> ids;
  if (const auto slots = _economy.GetEconomy<level::SlotsEconomy>()) {
    for (const level::SlotConfigData& config : slots->SlotConfigs()) {
      _wheelIdList.push_back(config.ID());
      ids.push_back(std::to_string(config.ID()));
    }
  }
  WheelId->Fill(std::move(ids));
  // Must follow the filling of WheelId, whose position it reads, and precede FillSymbols, which
  // reads _reelIdList.
  RefreshReelSets();
  FillSymbols(std::max(0, lineId->Dropdown().Value()));
  _panel->SetActive(true);
}

void SlotCheats::Close() {
  core::AudioManager::PlayAudio(level::AudioConstants::click);
  _panel->SetActive(false);
}

// Finds the chosen configuration by its ID and copies its reel sets. With no economy, no selection
// or no match, the list ends up empty and so does the dropdown. Reel sets are labelled by their
// index, starting at 0.
void SlotCheats::RefreshReelSets() {
  _reelIdList.clear();
  const int position = WheelId->Dropdown().Value();
  if (const auto slots = _economy.GetEconomy<level::SlotsEconomy>();
      slots && position >= 0 && position < static_cast<int>(_wheelIdList.size())) {
    for (const level::SlotConfigData& config : slots->SlotConfigs()) {
      if (config.ID() != _wheelIdList[position]) continue;
      _reelIdList = config.Reels();
      break;
    }
  }
  std::vector<std::string> sets;
  for (std::size_t i = 0; i < _reelIdList.size(); ++i) sets.push_back(std::to_string(i));
  lineId->Fill(std::move(sets));
}

// Refills all three symbol lists, also for an invalid reel set: the lists are then emptied, so no
// symbols of the previous set remain selectable.
void SlotCheats::FillSymbols(int reelSet) {
  for (int reel = 0; reel < kReels; ++reel) {
    std::vector<std::string> symbols;
    std::vector<std::string> icons;
    if (reelSet >= 0 && reelSet < static_cast<int>(_reelIdList.size())) {
      // GetReelArray counts reels from 1, the loop from 0. PlaySymbols uses the same shift and
      // relies on the symbols being listed in strip order.
      for (level::ReelElement element : _reelIdList[reelSet].GetReelArray(reel + 1)) {
        const std::string_view name = engine::EnumName(element);
        // An element without an enum name is shown as its number. The conditional yields a view of
        // a temporary string in that case, so the copy has to be made within this same expression.
        symbols.emplace_back(name.empty() ? std::to_string(static_cast<int>(element)) : name);
        const std::vector<std::string> images = _machine.GetImages({element});
        // A symbol without a picture still gets an entry, which keeps icons aligned with symbols.
        icons.push_back(images.empty() ? std::string() : images.front());
      }
    }
    Columns()[reel]->Fill(std::move(symbols), std::move(icons));
  }
}

void SlotCheats::OnWheelChanged(int position) {
  if (position < 0 || position >= static_cast<int>(_wheelIdList.size())) return;
  // The controller is given the configuration's ID here, whereas the play methods pass
  // ConfigNumber. With IDs {10, 20}, position 1 sends 20 here and 2 there.
  _slots.SetSlotConfigId(_wheelIdList[position], false);
  RefreshReelSets();
  // The old reel set position may not exist in the new configuration, so the choice goes back to
  // the first set. The symbols are filled explicitly, whether or not Select raises a change.
  lineId->Select(0);
  FillSymbols(0);
}

void SlotCheats::OnReelSetChanged(int position) { FillSymbols(position); }

int SlotCheats::ConfigNumber() const { return WheelId->Dropdown().Value() + 1; }

void SlotCheats::PlayReel() {
  // A negative position, meaning no choice, is sent as reel set 0.
  const int reelSet = std::max(0, lineId->Dropdown().Value());
  spdlog::debug("<b><color=#FF00CC>!!! </color></b>send reel id {}", reelSet);
  _slots.PlayReelId(ConfigNumber(), reelSet);
  _panel->SetActive(false);
}

void SlotCheats::PlaySymbols() {
  const int reelSet = lineId->Dropdown().Value();
  // Guards the indexing of _reelIdList below; the panel stays open and nothing is sent.
  if (reelSet < 0 || reelSet >= static_cast<int>(_reelIdList.size())) return;
  level::ReelsContainer numbers;
  for (int reel = 0; reel < kReels; ++reel) {
    const std::vector<level::ReelElement> strip = _reelIdList[reelSet].GetReelArray(reel + 1);
    const int chosen = Columns()[reel]->Dropdown().Value();
    // One reel without a valid choice cancels the whole request, so a partly filled container
    // never reaches the controller.
    if (chosen < 0 || chosen >= static_cast<int>(strip.size())) return;
    // Set takes the reel counted from 0, unlike GetReelArray above. If position 2 is chosen for
    // the first reel, strip[2] goes into slot 0.
    numbers.Set(reel, strip[chosen]);
  }
  _slots.PlayNumbers(ConfigNumber(), numbers);
  _panel->SetActive(false);
}

}  // namespace devtools
