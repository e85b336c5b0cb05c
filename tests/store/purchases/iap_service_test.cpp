// The purchase service against a scripted store and scripted server answers: product
// registration, the buy flow's refusals, and what each server status does with the purchase.
#include <deque>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "core/dialogs/message_dialogs.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "engine/scheduler.h"
#include "net/api/api_errors.h"
#include "net/http/http_response.h"
#include "player_data/error_popups.h"
#include "player_data/save/user_record_io.h"
#include "player_data/save_fixture.h"
#include "store/purchases/iap_service.h"
#include "store/purchases/purchase_fixture.h"
#include "wallet/wallet_fixture.h"

namespace store {
namespace {

using billing::PurchaseFailureReason;
using S = TransactionStatusModel;
using ActionType = telemetry::StoreAnalyticsData::ActionType;
using Json = nlohmann::ordered_json;

/// A store that answers only when the test says so.
class ScriptedStore : public billing::IStoreBilling,
                      public billing::IStoreController,
                      public billing::IStoreExtensions {
 public:
  // The products can be looked up at once, but the listener hears nothing until the test calls
  // Started or reports a failure itself. That gap is where pages announced during the start are
  // tested.
  void Initialize(billing::IStoreListener& listener, std::set<std::string> ids) override {
    this->listener = &listener;
    initializations.push_back(ids);
    Add(ids);
  }
  void RemoveListener(billing::IStoreListener&) override { listener = nullptr; }
  const std::vector<billing::Product>& AllProducts() const override { return products; }
  std::optional<billing::Product> WithId(const std::string& id) const override {
    for (const auto& product : products) {
      if (product.Id == id) return product;
    }
    return std::nullopt;
  }
  void FetchAdditionalProducts(std::set<std::string> ids, std::function<void()> onSuccess,
                               std::function<void(billing::InitializationFailureReason)>) override {
    fetches.push_back(ids);
    Add(ids);
    // Only the newest callback is kept, and the failure callback is ignored. The service learns
    // that the fetch is over when the test calls fetchDone.
    fetchDone = std::move(onSuccess);
  }
  // The request is only noted. A purchase ends when the test calls Deliver or the listener's
  // OnPurchaseFailed.
  void InitiatePurchase(const std::string& id) override { purchases.push_back(id); }
  void ConfirmPendingPurchase(const billing::Product& product) override {
    confirmed.push_back(product.Id);
    // The hook runs inside the confirmation, so a test can look at the save as it is at that very
    // moment.
    if (onConfirm) onConfirm();
  }
  /// An Apple store restores: it takes the request and answers later.
  bool RestoreTransactions(std::function<void(bool)> onDone) override {
    ++restoreRequests;
    if (restores) restoreDone = std::move(onDone);
    return restores;
  }

  void Started() { listener->OnInitialized(*this, *this); }
  /// The store's delivery of a paid purchase of `id`.
  billing::PurchaseProcessingResult Deliver(const std::string& id, const std::string& key) {
    // The id has to be announced first, since a product the store does not know would leave
    // nothing to dereference. This is a copy: the receipt goes out with the delivery, and the
    // store's own product stays without one.
    billing::Product product = *WithId(id);
    const std::string data = Json{
        {"orderId", "GPA.1"},
        {"packageName", billing::kPackageName},
        {"productId", id}}.dump();
    // The signature covers the exact text of data, so data is embedded as a string and not as a
    // nested object, which could be written out differently. Payload is dumped into a string in
    // the same way, giving three layers to unpack.
    const Json payload = {{"json", data}, {"signature", billing::SignReceiptData(key, data)}};
    product.HasReceipt = true;
    product.TransactionId = "GPA.1";
    product.Receipt = Json{{"Store", "GooglePlay"}, {"Payload", payload.dump()}}.dump();
    return listener->ProcessPurchase({product});
  }

  billing::IStoreListener* listener = nullptr;
  std::vector<billing::Product> products;
  std::vector<std::set<std::string>> initializations;
  std::vector<std::set<std::string>> fetches;
  std::function<void()> fetchDone;
  std::vector<std::string> purchases;
  std::vector<std::string> confirmed;
  std::function<void()> onConfirm;
  bool restores = false;
  int restoreRequests = 0;
  std::function<void(bool)> restoreDone;

 private:
  void Add(const std::set<std::string>& ids) {
    for (const auto& id : ids) {
      // An id already listed is skipped, so a product keeps a single entry when its page is
      // announced twice.
      if (!WithId(id))
        products.push_back({.Id = id, .StoreSpecificId = id, .AvailableToPurchase = true});
    }
  }
};

/// In a script of server answers: the server could not answer (a 500).
constexpr auto kServerError = static_cast<S>(500);

/// Server answers given in order; the last one repeats.
class ScriptedPayments : public engine::Owner, public IPaymentsDataSource {
 public:
  engine::Task<UpdateTransactionResult> UpdateTransaction(std::optional<std::int64_t> ticket,
                                                          std::string, std::string) override {
    updateTickets.push_back(ticket);
    // A purchase bought in the test keeps its own ticket, while a recovery sends none and is given
    // 77 to go on with. For kServerError, Answered throws and no result comes out, but the call is
    // already counted above.
    co_return UpdateTransactionResult{Answered(Next(updates)), ticket.value_or(77)};
  }
  engine::Task<GetTransactionResult> GetTransaction(std::int64_t ticket, std::int32_t) override {
    readTickets.push_back(ticket);
    GetTransactionResult result;
    result.Status = Answered(Next(reads));
    result.PaymentPageTypeId = 200;
    co_return result;
  }
  engine::Task<CreateTransactionResult> CreateTransaction(std::int64_t attribute,
                                                          std::optional<std::int64_t>) override {
    created.push_back(attribute);
    co_return CreateTransactionResult{create, 5};
  }
  engine::Task<CancelTransactionResult> CancelTransaction(std::int64_t) override {
    co_return CancelTransactionResult{};
  }

