// Any bytes as the body of a server's answer, read as records the game takes from its servers
// (the first byte picks which): HTTP answers through the game's DTO formatter, the PVP topics'
// payloads the way the messaging client reads them. A record, or a DtoFormatterException; a
// record that was read writes and reads back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "level/pvp/pvp_game_data_io.h"
#include "net/api/dto_formatter.h"
#include "net/api/dto_formatter_io.h"
#include "net/api/meta/coupons_api_service.h"
#include "net/api/offers/personal_offers_client.h"
#include "net/api/payments/payment_records.h"
#include "net/api/user_service_api_base.h"
#include "net/messaging/client/messaging_subscription_io.h"
#include "net/messaging/game/messaging_service.h"

namespace {

template <class T>
void ReadBack(const net::IDtoFormatter& formatter, std::string_view body) {
  T record;
  try {
    record = formatter.Deserialize<T>(body);
  } catch (const net::DtoFormatterException&) {
    return;
  }
  formatter.Deserialize<T>(formatter.Serialize(record));
}

template <class T>
void ReadTopic(std::string_view body) {
  const net::messaging::MessagingServiceDtoFormatter formatter;
  try {
    net::messaging::DtoTypeOf<T>().Read(formatter, body);
  } catch (const net::DtoFormatterException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const net::JsonDtoFormatter formatter;
  switch (data[0] % 8) {
    case 0:
      ReadBack<net::payments::PaymentPage>(formatter, body);
      break;
    case 1:
      ReadBack<std::vector<net::offers::OfferDto>>(formatter, body);
      break;
    case 2:
      ReadBack<net::coupons::CollectCoupon>(formatter, body);
      break;
    case 3:
      ReadBack<net::coupons::ServerErrorInfo>(formatter, body);
      break;
    case 4:
      ReadBack<std::optional<net::UserServiceErrorResponse>>(formatter, body);
      break;
    case 5:
      ReadTopic<level::PVPGameCreatedMessagePayload>(body);
      break;
    case 6:
      ReadTopic<level::PVPTurnSwitchedMessagePayload>(body);
      break;
    default:
      ReadTopic<level::PVPGameFinishedMessagePayload>(body);
      break;
  }
  return 0;
}
