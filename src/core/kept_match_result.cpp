#include "core/kept_match_result.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <sstream>
#include <string>

#include "core/save_utils.h"
#include "engine/files.h"

namespace core {
namespace {

constexpr std::string_view kBegun = "1";
constexpr std::string_view kResultTag = "result";
// More than any match pays: a damaged file, read as a match without a result.
constexpr int kMostCoins = 1000000;

void Write(std::string_view text) {
  try {
    engine::files::WriteAtomically(SaveUtils::UnfinishedMatchFilePath(), text, {.KeepCopy = false});
  } catch (const std::exception& failure) {
    spdlog::error("The match's state could not be kept: {}", failure.what());
  }
}

}  // namespace

void KeptMatch::MarkBegun() { Write(kBegun); }

void KeptMatch::KeepResult(const KeptMatchResult& result) {
  Write(fmt::format("{} {} {} {} {}", kResultTag, result.Outcome, result.Stars, result.Coins,
                    result.Paid ? 1 : 0));
}

void KeptMatch::Forget() {
  try {
    engine::files::Remove(SaveUtils::UnfinishedMatchFilePath());
  } catch (const std::exception& failure) {
    spdlog::error("The match's state could not be removed: {}", failure.what());
  }
}

std::optional<KeptMatch::State> KeptMatch::Read() {
  const auto text = engine::files::Read(SaveUtils::UnfinishedMatchFilePath());
  if (!text) return std::nullopt;
  std::istringstream words(*text);
  std::string tag;
  KeptMatchResult result;
  int paid = 0;
  if (words >> tag && tag == kResultTag &&
      words >> result.Outcome >> result.Stars >> result.Coins >> paid && result.Stars >= 0 &&
      result.Stars <= 3 && result.Coins >= 0 && result.Coins <= kMostCoins) {
    result.Paid = paid != 0;
    return State{.Result = result};
  }
  // The begun mark, or a file that cannot be read: a match without a result from the server.
  return State{};
}

}  // namespace core
