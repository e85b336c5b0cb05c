#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/looks_random.h"
#include "engine/node.h"
#include "engine/signal.h"
#include "engine/task.h"
#include "level/elements/color_type.h"

namespace engine {
class Button;
class Rig;
struct RigData;
}  // namespace engine

namespace camp {

/// The skeleton of a colour's camp figure: the colour's battle rig, its pictures in the colour,
/// with one skin "Tier1" ... "Tier{tiers}" for each tier the colour can reach. Made once per
/// colour and tier count; null when the rig is missing (reported once as a missing asset). A
/// colour that is no unit colour throws std::out_of_range.
std::shared_ptr<const engine::RigData> UnitFigureData(level::ColorType color, int tiers);

/// A unit colour standing in the camp as an animated figure: it breathes, now and then plays a
/// longer idle, and answers a tap with a little show. It wears the skin of its tier.
///
///   auto& figure = parent.AddChild<CampUnitSkeletalControll>("Figure", UnitFigureData(c, 30));
///   figure.SetUnitTier(7);   // skin "Tier7"
class CampUnitSkeletalControll : public engine::Node {
 public:
  static constexpr const char* kIdle = "idle";
  static constexpr const char* kAdditionalIdle = "additional idle";
  static constexpr const char* kInteractionAnimation = "interaction animation";
  static constexpr const char* kSkinFormat = "Tier{0}";
  /// The idle changer waits kMinIdleWait plus a whole number of seconds up to kIdleWaitSpread.
  static constexpr int kMinIdleWait = 3;
  static constexpr int kIdleWaitSpread = 18;
  /// The tap area around the figure's feet and body.
  static constexpr float kTapWidth = 240;
  static constexpr float kTapHeight = 280;

  /// `skeleton` may be null (a missing rig): the figure then shows nothing and still takes taps.
  CampUnitSkeletalControll(std::string name, std::shared_ptr<const engine::RigData> skeleton);

  /// Wears the skin of `tier` ("Tier{0}"), from the setup pose, and goes on with what it plays.
  void SetUnitTier(int tier);
  /// Plays the tap's show once, then the idle once.
  void InteractionAnimation();

  /// The seconds the idle changer waits before its next longer idle: 3 to 21, whole.
  static int NextIdleWait(engine::LooksRandom& random);
  /// The generator the waits are drawn from (the shared looks generator by default).
  void SetRandom(engine::LooksRandom& random) { _random = &random; }

  engine::Rig* Graphic() const { return _graphic; }
  engine::Button& TapArea() const { return *_button; }
  /// The clip on track 0, or empty.
  std::string Playing() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Task<> IdleChanger(int run);
  void PlayOnceThenIdle(const char* clip);

  engine::Button* _button = nullptr;
  engine::Rig* _graphic = nullptr;
  engine::LooksRandom* _random = &engine::LooksRandom::Shared();
  std::optional<engine::SubscriptionId> _tapBinding;
  int _idleRun = 0;
};

}  // namespace camp
