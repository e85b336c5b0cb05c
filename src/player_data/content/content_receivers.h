#pragma once

#include <functional>
#include <memory>

#include "engine/owner.h"
#include "engine/task.h"
#include "player_data/content/content_stream.h"
#include "player_data/content/manifest.h"

namespace player_data {

/// Receives fractions from 0 to 1 on the main thread, in the order they were reported.
using ProgressSink = std::function<void(float)>;

/// Fills the temporary file of one content item from one source.
class IContentReceiver {
 public:
  virtual ~IContentReceiver() = default;
  /// Writes the item's bytes into `destination`. On any failure the stream is closed, the
  /// item's temporary file deleted and the error passed on; after a success the caller closes it.
  virtual engine::Task<> GetContentAsync(DownloadableContentData item,
                                         std::shared_ptr<IWriteStream> destination,
                                         ProgressSink progress) = 0;
};

/// The common part of the receivers: clean-up on failure and the block copy.
class ContentReceiverBase : public IContentReceiver, public engine::Owner {
 public:
  /// Blocks of this many bytes go to the file, each followed by a progress report.
  static constexpr std::size_t kCopyBufferBytes = 4 * 1024 * 1024;

  ~ContentReceiverBase() override { EndOwned(); }
  engine::Task<> GetContentAsync(DownloadableContentData item,
                                 std::shared_ptr<IWriteStream> destination,
                                 ProgressSink progress) override;

 protected:
  virtual engine::Task<> ReceiveData(DownloadableContentData item,
                                     std::shared_ptr<IWriteStream> destination,
                                     ProgressSink progress) = 0;
  /// Copies `source` into `destination` block by block, reporting the share done after each.
  static void CopyStream(std::string_view source, IWriteStream& destination, std::int64_t totalSize,
                         const ProgressSink& progress);
};

/// From the content delivery network, streamed into the file as it arrives; a body that stalls
/// for the client's time-out fails.
class HttpContentReceiver : public ContentReceiverBase {
 protected:
  engine::Task<> ReceiveData(DownloadableContentData item,
                             std::shared_ptr<IWriteStream> destination,
                             ProgressSink progress) override;
};

/// From the copy packed with the app.
class FileContentReceiver : public ContentReceiverBase {
 protected:
  engine::Task<> ReceiveData(DownloadableContentData item,
                             std::shared_ptr<IWriteStream> destination,
                             ProgressSink progress) override;
};

/// Fetches the manifest of the running app's version.
class IManifestReceiver {
 public:
  virtual ~IManifestReceiver() = default;
  /// The packed or the delivered manifest; null when none could be had (never fails).
  virtual engine::Task<std::shared_ptr<Manifest>> GetManifestAsync(bool usePreload) = 0;
};

class DefaultManifestReceiver : public IManifestReceiver, public engine::Owner {
 public:
  /// The seconds the delivered manifest may take.
  static constexpr double DefaultManifestTimeout = 15;

  ~DefaultManifestReceiver() override { EndOwned(); }
  engine::Task<std::shared_ptr<Manifest>> GetManifestAsync(bool usePreload) override;
};

/// The file behind a "file://" address of the packed copy.
std::filesystem::path PackedFilePath(const std::string& address);

}  // namespace player_data
