#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "level/random/deterministic_random.h"

namespace level {

/// Battle timings (milliseconds) and layout values shared by the rules and the views.
struct ActionStageConstants {
  static constexpr glm::vec3 CameraOffset{0.0f, 1.0f, 0.0f};
  /// Default board size: 7 columns, 9 rows.
  static constexpr glm::ivec2 DefaultFieldSize{7, 9};
  static constexpr float FieldOffset = 0.015f;
  static constexpr glm::vec2 PatrolZoneViewOffset{0.0f, 0.15f};
  static constexpr int CellMoveTime = 150;
  static constexpr int UnitsDamageTime = 350;
  static constexpr int FireworkDamageTime = 150;
  static constexpr int StageCameraTransitionTime = 3000;
  static constexpr int StageCameraHoldTime = 500;
  static constexpr int AddedMovesTextHoldTime = 1000;
  static constexpr int AddedMovesTextFlyTime = 400;
  static constexpr int BulletFlyTime = 45;
  /// Share of a hit's damage that a shielded target takes.
  static constexpr float ShieldedDamagePercent = 0.2f;
  static constexpr int TopHudSortingOrder = 50;
  static constexpr std::string_view TopHudSortingLayer = "Action";
  static constexpr int ThiefCounterTrailMls = 260;
  static constexpr int StartLevelMls = 1000;

  /// The battle's shared seeded generator, re-seeded at the start of every level. Draw from it
  /// on the main thread only, in the battle's order.
  static DeterministicRandom& GameplayCriticalRandom();
};

}  // namespace level
