// The stored authorization context, the authenticators' hash and the one shared token refresh.
#include <gtest/gtest.h>

#include <fstream>

#include "account_fixture.h"
#include "accounts/authorization_facade.h"
#include "net/http/http_errors.h"

namespace accounts {
namespace {

using testing::TempFolder;

// Holds what outlives a restart, the folder and the storage over it, together with a logger that
// gathers the lines of all providers made here.
struct Store {
  Store() {
    // Every provider of a store reads the same files: a new provider is a restart.
    logger = std::make_shared<testing::CapturingLogger>();
  }
  // The new provider starts with nothing in memory, so whatever it knows of an earlier one must
  // have come through the file.
  std::shared_ptr<AuthorizationContextProvider> NewProvider() {
    return std::make_shared<AuthorizationContextProvider>(
        storage,
        std::make_shared<UserServiceConfig>("UserService.AuthorizationContext", "guid",
                                            "sessionToken"),
        logger);
  }
  // Goes past the provider to plant text it would not write itself. The temporary stream closes at
  // the end of the statement, so the text is on disk before a provider reads it.
  void Write(const std::string& text) {
    std::ofstream(folder.path / "UserService.AuthorizationContext") << text;
  }
  // Returns the file byte for byte, white space included, and an empty string when there is no
  // file.
  std::string Read() {
    std::ifstream file(folder.path / "UserService.AuthorizationContext");
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  TempFolder folder;
  // Must stay declared after folder: members are initialised in order of declaration, and this one
  // uses the folder's path.
  std::shared_ptr<net::IPersistentStorage> storage = std::make_shared<net::FilePersistentStorage>(
      folder.path.string(), std::make_shared<net::JsonDtoFormatter>());
  std::shared_ptr<testing::CapturingLogger> logger;
};

// An hour ahead is far longer than a test runs, so the token cannot expire midway.
Token Valid(std::string value) { return Token(std::move(value), UtcNow() + std::chrono::hours(1)); }

TEST(AuthorizationContextTest, SessionTokenNeverSurvivesARestart) {
  Store store;
  auto provider = store.NewProvider();
  // Without a file the provider still returns a context, one with hash 0, and the checks below
  // show that reading it creates no file.
  EXPECT_EQ(provider->GetAuthorizationContext()->AuthenticatorHash(), 0);
  EXPECT_FALSE(provider->IsLoggedIn(false));
  EXPECT_FALSE(std::filesystem::exists(store.folder.path / "UserService.AuthorizationContext"));

  const StandaloneUserAuthenticator guest("android");
  provider->CreateContext(guest.GetPersistentHash(), "android", Valid("session-1"),
                          Token("refresh-1", MaxUtcTime()));
  // The login belongs to one authenticator: the guest that made the context matches, while a guest
  // with another client type does not.
  EXPECT_TRUE(provider->IsLoggedIn(guest, true));
  EXPECT_FALSE(provider->IsLoggedIn(StandaloneUserAuthenticator("ios"), true));

  auto restarted = store.NewProvider();
  EXPECT_FALSE(restarted->IsLoggedIn(false));  // nothing is loaded by the check itself
  const auto context = restarted->GetAuthorizationContext();
  // The session token is gone after the restart, while the refresh token, hash and client type are
  // read back, enough to ask for a new session.
  EXPECT_FALSE(context->SessionToken());
  EXPECT_EQ(context->RefreshToken()->Value(), "refresh-1");
  // The latest possible time must survive being written as text and parsed again without coming
  // back any earlier.
  EXPECT_FALSE(context->RefreshToken()->ExpirationTimeUtc() < MaxUtcTime());
  EXPECT_EQ(context->AuthenticatorHash(), guest.GetPersistentHash());
  EXPECT_EQ(context->ClientType(), "android");

  restarted->RemoveContext();
  // Asks a new provider, since only that one shows that the removal reached the disk and not just
  // the memory of restarted.
  EXPECT_FALSE(store.NewProvider()->GetAuthorizationContext()->RefreshToken());
}

TEST(AuthorizationContextTest, AResetSessionTokenIsDroppedInMemoryOnly) {
  Store store;
  auto provider = store.NewProvider();
  EXPECT_THROW(provider->ResetSessionToken(), net::InvalidOperationError);  // nothing read yet

  const StandaloneUserAuthenticator guest("android");
  provider->CreateContext(guest.GetPersistentHash(), "android", Valid("session-1"),
                          Token("refresh-1", MaxUtcTime()));
  // Taken before the reset and compared at the end, to show that the reset leaves the file exactly
  // as it was.
  const std::string stored = store.Read();
  const auto before = provider->GetAuthorizationContext();
  provider->ResetSessionToken();
  EXPECT_FALSE(provider->IsLoggedIn(false));
  const auto after = provider->GetAuthorizationContext();
  EXPECT_FALSE(after->SessionToken());
  EXPECT_EQ(after->RefreshToken()->Value(), "refresh-1");
  EXPECT_EQ(after->AuthenticatorHash(), guest.GetPersistentHash());
  EXPECT_EQ(after, before) << "the held context itself, not a copy";
  EXPECT_FALSE(before->SessionToken()) << "an earlier holder sees the session gone too";
  EXPECT_EQ(store.Read(), stored);
  provider->ResetSessionToken();  // none left: still fine
  EXPECT_FALSE(provider->GetAuthorizationContext()->SessionToken());
}

TEST(AuthorizationContextTest, OlderFormIsMigratedAndDamageIsAWarning) {
  Store store;
  // In the older form both tokens are bare strings, without the Value and ExpirationTimeUtc fields
  // of the present one.
  store.Write(
      R"({"AuthenticatorHash":-42,"ClientType":"android","SessionToken":"s","RefreshToken":"r"})");
  const auto migrated = store.NewProvider()->GetAuthorizationContext();
  EXPECT_EQ(migrated->AuthenticatorHash(), -42);
  EXPECT_FALSE(migrated->SessionToken());
  // The bare string becomes the token's value. It carried no expiry, so the token gets the latest
  // time and counts as valid.
  EXPECT_EQ(migrated->RefreshToken()->Value(), "r");
  EXPECT_TRUE(migrated->RefreshToken()->IsValid());
  EXPECT_EQ(migrated->RefreshToken()->ExpirationTimeUtc(), MaxUtcTime());
  EXPECT_NE(store.Read().find("\"RefreshToken\":\"r\""),
            std::string::npos);  // kept until the next store

  // This is well-formed JSON whose time cannot be parsed. The refresh token is given up and the
  // failure is logged, but the caller still gets a context.
  store.Write(
      R"({"AuthenticatorHash":1,"RefreshToken":{"Value":"secret-refresh","ExpirationTimeUtc":"soon"}})");
  const auto damaged = store.NewProvider()->GetAuthorizationContext();
  EXPECT_FALSE(damaged->RefreshToken());
  ASSERT_EQ(store.logger->Lines().size(), 1u);
  // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
  // error text after it open.
  EXPECT_EQ(store.logger->Lines()[0].rfind(
                "IPersistentStorage.RestoreData() failed trying to restore data from "
                "file 'UserService.AuthorizationContext'. Error: ",
                0),
            0u);
  // The damaged file held a token, and the warning about it must not carry that token into the
  // log.
  EXPECT_FALSE(store.logger->Holds("secret-refresh"));

  store.Write("not json");
  EXPECT_FALSE(store.NewProvider()->GetAuthorizationContext()->RefreshToken());
  // One more line than before: each failed restore logs once, and the migration above logged
  // nothing.
  EXPECT_EQ(store.logger->Lines().size(), 2u);
}

TEST(AuthorizationContextTest, TokenTimesAndHashes) {
  EXPECT_EQ(FormatUtcTime(MaxUtcTime()), "9999-12-31T23:59:59.999Z");
  // Digits past the milliseconds are dropped and the offset is taken off: 16:05:09.123 at +02:00
  // is 14:05:09.123 UTC, the same instant as the first text.
  EXPECT_EQ(ParseUtcTime("2024-03-01T14:05:09.1234567Z"),
            ParseUtcTime("2024-03-01T16:05:09.123+02:00"));
  // February 2024 has 29 days. The 30th is refused, not carried over into March.
  EXPECT_THROW(ParseUtcTime("2024-02-30T00:00:00Z"), std::invalid_argument);
  EXPECT_FALSE(Token("t", UtcNow() - std::chrono::milliseconds(1)).IsValid());
  EXPECT_TRUE(Token("t", MaxUtcTime()).IsValid());

  // Two separate objects with equal contents must agree, because the hash is stored and compared
  // with that of a new authenticator after a restart.
  EXPECT_EQ(FacebookAccessToken("fb", "abc").GetPersistentHash(),
            FacebookAccessToken("fb", "abc").GetPersistentHash());
  EXPECT_NE(FacebookAccessToken("fb", "abc").GetPersistentHash(),
            FacebookAccessToken("fb", "abd").GetPersistentHash());
  // Both hold the same text, so the kind of authenticator has to be part of the hash.
  EXPECT_NE(StandaloneUserAuthenticator("a").GetPersistentHash(),
            InstallationToken("a").GetPersistentHash());
  EXPECT_EQ(AppleIdToken("x", "y").ToString(), "accounts::AppleIdToken");
}

/// Counts refreshes; each completes when the test says so, or at once.
class ManualRefresh : public IRefreshLastSessionStrategy {
 public:
  explicit ManualRefresh(std::shared_ptr<AuthorizationContextProvider> provider)
      : _provider(std::move(provider)) {}
  // The authenticator is ignored; both overloads count as the same refresh.
  engine::Task<> RefreshAsync(AuthenticatorPtr, engine::CancellationToken token) override {
    return RefreshAsync(token);
  }
  // Stores the new context before its task completes, so callers released by Pending find the new
  // session token in the provider. The token is numbered by the call: the second refresh gives
  // "session-2".
  engine::Task<> RefreshAsync(engine::CancellationToken) override {
    ++Calls;
    // The function is not a coroutine, so this leaves the call itself and not a returned task.
    if (Fail) throw LoginFailedException("no refresh token");
    const auto old = _provider->GetAuthorizationContext();
    _provider->CreateContext(old->AuthenticatorHash(), old->ClientType(),
                             Valid("session-" + std::to_string(Calls)),
                             Token("refresh", MaxUtcTime()));
    if (Immediate) return engine::CompletedTask();
    // A new source for each call, so Pending completes the latest refresh only.
    Pending = engine::TaskSource<>();
    return Pending.GetTask();
  }
  int Calls = 0;
  bool Immediate = false;
  bool Fail = false;
  engine::TaskSource<> Pending;

