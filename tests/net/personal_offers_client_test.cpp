#include <gtest/gtest.h>

#include "net/api/offers/personal_offers_client.h"
#include "net/backend_process.h"

namespace net::offers {
namespace {

class PersonalOffersTest : public ::testing::Test, public testing::ClientFixture {
 protected:
  // The base's own path is dropped: the service lives at the root of the host.
  PersonalOffersClient client{http, std::make_shared<JsonDtoFormatter>(), backend.Url("api/")};
};

TEST_F(PersonalOffersTest, AddressesSitAtTheRootOfTheHost) {
  EXPECT_EQ(client.ActiveOffersUrl(), backend.Url("OffersService/public/v3/activeOffers"));
  EXPECT_THROW(PersonalOffersClient(http, std::make_shared<JsonDtoFormatter>(), "not a url"),
               std::invalid_argument);
}

TEST_F(PersonalOffersTest, ATriggerCreatesOffersOnceThenRests) {
  EXPECT_EQ(Wait(client.GetActiveOffersAsync(std::nullopt, {})).State,
            OffersState::NoActiveOffersFound);
  EXPECT_FALSE(Wait(client.IsTriggerOnCooldownAsync(3, {})));

  const Offers created = Wait(client.TriggerOffersAsync(std::vector<std::int32_t>{1}, 3, 5, {}));
  ASSERT_EQ(created.State, OffersState::OffersTriggeredSuccessfully);
  ASSERT_EQ(created.Data->size(), 1u);
  EXPECT_EQ(created.Data->at(0).AssetId, "offer_starter");
  EXPECT_EQ(created.Data->at(0).ActiveOptionId, 24011);
  EXPECT_GT(created.Data->at(0).TimeToFinishInSec, 7000);

  EXPECT_TRUE(Wait(client.IsTriggerOnCooldownAsync(3, {})));
  EXPECT_EQ(Wait(client.TriggerOffersAsync(std::nullopt, 3, std::nullopt, {})).State,
            OffersState::NoNewOffersCreatedForUser);
  const Offers active = Wait(client.GetActiveOffersAsync(std::vector<std::int32_t>{1, 2}, {}));
  ASSERT_EQ(active.State, OffersState::ActiveOffers);
  EXPECT_EQ(active.Data->at(0).OfferId, created.Data->at(0).OfferId);
}

TEST_F(PersonalOffersTest, AnOfferIsBoughtForATicket) {
  const std::string id =
      Wait(client.TriggerOffersAsync(std::nullopt, 3, std::nullopt, {})).Data->at(0).OfferId;
  EXPECT_GT(Wait(client.PurchaseAsync(24011, id, 4, {})), 0);
  try {
    Wait(client.PurchaseAsync(24011, "offer-unknown", std::nullopt, {}));
    FAIL();
  } catch (const NotFoundException& error) {
    EXPECT_STREQ(error.what(), "No such offer");
  }
}

TEST_F(PersonalOffersTest, OnlyTakeOrLeaveOffersAreCancelledAndIdsStayInTheirSegment) {
  const std::string keep =
      Wait(client.TriggerOffersAsync(std::nullopt, 3, std::nullopt, {})).Data->at(0).OfferId;
  const std::string drop =
      Wait(client.TriggerOffersAsync(std::nullopt, 5, std::nullopt, {})).Data->at(0).OfferId;
  EXPECT_THROW(Wait(client.CancelTakeOrLeaveOfferAsync(keep, {})), InvalidRequestException);
  Wait(client.CancelTakeOrLeaveOfferAsync(drop, {}));
  EXPECT_EQ(Wait(client.GetActiveOffersAsync(std::nullopt, {})).Data->size(), 1u);
  // An id that looks like a path or a query names no offer and reaches no other endpoint.
  for (const char* hostile : {"../../payment-page-service/public/page?pageId=1", "..", "a?b#c"}) {
    EXPECT_THROW(Wait(client.CancelTakeOrLeaveOfferAsync(hostile, {})), NotFoundException)
        << hostile;
  }
}

TEST_F(PersonalOffersTest, UnexpectedAnswersAreUnknownErrors) {
  backend.Hook("fail?count=1&status=502");
  try {
    Wait(client.IsTriggerOnCooldownAsync(3, {}));
    FAIL();
  } catch (const UnknownErrorException& error) {
    EXPECT_EQ(error.StatusCode, 502);
  }
  PersonalOffersClient anonymous{testing::MakeHttpService(), std::make_shared<JsonDtoFormatter>(),
                                 backend.BaseUrl()};
  EXPECT_THROW(Wait(anonymous.GetActiveOffersAsync(std::nullopt, {})), UnauthorizedException);
}

}  // namespace
}  // namespace net::offers
