#include "level/elements/enemies.h"

#include "level/constants/action_stage_constants.h"
#include "level/constants/audio_constants.h"

namespace level {

namespace {

/// A hit on a raised shield, unless forced: a fixed share of the power, cut toward zero.
bool IsShielded(const Shielder& shielder, bool isForce) {
  return shielder.ShieldOn && shielder.CurrentHealth() >= 1 && !isForce;
}

}  // namespace

bool Shielder::TryApplyDamage(int power, IMapElement* attacker, bool isForce) {
  if (IsShielded(*this, isForce)) {
    power =
        static_cast<int>(static_cast<float>(power) * ActionStageConstants::ShieldedDamagePercent);
  }
  return Enemy::TryApplyDamage(power, attacker, isForce);
}

ShielderIceShaper::ShielderIceShaper() {
  _turnsBeforeRaise = 3;
  _turnsBeforeLower = 2;
}

bool ShielderIceShaper::TryApplyDamage(int power, IMapElement* attacker, bool isForce) {
  // One point through the shield, which the shield then cuts to nothing.
  if (IsShielded(*this, isForce)) power = 1;
  return Shielder::TryApplyDamage(power, attacker, isForce);
}

std::string ShielderIceShaper::ShieldUpSound() const {
  return std::string(AudioConstants::IceshaperShieldUp);
}

std::string ShielderIceShaper::ShieldDownSound() const {
  return std::string(AudioConstants::IceshaperShieldDown);
}

CustomParameters BodySnatcherBuilder::GetCustomParameters() const {
  return {{"IsBoxColorMatching", IsBoxColorMatching}};
}

}  // namespace level
