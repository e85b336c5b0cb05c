// The profile document and its sync, against the real local backend.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "accounts/fake_http.h"
#include "core/event_aggregator.h"
#include "core/events/account_events.h"
#include "core/events/stage_events.h"
#include "core/features/feature_utils.h"
#include "level/economy/economy_source.h"
#include "level/economy/global_economy.h"
#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "net/http/http_errors.h"
#include "net/messaging/transport/polling_http_handler.h"
#include "player_data/profile_sync_controller.h"
#include "player_data/save/user_model.h"
#include "player_data/save/user_record_io.h"
#include "save_fixture.h"

namespace player_data {
namespace {

using net::testing::BackendProcess;

// The ids sit in a plain set that is searched on each query, so a test can turn uploads off
// halfway through by clearing it.
class Switches : public core::IFeatureSegments {
 public:
  bool IsFeatureActive(std::string_view id) const override {
    return active.contains(std::string(id));
  }
  std::set<std::string> active = {std::string(core::FeatureUtils::UserProfileUpload),
                                  std::string(core::FeatureUtils::UserProfileDownload)};
};

// Serves the global economy under its own type name and null for any other name. Tests reach into
// the public member to change the upload delay, or reset it to stand for an economy that did not
// load.
class ProfileSyncEconomy : public level::IEconomySource {
 public:
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(std::string_view name) override {
    return name == level::GlobalEconomy::kTypeName ? global : nullptr;
  }
  std::shared_ptr<level::GlobalEconomy> global = std::make_shared<level::GlobalEconomy>();
};

// Flattens each callback into one line of text that starts with get, put, fix or saved, so a test
// can check the count, order and content of reports by comparing strings.
class SyncTelemetry : public IUserProfileSyncTelemetry {
 public:
  void OnGetProfileFailed(const DocumentServiceSyncResult& r, const std::string& m) override {
    reports.push_back("get " + m + " " + r.ToTelemetryString());
  }
  void OnPutProfileFailed(const DocumentServiceSyncResult& r, const std::string& m) override {
    reports.push_back("put " + m + " " + r.ToTelemetryString());
  }
  void OnFixConflictFailed(const DocumentServiceSyncResult& r, const std::string& m) override {
    reports.push_back("fix " + m + " " + r.ToTelemetryString());
  }
  void OnSaveOnEventDone(const DocumentServiceSyncResult& r, const std::string& t) override {
    reports.push_back("saved " + t + " " + r.ToTelemetryString());
  }
  // Each comparison replaces the one before, so a test sees only the fields of the latest launch.
  void OnCompareDetails(const std::vector<std::string>& fields) override { compared = fields; }
  std::vector<std::string> reports;
  std::vector<std::string> compared;
};

/// One device of a player: its own data folder, save files and sync.
struct Device {
  // Loads the save but does not start the sync. Tests call Init() themselves, which leaves room to
  // prepare files first or to look at a sync that was never initialised.
  Device(const std::string& token, engine::Scheduler& scheduler) : scheduler(scheduler) {
    service.Setup(net::testing::MakeSessionService(token),
                  std::make_shared<net::JsonDtoFormatter>());
    Use();
    user.Load();
    progress.Load();
    bus.Add<core::UserProfileSyncedEvent>(listener, [this](auto&) { ++synced; });
    bus.Add<core::SoftRelaunchingEvent>(listener, [this](auto&) { ++relaunches; });
  }
  /// Makes this device's folder the data folder (the devices share one process).
  void Use() { core::SaveUtils::SetPersistentDataPath(folder.path); }
  template <class T>
  T Wait(const engine::Task<T>& task) {
    // The data path is shared by the whole process, and the last device built or used may have
    // been another one. It is switched back before the scheduler runs the task, or this device
    // would work on the other's files.
    Use();
    return net::testing::Await(scheduler, task, 20);
  }
  void Init() { Wait(sync.Init()); }