  S create = S::OK;
  std::deque<S> updates{S::OK};
  std::deque<S> reads{S::OK};
  std::vector<std::int64_t> created;
  std::vector<std::optional<std::int64_t>> updateTickets;
  std::vector<std::int64_t> readTickets;

 private:
  // Turns the marker into what a caller meets when the server fails: an exception carrying a 500
  // response. The marker itself is thus not returned as a status.
  static S Answered(S status) {
    if (status == kServerError) {
      throw net::ApiResponseException(std::make_shared<net::HttpResponse>(
          500, net::MakeRequest(net::HttpMethod::Post, "http://payments/")));
    }
    return status;
  }
  // Takes answers from the front but leaves the last one in place: {PENDING, OK} gives PENDING,
  // then OK for each later call. The script needs at least one entry, because front() of an empty
  // deque is undefined.
  static S Next(std::deque<S>& answers) {
    const S status = answers.front();
    if (answers.size() > 1) answers.pop_front();
    return status;
  }
};

class IAPServiceTest : public ::testing::Test {
 protected:
  IAPServiceTest() {
    popups.RegisterPopup(wait);
    popups.RegisterPopup(message);
    iap.ProductPurchaseSucceed.Add(seller, &testing::Seller::OnSucceed);
    iap.ProductPurchaseFailed.Add(seller, &testing::Seller::OnFailed);
    iap.OnNewProductsRegistered.Add(iap, [this] { ++registered; });
  }

