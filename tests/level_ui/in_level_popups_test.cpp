// The level's smaller screens: the avatar's reactions, the combo banner's layout, the hint's
// pages, the gate repair offer, the thief's challenge and the level popup's goals.

#include <algorithm>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../player_data/save_fixture.h"
#include "battle/attacks/attack_events.h"
#include "battle/outcome/outcome_events.h"
#include "battle/outcome/outcome_services.h"
#include "battle_view/built_content.h"
#include "core/audio/audio_manager.h"
#include "core/event_aggregator.h"
#include "core/events/battle_events.h"
#include "core/features/feature_utils.h"
#include "core/popups/popup_manager.h"
#include "core/widgets/widgets.h"
#include "engine/app.h"
#include "engine/container.h"
#include "engine/draw/image.h"
#include "engine/draw/sprites.h"
#include "engine/localization.h"
#include "engine/rig/rig.h"
#include "engine/text/fonts.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "level/economy/level_economy.h"
#include "level/elements/element_events.h"
#include "level/model/level_model.h"
#include "level/sprites/reward_sprite_resolver.h"
#include "level_ui/active_effects_list_view.h"
#include "level_ui/avatar_anim_trigger_controller.h"
#include "level_ui/fix_gate_popup.h"
#include "level_ui/game_hud_popup.h"
#include "level_ui/in_level_popups.h"
#include "level_ui/level_popup.h"
#include "level_ui/loose_popup.h"
#include "level_ui/pre_loose_popup.h"
#include "level_ui/thief_offer_popups.h"
#include "player_data/save/user_model.h"
#include "rewards/active_effects/active_effects_manager.h"
#include "rewards/active_effects/active_effects_popup.h"
#include "screen_fixture.h"
#include "telemetry/ads/ads_manager.h"

namespace level_ui {
namespace {

using Currency = battle::IOutcomeWallet::Currency;
using telemetry::PlacementType;

class HeldWallet : public battle::IOutcomeWallet {
 public:
  float Coins = 500;
  std::vector<int> Writes;
  bool Hold = false;
  engine::TaskSource<> Pending;
  float GetCurrency(Currency) const override { return Coins; }
  engine::Task<> SetCurrency(Currency, int amount) override {
    Writes.push_back(amount);
    Coins = static_cast<float>(amount);
    return Hold ? Pending.GetTask() : engine::CompletedTask();
  }
};

class InLevelPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    texts.LoadText(R"({"thief_offer_challenge_2": "Give up {0} moves for {1} stars"})");
    root = &app.Scenes().AddLoaded("Popups").Root();
  }
  void Frames(int count) { testing::Frames(app, count); }
  void Advance(double seconds) { Frames(static_cast<int>(seconds * engine::kStepsPerSecond)); }

  player_data::testing::SaveFolder folder;
  testing::ScreenEnvironment screen;
  core::PopupManager popups;
  core::EventAggregator bus;
  engine::Localization texts;
  HeldWallet wallet;
  testing::FakeAds ads{true};
  battle::OutcomeServicesScope services{battle::OutcomeServices{.Wallet = &wallet}};
  player_data::UserModel user;
  engine::Owner listener;
  std::vector<std::string> log;
  engine::App app{{.Windowless = true}};
  engine::Node* root = nullptr;
};

