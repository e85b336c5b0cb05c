#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "level/economy/economy_source.h"
#include "level/economy/reward_entities.h"

namespace level {

/// The thief of a level's economy row.
struct ThiefData {
  /// The gold that the end-of-level thief phase pays out.
  int _totalGold = 0;
  int _turns = 0;

  int TotalGold() const { return _totalGold; }
  int Turns() const { return _turns; }
};
BOOST_DESCRIBE_STRUCT(ThiefData, (), (_totalGold, _turns))

/// One in-level thief offer. Its name and per-show id are never stored.
struct ThiefOfferData {
  int _weight = 0;
  int _moves = 0;
  int _stars = 0;
  std::string ThiefOfferName;
  std::string ThiefOfferId;

  int Weight() const { return _weight; }
  int Moves() const { return _moves; }
  int Stars() const { return _stars; }
};
BOOST_DESCRIBE_STRUCT(ThiefOfferData, (), (_weight, _moves, _stars))

/// The economy row of one level.
class LevelData {
 public:
  LevelData();

  int ChapterId() const { return _chapterId; }
  /// Chapter times 1000 plus the level's 1-based index in the chapter.
  int LevelId() const { return _levelId; }
  /// The map building the level belongs to.
  int BoxId() const { return _boxId; }
  /// The 1-based position in the chapter; the highest marks the chapter's last level.
  int OrderNumber() const { return _orderNumber; }
  int EnergyCost() const { return _energyCost; }
  /// The level's moves; above 0 it replaces the level file's.
  int TurnCount() const { return _turnCount; }
  const std::string& Name() const { return _name; }
  bool CanTriggerThiefOffer() const { return _canTriggerThiefOffer; }
  const std::optional<ThiefData>& Thief() const { return _thief; }
  const std::shared_ptr<ThiefOfferData>& EasyThiefOffer() const { return _easyThiefOffer; }
  const std::shared_ptr<ThiefOfferData>& MediumThiefOffer() const { return _mediumThiefOffer; }
  const std::shared_ptr<ThiefOfferData>& HardThiefOffer() const { return _hardThiefOffer; }
  /// Star scores; above 0 each replaces the level file's.
  int ScoreStar1() const { return _scoreStar1; }
  int ScoreStar2() const { return _scoreStar2; }
  int ScoreStar3() const { return _scoreStar3; }

  /// The coins of the first `stars` entries of the coins-per-star table.
  int GetTotalCoinsForStars(int stars) const;
  /// What improving from `oldStars` to `newStars` pays; never below 0.
  int GetNewCoins(int newStars, int oldStars) const;
  /// The easy, medium and hard offers whose moves, stars and weight are all above 0.
  std::vector<std::shared_ptr<ThiefOfferData>> GetThiefOffers() const;

  int _chapterId = 0;
  int _levelId = 0;
  int _boxId = 0;
  int _orderNumber = 0;
  int _energyCost = 0;
  int _turnCount = 0;
  std::string _name;
  bool _canTriggerThiefOffer = false;
  std::optional<ThiefData> _thief;
  std::shared_ptr<ThiefOfferData> _easyThiefOffer;
  std::shared_ptr<ThiefOfferData> _mediumThiefOffer;
  std::shared_ptr<ThiefOfferData> _hardThiefOffer;
  int _scoreStar1 = 0;
  int _scoreStar2 = 0;
  int _scoreStar3 = 0;
  std::vector<int> _coinsToStars = {16, 24, 40};
};
BOOST_DESCRIBE_STRUCT(LevelData, (),
                      (_chapterId, _levelId, _boxId, _orderNumber, _energyCost, _turnCount, _name,
                       _canTriggerThiefOffer, _thief, _easyThiefOffer, _mediumThiefOffer,
                       _hardThiefOffer, _scoreStar1, _scoreStar2, _scoreStar3, _coinsToStars))

/// The economy row of every level of every chapter.
class LevelEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "LevelEconomy";

  /// The rows of the chapter, in file order; the same list on every call.
  const std::vector<std::shared_ptr<LevelData>>& GetChapterLevels(int chapterId) const;
  /// The first row of the chapter with the level id, or null.
  std::shared_ptr<LevelData> GetLevelData(int chapterId, int levelId) const;
  /// The level ids of a map building, in file order.
  const std::vector<int>& GetLevelIdsByBuilding(int boxId) const;

