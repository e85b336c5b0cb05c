// What the composition binds, seen in the running game: the whole game with its content and
// embedded backend, windowless, driven as a player would drive it. Each case triggers what a
// feature does and looks for the dialog, the upload or the log line at its end.
#include <SDL_image.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/game.h"
#include "backend/api.h"
#include "backend/local_backend.h"
#include "battle/loop/battle_events.h"
#include "battle/loop/game_state.h"
#include "battle/loop/game_states.h"
#include "battle/moves/move_events.h"
#include "battle/outcome/outcome_events.h"
#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/popups/popup_manager.h"
#include "core/save_utils.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/input.h"
#include "engine/json_depth.h"
#include "engine/node.h"
#include "engine/ui/control.h"
#include "gallery/to_the_map.h"
#include "level/boosters/booster_item.h"
#include "level/economy/level_economy.h"
#include "level/economy/meta_economies.h"
#include "level/elements/obstacles.h"
#include "level/model/level_model.h"
#include "level/pvp/pvp_game_data.h"
#include "level/pvp/pvp_level_model.h"
#include "level/pvp/relayed_events.h"
#include "level_ui/boosters/boosters_controller.h"
#include "level_ui/game_ui_controller.h"
#include "map/world/level_button.h"
#include "platform/application_data.h"
#include "player_data/level_progress.h"
#include "player_data/profile_repository.h"
#include "player_data/save/user_model.h"
#include "quests/quest_controller.h"
#include "store/offers/personal_offers_controller.h"
#include "store/piggy/piggy_controller.h"
#include "tutorial/tutorial_popups.h"
#include "wallet/currencies_controller.h"

