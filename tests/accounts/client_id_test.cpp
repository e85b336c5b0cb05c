// The developer's client-id override: name-based UUIDs, the stored override and the wrappers
// that let it stand for the device's identifiers.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/game/client_id.h"
#include "core/save_utils.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

TEST(GuidUtils, NameBasedUuidsAndTheirNoDashForm) {
  // The digit that opens the third group is the version: 5 (SHA-1) when none is passed, as in
  // 5a56, and 3 (MD5) when asked for, as in 33d5.
  EXPECT_EQ(GuidUtils::ToString(GuidUtils::Create(GuidUtils::UrlNamespace, "player-7")),
            "999038bd-a1e9-5a56-a4c5-1feda71fcbb1");
  EXPECT_EQ(GuidUtils::ToString(GuidUtils::Create(GuidUtils::DnsNamespace, "tarnwick.example", 3)),
            "4cd346fd-1d58-33d5-bb6b-d2437f59010a");
  // Version 4 UUIDs are random and have no name to derive from, so the number is refused.
  EXPECT_THROW(GuidUtils::Create(GuidUtils::UrlNamespace, "x", 4), std::invalid_argument);

  const auto guid = GuidUtils::Create(GuidUtils::UrlNamespace, "player-7");
  const std::string noDash = GuidUtils::ToLowerNoDashString(guid);
  EXPECT_EQ(noDash, "999038bda1e95a56a4c51feda71fcbb1");
  EXPECT_EQ(GuidUtils::TryFromLowerNoDashString(noDash), guid);
  // Parsing is strict: upper case, dashes, a short string and an empty one each give nullopt.
  for (const char* refused : {"999038BDA1E95A56A4C51FEDA71FCBB1",
                              "999038bd-a1e9-5a56-a4c5-1feda71fcbb1", "999038bd", ""}) {
    EXPECT_EQ(GuidUtils::TryFromLowerNoDashString(std::string(refused)), std::nullopt) << refused;
  }
  try {
    GuidUtils::FromLowerNoDashString(std::nullopt);
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "The string '(null)' is not a no-dash lowercase GUID.");
  }
}

class FixedGuid : public IDeviceGuidProvider {
 public:
  std::string GetDeviceGuid() override { return "device-guid"; }
};

TEST(ClientIdProvider, TheOverrideIsStoredAndStandsForTheDeviceGuid) {
  testing::TempFolder folder;
  engine::Preferences preferences(folder.path / "preferences.json");
  core::SaveUtils::PlayerPrefs::SetString(ClientIdProvider::SaveKeyUserKIVId, "");
  auto provider = std::make_shared<ClientIdProvider>();
  // A stored empty value counts as none and is deleted.
  EXPECT_EQ(provider->GetClientId(), std::nullopt);
  EXPECT_FALSE(core::SaveUtils::PlayerPrefs::HasKey(ClientIdProvider::SaveKeyUserKIVId));

  // The wrapper asks the provider at each call, so the changes below show through without making a
  // new one.
  ClientIdAsDeviceGuidProvider guid(std::make_shared<FixedGuid>(), provider);
  EXPECT_EQ(guid.GetDeviceGuid(), "device-guid");
  provider->SetClientId("player-7");
  // A second provider finds the id, so it was written to the store and not just kept in the first
  // object.
  EXPECT_EQ(ClientIdProvider().GetClientId(), "player-7");
  // The id becomes a GUID as its version 5 UUID in the URL namespace, the same value
  // GuidUtils::Create gives for player-7 above.
  EXPECT_EQ(guid.GetDeviceGuid(), "999038bd-a1e9-5a56-a4c5-1feda71fcbb1");
  // An empty id removes the override: the decorated GUID returns and the stored key is gone.
  provider->SetClientId("");
  EXPECT_EQ(guid.GetDeviceGuid(), "device-guid");
  EXPECT_FALSE(core::SaveUtils::PlayerPrefs::HasKey(ClientIdProvider::SaveKeyUserKIVId));

  try {
    ClientIdAsDeviceGuidProvider refused(nullptr, provider);
    FAIL();
  } catch (const net::NullArgumentError& error) {
    EXPECT_EQ(error.ParameterName(), "decorated");
  }
}

}  // namespace
}  // namespace accounts