  void Announce(std::vector<ProductModel> products) {
    RegisterProductsEvent event;
    event.Products = std::move(products);
    bus.SendEvent(event);
  }
  /// A started store that knows the shop's medium pack.
  void Ready() {
    // The announcement has to come first: it makes the service call Initialize, which gives the
    // store its listener, and Started goes through that pointer. 102 is the page attribute and 200
    // the page type that Buy uses by default.
    Announce({{"pack", 102, 200}});
    store.Started();
  }
  bool Buy(std::int64_t pageType = 200) {
    PurchaseData data;
    data.PageTypeId = pageType;
    engine::Task<bool> task = iap.BuyConsumable("pack", data);
    RunFor(0.1);
    // A buy that has not finished after 0.1 s counts as refused, and Result is read only once the
    // task is done.
    return task.IsDone() && task.Result();
  }
  /// A paid purchase (bought first unless the store delivers it as a recovery) against the
  /// server's answers in order, run for `seconds`: past every retry and the failure report's wait.
  void DeliverAgainst(std::deque<S> updates, std::deque<S> reads, double seconds,
                      bool recovery = false) {
    Ready();
    payments.updates = std::move(updates);
    payments.reads = std::move(reads);
    // The seller then keeps the result without calling its SuccessCallback, so a test can tell a
    // granted purchase from one confirmed to the store.
    seller.grantAtOnce = false;
    // A failed ASSERT leaves only this helper and not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a purchase that was not
    // made.
    if (!recovery) ASSERT_TRUE(Buy());
    EXPECT_EQ(store.Deliver("pack", billing::StoreKeys::kDefaultPrivateKey),
              billing::PurchaseProcessingResult::Pending);
    RunFor(seconds);
  }
  void RunFor(double seconds) {
    // The end is measured on the scheduler's own clock, so the waits of the service, such as
    // retries and the failure report, pass without real time being spent.
    const double end = scheduler.Seconds() + seconds;
    while (scheduler.Seconds() < end) {
      scheduler.Step();
      scheduler.EndFrame();
    }
  }

