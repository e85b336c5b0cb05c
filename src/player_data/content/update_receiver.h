#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/loading_popup.h"
#include "engine/signal.h"
#include "player_data/content/content_installer.h"
#include "player_data/content/content_receivers.h"

namespace player_data {

class ChapterLoader;

/// One item of a pass's downloads, as the telemetry reports it.
struct UpdateContentData {
  std::int32_t Chapter = -1;
  std::string Content;
  std::int32_t Version = -1;
};

/// What a pass plans to download.
struct DownloadContentData {
  std::int64_t Size = 0;
  std::vector<UpdateContentData> ContentTypes;
};

/// Where the content download events go.
class IContentDownloadTelemetry {
 public:
  virtual ~IContentDownloadTelemetry() = default;
  virtual void ContentDownloadStart(const DownloadContentData& download) = 0;
  virtual void ContentDownloadSuccess(const DownloadContentData& download) = 0;
  virtual void ContentDownloadFailed(const DownloadContentData& download) = 0;
  /// The content is now the same as the delivery network's.
  virtual void MarkSynchronisedWithCdn() = 0;
};

class IUpdateReceiver {
 public:
  virtual ~IUpdateReceiver() = default;
  /// Fetches and installs what `current` lacks of `fresh` for the range, recording each installed
  /// item in `current` (in memory). Never fails: false when the pass did not complete.
  virtual engine::Task<bool> UpdateDataAsync(std::shared_ptr<Manifest> current,
                                             std::shared_ptr<Manifest> fresh,
                                             core::LoadingArgs loadingArgs) = 0;
  virtual engine::Task<std::shared_ptr<Manifest>> GetManifestAsync(bool usePreload) = 0;
  /// The overall share of a network pass, 0 to 1.
  engine::Signal<float> OnProgressChanged;
  /// The file being fetched and the number of files.
  engine::Signal<int, int> OnFilesProgressChanged;
};

/// The content updater of one check pass: works out which global economy files and chapter
/// items must be fetched, fetches them one after the other from the packed copy or the network,
/// installs each and records it in the current manifest.
class UpdateReceiver : public IUpdateReceiver, public engine::Owner {
 public:
  static constexpr float GlobalEconomyMaxProgress = 0.1f;
  static constexpr float QuestEconomyMaxProgress = 0.05f;
  static constexpr float SlotsEconomyMaxProgress = 0.05f;

  /// The receivers and the installer may be replaced (tests); by default the packed copy's, the
  /// network's and the content store's.
  UpdateReceiver(IManifestReceiver& manifests, ChapterLoader& loader,
                 IContentDownloadTelemetry* telemetry = nullptr,
                 std::shared_ptr<IContentInstaller> installer = nullptr,
                 std::shared_ptr<IContentReceiver> fileReceiver = nullptr,
                 std::shared_ptr<IContentReceiver> httpReceiver = nullptr);
  ~UpdateReceiver() override { EndOwned(); }

  engine::Task<bool> UpdateDataAsync(std::shared_ptr<Manifest> current,
                                     std::shared_ptr<Manifest> fresh,
                                     core::LoadingArgs loadingArgs) override;
  engine::Task<std::shared_ptr<Manifest>> GetManifestAsync(bool usePreload) override;

  bool HasContentForDownload() const { return !_download.ContentTypes.empty(); }
  const DownloadContentData& Download() const { return _download; }
  void UpdateDownloadContentDataParameter(const DownloadableContentData* item);
  /// The items of chapter `chapterId` that must be fetched; throws std::out_of_range when `fresh`
  /// does not list it.
  std::vector<ContentItemPtr> GetNewContentForChapter(const Manifest& current,
                                                      const Manifest& fresh, std::int32_t chapterId,
                                                      const core::LoadingArgs& loadingArgs);
  /// Whether `remote` must be fetched; when so it is appended to `list`.
  bool CheckContent(const DownloadableContentData* local, const ContentItemPtr& remote,
                    std::vector<ContentItemPtr>& list, bool usePreload, std::string* log);

 private:
  bool IsGlobalNeeded(const ContentItemPtr& current, const ContentItemPtr& fresh, bool preload);
  engine::Task<> Fetch(std::shared_ptr<IContentReceiver> receiver, ContentItemPtr item,
                       ProgressSink progress);
  engine::Task<bool> Update(std::shared_ptr<Manifest> current, std::shared_ptr<Manifest> fresh,
                            core::LoadingArgs args);

  IManifestReceiver& _manifests;
  ChapterLoader& _loader;
  IContentDownloadTelemetry* _telemetry;
  std::shared_ptr<IContentInstaller> _installer;
  std::shared_ptr<IContentReceiver> _fileReceiver;
  std::shared_ptr<IContentReceiver> _httpReceiver;
  DownloadContentData _download;
};

}  // namespace player_data