  std::vector<std::shared_ptr<LevelData>> _data;

 private:
  mutable std::map<int, std::vector<std::shared_ptr<LevelData>>> _chapterLevels;
  mutable std::map<int, std::vector<int>> _boxLevels;
};
BOOST_DESCRIBE_STRUCT(LevelEconomy, (), (_data))

/// What the level's button on the map reads, so that every text that names a level names it so:
/// the name of the level's row, or, with no level economy, no row or an unnamed one, the level's
/// 1-based index in its chapter.
std::string MapLevelName(const LevelEconomy* levels, int levelId);
/// The same, from the level economy of `economy`; a null source has none.
std::string MapLevelName(IEconomySource* economy, int levelId);

/// Points per scoring event.
struct LevelScoringParams {
  int _overlayDestroyedScore = 0;
  int _scoutCollectedScore = 0;
  int _unitMatchedScore = 0;
  int _killElementScore = 0;
  int _tileZoneDestroyedScore = 0;
  int _barricadeDestroyedScore = 0;
  int _killBossScoreMultiplier = 0;
  int _thiefJumpScore = 0;
  int _boosterStartUsingScore = 0;
  int _thiefScore = 0;

  int OverlayDestroyedScore() const { return _overlayDestroyedScore; }
  int ScoutCollectedScore() const { return _scoutCollectedScore; }
  int UnitMatchedScore() const { return _unitMatchedScore; }
  int KillElementScore() const { return _killElementScore; }
  int TileZoneDestroyedScore() const { return _tileZoneDestroyedScore; }
  int BarricadeDestroyedScore() const { return _barricadeDestroyedScore; }
  int KillBossScoreMultiplier() const { return _killBossScoreMultiplier; }
  int ThiefJumpScore() const { return _thiefJumpScore; }
  int BoosterStartUsingScore() const { return _boosterStartUsingScore; }
  int ThiefScore() const { return _thiefScore; }
};
BOOST_DESCRIBE_STRUCT(LevelScoringParams, (),
                      (_overlayDestroyedScore, _scoutCollectedScore, _unitMatchedScore,
                       _killElementScore, _tileZoneDestroyedScore, _barricadeDestroyedScore,
                       _killBossScoreMultiplier, _thiefJumpScore, _boosterStartUsingScore,
                       _thiefScore))

class LevelScoringEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "LevelScoringEconomy";

  /// Null when the file has none.
  const std::optional<level::LevelScoringParams>& LevelScoringParams() const {
    return _levelScoringParams;
  }

  std::optional<level::LevelScoringParams> _levelScoringParams;
};
BOOST_DESCRIBE_STRUCT(LevelScoringEconomy, (), (_levelScoringParams))

/// One extra-moves offer.
class MovesBuyData {
 public:
  /// Separates a bonus's reward id from its amount.
  static constexpr char BonusDelimiter = ':';

  int Cost() const { return _cost; }
  int Moves() const { return _moves; }
  /// A new entity for every bonus whose amount is at least 1; a bonus that is not "id:amount" in
  /// decimal throws std::invalid_argument.
  std::vector<RewardEntityPtr> Bonus() const;

  int _cost = 0;
  int _moves = 0;
  std::vector<std::string> _bonus;
};
BOOST_DESCRIBE_STRUCT(MovesBuyData, (), (_cost, _moves, _bonus))

struct MovesBuyDataPerChapter {
  std::vector<std::shared_ptr<MovesBuyData>> MovesBuy;
};
BOOST_DESCRIBE_STRUCT(MovesBuyDataPerChapter, (), (MovesBuy))

/// The extra-moves offers of each chapter, indexed by the chapter number itself.
class MovesBuyEconomy : public AbstractEconomy {
 public:
  static constexpr std::string_view kTypeName = "MovesBuyEconomy";

  /// The chapter's offers in the order they are made; empty for a chapter without any, or past
  /// the end of the list.
  std::vector<std::shared_ptr<const MovesBuyData>> GetChapterMovesBuy(int chapterId) const;

  std::vector<std::shared_ptr<MovesBuyDataPerChapter>> _data;
};
BOOST_DESCRIBE_STRUCT(MovesBuyEconomy, (), (_data))

}  // namespace level
