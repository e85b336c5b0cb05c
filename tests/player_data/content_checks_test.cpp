/*
 * Runs content checks against a local delivery whose served manifest is rewritten between them.
 * Each test first brings the installation to a known state, then edits the manifest on the server
 * side, restarts the client and checks again. What the second check fetched is read from the
 * loader's manifest, which may differ from the served one entry by entry.
 */
#include <gtest/gtest.h>

#include "engine/files.h"
#include "engine/json.h"
#include "player_data/config/api_utils.h"
#include "player_data/content/cdn_utils.h"
#include "player_data/content_fixture.h"

namespace player_data {
namespace {

using Reason = ContentLoadResult::ErrorReason;
using LoadResult = ContentLoadResult::LoadResult;
using testing::Delivery;

/// Rewrites the served manifest through `edit`.
template <class Edit>
void EditServedManifest(Delivery& delivery, Edit edit) {
  // The served manifest lies under the app's own version, so the edit reaches only clients of the
  // version that the test runs as.
  const auto path = delivery.Cdn() / "Manifests" / ApiUtils::AppVersion() / "Android/Manifest.json";
  auto manifest = ReadManifest(*engine::files::Read(path));
  edit(*manifest);
  engine::files::WriteAtomically(path, WriteManifest(*manifest));
}

/// Serves a new copy of a chapter item under a new version.
void Republish(Delivery& delivery, Manifest& manifest, ContentItemPtr Chapter::* slot,
               std::int32_t chapter, std::string_view bytes) {
  ContentItemPtr& item = manifest.FindChapter(chapter)->*slot;
  // Items are held by shared pointer, so the entry is copied before it is changed; whoever else
  // holds the old item keeps its old version and size.
  item = std::make_shared<DownloadableContentData>(*item);
  item->Version += 1;
  item->Size = static_cast<std::int64_t>(bytes.size());
  // Taken after the version was raised, because the address is built from it. Cutting the endpoint
  // off the front leaves a path relative to the delivery folder, which is where the server will
  // look for the new file.
  const std::string fresh = ApiUtils::GetContentUri(chapter, item->Type, item->Version, false);
  const std::string base = ApiUtils::GetEndPoint(false);
  engine::files::WriteAtomically(delivery.Cdn() / fresh.substr(base.size()), bytes);
}

TEST(ContentChecks, AMiddleChapterFetchesOnlyItsEconomyAndKeepsItsOtherEntries) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), ContentLoadResult{});
  // A copy, not a reference: `Restart` replaces the loader and its manifest with it, while the old
  // versions are still needed for comparison.
  const Chapter before = *delivery.loader->CurrentManifest().FindChapter(1);
  const std::string economy = *engine::files::Read(
      CDNUtils::GetContentFilePath(1, "ChapterEconomy1", CDNContentType::ChapterEconomy, false));
  EditServedManifest(delivery, [&](Manifest& manifest) {
    Republish(delivery, manifest, &Chapter::Economy, 1, economy);
    Republish(delivery, manifest, &Chapter::Map, 1, R"({"ChapterPage1": {"Levels": []}})");
  });
  delivery.Restart();
  // Chapter 1 is now in the middle of the range 0 to 2, and for such a chapter only the economy is
  // brought up to date. In the later check from 1 to 2 it is the first chapter, and then its map
  // is fetched as well.
  ASSERT_EQ(delivery.Check(0, 2), ContentLoadResult{});
  const Chapter& after = *delivery.loader->CurrentManifest().FindChapter(1);
  EXPECT_EQ(after.Economy->Version, before.Economy->Version + 1);
  // The new page was not fetched: its entry stays the installed one, so a later check gets it.
  EXPECT_EQ(after.Map->Version, before.Map->Version);
  EXPECT_EQ(delivery.loader->LastUpdatedChapterIndex, 1);
  EXPECT_FALSE(delivery.loader->ChapterIsInstalled(2));

  delivery.Restart();
  ASSERT_EQ(delivery.Check(1, 2), ContentLoadResult{});
  EXPECT_EQ(delivery.loader->CurrentManifest().FindChapter(1)->Map->Version,
            before.Map->Version + 1);
}

TEST(ContentChecks, ANetworkPassThatFailsWithAnErrorStopsFeedingTheLoadingScreen) {
  Delivery delivery;
  // An empty required version makes the check throw instead of returning an error result. Both
  // progress events must have lost their subscribers by then, or a later pass would still report
  // to a loading screen that has gone.
  EditServedManifest(delivery, [](Manifest& manifest) { manifest.RequiredAppVersion.clear(); });
  EXPECT_THROW(delivery.Check(0, 1), std::runtime_error);
  EXPECT_TRUE(delivery.updates->OnProgressChanged.IsEmpty());
  EXPECT_TRUE(delivery.updates->OnFilesProgressChanged.IsEmpty());
}

TEST(ContentChecks, ContentForANewerAppIsRefusedAndANewGenerationFetchesEverything) {
  Delivery delivery;
  ASSERT_EQ(delivery.Check(0, 1), ContentLoadResult{});
  EditServedManifest(delivery, [](Manifest& manifest) { manifest.RequiredAppVersion = "99.0"; });
  delivery.Restart();
  EXPECT_EQ(delivery.Check(0, 1), (ContentLoadResult{LoadResult::Error, Reason::WrongAppVersion}));
  EXPECT_EQ(delivery.loader->StoreAppVersion, "99.0");
  // The refusal leaves the installed chapters usable; it only records the version to ask the store
  // for.
  EXPECT_TRUE(delivery.loader->ChaptersRangeIsInstalled(0, 1));

  EditServedManifest(delivery, [](Manifest& manifest) {
    manifest.RequiredAppVersion = ApiUtils::AppVersion();
    manifest.GeneralVersion += 1;
  });
  // A stray file that no manifest lists. Its disappearance shows that the higher general version
  // cleared the chapter's folder, where a mere overwrite of the known files would have left it.
  const auto marker = CDNUtils::GetChapterPath(0) / "Level000099.json";
  engine::files::WriteAtomically(marker, "{}");
  delivery.Restart();
  EXPECT_EQ(delivery.Check(0, 1), ContentLoadResult{});
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(delivery.loader->ChapterIsInstalled(0));
  // The network pass stops after the first chapter it fetched; the next check's packed pass
  // restores the other.
  delivery.Restart();
  EXPECT_EQ(delivery.Check(0, 1), ContentLoadResult{});
  EXPECT_TRUE(delivery.loader->ChaptersRangeIsInstalled(0, 1));
}

}  // namespace
}  // namespace player_data