TEST_F(InLevelPopupsTest, TheAvatarPlaysTheMostImportantReactionOfAFrameAfterTheOneBefore) {
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  user.SetSelectedAvatar(2);
  auto& hud = root->AddChild<GameHUDPopup>(popups, bus, nullptr, &user);
  hud.Show();
  AvatarAnimTriggerController avatar(bus);
  avatar.Init(hud);
  Frames(2);
  ASSERT_NE(hud.Avatar(), nullptr);
  // The avatar is the knight's rig in the catalogue avatar's colour, breathing in a loop.
  const engine::Rig& rig = hud.Avatar()->GetRig();
  EXPECT_EQ(rig.Skin(), "Color3");
  ASSERT_TRUE(rig.Current());
  EXPECT_EQ(rig.Current()->Clip, "Idle");
  EXPECT_TRUE(rig.Current()->Loop);
  // The reaction that plays next, with the seconds until it started.
  const auto next = [&](double limit) {
    const engine::RigEntry* playing = rig.Current().get();
    double waited = 0;
    while (rig.Current().get() == playing && waited < limit) {
      Frames(1);
      waited += 1.0 / engine::kStepsPerSecond;
    }
    return std::pair(hud.Avatar()->Current(), waited);
  };

  // An enemy's death outranks the enemies' action; it waits for the idle loop to end.
  bus.SendEvent(core::EnemyActionEvent{});
  bus.SendEvent(level::KillElementEvent{});
  const double idle = rig.Current()->Duration();
  auto [first, afterIdle] = next(5);
  EXPECT_EQ(first, AvatarAnimType::Excited);
  EXPECT_EQ(rig.Current()->Clip, "Excited");
  EXPECT_FALSE(rig.Current()->Loop);
  EXPECT_GT(afterIdle, idle - 0.2) << "the idle loop was not cut short";

  // Taps during a reaction give one answer once it is over, then the avatar breathes again.
  for (int i = 0; i < 3; ++i) hud.OnAvatarClicked.Invoke();
  Frames(1);
  EXPECT_EQ(hud.Avatar()->Current(), AvatarAnimType::Excited);
  EXPECT_EQ(next(5).first, AvatarAnimType::Response);
  EXPECT_EQ(rig.Current()->Clip, "Response");
  EXPECT_EQ(next(5).first, AvatarAnimType::Idle);

  // No moves left in the thief phase is no disappointment; a big figure is a surprise.
  core::TurnsCountChangedEvent thief;
  thief.ThiefPhase = true;
  bus.SendEvent(thief);
  battle::UnitMatchedEventData figure;
  figure.Count = 4;
  bus.SendEvent(figure);
  EXPECT_EQ(next(5).first, AvatarAnimType::Surprised);
  EXPECT_EQ(rig.Current()->Clip, "Surprised");
  avatar.DeInit();
}

TEST_F(InLevelPopupsTest, AnUnknownAvatarShowsNone) {
  user.SetSelectedAvatar(9999);
  auto& hud = root->AddChild<GameHUDPopup>(popups, bus, nullptr, &user);
  hud.Show();
  EXPECT_EQ(hud.Avatar(), nullptr);
  bool finished = false;
  hud.SetAnimation(AvatarAnimType::Happy, [&] { finished = true; });
  EXPECT_TRUE(finished) << "without an avatar a reaction ends at once";
}

TEST_F(InLevelPopupsTest, TheComboPlacesRedSecondAndTheRestFromTheHighestDown) {
  auto& combo = root->AddChild<ComboPopup>(popups, nullptr);
  auto show = [&](std::vector<int> colors) {
    battle_view::ComboPopupArgs args;
    for (int color : colors) args.ColorData[static_cast<level::ColorType>(color)] = {};
    combo.Hide();
    combo.Show(args);
  };
  show({1, 2, 4, 6});
  EXPECT_EQ(combo.SlotOf(2), &combo.Holder(1));
  EXPECT_EQ(combo.SlotOf(6), &combo.Holder(0));
  EXPECT_EQ(combo.SlotOf(4), &combo.Holder(2));
  EXPECT_EQ(combo.SlotOf(1), &combo.Holder(3));
  EXPECT_EQ(combo.SlotOf(3), nullptr);

  show({3, 5});
  EXPECT_EQ(combo.SlotOf(5), &combo.Holder(0));
  EXPECT_EQ(combo.SlotOf(3), &combo.Holder(1));

  show({4});
  EXPECT_EQ(combo.SlotOf(4), &combo.SingleHolder());
}