namespace app {
namespace {

// The game and its backend include nothing of each other, so each holds the depth limit of the
// documents it reads; here, where both are built, the two are held to one value.
static_assert(backend::kMaxJsonDepth == engine::kMaxJsonNesting,
              "the game and the backend refuse documents past one nesting depth");

/// A data folder of the test's own, removed at the end.
struct DataFolder {
  DataFolder() {
    char pattern[] = "/tmp/tarnwick-game-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a data folder");
    path = pattern;
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

/// A POST with no body; its status, 0 when nothing answered.
long Post(const std::string& url) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
  long status = 0;
  if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(easy);
  return status;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Counts the bus's events of type E while `listening` lives.
template <class E>
void CountEvents(engine::Container& services, engine::Owner& listening, int& count) {
  services.Resolve<core::EventAggregator>().Add<E>(
      listening, std::function<void(E&)>([&count](E&) { ++count; }));
}

/// A point of the popup's panel where no control of the popup is hit: the panel's own blank
/// spot, or the dimmer behind it when the panel lets the tap through. The panel's middle part,
/// clear of its rounded rim.
std::optional<glm::vec2> BlankSpotOf(playtest::Driver& game, const std::string& panelName) {
  const engine::Node& panel = game.WaitFor(panelName);
  const auto* popup = dynamic_cast<const core::AbstractPopupBase*>(panel.Parent());
  engine::Camera* camera = nullptr;
  for (engine::Camera* shown : engine::Camera::Enabled()) {
    if (shown->GetScene() == panel.GetScene() && shown->Shows(panel.Layer())) camera = shown;
  }
  if (!camera || !popup) return std::nullopt;
  const engine::Rect local = panel.LocalRect();
  const glm::vec2 a = camera->WorldToScreen(panel.LocalToWorld(local.Min));
  const glm::vec2 b = camera->WorldToScreen(panel.LocalToWorld(local.Max()));
  const glm::vec2 min = glm::min(a, b);
  const glm::vec2 size = glm::abs(b - a);
  engine::Input& input = game.GetGame().GetApp().GetInput();
  constexpr int kSteps = 24;
  for (int row = 2; row < kSteps - 2; ++row) {
    for (int column = 2; column < kSteps - 2; ++column) {
      const glm::vec2 point = min + size * glm::vec2(column, row) / static_cast<float>(kSteps);
      engine::Node* hit = input.HitTest(point);
      if (!hit || !hit->IsUnder(*popup)) continue;
      bool onControl = false;
      for (const engine::Node* node = hit; node && node != popup; node = node->Parent()) {
        if (dynamic_cast<const engine::Control*>(node) && node != popup->DarkBackground()) {
          onControl = true;
        }
      }
      if (!onControl) return point;
    }
  }
  return std::nullopt;
}

/// Where the visible node `name` stands on the screen (its middle).
glm::vec2 ScreenCentreOf(playtest::Driver& game, const std::string& name) {
  const engine::Node& node = game.WaitFor(name);
  for (engine::Camera* shown : engine::Camera::Enabled()) {
    if (shown->GetScene() == node.GetScene() && shown->Shows(node.Layer())) {
      return shown->WorldToScreen(node.LocalToWorld(node.LocalRect().Center()));
    }
  }
  throw std::runtime_error(name + " is shown by no camera");
}

/// A tap on a blank spot of the shown popup leaves it open; one beside its panel, on the dimmer,
/// closes it.
void ExpectPanelKeepsItsTaps(playtest::Driver& game, core::PopupType type,
                             const std::string& panelName) {
  SCOPED_TRACE(panelName);
  auto& popups = game.GetGame().Services().Resolve<core::PopupManager>();
  game.WaitFor(panelName);
  game.Advance(0.5);
  const std::optional<glm::vec2> blank = BlankSpotOf(game, panelName);
  ASSERT_TRUE(blank.has_value()) << "the panel has no spot free of controls";
  game.TapAt(*blank);
  game.Advance(0.5);
  EXPECT_TRUE(popups.IsPopupShowed(type)) << "a tap at " << blank->x << "," << blank->y;
  // Above the panels, under the counters' bar: the dimmer's own place.
  game.TapAt({engine::kReferenceSize.x / 2, 250});
  game.Advance(0.5);
  EXPECT_FALSE(popups.IsPopupShowed(type));
}

constexpr const char* kPlay = "LoginPopup/Panel/Play";
constexpr const char* kMessage = "SimplePopup/Panel/Message";
constexpr const char* kConfirm = "SimplePopup/Panel/Buttons/Confirm";
constexpr const char* kQuests = "QuestPopup/Panel";
/// A relaunch cancels a messaging connect still in flight, which the client logs as an error.
constexpr const char* kCancelledConnect = "[MSG] ConnectFailed : The operation was canceled.";

// A failed server call of a feature (the daily chest, the streak, the piggy bank, the medal
// track) ends in the generic error: the shared message, whose close runs the feature's callback.
TEST(RunningGame, TheGenericErrorShowsTheSharedMessageAndCallsBackWhenClosed) {
  playtest::Driver game({.ConsentGiven = true});
  game.WaitFor(kPlay);
  auto& popups = game.GetGame().Services().Resolve<core::PopupManager>();
  int closed = 0;
  popups.ShowGenericErrorPopup([&closed] { ++closed; });
  game.Advance(0.5);
  EXPECT_EQ(closed, 0);
  game.Expect(kMessage, "Something went wrong. Please try again.");
  game.Tap(kConfirm);
  game.WaitGone(kConfirm);
  EXPECT_EQ(closed, 1);
}

// Coins, energy and stars are progress: a change of each uploads the profile a debounced while
// later.
TEST(RunningGame, ACoinEnergyOrStarChangeUploadsTheProfile) {
  playtest::Driver game({.ConsentGiven = true});
  game.WaitFor(kPlay);
  game.Tap(kPlay);
  game.WaitFor("GameHUDPopup/Panel/Moves/Count");
  // The uploads that the level's start asked for are over.
  game.Advance(10);
  engine::Container& services = game.GetGame().Services();
  const auto& version = services.Resolve<player_data::DocumentServiceData>();
  const std::uint64_t before = version.GetProfileVersion();
  int synced = 0;
  engine::Owner listening;
  CountEvents<core::UserProfileSyncedEvent>(services, listening, synced);

  auto& wallet = services.Resolve<wallet::CurrenciesController>();
  std::uint64_t last = before;
  int uploads = 0;
  for (const auto type : {level::RewardDataEntityTypes::Coin, level::RewardDataEntityTypes::Energy,
                          level::RewardDataEntityTypes::Star}) {
    SCOPED_TRACE(static_cast<int>(type));
    wallet.SetCurrency(wallet::CurrenciesController::FeatureType::Default, type,
                       wallet.GetCurrency(type) + 1, true);
    game.Advance(10);
    EXPECT_EQ(synced, ++uploads);
    EXPECT_GT(version.GetProfileVersion(), last);
    last = version.GetProfileVersion();
  }
}

// A failed server call of a feature ends in the generic error: the piggy bank's status, refused
// by the server, shows the shared message and not the piggy.
TEST(RunningGame, AFeaturesFailedCallShowsTheGenericError) {
  DataFolder data;
  backend::LocalBackend server({.DataDir = (data.path / "backend").string(),
                                .TestHooks = true,
                                .CdnDir = (DefaultContentDir() / "cdn").string()});
  server.Start();
  playtest::Driver game(
      {.DataDir = data.path / "game", .ConsentGiven = true, .BackendUrl = server.BaseUrl()});
  game.WaitFor(kPlay);
  game.Advance(2);
  // Every try of the status call fails, retries included.
  ASSERT_EQ(Post(server.BaseUrl() +
                 "_test/fail?count=10&status=500&path=/qel-piggy-bank-service/public/status"),
            204);
  auto& popups = game.GetGame().Services().Resolve<core::PopupManager>();
  game.ExpectError("onPiggyError: API response status code: 500");
  game.GetGame().Services().Resolve<store::PiggyController>().ShowPiggyPopup("map");
  game.WaitText(kMessage, "Something went wrong. Please try again.");
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Piggy));
  game.Tap(kConfirm);
  game.WaitGone(kConfirm);
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Piggy));
}

// The anonymous pre-login switches cannot be had at the start: the start stops with the shared
// message, and its button starts the launch again, which then reaches the map.
TEST(RunningGame, AFailedPreLoginFetchStopsTheStartUntilTheRetry) {
  DataFolder data;
  backend::LocalBackend server({.DataDir = (data.path / "backend").string(),
                                .TestHooks = true,
                                .CdnDir = (DefaultContentDir() / "cdn").string()});
  server.Start();
  // Every try of the fetch fails, retries included, until the reset below.
  ASSERT_EQ(Post(server.BaseUrl() +
                 "_test/fail?count=1000&status=500&path=/assets-service/public/non-authenticated"),
            204);
  playtest::ExpectProcessError("Internal server error");
  playtest::Driver game(
      {.DataDir = data.path / "game", .ConsentGiven = true, .BackendUrl = server.BaseUrl()});
  game.WaitText(kMessage, "Something went wrong. Please try again.");
  EXPECT_FALSE(game.Shows(kPlay));
  ASSERT_EQ(Post(server.BaseUrl() + "_test/reset"), 204);
  game.Tap(kConfirm);
  game.WaitFor(kPlay);
}

// The phone's data folder, where the account library keeps its records, is the run's own.
TEST(RunningGame, TheAccountRecordsStayInTheRunsDataFolder) {
  DataFolder data;
  playtest::Driver game({.DataDir = data.path, .ConsentGiven = true});
  game.WaitFor(kPlay);
  EXPECT_EQ(platform::ApplicationData::PersistentDataPath(), data.path.string());
}

