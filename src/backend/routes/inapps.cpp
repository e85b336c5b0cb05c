// In-app messages by game event; an action on a message grants its bonus once.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "backend/services.h"

namespace backend {
namespace {

// Serves the messages listed in the "inapps" rules, their pictures, and the reports a client sends
// back about them. Both listing routes share one template, which checks the session, drops
// messages the player has viewed often enough and applies the route's own filter. The viewed route
// raises the counters in inapp_views that the listing reads, so reporting views is what makes a
// limited message disappear. The action route leaves those counters alone and passes the message's
// bonus to GrantUserBonus under a key made from the message id.
const std::string kInappsRoot = "/inapps/public/client";

/// A message's layout with its placeholders filled: "{base}" is the address the request reached
/// (where the pictures are), "{timerEnd}" the Unix second its countdown ends.
Json FilledData(Services& services, const Json& message, const ApiRequest& request) {
  // Filling the serialized text reaches a placeholder at any depth of the layout without walking
  // the tree.
  std::string text = message.value("data", Json::object()).dump();
  auto replace = [&text](const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that held the placeholder
    // itself could not keep the loop running.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
      text.replace(at, what.size(), with);
    }
  };
  replace("{base}", BaseUrlOf(request));
  // The digits land inside a JSON string and stay text: at second 1000 with a timerSeconds of 3600
  // the layout reads "4600". Without timerSeconds it is the current second.
  replace("{timerEnd}",
          std::to_string(services.Time.NowSeconds() + message.value("timerSeconds", 0)));
  return ParseJson(text, "An in-app message's layout");
}

// No row means the player has not reported a view yet, which counts as 0.
std::int64_t ViewCount(Services& services, const Json& message, std::int64_t userId) {
  const auto views =
      services.Db.Query("SELECT count FROM inapp_views WHERE user_id = ? AND inapp_id = ?",
                        {userId, message.value("id", 0)});
  return views.empty() ? 0 : AsInt(views.front()[0]);
}

// The expiration counts from this request, so each listing moves it: an expirationSeconds of 60
// gives now plus 60000 ms.
Json MessageBody(Services& services, const Json& message, std::int64_t userId,
                 const ApiRequest& request) {
  // The rules map an event's name to its number; a name missing from that map is sent as 0.
  const Json& events = Items(services.Rule.Get("inapps"), "events");
  return Json{{"action", message.value("action", 0)},
              {"bonuses", Json::object()},
              {"contentType", message.value("contentType", 0)},
              {"event", events.value(message.value("event", ""), 0)},
              {"expiration", services.Time.NowMs() + message.value("expirationSeconds", 0) * 1000},
              {"group", message.value("group", 0)},
              {"id", message.value("id", 0)},
              {"priority", message.value("priority", 0)},
              {"trigger", message.value("trigger", 0)},
              {"type", message.value("type", 0)},
              {"viewCount", ViewCount(services, message, userId)},
              {"data", FilledData(services, message, request)}};
}

// The filter runs before List returns, so the callers' lambdas may capture their locals by
// reference.
template <class Filter>
ApiResponse List(Services& services, ApiRequest& request, Filter wanted) {
  const Session session = services.Auth.Require(request);
  Json list = Json::array();
  for (const Json& message : Items(services.Rule.Get("inapps"), "messages")) {
    // A message with a limit is no longer offered once it was viewed that often.
    const std::int64_t limit = message.value("maxViews", std::int64_t{0});
    // With a limit of 3 the message is offered at counts 0, 1 and 2 and dropped at 3. A limit of 0
    // or none skips the query.
    if (limit > 0 && ViewCount(services, message, session.UserId) >= limit) continue;
    if (wanted(message)) list.push_back(MessageBody(services, message, session.UserId, request));
  }
  return ApiResponse::FromJson(list);
}

}  // namespace

