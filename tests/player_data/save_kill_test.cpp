// A process killed at any moment of a save leaves the old save or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "player_data/save/user_model.h"
#include "player_data/save/user_record_io.h"
#include "save_fixture.h"

namespace player_data {
namespace {

TEST(SaveKill, AKilledSaveLeavesAWholeRecord) {
  testing::SaveFolder folder;
  {
    UserModel user;
    user.Load();
  }
  std::mt19937 random(7);
  int lastSeen = -1;
  for (int round = 0; round < 25; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves as fast as it can until it is killed.
      UserModel user;
      user.Load();
      for (int medals = user.GetMedals() + 1;; ++medals) {
        user.GetUser().OneTimePurchases.assign(static_cast<std::size_t>(medals % 200), "pack");
        user.SetMedals(medals);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string text = folder.Read("userData.data");
    User saved;
    ASSERT_NO_THROW(saved = ReadUserText(text)) << "round " << round;
    EXPECT_GE(saved.Medals, lastSeen);
    lastSeen = saved.Medals;
  }
  EXPECT_GT(lastSeen, 0);
  EXPECT_FALSE(folder.Has("userData.data.unreadable"));
}

}  // namespace
}  // namespace player_data