// A save that cannot be read is set aside, and the player model says so in its error telemetry.
TEST(RunningGame, AnUnreadableSaveIsReportedAsErrorTelemetry) {
  DataFolder data;
  std::ofstream(data.path / "userData.data") << "{not a save";
  playtest::ExpectProcessError("The player save");
  playtest::Driver game({.DataDir = data.path, .ConsentGiven = true});
  game.WaitFor(kPlay);
  const std::string queued = ReadFile(core::SaveUtils::AnalyticsLogVerticaFilePath());
  EXPECT_NE(queued.find("The player save could not be read and was kept as"), std::string::npos)
      << queued.substr(0, 2000);
}

// The client log: the last run's errors are reported once as the game starts and the file is
// emptied; this run's errors are captured for the life of the app, past a soft relaunch.
TEST(RunningGame, TheClientLogReportsTheLastRunAndCapturesPastARelaunch) {
  DataFolder data;
  std::filesystem::create_directories(data.path);
  std::ofstream(data.path / "log.data")
      << R"({"Type":0,"Time":"2026-12-30T10:00:00.0000000+00:00","Message":"the last run broke "})"
      << "\n";
  playtest::Driver game({.DataDir = data.path, .ConsentGiven = true});
  game.ExpectError(kCancelledConnect);
  game.WaitForLog("20261230 the last run broke");
  const engine::NodeHandle<> offer = &game.WaitFor(kPlay);
  EXPECT_EQ(ReadFile(data.path / "log.data").find("the last run broke"), std::string::npos);

  game.Publish("soft-relaunch");
  // The old services' login offer goes with their popups; the new ones offer it again.
  while (offer) game.Advance(0.1);
  game.WaitFor(kPlay);
  game.ExpectError("after the relaunch");
  spdlog::error("A failure after the relaunch");
  EXPECT_NE(ReadFile(data.path / "log.data").find("A failure after the relaunch"),
            std::string::npos);
}

// The win popup asks the quests whether the level just won completed one that waits for it: the
// quests popup then opens over it, the completed quest's chest to claim.
TEST(RunningGame, AWinThatCompletesAQuestOpensTheQuestsOverTheWinPopup) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  // Past the quests' unlock, on a level without a lesson.
  constexpr int kLevel = 1012;
  playtest::ToTheQuietMap(game, kLevel);
  engine::Container& services = game.GetGame().Services();
  auto& quests = services.Resolve<quests::QuestController>();
  ASSERT_TRUE(quests.IsQuestsUnlocked());
  // The daily quest in play collects stars and is one short of its goal; the weekly one wants
  // bosses, which the level has none of.
  using Task = level::QuestTaskType;
  quests.SetActiveQuestsByID(
      {Task::CollectStars, Task::MakeCombos, Task::DefeatEnemies, Task::DefeatOneBoss});
  quests.CompleteActiveQuest(false, true);
  ASSERT_EQ(quests.DailyQuests().at(0)->Status(), player_data::QuestStatus::InProgress);

  map::LevelPopupRequest request;
  request.Button = {.LevelName = "12", .LevelId = kLevel, .ChapterIndex = 1, .EnergyCost = 5};
  services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
  game.WaitFor("LevelPopup/Panel/Play");
  game.Tap("LevelPopup/Panel/Play");
  game.WaitFor("GameHUDPopup/Panel/Moves/Count");
  // The level-start slot machine: its free spin taken, then closed.
  game.Advance(6);
  if (game.CanTap("SpinButton")) {
    game.Tap("SpinButton");
    game.Advance(6);
  }
  if (game.CanTap("SlotsClose")) game.Tap("SlotsClose");
  game.Advance(2);
  ASSERT_FALSE(game.Shows(kQuests));
  // Won as the developers' win does, in the player's turn.
  services.Resolve<core::EventAggregator>().SendEvent(battle::DebugWinEvent{});
  game.WaitFor("WinPopup/Panel/Buttons/Next");
  game.WaitFor(kQuests, 10);
  EXPECT_TRUE(game.Shows("WinPopup/Panel/Buttons/Next"));
  EXPECT_TRUE(game.CanTap("QuestPopup/Panel/Daily1/Claim/Pulse/ClaimButton"));
}

// The first map of a run offers the page of the level below the frontier when it is still unseen
// (a stop on that level's win screen never showed it). Closed with the back key before its panels
// have all shown, it stays unseen, and it is not offered again at every return to the map.
TEST(RunningGame, AStoryPageClosedUnseenIsNotOfferedAtEveryReturnToTheMap) {
  constexpr const char* kComics = "ComicsScreen/Panel/Hint";
  // Past the level whose win has the first chapter's second page.
  constexpr int kPaged = 5;
  constexpr int kFrontier = 6;
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  // A player who won the levels below the frontier, and whose last run stopped before the map
  // showed the page of the level just below it.
  game.Advance(8);
  engine::Container& services = game.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  user.AddPassedTutorialStage(0, 0);
  auto& progress = services.Resolve<player_data::LevelsProgressController>();
  for (int level = 1; level < kFrontier; ++level) progress.SetLevelData(level, 3, 1000 * level);
  for (int level = 0; level < kPaged; ++level) user.SetComicsWatched(level);
  user.SetLastPassedLevel(kFrontier);
  progress.Load();
  services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
  // The launch's gifts and offer are closed as they come; the page as soon as it shows.
  bool paged = false;
  for (double waited = 0; waited < 40 && !paged; waited += 0.25) {
    for (const char* close :
         {"CumulativeBonusPopup/Panel/Continue", "GenericInAppPopup/Panel/Content/Close",
          "BonusRewardsPopup/Panel/Claim", "OfferPopup/Panel/Close"}) {
      if (game.CanTap(close)) game.Tap(close);
    }
    if (game.Shows(kComics)) {
      game.Key("escape");
      paged = true;
    }
    game.Advance(0.25);
  }
  ASSERT_TRUE(paged) << "the first map offered no page";
  game.WaitGone(kComics);
  const std::vector<int>& watched = user.GetComicsWatched();
  ASSERT_EQ(std::find(watched.begin(), watched.end(), kPaged), watched.end());

  // The frontier level entered and left: back on the map, no page.
  game.RefillEnergy();
  map::LevelPopupRequest request;
  request.Button = {.LevelName = "7", .LevelId = kFrontier, .ChapterIndex = 0, .EnergyCost = 5};
  services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
  game.WaitFor("LevelPopup/Panel/Play");
  game.Tap("LevelPopup/Panel/Play");
  game.WaitFor("GameHUDPopup/Panel/Moves/Count");
  game.Advance(2);
  services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(false);
  game.WaitFor("MapHUDPopup/Panel/TopBar/SettingsButton");
  game.Advance(6);
  EXPECT_FALSE(game.Shows(kComics));
}