  // Members are built in this order and destroyed in reverse. The sync takes the features, user,
  // repository, bus, economy, progress and telemetry, so it has to stay below all of them; the
  // same holds for the repository and its three parts.
  engine::Scheduler& scheduler;
  testing::SaveFolder folder;
  Switches switches;
  core::FeatureUtils features{switches};
  core::EventAggregator bus;
  ProfileSyncEconomy economy;
  UserModel user;
  LevelsProgressController progress{user, economy, nullptr, nullptr};
  // The address is fetched through a function that reads the static member, so the fixture has to
  // set backendUrl before a request asks for it.
  UserProfileServiceData service{DocumentServiceGatewayConfigProvider([] { return backendUrl; })};
  UserProfileGameData gameData;
  DocumentServiceData versionFile;
  UserProfileRepository repository{gameData, service, versionFile};
  SyncTelemetry telemetry;
  UserProfileSyncController sync{{features, user, repository, bus, economy, &progress, &telemetry}};
  engine::Owner listener;
  int synced = 0;
  int relaunches = 0;
  // One value for all devices. Each test starts its own backend, and the fixture's constructor
  // writes the new address here before any device exists.
  static inline std::string backendUrl;
};

class ProfileSync : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the backend already exists when its address
  // is read.
  ProfileSync() { Device::backendUrl = backend.BaseUrl(); }
  // Opens a fresh session for the given player. Two calls with one id give two devices that share
  // a cloud document but have separate folders and save files.
  std::unique_ptr<Device> NewDevice(long long userId) {
    const std::string answer = backend.Hook("session?userId=" + std::to_string(userId));
    const auto token = nlohmann::json::parse(answer)["sessionToken"].get<std::string>();
    return std::make_unique<Device>(token, scheduler);
  }

