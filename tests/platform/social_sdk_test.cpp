// The social stand-ins' dialogs: which surface shows them, and what an answer signs in as.
#include <gtest/gtest.h>

#include "engine/preferences.h"
#include "platform/social_sdk.h"

namespace platform {
namespace {

class RecordingSurface : public ISocialDialogSurface {
 public:
  void PresentLogin(const std::string& service) override { logins.push_back(service); }
  void PresentShare(const std::string&, const std::string&, const std::string&,
                    const std::string&) override {}
  void Dismiss() override { ++dismissed; }
  std::vector<std::string> logins;
  int dismissed = 0;
};

TEST(SocialStandIn, ARelaunchedSurfaceOutlivesItsPredecessor) {
  engine::Preferences preferences{std::filesystem::temp_directory_path() / "social_sdk_test.json"};
  FacebookSdk::Reset();
  RecordingSurface old, replacement;
  SetSocialDialogSurface(&old);
  // A new screen may be set before the old one goes.
  SetSocialDialogSurface(&replacement);
  ReleaseSocialDialogSurface(&old);

  std::vector<FacebookSdk::Result> answers;
  const auto keep = [&](const FacebookSdk::Result& result) { answers.push_back(result); };
  FacebookSdk::LogInWithReadPermissions({"public_profile", "email"}, keep);
  EXPECT_EQ(replacement.logins, std::vector<std::string>{"facebook"});
  EXPECT_TRUE(old.logins.empty());
  CancelSocialDialog();
  FacebookSdk::LogInWithReadPermissions({"public_profile", "email"}, keep);
  AnswerSocialDialog(1);
  EXPECT_FALSE(IsSocialDialogOpen());
  EXPECT_EQ(replacement.dismissed, 2);

  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].Cancelled);
  EXPECT_FALSE(answers[0].Token);
  ASSERT_TRUE(answers[1].Token);
  EXPECT_EQ(answers[1].Token->TokenString, SocialPersonaToken("facebook", SocialPersonas()[1].Id));
  EXPECT_TRUE(FacebookSdk::IsLoggedIn());
  // The token names its persona and service: another service's token differs.
  EXPECT_NE(SocialPersonaToken("apple", SocialPersonas()[1].Id), answers[1].Token->TokenString);
  EXPECT_EQ(answers[1].Token->ToString().find(answers[1].Token->TokenString), std::string::npos);

  ReleaseSocialDialogSurface(&replacement);
  FacebookSdk::Reset();
}

}  // namespace
}  // namespace platform
