#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "level/economy/meta_economies.h"

namespace engine {
class Button;
}
namespace level {
class IEconomySource;
}
namespace level_ui {
class SlotsController;
class SlotsPopup;
}  // namespace level_ui

namespace devtools {

class DropdownField;

/// The slot machine's developer panel: forces a reel set or the exact symbols of the next spin.
/// It lives on the slot machine's screen; its opening button shows only in a developer start.
/// Each symbol of the reel lists shows the machine's picture of it beside its name.
class SlotCheats : public engine::Node {
 public:
  SlotCheats(level_ui::SlotsPopup& machine, level_ui::SlotsController& slots,
             level::IEconomySource& economy);

  /// Whether the opening button may show (a developer start).
  void AllowOpening(bool allowed) { _openingAllowed = allowed; }

  void Open();
  void Close();
  void PlayReel();
  void PlaySymbols();
  void OnWheelChanged(int position);
  void OnReelSetChanged(int position);

  engine::Button& OpenButton() const { return *_openButton; }
  DropdownField& Column(int index) const { return *Columns().at(index); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshReelSets();
  void FillSymbols(int reelSet);
  /// The configuration's number as the slot machine takes it: its place in the list plus one.
  int ConfigNumber() const;
  /// The symbol lists of reels 1, 2 and 3.
  std::array<DropdownField*, 3> Columns() const { return {columA, columB, columC}; }

  level_ui::SlotsPopup& _machine;
  level_ui::SlotsController& _slots;
  level::IEconomySource& _economy;
  bool _openingAllowed = false;
  engine::Button* _openButton = nullptr;
  engine::Node* _panel = nullptr;
  engine::Button* _closeButton = nullptr;
  engine::Button* _playReelButton = nullptr;
  engine::Button* _playSymbolsButton = nullptr;
  DropdownField* WheelId = nullptr;
  DropdownField* lineId = nullptr;
  DropdownField* columA = nullptr;
  DropdownField* columB = nullptr;
  DropdownField* columC = nullptr;
  std::vector<int> _wheelIdList;
  std::vector<level::SlotReelArray> _reelIdList;
  std::vector<std::function<void()>> _unwire;
};

}  // namespace devtools