/// What a won level left: its stars, the coins and the piggy bank's coins.
struct WinResult {
  int Stars = 0;
  int Coins = 0;
  int PiggyCoins = 0;
};

WinResult ResultOf(engine::Container& services, int levelId) {
  return {services.Resolve<player_data::LevelsProgressController>().GetStars(levelId),
          static_cast<int>(services.Resolve<wallet::CurrenciesController>().GetCurrency(
              level::RewardDataEntityTypes::Coin)),
          services.Resolve<store::PiggyController>().GetCoinCount()};
}

/// The files as a kill leaves them now: every save is written whole before it replaces the last.
void CopyAsKilled(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy(
      from, to,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

/// A start on a killed game's files, settled on the map: what it completed.
WinResult RelaunchedResult(const std::filesystem::path& folder, int levelId) {
  playtest::Driver again({.DataDir = folder, .ConsentGiven = true, .SocialSignIn = true});
  again.WaitFor("MapHUDPopup/Panel/TopBar/SettingsButton", 60);
  again.Advance(6);
  engine::Container& services = again.GetGame().Services();
  EXPECT_EQ(services.Resolve<player_data::LevelsProgressController>().LastPassedLevel(),
            levelId + 1);
  return ResultOf(services, levelId);
}

// A level whose goal is met, its game killed (the files as the kill leaves them, copied aside)
// as the thief's run begins and again while the won coins fly into the piggy bank, and the same
// run played out. After the start again: killed at the run's start, the level keeps what each
// move left gives as a strike on the thief (its points, its hit paid in thief's gold, the piggy
// bank filled), never more than playing it out gave, which adds the cascades after the run;
// killed once all was played and nothing paid, it ends as the run played out ends.
TEST(RunningGame, AWinKilledInTheThiefsRunEndsAsTheRunPlayedOut) {
  constexpr int kLevel = 1012;
  DataFolder played;
  DataFolder killedAtTheRun;
  DataFolder killedAtThePiggy;
  WinResult before;
  WinResult finished;
  int strikesCoins = 0;
  {
    playtest::Driver game({.DataDir = played.path, .ConsentGiven = true, .SocialSignIn = true});
    playtest::ToTheQuietMap(game, kLevel);
    engine::Container& services = game.GetGame().Services();
    // A player with a piggy bank, whose level coins go into it.
    services.Resolve<store::PiggyController>().AddTier(1);
    // The level's own page of the map, whose rewards its button pays.
    services.Resolve<map::LevelController>().InitRewards(1);
    game.Advance(2);
    before = ResultOf(services, kLevel);
    map::LevelPopupRequest request;
    request.Button = {.LevelName = "12", .LevelId = kLevel, .ChapterIndex = 1, .EnergyCost = 5};
    services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
    game.WaitFor("LevelPopup/Panel/Play");
    game.Tap("LevelPopup/Panel/Play");
    game.WaitFor("GameHUDPopup/Panel/Moves/Count");
    game.Advance(6);
    if (game.CanTap("SpinButton")) {
      game.Tap("SpinButton");
      game.Advance(6);
    }
    if (game.CanTap("SlotsClose")) game.Tap("SlotsClose");
    game.Advance(2);
    ASSERT_TRUE(game.FollowHintsUntil("SkipThief", 40));
    CopyAsKilled(played.path, killedAtTheRun.path);
    // What the moves left are sure to pay as strikes: one hit each on the thief.
    level::LevelModel* model = game.PlayedModel();
    ASSERT_NE(model, nullptr);
    const auto& levelData = model->TemporaryDataContainer().LevelData;
    ASSERT_TRUE(levelData && levelData->Thief());
    strikesCoins = level::ThiefElement::CalculateThiefGold(model->LooseProvider().TurnsCount,
                                                           levelData->Thief()->TotalGold());
    ASSERT_GT(strikesCoins, 0);

    engine::Owner listening;
    bool won = false;
    services.Resolve<core::EventAggregator>().Add<battle::GameStateChangedEvent>(
        listening, std::function<void(battle::GameStateChangedEvent&)>(
                       [&won](battle::GameStateChangedEvent& changed) {
                         won = won || changed.State == battle::GameState::Win;
                       }));
    for (double waited = 0; waited < 60 && !won; waited += 1.0 / 60) game.Advance(1.0 / 60);
    ASSERT_TRUE(won);
    // The coins fly into the piggy bank for two seconds before the win pays.
    game.Advance(0.5);
    ASSERT_FALSE(game.Shows("WinPopup/Panel"));
    CopyAsKilled(played.path, killedAtThePiggy.path);
    // The level's coins are the player's once the win screen is left.
    game.WaitFor("WinPopup/Panel/Buttons/Next", 60);
    game.Advance(4);
    // A daily quest the win completes opens its popup over the win's.
    if (game.CanTap("QuestPopup/Panel/Close")) {
      game.Tap("QuestPopup/Panel/Close");
      game.Advance(2);
    }
    game.Tap("WinPopup/Panel/Buttons/Next");
    game.WaitFor("MapHUDPopup/Panel/TopBar/SettingsButton", 60);
    game.Advance(4);
    finished = ResultOf(services, kLevel);
  }
  ASSERT_GT(finished.Stars, 0);
  ASSERT_GT(finished.PiggyCoins, before.PiggyCoins);

  const WinResult atThePiggy = RelaunchedResult(killedAtThePiggy.path, kLevel);
  EXPECT_EQ(atThePiggy.Stars, finished.Stars);
  EXPECT_EQ(atThePiggy.Coins, finished.Coins) << "coins before the level: " << before.Coins;
  EXPECT_EQ(atThePiggy.PiggyCoins, finished.PiggyCoins);

  const WinResult atTheRun = RelaunchedResult(killedAtTheRun.path, kLevel);
  EXPECT_GE(atTheRun.Stars, 1);
  EXPECT_LE(atTheRun.Stars, finished.Stars);
  EXPECT_GE(atTheRun.Coins - before.Coins, strikesCoins);
  EXPECT_LE(atTheRun.Coins, finished.Coins);
  EXPECT_GT(atTheRun.PiggyCoins, before.PiggyCoins);
  EXPECT_LE(atTheRun.PiggyCoins, finished.PiggyCoins);
}

// In a match, confirming a booster looks the running game up: in the player's own turn with no
// move left the use is dropped, and the booster stays selected and in stock.
TEST(RunningGame, InAMatchABoosterConfirmedInTheOwnTurnWithNoMoveLeftIsDropped) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToABotMatch(game);
  engine::Container& services = game.GetGame().Services();
  auto& games = services.Resolve<level::IPVPGameSource>();
  const auto ownTurnMovesLeft = [&games]() -> std::optional<int> {
    const auto match = games.CurrentGameData();
    if (!match || !match->LocalPlayer ||
        match->GameState.CurrentTurn.ActivePlayerId != match->LocalPlayer->UserId) {
      return std::nullopt;
    }
    return match->RemainingMoves;
  };
  // The hinted moves, a few seconds apart as a player makes them, until the own turn has no move
  // left (a figure of four gives one more); the turn stays the player's while it is handed over.
  constexpr double kStep = 0.25;
  constexpr double kBetweenMoves = 3;
  double sinceMove = kBetweenMoves;
  for (double waited = 0; ownTurnMovesLeft() != 0; waited += kStep, sinceMove += kStep) {
    ASSERT_LT(waited, 240) << "no own turn ran out of moves";
    auto* board = dynamic_cast<level::PVPLevelModel*>(game.PlayedModel());
    if (ownTurnMovesLeft() > 0 && sinceMove >= kBetweenMoves && board &&
        board->TemporaryDataContainer().Tip.ElementMapIndex) {
      game.SwipeHint();
      sinceMove = 0;
    }
    game.Advance(kStep);
  }

  // A booster of the player's, selected and confirmed as the match's HUD does.
  constexpr auto kType = level::BoosterType::LeaderCross;
  auto& user = services.Resolve<player_data::UserModel>();
  user.AddBooster(kType, 1, false);
  user.SetBoosterAmount(kType, 2);
  int used = 0;
  engine::Owner listening;
  CountEvents<level::PVPBoosterStartedUsingEvent>(services, listening, used);
  auto& boosters = services.Resolve<level_ui::BoostersController>();
  const level::BoosterItemPtr item = level::BoosterFactory::Create(kType);
  boosters.PromptBoosterUse(item);
  ASSERT_TRUE(boosters.IsBoosterSelected());
  boosters.ConfirmBoosterUse(item);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(user.GetBoosterCount(kType), 2);
  EXPECT_TRUE(boosters.IsBoosterSelected());
  EXPECT_EQ(ownTurnMovesLeft(), 0) << "the turn was handed over under the confirm";
  boosters.DeclineBoosterUse(item);
}

// Popups close on a tap on their dimmer, beside their panel; a tap on a blank spot of the panel
// itself is no such tap. On the map: the settings, the level popup, a lesson card.
TEST(RunningGame, ATapOnAMapPopupsOwnPanelLeavesItOpen) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToTheQuietMap(game, 1004);
  game.Tap("MapHUDPopup/Panel/TopBar/SettingsButton");
  ExpectPanelKeepsItsTaps(game, core::PopupType::Settings, "SettingsPopup/Panel");

  engine::Container& services = game.GetGame().Services();
  map::LevelPopupRequest request;
  request.Button = {.LevelName = "4", .LevelId = 1004, .ChapterIndex = 1, .EnergyCost = 5};
  services.Resolve<map::ILevelPopupPresenter>().ShowLevelPopup(request);
  ExpectPanelKeepsItsTaps(game, core::PopupType::Level, "LevelPopup/Panel");

  services.Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(
      core::PopupType::UnitUnlocked, tutorial::UnitUnlockedArgs{level::ColorType::Color2});
  ExpectPanelKeepsItsTaps(game, core::PopupType::UnitUnlocked, "UnitUnlockedPopup/Panel");
}