 private:
  std::shared_ptr<AuthorizationContextProvider> _provider;
};

TEST(AuthorizationFacadeTest, OneRefreshServesEveryCallerMeanwhile) {
  engine::Scheduler scheduler;
  Store store;
  auto provider = store.NewProvider();
  auto refresh = std::make_shared<ManualRefresh>(provider);
  AuthorizationFacade facade(provider, refresh);
  EXPECT_THROW(facade.GetSessionTokenAsync(),
               net::AuthenticationRequiredError);  // at once, no task

  // Expired a second ago, so GetSessionTokenAsync cannot answer from the context and has to join
  // the refresh as well.
  provider->CreateContext(1, "android", Token("expired", UtcNow() - std::chrono::seconds(1)),
                          Token("r", MaxUtcTime()));
  std::vector<engine::Task<std::string>> waiting;
  // Even turns ask for the token and odd turns ask for a refresh. All ten calls happen while the
  // first refresh is pending, so both ways in must share it.
  for (int i = 0; i < 10; ++i)
    waiting.push_back(i % 2 ? facade.RefreshSessionTokenAsync() : facade.GetSessionTokenAsync());
  EXPECT_EQ(refresh->Calls, 1);
  refresh->Pending.SetResult();
  for (const auto& task : waiting) EXPECT_EQ(net::testing::Await(scheduler, task), "session-1");

  // Answered from the context. Another refresh would leave a new Pending that nobody completes.
  EXPECT_EQ(net::testing::Await(scheduler, facade.GetSessionTokenAsync()),
            "session-1");  // still valid
  // A refresh that completes at once is pending no longer.
  refresh->Immediate = true;
  EXPECT_EQ(net::testing::Await(scheduler, facade.RefreshSessionTokenAsync()), "session-2");
  // Were the finished refresh still held as pending, this call would join it and return
  // "session-2" again.
  EXPECT_EQ(net::testing::Await(scheduler, facade.RefreshSessionTokenAsync()), "session-3");

  refresh->Fail = true;
  try {
    // The strategy's LoginFailedException must reach the caller as an UnauthorizedException with a
    // fixed message, without the strategy's own text.
    net::testing::Await(scheduler, facade.RefreshSessionTokenAsync());
    FAIL();
  } catch (const UnauthorizedException& error) {
    EXPECT_STREQ(error.what(), "Refresh session token is unavailable. Please authenticate again.");
  }
}

}  // namespace
}  // namespace accounts