  engine::Scheduler scheduler;
  BackendProcess backend;
  // Must stay above firstToken: NewSession writes the id through the pointer, and an initialiser
  // that ran later would set it back to 0.
  long long userId = 0;
  std::string firstToken = backend.NewSession(&userId);
};

TEST_F(ProfileSync, DocumentVersionsAndConflicts) {
  auto device = NewDevice(userId);
  device->Init();
  auto& repository = device->repository;

  // A player without a document.
  const auto none = device->Wait(repository.GetProfileData());
  EXPECT_EQ(none->Error, ResultError::NoResource);
  EXPECT_EQ(none->Version, 0u);

  // Put takes the version that the caller believes the server holds. 0 means no document yet, so
  // this call creates version 1.
  const auto first = device->Wait(repository.Put(0));
  ASSERT_FALSE(first->IsError()) << first->ToTelemetryString();
  EXPECT_EQ(first->Version, 1u);
  // The repository stores nothing itself.
  EXPECT_EQ(repository.GetGameProfileVersion(), 0u);

  // The same 0 is now out of date. The server refuses it, and the result carries the version it
  // does hold, 1, which lets a caller push again under the right number.
  const auto stale = device->Wait(repository.Put(0));
  EXPECT_EQ(stale->Error, ResultError::Conflict);
  EXPECT_EQ(stale->Version, 1u);
  EXPECT_EQ(stale->ToTelemetryString(), "Result: Error Error: Conflict ExceptionMsg: ");

  // No active effects file: sent as null. The record goes without booster tags.
  const auto got = device->Wait(repository.GetProfileJsonData());
  ASSERT_TRUE(got->ServiceDto && got->ServiceDto->content);
  EXPECT_EQ(got->Version, 1u);
  EXPECT_TRUE((*got->ServiceDto->content)["activeEffects"].is_null());
  // 1000 is the coin balance of a new player, so the content really came from this device's save.
  EXPECT_EQ((*got->ServiceDto->content)["userData"]["Coins"], 1000);
}

TEST_F(ProfileSync, SecondDeviceReceivesTheProgress) {
  auto first = NewDevice(userId);
  first->Init();
  // One upgrade takes the unit from tier 1 to tier 2. That tier and level 1005 are the two marks
  // looked for on the second device.
  first->user.UpgradeUnit(level::ColorType::Color2);
  first->user.SetLastPassedLevel(1005);
  ASSERT_FALSE(first->Wait(first->sync.UploadProgress())->IsError());

  auto second = NewDevice(userId);
  second->Init();
  // The second device still has a new player's record while the cloud is at level 1005, so the
  // check fails here and passes only after the download and reload.
  EXPECT_FALSE(second->Wait(second->sync.ValidateGameFileIsCorrect()));
  const auto downloaded = second->Wait(second->sync.DownloadProgress());
  ASSERT_FALSE(downloaded->IsError());
  // The in-memory record does not write over the download before the reload.
  second->user.SetMedals(1);
  second->user.Load();
  second->progress.Load();
  EXPECT_EQ(second->user.GetLastLevelPassedId(), 1005);
  EXPECT_EQ(second->user.GetUserUnitsData().GetUnitTier(level::ColorType::Color2), 2);
  EXPECT_EQ(second->progress.LastPassedLevel(), 1005);
  EXPECT_TRUE(second->Wait(second->sync.ValidateGameFileIsCorrect()));
}

TEST_F(ProfileSync, BehindDeviceGetsConflictDownloadsAndRelaunches) {
  auto ahead = NewDevice(userId);
  auto behind = NewDevice(userId);
  ahead->Init();
  behind->Init();
  // The device that is behind uploads first and so owns version 1. This sets up the conflict for
  // the other one.
  ASSERT_FALSE(behind->Wait(behind->sync.UploadProgress())->IsError());
  ahead->Wait(ahead->sync.ValidateGameFileIsCorrect());
  ahead->user.SetLastPassedLevel(2003);
  // The ahead device knew version 0: 409, its progress wins, it pushes under the server's version.
  const auto pushed = ahead->Wait(ahead->sync.UploadProgress());
  // UploadProgress answers null when the cloud's progress wins the conflict, so the pointer is
  // tested before IsError().
  ASSERT_TRUE(pushed && !pushed->IsError()) << (pushed ? pushed->ToTelemetryString() : "null");
  EXPECT_EQ(ahead->repository.GetGameProfileVersion(), pushed->Version);

  // The device behind uploads through the debounce: 409, the server is ahead, it downloads.
  behind->Use();
  behind->bus.SendEvent(core::LevelEndDataUpdatedEvent{});
  ASSERT_TRUE(net::testing::RunUntil(scheduler, [&] { return behind->relaunches == 1; }, 20));
  // A conflict that ends in a download announces a relaunch and not a finished sync, so the two
  // counters tell the outcomes apart.
  EXPECT_EQ(behind->synced, 0);
  // The file is read rather than the model, which still holds the old record until something loads
  // it again.
  EXPECT_EQ(ReadUserText(behind->folder.Read("userData.data")).LastLevelUnlocked, 2003);
}

TEST_F(ProfileSync, BurstsOfTriggersUploadOnce) {
  auto device = NewDevice(userId);
  // 500 is raised to the floor, so DelayMs() gives 1000.
  device->economy.global->SyncUserProfileDelayTime = 500;  // never below 1000 ms
  device->Init();
  EXPECT_EQ(device->sync.DelayMs(), 1000);
  const std::string path = "tarnwick-document-service/public/document/profile";
  // Requests already made to this path are subtracted, so only those caused by the triggers below
  // are counted.
  const int before = backend.Seen("/" + path);
  // Three different kinds of trigger follow without the scheduler running in between, so they all
  // fall into one debounce window and must share a single upload.
  device->sync.OnCurrencyChanged();
  device->user.AddBooster(level::BoosterType::ArrowsRain, 1);
  device->bus.SendEvent(core::SyncUserProfileEvent{});
  ASSERT_TRUE(net::testing::RunUntil(scheduler, [&] { return device->synced == 1; }, 20));
  EXPECT_EQ(backend.Seen("/" + path) - before, 1);
  ASSERT_EQ(device->telemetry.reports.size(), 1u);
  // The report names the last trigger of the burst, not the first.
  EXPECT_EQ(device->telemetry.reports[0],
            "saved SyncUserProfileEvent Result: Success Error: None ExceptionMsg: ");

  // Uploads off: every trigger answers at once, without a request.
  device->switches.active.clear();
  device->bus.SendEvent(core::LeveLStartDataUpdatedEvent{});
  // The counter goes from 1 to 2 without running the scheduler, which shows that the answer comes
  // inside SendEvent and skips the debounce.
  EXPECT_EQ(device->synced, 2);
}

// A booster's new tier is progress, uploaded through the debounce as a unit's is: the server's
// inventory takes the booster's level from the document.
TEST_F(ProfileSync, ABoosterUpgradeIsUploaded) {
  auto device = NewDevice(userId);
  device->Init();
  // No event is sent by the test: the model's own change has to reach the sync and start the
  // debounce.
  device->user.UpgradeBooster(level::BoosterType::ArrowsRain);
  ASSERT_TRUE(net::testing::RunUntil(scheduler, [&] { return device->synced == 1; }, 20));
  const auto got = device->Wait(device->repository.GetProfileJsonData());
  ASSERT_TRUE(got->ServiceDto && got->ServiceDto->content);
  const int tier = device->user.CurrentUser()
                       ->BoosterUpgrades->_boostersData[level::BoosterType::ArrowsRain]
                       .Tier;
  EXPECT_EQ((*got->ServiceDto
                  ->content)["userData"]["BoosterUpgrades"]["_boostersData"]["ArrowsRain"]["Tier"],
            tier);
}

TEST_F(ProfileSync, FailedCheckDoesNotOverwriteNewerLocalFiles) {
  auto device = NewDevice(userId);
  device->Init();
  ASSERT_FALSE(device->Wait(device->sync.UploadProgress())->IsError());
  // The upload above left the cloud at a new player's progress, so from here the local save is the
  // newer one.
  device->user.SetLastPassedLevel(3001);

  // No answer: the check fails closed.
  backend.Hook("drop?ms=700");
  EXPECT_FALSE(device->Wait(device->sync.ValidateGameFileIsCorrect()));
  // The pause outlasts the 700 ms given to the hook, so the download below gets a real answer and
  // the test covers the comparison, not a second failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  // The download that follows finds the server behind and keeps the local files.
  const auto result = device->Wait(device->sync.DownloadProgress());
  EXPECT_FALSE(result->IsError());
  EXPECT_EQ(ReadUserText(device->folder.Read("userData.data")).LastLevelUnlocked, 3001);
}

TEST_F(ProfileSync, LaunchSequenceMakesTheFirstDocumentAndComparesFields) {
  auto device = NewDevice(userId);
  device->Init();
  device->Wait(device->sync.LaunchSequence());
  // The first launch finds no document and creates version 1. With nothing to compare against, no
  // fields are reported.
  EXPECT_EQ(device->repository.GetGameProfileVersion(), 1u);
  EXPECT_TRUE(device->telemetry.compared.empty());

  // The record is changed directly, past the setters, so Save() is called by hand to bring the 5
  // coins to the file. The cloud still says 1000, and Coins is the only difference reported.
  device->user.GetUser().Coins = 5;
  device->user.Save();
  device->Wait(device->sync.LaunchSequence());
  EXPECT_EQ(device->telemetry.compared, std::vector<std::string>{"Coins"});
  // The local profile is not behind: it is pushed again.
  EXPECT_EQ(device->repository.GetGameProfileVersion(), 2u);
}

TEST_F(ProfileSync, DamagedSaveIsRestoredFromTheCloud) {
  auto device = NewDevice(userId);
  device->Init();
  device->user.SetLastPassedLevel(1003);
  device->user.UpgradeBooster(level::BoosterType::ArrowsRain);
  ASSERT_FALSE(device->Wait(device->sync.UploadProgress())->IsError());

  // The save is cut short; the next start keeps it aside and begins a new record.
  const std::string saved = device->folder.Read("userData.data");
  auto restarted = NewDevice(userId);
  restarted->folder.Write("userData.data", saved.substr(0, saved.size() / 2));
  // The document file is copied too, so the restarted device would claim to know the cloud's
  // version. Load() has to forget it along with the damaged save, otherwise the new record could
  // be uploaded without a conflict.
  restarted->folder.Write("documentData.data", device->folder.Read("documentData.data"));
  restarted->Use();
  restarted->user.Load();
  EXPECT_TRUE(restarted->folder.Has("userData.data.unreadable"));
  EXPECT_EQ(restarted->user.GetLastLevelPassedId(), -1);
  restarted->Init();

  // Even an upload of the new record does not overwrite the cloud: the forgotten version meets
  // a conflict, the cloud's progress wins, and the game relaunches on it.
  EXPECT_EQ(restarted->repository.GetGameProfileVersion(), 0u);
  // Null means that the cloud's progress won and nothing was pushed.
  EXPECT_EQ(restarted->Wait(restarted->sync.UploadProgress()), nullptr);
  EXPECT_EQ(restarted->relaunches, 1);
  restarted->user.Load();
  EXPECT_EQ(restarted->user.GetLastLevelPassedId(), 1003);
  EXPECT_EQ(restarted->user.GetBoosterUpgradeData().GetBoosterTier(level::BoosterType::ArrowsRain),
            2);
}

TEST_F(ProfileSync, DisabledOrUninitialisedSyncSendsNothing) {
  auto device = NewDevice(userId);
  // Init() has not run yet, so the upload ends with an error result instead of a request.
  EXPECT_EQ(device->Wait(device->sync.UploadProgress())->Error, ResultError::Unknown);
  device->economy.global.reset();
  // Without the global economy Init() throws, and the sync must not count as initialised
  // afterwards.
  EXPECT_THROW(device->Wait(device->sync.Init()), std::runtime_error);
  EXPECT_FALSE(device->sync.IsInit());
}

// A server answer nested far deeper than any profile is refused as a failed download: the local
// files stay as they were.
TEST_F(ProfileSync, ADeepAnswerIsRefusedAndTheLocalFilesStay) {
  auto device = NewDevice(userId);
  device->Init();
  device->user.SetLastPassedLevel(3001);
  const std::string before = device->folder.Read("userData.data");
  auto server = std::make_shared<accounts::testing::FakeHttpService>();
  // 100,000 opening brackets followed by as many closing ones: well-formed JSON whose only trouble
  // is its depth.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // Level 9001 is above the local 3001, so if the answer were accepted the cloud would win and the
  // file would change. The three closing braces end userData, content and the whole answer.
  server->Queue(
      200, R"({"version":7,"content":{"userData":{"LastLevelUnlocked":9001,"x":)" + deep + "}}}");
  // A second Setup replaces the real backend with the queued answer once Init() has finished.
  device->service.Setup(server, std::make_shared<net::JsonDtoFormatter>());
  const auto result = device->Wait(device->sync.DownloadProgress());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->IsError());
  EXPECT_EQ(device->folder.Read("userData.data"), before);
  EXPECT_EQ(device->relaunches, 0);
}

