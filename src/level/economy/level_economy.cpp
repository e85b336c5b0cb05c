/*
 * Answers questions about loaded level rows and extra-moves offers: coins for stars, usable thief
 * offers, rows by chapter or building, and bonus rewards. The row lists are filtered from `_data`
 * on first request and then kept per id. Rows must therefore be in place before the first lookup,
 * since later changes to `_data` do not reach a list already built. These const lookups write to
 * the caches, so concurrent callers need their own synchronisation.
 */
#include "level/economy/level_economy.h"

#include <charconv>

#include <fmt/format.h>

#include "level/economy/sku_data.h"
#include "level/model/level_ids.h"

namespace level {

namespace {

// Weight, moves and stars stay 0, so an offer that is never filled in is left out by
// GetThiefOffers.
std::shared_ptr<ThiefOfferData> NamedOffer(std::string name) {
  auto offer = std::make_shared<ThiefOfferData>();
  offer->ThiefOfferName = std::move(name);
  return offer;
}

bool IsOffered(const std::shared_ptr<ThiefOfferData>& offer) {
  return offer && offer->_moves > 0 && offer->_stars > 0 && offer->_weight > 0;
}

// The whole text must be consumed: "-3" parses, but "3x", " 3" and "+3" throw. `bonus` is passed
// along only for the message.
int ParseDecimal(std::string_view text, std::string_view bonus) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(fmt::format("Moves offer bonus \"{}\" is not id:amount", bonus));
  }
  return value;
}

}  // namespace

LevelData::LevelData()
    : _easyThiefOffer(NamedOffer("Easy")),
      _mediumThiefOffer(NamedOffer("Medium")),
      _hardThiefOffer(NamedOffer("Hard")) {}

// With the default table 16, 24, 40, two stars give 40 and three or more give 80; zero or negative
// stars give 0.
int LevelData::GetTotalCoinsForStars(int stars) const {
  int total = 0;
  const int count = std::min(stars, static_cast<int>(_coinsToStars.size()));
  for (int i = 0; i < count; ++i) total += _coinsToStars[static_cast<size_t>(i)];
  return total;
}

// With the default table, going from 1 to 3 stars pays 80 - 16 = 64. A worse replay would give a
// negative difference, hence the floor.
int LevelData::GetNewCoins(int newStars, int oldStars) const {
  return std::max(0, GetTotalCoinsForStars(newStars) - GetTotalCoinsForStars(oldStars));
}

std::vector<std::shared_ptr<ThiefOfferData>> LevelData::GetThiefOffers() const {
  std::vector<std::shared_ptr<ThiefOfferData>> offers;
  for (const auto& offer : {_easyThiefOffer, _mediumThiefOffer, _hardThiefOffer}) {
    if (IsOffered(offer)) offers.push_back(offer);
  }
  return offers;
}

// A std::map keeps its elements in place when others are added, so the returned reference survives
// later calls for other chapters. A chapter without rows caches an empty list.
const std::vector<std::shared_ptr<LevelData>>& LevelEconomy::GetChapterLevels(int chapterId) const {
  const auto found = _chapterLevels.find(chapterId);
  if (found != _chapterLevels.end()) return found->second;
  std::vector<std::shared_ptr<LevelData>> levels;
  for (const auto& row : _data) {
    if (row && row->_chapterId == chapterId) levels.push_back(row);
  }
  return _chapterLevels.emplace(chapterId, std::move(levels)).first->second;
}

std::shared_ptr<LevelData> LevelEconomy::GetLevelData(int chapterId, int levelId) const {
  for (const auto& row : GetChapterLevels(chapterId)) {
    if (row->_levelId == levelId) return row;
  }
  return nullptr;
}

std::string MapLevelName(const LevelEconomy* levels, int levelId) {
  const auto row =
      levels ? levels->GetLevelData(LevelUtils::GetChapterIndexFromId(levelId), levelId) : nullptr;
  if (row && !row->Name().empty()) return row->Name();
  return std::to_string(LevelUtils::GetLevelIndexFromId(levelId));
}

std::string MapLevelName(IEconomySource* economy, int levelId) {
  const auto levels = economy ? economy->GetEconomy<LevelEconomy>() : nullptr;
  return MapLevelName(levels.get(), levelId);
}

const std::vector<int>& LevelEconomy::GetLevelIdsByBuilding(int boxId) const {
  const auto found = _boxLevels.find(boxId);
  if (found != _boxLevels.end()) return found->second;
  std::vector<int> ids;
  for (const auto& row : _data) {
    if (row && row->_boxId == boxId) ids.push_back(row->_levelId);
  }
  return _boxLevels.emplace(boxId, std::move(ids)).first->second;
}

// "12:3" becomes id 12, amount 3. The split is at the first delimiter, so "12:3:4" throws on
// "3:4". One malformed bonus discards the whole result.
std::vector<RewardEntityPtr> MovesBuyData::Bonus() const {
  std::vector<RewardEntityPtr> rewards;
  for (const std::string& bonus : _bonus) {
    const size_t split = bonus.find(BonusDelimiter);
    if (split == std::string::npos) {
      throw std::invalid_argument(fmt::format("Moves offer bonus \"{}\" is not id:amount", bonus));
    }
    const int skuId = ParseDecimal(std::string_view(bonus).substr(0, split), bonus);
    const int amount = ParseDecimal(std::string_view(bonus).substr(split + 1), bonus);
    // Both halves are parsed before this skip, so a malformed id throws even when the amount is 0.
    if (amount < 1) continue;
    SkuData record;
    record.skuId = skuId;
    record.additionalData = SkuData::AdditionalData{.amount = static_cast<double>(amount)};
    if (RewardEntityPtr entity = SkuDataUtil::BuildEntityFromSkuData(&record)) {
      rewards.push_back(std::move(entity));
    }
  }
  return rewards;
}

std::vector<std::shared_ptr<const MovesBuyData>> MovesBuyEconomy::GetChapterMovesBuy(
    int chapterId) const {
  // A chapter past the end of the list has no offers, like a chapter without any.
  if (chapterId < 0 || chapterId >= static_cast<int>(_data.size())) return {};
  const auto& entry = _data[static_cast<size_t>(chapterId)];
  if (!entry) return {};
  // The list is new, but its pointers share the economy's offers, as const.
  return {entry->MovesBuy.begin(), entry->MovesBuy.end()};
}

}  // namespace level
