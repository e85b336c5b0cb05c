#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace backend {

/// Faults that tests order through the hook routes: answers dropped (the connection closes with
/// no answer), lost (the request is served, then the connection closes with no answer), delayed,
/// or replaced by an error status. Hook routes themselves are never touched.
class Faults {
 public:
  struct Decision {
    bool Drop = false;
    int DelayMs = 0;
    int FailStatus = 0;     ///< 0: answer normally
    bool Truncate = false;  ///< the answer breaks off in the middle of its body
    bool Lose = false;      ///< served, but the answer never leaves
  };

  /// What to do with the next answer; counts the request by path while counting is on. A request
  /// that cannot take an error status (the messaging node's transports) is left out of
  /// FailOneIn's count.
  Decision Next(const std::string& path, bool canFail = true);
  /// Whether requests are counted by path for `Seen`. Only the test hooks read the counts, so a
  /// backend without them keeps none: every new path a client makes up would grow it for good.
  void CountPaths(bool on);
  void DropFor(std::chrono::milliseconds duration);
  void DropNext(int count);
  void DelayNext(int count, int delayMs);
  /// With a `pathPrefix`, only requests whose path starts with it take (and use up) the faults.
  void FailNext(int count, int status, std::string pathPrefix = {});
  /// From now on one request in `every` (the every-th, the 2*every-th, ...) gets `status`, on top
  /// of the faults ordered for the next ones; 0 ends it.
  void FailOneIn(int every, int status);
  void TruncateNext(int count, std::string pathPrefix = {});
  void LoseNext(int count);
  /// How many requests reached `path` since the last Reset.
  int Seen(const std::string& path) const;
  void Reset();

 private:
  mutable std::mutex _mutex;
  std::chrono::steady_clock::time_point _dropUntil{};
  int _dropCount = 0;
  int _delayCount = 0;
  int _delayMs = 0;
  int _failCount = 0;
  int _failStatus = 0;
  std::string _failPath;
  int _failEvery = 0;
  int _failEveryStatus = 0;
  int _counted = 0;
  int _truncateCount = 0;
  std::string _truncatePath;
  int _loseCount = 0;
  bool _counting = false;
  std::map<std::string, int> _seen;
};

}  // namespace backend