// Every failure of a call becomes a result; only one of no known kind keeps its exception.
TEST(ProfileResult, FailuresMapToTheirKinds) {
  const auto answer = [](int status) {
    return std::make_shared<net::HttpResponseWithStringContent>(status, nullptr, net::HttpHeaders{},
                                                                "");
  };
  struct Case {
    std::exception_ptr failure;
    ResultError error;
    std::uint64_t version;
    bool keepsException;
  };
  // The null entry stands for success. Only the conflict brings a version, 7, and only the two
  // rows that end in Unknown keep their exception.
  const Case cases[] = {
      {nullptr, ResultError::None, 0, false},
      {std::make_exception_ptr(net::ApiResponseException(answer(204))), ResultError::NoResource, 0,
       false},
      {std::make_exception_ptr(
           ResourceConflictException("PutProfile", "409", "", "", answer(409), 7)),
       ResultError::Conflict, 7, false},
      {std::make_exception_ptr(engine::Cancelled()), ResultError::Cancelled, 0, false},
      {std::make_exception_ptr(net::messaging::HttpRequestException("refused")),
       ResultError::NetworkIssue, 0, false},
      {std::make_exception_ptr(net::NoResponseException("Failed to send http request.")),
       ResultError::Unknown, 0, true},
      {std::make_exception_ptr(net::ApiResponseException(answer(500))), ResultError::Unknown, 0,
       true},
  };
  for (const Case& c : cases) {
    DocumentServiceSyncResult result;
    DocumentServiceProtocolUtils::AnalyseResult(c.failure, result);
    const std::string name(engine::EnumName(c.error));
    EXPECT_EQ(result.Error, c.error) << name;
    EXPECT_EQ(result.IsError(), c.failure != nullptr) << name;
    EXPECT_EQ(result.Version, c.version) << name;
    EXPECT_EQ(static_cast<bool>(result.Exception), c.keepsException) << name;
  }
  DocumentServiceSyncResult conflict;
  // The conflict is picked by its position in the table, so a row added above it moves this index.
  DocumentServiceProtocolUtils::AnalyseResult(cases[2].failure, conflict);
  EXPECT_EQ(conflict.ToTelemetryString(), "Result: Error Error: Conflict ExceptionMsg: ");
}

}  // namespace
}  // namespace player_data