void AddInAppRoutes(Router& router, Services& services) {
  // The messages' pictures, from the content build's folder beside the delivery tree. No session:
  // a picture is downloaded as any web picture is.
  router.Add("GET", "/inapps/public/pictures/{name}", [&services](ApiRequest& request) {
    const std::string name = request.Params["name"];
    // The allowed characters include no path separator, which keeps the name inside the picture
    // folder; ".." needs its own test because single dots are allowed. "cat_01.png" passes,
    // "Cat.png" and "a/b.png" get the 404.
    const bool plain =
        !name.empty() && name.size() <= 64 &&
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == std::string::npos &&
        name.find("..") == std::string::npos && name.ends_with(".png");
    if (!plain || services.CdnDir.empty()) throw ApiError(404, 404, "Not found");
    // For a CdnDir of "/data/cdn" this is "/data/inapp_pictures/<name>". The setting must not end
    // in a slash, or parent_path would strip just the slash and stay inside the delivery tree.
    const std::filesystem::path file =
        std::filesystem::path(services.CdnDir).parent_path() / "inapp_pictures" / name;
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ApiError(404, 404, "Not found");
    std::stringstream bytes;
    bytes << in.rdbuf();
    ApiResponse response = ApiResponse::Text(bytes.str());
    response.ContentType = "image/png";
    return response;
  });

  // The viewed route's ON CONFLICT clause needs this primary key.
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS inapp_views (user_id INTEGER, inapp_id INTEGER, count INTEGER,"
      " PRIMARY KEY (user_id, inapp_id));");

  router.Add("GET", kInappsRoot, [&services](ApiRequest& request) {
    const auto ids = request.QueryValues("id");
    return List(services, request, [&ids](const Json& message) {
      // No id in the query means every message; several ids are alternatives, so ids 3 and 7 list
      // both messages.
      if (ids.empty()) return true;
      for (const std::string& id : ids) {
        if (ParseInt(id, "id") == message.value("id", 0)) return true;
      }
      return false;
    });
  });

  router.Add("GET", kInappsRoot + "/events/{event}", [&services](ApiRequest& request) {
    const std::string event = request.Params["event"];
    // The name must match exactly, and an event no message has gives an empty list, not an error.
    return List(services, request,
                [&event](const Json& message) { return message.value("event", "") == event; });
  });

  router.Add("POST", kInappsRoot + "/viewed", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const Json body = request.JsonBody();
    if (!body.is_object()) throw ApiError(400, 400, "The body is not an object");
    const Json ids = body.value("inAppIds", Json::array());
    if (!ids.is_array() || ids.size() > limits::kInAppIdsPerReport) {
      throw ApiError(400, 400,
                     "inAppIds must be a list of at most " +
                         std::to_string(limits::kInAppIdsPerReport) + " ids");
    }
    // Every id is checked before the first write, so one bad id refuses the whole report and
    // counts nothing.
    for (const Json& id : ids) {
      if (!IsIntegerIn(id, 0, std::numeric_limits<std::int64_t>::max())) {
        throw ApiError(400, 400, "An in-app message id is a whole number, not below 0");
      }
    }
    // Only the views of the rules' messages are ever read: an id that names none is let go, or
    // a client could make up ids and keep every one of them for good.
    const Json& messages = Items(services.Rule.Get("inapps"), "messages");
    // A message without an id yields null here, which equals no number.
    auto known = [&messages](const Json& id) {
      return std::any_of(messages.begin(), messages.end(),
                         [&id](const Json& message) { return message.value("id", Json()) == id; });
    };
    Database::Transaction transaction(services.Db);
    for (const Json& id : ids) {
      if (!known(id)) continue;
      // The first view creates the row with 1 and later ones add to it. An id repeated in one
      // report counts each time: [5, 5] adds 2.
      services.Db.Run(
          "INSERT INTO inapp_views VALUES (?, ?, 1) ON CONFLICT (user_id, inapp_id)"
          " DO UPDATE SET count = count + 1",
          {session.UserId, id.get<std::int64_t>()});
    }
    transaction.Commit();
    return ApiResponse::Empty(200);
  });

  router.Add("POST", kInappsRoot + "/{id}/action", [&services](ApiRequest& request) {
    const Session session = services.Auth.Require(request);
    const std::int64_t id = ParseInt(request.Params["id"], "id");
    const Json action = request.JsonBody();
    for (const Json& message : Items(services.Rule.Get("inapps"), "messages")) {
      if (message.value("id", 0) != id) continue;
      // A message without a bonus is a valid target: the client gets an empty object, not the 404.
      if (!message.contains("actionBonus")) return ApiResponse::FromJson(Json::object());
      const Json& bonus = message["actionBonus"];
      // The key names the message and not the action, so two different actions on message 12 both
      // use "inapp-12".
      Json granted = GrantUserBonus(
          services, session.UserId, bonus.value("bonusTypeId", 0), bonus["skuUnits"],
          Json{{"inApp", id},
               {"action", RequireAtMost(action.value("action", ""), limits::kIdBytes, "action")}},
          "inapp-" + std::to_string(id), 86400 * 7);
      // One result per unit of the bonus, taken from the rules; the outcome of the grant itself is
      // in userBonus.
      Json rewards = Json::array();
      for (const Json& unit : bonus["skuUnits"]) {
        rewards.push_back(Json{{"skuId", unit.value("skuId", 0)},
                               {"statusCode", 0},
                               {"status", "OK"},
                               {"result", unit["skuData"]}});
      }
      return ApiResponse::FromJson(Json{{"userBonus", granted}, {"rewardResults", rewards}});
    }
    throw ApiError(404, 404, "No such message");
  });
}

}  // namespace backend
