#pragma once

#include <nlohmann/json.hpp>

namespace playtest {

/// Every budget, one key each: the battle's (battle_speedup, draw_calls, frame_ratio), the second
/// start against a bare SDL window's first frame (start_ratio; null without a display), the
/// memory of a new player's first thirty levels: memory_growth (the resident size after the last
/// level over after the fifth, windowless) and peak_mb (the levels played again, their frames
/// loading the textures a window would hold), and the game's WebSocket echo throughput against
/// Beast's client on one server (websocket_ratio, as websocket_bench measures it; null in a cross
/// build, which has no tests).
nlohmann::ordered_json Bench();

}  // namespace playtest
