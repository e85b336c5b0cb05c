/*
 * Checks the bookkeeping around configuration downloads: how byte counts become progress events,
 * and how the list of files survives being written and read back. Progress events are queued on
 * the bus and reach the listener only when the scheduler is pumped, so the tests report first,
 * pump, and then look at what was recorded.
 */
#include <gtest/gtest.h>

#include "core/dialogs/loading_popup.h"
#include "core/event_aggregator.h"
#include "engine/scheduler.h"
#include "player_data/config/configurations_controller.h"

namespace player_data {
namespace {

struct Listener : engine::Owner {
  std::vector<float> progress;
  std::vector<std::pair<int, int>> files;
  void OnProgress(core::LoadingProgressChanged& event) { progress.push_back(event.Progress); }
  void OnFiles(core::LoadingFilesProgressChanged& event) {
    files.emplace_back(event.CurrentFileNumber, event.FilesCount);
  }
};

TEST(ContentConfig, ProgressFollowsTheBytesOfEachFileAndCountsFinishedFiles) {
  engine::Scheduler scheduler;
  core::EventAggregator bus;
  Listener listener;
  bus.Add(listener, &Listener::OnProgress);
  bus.Add(listener, &Listener::OnFiles);
  ConfigurationInfoManifest list;
  // The sizes add up to 1000, so the shares are easy to follow: half of A is 50 / 1000 = 0.05 and
  // the whole of A is 0.1. The empty file adds no bytes but still counts as a file to finish.
  for (const auto& [name, size] : {std::pair{"A", 100}, {"B", 300}, {"C", 600}, {"Empty", 0}}) {
    list.Add(name, ConfigurationInfo{.Name = name, .Size = size});
  }
  auto alive = std::make_shared<int>(0);
  ProgressManager progress(bus, list, alive);
  progress.UpdateFilesProgress(0, 4);
  for (const auto& [name, entry] : list.ConfigurationInfos) {
    ByteProgressSink sink = progress.GetProgressListener(entry);
    if (entry.Size > 0) sink(entry.Size / 2);
    sink(entry.Size);
    sink(entry.Size);  // a file completes once
  }
  scheduler.Pump();
  EXPECT_EQ(listener.files,
            (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  ASSERT_FALSE(listener.progress.empty());
  EXPECT_FLOAT_EQ(listener.progress[0], 0.05f);
  // The third event comes from reporting A's full size a second time. It repeats 0.1, because a
  // report gives the file's total so far and is not added to the one before.
  EXPECT_FLOAT_EQ(listener.progress[2], 0.1f);
  EXPECT_FLOAT_EQ(listener.progress.back(), 1.0f);

  // Events still queued when their owner has gone are dropped.
  progress.UpdateProgress(0.5f);
  // Drops the test's hold on the token while an event is still queued. The progress manager must
  // not keep the token alive itself, or the event would be delivered.
  alive.reset();
  const auto before = listener.progress.size();
  scheduler.Pump();
  EXPECT_EQ(listener.progress.size(), before);
}

TEST(ContentConfig, TheLocalListKeepsAllButTheAddressAndNamesComeFromTheAddress) {
  ConfigurationInfo info{.Name = "GlobalEconomy", .Size = 12, .Checksum = "c", .Hash = "h"};
  // The file name is the last part of the path, with the query after `?` cut off.
  info.CreateResourceNameFromURL("http://host/cdn/GlobalEconomy/Android/3/GlobalEconomy.json?x=1");
  EXPECT_EQ(info.ResourceFileName, "GlobalEconomy.json");
  info.Url = "http://host/x.json";
  ConfigurationInfoManifest list;
  list.Add(info.Name, info);
  const auto again = ReadConfigurationList(WriteConfigurationList(list));
  const ConfigurationInfo& read = again->ConfigurationInfos.At("GlobalEconomy");
  // `IsSame` holds although the address was not written to the list, so the address plays no part
  // in the comparison.
  EXPECT_TRUE(read.IsSame(info));
  EXPECT_EQ(read.Hash, "h");
  EXPECT_EQ(read.ResourceFileName, "GlobalEconomy.json");
  EXPECT_TRUE(read.Url.empty());
  ConfigurationInfo bare{.Name = "GlobalEconomy"};
  // An address without a slash gives a resource name without the extension, here equal to the
  // entry's own name.
  bare.CreateResourceNameFromURL("GlobalEconomy.json");
  EXPECT_EQ(bare.ResourceFileName, "GlobalEconomy");
  EXPECT_THROW(list.Override("GlobalEconomy", info), std::invalid_argument);
  EXPECT_THROW(ReadConfigurationList("{broken"), engine::json::JsonError);
}

}  // namespace
}  // namespace player_data
