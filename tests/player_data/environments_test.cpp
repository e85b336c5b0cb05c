/*
 * Checks the addresses the game talks to and the strings and numbers it derives from platform and
 * version. ApiUtils keeps the current addresses as static state, so the first test builds on its
 * own earlier steps: it applies one good environment, then shows that refused ones leave each of
 * the three addresses as it was.
 */
#include <gtest/gtest.h>

#include "player_data/config/api_utils.h"

namespace player_data {
namespace {

TEST(Environments, TheSetupStageAppliesOne) {
  // ApplyEnvironment works on the caller's record: the content address gets its closing slash in
  // `setup` itself, and the services address is left without one.
  player_data::Environment setup{"Mine", "http://127.0.0.1:9000/cdn", "http://127.0.0.1:9001", ""};
  ApiUtils::ApplyEnvironment(setup);
  EXPECT_EQ(setup.CdnUrl, "http://127.0.0.1:9000/cdn/");
  EXPECT_EQ(ApiUtils::GetEndPoint(false), "http://127.0.0.1:9000/cdn/");
  EXPECT_EQ(ApiUtils::GetServicesEndPoint(), "http://127.0.0.1:9001");
  EXPECT_EQ(ApiUtils::GetProxy(), "");
  // An address that is not absolute is refused and changes none: the content, services or proxy
  // address of an environment (an empty content address too), or one set alone.
  const player_data::Environment kRefused[] = {
      {"Bad", "cdn", "http://127.0.0.1:9002", ""},
      {"Bad", "", "http://127.0.0.1:9002", ""},
      {"Bad", "http://127.0.0.1:9002/cdn", "not/absolute", ""},
      {"Bad", "http://127.0.0.1:9002/cdn", "http://127.0.0.1:9002", "proxy/3128"},
  };
  // Each record is copied because ApplyEnvironment takes one it may change. The last two have a
  // good content address and fail only on a later field, so unchanged getters show that all fields
  // are checked before one is stored.
  for (player_data::Environment refused : kRefused) {
    EXPECT_THROW(ApiUtils::ApplyEnvironment(refused), std::invalid_argument) << refused.CdnUrl;
    EXPECT_EQ(ApiUtils::GetEndPoint(false), "http://127.0.0.1:9000/cdn/");
    EXPECT_EQ(ApiUtils::GetServicesEndPoint(), "http://127.0.0.1:9001");
    EXPECT_EQ(ApiUtils::GetProxy(), "");
  }
  EXPECT_THROW(ApiUtils::SetServicesEndpoint("not/absolute"), std::invalid_argument);
  EXPECT_THROW(ApiUtils::SetCdnEndpoint("cdn/"), std::invalid_argument);
  EXPECT_THROW(ApiUtils::SetProxyEndpoint("proxy:"), std::invalid_argument);
  EXPECT_EQ(ApiUtils::GetServicesEndPoint(), "http://127.0.0.1:9001");
  EXPECT_EQ(ApiUtils::GetEndPoint(false), "http://127.0.0.1:9000/cdn/");
  EXPECT_EQ(ApiUtils::GetProxy(), "");
  ApiUtils::SetProxyEndpoint("http://127.0.0.1:3128");
  EXPECT_EQ(ApiUtils::GetProxy(), "http://127.0.0.1:3128");
  // An empty proxy is accepted and clears the one set before, whereas an empty content address was
  // refused above.
  ApiUtils::SetProxyEndpoint("");
  EXPECT_EQ(ApiUtils::GetProxy(), "");

  const auto& environments = ApiUtils::Environments();
  ASSERT_EQ(environments.size(), 4u);
  EXPECT_EQ(environments[0].Name, "Prod");
  // "QA3" downloads the content of "PreProd".
  EXPECT_EQ(environments[3].CdnUrl, environments[1].CdnUrl);
  EXPECT_NE(environments[3].ServicesBaseUrl, environments[1].ServicesBaseUrl);
  EXPECT_EQ(ApiUtils::GetShareLink(CDNShareType::Boss),
            ApiUtils::CdnUrl() + "Static/Facebook_shares/Share_DefeatBoss.html");
  EXPECT_TRUE(ApiUtils::StoreLink().starts_with("market://details?id="));
  // The web store page may move (to the backend's download page); it keeps naming the package.
  const std::string store = ApiUtils::BrowserStoreLink();
  // The tail from "?id=" on names the package. Only the part before it is replaceable, so the same
  // tail must follow the new page.
  const std::string package = store.substr(store.find("?id="));
  EXPECT_THROW(ApiUtils::SetBrowserStorePage("download"), std::invalid_argument);
  EXPECT_EQ(ApiUtils::BrowserStoreLink(), store);
  ApiUtils::SetBrowserStorePage("http://127.0.0.1:4321/download");
  EXPECT_EQ(ApiUtils::BrowserStoreLink(), "http://127.0.0.1:4321/download" + package);
  // Puts the first page back, since the setting would otherwise outlast this test in the same
  // process.
  ApiUtils::SetBrowserStorePage(store.substr(0, store.find("?id=")));
  EXPECT_EQ(ApiUtils::BrowserStoreLink(), store);
}

TEST(Environments, PlatformStringsAndVersionNumbers) {
  std::string text;
  // The desktop presents itself as an Android phone.
  EXPECT_TRUE(ApiUtils::TryGetClientType(text));
  EXPECT_EQ(text, "static-android-google");
  EXPECT_TRUE(ApiUtils::TryGetPlatformType(text));
  EXPECT_EQ(text, "android");
  // A platform without a client type gives false and also clears the text left by the call before.
  // The same platform still has a platform type, so the two lookups must not be taken for one
  // another.
  EXPECT_FALSE(ApiUtils::TryGetClientType(RuntimePlatform::WindowsPlayer, text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(ApiUtils::TryGetPlatformType(RuntimePlatform::WindowsPlayer, text));
  EXPECT_EQ(text, "android");
  EXPECT_FALSE(ApiUtils::TryGetPlatformType(RuntimePlatform::LinuxPlayer, text));
  EXPECT_EQ(ApiUtils::GetMarketType(RuntimePlatform::LinuxPlayer), "googleplay");
  EXPECT_EQ(ApiUtils::GetMarketType(RuntimePlatform::OSXPlayer), "appstore");

  EXPECT_EQ(ApiUtils::ConvertVersionToLong("2.10.3"), 210'000'300);
  EXPECT_EQ(ApiUtils::ConvertVersionToLong("1.2"), 101'999'900);
  EXPECT_EQ(ApiUtils::ConvertVersionToLong("1.2.0.9"), 102'000'000);
  EXPECT_THROW(ApiUtils::ConvertVersionToLong("1.x"), std::invalid_argument);
}

}  // namespace
}  // namespace player_data
