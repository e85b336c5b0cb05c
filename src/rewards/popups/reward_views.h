#pragma once

#include <string>

#include "engine/color.h"
#include "engine/draw/image.h"
#include "engine/node.h"
#include "engine/text/text.h"
#include "engine/tween.h"
#include "level/economy/reward_entities.h"
#include "rewards/reward_controller.h"

namespace rewards {

/// The amount text of a reward without its plus signs ("+5" reads 5).
std::string PlainRewardText(const level::RewardDataEntity& entity);

/// True for a booster whose server item is an advanced one (the silver frame).
bool IsAdvancedBooster(const level::RewardEntityPtr& entity);

/// One reward entry: a frame (boosters only: wood, or silver for an advanced one), the reward's
/// picture and its amount.
class RewardEntityView : public engine::Node {
 public:
  /// Seconds of a count-up, and of the bump before it.
  static constexpr float RollupTime = 1;
  static constexpr float BumpTime = 0.2f;

  explicit RewardEntityView(std::string name, float size = 220);

  const level::RewardEntityPtr& Entity() const { return _entity; }
  void SetIsActive(bool active) { SetActive(active); }
  /// Shows `item`; its amount is yellow when `multiplier` is above 1.
  void Load(const RewardItem& item, bool active, float multiplier);
  void Load(const level::RewardEntityPtr& entity);
  /// Counts the amount from `before` to `after`, after a bump when asked.
  engine::Tween AnimateText(float before, float after, bool bump);
  /// The amount turns yellow: a video has added to it.
  void SetAdReward(int amount);
  void UpdateText(float value);

  engine::Text& Label() { return *_text; }
  engine::Image& Icon() { return *_icon; }
  engine::Image& Frame() { return *_frame; }

 private:
  level::RewardEntityPtr _entity;
  engine::Image* _frame = nullptr;
  engine::Image* _icon = nullptr;
  engine::Text* _text = nullptr;
};

/// The amber of amounts a multiplier or a video has raised.
inline constexpr engine::Color kBonusYellow = engine::Color::FromHex(0xffd43a);

}  // namespace rewards