TEST_F(InLevelPopupsTest, TheComboShowsEachBuffOfItsColoursWithTheBuffsOwnPicture) {
  using level::ActiveEffectType;
  using level::ColorType;
  engine::SpriteLibrary sprites;
  engine::SpriteLibrary::SetCurrent(&sprites);
  for (const char* path : {"ui/icons/buff", "rewards/backup_attack_blue", "rewards/splash_red"}) {
    sprites.Add({.Path = path});
  }
  level::RewardSpriteItemsScriptableObject table;
  table.ActiveEffects = {
      {"rewards/backup_attack_blue", ColorType::Color1, ActiveEffectType::BackupAttack},
      {"rewards/splash_red", ColorType::Color2, ActiveEffectType::SplashAttack}};
  engine::ContainerHost host({[&table](engine::Container& c) {
    c.Bind<level::RewardSpriteResolver>([&table](engine::Container&) {
      return std::make_unique<level::RewardSpriteResolver>(table);
    });
  }});
  host.Build();
  struct AllOn : core::IFeatureSegments {
    bool IsFeatureActive(std::string_view) const override { return true; }
  } segments;
  const core::FeatureUtils features(segments);

  auto& combo = root->AddChild<ComboPopup>(popups, &features);
  battle_view::ComboPopupArgs args;
  args.ColorData[ColorType::Color1].ActiveActiveEffects = {
      {ColorType::Color1, ActiveEffectType::BackupAttack},
      // A buff of a colour that is not in the combo stays out.
      {ColorType::Color3, ActiveEffectType::BoostedAttack}};
  args.ColorData[ColorType::Color2].ActiveActiveEffects = {
      {ColorType::Color2, ActiveEffectType::SplashAttack}};
  combo.Show(args);

  std::vector<std::string> shown;
  for (const char* name : {"Buff0", "Buff1", "Buff2"}) {
    const auto* icon = dynamic_cast<const engine::Image*>(combo.FindInDescendants(name));
    if (icon && icon->IsActiveSelf() && icon->Sprite()) shown.push_back(icon->Sprite()->Path);
  }
  // In the order of their kinds: backup attack before splash attack.
  EXPECT_EQ(shown, (std::vector<std::string>{"rewards/backup_attack_blue", "rewards/splash_red"}));
  engine::SpriteLibrary::SetCurrent(nullptr);
}