// A popup that closes by itself (the wait indicator, once its request is answered) while the
// player's finger is down where it covered the settings gear: the release is a tap on the gear,
// which the popup has just uncovered, and the settings open.
TEST(RunningGame, ATapOnTheGearThatAClosingPopupUncoversOpensTheSettings) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToTheQuietMap(game, 1004);
  auto& popups = game.GetGame().Services().Resolve<core::PopupManager>();
  const glm::vec2 at = ScreenCentreOf(game, "MapHUDPopup/Panel/TopBar/SettingsButton");
  engine::Input& input = game.GetGame().GetApp().GetInput();

  popups.ShowPopupByType(core::PopupType::Wait);
  game.Advance(0.5);
  input.PointerMove(at);
  input.PointerDown(at);
  game.Advance(0.05);
  popups.HidePopupByType(core::PopupType::Wait);
  game.Advance(0.05);
  input.PointerUp(at);
  game.Advance(0.5);
  EXPECT_TRUE(popups.IsPopupShowed(core::PopupType::Settings));
}

// The map's own popups open when a wait or a server's answer ends: the launch's offer, seconds
// after the map looked free, under a finger on its way to a level. A tap in the moment it appears
// does not press its Pay; once it has settled its buttons take taps, and after the map's popups
// the map and a popup opened by a tap take taps at once.
TEST(RunningGame, AnOfferThatOpensUnderATapDoesNotTakeIt) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToTheMapWithout(game, 1004);
  engine::Container& services = game.GetGame().Services();
  auto& popups = services.Resolve<core::PopupManager>();
  auto& offers = services.Resolve<store::PersonalOffersController>();
  engine::Input& input = game.GetGame().GetApp().GetInput();
  // The launch's gifts and messages closed as a quick player closes them, frame by frame, so
  // that the frame in which the offer appears is seen.
  constexpr double kFrame = 1.0 / 60;
  for (double waited = 0; !popups.IsPopupShowed(core::PopupType::Offer); waited += kFrame) {
    ASSERT_LT(waited, 40) << "no offer popped up";
    for (const char* close :
         {"CumulativeBonusPopup/Panel/Continue", "GenericInAppPopup/Panel/Content/Close",
          "BonusRewardsPopup/Panel/Claim"}) {
      if (game.CanTap(close)) input.Tap(ScreenCentreOf(game, close));
    }
    game.Advance(kFrame);
  }
  const glm::vec2 pay = ScreenCentreOf(game, "OfferPopup/Panel/BuyButton");
  for (const double after : {0.0, 0.2}) {
    SCOPED_TRACE(after);
    game.Advance(after);
    input.PointerMove(pay);
    input.PointerDown(pay);
    game.Advance(0.08);
    input.PointerUp(pay);
    game.Advance(kFrame);
    EXPECT_FALSE(offers.IsPurchasedFromOfferPopup) << "the tap pressed Pay";
    EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Wait)) << "a purchase began";
    EXPECT_TRUE(popups.IsPopupShowed(core::PopupType::Offer)) << "the tap reached the dimmer";
  }
  game.Tap("OfferPopup/Panel/Close");
  game.WaitGone("OfferPopup/Panel");
  for (double waited = 0; popups.IsAnyPopupShowed(); waited += 0.5) {
    ASSERT_LT(waited, 20) << "the map's popups did not end";
    if (game.CanTap("QuestPopup/Panel/Close")) game.Tap("QuestPopup/Panel/Close");
    game.Advance(0.5);
  }
  game.Advance(1);

  game.TapAt(ScreenCentreOf(game, "MapHUDPopup/Panel/TopBar/SettingsButton"));
  ASSERT_TRUE(popups.IsPopupShowed(core::PopupType::Settings));
  game.TapAt({engine::kReferenceSize.x / 2, 250});
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Settings)) << "a tap at once did not close it";
}

