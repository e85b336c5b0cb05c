#include "player_data/content/content_receivers.h"

#include <spdlog/spdlog.h>

#include <mutex>

#include "engine/files.h"
#include "engine/scheduler.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/cdn_utils.h"

namespace player_data {
namespace {

/// Fills blocks on the download's worker thread and writes each whole block to the file, then
/// reports the share done on the main thread.
class BlockWriter {
 public:
  BlockWriter(std::shared_ptr<IWriteStream> destination, ProgressSink progress)
      : _destination(std::move(destination)),
        _progress(std::make_shared<ProgressSink>(std::move(progress))),
        _scheduler(engine::Scheduler::Current()) {
    _buffer.reserve(ContentReceiverBase::kCopyBufferBytes);
  }

  void Add(std::string_view chunk, std::int64_t total) {
    _total = total;
    while (!chunk.empty()) {
      const std::size_t room = ContentReceiverBase::kCopyBufferBytes - _buffer.size();
      const std::size_t take = std::min(room, chunk.size());
      _buffer.append(chunk.substr(0, take));
      chunk.remove_prefix(take);
      if (_buffer.size() == ContentReceiverBase::kCopyBufferBytes) WriteBlock();
    }
  }

  /// Writes what is left and reports the whole share at once: on the main thread, after the
  /// transfer, while the download's waiter still waits (a report posted now would run after the
  /// waiter had let go, so the last share of any length but a whole number of blocks was lost).
  /// Reports still queued are older and dropped.
  void Finish() {
    if (!_buffer.empty()) WriteBlock(false);
    const ProgressSink sink = *_progress;
    Detach();
    if (sink) sink(Share());
  }

  /// Later reports are dropped: the download's waiter is gone.
  void Detach() { *_progress = nullptr; }

 private:
  float Share() const {
    return _total > 0 ? static_cast<float>(_written) / static_cast<float>(_total) : 0;
  }

  void WriteBlock(bool report = true) {
    _destination->Write(_buffer);
    _written += static_cast<std::int64_t>(_buffer.size());
    _buffer.clear();
    if (!report) return;
    _scheduler.Post([progress = _progress, share = Share()] {
      if (*progress) (*progress)(share);
    });
  }

  std::shared_ptr<IWriteStream> _destination;
  std::shared_ptr<ProgressSink> _progress;
  engine::Scheduler& _scheduler;
  std::string _buffer;
  std::int64_t _written = 0;
  std::int64_t _total = 0;
};

}  // namespace

std::filesystem::path PackedFilePath(const std::string& address) {
  constexpr std::string_view kScheme = "file://";
  if (!address.starts_with(kScheme)) {
    throw std::invalid_argument("Not an address of the packed copy: " + address);
  }
  return std::filesystem::path(address.substr(kScheme.size()));
}

engine::Task<> ContentReceiverBase::GetContentAsync(DownloadableContentData item,
                                                    std::shared_ptr<IWriteStream> destination,
                                                    ProgressSink progress) {
  std::exception_ptr failure;
  try {
    co_await ReceiveData(item, destination, std::move(progress));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  destination->Close();
  std::error_code ignored;
  try {
    std::filesystem::remove(
        CDNUtils::GetContentFilePath(item.ChapterId, item.Name, item.Type, true), ignored);
  } catch (const std::exception&) {
    // An item without a usable name has no temporary file either.
  }
  std::rethrow_exception(failure);
}

void ContentReceiverBase::CopyStream(std::string_view source, IWriteStream& destination,
                                     std::int64_t totalSize, const ProgressSink& progress) {
  std::int64_t total = 0;
  while (!source.empty()) {
    const std::size_t take = std::min(kCopyBufferBytes, source.size());
    destination.Write(source.substr(0, take));
    source.remove_prefix(take);
    total += static_cast<std::int64_t>(take);
    if (progress) {
      progress(totalSize > 0 ? static_cast<float>(total) / static_cast<float>(totalSize) : 0);
    }
  }
}

engine::Task<> HttpContentReceiver::ReceiveData(DownloadableContentData item,
                                                std::shared_ptr<IWriteStream> destination,
                                                ProgressSink progress) {
  std::string address;
  try {
    address = ApiUtils::GetContentUri(item.ChapterId, item.Type, item.Version, false);
    spdlog::info("<b>[{}]</b> Downloading from:\r\n{}", ContentTypeName(item.Type), address);
    std::unique_ptr<DownloadClient> client = ApiUtils::CreateHttpClient();
    // The time-out bounds the wait for the answer and every pause of the body, not the whole
    // transfer: a large archive may take long, a silent one must not hang the start.
    client->SetTimeout(0);
    // A retry empties the file and starts a new writer: the bytes of a failed try are never
    // kept, and its queued progress reports are dropped.
    std::shared_ptr<BlockWriter> writer;
    struct DetachOnExit {
      std::shared_ptr<BlockWriter>& Writer;
      ~DetachOnExit() {
        if (Writer) Writer->Detach();
      }
    } detach{writer};
    auto makeSink = [&writer, destination, progress]() -> DownloadClient::BodySink {
      if (writer) {
        writer->Detach();
        destination->Rewind();
      }
      writer = std::make_shared<BlockWriter>(destination, progress);
      return [writer = writer](std::string_view chunk, std::int64_t length) {
        writer->Add(chunk, length);
        return true;
      };
    };
    co_await client->GetRetrying(address, makeSink, ApiUtils::kDownloadTimeoutSeconds, {});
    writer->Finish();
    destination->Flush();
  } catch (const std::exception&) {
    // The error itself travels on to the update routine, which logs its text.
    spdlog::error("Error downloading file from CDN : {}", address);
    throw;
  }
}

engine::Task<> FileContentReceiver::ReceiveData(DownloadableContentData item,
                                                std::shared_ptr<IWriteStream> destination,
                                                ProgressSink progress) {
  const std::string address =
      ApiUtils::GetContentUri(item.ChapterId, item.Type, item.Version, true);
  const std::filesystem::path path = PackedFilePath(address);
  spdlog::info("Copying: {}", path.string());
  // A packed file that is missing is an error of the item, never an empty install.
  const std::optional<std::string> bytes = engine::files::Read(path);
  if (!bytes) throw engine::files::FileError("No packed file " + path.string());
  CopyStream(*bytes, *destination, static_cast<std::int64_t>(bytes->size()), progress);
  destination->Flush();
  co_return;
}

engine::Task<std::shared_ptr<Manifest>> DefaultManifestReceiver::GetManifestAsync(bool usePreload) {
  const std::string address = ApiUtils::GetManifestUri(usePreload);
  if (usePreload) {
    try {
      const auto text = engine::files::Read(PackedFilePath(address));
      co_return ReadManifest(text.value_or(""));
    } catch (const std::exception& error) {
      spdlog::info("Can't get Pre-loaded manifest: {}", error.what());
      co_return nullptr;
    }
  }
  std::shared_ptr<Manifest> manifest;
  try {
    std::unique_ptr<DownloadClient> client = ApiUtils::CreateHttpClient();
    client->SetTimeout(DefaultManifestTimeout);
    spdlog::info("Downloading manifest at {}", address);
    const DownloadAnswer answer = co_await client->GetRetrying(address, nullptr, 0, {});
    manifest = ReadManifest(answer.Body);
  } catch (const std::exception& error) {
    spdlog::info("Can't get CDN manifest: {}", error.what());
    co_return nullptr;
  }
  co_return manifest;
}

}  // namespace player_data
