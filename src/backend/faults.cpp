/*
 * Keeps the ordered faults as counters under one mutex and turns them into a decision for each
 * request. Ordering a fault overwrites its counter rather than adding to it, and Next uses it up
 * one request at a time. The kinds are decided independently, so one request can take a drop, a
 * delay, an error status, a truncation and a loss together, using up one of each.
 */
#include "backend/faults.h"

namespace backend {

Faults::Decision Faults::Next(const std::string& path, bool canFail) {
  std::lock_guard lock(_mutex);
  if (_counting) ++_seen[path];
  Decision decision;
  if (_dropCount > 0) {
    --_dropCount;
    decision.Drop = true;
  } else if (std::chrono::steady_clock::now() < _dropUntil) {
    decision.Drop = true;
  }
  if (_delayCount > 0) {
    --_delayCount;
    decision.DelayMs = _delayMs;
  }
  // A request that takes an ordered failure, or cannot fail, does not advance _counted. With
  // _failEvery at 3, the third and sixth counted requests get the status.
  if (_failCount > 0 && path.starts_with(_failPath)) {
    --_failCount;
    decision.FailStatus = _failStatus;
  } else if (canFail && _failEvery > 0 && ++_counted % _failEvery == 0) {
    decision.FailStatus = _failEveryStatus;
  }
  if (_truncateCount > 0 && path.starts_with(_truncatePath)) {
    --_truncateCount;
    decision.Truncate = true;
  }
  if (_loseCount > 0) {
    --_loseCount;
    decision.Lose = true;
  }
  return decision;
}

void Faults::CountPaths(bool on) {
  std::lock_guard lock(_mutex);
  _counting = on;
  if (!on) _seen.clear();
}

void Faults::DropFor(std::chrono::milliseconds duration) {
  std::lock_guard lock(_mutex);
  // Measured on the steady clock, so a change of the system time does not stretch or cut the
  // window.
  _dropUntil = std::chrono::steady_clock::now() + duration;
}

void Faults::TruncateNext(int count, std::string pathPrefix) {
  std::lock_guard lock(_mutex);
  _truncateCount = count;
  _truncatePath = std::move(pathPrefix);
}

void Faults::LoseNext(int count) {
  std::lock_guard lock(_mutex);
  _loseCount = count;
}

void Faults::DropNext(int count) {
  std::lock_guard lock(_mutex);
  _dropCount = count;
}

void Faults::DelayNext(int count, int delayMs) {
  std::lock_guard lock(_mutex);
  _delayCount = count;
  _delayMs = delayMs;
}

void Faults::FailNext(int count, int status, std::string pathPrefix) {
  std::lock_guard lock(_mutex);
  _failCount = count;
  _failStatus = status;
  _failPath = std::move(pathPrefix);
}

void Faults::FailOneIn(int every, int status) {
  std::lock_guard lock(_mutex);
  _failEvery = every;
  _failEveryStatus = status;
  _counted = 0;
}

int Faults::Seen(const std::string& path) const {
  std::lock_guard lock(_mutex);
  auto found = _seen.find(path);
  return found == _seen.end() ? 0 : found->second;
}

void Faults::Reset() {
  std::lock_guard lock(_mutex);
  _dropUntil = {};
  _dropCount = _delayCount = _delayMs = _failCount = _failStatus = _truncateCount = _loseCount = 0;
  _failPath.clear();
  _truncatePath.clear();
  _failEvery = _failEveryStatus = _counted = 0;
  // _counting stays as it was, so counting by path goes on from zero.
  _seen.clear();
}

}  // namespace backend
