/*
 * Plays the pictures of the rival search and of the clash that follows it. While the search runs,
 * a column of shields moves in place of a profile node, which is hidden meanwhile. Tweens drive
 * the shields' positions, and the frame update turns each position into an opacity. Starting and
 * stopping both work from the positions stored at construction, so a new run does not depend on
 * where the last one ended. The clash overlay is built empty and filled later from a player's
 * items.
 */
#include "pvp/matchmaking_screen/pvp_matchmaking_animations.h"

#include <algorithm>
#include <cmath>

#include "core/widgets/widgets.h"
#include "engine/draw/image.h"
#include "engine/node_tweens.h"
#include "engine/text/text.h"
#include "level/boosters/booster_type.h"
#include "level/boosters/boosters_sprite_resolver.h"
#include "level/economy/sku_data.h"
#include "level/pvp/pvp_game_data.h"
#include "level/sprites/unit_sprite_resolver.h"
#include "player_data/save/user_record.h"

namespace pvp {
namespace widgets = core::widgets;

PVPMatchMakingScrollingAnimation::PVPMatchMakingScrollingAnimation(std::string name,
                                                                   engine::Node& profile,
                                                                   glm::vec2 size, int shields)
    : Node(std::move(name)), _profileTransform(&profile) {
  SetSize(size);
  // No window clips the column: a shield cut flat at its edges looked broken. The shields fade
  // instead, so that only the one near the middle shows.
  _scrollingAnimation = &AddChild<engine::Node>("Shields");
  // The shields stand one height apart, the first in the middle: four shields 200 high start at 0,
  // 200, 400 and 600. ShieldAlpha reaches 0 at half a height, so with this spacing at most one
  // shield is visible at a time.
  for (int i = 0; i < shields; ++i) {
    auto& shield =
        widgets::AddImage(*_scrollingAnimation, "Shield" + std::to_string(i), "pvp/shield", size);
    shield.SetPosition(glm::vec2(0, static_cast<float>(i) * size.y));
    shieldsToAnimate.push_back({.Shield = &shield, .InitialAnchoredPosition = shield.Position()});
  }
  FadeShields();
  _scrollingAnimation->SetActive(false);
}

// Opacity falls in a straight line from the middle: for a height of 200, offset 0 gives 1, 50 or
// -50 gives 0.5, and 100 or more gives 0. A height of zero would divide by zero, so then only an
// offset of exactly 0 counts as visible.
float PVPMatchMakingScrollingAnimation::ShieldAlpha(float offset, float shieldHeight) {
  if (shieldHeight <= 0) return offset == 0 ? 1.0f : 0.0f;
  return std::clamp(1 - std::abs(offset) / (shieldHeight / 2), 0.0f, 1.0f);
}

void PVPMatchMakingScrollingAnimation::FadeShields() {
  for (const ShieldProperties& shield : shieldsToAnimate) {
    shield.Shield->SetAlpha(ShieldAlpha(shield.Shield->Position().y, shield.Shield->Size().y));
  }
}

// The tweens change only the position, so the opacity is worked out again as they run.
void PVPMatchMakingScrollingAnimation::Update() {
  if (_scrollingAnimation->IsActiveSelf()) FadeShields();
}

void PVPMatchMakingScrollingAnimation::StartShieldScrollingAnimation() {
  _profileTransform->SetActive(false);
  _scrollingAnimation->SetActive(true);
  // Tweens of an earlier run end before new ones are made, so that two never pull at the same
  // shield. The positions are set after this, so it does not matter where ending a tween leaves a
  // shield.
  for (engine::Tween& tween : _scroll) tween.Complete();
  _scroll.clear();
  for (const ShieldProperties& shield : shieldsToAnimate) {
    shield.Shield->SetPosition(shield.InitialAnchoredPosition);
    // One pass moves a shield by exactly its own height: the one that began at 200 ends at 0,
    // where its neighbour began. Starting over then shows the same picture, so a few shields pass
    // for an endless column. Linear easing keeps the speed even across the seam.
    const glm::vec2 to = shield.InitialAnchoredPosition - glm::vec2(0, shield.Shield->Size().y);
    engine::Tween scroll = engine::MoveLocalTo(*shield.Shield, to, _animTime);
    scroll.SetEase(engine::Ease::Linear).SetLoops(-1);
    _scroll.push_back(std::move(scroll));
  }
}

void PVPMatchMakingScrollingAnimation::StopShieldScrollingAnimation() {
  for (engine::Tween& tween : _scroll) tween.Complete();
  for (engine::Tween& tween : _end) tween.Complete();
  _scroll.clear();
  _end.clear();
  // The shields run on from where they stand to the end of their pass, rather than jumping back
  // first.
  for (const ShieldProperties& shield : shieldsToAnimate) {
    const glm::vec2 to = shield.InitialAnchoredPosition - glm::vec2(0, shield.Shield->Size().y);
    engine::Tween end = engine::MoveLocalTo(*shield.Shield, to, _animTime);
    // The profile returns only once a shield has come to rest. Every shield's tween carries this
    // callback, and setting the same two states again changes nothing.
    end.OnComplete([this] {
      _profileTransform->SetActive(true);
      _scrollingAnimation->SetActive(false);
    });
    _end.push_back(std::move(end));
  }
}

PVPClashOverlay::PVPClashOverlay(std::string name, bool mirrored) : Node(std::move(name)) {
  SetSize({420, 300});
  // Mirrors the layout about the middle: the captain lies at x -90 and the booster at 100, or at
  // 90 and -100 when mirrored. Only the positions change sign; the pictures are not flipped.
  const float side = mirrored ? -1.0f : 1.0f;
  // The wooden plate a basic booster stands on, behind the booster's picture.
  _woodenBanner = &widgets::AddImage(*this, "WoodenBanner", "rewards/frame_wood", {190, 190}, true);
  _woodenBanner->SetPosition(glm::vec2(100 * side, 40));
  _captainImage = &widgets::AddImage(*this, "Captain", "", {200, 200});
  _captainImage->SetPosition(glm::vec2(-90 * side, -40));
  auto& captainBadge = widgets::AddImage(*this, "CaptainLevel", "ui/icons/badge", {70, 70});
  captainBadge.SetPosition(glm::vec2(-160 * side, -110));
  _captainLevelText =
      &widgets::AddLabel(captainBadge, "Value", "", {60, 48}, 34, widgets::LabelStyle::Number);
  _boosterImage = &widgets::AddImage(*this, "Booster", "", {150, 150});
  _boosterImage->SetPosition(glm::vec2(100 * side, 40));
  _boosterLevelContainer = &widgets::AddImage(*this, "BoosterLevel", "ui/icons/badge", {64, 64});
  _boosterLevelContainer->SetPosition(glm::vec2(160 * side, -20));
  // On its badge, and hidden with it for a booster without levels.
  _boosterLevelText = &widgets::AddLabel(*_boosterLevelContainer, "BoosterLevelValue", "", {60, 44},
                                         32, widgets::LabelStyle::Number);
}

// The two items are read in separate try blocks, so a missing captain does not keep the booster
// from showing. A null resolver, or a SKU id that yields no type, leaves that picture hidden while
// the level text is still set.
void PVPClashOverlay::Setup(const level::PVPPlayerData& player,
                            const level::UnitSpriteResolver* units,
                            const level::BoostersSpriteResolver* boosters) {
  // A player without items shows no pictures.
  _captainImage->SetActive(false);
  _boosterImage->SetActive(false);
  try {
    const auto& captain = player.Captain();
    const auto color =
        level::SkuDataUtil::GetTypeFromSkuIdText<level::ColorType>(captain.RawItem.SkuId);
    const int level = captain.RawItem.SkuData.Level;
    if (units && color) {
      _captainImage->SetSprite(units->GetSpriteForTierAndColor(level, *color));
      _captainImage->SetActive(true);
    }
    _captainLevelText->SetText(std::to_string(level));
  } catch (const std::out_of_range&) {
    // A rival without a captain shows none.
  }
  try {
    const auto& booster = player.Booster();
    const auto type =
        level::SkuDataUtil::GetTypeFromSkuIdText<level::BoosterType>(booster.RawItem.SkuId);
    const int level = booster.RawItem.SkuData.Level;
    _woodenBanner->SetActive(booster.Type != "advanced-booster");
    if (boosters && type) {
      _boosterImage->SetSprite(boosters->GetCurrentHUDSprite(*type, level));
      _boosterImage->SetActive(true);
    }
    _boosterLevelText->SetText(std::to_string(level));
    const auto& upgradables = player_data::UserBoosterUpgradeData::kUpgradables;
    // The type is tested first because the search reads the value inside it. A booster that is not
    // listed in kUpgradables loses the badge, and with it the level text set just above.
    _boosterLevelContainer->SetActive(
        type &&
        std::find(std::begin(upgradables), std::end(upgradables), *type) != std::end(upgradables));
  } catch (const std::out_of_range&) {
    _boosterLevelContainer->SetActive(false);
  }
}

}  // namespace pvp
