/*
 * Builds two animator controllers as plain data: one for the raffle scene with its "Thief" and
 * "Offer" nodes, one for a single bag with its "Button" and "Reward". Small helpers make tracks,
 * clips and transitions, and the two public functions assemble them into clips, states and a
 * transition list. The scene drives the bags through clip events that carry a trigger name,
 * "DropIn" or "PopupClose", which the bag controller's transitions wait for. Clips, states,
 * triggers and node paths are linked only by spelling, so a rename must be made in each place.
 */
#include "bonuses/raffle/raffle_clips.h"

#include <string>
#include <utility>
#include <vector>

namespace bonuses {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationTrack;
using engine::AnimatorCondition;
using engine::AnimatorTransition;
using Mode = engine::AnimatorCondition::Mode;

// Turns (time, value) pairs into keys that share one ease. Callers pass Linear for Active tracks
// that change partway and keep the default for the rest.
AnimationTrack RaffleClipsTrack(std::string path, AnimatedProperty property,
                                std::vector<std::pair<double, float>> keys,
                                engine::Ease ease = engine::Ease::OutQuad) {
  AnimationTrack track{std::move(path), property, {}};
  for (const auto& [time, value] : keys) {
    track.Keys.push_back({time, {value}, ease});
  }
  return track;
}

// A single key at time 0 sets the node on or off from the clip's first moment.
AnimationTrack Shown(std::string path, bool shown) {
  return RaffleClipsTrack(std::move(path), AnimatedProperty::Active, {{0, shown ? 1.0f : 0.0f}});
}

// The same keys go to both axes, so the node keeps its proportions.
std::vector<AnimationTrack> RaffleClipsScale(const std::string& path,
                                             std::vector<std::pair<double, float>> keys) {
  return {RaffleClipsTrack(path, AnimatedProperty::ScaleX, keys),
          RaffleClipsTrack(path, AnimatedProperty::ScaleY, keys)};
}

AnimationClip Clip(std::string name, double duration, std::vector<AnimationTrack> tracks,
                   std::vector<engine::AnimationEvent> events = {}) {
  return AnimationClip{std::move(name), duration, false, std::move(tracks), std::move(events)};
}

// Flattens the groups in order, so helpers that return several tracks can be mixed with single
// ones. The parts are taken by value, which lets the tracks be moved out.
std::vector<AnimationTrack> RaffleClipsJoin(std::vector<std::vector<AnimationTrack>> parts) {
  std::vector<AnimationTrack> all;
  for (auto& part : parts) {
    for (auto& track : part) all.push_back(std::move(track));
  }
  return all;
}

// Leaves empty the exit time that After sets to 1.0, so the conditions alone decide when the state
// is left.
AnimatorTransition On(std::string from, std::string to, std::vector<AnimatorCondition> when) {
  return AnimatorTransition{std::move(from), std::move(to), std::move(when), std::nullopt, 0};
}

/// Goes on when the clip of `from` has played to its end.
AnimatorTransition After(std::string from, std::string to) {
  return AnimatorTransition{std::move(from), std::move(to), {}, 1.0, 0};
}

}  // namespace