TEST_F(InLevelPopupsTest, OnlyALongSidewaysSwipeTurnsTheHintsPage) {
  struct Case {
    glm::vec2 to;
    glm::ivec2 direction;
  };
  const Case kCases[] = {
      {{-150, 0}, {-1, 0}}, {{150, 20}, {1, 0}},  {{-100, 0}, {0, 0}},
      {{0, 200}, {0, -1}},  {{10, -200}, {0, 1}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(HintPopup::SwipeDirection({0, 0}, c.to), c.direction) << c.to.x << "," << c.to.y;
  }
  auto& hint = root->AddChild<HintPopup>(popups);
  hint.Show();
  hint.PointerDown({500, 900});
  hint.PointerUp({500, 1200});
  EXPECT_TRUE(hint.IsFirstPageShown()) << "a vertical swipe";
  hint.PointerUp({300, 900});
  EXPECT_FALSE(hint.IsFirstPageShown());
  hint.Hide();
  hint.Show();
  EXPECT_TRUE(hint.IsFirstPageShown()) << "always opens on the first page";
}

battle::FixGateEvent Gate(int buyCount) {
  battle::FixGateEvent gate;
  auto cost = std::make_shared<level::MovesBuyData>();
  cost->_cost = 300;
  gate.Cost = cost;
  gate.Count = 2;
  gate.BuyCount = buyCount;
  return gate;
}

TEST_F(InLevelPopupsTest, TheGateIsRepairedOnceForCoinsOrAVideo) {
  auto& gate = root->AddChild<FixGatePopup>(popups, &ads);
  gate.OnContinue.Add(listener, [&] { log.push_back("continue"); });
  gate.OnCancel.Add(listener, [&] { log.push_back("cancel"); });

  gate.Show(Gate(1));
  EXPECT_FALSE(gate.VideoButton().IsActiveSelf()) << "no video after a purchase";
  wallet.Hold = true;
  gate.OnContinueClicked();
  gate.OnContinueClicked();
  gate.OnCancelClicked();
  wallet.Pending.SetResult();
  Frames(2);
  EXPECT_EQ(wallet.Writes, std::vector<int>{200});
  EXPECT_EQ(log, std::vector<std::string>{"continue"});

  log.clear();
  gate.Show(Gate(0));
  ASSERT_TRUE(gate.VideoButton().IsActiveSelf());
  gate.OnRVClicked();
  ads.RewardedEvent().Invoke(PlacementType::OutMoves);
  ads.RewardedEvent().Invoke(PlacementType::OutMoves);
  EXPECT_EQ(log, std::vector<std::string>{"continue"}) << "one repair per video";
  EXPECT_EQ(wallet.Writes.size(), 1u) << "the video's repair is free";
}

TEST_F(InLevelPopupsTest, AFailedPaymentLeavesTheGateOfferAnswerable) {
  auto& gate = root->AddChild<FixGatePopup>(popups, &ads);
  gate.OnContinue.Add(listener, [&] { log.push_back("continue"); });
  gate.OnCancel.Add(listener, [&] { log.push_back("cancel"); });
  gate.Show(Gate(1));
  wallet.Hold = true;
  gate.OnContinueClicked();
  wallet.Pending.SetException(std::make_exception_ptr(std::runtime_error("offline")));
  Frames(2);
  EXPECT_TRUE(log.empty()) << "nothing given unpaid";
  EXPECT_TRUE(gate.IsShowed());
  gate.OnCancelClicked();
  EXPECT_EQ(log, std::vector<std::string>{"cancel"}) << "the level's wait can still end";
}

/// A node's box on the screen of its scene.
engine::Rect BoxOnScreen(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 min = node.LocalToWorld(local.Min);
  return {min, node.LocalToWorld(local.Min + local.Size) - min};
}

/// Where a one-line label's letters stand: below its box's middle, by about a quarter of its
/// height (the descenders' room stays empty under capitals and figures).
engine::Rect LettersOnScreen(const engine::Text& label) {
  engine::Rect box = BoxOnScreen(label);
  box.Min.y += box.Size.y / 4;
  return box;
}

// The popups that open over a level's board stand their ribbons and close buttons below the
// HUD's avatar and counters, which stay in sight above them.
TEST_F(InLevelPopupsTest, ThePopupsOverTheBoardKeepTheHudsAvatarRowInSight) {
  core::EventAggregator hudBus;
  auto& hud = root->AddChild<GameHUDPopup>(popups, hudBus);
  const float rowBottom = BoxOnScreen(*hud.Find("Panel/Avatar")).Max().y;
  core::AbstractPopupBase* shown[] = {
      &root->AddChild<HintPopup>(popups),
      &root->AddChild<ThiefOfferChallengePopup>(popups, nullptr),
      &root->AddChild<ThiefOfferCongratulationPopup>(popups, nullptr),
      &root->AddChild<PreLoosePopup>(popups),
  };
  for (core::AbstractPopupBase* popup : shown) {
    const engine::Node* panel = popup->FindChild("Panel");
    ASSERT_NE(panel, nullptr) << popup->Name();
    for (const engine::Node* part : panel->Children()) {
      if (part->Name() != "Header" && part->Name() != "Close") continue;
      EXPECT_GE(BoxOnScreen(*part).Min.y, rowBottom) << popup->Name() << " " << part->Name();
    }
  }
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
}

// The ways on after a lost battle: the video's offer, shown before any purchase, stands apart
// from the coin price and the buttons, and from the moves offer's every bonus row, all inside
// the panel. It once stood over the price.
TEST_F(InLevelPopupsTest, TheVideoOfferCoversNeitherThePriceNorTheBonusNorTheButtons) {
  auto& moves = root->AddChild<PreLoosePopup>(popups, &ads);
  auto& gate = root->AddChild<FixGatePopup>(popups, &ads);
  for (int i = 0; i < PreLoosePopup::kBonusRows; ++i) moves.BonusRow(i).SetActive(true);
  for (core::AbstractPopupBase* popup : {static_cast<core::AbstractPopupBase*>(&moves),
                                         static_cast<core::AbstractPopupBase*>(&gate)}) {
    const engine::Node* panel = popup->FindChild("Panel");
    const engine::Node* video = popup->Find("Panel/Buttons/Video");
    ASSERT_TRUE(panel && video) << popup->Name();
    const engine::Rect box = BoxOnScreen(*video);
    const engine::Rect frame = BoxOnScreen(*panel);
    EXPECT_TRUE(frame.Contains(box.Min) && frame.Contains(box.Max())) << popup->Name();
    std::vector<const engine::Node*> others = {popup->Find("Panel/Buttons/Cost"),
                                               popup->Find("Panel/Buttons/Cancel"),
                                               popup->Find("Panel/Buttons/Continue")};
    if (popup == &moves) {
      for (int i = 0; i < PreLoosePopup::kBonusRows; ++i) others.push_back(&moves.BonusRow(i));
      others.push_back(popup->Find("Panel/Moves"));
    } else {
      others.push_back(popup->Find("Panel/Message"));
    }
    for (const engine::Node* other : others) {
      ASSERT_NE(other, nullptr) << popup->Name();
      EXPECT_FALSE(Overlap(box, BoxOnScreen(*other))) << popup->Name() << " " << other->Name();
    }
  }
}

TEST_F(InLevelPopupsTest, TheChallengeNamesTheMovesGivenUpAndAnswersOnce) {
  auto& challenge = root->AddChild<ThiefOfferChallengePopup>(popups, nullptr);
  challenge.SetChallengePopupText(12, 3, 20);
  challenge.Show();
  EXPECT_EQ(challenge.MovesGivenUp().GetText(), "Give up 8 moves for 3 stars");
  EXPECT_EQ(challenge.GetMoveCount().GetText(), "20");
  challenge.OnAcceptClicked();
  EXPECT_FALSE(challenge.AcceptButton().IsEnabled());
  EXPECT_TRUE(challenge.IsShowed()) << "the count-down closes it";
  EXPECT_TRUE(challenge.PreventBackButtonToClose());

  auto& won = root->AddChild<ThiefOfferCongratulationPopup>(popups, nullptr);
  won.Show();
  won.OnClaimClicked();
  EXPECT_FALSE(won.ClaimButton().IsEnabled()) << "one claim";
  EXPECT_TRUE(won.PreventBackButtonToClose());
}

TEST_F(InLevelPopupsTest, TheGoalsOfALevelAreReadOnceAndShownInAnyScreen) {
  int reads = 0;
  MissionViewController missions([&reads](int) {
    ++reads;
    return std::make_unique<level::LevelModel>();
  });
  auto& popup = root->AddChild<LevelPopup>(popups, missions, nullptr, nullptr, nullptr);
  LevelPopupArgs args;
  args.LevelId = 1004;
  args.StarsCount = 2;
  args.LevelName = "5";
  popup.Show(args);
  popup.Hide();
  popup.Show(args);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(popup.Star(1).State(), StarView::StarState::Active);
  EXPECT_EQ(popup.Star(2).State(), StarView::StarState::Inactive);
  // A star's appearance (no screen plays it yet): from nothing, past full size, back to full.
  StarView& star = popup.Star(1);
  star.PlayStarAppearSequence();
  EXPECT_EQ(star.Scale(), glm::vec2(0, 0));
  float largest = 0;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    largest = std::max(largest, star.Scale().x);
  }
  EXPECT_GT(largest, 1.0f);  // the out-back ease overshoots
  EXPECT_FLOAT_EQ(star.Scale().x, 1.0f);

  popup.OnPlay.Add(listener, [&](level::LevelButtonData data) {
    log.push_back("play " + std::to_string(data.LevelId));
  });
  popup.PlayButton().Click();
  EXPECT_EQ(log, std::vector<std::string>{"play 1004"});
  EXPECT_TRUE(popup.IsShowed()) << "the map decides what Play does";
}

