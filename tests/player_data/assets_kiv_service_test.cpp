#include <gtest/gtest.h>

#include "net/api/dto_formatter.h"
#include "net/backend_process.h"
#include "player_data/assets_kiv_service.h"

namespace player_data {
namespace {

TEST(AssetsKIVService, BuildsEachClientOnceAndKeepsIt) {
  net::testing::ClientFixture fixture;
  int builtSignedIn = 0;
  int builtAnonymous = 0;
  AssetsKIVService assets({
      .BaseUrl = [&] { return fixture.backend.BaseUrl(); },
      .AuthorisedHttpService =
          [&] {
            ++builtSignedIn;
            return fixture.http;
          },
      .HttpService =
          [&] {
            ++builtAnonymous;
            return net::testing::MakeHttpService();
          },
      .Formatter = [] { return std::make_shared<net::JsonDtoFormatter>(); },
  });
  const std::string signedInPath = "/assets-service/public/assets/";
  const int before = fixture.backend.Seen(signedInPath);

  fixture.Wait(assets.FetchAssetsByIds({"ClientConfigs"}, {}, true));
  EXPECT_EQ(fixture.backend.Seen(signedInPath) - before, 1);
  fixture.Wait(assets.FetchAssetsByIds({"PreloginFeatureSwitches"}, {}, false));
  fixture.Wait(assets.FetchAssetsByIds({"ClientConfigs"}, {}, true));
  EXPECT_EQ(builtSignedIn, 1);
  EXPECT_EQ(builtAnonymous, 1);
  EXPECT_EQ(fixture.backend.Seen(signedInPath) - before, 2);
  EXPECT_EQ(fixture.backend.Seen("/assets-service/public/non-authenticated/assets/"), 1);

  // An empty list fails the task unchanged.
  EXPECT_THROW(fixture.Wait(assets.FetchAssetsByIds({}, {}, true)), std::invalid_argument);
}

}  // namespace
}  // namespace player_data
