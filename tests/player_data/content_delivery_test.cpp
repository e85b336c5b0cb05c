/*
 * Exercises content delivery end to end: a real backend process serves a private copy of the
 * delivery tree, and the client downloads and installs it into a temporary data folder. Tests
 * inject faults through server hooks, edit the served files or restart the client, then compare
 * the installed files and the number of requests the server saw. Those counts run on until a
 * `reset` hook, so a test that counts a later step resets first. The last tests go below the check
 * and drive the update pass and the download client directly.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <thread>

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "level/economy/economy_reader.h"
#include "level/economy/global_economy.h"
#include "level/economy/level_economy.h"
#include "level/model/level_model.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content/content_receivers.h"
#include "player_data/content_fixture.h"

namespace player_data {
namespace {

using Reason = ContentLoadResult::ErrorReason;
using testing::Delivery;

// A default-made result means a load without error, so comparing with it checks the outcome and
// the reason at once.
constexpr ContentLoadResult kSuccess{};

/// Requests that reached any file of the delivery tree but the manifests.
int ContentRequests(Delivery& delivery) {
  int total = 0;
  // Walks the files on the disk and asks the server about each. A repeated request counts again,
  // which lets tests tell a retry from a single download; a request for a path with no file in the
  // tree is not counted.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(delivery.Cdn())) {
    const auto relative = entry.path().lexically_relative(delivery.Cdn()).generic_string();
    if (entry.is_regular_file() && !relative.starts_with("Manifests/") &&
        relative != "ClientConfigs.json") {
      total += delivery.Seen("/cdn/" + relative);
    }
  }
  return total;
}

std::filesystem::path Economy(const Delivery& delivery, std::string_view name) {
  return delivery.Data() / (std::string(name) + ".json");
}

TEST(ContentDelivery, AFreshInstallOfflineInstallsThePackedChapters) {
  Delivery delivery;
  delivery.online = false;
  delivery.server.reset();  // nothing answers: every request is refused
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_TRUE(delivery.loader->ChaptersRangeIsInstalled(0, 1));
  // The packed copy ends before chapter 2, so without a network that chapter is not there at all.
  EXPECT_FALSE(delivery.loader->ChapterExists(2));
  EXPECT_TRUE(std::filesystem::exists(Economy(delivery, "GlobalEconomy")));
  // The packed copy's levels read as level models.
  EXPECT_TRUE(delivery.loader->GetLevelModel(1001, 1));
  EXPECT_THROW(delivery.loader->GetLevelModel(1999, 1), ChapterLoadingException);
}

TEST(ContentDelivery, AFreshInstallGetsItsChaptersAndEconomyAndARestartFetchesNothing) {
  Delivery delivery;
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_TRUE(delivery.loader->ChaptersRangeIsInstalled(0, 1));
  for (std::string_view name : level::kEconomyTypeNames) {
    EXPECT_TRUE(std::filesystem::exists(Economy(delivery, name))) << name;
  }
  ASSERT_TRUE(delivery.loader->GetEconomy<level::GlobalEconomy>());
  const auto list = ReadConfigurationList(
      *engine::files::Read(delivery.Data() / ConfigurationLocalDataSource::kFileName));
  ASSERT_EQ(list->ConfigurationInfos.Size(), 11u);
  // An MD5 digest written in hexadecimal has 32 characters, so each entry carries the hash of its
  // file. Later starts use it to notice a local file that was changed.
  for (const auto& [name, entry] : list->ConfigurationInfos) EXPECT_EQ(entry.Hash.size(), 32u);

  delivery.Restart();
  // Clears the counts of the first check; otherwise the downloads made there would hide whether
  // the restarted client fetches anything.
  delivery.Hook("reset");
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_FALSE(delivery.updates->HasContentForDownload());
  EXPECT_EQ(ContentRequests(delivery), 0);

  // A chapter door asks for the next chapter: only it is fetched.
  EXPECT_EQ(delivery.Check(1, 2), kSuccess);
  EXPECT_TRUE(delivery.loader->ChapterIsInstalled(2));
  // One request for each file of chapter 2. Chapter 1 is in the range too but is already installed
  // and adds none.
  EXPECT_EQ(ContentRequests(delivery), 5);
}

TEST(ContentDelivery, AnEditedEconomyFileIsFetchedAgain) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  const auto level = Economy(delivery, "LevelEconomy");
  const std::string served = *engine::files::Read(level);
  // One added space keeps the JSON readable but changes its hash, so only the comparison with the
  // stored hash can reveal the edit.
  engine::files::WriteAtomically(level, served + " ");
  delivery.Restart();
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_EQ(engine::files::Read(level), served);

  // The server's copy changes: a new checksum is fetched although the local file is intact.
  const std::string changed = served.substr(0, served.rfind('}')) + ",\"Unused\":1}";
  const auto catalogue = delivery.Cdn() / "ClientConfigs.json";
  auto files = engine::json::Parse(*engine::files::Read(catalogue));
  for (auto& file : files) {
    if (file["name"] != "LevelEconomy") continue;
    engine::files::WriteAtomically(delivery.Cdn() / file["path"].get<std::string>(), changed);
    // Size and checksum must describe the new bytes, as the client decides from the catalogue
    // whether to fetch. The path stays the same, so the changed checksum alone has to trigger the
    // download.
    file["fileSize"] = changed.size();
    file["checkSum"] = StreamUtils::GetMD5String(changed);
  }
  engine::files::WriteAtomically(catalogue, files.dump());
  delivery.Restart();
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_EQ(engine::files::Read(level), changed);
}

TEST(ContentDelivery, AnEconomyFileThatDoesNotReadKeepsTheOldOne) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  const auto global = Economy(delivery, "GlobalEconomy");
  const std::string installed = *engine::files::Read(global);
  const auto catalogue = delivery.Cdn() / "ClientConfigs.json";
  auto files = engine::json::Parse(*engine::files::Read(catalogue));
  for (auto& file : files) {
    if (file["name"] != "GlobalEconomy") continue;
    engine::files::WriteAtomically(delivery.Cdn() / file["path"].get<std::string>(), "{broken");
    // Any value other than the installed checksum makes the client fetch the file; without it the
    // broken text would never be downloaded and the test would prove nothing.
    file["checkSum"] = "new";
  }
  engine::files::WriteAtomically(catalogue, files.dump());
  delivery.Restart();
  std::string failure;
  // Called directly, not through a content check, because a check still reports success when an
  // economy file fails. Here the error callback gives the text, which must name the file at fault.
  delivery.Wait(delivery.configurations->LoadGameConfigurations(
      [] { ADD_FAILURE() << "a broken file was accepted"; },
      [&failure](const std::exception& error) { failure = error.what(); }, {}));
  EXPECT_NE(failure.find("GlobalEconomy"), std::string::npos) << failure;
  EXPECT_EQ(engine::files::Read(global), installed);
}

/// The address path at which the delivery serves the economy file `name`.
std::string ServedPath(Delivery& delivery, std::string_view name) {
  const auto files =
      engine::json::Parse(*engine::files::Read(delivery.Cdn() / "ClientConfigs.json"));
  for (const auto& file : files) {
    if (file["name"] == name) return "/cdn/" + file["path"].get<std::string>();
  }
  throw std::runtime_error("no served file " + std::string(name));
}

TEST(ContentDelivery, AnEconomyDownloadThatFailsOnceIsFetchedAgainWhole) {
  // A server error, and an answer cut off after a few bytes of a success: the download is tried
  // again, and what lands is the served file alone, never the cut bytes with the retry behind.
  for (const std::string fault : {"fail?count=1&status=500&path=", "truncate?count=1&path="}) {
    SCOPED_TRACE(fault);
    Delivery delivery;
    const std::string path = ServedPath(delivery, "LevelEconomy");
    delivery.Hook(fault + path);
    EXPECT_EQ(delivery.Check(0, 1), kSuccess);
    EXPECT_FALSE(delivery.manager->EconomyIsMissing());
    EXPECT_EQ(delivery.Seen(path), 2);
    // `substr(5)` removes the leading `/cdn/` and leaves a relative path. With a leading slash,
    // joining it to the delivery folder would discard that folder.
    EXPECT_EQ(engine::files::Read(Economy(delivery, "LevelEconomy")),
              engine::files::Read(delivery.Cdn() / path.substr(5)));
    const auto list = ReadConfigurationList(
        *engine::files::Read(delivery.Data() / ConfigurationLocalDataSource::kFileName));
    EXPECT_EQ(list->ConfigurationInfos.Size(), 11u);
  }
}

// The receivers hand an item to its file in blocks: the one from the network gathers the pieces
// that the transfer hands over (up to 16 KiB each), the one from the packed copy cuts the file.
// Every length around both edges arrives whole, as the backend's server sent it from the disk.
TEST(ContentDelivery, AnItemOfEveryLengthAroundTheBlockAndPieceEdgesArrivesWhole) {
  Delivery delivery;
  // Points the packed copy at a folder inside the test's data, so the loop can write its own
  // source files there and the built content stays untouched. The setting is shared by the whole
  // process and is put back at the end.
  ApiUtils::SetStreamingAssetsPath(delivery.Data() / "packed");
  constexpr std::size_t kBlock = ContentReceiverBase::kCopyBufferBytes;
  constexpr std::size_t kPiece = 16 * 1024;
  // One byte below, at and above the piece and the block size, then two full blocks, and two
  // blocks with a rest larger than one piece. Zero checks that an empty item still produces an
  // empty file.
  const std::size_t lengths[] = {
      0,          1,      kPiece - 1, kPiece,     kPiece + 1,
      kBlock - 1, kBlock, kBlock + 1, 2 * kBlock, 2 * kBlock + kPiece + 1};
  HttpContentReceiver network;
  FileContentReceiver packed;
  std::uint32_t seed = 7;
  int version = 900;
  for (const std::size_t length : lengths) {
    for (const bool local : {false, true}) {
      SCOPED_TRACE(::testing::Message() << length << (local ? " packed" : " network"));
      DownloadableContentData item{.Name = "GlobalEconomy",
                                   .Type = CDNContentType::GlobalEconomy,
                                   .Version = ++version,
                                   .ChapterId = -1,
                                   .Size = static_cast<std::int64_t>(length)};
      std::string bytes(length, '\0');
      for (char& byte : bytes) {
        // A linear congruential generator with a fixed start, so a failing run can be repeated
        // byte for byte. The top eight bits are used because the low bits of such a generator
        // repeat after a short cycle. Varied bytes also expose blocks that arrive swapped or
        // twice, which a constant filling would hide.
        byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
      }
      const std::string base = ApiUtils::GetEndPoint(local);
      const std::string url = ApiUtils::GetContentUri(-1, item.Type, item.Version, local);
      ASSERT_TRUE(url.starts_with(base)) << url;
      // Both receivers get an address built from the item, so the source has to be written exactly
      // where that address leads: a packed file on the disk, or a file below the folder that the
      // server reads. The version rises on every round, so no two rounds share a source or a
      // target.
      const auto source = local ? PackedFilePath(url) : delivery.Cdn() / url.substr(base.size());
      std::filesystem::create_directories(source.parent_path());
      engine::files::WriteAtomically(source, bytes, {.KeepCopy = false});

      const auto target = delivery.Data() / ("received-" + std::to_string(version));
      auto stream = std::make_shared<FileWriteStream>(target);
      std::vector<float> shares;
      ContentReceiverBase& receiver = local ? static_cast<ContentReceiverBase&>(packed) : network;
      delivery.Wait(
          receiver.GetContentAsync(item, stream, [&](float share) { shares.push_back(share); }));
      // Closed before the file is read back, so that nothing is left in the stream's buffer.
      stream->Close();
      const auto received = engine::files::Read(target);
      ASSERT_TRUE(received);
      EXPECT_EQ(received->size(), length);
      EXPECT_TRUE(*received == bytes) << "the bytes differ";
      // By the end of the wait the whole has been reported.
      if (length > 0) {
        ASSERT_FALSE(shares.empty());
        EXPECT_EQ(shares.back(), 1.0f);
      }
    }
  }
  ApiUtils::SetStreamingAssetsPath(TARNWICK_BUILT_CONTENT);
}

TEST(ContentDelivery, AChapterItemCutOffOnceIsFetchedAgainWhole) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  delivery.Hook("reset");
  // The door to chapter 2: its first item breaks off after a few bytes, the retry starts the
  // file again, so what is installed reads.
  delivery.Hook("truncate?count=1&path=/cdn/Chapters/Chapter2/");
  EXPECT_EQ(delivery.Check(1, 2), kSuccess);
  EXPECT_TRUE(delivery.loader->ChapterIsInstalled(2));
  // The five files of the chapter and one repeat of the file that was cut. A retry that started
  // the whole chapter again could need more.
  EXPECT_EQ(ContentRequests(delivery), 6);
  EXPECT_TRUE(delivery.loader->GetChapterEconomy(2));
  EXPECT_TRUE(delivery.loader->GetLevelModel(2001, 2));
}

TEST(ContentDelivery, AChapterItemMissingOnTheCdnIsLoggedByItsAddressAndLeavesNoTemporaryFile) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  delivery.Hook("reset");
  // The count is far above the number of attempts, so the fault lasts for the whole check. The
  // path is a folder, so it covers every file of the chapter.
  delivery.Hook("fail?count=1000&status=404&path=/cdn/Chapters/Chapter2/");
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  // Only the message itself is written, without time or level, so a line can be recognised by how
  // it starts.
  sink->set_pattern("%v");
  spdlog::default_logger()->sinks().push_back(sink);
  const spdlog::level::level_enum level = spdlog::get_level();
  spdlog::set_level(spdlog::level::info);
  const ContentLoadResult result = delivery.Check(1, 2);
  spdlog::set_level(level);
  // The sink writes to `out`, which is local to this test, so it has to leave the global logger
  // before the test returns. The level is put back for the same reason: later tests share the
  // logger.
  spdlog::default_logger()->sinks().pop_back();

  EXPECT_EQ(result.Result, ContentLoadResult::LoadResult::Error);
  EXPECT_FALSE(delivery.loader->ChapterIsInstalled(2));
  std::istringstream lines(out.str());
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Error downloading file from CDN : ")) errors.push_back(line);
  }
  // A single line although the chapter has several files: the pass gives up at the first one that
  // fails, and a failure is logged once.
  ASSERT_EQ(errors.size(), 1u) << out.str();
  // The address alone: the failure's text is the update routine's line.
  EXPECT_TRUE(errors[0].ends_with(".bundle") || errors[0].ends_with(".json") ||
              errors[0].ends_with(".zip"))
      << errors[0];
  EXPECT_NE(errors[0].find("/Chapters/Chapter2/"), std::string::npos) << errors[0];
  for (const auto& entry : std::filesystem::recursive_directory_iterator(delivery.Data())) {
    EXPECT_NE(entry.path().extension(), CDNUtils::DownloadPostfix) << entry.path();
  }
}

TEST(ContentDelivery, AnEconomyFileThatNeverComesIsReportedMissingUntilItComes) {
  Delivery delivery;
  const std::string path = ServedPath(delivery, "LevelEconomy");
  delivery.Hook("fail?count=1000&status=503&path=" + path);
  // The content check itself does not fail on it; the start asks whether the economy came.
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_TRUE(delivery.manager->EconomyIsMissing());
  // The first attempt and then each permitted retry; a server error such as 503 is worth trying
  // again, so the whole allowance is used up.
  EXPECT_EQ(delivery.Seen(path), 1 + DownloadClient::kDownloadRetries);
  EXPECT_FALSE(std::filesystem::exists(Economy(delivery, "LevelEconomy")));
  // The files that came before it stay; no local list claims the missing one.
  EXPECT_TRUE(std::filesystem::exists(Economy(delivery, "GlobalEconomy")));
  EXPECT_FALSE(std::filesystem::exists(delivery.Data() / ConfigurationLocalDataSource::kFileName));

  // A client error is not tried again.
  delivery.Hook("reset");
  delivery.Hook("fail?count=1000&status=404&path=" + path);
  delivery.Restart();
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_TRUE(delivery.manager->EconomyIsMissing());
  EXPECT_EQ(delivery.Seen(path), 1);

  // With the fault gone, a restart is enough to recover. No local list was written, so nothing
  // claims that the missing file is already there.
  delivery.Hook("reset");
  delivery.Restart();
  EXPECT_EQ(delivery.Check(0, 1), kSuccess);
  EXPECT_FALSE(delivery.manager->EconomyIsMissing());
  ASSERT_TRUE(delivery.loader->GetEconomy<level::LevelEconomy>());
}

/// A stream that takes `Room` bytes and then fails as a full disk does.
class FullDisk : public IWriteStream {
 public:
  explicit FullDisk(std::unique_ptr<IWriteStream> inner) : _inner(std::move(inner)) {}
  void Write(std::string_view bytes) override {
    // A write is taken whole or not at all. With 100 bytes of room, a write of 60 passes and
    // leaves 40; a second one of 60 throws before anything of it reaches the inner stream.
    // `Rewind` gives no room back, so starting the file again does not help.
    if (bytes.size() > _room) throw engine::files::FileError("No space left on device");
    _room -= bytes.size();
    _inner->Write(bytes);
  }
  void Flush() override { _inner->Flush(); }
  void Rewind() override { _inner->Rewind(); }
  void Close() override { _inner->Close(); }

 private:
  std::unique_ptr<IWriteStream> _inner;
  std::size_t _room = 100;
};

class FullDiskInstaller : public ContentInstaller {
 public:
  std::unique_ptr<IWriteStream> GetInstallationStream(
      const DownloadableContentData& item) override {
    // Wraps the stream of the real installer, so the few bytes that fit go to the same place as in
    // a normal installation and leftovers would show up in the snapshot.
    return std::make_unique<FullDisk>(ContentInstaller::GetInstallationStream(item));
  }
};

TEST(ContentDelivery, ACutDownloadOrAFullDiskHarmsNothingInstalled) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  const auto manifestText = engine::files::Read(CDNUtils::LocalManifestPath());
  // Fetched before the fault is set, since the manifest comes from the same server. The update
  // pass is then called directly with it, once per kind of failure.
  const auto served = delivery.Wait(delivery.manifests->GetManifestAsync(false));
  ASSERT_TRUE(served);
  core::LoadingArgs args;
  args.StartChapterId = 1;
  args.EndChapterId = 2;
  // Every file with its bytes (a folder made for a download is no harm).
  auto snapshot = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(delivery.Data())) {
      if (!entry.is_regular_file()) continue;
      files[entry.path().lexically_relative(delivery.Data()).string()] =
          StreamUtils::GetMD5String(*engine::files::Read(entry.path()));
    }
    return files;
  };
  const auto before = snapshot();

  // Names no path, so the cut is not tied to a particular file of the pass.
  delivery.Hook("truncate?count=5");
  EXPECT_FALSE(delivery.Wait(
      delivery.updates->UpdateDataAsync(delivery.loader->CurrentManifestPtr(), served, args)));
  delivery.Hook("reset");
  EXPECT_EQ(snapshot(), before);

  // Shares the manifests and the loader with the delivery and differs in its installer, so this
  // time the downloads arrive and the writing fails.
  UpdateReceiver full(*delivery.manifests, *delivery.loader, nullptr,
                      std::make_shared<FullDiskInstaller>());
  EXPECT_FALSE(
      delivery.Wait(full.UpdateDataAsync(delivery.loader->CurrentManifestPtr(), served, args)));
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(delivery.loader->ChaptersRangeIsInstalled(0, 1));
  EXPECT_FALSE(delivery.loader->ChapterIsInstalled(2));
  EXPECT_EQ(engine::files::Read(CDNUtils::LocalManifestPath()), manifestText);
}

TEST(ContentDelivery, AManifestWithUnsafeNamesInstallsNothing) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), kSuccess);
  auto served = delivery.Wait(delivery.manifests->GetManifestAsync(false));
  // Followed from a folder directly under the data folder, this name climbs to the data folder's
  // parent; from the data folder itself it would lead further up. The whole update must fail, and
  // neither of the two likely places may hold the file afterwards.
  served->Chapters[2].Economy->Name = "../../escaped";
  core::LoadingArgs args;
  args.StartChapterId = 2;
  args.EndChapterId = 2;
  EXPECT_FALSE(delivery.Wait(
      delivery.updates->UpdateDataAsync(delivery.loader->CurrentManifestPtr(), served, args)));
  EXPECT_FALSE(std::filesystem::exists(delivery.Data().parent_path() / "escaped.json"));
  EXPECT_FALSE(std::filesystem::exists(delivery.Data() / "escaped.json"));
}

TEST(ContentDelivery, AStalledBodyTimesOut) {
  // A server that promises a body, sends a few bytes of it and then falls silent.
  boost::asio::io_context io;
  // Port 0 lets the system choose a free port, which is read back below to build the address.
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::address_v4::loopback(), 0});
  const auto port = acceptor.local_endpoint().port();
  std::thread silent([&acceptor] {
    boost::asio::ip::tcp::socket socket = acceptor.accept();
    char request[2048];
    boost::system::error_code error;
    socket.read_some(boost::asio::buffer(request), error);
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nContent-Type: application/zip\r\n\r\nPK";
    boost::asio::write(socket, boost::asio::buffer(head), error);
    // Keeps the socket open while the client waits. If the thread ended here, the connection would
    // close and the client would see a cut body instead of silence, which is a different failure.
    socket.read_some(boost::asio::buffer(request), error);  // until the client gives up
  });
  engine::Scheduler scheduler;
  DownloadClient client("", 0);
  const auto started = std::chrono::steady_clock::now();
  auto task = client.Get(
      "http://127.0.0.1:" + std::to_string(port) + "/Levels3.zip",
      [](std::string_view, std::int64_t) { return true; }, 1);
  // The 15 seconds only stop a hanging test. The limit that matters is checked below: the download
  // has to give up by itself in under 5 seconds.
  ASSERT_TRUE(testing::RunUntilDone(scheduler, [&] { return task.IsDone(); }, 15));
  EXPECT_THROW(task.Result(), DownloadError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // A thread that is still joinable when destroyed ends the process, and this one uses `acceptor`,
  // so it has to finish before the locals go. It can, because the client's disconnect ends its
  // last read.
  silent.join();
}

}  // namespace
}  // namespace player_data