/// A node's rectangle on the screen of its scene.
engine::Rect LevelPopupRect(const engine::Node& node) {
  const engine::Rect local = node.LocalRect();
  const glm::vec2 a = node.LocalToWorld(local.Min);
  const glm::vec2 b = node.LocalToWorld(local.Max());
  return {glm::min(a, b), glm::abs(b - a)};
}

// Opened on the map, the level popup's ribbon stays under the line of the map HUD's bar, so the
// energy and its countdown can be read while the player decides; its content stays on its panel.
TEST_F(InLevelPopupsTest, TheLevelPopupsRibbonLeavesTheMapHudsBarInSight) {
  MissionViewController missions([](int) { return std::make_unique<level::LevelModel>(); });
  auto& popup = root->AddChild<LevelPopup>(popups, missions, nullptr, nullptr, nullptr);
  LevelPopupArgs args;
  args.LevelId = 5;
  args.LevelName = "5";
  popup.Show(args);
  const engine::Node* panel = popup.Find("Panel");
  const engine::Node* ribbon = popup.Find("Panel/Header");
  ASSERT_TRUE(panel && ribbon);
  EXPECT_GE(LevelPopupRect(*ribbon).Min.y, core::widgets::top_bar::kBottom);
  const engine::Rect panelRect = LevelPopupRect(*panel);
  const std::vector<const engine::Node*> parts = {&popup.Star(1), popup.Find("Panel/GoalsBack"),
                                                  popup.Find("Panel/Squad/Unit1"),
                                                  &popup.PlayButton()};
  for (const engine::Node* part : parts) {
    ASSERT_NE(part, nullptr);
    const engine::Rect rect = LevelPopupRect(*part);
    EXPECT_GE(rect.Min.y, panelRect.Min.y) << part->Name();
    EXPECT_LE(rect.Max().y, panelRect.Max().y) << part->Name();
  }
  // A unit's tier stands wholly under its card, above the boosters' caption.
  const engine::Node* card = popup.Find("Panel/Squad/Unit1/Back");
  const engine::Node* tier = popup.Find("Panel/Squad/Unit1/Level");
  const engine::Node* boosters = popup.Find("Panel/BoostersCaption");
  ASSERT_TRUE(card && tier && boosters);
  EXPECT_GE(LevelPopupRect(*tier).Min.y, LevelPopupRect(*card).Max().y);
  EXPECT_LE(LevelPopupRect(*tier).Max().y, LevelPopupRect(*boosters).Min.y);
}

