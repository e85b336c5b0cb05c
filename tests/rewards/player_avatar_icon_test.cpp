// The avatar icon: the default picture, a picture loading while hidden, a failed download.
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "engine/app.h"
#include "engine/draw/image.h"
#include "engine/scene.h"
#include "rewards/player_avatar_icon.h"

namespace rewards {
namespace {

/// Pictures that arrive when the test says so.
class HeldPictures : public engine::Owner, public player_data::IWebPictures {
 public:
  HeldPictures() { frame.Path = "profile/test"; }
  // Notes the address before it waits, so a test can see that a download was asked for while the
  // answer is still held back.
  engine::Task<player_data::WebPicture> Fetch(std::string url) override {
    asked.push_back(url);
    const bool arrived = co_await gate.GetTask();
    if (!arrived) co_return player_data::WebPicture{.Error = "HTTP 404"};
    // An address containing "none" gets an answer with neither picture nor error, which the icon
    // must tell apart from the failure above.
    co_return player_data::WebPicture{.Sprite =
                                          url.find("none") != std::string::npos ? nullptr : &frame};
  }
  // Goes through Fetch, so it is noted and held in the same way, but a failure reaches the caller
  // only as a null picture.
  engine::Task<const engine::SpriteFrame*> Load(std::string url) override {
    co_return (co_await Fetch(std::move(url))).Sprite;
  }
  engine::SpriteFrame frame;
  engine::TaskSource<bool> gate;
  std::vector<std::string> asked;
};

class PlayerAvatarIconTest : public ::testing::Test {
 protected:
  PlayerAvatarIconTest() {
    // The log level is global to the process, so the destructor sets it back for the tests that
    // run later.
    spdlog::set_level(spdlog::level::off);
    root = &app.Scenes().AddLoaded("Icons").Root();
    icon = &root->AddChild<PlayerAvatarIcon>("Icon", glm::vec2(100, 100), "ui/card");
  }
  ~PlayerAvatarIconTest() override {
    // The icon is destroyed, and given a frame to go, before the members are, because it may still
    // point to the frame inside `pictures`.
    icon->Destroy();
    app.RunFrame();
    spdlog::set_level(spdlog::level::info);
  }
  bool ShowsDefault() const {
    return icon->DefaultImage().IsActiveSelf() && !icon->SocialFrame().IsActiveSelf();
  }

  engine::App app{{.Windowless = true}};
  engine::Node* root = nullptr;
  PlayerAvatarIcon* icon = nullptr;
  HeldPictures pictures;
};

TEST_F(PlayerAvatarIconTest, WithoutAnAddressTheDefaultPictureShowsAtFullAlpha) {
  app.RunFrame();
  EXPECT_TRUE(ShowsDefault());
  EXPECT_FLOAT_EQ(icon->Alpha(), 1);
  EXPECT_TRUE(pictures.asked.empty());
}

TEST_F(PlayerAvatarIconTest, AnAddressGivenWhileDisabledLoadsOnTheNextEnableHiddenUntilItArrives) {
  icon->SetActive(false);
  icon->Init("https://pictures.example/rival.png", pictures);
  EXPECT_TRUE(pictures.asked.empty());
  icon->SetActive(true);
  // The request is made inside SetActive itself, as no frame has run since.
  ASSERT_EQ(pictures.asked, std::vector<std::string>{"https://pictures.example/rival.png"});
  EXPECT_FLOAT_EQ(icon->Alpha(), 0);
  pictures.gate.SetResult(true);
  // Opening the gate is not enough: the icon is checked only after a frame in which the waiting
  // download can resume.
  app.RunFrame();
  EXPECT_FLOAT_EQ(icon->Alpha(), 1);
  EXPECT_FALSE(icon->DefaultImage().IsActiveSelf());
  EXPECT_TRUE(icon->SocialFrame().IsActiveSelf());
  EXPECT_EQ(icon->SocialImage().Sprite(), &pictures.frame);
}

TEST_F(PlayerAvatarIconTest, AFailedDownloadLeavesTheIconHiddenAndAnEmptyAnswerShowsTheDefault) {
  icon->Init("https://pictures.example/gone.png", pictures);
  EXPECT_FLOAT_EQ(icon->Alpha(), 0);
  pictures.gate.SetResult(false);
  app.RunFrame();
  EXPECT_FLOAT_EQ(icon->Alpha(), 0);

  // The first gate has already given its answer, so the second download needs a source with a gate
  // of its own.
  HeldPictures empty;
  icon->Init("https://pictures.example/none.png", empty);
  empty.gate.SetResult(true);
  app.RunFrame();
  EXPECT_FLOAT_EQ(icon->Alpha(), 1);
  EXPECT_TRUE(ShowsDefault());
}

}  // namespace
}  // namespace rewards