// After the first level's win the map's popups end with the next level's own, which opens by
// itself a moment after the offer before it closed. A tap on the Arena tab in that moment lands on
// its dimmer: it leaves the popup open, where before it closed it unseen and the tab seemed dead.
TEST(RunningGame, TheNextLevelsPopupThatOpensUnderATapOnATabStaysOpen) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  game.Advance(8);
  engine::Container& services = game.GetGame().Services();
  auto& user = services.Resolve<player_data::UserModel>();
  user.AddPassedTutorialStage(0, 0);
  user.SetComicsWatched(0);
  user.SetLastPassedLevel(1);
  services.Resolve<player_data::LevelsProgressController>().Load();
  services.Resolve<level_ui::GameUIController>().ExitToMap.Invoke(true);
  auto& popups = services.Resolve<core::PopupManager>();
  engine::Input& input = game.GetGame().GetApp().GetInput();
  constexpr double kFrame = 1.0 / 60;
  for (double waited = 0; !popups.IsPopupShowed(core::PopupType::Level); waited += kFrame) {
    ASSERT_LT(waited, 40) << "the next level's popup did not open";
    for (const char* close :
         {"CumulativeBonusPopup/Panel/Continue", "GenericInAppPopup/Panel/Content/Close",
          "BonusRewardsPopup/Panel/Claim", "OfferPopup/Panel/Close"}) {
      if (game.CanTap(close)) input.Tap(ScreenCentreOf(game, close));
    }
    game.Advance(kFrame);
  }
  const glm::vec2 tab = ScreenCentreOf(game, "MapHUDPopup/Panel/Tabs/PVPTab");
  game.Advance(0.2);
  input.Tap(tab);
  game.Advance(0.5);
  EXPECT_TRUE(popups.IsPopupShowed(core::PopupType::Level));
  // Seen, the popup closes on a tap beside it, as ever.
  game.TapAt(tab);
  EXPECT_FALSE(popups.IsPopupShowed(core::PopupType::Level));
}

