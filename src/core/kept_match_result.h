#pragma once

#include <optional>

namespace core {

/// What the server said of a match, kept from the moment it arrived until the result screen has
/// paid it: a stop in between (the app killed) pays it at the next start instead of losing it.
struct KeptMatchResult {
  /// The outcome as the server's record numbers it (win, loss, tie, cancel).
  int Outcome = 0;
  int Stars = 0;
  int Coins = 0;
  /// Whether the result screen pays these stars and coins (a win or a tie).
  bool Paid = false;
};

/// A match's state across a stop, in one small file: begun, its result kept, or nothing.
class KeptMatch {
 public:
  /// The match has begun and no result has come yet.
  static void MarkBegun();
  /// The server's result arrived: kept at once, replacing the begun mark.
  static void KeepResult(const KeptMatchResult& result);
  /// The result was shown and paid, or the match was left: nothing to do at the next start.
  static void Forget();

  struct State {
    /// Empty for a match cut short before any result came.
    std::optional<KeptMatchResult> Result;
  };
  /// The state left by the last run, or none when no match was open.
  static std::optional<State> Read();
};

}  // namespace core
