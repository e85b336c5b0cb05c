// The profile document service: one document per player with an optimistic version. A PUT must
// name the version the server holds (0 before the first); it then gets the next one. Anything
// else is a conflict that names the current version.
#include "backend/services.h"

namespace backend {
namespace {

constexpr const char* kProfilePath = "/tarnwick-document-service/public/document/profile";

void CreateTables(Database& db) {
  db.Exec(
      "CREATE TABLE IF NOT EXISTS profile_documents ("
      " user_id INTEGER PRIMARY KEY, version INTEGER NOT NULL, content TEXT NOT NULL)");
}

std::int64_t MaxDocumentBytes(const Rules& rules) {
  return rules.Get("document").value("maxDocumentBytes", std::int64_t{4 * 1024 * 1024});
}

ApiResponse GetProfile(Services& services, const ApiRequest& request) {
  const Session session = services.Auth.Require(request);
  const auto rows = services.Db.Query(
      "SELECT version, content FROM profile_documents WHERE user_id = ?", {session.UserId});
  if (rows.empty()) return ApiResponse::Empty(204);
  const auto version = std::get<std::int64_t>(rows[0][0]);
  return ApiResponse::FromJson(
      Json{{"version", version},
           {"content", ParseJson(std::get<std::string>(rows[0][1]), "The stored document")}});
}

ApiResponse PutProfile(Services& services, const ApiRequest& request) {
  const Session session = services.Auth.Require(request);
  if (static_cast<std::int64_t>(request.Body.size()) > MaxDocumentBytes(services.Rule)) {
    throw ApiError(413, 413, "The document is too large");
  }
  const Json body = request.JsonBody();
  if (!body.is_object() || !body.contains("version") || !body["version"].is_number_unsigned() ||
      !body.contains("content") || !body["content"].is_object()) {
    throw ApiError(400, 400, "A document needs a version and a content object");
  }
  const auto given = body["version"].get<std::uint64_t>();

  Database::Transaction transaction(services.Db);
  const auto rows = services.Db.Query("SELECT version FROM profile_documents WHERE user_id = ?",
                                      {session.UserId});
  const std::uint64_t current =
      rows.empty() ? 0 : static_cast<std::uint64_t>(std::get<std::int64_t>(rows[0][0]));
  if (given != current) {
    return ApiResponse::FromJson(Json{{"code", 409},
                                      {"message", "The document has a newer version"},
                                      {"content", {{"version", current}}}},
                                 409);
  }
  const std::uint64_t next = current + 1;
  services.Db.Run(
      "INSERT INTO profile_documents (user_id, version, content) VALUES (?, ?, ?) "
      "ON CONFLICT(user_id) DO UPDATE SET version = excluded.version, content = excluded.content",
      {session.UserId, static_cast<std::int64_t>(next), body["content"].dump()});
  // The inventory's item levels follow the unit and booster tiers the player uploads, in the
  // same transaction: a document may name thousands of tiers, and a commit of each (with its
  // sync) held every other request for seconds.
  SyncInventoryLevels(services, session.UserId, body["content"]);
  transaction.Commit();
  return ApiResponse::FromJson(Json{{"version", next}});
}

}  // namespace

void AddDocumentRoutes(Router& router, Services& services) {
  CreateTables(services.Db);
  router.Add("GET", kProfilePath,
             [&services](ApiRequest& request) { return GetProfile(services, request); });
  router.Add("PUT", kProfilePath,
             [&services](ApiRequest& request) { return PutProfile(services, request); });
}

}  // namespace backend
