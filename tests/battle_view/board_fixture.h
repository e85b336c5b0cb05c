/*
 * Gives board view tests a scene, a view pool and an event bus, and moves time on by whole steps
 * only when a test asks for it.
 */
#pragma once

#include <gtest/gtest.h>

#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "core/event_aggregator.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "level/elements/board_services.h"

namespace battle_view {

/// A loaded scene with a board, its view pool and the bus, stepped by hand.
class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() { RegisterBoardViews(pool); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      scheduler.Step();
      scenes.Update();
      scheduler.EndFrame();
    }
  }
  void Seconds(double seconds) {
    Frames(static_cast<int>(seconds * engine::kStepsPerSecond + 0.5));
  }

  // The order of members matters: the pool needs the board node, and the services hold the address
  // of the bus.
  engine::Scheduler scheduler;
  engine::SceneManager scenes;
  engine::Scene& scene = scenes.AddLoaded("Board");
  engine::Node& board = scene.Root().AddChild("Board");
  ViewPool pool{board};
  core::EventAggregator bus;
  level::BoardServicesScope services{level::BoardServices{.Bus = &bus}};
};

}  // namespace battle_view
