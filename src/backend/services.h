#pragma once

#include <functional>
#include <string>

#include "backend/clock.h"
#include "backend/database.h"
#include "backend/faults.h"
#include "backend/limits.h"
#include "backend/router.h"
#include "backend/rules.h"
#include "backend/sessions.h"

namespace backend {

namespace messaging {
class MessagingNode;
}

/// What every file of routes works with.
struct Services {
  Database& Db;
  Clock& Time;
  Sessions& Auth;
  const Rules& Rule;
  Faults& Fault;
  /// The content delivery tree that "/cdn/" serves; empty: none.
  std::string CdnDir;
  /// The real-time messaging node.
  messaging::MessagingNode* Messaging = nullptr;
  /// See BackendOptions::RivalWanted; empty: a lone search waits for a real player.
  std::function<void(const std::string&)> RivalWanted;
  /// What the social stand-ins' tokens are signed with: the TARNWICK_SOCIAL_SECRET setting of the
  /// environment, else the rules' "tokenSecret".
  std::string SocialTokenSecret;
  /// Whether the test hooks are on. What only they read is kept only then: a backend without them
  /// would keep it for ever.
  bool TestHooks = false;
};

// One file of routes per service; each creates its own tables.
void AddPaymentRoutes(Router& router, Services& services);
void AddOfferRoutes(Router& router, Services& services);
/// The piggy bank: status, contribute, claim.
void AddPiggyRoutes(Router& router, Services& services);
void AddBonusWheelRoutes(Router& router, Services& services);
/// The thief raffle: config, state, create, selectOption.
void AddRaffleRoutes(Router& router, Services& services);
/// The daily chest: generateState, selectOption, extraPick.
void AddDailyChestRoutes(Router& router, Services& services);
/// Whole days since the player's account was made.
std::int64_t AccountAgeDays(Services& services, std::int64_t userId);
void AddInAppRoutes(Router& router, Services& services);
void AddBonusRoutes(Router& router, Services& services);
void AddSegmentationRoutes(Router& router, Services& services);
void AddCouponRoutes(Router& router, Services& services);
/// The login streak: its state and the claim of its lowest due gift.
void AddCumulativeBonusRoutes(Router& router, Services& services);
/// Reward bundles, and the friend-invite service's bundle.
void AddBundleRoutes(Router& router, Services& services);
void AddAssetRoutes(Router& router, Services& services);
void AddProgressionRoutes(Router& router, Services& services);
void AddAccountRoutes(Router& router, Services& services);
/// Facebook, Apple, Google, cross-product and external-token registration and connect.
void AddSocialAccountRoutes(Router& router, Services& services);
/// A new account (not banned), for the registration services.
std::int64_t NewAccountUser(Services& services);
/// The answer of every registration: a one-time login token for `userId`, whether the account
/// is new, and a new installation token.
ApiResponse RegistrationAnswer(Services& services, std::int64_t userId, bool first,
                               const std::string& credentialType);
void AddDocumentRoutes(Router& router, Services& services);
void AddCdnRoutes(Router& router, Services& services);
/// The customer-support page that the game's settings open ("/support").
void AddSupportRoutes(Router& router, Services& services);
/// The pages the game opens in the browser: "/terms", "/privacy", "/data-protection" and
/// "/download".
void AddPageRoutes(Router& router, Services& services);
/// The messaging node's matching and session authorisation.
void AddMessagingRoutes(Router& router, Services& services);
/// The messaging node's hooks: publish to a user, read what a user sent, count what the node holds
/// of socket sessions, cut every connection or one user's, refuse WebSockets.
void AddMessagingTestHookRoutes(Router& router, Services& services);
/// "http://HOST/" for the host the request reached, when it is a plain host and port; else the
/// loopback address.
std::string BaseUrlOf(const ApiRequest& request);

/// The list of economy files that the content build wrote beside the delivery tree, as the
/// "ClientConfigs" asset's data items, addressed on the host the request reached; null when there
/// is none.
Json ClientConfigsFromCdn(const Services& services, const ApiRequest& request);
void AddBalanceRoutes(Router& router, Services& services);
void AddUserProfileRoutes(Router& router, Services& services);
void AddInventoryRoutes(Router& router, Services& services);
void AddSoftPaymentRoutes(Router& router, Services& services);
/// The telemetry event stream: no session, one copy per request id.
void AddEventRoutes(Router& router, Services& services);
/// Faults, sessions and the clock for tests; added only when the backend runs with test hooks.
void AddTestHookRoutes(Router& router, Services& services);
/// The account service's hooks: ban a user, count tracking calls.
void AddAccountTestHookRoutes(Router& router, Services& services);
/// The event stream's hook: every stored batch.
void AddEventTestHookRoutes(Router& router, Services& services);

/// Balances, for tests: move one of the session's player.
void AddWalletTestHookRoutes(Router& router, Services& services);

/// The player's server balance of a SKU (medals are 4500009); 0 when it holds none.
double GetBalance(Services& services, std::int64_t userId, std::int64_t skuId);
/// Moves a server balance by `delta`, never below 0; answers the new balance.
double AddBalance(Services& services, std::int64_t userId, std::int64_t skuId, double delta);
/// Keeps the most medals the player has held, which unlock the medal track's nodes.
void NoteProgressionPeak(Services& services, std::int64_t userId, double medals);
/// Adds to the stock of the player's inventory item of that SKU (a booster); never below 0.
void CreditInventoryItem(Services& services, std::int64_t userId, const std::string& skuId,
                         std::int64_t amount);
/// The levels of the player's cats and boosters follow the unit and booster tiers of an
/// uploaded profile document's content.
void SyncInventoryLevels(Services& services, std::int64_t userId, const Json& profileContent);
/// A player's PVP items as the game service sends them: the slots "captain", "booster" and
/// "special-booster" (the game's defaults where nothing is equipped) and the cats.
Json PVPInventoryOf(Services& services, std::int64_t userId);
/// PVP match-making: enter, check and cancel; two players waiting in one bracket are paired.
void AddPVPMatchMakingRoutes(Router& router, Services& services);
/// PVP games: ready, action, submit-turn and surrender; the topics go out through the node.
void AddPVPGameRoutes(Router& router, Services& services);
/// A new PVP game of two players: GAME_CREATED goes to both. Answers its id.
std::string CreatePVPGame(Services& services, std::int64_t firstUser, std::int64_t secondUser);
/// Credits what the server counts itself of reward bundles ({skuId, skuData}): the "pvpAmount"
/// of boosters goes to the inventory and of medals to the balance; coins, energy and stars are
/// the game's own.
void CreditServerGoods(Services& services, std::int64_t userId, const Json& bundles);
/// The payment page option of a page attribute id; null when none.
const Json* FindPaymentOption(const Rules& rules, std::int64_t pageAttributeId);

/// The largest transaction source type: the transaction's details carry it as a 32-bit integer.
inline constexpr std::int64_t kMaxTransactionSourceType = 2147483647;
/// A transaction source type that outside text holds: a whole number from 0 to
/// kMaxTransactionSourceType, else a 400.
std::int64_t ParseSourceType(const std::string& text);

/// A pending purchase of the payment page option `pageAttributeId`; answers its ticket.
std::int64_t CreatePaymentTransaction(Services& services, std::int64_t userId,
                                      std::int64_t pageAttributeId, std::int64_t sourceType);
/// A personal offer is bought once: the player's active offers priced by `paymentPageId` end.
void CloseBoughtOffers(Services& services, std::int64_t userId, std::int64_t paymentPageId);
/// Whether the player has an active offer, not yet run out, priced by `paymentPageId`.
bool IsOfferOnSale(Services& services, std::int64_t userId, std::int64_t paymentPageId);

/// Keeps a bonus for the player until collected; once per idempotence id. Answers its record. It is
/// offered from `activeFromSeconds` on, for `activeSeconds` from now.
Json GrantUserBonus(Services& services, std::int64_t userId, std::int64_t bonusTypeId,
                    const Json& skuUnits, const Json& additionalData,
                    const std::string& idempotenceId, std::int64_t activeSeconds,
                    std::int64_t activeFromSeconds = 0);

/// The prefix of the test hook routes.
inline constexpr const char* kTestHookPrefix = "/_test/";

}  // namespace backend
