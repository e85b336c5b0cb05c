// The server clients that the account module holds: each sends through the account container of
// the module's last set-up, and none can send before the first.
#include "app/composition/server_platform_adapters.h"

#include <gtest/gtest.h>

#include "accounts/fake_http.h"
#include "bonuses/streak/cumulative_bonus_service.h"
#include "engine/scheduler.h"
#include "net/api/dto_formatter.h"
#include "store/piggy/piggy_service.h"

namespace app {
namespace {

using accounts::testing::FakeHttpService;

// A constant base address lets the test compare the whole request URL as a literal; the proxy is
// left empty.
class FixedConfig : public accounts::IKIVConfigProvider {
 public:
  std::string GetBaseUrl() const override { return "http://services.test"; }
  std::string GetProxy() const override { return {}; }
};

/// An account container whose authorised stack ends in `http`.
std::shared_ptr<net::Container> ContainerOver(const std::shared_ptr<FakeHttpService>& http) {
  net::ContainerBuilder builder;
  // The fake is registered behind the decorator under the authorised interface, so a request sent
  // through this container ends in the fake's Requests list.
  builder.Register<net::IHttpServiceWithAuth>(
      std::make_shared<net::WrapHttpServiceWithAuthDecorator>(http));
  builder.Register<const net::IDtoFormatter>(std::make_shared<const net::JsonDtoFormatter>());
  return builder.Build();
}

class ModuleFeatureClientTest : public ::testing::Test {
 protected:
  // Runs at most ten frames and stops as soon as the task is done. A task that ended in an
  // exception counts as done too, which is why the early call can be settled first and its error
  // read afterwards.
  template <class T>
  void Settle(const engine::Task<T>& task) {
    for (int i = 0; i < 10 && !task.IsDone(); ++i) {
      scheduler.Step();
      scheduler.EndFrame();
    }
    ASSERT_TRUE(task.IsDone());
  }

  engine::Scheduler scheduler;
  FixedConfig config;
  // Members are built in the order they stand: config before the service made from it, and the
  // service before the reference taken out of it.
  std::shared_ptr<accounts::IKIVFeatureService> feature =
      std::make_shared<KIVFeatureService<store::PiggyKIVService>>(config);
  store::PiggyKIVService& piggy = FeatureServiceOf<store::PiggyKIVService>(feature);
};

TEST_F(ModuleFeatureClientTest, AClientSendsThroughTheContainerOfTheModulesLastSetUp) {
  // The call itself does not throw when there is no container yet; the error stays in the task
  // until Result() is asked for.
  const auto early = piggy.GetStatus();
  Settle(early);
  EXPECT_THROW(early.Result(), std::logic_error) << "nothing is sent before the first set-up";

  const auto anonymous = std::make_shared<FakeHttpService>();
  const auto signedIn = std::make_shared<FakeHttpService>();
  feature->Setup(*ContainerOver(anonymous));
  Settle(piggy.GetStatus());
  // The same piggy reference is used before and after this second set-up, so the client must pick
  // up the new container rather than keep the one it sent through first.
  feature->Setup(*ContainerOver(signedIn));
  Settle(piggy.GetStatus());
  // One request each: had the second call still gone through the first container, the counts would
  // be 2 and 0. The assertion also guards the index below.
  ASSERT_EQ(anonymous->Requests.size(), 1u);
  EXPECT_EQ(anonymous->Requests[0]->Url(),
            "http://services.test/qel-piggy-bank-service/public/status");
  EXPECT_EQ(signedIn->Requests.size(), 1u);

  EXPECT_THROW(FeatureServiceOf<bonuses::CumulativeBonusKIVService>(feature), std::logic_error)
      << "another feature's client is not taken for this one";
}

}  // namespace
}  // namespace app
