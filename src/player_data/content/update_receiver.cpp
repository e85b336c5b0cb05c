/*
 * Compares the installed manifest with a fresh one, fetches items that are outdated or absent, and
 * records each in the installed manifest once it is in place. UpdateDataAsync wraps Update and
 * turns a failure into false. Update works in passes: it collects chapter items, counts files and
 * bytes, fetches global items, then chapter items. Counting and fetching apply the same selection,
 * so a change to one must be matched in the other or the totals drift. With UsePreload the packed
 * copy is the source and other version rules apply.
 */
#include "player_data/content/update_receiver.h"

#include <spdlog/spdlog.h>

#include <fmt/format.h>
#include <stdexcept>

#include "player_data/content/cdn_utils.h"
#include "player_data/content/chapter_loader.h"

namespace player_data {
namespace {

constexpr const char* kNone = "<color=red>none</color>";
constexpr float kChapterProgressStart = 0.2f;
constexpr float kChapterProgressShare = 0.8f;

std::string VersionText(const DownloadableContentData* item) {
  return item ? std::to_string(item->Version) : kNone;
}

// Throws invalid_argument, not the out_of_range for which Update skips a chapter, so a null item
// ends the whole update.
const DownloadableContentData& Require(const ContentItemPtr& item) {
  if (!item) throw std::invalid_argument("The manifest gives no item where one is needed");
  return *item;
}

/// The three global items that the routine compares and fetches, in order.
struct GlobalSlot {
  // A member pointer lets one table entry read the same slot in both manifests and write it in the
  // installed one.
  ContentItemPtr Manifest::* Member;
  float Start;
  float Share;
};
// Each Start is the sum of the Shares before it, so progress runs on from item to item; a new
// entry must keep that sum.
constexpr GlobalSlot kGlobalSlots[] = {
    {&Manifest::GlobalEconomy, 0, UpdateReceiver::GlobalEconomyMaxProgress},
    {&Manifest::QuestEconomy, UpdateReceiver::GlobalEconomyMaxProgress,
     UpdateReceiver::QuestEconomyMaxProgress},
    {&Manifest::SlotsEconomy,
     UpdateReceiver::GlobalEconomyMaxProgress + UpdateReceiver::QuestEconomyMaxProgress,
     UpdateReceiver::SlotsEconomyMaxProgress},
};

void PutIntoSlot(Chapter& chapter, const ContentItemPtr& item) {
  switch (item->Type) {
    case CDNContentType::Levels:
      chapter.Level = item;
      break;
    case CDNContentType::ChapterPage:
      chapter.Map = item;
      break;
    case CDNContentType::Background:
      chapter.Background = item;
      break;
    case CDNContentType::ChapterEconomy:
      chapter.Economy = item;
      break;
    case CDNContentType::ChapterComics:
      chapter.Comics = item;
      break;
    // An item of any other type leaves the chapter entry as it was.
    default:
      break;
  }
}

}  // namespace

// A null installer or receiver is replaced by the default one; telemetry may stay null and is
// tested before each use. The manifest receiver is held by reference and must outlive this object.
UpdateReceiver::UpdateReceiver(IManifestReceiver& manifests, ChapterLoader& loader,
                               IContentDownloadTelemetry* telemetry,
                               std::shared_ptr<IContentInstaller> installer,
                               std::shared_ptr<IContentReceiver> fileReceiver,
                               std::shared_ptr<IContentReceiver> httpReceiver)
    : _manifests(manifests),
      _loader(loader),
      _telemetry(telemetry),
      _installer(installer ? std::move(installer) : std::make_shared<ContentInstaller>()),
      _fileReceiver(fileReceiver ? std::move(fileReceiver)
                                 : std::make_shared<FileContentReceiver>()),
      _httpReceiver(httpReceiver ? std::move(httpReceiver)
                                 : std::make_shared<HttpContentReceiver>()) {}

engine::Task<std::shared_ptr<Manifest>> UpdateReceiver::GetManifestAsync(bool usePreload) {
  co_return co_await _manifests.GetManifestAsync(usePreload);
}

void UpdateReceiver::UpdateDownloadContentDataParameter(const DownloadableContentData* item) {
  if (!item) {
    _download.ContentTypes.push_back({-1, "Unknown", -1});
    return;
  }
  _download.ContentTypes.push_back({item->ChapterId, ContentTypeName(item->Type), item->Version});
}

// Appends `remote` to `list` when it must be fetched. A missing local entry or an absent file is
// reason enough in both modes. A download also reacts to any difference in Version, up or down:
// local 5 against remote 4 is fetched. A preload ignores Version, so the same pair is copied only
// if the packed item's RequiredAppVersion is bigger than the local one's.
bool UpdateReceiver::CheckContent(const DownloadableContentData* local,
                                  const ContentItemPtr& remote, std::vector<ContentItemPtr>& list,
                                  bool usePreload, std::string* log) {
  const bool installed = remote && _installer->IsContentInstalled(remote.get());
  // Serves the log line alone; the decision below makes its own comparison, which depends on the
  // mode.
  const bool sameVersion =
      (!local && !remote) || (local && remote && local->Version == remote->Version);
  if (log) {
    const std::string type = remote  ? ContentTypeName(remote->Type)
                             : local ? ContentTypeName(local->Type)
                                     : "Unknown";
    *log += fmt::format("{}: {}:{}; {} {}\r\n", type, VersionText(local), VersionText(remote.get()),
                        installed ? "<color=green>Installed</color>" : "<color=red>Absent</color>",
                        sameVersion ? "" : "<color=yellow><i>(Needs update)</i></color>");
  }
  bool needed = !local;
  if (!needed && !usePreload) needed = !remote || local->Version != remote->Version;
  if (!needed) needed = !installed;
  if (!needed && usePreload) {
    // Neither pointer is null here: a null local was needed at once, and a null remote counts as
    // not installed.
    needed = CDNUtils::IsBiggerVersion(remote->RequiredAppVersion, local->RequiredAppVersion);
  }
  // A null remote is listed too; itemsOf in Update then throws on it before anything is fetched.
  if (needed) list.push_back(remote);
  return needed;
}

std::vector<ContentItemPtr> UpdateReceiver::GetNewContentForChapter(
    const Manifest& current, const Manifest& fresh, std::int32_t chapterId,
    const core::LoadingArgs& loadingArgs) {
  std::string text = fmt::format("<b>Chapter {} content check results</b>\r\n", chapterId);
  const Chapter* remote = fresh.FindChapter(chapterId);
  if (!remote) {
    text += "<color=red>Chapter is not found</color>";
    spdlog::info("{}", text);
    // The exception type matters: Update catches out_of_range to pass over a later chapter of the
    // range.
    throw std::out_of_range(
        fmt::format("Target manifest doesn't contain a chapter with id {}", chapterId));
  }
  const Chapter* local = current.FindChapter(chapterId);
  std::vector<ContentItemPtr> list;
  std::string details;
  const bool preload = loadingArgs.UsePreload;
  // A chapter unknown to the local manifest gives null for each member, which makes CheckContent
  // list the item.
  auto localItem = [local](ContentItemPtr Chapter::* member) {
    return local ? (local->*member).get() : nullptr;
  };
  bool needed =
      CheckContent(localItem(&Chapter::Economy), remote->Economy, list, preload, &details);
  // Chapters inside the range get only their economy checked. For a range of 3 to 6, chapters 3
  // and 6 are checked in full, 4 and 5 for economy alone.
  if (chapterId == loadingArgs.StartChapterId || chapterId == loadingArgs.EndChapterId) {
    for (ContentItemPtr Chapter::* member :
         {&Chapter::Level, &Chapter::Map, &Chapter::Background, &Chapter::Comics}) {
      // The call stands left of `||` so that it runs for each member; the other way round, the
      // first hit would keep later items off the list.
      needed = CheckContent(localItem(member), remote->*member, list, preload, &details) || needed;
    }
  }
  text += needed ? "<color=yellow>Need update</color>\r\n" : "<color=green>Up-to-date</color>\r\n";
  text += details;
  spdlog::info("{}", text);
  return list;
}

// Follows the rules of CheckContent with two differences: a null fresh item throws even if the
// installed one would do, and the file is looked up through the current item.
bool UpdateReceiver::IsGlobalNeeded(const ContentItemPtr& current, const ContentItemPtr& fresh,
                                    bool preload) {
  const DownloadableContentData& next = Require(fresh);
  if (!current) return true;
  if (!preload && current->Version != next.Version) return true;
  if (!_installer->IsContentInstalled(current.get())) return true;
  return preload && CDNUtils::IsBiggerVersion(next.RequiredAppVersion, current->RequiredAppVersion);
}

// Closes the stream before installing, since the installer works on a finished temporary file. If
// the receiver throws, the install step is not reached and the installed copy stays. The item is
// taken by value so that the coroutine keeps it alive while suspended.
engine::Task<> UpdateReceiver::Fetch(std::shared_ptr<IContentReceiver> receiver,
                                     ContentItemPtr item, ProgressSink progress) {
  std::shared_ptr<IWriteStream> stream = _installer->GetInstallationStream(*item);
  co_await receiver->GetContentAsync(*item, stream, std::move(progress));
  stream->Close();
  _installer->ProcessDownloadedContent(*item);
}

engine::Task<bool> UpdateReceiver::UpdateDataAsync(std::shared_ptr<Manifest> current,
                                                   std::shared_ptr<Manifest> fresh,
                                                   core::LoadingArgs loadingArgs) {
  const bool preload = loadingArgs.UsePreload;
  std::exception_ptr failure;
  try {
    co_return co_await Update(current, fresh, loadingArgs);
  } catch (const engine::Cancelled&) {
    // Cancellation passes through, so it is neither logged nor sent to telemetry as a failed
    // download.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // The lines carry the error's message alone: a C++ exception holds no stack trace to append,
  // and the message already names what failed.
  std::string message = "unknown error";
  try {
    // Rethrown only to read its message; an exception not derived from std::exception keeps
    // "unknown error".
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
  }
  if (preload) {
    spdlog::info("Requested content can't be preloaded: {}", message);
  } else {
    if (HasContentForDownload() && _telemetry) _telemetry->ContentDownloadFailed(_download);
    spdlog::error("Error when updating data: {}", message);
  }
  co_return false;
}

engine::Task<bool> UpdateReceiver::Update(std::shared_ptr<Manifest> current,
                                          std::shared_ptr<Manifest> fresh, core::LoadingArgs args) {
  const bool preload = args.UsePreload;
  spdlog::info("<b>Global economy check result</b>\r\n{}:{}; {}",
               current->GlobalEconomy ? std::to_string(current->GlobalEconomy->Version) : "",
               fresh->GlobalEconomy ? std::to_string(fresh->GlobalEconomy->Version) : "",
               _installer->IsContentInstalled(current->GlobalEconomy.get())
                   ? "<color=green>Installed</color>"
                   : "<color=red>Absent</color>");
  // Starts each run with an empty record, so telemetry does not carry over items counted by an
  // earlier one.
  _download = DownloadContentData();
  const std::shared_ptr<IContentReceiver> receiver = preload ? _fileReceiver : _httpReceiver;
  // A preload sends no overall fractions, though the file counter further down still fires for it.
  auto overall = [this, preload](float value) {
    if (!preload) OnProgressChanged.Invoke(value);
  };
  overall(0);

  // What each chapter of the range needs; a missing chapter is skipped, unless it is the first.
  std::vector<ContentItemPtr> collected;
  for (std::int32_t c = args.StartChapterId; c <= args.EndChapterId; ++c) {
    try {
      auto items = GetNewContentForChapter(*current, *fresh, c, args);
      collected.insert(collected.end(), items.begin(), items.end());
    } catch (const std::out_of_range&) {
      if (c == args.StartChapterId) throw;
    }
  }
  auto itemsOf = [&collected](std::int32_t chapter) {
    std::vector<ContentItemPtr> items;
    for (const ContentItemPtr& item : collected) {
      // Grouping goes by the item's own ChapterId, not by the chapter entry it was found in.
      if (Require(item).ChapterId == chapter) items.push_back(item);
    }
    return items;
  };

  int files = 0;
  std::int64_t bytes = 0;
  // Counts before fetching, because the progress events and telemetry need the totals from the
  // start.
  for (const GlobalSlot& slot : kGlobalSlots) {
    if (!IsGlobalNeeded(current.get()->*slot.Member, fresh.get()->*slot.Member, preload)) continue;
    ++files;
    bytes += (fresh.get()->*slot.Member)->Size;
    UpdateDownloadContentDataParameter((fresh.get()->*slot.Member).get());
  }
  for (std::int32_t c = args.StartChapterId; c <= args.EndChapterId; ++c) {
    const auto items = itemsOf(c);
    for (const ContentItemPtr& item : items) {
      ++files;
      bytes += item->Size;
      UpdateDownloadContentDataParameter(item.get());
    }
    // Matches the stop in the fetch loop: a download without LoadMultipleChapters takes only the
    // first chapter that needs something. With a range of 3 to 5 and chapter 3 up to date, chapter
    // 4 is counted and 5 is left.
    if (!preload && !args.LoadMultipleChapters && !items.empty()) break;
  }
  _download.Size = bytes;
  spdlog::info("<b>Total downloads size:</b> {}", bytes);

  int done = 0;
  if (!preload && HasContentForDownload()) {
    if (_telemetry) _telemetry->ContentDownloadStart(_download);
    OnFilesProgressChanged.Invoke(0, files);
  }

  for (const GlobalSlot& slot : kGlobalSlots) {
    ContentItemPtr fresher = fresh.get()->*slot.Member;
    if (!IsGlobalNeeded(current.get()->*slot.Member, fresher, preload)) continue;
    co_await Fetch(receiver, fresher,
                   [overall, slot](float p) { overall(slot.Start + slot.Share * p); });
    // Recorded only after Fetch has installed the item. If a later item fails, this entry stays,
    // and a further run with the same manifest object finds it current.
    current.get()->*slot.Member = fresher;
    ++done;
    OnFilesProgressChanged.Invoke(done, files);
  }

  bool chapterFetched = false;
  for (std::int32_t c = args.StartChapterId; c <= args.EndChapterId; ++c) {
    if (chapterFetched && !preload) break;
    const auto items = itemsOf(c);
    // The share is split evenly by item count, not by size. With four items each gets 0.2, so the
    // second one, half done, reports 0.2 + 0.2 + 0.1 = 0.5.
    const float perItem =
        items.empty() ? 0 : kChapterProgressShare / static_cast<float>(items.size());
    float chapterProgress = 0;
    spdlog::info("<b>Total downloads count:</b> {}", items.size());
    for (const ContentItemPtr& item : items) {
      ++done;
      co_await Fetch(receiver, item, [overall, chapterProgress, perItem](float p) {
        overall(chapterProgress + kChapterProgressStart + perItem * p);
      });
      // Looked up anew for each item, as the push_back below may move the chapters in memory.
      Chapter* chapter = current->FindChapter(c);
      if (!chapter) {
        // The new entry's other slots hold default items with Version -1 until their own items are
        // installed.
        current->Chapters.push_back(Chapter{.Number = c});
        chapter = &current->Chapters.back();
      }
      PutIntoSlot(*chapter, item);
      chapterProgress += perItem;
      OnFilesProgressChanged.Invoke(done, files);
    }
    if (!args.LoadMultipleChapters) chapterFetched = !items.empty();
    // Also set for a chapter that needed nothing, so it ends at the last chapter visited.
    _loader.LastUpdatedChapterIndex = c;
  }
  overall(1);
  // A preload that found nothing to copy answers false, just like a failed one; a download with
  // nothing to fetch answers true.
  if (preload && files == 0) co_return false;
  if (!preload && HasContentForDownload() && _telemetry)
    _telemetry->ContentDownloadSuccess(_download);
  co_return true;
}

}  // namespace player_data