// In a level: the pause popup, and a dialog.
TEST(RunningGame, ATapOnALevelPopupsOwnPanelLeavesItOpen) {
  playtest::Driver game({.ConsentGiven = true});
  game.WaitFor(kPlay);
  game.Tap(kPlay);
  playtest::ToTheFirstBoard(game);
  game.Tap("GameHUDPopup/Panel/Settings");
  ExpectPanelKeepsItsTaps(game, core::PopupType::Pause, "PausePopup/Panel");

  // The message dialog, as the level's quit question shows it: closed by a tap beside it.
  core::SimplePopupArgs question;
  question.IsOneButtonPopup = false;
  question.MessageText = "Quit the level?";
  game.GetGame().Services().Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(
      core::PopupType::Simple, question);
  ExpectPanelKeepsItsTaps(game, core::PopupType::Simple, "SimplePopup/Panel");
}

// A match hands its turn machine and the player's state one pass each in turn; a swipe of the own
// turn is taken in whichever pass it comes, the first of a turn and the first after a booster
// too. Each is made on another tick after the board has settled, so that every place of the
// passes' cycle is met.
TEST(RunningGame, InAMatchEverySwipeOfTheOwnTurnIsTaken) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToABotMatch(game);
  engine::Container& services = game.GetGame().Services();
  auto& games = services.Resolve<level::IPVPGameSource>();
  auto& bus = services.Resolve<core::EventAggregator>();
  engine::Scheduler& clock = game.GetGame().GetApp().GetScheduler();
  int moves = 0;
  int boostersUsed = 0;
  double lastMove = 0;
  double lastWaiting = 0;
  engine::Owner listening;
  bus.Add<battle::PlayerSwipedEvent>(
      listening, std::function<void(battle::PlayerSwipedEvent&)>([&](battle::PlayerSwipedEvent& e) {
        if (!e.IsLocalEvent) return;
        ++moves;
        lastMove = clock.Seconds();
      }));
  bus.Add<battle::WaitingForPlayerInputEvent>(
      listening, std::function<void(battle::WaitingForPlayerInputEvent&)>(
                     [&](battle::WaitingForPlayerInputEvent&) { lastWaiting = clock.Seconds(); }));
  CountEvents<level::PVPBoosterStartedUsingEvent>(services, listening, boostersUsed);
  const auto ownMovesLeft = [&games]() {
    const auto match = games.CurrentGameData();
    if (!match || !match->LocalPlayer ||
        match->GameState.CurrentTurn.ActivePlayerId != match->LocalPlayer->UserId) {
      return 0;
    }
    return match->RemainingMoves;
  };
  auto& user = services.Resolve<player_data::UserModel>();
  constexpr auto kBooster = level::BoosterType::LeaderCross;
  user.AddBooster(kBooster, 1, false);
  user.SetBoosterAmount(kBooster, 5);
  auto& boosters = services.Resolve<level_ui::BoostersController>();

  // Settled: the player's state polls for input again, a while after the last move or booster.
  constexpr double kSettled = 1.5;
  constexpr int kCycle = 4;
  constexpr int kSwipes = 9;
  int swipes = 0;
  int afterBooster = 0;
  double since = clock.Seconds();
  bool boosterPending = false;
  for (double waited = 0; swipes < kSwipes; waited += 0.1) {
    ASSERT_LT(waited, 400) << "the match gave " << swipes << " swipes";
    auto* board = dynamic_cast<level::PVPLevelModel*>(game.PlayedModel());
    ASSERT_NE(board, nullptr) << "the match ended after " << swipes << " swipes";
    const double now = clock.Seconds();
    const bool settled = ownMovesLeft() > 0 && now - lastWaiting < 0.2 &&
                         now - std::max(lastMove, since) > kSettled &&
                         board->TemporaryDataContainer().Tip.ElementMapIndex.has_value();
    if (!settled) {
      game.Advance(0.1);
      continue;
    }
    // Every third swipe comes right after a booster has played out.
    if (swipes % 3 == 2 && !boosterPending) {
      const int before = boostersUsed;
      const level::BoosterItemPtr item = level::BoosterFactory::Create(kBooster);
      boosters.PromptBoosterUse(item);
      boosters.ConfirmBoosterUse(item);
      game.Advance(0.1);
      ASSERT_EQ(boostersUsed, before + 1) << "the booster was not used";
      boosterPending = true;
      since = clock.Seconds();
      continue;
    }
    for (int tick = 0; tick < swipes % kCycle; ++tick) game.Advance(1.0 / 60);
    const int before = moves;
    game.SwipeHint();
    for (double wait = 0; moves == before && wait < 2; wait += 0.1) game.Advance(0.1);
    EXPECT_EQ(moves, before + 1) << "swipe " << swipes << (boosterPending ? " after a booster" : "")
                                 << " was dropped";
    if (boosterPending) ++afterBooster;
    boosterPending = false;
    ++swipes;
  }
  EXPECT_GE(afterBooster, 2);
}

/// The lines of the playtest script of a new player's first Arena steps, up to the first line
/// that holds `last`, that one included.
std::string FirstArenaStepsUntil(const std::string& last) {
  std::ifstream file("tools/playtest/scripts/pvp_ftue.txt");
  std::string lines;
  for (std::string line; std::getline(file, line);) {
    lines += line + "\n";
    if (line.find(last) != std::string::npos) return lines;
  }
  throw std::runtime_error("the first Arena steps have no line with " + last);
}

