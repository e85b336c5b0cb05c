// The real-time messaging node's HTTP side: matching gives a node, an access token and the
// destination; the node's auth route turns the token into a socket session, or prolongs one.
#include "backend/messaging/messaging_node.h"
#include "backend/services.h"

namespace backend {

namespace {

// Gives a client its way to the messaging node over HTTP, and gives tests a handle on that node. A
// client calls match with its session to get an access token, then trades the token at the node's
// auth route for a socket session, which the same route later prolongs. The lasting state is in
// the MessagingNode behind services.Messaging, not in the handlers. They look the node up per
// request, so the routes can be registered without one and answer 503 until it runs.
messaging::MessagingNode& Node(Services& services) {
  if (!services.Messaging) throw ApiError(503, 503, "Messaging is not running");
  return *services.Messaging;
}

// A missing member and one that is not text both read as empty, which leaves the caller a single
// case to handle.
std::string TextMember(const Json& body, const char* key) {
  auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Throws and so returns nothing; the return type lets a handler write "return Unauthorized(...)"
// beside its other returns.
ApiResponse Unauthorized(const char* message) { throw ApiError(401, 401, message); }

}  // namespace

void AddMessagingRoutes(Router& router, Services& services) {
  router.Add("POST", "/messaging-cordane/public/match", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::string token = Node(services).IssueAccessToken(session.UserId);
    // Adding 1 to the path skips its first character. The parentheses are needed: without them the
    // 1 would be added to a std::string, which does not compile.
    const std::string address = BaseUrlOf(request) + (messaging::kNodePath + 1);
    return ApiResponse::FromJson(
        Json{{"token", token}, {"address", address}, {"destination", messaging::kDestination}});
  });
  router.Add("POST", std::string(messaging::kNodePath) + "/auth", [&services](ApiRequest& request) {
    // No player session is asked for here: the access token or the socket session stands in for
    // it.
    messaging::MessagingNode& node = Node(services);
    const Json body = request.JsonBody();
    if (!body.is_object()) throw ApiError(400, 400, "The body is not an object");
    // The query parameter decides between the two uses. When it is present an access token in the
    // body is not looked at, though the body must still be an object.
    if (const std::string* session = request.QueryValue("socket_session")) {
      // Prolonging: the session stands as long as the node knows it; after a restart it does
      // not, and the client goes back to matching.
      if (!node.Prolong(*session)) return Unauthorized("Unknown socket session");
      return ApiResponse::FromJson(
          Json{{"socketSession", *session},
               {"transports", messaging::MessagingNode::TransportsOffer()}});
    }
    const std::string granted = node.Authorize(TextMember(body, "accessToken"));
    // Authorize signals a refused token with an empty string.
    if (granted.empty()) return Unauthorized("Unknown access token");
    return ApiResponse::FromJson(Json{{"socketSession", granted},
                                      {"transports", messaging::MessagingNode::TransportsOffer()}});
  });
}

void AddMessagingTestHookRoutes(Router& router, Services& services) {
  const std::string prefix = std::string(kTestHookPrefix) + "messaging/";
  router.Add("POST", prefix + "publish", [&services](ApiRequest& request) {
    const std::string* user = request.QueryValue("userId");
    const std::string* type = request.QueryValue("type");
    if (!user || !type) throw ApiError(400, 400, "userId and type are required");
    // The request body is handed on as it came, without being parsed as JSON.
    Node(services).Publish(ParseInt(*user, "userId"), *type, request.Body);
    return ApiResponse::Empty(204);
  });
  router.Add("GET", prefix + "sent", [&services](ApiRequest& request) {
    const std::string* user = request.QueryValue("userId");
    if (!user) throw ApiError(400, 400, "userId is required");
    const std::int64_t userId = ParseInt(*user, "userId");
    return ApiResponse::FromJson(Json{{"sent", Node(services).SentBy(userId)},
                                      {"pending", Node(services).PendingFor(userId)}});
  });
  router.Add("GET", prefix + "held", [&services](ApiRequest&) {
    const messaging::MessagingNode& node = Node(services);
    return ApiResponse::FromJson(Json{{"sessionStates", node.SessionStatesHeld()},
                                      {"links", node.LinksHeld()},
                                      {"linkBytes", node.BytesHeld()},
                                      {"waitingBytes", node.WaitingBytesHeld()}});
  });
  router.Add("POST", prefix + "cut", [&services](ApiRequest& request) {
    // Three forms: with a status, links are closed with that code, for one user or with no user
    // named; with a userId alone, that user is cut; with neither, everyone is.
    if (const std::string* status = request.QueryValue("status")) {
      std::optional<std::int64_t> userId;
      if (const std::string* user = request.QueryValue("userId")) {
        userId = ParseInt(*user, "userId");
      }
      const std::int64_t code = ParseInt(*status, "status");
      // The range of WebSocket close codes. Checking it first also means the cast to int below
      // cannot lose anything.
      if (code < 1000 || code > 4999) throw ApiError(400, 400, "status must be 1000 to 4999");
      Node(services).CloseWith(static_cast<int>(code), userId);
    } else if (const std::string* user = request.QueryValue("userId")) {
      Node(services).Cut(ParseInt(*user, "userId"));
    } else {
      Node(services).CutAll();
    }
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "refuse-upgrade", [&services](ApiRequest& request) {
    const std::string* on = request.QueryValue("on");
    // Leaving "on" out switches the refusal on, and so does any value but "0", even "false". The
    // ignore-acks and mute hooks read it the same way.
    Node(services).SetUpgradesRefused(!on || *on != "0");
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "forget", [&services](ApiRequest&) {
    Node(services).Forget();
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "ignore-acks", [&services](ApiRequest& request) {
    const std::string* on = request.QueryValue("on");
    Node(services).SetAcknowledgementsIgnored(!on || *on != "0");
    return ApiResponse::Empty(204);
  });
  router.Add("POST", prefix + "mute", [&services](ApiRequest& request) {
    const std::string* on = request.QueryValue("on");
    Node(services).SetHeartbeatsMuted(!on || *on != "0");
    return ApiResponse::Empty(204);
  });
}

}  // namespace backend
