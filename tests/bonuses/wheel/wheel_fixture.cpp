/*
 * Runs the wheel feature from its server client to its popup and plays it frame by frame.
 * StartGame() makes the service, source, controller, presenter and popup in that order, as later
 * ones are given earlier ones, and KillGame() takes them down in reverse. OpenWheel(), Spin() and
 * GoldenCount() go through the popup, so they need StartGame() first.
 */
#include "bonuses/wheel/wheel_fixture.h"

#include <chrono>

#include "core/screen_fixture.h"
#include "engine/scene.h"
#include "engine/ui/button.h"

namespace bonuses::testing {

WheelFixture::WheelFixture() {
  segments.active.insert(std::string(BonusWheelController::kFeatureId));
  user.Load();
  popups.RegisterPopup(flying);
  popups.RegisterPopup(mapHud);
  seller.grantAtOnce = false;  // the wheel grants what a golden spin buys
  app.Scenes().AddLoaded("Popups");
}

WheelFixture::~WheelFixture() { KillGame(); }

void WheelFixture::StartGame() {
  Start();
  // Added before the controller exists, so this hook is in place ahead of any listener the
  // controller adds.
  iap->ProductPurchaseSucceed.Add(hooks, [this](const store::ProductPurchaseResult&) {
    if (beforeTheWheelHears) beforeTheWheelHears();
  });
  service = std::make_unique<BonusWheelKIVService>(serverPlatform);
  source = std::make_unique<BonusWheelKIVDataSource>(*service, *pages);
  controller = std::make_unique<BonusWheelController>(*source, segments, *iap, popups, bus, user);
  presenter =
      std::make_unique<BonusWheelRewardPresenter>(*controller, popups, [this] { return online; });
  popup = &app.Scenes().Find("Popups")->Root().AddChild<BonusWheelPopup>(
      popups, *controller, resolver, bus, user, [this] { return online; });
  controller->Init();
  app.RunFrame();
}

void WheelFixture::KillGame() {
  // The scene's tree holds the popup and this is a plain pointer to it. Clearing it lets the
  // destructor call KillGame() again after a test has done so.
  if (popup) {
    popup->Destroy();
    popup = nullptr;
  }
  presenter.reset();
  controller.reset();
  source.reset();
  service.reset();
  app.RunFrame();
  Kill();
}

// Answers false when time runs out. The limit is in game seconds; the 20 real seconds catch a game
// clock that stands still. A condition already met runs no frame.
bool WheelFixture::RunFrames(const std::function<bool()>& done, double seconds) {
  const auto wallLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const double end = app.GetScheduler().Seconds() + seconds;
  while (!done()) {
    if (app.GetScheduler().Seconds() >= end || std::chrono::steady_clock::now() > wallLimit) {
      return false;
    }
    app.RunFrame();
  }
  return true;
}

void WheelFixture::OpenGoldenPage() {
  bool answered = false;
  // A missing page and a failure also count as answered, so the wait ends either way.
  pages->FetchPaymentPageByTypeId(
      600, [&](const store::PaymentPage*) { answered = true; },
      [&](std::exception_ptr) { answered = true; });
  RunFrames([&] { return answered && iap->IsInitialized(); });
}

void WheelFixture::OpenWheel(std::shared_ptr<FakeBox> box) {
  presenter->ShowBonusBoxReward(std::move(box), 30).IgnoreFailure();
  RunFrames([&] { return popup->IsShowed(); });
}

bool WheelFixture::Spin() {
  // Only a show later than this counts, so earlier rewards cannot end the wait.
  const int before = flying.shows;
  popup->SpinButton().OnClick.Invoke();
  return RunFrames([&] { return flying.shows > before; });
}

void WheelFixture::CloseFlyingRewards() {
  flying.Hide();
  flying.OnClosePopup.Invoke();
}

int WheelFixture::GoldenCount() const {
  int count = 0;
  for (BonusWheelStateMachine* ring : popup->Wheels()) {
    for (BonusWheelWedgeStateMachine* wedge : ring->Wedges()) count += wedge->IsGolden ? 1 : 0;
  }
  return count;
}

}  // namespace bonuses::testing