// In the first Arena match the rival begins, and the mentor greets the player's own turn half a
// second after its banner came in. The lesson holds the input from the banner on, so that the
// player's first move of the game comes after the mentor's word, not before it.
TEST(RunningGame, InTheFirstArenaMatchTheOwnTurnWaitsForTheMentorsWord) {
  playtest::Driver game({.Dev = true});
  std::istringstream toTheRivalsLastMove(FirstArenaStepsUntil("Four in a row earns an extra move") +
                                         "advance 1\ntap SpeechBubble/Ok\n");
  ASSERT_GT(playtest::RunScript(game, toTheRivalsLastMove), 40);
  auto& bus = game.GetGame().Services().Resolve<core::EventAggregator>();
  engine::Owner listening;
  bool ownTurn = false;
  int moves = 0;
  bus.Add<level::PVPTurnSwitchedEvent>(listening, std::function<void(level::PVPTurnSwitchedEvent&)>(
                                                      [&](level::PVPTurnSwitchedEvent& e) {
                                                        if (e.Player && e.Player->IsLocalPlayer)
                                                          ownTurn = true;
                                                      }));
  // The scripted rival plays on this device too: only the swipes of the player's turn count.
  bus.Add<battle::PlayerSwipedEvent>(
      listening, std::function<void(battle::PlayerSwipedEvent&)>([&](battle::PlayerSwipedEvent&) {
        if (ownTurn) ++moves;
      }));
  for (double waited = 0; !ownTurn; waited += 0.1) {
    ASSERT_LT(waited, 60) << "the player's turn never came";
    game.Advance(0.1);
  }
  const std::string bubble = "TutorialScreen/Panel/MentorHolder/Panel/SpeechBubble/Background/Text";
  const auto speaks = [&] {
    return game.Shows(bubble) && game.ShownText(bubble).starts_with("Now it's your turn!");
  };
  // The player swipes the hint at every frame from the turn's switch on.
  int tries = 0;
  for (double waited = 0; !speaks(); waited += 1.0 / 60) {
    ASSERT_LT(waited, 10) << "the mentor did not greet the player's turn";
    auto* board = game.PlayedModel();
    if (moves == 0 && board && board->TemporaryDataContainer().Tip.ElementMapIndex) {
      game.SwipeHint();
      ++tries;
    }
    game.Advance(1.0 / 60);
  }
  EXPECT_GT(tries, 0);
  EXPECT_EQ(moves, 0) << "the player moved before the mentor greeted the turn";
}

/// The mean brightness, 0 to 255, of the middle half of the screen as the game shows it now: the
/// board's rows, between the panels and the bottom row.
double BoardBrightness(playtest::Driver& game, const std::filesystem::path& shot) {
  game.Shot(shot);
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  if (!loaded) throw std::runtime_error("cannot read " + shot.string());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  double sum = 0;
  int count = 0;
  for (int y = rgba->h / 4; y < rgba->h * 3 / 4; y += 4) {
    for (int x = 0; x < rgba->w; x += 4) {
      const auto* pixel = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      sum += 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
      ++count;
    }
  }
  SDL_FreeSurface(rgba);
  return sum / count;
}

// The player watches the own move play out on the board: the wait between two actions dims
// the bottom row, never the board.
TEST(RunningGame, InAMatchTheOwnMovePlaysOutOnABoardInFullLight) {
  playtest::Driver game({.ConsentGiven = true, .SocialSignIn = true});
  playtest::ToABotMatch(game);
  DataFolder shots;
  auto& games = game.GetGame().Services().Resolve<level::IPVPGameSource>();
  const auto ownTurn = [&games] {
    const auto match = games.CurrentGameData();
    return match && match->LocalPlayer && match->RemainingMoves > 0 &&
           match->GameState.CurrentTurn.ActivePlayerId == match->LocalPlayer->UserId;
  };
  // The own turn, its banner gone and the board at rest.
  for (double waited = 0; !ownTurn(); waited += 0.1) {
    ASSERT_LT(waited, 120) << "the player's turn never came";
    game.Advance(0.1);
  }
  game.Advance(3);
  ASSERT_TRUE(ownTurn());
  const double atRest = BoardBrightness(game, shots.path / "rest.png");
  game.SwipeHint();
  for (int step = 1; step <= 6; ++step) {
    game.Advance(0.5);
    const double playing = BoardBrightness(game, shots.path / "playing.png");
    EXPECT_GT(playing, 0.8 * atRest)
        << step * 0.5 << " s into the move: " << playing << " against " << atRest << " at rest";
  }
}

// The game's later moves offers add coins and energy to the moves they sell; the running game's
// offer pays them with a coin continue.
TEST(RunningGame, TheMovesOffersBonusCoinsAndEnergyArePaidWithItsMoves) {
  playtest::Driver game({.ConsentGiven = true});
  playtest::ToTheFirstBoard(game);
  engine::Container& services = game.GetGame().Services();
  auto& wallet = services.Resolve<wallet::CurrenciesController>();
  using Feature = wallet::CurrenciesController::FeatureType;
  using level::RewardDataEntityTypes;
  wallet.SetCurrency(Feature::Default, RewardDataEntityTypes::Coin, 2000, false);
  const float energy = wallet.GetCurrency(RewardDataEntityTypes::Energy);
  auto offer = std::make_shared<level::MovesBuyData>();
  offer->_cost = 1800;
  offer->_moves = 5;
  offer->_bonus = {"4500001:100", "4500002:5"};
  battle::PreLooseStageEntered entered;
  entered.MovesBuy = offer;
  entered.BuyCount = 2;
  services.Resolve<core::PopupManager>().ShowPopupByTypeAndArgs(core::PopupType::PreLoose, entered);
  game.WaitFor("PreLoosePopup/Panel/Buttons/Continue");
  game.Advance(0.5);
  game.Tap("PreLoosePopup/Panel/Buttons/Continue");
  game.Advance(1);
  EXPECT_EQ(wallet.GetCurrency(RewardDataEntityTypes::Coin), 2000 - 1800 + 100);
  EXPECT_EQ(wallet.GetCurrency(RewardDataEntityTypes::Energy), energy + 5);
}

}  // namespace
}  // namespace app