// The scene goes from Hidden to Offer or Recovery, then to Picking, where each opened bag makes a
// round trip through PickReact. Closing is reached from Offer, Picking or CatHidden and ends in
// Closed, which has no way out in this list.
std::shared_ptr<const engine::AnimatorController> RaffleMainClips() {
  auto controller = std::make_shared<engine::AnimatorController>();
  // Event times follow the tracks and must move with them. In PopupOpen the offer is fully visible
  // at 0.7, when the currency display is set up, and its buttons get listeners at 0.8. In Dismiss
  // the offer has faded by 0.4 and is switched off at 0.45, the moment the bags are told to drop.
  // In Closing the fades end by 0.5, but the step back to the saga map waits for 0.9, the clip's
  // full length. Hidden sets both alphas back to 1, because later clips fade them to 0.
  controller->Clips = {
      Clip("Hidden", 0.1,
           {Shown("Thief", false), Shown("Offer", false),
            RaffleClipsTrack("Thief", AnimatedProperty::Alpha, {{0, 1}}),
            RaffleClipsTrack("Offer", AnimatedProperty::Alpha, {{0, 1}})}),
      Clip("PopupOpen", 1.0,
           RaffleClipsJoin(
               {{Shown("Thief", true), Shown("Offer", true),
                 RaffleClipsTrack("Offer", AnimatedProperty::Alpha, {{0, 0}, {0.35, 0}, {0.7, 1}})},
                RaffleClipsScale("Thief", {{0, 0.2f}, {0.35, 1.1f}, {0.5, 1}}),
                RaffleClipsScale("Offer", {{0.35, 0.6f}, {0.7, 1}})}),
           {{0.05, std::string(kPlaySound) + " ThiefRaffleIntro"},
            {0.7, kSetupHudCurrencyForFreemiumOffer},
            {0.8, kAddListenersToOfferBtns}}),
      Clip("Dismiss", 0.6,
           RaffleClipsJoin({{Shown("Thief", true),
                             RaffleClipsTrack("Offer", AnimatedProperty::Alpha, {{0, 1}, {0.4, 0}}),
                             RaffleClipsTrack("Offer", AnimatedProperty::Active,
                                              {{0, 1}, {0.45, 0}}, engine::Ease::Linear)},
                            RaffleClipsScale("Offer", {{0, 1}, {0.4, 0.7f}})}),
           {{0.45, std::string(kSetBagsAnimationTrigger) + " DropIn"},
            {0.45, std::string(kPlaySound) + " ThiefRaffleShuffle"}}),
      Clip("Recovery", 0.6,
           RaffleClipsJoin({{Shown("Thief", true), Shown("Offer", false),
                             RaffleClipsTrack("Thief", AnimatedProperty::Alpha, {{0, 1}})},
                            RaffleClipsScale("Thief", {{0, 0.2f}, {0.35, 1.1f}, {0.5, 1}})}),
           {{0.05, std::string(kPlaySound) + " ThiefRaffleIntro"},
            {0.3, std::string(kSetBagsAnimationTrigger) + " DropIn"}}),
      Clip("Picking", 0.1,
           RaffleClipsJoin({{Shown("Thief", true), Shown("Offer", false)},
                            RaffleClipsScale("Thief", {{0, 1}})})),
      Clip("PickReact", 0.4,
           RaffleClipsJoin({{Shown("Thief", true)},
                            RaffleClipsScale("Thief", {{0, 1}, {0.15, 1.12f}, {0.4, 1}})}),
           {{0, std::string(kPlaySound) + " ThiefRaffleDoubleReward_1"}}),
      Clip("CatHidden", 0.5,
           {RaffleClipsTrack("Thief", AnimatedProperty::Alpha, {{0, 1}, {0.45, 0}}),
            RaffleClipsTrack("Thief", AnimatedProperty::Active, {{0, 1}, {0.5, 0}},
                             engine::Ease::Linear),
            Shown("Offer", false)},
           {{0, std::string(kPlaySound) + " ThiefRaffleDoubleReward_2"}}),
      Clip("Closing", 0.9,
           {RaffleClipsTrack("Thief", AnimatedProperty::Alpha, {{0, 1}, {0.5, 0}}),
            RaffleClipsTrack("Offer", AnimatedProperty::Alpha, {{0, 1}, {0.4, 0}})},
           {{0.05, std::string(kSetBagsAnimationTrigger) + " PopupClose"},
            {0.05, std::string(kPlaySound) + " ThiefRaffleGoldCloud"},
            {0.9, kHideAndGoBackToSagaMap}}),
      Clip("Closed", 0.1, {Shown("Thief", false), Shown("Offer", false)}),
  };
  // Pairs are state name, then clip name. They match except for the state "Offer", which plays
  // "PopupOpen"; that word is also the trigger that leads into it.
  controller->States = {
      {"Hidden", "Hidden"},       {"Offer", "PopupOpen"}, {"Dismiss", "Dismiss"},
      {"Recovery", "Recovery"},   {"Picking", "Picking"}, {"PickReact", "PickReact"},
      {"CatHidden", "CatHidden"}, {"Closing", "Closing"}, {"Closed", "Closed"}};
  // Tested as a flag that must be true, while the other conditions give just a name and keep the
  // default mode.
  const AnimatorCondition closing{"isClosingPopup", Mode::IfTrue};
  // Both ways out of Offer fit when DismissOffer arrives with isClosingPopup true, so the narrower
  // one is listed first. The flag must therefore be set before the trigger, or a declined offer
  // would also match the way to Dismiss and drop the bags. Dismiss, Recovery and PickReact have no
  // closing transition: a close requested during them takes effect from Picking, once their clip
  // has ended.
  controller->Transitions = {
      On("Hidden", "Offer", {{"PopupOpen"}}),
      On("Hidden", "Recovery", {{"RecoveryFlow"}}),
      // A declined offer leaves at once; an accepted one drops the bags.
      On("Offer", "Closing", {{"DismissOffer"}, closing}),
      On("Offer", "Dismiss", {{"DismissOffer"}}),
      After("Dismiss", "Picking"),
      After("Recovery", "Picking"),
      On("Picking", "CatHidden", {{"HideCat"}}),
      On("Picking", "PickReact", {{"OpenBag"}}),
      After("PickReact", "Picking"),
      On("CatHidden", "Closing", {closing}),
      On("Picking", "Closing", {closing}),
      After("Closing", "Closed"),
  };
  controller->DefaultState = "Hidden";
  // Returned as a pointer to const, so holders can share the controller but not change it.
  return controller;
}

