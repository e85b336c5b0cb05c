// A save nested far deeper than anything the game writes is refused as unreadable, and its bytes
// stay on disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "player_data/save/user_model.h"
#include "save_fixture.h"

namespace player_data {
namespace {

TEST(DeepDocuments, ADeepSaveIsRefusedAndItsBytesStayOnDisk) {
  testing::SaveFolder folder;
  const std::string deep =
      R"({"Coins": 12, "Unknown": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  folder.Write("userData.data", deep);
  UserModel model;
  model.Load();
  EXPECT_NE(model.GetUser().Coins, 12);  // refused, not read
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    kept = kept || folder.Read(entry.path().filename().string()) == deep;
  }
  EXPECT_TRUE(kept) << "the refused save was overwritten";
}

}  // namespace
}  // namespace player_data
