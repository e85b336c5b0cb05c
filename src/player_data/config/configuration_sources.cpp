/*
 * Supplies the places that configuration data comes from and goes to: the server's list, the
 * stored list, the files on disk and the downloads. A server entry arrives with an address but no
 * digest; the download returns the body in memory, and the disk source writes it under the entry's
 * file name. The MD5 text computed here is what the stored list keeps to recognise altered files.
 */
#include "player_data/config/configuration_sources.h"

#include <openssl/evp.h>
#include <spdlog/spdlog.h>

#include <stdexcept>

#include "core/save_utils.h"
#include "engine/files.h"
#include "engine/json.h"
#include "engine/scheduler.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/cdn_utils.h"

namespace player_data {

engine::Task<std::shared_ptr<ConfigurationInfoManifest>>
ConfigurationKIVDataSource::GetConfigurations(engine::CancellationToken token) {
  auto list = std::make_shared<ConfigurationInfoManifest>();
  const std::vector<net::assets::AssetDto> assets =
      co_await _assets.FetchAssetsByIds({kAssetId}, token, true);
  for (const auto& asset : assets) {
    for (const auto& item : asset.data) {
      const auto& data = item.data.Value();
      if (!data.is_object()) continue;
      ConfigurationInfo info;
      info.Name = item.name;
      info.Checksum = data.value("checkSum", std::string());
      info.Size = data.value("fileSize", std::int64_t{0});
      info.Url = data.value("url", std::string());
      // Needs Name and Url set first, as it joins the two: the name Shop and a path ending in
      // /v3/data.json give Shop.json.
      info.CreateResourceNameFromURL(info.Url);
      // This overload throws on a name already in the list, even when the two items come from
      // different assets, so the whole fetch fails rather than one entry silently winning.
      list->Override(item.name, std::move(info));
    }
  }
  co_return list;
}

// The unreachable co_return makes this a coroutine, so the exception is raised inside the task's
// body instead of by an ordinary call.
engine::Task<> ConfigurationKIVDataSource::UpdateConfigurations(ConfigurationInfoManifest) {
  throw std::logic_error("The method or operation is not implemented.");
  co_return;
}

namespace {

std::filesystem::path LocalListPath() {
  return core::SaveUtils::PersistentDataPath() / ConfigurationLocalDataSource::kFileName;
}

}  // namespace

// The result is non-null on each return path, which the update run relies on when it dereferences
// the list unchecked. An empty list makes every server entry count as new. Only JSON errors are
// absorbed here; other exceptions pass on.
engine::Task<std::shared_ptr<ConfigurationInfoManifest>>
ConfigurationLocalDataSource::GetConfigurations(engine::CancellationToken) {
  const std::optional<std::string> text = engine::files::Read(LocalListPath());
  if (!text) co_return std::make_shared<ConfigurationInfoManifest>();
  std::shared_ptr<ConfigurationInfoManifest> list;
  try {
    list = ReadConfigurationList(*text);
  } catch (const engine::json::JsonError& error) {
    spdlog::error("{}", error.what());
  }
  co_return list ? list : std::make_shared<ConfigurationInfoManifest>();
}

engine::Task<> ConfigurationLocalDataSource::UpdateConfigurations(ConfigurationInfoManifest list) {
  engine::files::WriteAtomically(LocalListPath(), WriteConfigurationList(list));
  co_return;
}

DirectoryProvider::DirectoryProvider() : _folder(core::SaveUtils::PersistentDataPath()) {}

std::filesystem::path DirectoryProvider::GetConfigurationPathFor(const std::string& name) {
  // The name comes from the server's list.
  if (!CDNUtils::IsSafeFileName(name)) {
    throw std::invalid_argument("Configuration name is not a plain file name: " + name);
  }
  return _folder / name;
}

engine::Task<std::string> LocalFileDataSource::Get(std::string) {
  throw std::logic_error("The method or operation is not implemented.");
  co_return std::string();
}

engine::Task<bool> LocalFileDataSource::Delete(std::string) {
  throw std::logic_error("The method or operation is not implemented.");
  co_return false;
}

// Reports progress once, with the full size, directly from this call; an empty file reports
// nothing. Cancellation is noticed only after the read.
engine::Task<std::string> LocalFileDataSource::GetStream(std::string name,
                                                         engine::CancellationToken token,
                                                         ByteProgressSink progress) {
  const auto path = _folders.GetConfigurationPathFor(name);
  std::optional<std::string> bytes = engine::files::Read(path);
  if (!bytes) throw engine::files::FileError("No file " + path.string());
  if (token.IsCancelled()) throw engine::Cancelled();
  if (progress && !bytes->empty()) progress(static_cast<std::int64_t>(bytes->size()));
  co_return std::move(*bytes);
}

engine::Task<bool> LocalFileDataSource::Save(std::string content, std::string name) {
  // Checked against the server's digest at every update and fetched again when it differs: a
  // cache, which needs no kept copy (and the content installer replaces such files by renames).
  engine::files::WriteAtomically(_folders.GetConfigurationPathFor(name), content,
                                 {.KeepCopy = false});
  co_return true;
}

// The name is tested first because the path lookup throws on a refused name, while this query
// should answer false. The error code overload likewise turns a file system error into false.
bool LocalFileDataSource::IsInstalled(const std::string& name) {
  std::error_code error;
  return CDNUtils::IsSafeFileName(name) &&
         std::filesystem::exists(_folders.GetConfigurationPathFor(name), error);
}

engine::Task<std::string> RemoteFileDataSource::Get(std::string url,
                                                    engine::CancellationToken token,
                                                    ByteProgressSink progress) {
  std::unique_ptr<DownloadClient> client = ApiUtils::CreateHttpClient();
  client->SetTimeout(0);
  // One body and one progress relay per try: a retry starts both afresh, and the reports that
  // the failed try still has queued are dropped, so half a file is never kept or counted.
  struct Try {
    std::shared_ptr<std::string> Body;
    std::shared_ptr<ByteProgressSink> Sink;
    // Empties the function inside the shared pointer rather than dropping the pointer: reports
    // already queued hold the same pointer and find nothing to call.
    void Detach() {
      if (Sink) *Sink = nullptr;
    }
  };
  Try current;
  // Covers return, error and cancellation alike, so no report still queued reaches the caller's
  // sink after this coroutine has ended. Declared after the try it refers to, it is destroyed
  // before it.
  struct DetachOnExit {
    Try& Current;
    ~DetachOnExit() { Current.Detach(); }
  } detach{current};
  engine::Scheduler& scheduler = engine::Scheduler::Current();
  // The client calls this for a new try. If the first try breaks off after 300 bytes, the second
  // starts with an empty body and counts from 0 again.
  auto makeSink = [&current, &scheduler, progress]() -> DownloadClient::BodySink {
    current.Detach();
    current.Body = std::make_shared<std::string>();
    current.Sink = std::make_shared<ByteProgressSink>(progress);
    return [body = current.Body, sink = current.Sink, &scheduler](std::string_view chunk,
                                                                  std::int64_t) {
      body->append(chunk);
      const auto total = static_cast<std::int64_t>(body->size());
      // The total is copied at this moment, so chunks of 100 and 50 bytes report 100 and 150 even
      // if both run later. Whether the sink is still attached is tested when the report runs, not
      // when it is posted.
      scheduler.Post([sink, total] {
        if (*sink) (*sink)(total);
      });
      return true;
    };
  };
  co_await client->GetRetrying(url, makeSink, ApiUtils::kDownloadTimeoutSeconds, token);
  if (token.IsCancelled()) throw engine::Cancelled();
  co_return std::move(*current.Body);
}

std::string StreamUtils::GetMD5String(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Each byte gives two digits, high half first: 10 becomes 0a. The result is compared with stored
  // digests as text, so changing the letter case would make unchanged files look altered.
  for (unsigned int i = 0; i < length; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 15];
  }
  return text;
}

}  // namespace player_data