// The squad stands as the colours' own rigged units, skinned in their colours and idling in a
// loop; an upgradeable one shows its tips and the upgrade mark instead.
TEST_F(InLevelPopupsTest, TheSquadIdlesAsRiggedUnitsAndAnUpgradeableOneShowsItsTips) {
  const battle_view::testing::BuiltContent built;
  ASSERT_TRUE(built.Found()) << "the content is built with the tree";
  auto& unit = root->AddChild<UnitPopupView>("Unit", level::ColorType::Color2, glm::vec2(130));
  unit.SetViewActive(true, false, 3);
  ASSERT_NE(unit.Graphic(), nullptr);
  ASSERT_NE(unit.Graphic()->Data(), nullptr);
  EXPECT_EQ(unit.Graphic()->Skin(), "Color2");
  EXPECT_EQ(unit.Playing(), "idle_1");
  ASSERT_TRUE(unit.Graphic()->Current(0)->Loop);
  EXPECT_EQ(unit.LevelLabel().GetText(), engine::Localization::Current().Format("lvl_format", {3}));

  unit.SetViewActive(true, true, 3);
  EXPECT_EQ(unit.Playing(), "tips");
  EXPECT_TRUE(unit.Graphic()->Current(0)->Loop);
  EXPECT_TRUE(unit.Find("Upgrade")->IsActiveSelf());
  const double started = unit.Graphic()->Current(0)->Time;
  Advance(0.5);
  EXPECT_GT(unit.Graphic()->Current(0)->Time, started) << "the figure moves, not a still";

  // Another colour is another unit (a mage, not the red knight), in its own skin.
  const engine::RigData* knight = unit.Graphic()->Data();
  unit.SetColor(level::ColorType::Color4);
  Frames(1);
  ASSERT_NE(unit.Graphic(), nullptr);
  EXPECT_NE(unit.Graphic()->Data(), knight);
  EXPECT_EQ(unit.Graphic()->Skin(), "Color4");
  EXPECT_EQ(unit.Playing(), "tips");
}

