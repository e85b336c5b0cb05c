/*
 * Keeps attribution events in memory behind one mutex and answers the first start with fixed
 * conversion data. InitSdk has to come before StartSdk, which reads the listener once; events are
 * recorded whether or not the SDK was started.
 */
#include "platform/attribution_sdk.h"

#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include <spdlog/spdlog.h>

namespace platform {
namespace {

struct AttributionState {
  std::mutex mutex;
  std::vector<AttributionSdk::SentEvent> sent;
  IConversionDataListener* listener = nullptr;
  bool started = false;
  bool debug = false;
};

AttributionState& Attribution() {
  static AttributionState state;
  return state;
}

}  // namespace

std::string AttributionSdk::GetAttributionId() {
  // The static's initialiser runs once, even with several threads asking, so every call in a run
  // returns the same id. The bounds keep the random part at 19 digits.
  static const std::string kId = [] {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::mt19937_64 random(std::random_device{}());
    return std::to_string(now.count()) + "-" +
           std::to_string(std::uniform_int_distribution<std::uint64_t>(
               1'000'000'000'000'000'000ULL, 9'999'999'999'999'999'999ULL)(random));
  }();
  return kId;
}

void AttributionSdk::SetIsDebug(bool debug) {
  std::lock_guard lock(Attribution().mutex);
  Attribution().debug = debug;
}

void AttributionSdk::InitSdk(const std::string& devKey, const std::string&,
                             IConversionDataListener* listener) {
  std::lock_guard lock(Attribution().mutex);
  Attribution().listener = listener;
  if (devKey.empty()) spdlog::warn("Attribution starts without a developer key");
}

void AttributionSdk::StartSdk() {
  IConversionDataListener* listener = nullptr;
  {
    std::lock_guard lock(Attribution().mutex);
    // Only the first start goes on. One made without a listener uses up that chance: a listener
    // given later gets no answer.
    if (Attribution().started) return;
    Attribution().started = true;
    listener = Attribution().listener;
  }
  if (listener == nullptr) return;
  // The service answers later, on a thread of its own.
  std::thread([listener] {
    listener->onConversionDataSuccess(R"({"af_status":"Organic","is_first_launch":true})");
  }).detach();
}

void AttributionSdk::SendEvent(const std::string& name,
                               const std::map<std::string, std::string>& values) {
  std::lock_guard lock(Attribution().mutex);
  Attribution().sent.push_back({name, values});
  if (Attribution().debug) spdlog::debug("attribution event {}", name);
}

std::vector<AttributionSdk::SentEvent> AttributionSdk::SentEvents() {
  std::lock_guard lock(Attribution().mutex);
  // Returns a copy made under the lock, so later events or a clear do not disturb the caller's
  // list.
  return Attribution().sent;
}

void AttributionSdk::ClearSentEvents() {
  std::lock_guard lock(Attribution().mutex);
  Attribution().sent.clear();
}

bool AttributionSdk::IsStarted() {
  std::lock_guard lock(Attribution().mutex);
  return Attribution().started;
}

}  // namespace platform