// A bag drops in and rests in Idle. From there it is either opened by the player's pick, after
// which its reward can be hidden, or revealed as one of the remaining rewards.
std::shared_ptr<const engine::AnimatorController> RaffleBagClips() {
  auto controller = std::make_shared<engine::AnimatorController>();
  // Sets both pictures at once, so exactly one shows: pictures(false) turns Closed on and Open
  // off.
  auto pictures = [](bool open) {
    return std::vector<AnimationTrack>{Shown("Button/Closed", !open), Shown("Button/Open", open)};
  };
  // The 0.1-long clips Idle, Opened, Emptied and Revealed hold the picture in which the clip
  // before them ended. Reveal stops at alpha 0.8, so an unpicked reward looks fainter than a
  // picked one, and Revealed has no alpha track that would change this. HideReward shrinks the
  // reward to 0 by 0.35 and switches it off at 0.4, after it has vanished. Gone fades both nodes
  // and moves the button by 120; Hidden holds the matching resets of alpha, position and scale.
  controller->Clips = {
      Clip("Hidden", 0.1,
           RaffleClipsJoin({{Shown("Button", false), Shown("Reward", false),
                             RaffleClipsTrack("Button", AnimatedProperty::PositionY, {{0, 0}}),
                             RaffleClipsTrack("Button", AnimatedProperty::Alpha, {{0, 1}}),
                             RaffleClipsTrack("Reward", AnimatedProperty::Alpha, {{0, 1}})},
                            pictures(false),
                            RaffleClipsScale("Reward", {{0, 1}})})),
      Clip("Drop", 0.35,
           RaffleClipsJoin(
               {{Shown("Button", true), Shown("Reward", false),
                 RaffleClipsTrack("Button", AnimatedProperty::PositionY, {{0, -900}, {0.35, 0}})},
                pictures(false)})),
      Clip("Idle", 0.1,
           RaffleClipsJoin({{Shown("Button", true), Shown("Reward", false)}, pictures(false)})),
      Clip("Open", 0.4,
           RaffleClipsJoin({{Shown("Button", true), Shown("Reward", true)},
                            pictures(true),
                            RaffleClipsScale("Reward", {{0, 0.2f}, {0.3, 1.15f}, {0.4, 1}})})),
      Clip("Opened", 0.1,
           RaffleClipsJoin({{Shown("Button", true), Shown("Reward", true)}, pictures(true)})),
      Clip("HideReward", 0.4,
           RaffleClipsJoin(
               {{Shown("Button", true), RaffleClipsTrack("Reward", AnimatedProperty::Active,
                                                         {{0, 1}, {0.4, 0}}, engine::Ease::Linear)},
                pictures(true),
                RaffleClipsScale("Reward", {{0, 1}, {0.35, 0}})})),
      Clip("Emptied", 0.1,
           RaffleClipsJoin({{Shown("Button", true), Shown("Reward", false)}, pictures(true)})),
      Clip("Reveal", 0.5,
           RaffleClipsJoin(
               {{Shown("Button", true), Shown("Reward", true),
                 RaffleClipsTrack("Reward", AnimatedProperty::Alpha, {{0, 0}, {0.5, 0.8f}})},
                pictures(true),
                RaffleClipsScale("Reward", {{0, 0.6f}, {0.5, 1}})})),
      Clip("Revealed", 0.1,
           RaffleClipsJoin({{Shown("Button", true), Shown("Reward", true)}, pictures(true)})),
      Clip("Gone", 0.4,
           {RaffleClipsTrack("Button", AnimatedProperty::Alpha, {{0, 1}, {0.4, 0}}),
            RaffleClipsTrack("Reward", AnimatedProperty::Alpha, {{0, 1}, {0.3, 0}}),
            RaffleClipsTrack("Button", AnimatedProperty::PositionY, {{0, 0}, {0.4, 120}})}),
  };
  // Here each state has the name of its clip.
  controller->States = {{"Hidden", "Hidden"},   {"Drop", "Drop"},     {"Idle", "Idle"},
                        {"Open", "Open"},       {"Opened", "Opened"}, {"HideReward", "HideReward"},
                        {"Emptied", "Emptied"}, {"Reveal", "Reveal"}, {"Revealed", "Revealed"},
                        {"Gone", "Gone"}};
  // OpenBag and RemainingReward are accepted from Idle only, so a bag still dropping or already
  // open does not react to them. HideReward likewise needs Opened, which comes only after the
  // 0.4-long Open clip has finished. PopupClose is sent by the scene's Closing clip at 0.05, which
  // leaves the 0.4-long Gone clip time to finish before that clip ends at 0.9.
  controller->Transitions = {
      On("", "Gone", {{"PopupClose"}}),
      On("Hidden", "Drop", {{"DropIn"}}),
      After("Drop", "Idle"),
      On("Idle", "Open", {{"OpenBag"}}),
      After("Open", "Opened"),
      On("Idle", "Reveal", {{"RemainingReward"}}),
      After("Reveal", "Revealed"),
      On("Opened", "HideReward", {{"HideReward"}}),
      After("HideReward", "Emptied"),
  };
  // The bag starts unseen, with button and reward switched off, until the scene sends DropIn.
  controller->DefaultState = "Hidden";
  return controller;
}

}  // namespace bonuses
