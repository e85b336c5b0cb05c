/*
 * Checks what a PVP match takes in: moves relayed as JSON, sku ids in the players' inventories,
 * and levels read by name. PVPLevelModel is filled from a level file first and then started by
 * Init with a bus and a game source. From there bus events change the current player, and the
 * per-player records that the model answers with change along. A relayed event of another type
 * reads as null, while malformed text, unusable ids and bad level names end in an exception.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include "drawn_level.h"

#include "engine/json.h"
#include "level/boosters/booster_item.h"
#include "level/level_file_error.h"
#include "level/model/sku_data_util.h"
#include "level/pvp/pvp_level_model.h"
#include "level/pvp/relayed_events.h"

namespace level {
namespace {

TEST(RelayedEvents, ReadTheTwoMovesAndDropAnythingElse) {
  // The z of 9 has no place in a GridCell of two numbers and is dropped. A swipe carries no
  // booster, so a null factory will do.
  auto swipe = std::dynamic_pointer_cast<ValidSwipeStartEvent>(EventDataConverter::Read(
      R"({"EventDataType": "ValidSwipeStartEvent", "IsLocalEvent": true, "SequentialId": 2,
          "MapIndex": {"x": 3, "y": 4, "z": 9}, "Direction": {"x": 1, "y": 0}})",
      nullptr));
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->SequentialId, 2);
  EXPECT_EQ(swipe->MapIndex, (GridCell{3, 4}));
  EXPECT_EQ(swipe->Direction, (GridCell{1, 0}));

  std::vector<BoosterType> made;
  const BoosterItemFactory factory = [&](BoosterType type) {
    made.push_back(type);
    // The event is still built when the factory returns no item, and made shows which kind was
    // asked for: 102 is ArrowsRain.
    return std::shared_ptr<BoosterItem>();
  };
  auto booster = std::dynamic_pointer_cast<PVPBoosterStartedUsingEvent>(EventDataConverter::Read(
      R"({"EventDataType": "PVPBoosterStartedUsingEvent", "TilePositions": [{"x": 1, "y": 2}],
          "BoosterItem": {"Type": 102, "Count": 5}})",
      factory));
  ASSERT_TRUE(booster);
  EXPECT_EQ(booster->TilePositions, (std::vector<GridCell>{GridCell{1, 2}}));
  EXPECT_EQ(made, std::vector{BoosterType::ArrowsRain});  // made afresh from its kind alone

  EXPECT_EQ(EventDataConverter::Read(R"({"EventDataType": "SwipeGesturedEvent"})", factory),
            nullptr);
  EXPECT_THROW(EventDataConverter::Read(R"({"MapIndex": {"x": 1}})", factory),
               engine::json::JsonError);
  // A hundred thousand nested arrays must end in a JsonError and not in an exhausted stack.
  EXPECT_THROW(EventDataConverter::Read(std::string(100000, '['), factory),
               engine::json::JsonError);
  EXPECT_THROW(
      EventDataConverter::Read(
          R"({"EventDataType": "PVPBoosterStartedUsingEvent", "BoosterItem": {}})", factory),
      engine::json::JsonError);
  // Bound to the booster factory by default: a fresh item, whatever else the object says.
  auto fresh = std::dynamic_pointer_cast<PVPBoosterStartedUsingEvent>(EventDataConverter::Read(
      R"({"EventDataType": "PVPBoosterStartedUsingEvent", "BoosterItem": {"Type": 102,
          "Count": 5}})"));
  ASSERT_TRUE(fresh && fresh->BoosterItem);
  EXPECT_EQ(fresh->BoosterItem->Type(), BoosterType::ArrowsRain);
  EXPECT_EQ(fresh->BoosterItem->Count, 1);
}

TEST(SkuIds, ColoursAndBoosters) {
  // Colour ids run from 4500401 to 4500406, so 4500407 is no colour. A booster id is 4500000 plus
  // the booster's code: 4500102 is ArrowsRain, the 102 of the relayed event above.
  EXPECT_EQ(SkuDataUtil::GetColorFromSkuId(4500403), ColorType::Color3);
  EXPECT_EQ(SkuDataUtil::GetColorFromSkuId(" 4500401 "), ColorType::Color1);
  EXPECT_EQ(SkuDataUtil::GetColorFromSkuId(4500407), std::nullopt);
  EXPECT_EQ(SkuDataUtil::GetBoosterFromSkuId(4500006), BoosterType::ColorBomb);
  EXPECT_EQ(SkuDataUtil::GetBoosterFromSkuId("4500102"), BoosterType::ArrowsRain);
  EXPECT_EQ(SkuDataUtil::GetBoosterFromSkuId("sword"), std::nullopt);
  EXPECT_EQ(SkuDataUtil::GetSkuIdFromType(BoosterType::ColorBomb), 4500006);
  EXPECT_EQ(SkuDataUtil::GetSkuIdFromType(ColorType::Color6), 4500406);
}

class Games : public IPVPGameSource {
 public:
  std::shared_ptr<PVPGameModel> Game = std::make_shared<PVPGameModel>();
  // Hands out the object that Game points to, so a test fills it in before Init asks for it.
  std::shared_ptr<PVPGameModel> CurrentGameData() override { return Game; }
};

std::shared_ptr<PVPPlayerData> Player(const std::string& id, bool local, const char* captain) {
  auto player = std::make_shared<PVPPlayerData>();
  player->UserId = id;
  player->IsLocalPlayer = local;
  auto& slots = player->Inventory.emplace().Slots;
  slots[PVPSlots::Captain].RawItem.SkuId = captain;
  slots[PVPSlots::Booster].RawItem.SkuId = "4500102";
  slots[PVPSlots::Booster].MetaData.MaxPointsToFill = 12;
  // The two maxima differ, 12 for the booster gauge and 30 for the colour bomb gauge, so a mix-up
  // of the slots would show.
  slots[PVPSlots::SpecialBooster].MetaData.MaxPointsToFill = 30;
  return player;
}

TEST(PVPLevelModel, EachPlayerHasItsOwnRecords) {
  core::EventAggregator bus;
  Games games;
  auto rival = Player("rival", false, "4500405");
  auto me = Player("me", true, "4500401");
  games.Game->Players = {{"rival", rival}, {"me", me}};
  games.Game->LocalPlayer = me;
  games.Game->RemotePlayer = rival;
  auto model = std::make_unique<PVPLevelModel>();
  LevelFileReader::Populate(*model, R"({"turns": {"count": 9}, "map": [[{"id": 1}]]})");
  model->Init(bus, games);

  // The local player is current after Init, whoever moves first.
  EXPECT_EQ(model->CurrentPlayer(), me);
  EXPECT_EQ(model->LocalPlayerModel().CaptainColor, ColorType::Color1);
  EXPECT_EQ(model->RemotePlayerModel().CaptainColor, ColorType::Color5);
  EXPECT_EQ(model->RemotePlayerModel().BoosterGaugeModel->MaxPts(), 12);
  EXPECT_EQ(model->RemotePlayerModel().ColorBombGaugeModel->MaxPts(), 30);
  EXPECT_EQ(model->RemotePlayerModel().EquippedBooster, BoosterType::ArrowsRain);
  // The file's moves stay with the base model.
  EXPECT_EQ(model->LooseProvider().TurnsCount, 0);
  EXPECT_EQ(model->OwnLooseProvider().TurnsCount, 9);

  // This reference stays with the local player's record, while a later call to
  // TemporaryDataContainer() answers for whoever is current then.
  TemporaryDataContainer& mine = model->TemporaryDataContainer();
  mine.ScoreCount = 40;
  PVPGameStartedMessagePayload started;
  started.Players = games.Game->Players;
  started.GameState.CurrentTurn.ActivePlayerId = "rival";
  bus.SendEvent(started);
  EXPECT_EQ(model->CurrentPlayer(), rival);
  EXPECT_NE(&model->TemporaryDataContainer(), &mine);
  EXPECT_EQ(model->TemporaryDataContainer().ScoreCount, 0);

  PVPTurnSwitchedEvent back;
  back.Player = me;
  bus.SendEvent(back);
  // The 40 written before the rival's turn is still there: a switch selects a record and clears
  // nothing.
  EXPECT_EQ(model->TemporaryDataContainer().ScoreCount, 40);

  PVPTurnSwitchedEvent stranger;
  stranger.Player = Player("nobody", false, "4500401");
  // No record was made for this id, so the lookup throws, and the exception passes through
  // SendEvent to the sender.
  EXPECT_THROW(bus.SendEvent(stranger), std::out_of_range);
  model->DeInit();
  bus.SendEvent(started);
  // The stranger had become current before the lookup threw. If the model still listened, started
  // would have made the rival current.
  EXPECT_EQ(model->CurrentPlayer()->UserId, "nobody");  // no longer followed
}

TEST(PVPLevelModel, RefusesAnItemThatNamesNothing) {
  core::EventAggregator bus;
  Games games;
  auto me = Player("me", true, "4500499");
  games.Game->Players = {{"me", me}};
  games.Game->LocalPlayer = me;
  PVPLevelModel model;
  // 4500499 lies beyond the six colour ids, so the captain has no colour and Init throws.
  EXPECT_THROW(model.Init(bus, games), std::runtime_error);
}

TEST(PVPLevelModel, NamesFromTheServerNeverFormAPath) {
  for (const char* name : {"../secret", "a/b", "", "level name"}) {
    EXPECT_THROW(LevelFileReader::ReadPVPLevel("/nonexistent", name), LevelFileError) << name;
  }
  // This name is well formed, so the read goes on and fails because the folder does not exist.
  EXPECT_THROW(LevelFileReader::ReadPVPLevel("/nonexistent", "PvpLevel1"), std::runtime_error);
}

}  // namespace
}  // namespace level

namespace level {
namespace {

TEST(PVPLevelModel, APVPLevelIsWrittenAndReadByName) {
  const auto levels = LevelTextCompiler::Compile(
      "pvp Duel_1\nchances R G B\nboard\n  R G\n  G R\nend\n", "pvp.txt");
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].PVPName, "Duel_1");
  EXPECT_EQ(levels[0].LevelId, 0);
  EXPECT_THROW(LevelTextCompiler::Compile("pvp ../up\n", "pvp.txt"), LevelTextError);
  // A folder of this process alone: test runs may overlap on one machine.
  const auto resources =
      std::filesystem::temp_directory_path() / ("tw_pvp_levels_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(resources / "PVPLevels");
  // ReadPVPLevel looks for the name plus .json in PVPLevels below the folder it is given, so the
  // file has to be written exactly there.
  FileGameDataWriter(resources / "PVPLevels" / "Duel_1.json").WriteAll(levels[0].Json);
  auto model = LevelFileReader::ReadPVPLevel(resources, "Duel_1");
  EXPECT_EQ(model->GHeight(), 2);
  std::filesystem::remove_all(resources);
}

}  // namespace
}  // namespace level