  // The service and the controller under it leave timed tasks here, so the scheduler is declared
  // first and destroyed last. The fakes likewise come before iap, which is built on them.
  engine::Scheduler scheduler;
  core::EventAggregator bus;
  core::PopupManager popups;
  wallet::testing::RecordingPopup wait{core::PopupType::Wait};
  wallet::testing::RecordingPopup message{core::PopupType::Simple};
  testing::FakePurchaseUser user;
  testing::Seller seller;
  ScriptedStore store;
  ScriptedPayments payments;
  PaymentsController controller{payments};
  IAPService iap{user, bus, popups, controller, IAPService::Dependencies{.Store = &store}};
  int registered = 0;
};

TEST_F(IAPServiceTest, PagesAnnouncedWhileTheStoreStartsGoInOneLaterFetch) {
  Announce({{"a", 1, 200}});
  Announce({{"b", 2, 300}});
  Announce({{"c", 3, 300}});
  ASSERT_EQ(store.initializations.size(), 1u);
  // Only the first page starts the store, so Initialize gets "a" alone. The pages "b" and "c" came
  // before Started and share one fetch, where two separate ones would make fetches hold two sets.
  EXPECT_EQ(store.initializations[0], std::set<std::string>{"a"});
  EXPECT_FALSE(iap.IsInitialized());
  store.Started();
  EXPECT_TRUE(iap.IsInitialized());
  EXPECT_EQ(registered, 1);
  RunFor(0.05);
  EXPECT_TRUE(store.fetches.empty()) << "the batch waits 100 ms";
  RunFor(0.1);
  ASSERT_EQ(store.fetches.size(), 1u);
  EXPECT_EQ(store.fetches[0], (std::set<std::string>{"b", "c"}));
  store.fetchDone();
  EXPECT_EQ(registered, 2);
  // Started and idle: a page now is fetched at once.
  Announce({{"d", 4, 200}});
  EXPECT_EQ(store.fetches.size(), 2u);
}

TEST_F(IAPServiceTest, AFailedStartLeavesEveryLaterPageWaiting) {
  Announce({{"a", 1, 200}});
  // The failure is final for this service: "b" brings neither a second Initialize nor a fetch. A
  // buy is then refused with a message before the wait popup is shown.
  store.listener->OnInitializeFailed(billing::InitializationFailureReason::AppNotKnown);
  Announce({{"b", 2, 200}});
  RunFor(1);
  EXPECT_FALSE(iap.IsInitialized());
  EXPECT_EQ(store.initializations.size(), 1u);
  EXPECT_TRUE(store.fetches.empty());
  EXPECT_FALSE(Buy());
  EXPECT_EQ(message.shows, 1);
  EXPECT_EQ(wait.shows, 0);
}

TEST_F(IAPServiceTest, ABuyTakesThePageAttributeOfItsOwnPageType) {
  Announce({{"pack", 102, 200}, {"pack", 902, 500}});
  store.Started();
  Announce({{"pack", 903, 500}});  // a newer announcement replaces the older id
  // The same product is sold on two page types, so the type picks the attribute: 500 gives 903,
  // which replaced 902, and 200 still gives 102. Choosing by product id alone would charge one
  // page's offer for the other.
  ASSERT_TRUE(Buy(500));
  ASSERT_TRUE(Buy(200));
  EXPECT_EQ(payments.created, (std::vector<std::int64_t>{903, 102}));
  EXPECT_EQ(store.purchases.size(), 2u);

  // No option of that page type sells it: refused before any transaction.
  EXPECT_FALSE(Buy(600));
  EXPECT_EQ(payments.created.size(), 2u);
  EXPECT_GE(message.shows, 1);
}

TEST_F(IAPServiceTest, ABuyIsRefusedUnlessTheServerOpensATransaction) {
  Ready();
  payments.create = S::IN_PROCESS;
  EXPECT_TRUE(Buy()) << "in process starts the store purchase like OK";
  payments.create = S::UNEXPECTED_ERROR;
  EXPECT_FALSE(Buy());
  EXPECT_EQ(store.purchases.size(), 1u);
  EXPECT_EQ(message.shows, 1);
  EXPECT_FALSE(wait.shown);
}

// One row of scripted answers and what must come of them. When succeeds and completed are both
// false, the purchase is left open with the store, which can deliver it again. They are not true
// together, as the seller here holds its confirmation back.
struct OutcomeCase {
  const char* name;
  std::deque<S> updates;
  std::deque<S> reads;
  bool recovery;
  std::size_t updateCalls;
  std::size_t readCalls;
  bool succeeds;
  bool completed;  ///< finished with the store without a grant
  int messages;    ///< popups shown to the player
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure, where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class OutcomeTest : public IAPServiceTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, EachServerStatusEndsThePurchaseItsWay) {
  const OutcomeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(DeliverAgainst(c.updates, c.reads, 12, c.recovery));
  EXPECT_EQ(payments.updateTickets.size(), c.updateCalls);
  // A purchase bought here has a ticket from its transaction and sends it; a recovery has none to
  // send.
  if (c.updateCalls) EXPECT_EQ(payments.updateTickets[0].has_value(), !c.recovery);
  EXPECT_EQ(payments.readTickets.size(), c.readCalls);
  EXPECT_EQ(seller.results.size(), c.succeeds ? 1u : 0u);
  EXPECT_EQ(store.confirmed.size(), c.completed ? 1u : 0u);
  EXPECT_EQ(message.shows, c.messages);
  EXPECT_TRUE(seller.failures.empty()) << "the failure report is dropped: the server answered";
  EXPECT_FALSE(wait.shown);
  if (c.succeeds) {
    EXPECT_EQ(seller.results[0].IsRecovery, c.recovery);
    // Up to here a granted purchase is still unconfirmed. This call is what tells the store, and
    // it can come long after the grant.
    seller.results[0].SuccessCallback();
    EXPECT_EQ(store.confirmed.size(), 1u);
    // Confirmed: a later delivery of the same receipt is confirmed again.
    store.Deliver("pack", billing::StoreKeys::kDefaultPrivateKey);
    RunFor(1);
    // The repeated delivery is checked with the server once more, so a row with 1 update call ends
    // with 2.
    EXPECT_EQ(payments.updateTickets.size(), c.updateCalls + 1);
  }
}

// The two numbers in a row are update calls and read calls. An update that keeps being refused is
// sent three times and no read follows: the purchase is completed ungranted, with a message unless
// it is a recovery or was fulfilled elsewhere. An accepted update leads to reads, at most three
// while the answer is PENDING, IN_PROCESS or an error, so PENDING then OK stops after 2. Reads
// that stay pending leave the purchase open, while a rejection ends it at the first read.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"Granted", {S::OK}, {S::OK}, false, 1, 1, true, false, 0},
        OutcomeCase{"AlreadyProvided",
                    {S::ALREADY_PROVIDED},
                    {S::ALREADY_PROVIDED},
                    false,
                    1,
                    1,
                    true,
                    false,
                    0},
        OutcomeCase{
            "UpdateInProcessIsNotRetried", {S::IN_PROCESS}, {S::OK}, false, 1, 1, true, false, 0},
        OutcomeCase{"RecoveredWithTheUpdatesTicket", {S::OK}, {S::OK}, true, 1, 1, true, false, 0},
        OutcomeCase{
            "UpdateFailsThreeTimes", {S::UNEXPECTED_ERROR}, {S::OK}, false, 3, 0, false, true, 1},
        OutcomeCase{
            "UpdateFailsInARecovery", {S::UNEXPECTED_ERROR}, {S::OK}, true, 3, 0, false, true, 0},
        OutcomeCase{"ReadStaysPending", {S::OK}, {S::PENDING}, false, 1, 3, false, false, 0},
        OutcomeCase{"ReadStaysInProcess", {S::OK}, {S::IN_PROCESS}, false, 1, 3, false, false, 1},
        OutcomeCase{
            "ReadPendingThenGranted", {S::OK}, {S::PENDING, S::OK}, false, 1, 2, true, false, 0},
        OutcomeCase{"ReadUnansweredThenGranted",
                    {S::OK},
                    {kServerError, S::OK},
                    false,
                    1,
                    2,
                    true,
                    false,
                    0},
        OutcomeCase{"Rejected", {S::OK}, {S::TRANSACTION_REJECTED}, false, 1, 1, false, true, 1},
        OutcomeCase{
            "FulfilledElsewhere", {S::FULFILLED_EXTERNALLY}, {S::OK}, false, 3, 0, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ServerErrorCase {
  const char* name;
  std::deque<S> updates;
  std::deque<S> reads;
  std::size_t updateCalls;
  std::size_t readCalls;
  /// No update was answered: the failure report is not dropped and ends in RecoveryFail.
  bool recoveryFail;
};

void PrintTo(const ServerErrorCase& c, std::ostream* os) { *os << c.name; }

class ServerErrorTest : public IAPServiceTest,
                        public ::testing::WithParamInterface<ServerErrorCase> {};

// A paid purchase whose confirmation met a server that could not answer is neither granted nor
// completed: the player is told, and the store's delivery at the next start grants it once.
TEST_P(ServerErrorTest, APurchaseTheServerCouldNotAnswerForIsGrantedAtTheNextStart) {
  const ServerErrorCase& c = GetParam();
  // 15 seconds cover three failed tries and the failure report that comes ten seconds after the
  // purchase went wrong.
  ASSERT_NO_FATAL_FAILURE(DeliverAgainst(c.updates, c.reads, 15));
  EXPECT_EQ(payments.updateTickets.size(), c.updateCalls);
  EXPECT_EQ(payments.readTickets.size(), c.readCalls);
  EXPECT_TRUE(seller.results.empty());
  EXPECT_TRUE(store.confirmed.empty()) << "completed ungranted: the payment is lost";
  EXPECT_EQ(message.shows, 1) << "something went wrong";
  EXPECT_FALSE(wait.shown);
  // RecoveryFail is left behind only when the updates ended in errors. Once an update is accepted
  // the report is dropped, even if each read then fails.
  EXPECT_EQ(iap.GetCurrentPurchaseData().ActionType == ActionType::RecoveryFail, c.recoveryFail);
  EXPECT_TRUE(seller.failures.empty());

  // The next start: the store delivers the purchase again, and the server answers.
  payments.updates = {S::ALREADY_PROVIDED};
  payments.reads = {S::OK};
  // The same service object plays the restarted game. The earlier buy is no longer in flight, so
  // this delivery counts as a recovery and is granted without a second message: shows stays at 1.
  EXPECT_EQ(store.Deliver("pack", billing::StoreKeys::kDefaultPrivateKey),
            billing::PurchaseProcessingResult::Pending);
  RunFor(1);
  ASSERT_EQ(seller.results.size(), 1u);
  EXPECT_TRUE(seller.results[0].IsRecovery);
  seller.results[0].SuccessCallback();
  EXPECT_EQ(store.confirmed.size(), 1u);
  EXPECT_EQ(message.shows, 1);
}

// The last row differs from three plain refusals only in its later tries, which meet errors. That
// is enough to keep the purchase open, where three refusals complete it ungranted. A read error
// after PENDING uses up one of the same three tries.
INSTANTIATE_TEST_SUITE_P(
    Calls, ServerErrorTest,
    ::testing::Values(
        ServerErrorCase{"EveryRead", {S::OK}, {kServerError}, 1, 3, false},
        ServerErrorCase{"ReadAfterPending", {S::OK}, {S::PENDING, kServerError}, 1, 3, false},
        ServerErrorCase{"EveryUpdate", {kServerError}, {S::OK}, 3, 0, true},
        ServerErrorCase{
            "UpdateAfterARefusal", {S::UNEXPECTED_ERROR, kServerError}, {S::OK}, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreFailureCase {
  const char* name;
  PurchaseFailureReason reason;
  ActionType action;
  /// The message shown, if any: the store cannot sell now, or something went wrong.
  const char* message;
};

void PrintTo(const StoreFailureCase& c, std::ostream* os) { *os << c.name; }

class StoreFailureTest : public IAPServiceTest,
                         public ::testing::WithParamInterface<StoreFailureCase> {};

// The store fails a purchase in flight: the seller hears it once, with the store's reason; the
// player sees the reason's message (none for a cancel); ten seconds later the report made once
// more records RecoveryFail, and raises nothing.
TEST_P(StoreFailureTest, AStoreFailureOfAPurchaseInFlightIsReportedOnce) {
  const StoreFailureCase& c = GetParam();
  Ready();
  ASSERT_TRUE(Buy());
  store.listener->OnPurchaseFailed(*store.WithId("pack"), c.reason);
  RunFor(0.1);
  ASSERT_EQ(seller.failures.size(), 1u);
  EXPECT_EQ(seller.failures[0].reason, c.reason);
  EXPECT_EQ(seller.failures[0].pageType, 200);
  // This has to be checked before the long run below, because the late report overwrites Cancel or
  // Fail with RecoveryFail.
  EXPECT_EQ(iap.GetCurrentPurchaseData().ActionType, c.action);
  EXPECT_FALSE(wait.shown);
  EXPECT_EQ(message.shows, c.message ? 1 : 0);
  if (c.message) {
    const auto expected = std::string(c.message) == "errorFailToPurchase"
                              ? player_data::ErrorPopupUtils::FailToPurchase()
                              : player_data::ErrorPopupUtils::ErrorSomethingWrongArgs({});
    // The cast gives a reference and throws if the popup was shown with arguments of another type.
    // Only the texts are compared, as the arguments also carry callbacks.
    EXPECT_EQ(std::any_cast<const core::SimplePopupArgs&>(message.lastArgs).MessageText,
              expected.MessageText);
  }
  RunFor(11);
  EXPECT_EQ(seller.failures.size(), 1u);
  EXPECT_EQ(iap.GetCurrentPurchaseData().ActionType, ActionType::RecoveryFail);
  EXPECT_EQ(message.shows, c.message ? 1 : 0);
}

// The reason decides both the recorded action and the message: a cancel is recorded as Cancel and
// stays silent, an unavailable product has its own text, and a declined payment gets the general
// one.
INSTANTIATE_TEST_SUITE_P(
    Reasons, StoreFailureTest,
    ::testing::Values(StoreFailureCase{"Cancelled", PurchaseFailureReason::UserCancelled,
                                       ActionType::Cancel, nullptr},
                      StoreFailureCase{"Declined", PurchaseFailureReason::PaymentDeclined,
                                       ActionType::Fail, "errorSomethingWrong"},
                      StoreFailureCase{"Unavailable", PurchaseFailureReason::ProductUnavailable,
                                       ActionType::Fail, "errorFailToPurchase"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IAPServiceTest, APurchaseIsCompletedWithTheStoreOnlyOnceWhatItsListenerGrantedIsSaved) {
  player_data::testing::SaveFolder saves;
  player_data::UserModel player;
  player.Load();
  user.save = &player;
  // The player is local to this test, while the fixture's user lives longer. Declared after the
  // player, this guard is destroyed before it and clears the pointer, also when an ASSERT ends the
  // test early.
  struct Forget {
    testing::FakePurchaseUser& user;
    ~Forget() { user.save = nullptr; }
  } forget{user};
  const int before = player.CurrentUser()->Coins;
  // A selling feature that grants into the save and completes the purchase in its listener.
  engine::Owner feature;
  iap.ProductPurchaseSucceed.Add(feature, std::function<void(const ProductPurchaseResult&)>(
                                              [&player](const ProductPurchaseResult& result) {
                                                // The order is the point of this test: change the
                                                // coins, save, then confirm. Confirming first would
                                                // let a crash in between lose coins that the store
                                                // regards as delivered.
                                                player.GetUser().Coins += 500;
                                                player.Save();
                                                result.SuccessCallback();
                                              }));
  std::optional<int> savedWhenCompleted;
  store.onConfirm = [&] {
    // Reads the coins back from the saved file and not from the player in memory, so a grant that
    // was not written yet would show as the old number. The optional stays empty if no
    // confirmation comes.
    savedWhenCompleted = player_data::ReadUserText(saves.Read("userData.data")).Coins;
  };
  ASSERT_NO_FATAL_FAILURE(DeliverAgainst({S::OK}, {S::OK}, 5));
  ASSERT_EQ(store.confirmed.size(), 1u);
  EXPECT_EQ(savedWhenCompleted, before + 500) << "the store is told after the grant is saved";
}

TEST_F(IAPServiceTest, AnUnknownFailureGivesWayToALateSuccess) {
  Ready();
  ASSERT_TRUE(Buy());
  // An Unknown failure is not passed to the seller at once, unlike the reasons in the table above.
  // The delivery 2 seconds later replaces it, and the 12 seconds after that show that no late
  // report follows.
  store.listener->OnPurchaseFailed(*store.WithId("pack"), PurchaseFailureReason::Unknown);
  RunFor(2);
  store.Deliver("pack", billing::StoreKeys::kDefaultPrivateKey);
  RunFor(12);
  EXPECT_EQ(seller.results.size(), 1u);
  EXPECT_TRUE(seller.failures.empty());
}

TEST_F(IAPServiceTest, AReceiptThatIsNotTheStoresIsCompletedUngranted) {
  Ready();
  ASSERT_TRUE(Buy());
  // The receipt names the right product and package, and only its signature comes from another
  // key. Complete closes the purchase with the store at once, so nothing is sent to the server and
  // nothing is granted.
  EXPECT_EQ(store.Deliver("pack", "q1n3Fv0d8lVq2n0ZUeX9oSxkQ3W5vB3tK7hP2yJf8aQ="),
            billing::PurchaseProcessingResult::Complete);
  EXPECT_FALSE(wait.shown);
  RunFor(12);
  EXPECT_TRUE(payments.updateTickets.empty());
  EXPECT_TRUE(seller.results.empty());
  EXPECT_EQ(iap.GetCurrentPurchaseData().ActionType,
            telemetry::StoreAnalyticsData::ActionType::RecoveryFail);
}

// Restoring asks only a started store, and only an Apple one takes the request; each step is
// logged.
TEST_F(IAPServiceTest, RestoringAsksAStartedAppleStoreAndLogsEachStep) {
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
  spdlog::default_logger()->sinks().push_back(sink);
  // Searches all that was logged so far, so a line proves its step only if no earlier step logs
  // the same text.
  const auto logged = [&](const std::string& line) {
    return out.str().find(line) != std::string::npos;
  };
  Announce({{"a", 1, 200}});
  iap.RestoreIosPurchases();
  EXPECT_TRUE(logged("RestorePurchases FAIL. Not initialized."));
  EXPECT_EQ(store.restoreRequests, 0);
  store.Started();
  iap.RestoreIosPurchases();  // this platform's store has no restore
  EXPECT_EQ(store.restoreRequests, 1);
  EXPECT_TRUE(logged("RestorePurchases FAIL. Not supported on this platform."));
  store.restores = true;
  iap.RestoreIosPurchases();
  EXPECT_TRUE(logged("RestorePurchases started ..."));
  ASSERT_TRUE(store.restoreDone);
  store.restoreDone(true);
  // The sink writes into a stream local to this test, so it has to leave the shared logger before
  // that stream is gone.
  spdlog::default_logger()->sinks().pop_back();
  EXPECT_TRUE(
      logged("RestorePurchases continuing: True. If no further messages, no purchases "
             "available to restore."));
}

}  // namespace
}  // namespace store