/// The feature switches with only the buffs on, or nothing.
class BuffSegments : public core::IFeatureSegments {
 public:
  bool On = true;
  bool IsFeatureActive(std::string_view id) const override {
    return On && id == core::FeatureUtils::ActiveEffects;
  }
};

std::shared_ptr<rewards::ActiveEffect> LevelBuff(level::ActiveEffectType type,
                                                 level::ColorType color, engine::DateTime expiry) {
  auto entity = std::make_shared<level::ActiveEffectRewardEntity>(15, 0);
  entity->_activeEffectType = type;
  entity->_unitColor = color;
  return rewards::ActiveEffect::WithExpiry(entity, expiry);
}

// The level popup and the lose popup list the running buffs in the buffs popup's own list:
// every buff (more than a row's six), soonest-ending first, the time counting down and its last
// two minutes in the ending style; the strip goes with the last buff and stays away with the
// feature off.
TEST_F(InLevelPopupsTest, TheLevelScreensListEveryRunningBuffSoonestFirstAndCountDown) {
  BuffSegments segments;
  const core::FeatureUtils features{segments};
  engine::DateTime now = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);
  rewards::ActiveEffectsManager buffs{bus, features, [&now] { return now; }, [] { return false; },
                                      folder.path / "activeEffects.data"};
  using level::ActiveEffectType;
  const auto minutes = [&now](double count) { return now + engine::TimeSpan::FromMinutes(count); };
  // Seven buffs, added longest first.
  for (int color = 1; color <= 6; ++color) {
    buffs.AddNewActiveEffect(LevelBuff(ActiveEffectType::BoostedAttack,
                                       static_cast<level::ColorType>(color), minutes(70 - color)));
  }
  buffs.AddNewActiveEffect(
      LevelBuff(ActiveEffectType::SplashAttack, level::ColorType::Color1, minutes(1.5)));

  MissionViewController missions([](int) { return std::make_unique<level::LevelModel>(); });
  auto& levelPopup =
      root->AddChild<LevelPopup>(popups, missions, nullptr, nullptr, nullptr, &buffs);
  auto& losePopup = root->AddChild<LoosePopup>(popups, &missions, &buffs);
  LevelPopupArgs args;
  args.LevelId = 5;
  args.LevelName = "5";
  levelPopup.Show(args);
  popups.CloseAllPopups();
  losePopup.Show(battle::GameEnded{});
  for (core::AbstractPopupBase* popup : {static_cast<core::AbstractPopupBase*>(&levelPopup),
                                         static_cast<core::AbstractPopupBase*>(&losePopup)}) {
    auto* strip = popup->FindOfType<ActiveEffectsListView>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->List(), nullptr);
    const auto& rows = strip->List()->Rows();
    ASSERT_EQ(rows.size(), 7u) << popup->Name();
    EXPECT_TRUE(strip->Content().IsActiveSelf());
    EXPECT_EQ(rows[0]->Effect()->RewardConfigObject()->ActiveEffectType(),
              ActiveEffectType::SplashAttack);
    EXPECT_TRUE(rows[0]->TimerTextEnding().IsActiveSelf());
    EXPECT_EQ(rows[0]->TimerTextEnding().GetText(), "01m30");
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_FALSE(rows[i]->TimerTextEnding().IsActiveSelf());
      EXPECT_LT(rows[i - 1]->Effect()->Expiry(), rows[i]->Effect()->Expiry()) << i;
      // Side by side, each clear of the one before.
      EXPECT_GT(rows[i]->Position().x, rows[i - 1]->Position().x + rows[i - 1]->Size().x * 0.9f);
    }
    // Seven rows fit the strip's width.
    const float wide = rows.back()->Position().x - rows.front()->Position().x + rows[0]->Size().x;
    EXPECT_LE(wide * strip->Holder().Scale().x, 820.0f);
    // The pictures stand under the caption and the times inside the strip, above its lower edge
    // (where the level popup's energy price begins).
    const engine::Rect back = BoxOnScreen(*strip->Content().FindChild("Back"));
    const auto& caption = *dynamic_cast<engine::Text*>(strip->Content().FindChild("Caption"));
    for (const auto& row : rows) {
      const engine::Rect icon = BoxOnScreen(*row->FindChild("Icon"));
      EXPECT_LE(LettersOnScreen(caption).Max().y, icon.Min.y) << popup->Name();
      EXPECT_LE(LettersOnScreen(row->TimerText()).Max().y, back.Max().y) << popup->Name();
      EXPECT_LE(icon.Max().y, LettersOnScreen(row->TimerText()).Min.y) << popup->Name();
    }
  }

  // The time counts down as it runs.
  auto* loseStrip = losePopup.FindOfType<ActiveEffectsListView>();
  const std::string before = loseStrip->List()->Rows()[1]->TimerText().GetText();
  now = minutes(10);
  Advance(0.6);
  EXPECT_NE(loseStrip->List()->Rows()[1]->TimerText().GetText(), before);
  EXPECT_FALSE(loseStrip->List()->Rows()[0]->IsActiveSelf()) << "the ended buff's row goes";
  EXPECT_TRUE(loseStrip->Content().IsActiveSelf());
  now = minutes(100);
  Advance(1.1);
  EXPECT_FALSE(loseStrip->Content().IsActiveSelf()) << "the strip goes with the last buff";

  // With the feature off nothing is listed, though buffs are kept.
  now = engine::DateTime::FromParts(2026, 12, 28, 12, 0, 0);
  buffs.AddNewActiveEffect(
      LevelBuff(ActiveEffectType::BoostedAttack, level::ColorType::Color3, minutes(30)));
  segments.On = false;
  popups.CloseAllPopups();
  levelPopup.Show(args);
  auto* levelStrip = levelPopup.FindOfType<ActiveEffectsListView>();
  EXPECT_TRUE(levelStrip->List()->Rows().empty());
  EXPECT_FALSE(levelStrip->Content().IsActiveSelf());
}

}  // namespace
}  // namespace level_ui

namespace level_ui {
namespace {

TEST(MissionViewControllerTest, TheSquadIsTheColoursOfStandardAndFireworksSpawnsInFirstOrder) {
  level::LevelModel levelModel;
  using level::ColorType;
  using level::ElementType;
  levelModel.LevelRandomUnitData() = {
      {.UnitType = ElementType::Fireworks, .ElementColor = ColorType::Color5},
      {.UnitType = ElementType::Guardian, .ElementColor = ColorType::Color1},
      {.UnitType = ElementType::Standard, .ElementColor = ColorType::Color2},
      {.UnitType = ElementType::Standard, .ElementColor = ColorType::Color5},
  };
  EXPECT_EQ(MissionViewController::GetLevelFriendlyUnits(levelModel),
            (std::vector<ColorType>{ColorType::Color5, ColorType::Color2}));
}

}  // namespace
}  // namespace level_ui
