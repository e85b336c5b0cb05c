/*
 * Checks the in-app messages on their way from the fetched list to the closed popup: the
 * controller's queues, the action read from a layout, the addresses allowed for pictures, the
 * popup's layout and the presenter's chain. The queue tests answer each fetch by hand through
 * HeldInApps, the popup tests run a windowless app frame by frame with FakePictures, and the chain
 * tests join the two. The server test uses the real service and downloaded pictures instead.
 * Pictures arrive after a delay, so a test has to run frames between showing a message and
 * checking its layout.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "bonuses/inapp/generic_in_app_popup.h"
#include "bonuses/inapp/in_app_pictures.h"
#include "bonuses/inapp/inapps.h"
#include "bonuses/inapp/inapps_presenter.h"
#include "core/dialogs/message_dialogs.h"
#include "core/events/stage_events.h"
#include "core/save_utils.h"
#include "core/screen_fixture.h"
#include "engine/app.h"
#include "engine/draw/sprites.h"
#include "engine/localization.h"
#include "engine/preferences.h"
#include "gifts_fixture.h"

namespace bonuses {
namespace {

using wallet::testing::RecordingPopup;
using Json = nlohmann::ordered_json;

// The defaults make a message of the type that the chain shows, with an empty layout; the chain
// tests pass type 1 to get one that it refuses.
InAppPopup Message(std::int64_t id, int priority, Json data = Json::object(), int type = 0) {
  return InAppPopup{.Id = id, .Priority = priority, .Type = type, .DataJson = net::AnyJson(data)};
}

/// Answers fetches when the test says so and records the viewed marks.
class HeldInApps : public IInAppsDataSource {
 public:
  // Stays without an answer, like the other empty methods here: the tests fetch by event only.
  void FetchInApps(InAppCallback<std::vector<InAppPopup>>, InAppErrorCallback) override {}
  void FetchInAppsByIds(std::vector<std::int64_t>, InAppCallback<std::vector<InAppPopup>>,
                        InAppErrorCallback) override {}
  // Notes the event and keeps the callbacks, so the fetch stays open until the test calls Answer
  // or Fail. Several fetches can be open at once.
  void FetchInAppsByEvent(std::string event, InAppCallback<std::vector<InAppPopup>> onSuccess,
                          InAppErrorCallback onError) override {
    events.push_back(event);
    pending.push_back({std::move(onSuccess), std::move(onError)});
  }
  void SendInAppUserAction(std::int32_t, std::string, std::int32_t,
                           InAppCallback<InAppActionResult>, InAppErrorCallback) override {}
  void SetInAppsAsViewedByIds(std::vector<std::int64_t> ids, std::function<void()>,
                              InAppErrorCallback) override {
    // Appends the ids in the order they are marked, across calls, so a test can compare them with
    // the order in which messages were taken. The success callback is not called.
    viewed.insert(viewed.end(), ids.begin(), ids.end());
  }
  // Answers the oldest open fetch and needs one to be open, as front() of an empty vector is
  // undefined. The callbacks are moved out and the entry is erased before the call, because a
  // callback may start another fetch and change `pending` while it runs.
  void Answer(std::vector<InAppPopup> batch) {
    auto [onSuccess, onError] = std::move(pending.front());
    pending.erase(pending.begin());
    onSuccess(batch);
  }
  // Ends the oldest open fetch as Answer does, but with an error, whose text the launch test looks
  // for in the log.
  void Fail() {
    auto [onSuccess, onError] = std::move(pending.front());
    pending.erase(pending.begin());
    onError(std::make_exception_ptr(std::runtime_error("offline")));
  }

  std::vector<std::string> events;
  std::vector<std::pair<InAppCallback<std::vector<InAppPopup>>, InAppErrorCallback>> pending;
  std::vector<std::int64_t> viewed;
};

class InAppsControllerTest : public ::testing::Test {
 protected:
  core::EventAggregator bus;
  core::PopupManager popups;
  HeldInApps source;
  InAppsController controller{popups, bus, source};
};

TEST_F(InAppsControllerTest, EachBatchIsSortedByPriorityAndJoinsTheQueueBehindEarlierOnes) {
  int updates = 0;
  controller.OnUpdated.Add(controller, [&] { ++updates; });
  // Three fetches are open at once and are closed below in the same order: one with messages, one
  // with an empty batch and one with an error. IsFetching turns false only when all three are
  // closed, so an empty or failed answer has to count as well.
  controller.FetchByEvent(InAppEvents::Login, nullptr, nullptr);
  controller.FetchByEvent(InAppEvents::AfterAdventure, nullptr, nullptr);
  controller.FetchByEvent(InAppEvents::ArrivePVPScreen, nullptr, nullptr);
  EXPECT_TRUE(controller.IsFetching());
  source.Answer({Message(1, 5), Message(2, 1)});
  source.Answer({});
  EXPECT_EQ(updates, 1) << "an empty batch raises nothing";
  source.Fail();
  EXPECT_FALSE(controller.IsFetching());
  controller.FetchByEvent(InAppEvents::AfterAdventure, nullptr, nullptr);
  // Message 3 has the smallest priority number of all but arrives in a later batch. Sorting works
  // within a batch only: the first gives 2 (priority 1) before 1 (priority 5), and 3 joins behind
  // them.
  source.Answer({Message(3, 0)});
  std::vector<std::int64_t> order;
  while (auto next = controller.GetNextInApp(false)) order.push_back(next->Id);
  EXPECT_EQ(order, (std::vector<std::int64_t>{2, 1, 3}));
  EXPECT_EQ(source.viewed, order) << "each taken message is marked viewed";
  // The flag selects the other queue, whose only fetch failed. Taking from an empty queue gives
  // null and marks nothing, so the count of viewed ids stays at 3.
  EXPECT_EQ(controller.GetNextInApp(true), nullptr);
  EXPECT_EQ(source.viewed.size(), 3u);
}

TEST_F(InAppsControllerTest, AFinishedLevelOrMatchAsksForItsOwnMessages) {
  controller.Initialize();
  bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVE));
  bus.SendEvent(core::ExitGameModeEvent(core::ExitGameModeEvent::Mode::PVP));
  // Answers go to the oldest fetch first, so message 1 belongs to the finished level and message 2
  // to the match. Each lands in a queue of its own, which the flag of QueuedCount selects.
  source.Answer({Message(1, 0)});
  source.Answer({Message(2, 0)});
  EXPECT_EQ(source.events, (std::vector<std::string>{"afterAdventure", "afterBattlegrounds"}));
  EXPECT_EQ(controller.QueuedCount(false), 1u);
  EXPECT_EQ(controller.QueuedCount(true), 1u);
}

TEST_F(InAppsControllerTest, TheLaunchWaitsForTheLoginAnswerAndLogsTheWholeList) {
  engine::Scheduler scheduler;
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::default_logger()->sinks().push_back(sink);
  // Keeps the level so that it can be put back; the level and the sinks of the default logger are
  // shared by the whole process.
  const spdlog::level::level_enum level = spdlog::get_level();
  spdlog::set_level(spdlog::level::debug);

  const engine::Task<> launched = controller.OnLaunch();
  EXPECT_EQ(source.events, (std::vector<std::string>{"login"}));
  // The login fetch has been sent but not answered, so the launch is still waiting.
  EXPECT_FALSE(launched.IsDone());
  InAppPopup message = Message(4, 2, Json{{"layout", "sale"}});
  message.Action = 7;
  message.ViewCount = 1;
  // The operator creates the bonus with default fields, which is why the expected log below spells
  // out zeros, an empty string and nulls around the one unit with Id 9.
  message.Bonuses["a"]["b"].SkuUnits.push_back({.Id = 9});
  source.Answer({message});
  // Runs what the answer made ready, so that the waiting launch task can finish before it is
  // checked.
  scheduler.RunReady();
  EXPECT_TRUE(launched.IsDone());
  const engine::Task<> failed = controller.OnLaunch();
  source.Fail();
  scheduler.RunReady();
  EXPECT_TRUE(failed.IsDone()) << "a failed login fetch does not fail the launch";

  spdlog::set_level(level);
  // The sink writes into the local `out`, so it has to leave the default logger, which outlives
  // this test.
  spdlog::default_logger()->sinks().pop_back();
  const std::string log = out.str();
  // Every field of the record, in its own names and order.
  EXPECT_NE(log.find(R"(OnGetInAppsSuccess: [{"Action":7,"Bonuses":{"a":{"b":{"Id":0,)"
                     R"("IdempotenceId":"","Type":0,"ActiveFrom":0,"Expiration":0,"Created":0,)"
                     R"("AdditionalData":null,"SkuUnits":[{"Id":9,"AdditionalData":null}]}}},)"
                     R"("ContentType":0,"Event":0,"Expiration":0,"Group":0,"Id":4,"Priority":2,)"
                     R"("Trigger":0,"Type":0,"ViewCount":1,"DataJson":{"layout":"sale"}}])"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("OnGetInAppsError: offline"), std::string::npos) << log;
}

TEST(InAppActionTest, TheActionDataNamesTheAction) {
  struct Case {
    const char* data;
    InAppActions action;
  };
  // Upper and lower case do not matter, and the action may be given by its number, so "5" is
  // GoToQuest. Coupon data and an OpenUrl with an address behind it still name their action. Empty
  // or unknown text gives Unknown and does not throw.
  const Case kCases[] = {
      {"gotocamp", InAppActions::GoToCamp},
      {"5", InAppActions::GoToQuest},
      {"coupon=ABC&source=inapp", InAppActions::RedeemCoupon},
      {"OpenUrl?https://example.org/coupon", InAppActions::OpenUrl},
      {"", InAppActions::Unknown},
      {"Dance", InAppActions::Unknown},
  };
  for (const Case& test : kCases) {
    InAppLayout layout;
    layout.configuration = InAppLayoutConfiguration{.actionData = test.data};
    EXPECT_EQ(InAppsPresenter::GetAction(layout).first, test.action) << test.data;
  }
  // A layout without any configuration is accepted too and gives Unknown.
  EXPECT_EQ(InAppsPresenter::GetAction(InAppLayout{}).first, InAppActions::Unknown);
  // The address is what follows the first question mark, so its own later "?" survives. Every
  // [UserId] is replaced, not just the first.
  EXPECT_EQ(InAppsPresenter::UrlOf("OpenUrl?https://example.org/?u=[UserId]&v=[UserId]", "42"),
            "https://example.org/?u=42&v=42");
}

TEST(InAppActionTest, CouponTokensAreMaskedInLogs) {
  // A token ends at an ampersand, a space, a quote or the end of the text, so what follows it,
  // such as the source, stays readable. Text without a coupon is left as it is.
  EXPECT_EQ(MaskCouponTokens(R"({"actionData":"coupon=SECRET&source=inapp"})"),
            R"({"actionData":"coupon=***&source=inapp"})");
  EXPECT_EQ(MaskCouponTokens("GoToCamp"), "GoToCamp");
  // Each token in the text is masked. The last one is empty and still gets its three stars.
  EXPECT_EQ(MaskCouponTokens("a coupon=X b coupon=Y\"coupon="),
            "a coupon=*** b coupon=***\"coupon=***");
  // Server text of any length: the masking must not recurse per character.
  const std::string huge = "coupon=" + std::string(200000, 'x');
  EXPECT_EQ(MaskCouponTokens(huge), "coupon=***");
}

// The scheme decides, whatever its case, so HTTPS in capitals passes. Other schemes, a bare path
// and an empty address are refused.
TEST(InAppPicturesTest, OnlyWebAddressesAreDownloaded) {
  for (const char* url : {"http://127.0.0.1/a.png", "HTTPS://example.org/a.png"}) {
    EXPECT_TRUE(InAppPictures::IsWebAddress(url)) << url;
  }
  for (const char* url :
       {"file:///etc/passwd", "ftp://example.org/a.png", "/tmp/a.png", "javascript:alert(1)", ""}) {
    EXPECT_FALSE(InAppPictures::IsWebAddress(url)) << url;
  }
}

/// Pictures that the test hands out, some of them never.
class FakePictures : public engine::Owner, public IInAppPictures {
 public:
  FakePictures() {
    frame.Path = "inapp/test";
    // A size of 300 by 120 for each picture handed out; the tap test enlarges it before showing
    // its message.
    frame.Pixels = engine::Rect{{0, 0}, {300, 120}};
  }
  // Goes through Load, so both ways of asking are recorded and follow the same rules for the
  // address.
  engine::Task<player_data::WebPicture> Fetch(std::string url) override {
    co_return player_data::WebPicture{.Sprite = co_await Load(std::move(url))};
  }
  engine::Task<const engine::SpriteFrame*> Load(std::string url) override {
    // Recorded before the first wait, so that a download which never ends is listed as well.
    asked.push_back(url);
    // The words in the address choose the outcome. One with "hang" waits on a source that is never
    // completed, and one with "missing" ends with a null picture.
    if (url.find("hang") != std::string::npos) co_await never.GetTask();
    // Keeps a picture from being ready within the call that asks for it, so the popup has to pass
    // through its waiting state.
    co_await engine::DelayMs(5);
    co_return url.find("missing") != std::string::npos ? nullptr : &frame;
  }
  engine::SpriteFrame frame;
  engine::TaskSource<bool> never;
  std::vector<std::string> asked;
};

// A null given for x or y is written as a JSON null, which the popup treats differently from a key
// that is left out.
Json Asset(std::string url, Json x = 0, Json y = 0) {
  return Json{{"enabled", true}, {"url", url}, {"x", x}, {"y", y}};
}

/// The popup and the presenter over a windowless app.
class InAppPopupTest : public ::testing::Test {
 protected:
  core::testing::ScreenEnvironment screen;
  void SetUp() override {
    popups.RegisterPopup(loading);
    popups.RegisterPopup(wait);
    // The two lambdas read `mapLoaded` and `now` when they are called, so a test can change them
    // between shows.
    popup = &app.Scenes().AddLoaded("Popups").Root().AddChild<GenericInAppPopup>(
        popups, GenericInAppPopup::Services{.Pictures = pictures,
                                            .Ticker = nullptr,
                                            .IsMapLoaded = [this] { return mapLoaded; },
                                            .Now = [this] { return now; }});
    Frames(1);
  }
  void TearDown() override {
    // `pictures`, `mapLoaded` and `now` are declared after `app` and so are destroyed before it,
    // while the popup in the app's scene still refers to them. It is therefore destroyed here,
    // with one more frame for its removal, while they exist.
    popup->Destroy();
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) app.RunFrame();
  }
  // Shows a message through the popup manager with a layout read from JSON, as server data would
  // be. Three frames leave time for the 5 ms loads of FakePictures, so most tests can check the
  // finished layout at once.
  void Show(Json assets) {
    InAppViewModel model;
    model.InApp = std::make_shared<InAppPopup>(Message(1, 0));
    model.Layout = InAppLayout::Read(net::AnyJson(Json{{"assets", assets}}));
    popups.ShowPopupByTypeAndArgs(core::PopupType::GenericInApp, model);
    Frames(3);
  }

  core::PopupManager popups;
  engine::App app{{.Windowless = true}};
  FakePictures pictures;
  RecordingPopup loading{core::PopupType::Loading};
  RecordingPopup wait{core::PopupType::Wait};
  bool mapLoaded = true;
  // A clock that stands still, so the countdown texts can be compared exactly.
  engine::DateTime now = engine::DateTime::FromParts(2026, 12, 29, 10, 0, 0);
  GenericInAppPopup* popup = nullptr;
};

TEST_F(InAppPopupTest, ButtonsShowWhenTheirPictureLoadsAndTheirPlaceIsGiven) {
  // The two buttons lack a place in different ways. An x of null means no place, so okButton stays
  // hidden although its picture loads. The cancelButton leaves out both x and y, which then count
  // as 0, and it shows without an `enabled` key.
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")},
            {"okButton", Asset("http://h/ok.png", nullptr, 40)},
            {"cancelButton", Json{{"url", "http://h/close.png"}}}});
  EXPECT_TRUE(popup->IsLaidOut());
  EXPECT_FALSE(popup->IsActionShown()) << "x given as null";
  EXPECT_TRUE(popup->HasCloseButton()) << "a left-out x and y are 0";
  EXPECT_TRUE(popup->PreventBackButtonToClose()) << "the close button closes, not the back key";

  // Shows the same popup again without hiding it first. The close button of the earlier message
  // must be gone, and with it the hold on the back key.
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")},
            {"okButton", Json{{"url", "http://h/ok.png"}}}});
  EXPECT_TRUE(popup->IsActionShown());
  EXPECT_EQ(popup->ActionPosition(), glm::vec2(0, 0));
  EXPECT_FALSE(popup->HasCloseButton());
  EXPECT_FALSE(popup->PreventBackButtonToClose());
}

// The message's picture is its panel: a tap on it leaves the message open; one on the dimmer beside
// it closes a message that can be closed.
TEST_F(InAppPopupTest, ATapOnTheMessagesPictureLeavesItOpen) {
  // Large enough for a tap to land clearly inside or outside. With a height of 1400 the picture
  // reaches 700 from its middle, so the tap at 300 is on it, while the one 800 further down, at
  // 1100, is beside it. The close button sits in the upper right corner, away from both.
  pictures.frame.Pixels.Size = {900, 1400};
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")},
            {"cancelButton", Asset("http://h/close.png", 380, -630)}});
  ASSERT_TRUE(popup->IsShowed());
  const engine::Node* picture = popup->Find("Panel/Content/Background");
  ASSERT_NE(picture, nullptr);
  // Below the picture's middle, away from its close button.
  const glm::vec2 onPicture = picture->LocalToWorld({0, 300});
  app.GetInput().Tap(onPicture);
  Frames(3);
  EXPECT_TRUE(popup->IsShowed()) << "a tap on the picture";
  app.GetInput().Tap(onPicture + glm::vec2(0, 800));
  Frames(3);
  EXPECT_FALSE(popup->IsShowed()) << "a tap on the dimmer";
}

// A message is nothing without its background, so a null picture closes the popup by itself, and
// so does a layout that names no background.
TEST_F(InAppPopupTest, ABackgroundThatCannotBeLoadedClosesThePopup) {
  Show(Json{{"backgroundImage", Asset("http://h/missing.png")}});
  EXPECT_FALSE(popup->IsShowed());
  Show(Json::object());
  EXPECT_FALSE(popup->IsShowed()) << "a layout without assets";
}

TEST_F(InAppPopupTest, AnEarlierCloseButtonDoesNotKeepTheBackKeyFromAHangingDownload) {
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")},
            {"cancelButton", Asset("http://h/close.png")}});
  ASSERT_TRUE(popup->PreventBackButtonToClose());
  popup->Hide();
  Frames(1);
  // This download never ends, so the layout of the second message is never finished. The hold on
  // the back key therefore has to be dropped when the show starts; if that waited for the layout,
  // the popup could not be left.
  Show(Json{{"backgroundImage", Asset("http://h/hang.png")}});
  EXPECT_TRUE(popup->IsShowed());
  EXPECT_FALSE(popup->IsLaidOut());
  EXPECT_FALSE(popup->PreventBackButtonToClose()) << "the back key leaves the waiting popup";
}

TEST_F(InAppPopupTest, ShownWithoutTheMapOrOverLoadingItClosesAgain) {
  mapLoaded = false;
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")}});
  EXPECT_FALSE(popup->IsShowed());
  mapLoaded = true;
  // Stands for a loading popup that is open at the moment of the show.
  loading.shown = true;
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")}});
  EXPECT_FALSE(popup->IsShowed());
  // Covers both shows: the refusal comes before any picture is asked for.
  EXPECT_TRUE(pictures.asked.empty());
}

TEST_F(InAppPopupTest, TheCountdownShowsTheTimeLeftUntilItsEnd) {
  // The timer's text is its end in Unix seconds. An end 90 minutes ahead leaves 5400 seconds,
  // shown as 01:30:00, and one 49 hours ahead leaves two days and an hour, shown as 2.01:00:00.
  // Text that is no number, an end already past, or a missing `enabled` gives no countdown; the
  // close button, by contrast, shows without that key.
  const std::int64_t start = now.ToUnixSeconds();
  struct Case {
    Json timer;
    std::string prefix;  // empty: no countdown
  };
  const Case kCases[] = {
      {Json{{"enabled", true}, {"text", std::to_string(start + 90 * 60)}, {"x", 0}, {"y", 0}},
       "01:30:00"},
      {Json{{"enabled", true}, {"text", std::to_string(start + 49 * 3600)}, {"x", 0}, {"y", 0}},
       "2.01:00:00"},
      {Json{{"enabled", true}, {"text", "soon"}, {"x", 0}, {"y", 0}}, ""},
      {Json{{"text", std::to_string(start + 60)}, {"x", 0}, {"y", 0}}, ""},
      {Json{{"enabled", true}, {"text", std::to_string(start - 60)}, {"x", 0}, {"y", 0}}, ""},
  };
  for (const Case& test : kCases) {
    Show(Json{{"backgroundImage", Asset("http://h/bg.png")}, {"timer", test.timer}});
    EXPECT_EQ(popup->IsTimerShown(), !test.prefix.empty()) << test.timer.dump();
    if (!test.prefix.empty()) EXPECT_EQ(popup->TimerText(), test.prefix) << test.timer.dump();
    // Hidden before the next case, so that each timer is read by a fresh show.
    popup->Hide();
    Frames(1);
  }
}

TEST_F(InAppPopupTest, TheActionButtonWorksOnce) {
  Show(Json{{"backgroundImage", Asset("http://h/bg.png")},
            {"okButton", Asset("http://h/ok.png", 0, 300)}});
  int clicks = 0;
  popup->OnActionClicked.Add(*popup, [&] { ++clicks; });
  auto* button = dynamic_cast<engine::Button*>(popup->Find("Panel/Content/Action"));
  ASSERT_NE(button, nullptr);
  // The event is raised directly, not by a tap, so the second call does not depend on the button
  // still taking input: the popup itself has to let only the first one through.
  button->OnClick.Invoke();
  button->OnClick.Invoke();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_FALSE(popup->IsLaidOut()) << "invisible while the action runs";
}

/// What the actions reach, recorded.
class RecordingTargets : public IInAppActionTargets {
 public:
  void SwitchMapHud(MapTab tab) override { tabs.push_back(tab); }
  // Quests are locked here, which makes GoToQuest the locked action of the chain test.
  bool IsQuestsUnlocked() const override { return false; }
  void ShowQuests() override {}
  void Share() override {}
  std::string UserId() const override { return "42"; }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  std::vector<MapTab> tabs;
  std::vector<std::string> urls;
};

/// The presenter over a controller, with the coupons it pays through, as the game wires them.
struct PresenterWithCoupons {
  // The members are built in the order of their declaration, each from those above it, and
  // `presenter` comes last because it refers to the coupon controller, the coupon presenter and
  // the targets. `platform` is needed for coupon requests only; the chain tests make none and pass
  // null.
  PresenterWithCoupons(std::shared_ptr<const wallet::IServerPlatform> platform,
                       core::PopupManager& popups, InAppsController& controller,
                       testing::WalletPieces& pieces)
      : couponService(std::move(platform)),
        coupons(couponSource, pieces.bus),
        couponResults(coupons, pieces.bus, popups, pieces.resolver),
        presenter({.Controller = controller,
                   .Coupons = coupons,
                   .CouponResults = couponResults,
                   .Popups = popups,
                   .Friends = nullptr,
                   .Targets = targets}) {}
  CouponsKIVService couponService;
  CouponsKIVDataSource couponSource{couponService};
  CouponsController coupons;
  CouponsPresenter couponResults;
  RecordingTargets targets;
  InAppsPresenter presenter;
};

/// Two messages of the real backend, with their downloaded pictures and their actions.
class InAppsServerTest : public InAppPopupTest, public wallet::testing::PlatformFixture {};

TEST_F(InAppsServerTest, TwoMessagesShowByPriorityWithDownloadedPicturesAndWorkingActions) {
  // The presenter and the popup run on the app's loop; the requests are pumped by it too.
  rewards::testing::TempFolder pictureFolder;
  engine::SpriteLibrary library;
  // The current library is a global pointer to a local object, so it is set back to null before
  // the test ends.
  engine::SpriteLibrary::SetCurrent(&library);
  engine::Preferences preferences{pictureFolder.path / "preferences.json"};
  InAppPictures downloads{pictureFolder.path / "pictures"};
  auto& real = app.Scenes()
                   .AddLoaded("RealPopups")
                   .Root()
                   .AddChild<GenericInAppPopup>(
                       popups, GenericInAppPopup::Services{.Pictures = downloads,
                                                           .IsMapLoaded = [] { return true; }});
  // Both popups are of the generic in-app type, so the fixture's one, with its fake pictures,
  // leaves the manager before the real one is registered.
  popups.Unregister(*popup);
  popups.RegisterPopup(real);
  RecordingPopup energyShop{core::PopupType::EnergyShop};
  RecordingPopup bonusPopup{core::PopupType::BonusRewards};
  RecordingPopup flying{core::PopupType::FlyingRewards};
  for (auto* recorded : {&energyShop, &bonusPopup, &flying}) popups.RegisterPopup(*recorded);
  engine::Localization texts;
  testing::WalletPieces pieces;
  InAppsKIVService service{platform};
  InAppsKIVDataSource source{service};
  InAppsController controller{popups, pieces.bus, source};
  PresenterWithCoupons presenting{platform, popups, controller, pieces};
  // Runs frames until the condition holds, 600 at most, and returns its last value, so a request
  // that hangs fails the assertion and does not stop the test run.
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) Frames(1);
    return done();
  };

  const engine::Task<> launched = controller.OnLaunch();
  ASSERT_TRUE(until([&] { return launched.IsDone(); }));
  // One chain serves both messages: closing the first leads to the second, and the task is done
  // only after the last one.
  const engine::Task<> chain = presenting.presenter.TryShowInApps(false);
  ASSERT_TRUE(until([&] { return real.IsLaidOut(); }));
  EXPECT_TRUE(real.IsActionShown()) << "the energy message first (priority 0)";
  EXPECT_TRUE(real.HasCloseButton());
  const auto* backdrop = dynamic_cast<const engine::Button*>(real.DarkBackground());
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(backdrop->IsInteractable()) << "a tap beside a message that holds nothing closes it";
  auto* action = dynamic_cast<engine::Button*>(real.Find("Panel/Content/Action"));
  ASSERT_NE(action, nullptr);
  action->OnClick.Invoke();
  EXPECT_TRUE(energyShop.shown);
  energyShop.Hide();
  // The message stays open behind the shop and goes when the shop reports its close, so the test
  // has to raise that event.
  energyShop.OnClosePopup.Invoke();
  EXPECT_FALSE(real.IsShowed()) << "released when the energy shop closed";

  // The second message is shown by the same popup object, so the `action` and `backdrop` found
  // during the first one are still the right nodes.
  ASSERT_TRUE(until([&] { return real.IsLaidOut(); }));
  EXPECT_TRUE(real.IsTimerShown()) << "the coupon message, with its countdown";
  // Compares the days only: "1." means that between 24 and 48 hours are left, and the rest of the
  // text changes as time runs.
  EXPECT_EQ(real.TimerText().substr(0, 2), "1.");
  EXPECT_FALSE(backdrop->IsInteractable())
      << "a stray tap beside the coupon's gift neither closes it nor drops the gift";
  action->OnClick.Invoke();
  ASSERT_TRUE(until([&] { return bonusPopup.shown; }));
  EXPECT_TRUE(real.IsShowed()) << "kept, invisible, until the coupon result is shown";
  bonusPopup.Hide();
  flying.Hide();
  // The chain goes on from the close of the flying rewards, so it would wait here without this
  // event.
  flying.OnClosePopup.Invoke();
  ASSERT_TRUE(until([&] { return chain.IsDone(); }));
  EXPECT_EQ(pieces.user.coins, 300);
  EXPECT_FALSE(real.IsShowed());
  // The popup lives in the fixture's app but loads through the local `downloads`, so it is
  // removed, with a frame to carry that out, before the locals go out of scope.
  real.Destroy();
  Frames(1);
  engine::SpriteLibrary::SetCurrent(nullptr);
}

/// The presenter over a queue that the test fills: which message it takes, drops or shows.
class InAppChainTest : public InAppPopupTest {
 protected:
  static Json Layout(const std::string& actionData) {
    // The double braces matter: a list of key and value pairs becomes a JSON object, while a
    // single pair in single braces would become an array of two strings.
    return Json{{"configuration", {{"actionData", actionData}}},
                {"assets", {{"backgroundImage", Asset("http://h/bg.png")}}}};
  }
  /// The launch's fetch, answered with `batch`.
  void Queue(std::vector<InAppPopup> batch) {
    // Needs no callbacks of its own, since the controller puts the answered batch into its queue
    // either way.
    controller.FetchByEvent(InAppEvents::Login, nullptr, nullptr);
    source.Answer(std::move(batch));
  }
  // Starts a chain and gives it 30 frames to take a message, load its picture and show it. The
  // task returned is still running if a message is open.
  engine::Task<> Chain() {
    const engine::Task<> chain = presenting.presenter.TryShowInApps(false);
    Frames(30);
    return chain;
  }

  rewards::testing::TempFolder folder;
  engine::Preferences preferences{folder.path / "preferences.json"};
  core::EventAggregator bus;
  HeldInApps source;
  InAppsController controller{popups, bus, source};
  testing::WalletPieces pieces;
  // Without a platform, as the layouts used with this fixture hold no coupon.
  PresenterWithCoupons presenting{nullptr, popups, controller, pieces};
};

TEST_F(InAppChainTest, AMessageThatCannotShowIsTakenAndEndsTheChain) {
  struct Case {
    const char* name;
    InAppPopup head;
  };
  // Three reasons for a head message not to show: a type other than the generic one, an action
  // that RecordingTargets reports as locked, and null data, which gives no layout.
  const Case kCases[] = {
      {"another type", Message(1, 0, Layout("GoToCamp"), 1)},
      {"a locked action", Message(1, 0, Layout("GoToQuest"))},
      {"no layout", Message(1, 0, Json(nullptr))},
  };
  for (const Case& test : kCases) {
    // The second chain of the case before has marked its message as well, so the list starts empty
    // again.
    source.viewed.clear();
    // Priority 0 puts the unfit message in front of message 2, which could be shown.
    Queue({test.head, Message(2, 1, Layout("GoToCamp"))});
    const engine::Task<> chain = Chain();
    EXPECT_TRUE(chain.IsDone()) << test.name;
    EXPECT_FALSE(popup->IsShowed()) << test.name;
    EXPECT_EQ(source.viewed, std::vector<std::int64_t>{1}) << test.name << ": marked viewed";
    EXPECT_EQ(controller.QueuedCount(false), 1u) << test.name << ": the next one waits";
    // The next chain shows the one left; its close ends that chain.
    const engine::Task<> next = Chain();
    ASSERT_TRUE(popup->IsShowed()) << test.name;
    // The chain lasts as long as its message is open. Closing it ends the chain and leaves the
    // queue empty for the next case.
    popup->Hide();
    Frames(30);
    EXPECT_TRUE(next.IsDone()) << test.name;
  }
}

TEST_F(InAppChainTest, SwitchedOffByTheDeveloperPreferenceNothingIsTaken) {
  Queue({Message(1, 0, Layout("GoToCamp"))});
  // Set after the queue is filled: the switch stops the taking and not the fetching. The message
  // is neither marked viewed nor lost, and it is still in the queue afterwards.
  core::SaveUtils::PlayerPrefs::SetInt(InAppsPresenter::DisableInApps, 1);
  EXPECT_TRUE(Chain().IsDone());
  EXPECT_FALSE(popup->IsShowed());
  EXPECT_TRUE(source.viewed.empty());
  EXPECT_EQ(controller.QueuedCount(false), 1u);
}

}  // namespace
}  // namespace bonuses
