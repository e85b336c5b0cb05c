// The telemetry event stream: batches of records, no session. Only the test hooks read what is
// stored, so only a backend with them stores it: anyone may send, and every batch would stay. A
// batch sent again under the same "request_id" (its answer was lost) is acknowledged and not
// stored twice.
#include "backend/services.h"

namespace backend {

void AddEventRoutes(Router& router, Services& services) {
  services.Db.Exec(
      "CREATE TABLE IF NOT EXISTS event_batches (request_id TEXT PRIMARY KEY, received_at INTEGER,"
      " events TEXT);");

  router.Add("POST", "/client-event-stream/non-authenticated/events",
             [&services](ApiRequest& request) {
               const std::string requestId =
                   RequireAtMost(request.Header("request_id"), limits::kIdBytes, "request_id");
               if (requestId.empty()) throw ApiError(400, 400, "request_id is missing");
               const Json batch = request.JsonBody();
               if (!batch.is_array() || batch.empty() || batch.size() > limits::kEventsPerBatch) {
                 throw ApiError(400, 400, "A batch is an array of 1 to 20 events");
               }
               for (const Json& event : batch) {
                 if (!event.is_object() || !event.contains("EventName")) {
                   throw ApiError(400, 400, "Every event is an object with an EventName");
                 }
               }
               if (services.TestHooks) {
                 services.Db.Run("INSERT OR IGNORE INTO event_batches VALUES (?, ?, ?)",
                                 {requestId, services.Time.NowSeconds(), batch.dump()});
               }
               return ApiResponse::Empty(200);
             });
}

void AddEventTestHookRoutes(Router& router, Services& services) {
  // Every stored event in arrival order, each batch's request id beside its events.
  router.Add("POST", std::string(kTestHookPrefix) + "events", [&services](ApiRequest&) {
    Json batches = Json::array();
    for (const auto& row :
         services.Db.Query("SELECT request_id, events FROM event_batches ORDER BY rowid")) {
      batches.push_back(Json{{"request_id", AsText(row[0])},
                             {"events", ParseJson(AsText(row[1]), "A stored batch")}});
    }
    return ApiResponse::FromJson(batches);
  });
}

}  // namespace backend
