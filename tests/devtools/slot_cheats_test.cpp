// The slot machine's developer panel: its symbol lists show the machine's picture of each symbol.
#include "devtools/slot_cheats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "core/screen_fixture.h"
#include "devtools/dev_widgets.h"
#include "engine/app.h"
#include "engine/draw/image.h"
#include "engine/scene.h"
#include "level/economy/economy_source.h"
#include "level/economy/meta_economies.h"
#include "level_ui/slots/slots_controller.h"
#include "level_ui/slots/slots_popup.h"
#include "player_data/save/user_model.h"
#include "player_data/save_fixture.h"

namespace devtools {
namespace {

/// One configuration whose only reel set shows a coin, a symbol the machine has no picture
/// of, and a wild on its first reel.
class OneConfiguration : public level::IEconomySource {
 public:
  OneConfiguration() { slots->_slotConfigs = {{4, {{1.0f, "[1;-1;777]", "[2]", "[5]"}}}}; }
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::SlotsEconomy::kTypeName ? slots : nullptr;
  }
  std::shared_ptr<level::SlotsEconomy> slots = std::make_shared<level::SlotsEconomy>();
};

TEST(SlotCheatsTest, EachSymbolOfAReelListShowsTheMachinesPictureOfIt) {
  core::testing::ScreenEnvironment screen;
  player_data::testing::SaveFolder folder;
  core::PopupManager popups;
  core::EventAggregator bus;
  player_data::UserModel user;
  OneConfiguration economy;
  level_ui::SlotsController rules{popups, bus, user, economy, nullptr, nullptr, nullptr, nullptr};
  // Made after the services its nodes use, so that its last frame still finds them.
  engine::App app{{.Windowless = true}};
  engine::Node& root = app.Scenes().AddLoaded("Popups").Root();
  auto& machine = root.AddChild<level_ui::SlotsPopup>(popups, bus, rules, &user);
  auto& cheats = machine.Panel()->AddChild<SlotCheats>(machine, rules, economy);
  app.Step();

  cheats.Open();
  DropdownField& reel = cheats.Column(0);
  EXPECT_EQ(reel.Dropdown().Options(), (std::vector<std::string>{"Coin", "Any", "Wild"}));
  EXPECT_EQ(reel.Icon(0), "slots/symbol_coin");
  EXPECT_EQ(reel.Icon(1), "");
  EXPECT_EQ(reel.Icon(2), "slots/symbol_wild");
  EXPECT_EQ(cheats.Column(1).Icon(0), "slots/symbol_energy");
  EXPECT_TRUE(reel.CaptionIcon().IsActiveSelf()) << "the chosen coin shows its picture";

  reel.Dropdown().Open();
  engine::Node* list = reel.Dropdown().Find("ListHolder/List");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->Find("Option0/Icon"), nullptr);
  EXPECT_EQ(list->Find("Option1/Icon"), nullptr) << "a symbol without a picture shows its name";
  EXPECT_NE(list->Find("Option2/Icon"), nullptr);
  reel.Dropdown().Close();

  reel.Select(1);
  EXPECT_FALSE(reel.CaptionIcon().IsActiveSelf());
  for (engine::Node* child : root.Children()) child->Destroy();
  app.Step();
}

}  // namespace
}  // namespace devtools
